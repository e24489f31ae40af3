// SPDX-License-Identifier: GPL-3.0-or-later
#include "guihost.h"

#include "dialogdriver.h"
#include "mymessagedlg.h"
#include "targetnaming.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <vector>

namespace {

// Receives the events a test posts and notes during which host call each
// one arrived: all events posted before a pump arrive in that one pump, so
// the number of distinct calls is the number of pumps that really ran.
class DeliveryRecorder : public QObject {
public:
    int call = 0;
    // Keyed by call number, so several events delivered in one pump add a single entry.
    std::set<int> callsThatPumped;

protected:
    bool event(QEvent* e) override
    {
        // Only the events posted by the tests are counted. The rest go on to the base class, which
        // needs them for Qt's own work such as timers and deferred calls.
        if (e->type() == QEvent::User) {
            callsThatPumped.insert(call);
            return true;
        }
        return QObject::event(e);
    }
};

void postAndPump(GuiHost& host, DeliveryRecorder& recorder)
{
    // Raised before posting, so the first call has number 1. If the host skips the pump, the event
    // stays queued and is recorded under the number of the later call that delivers it. Qt takes
    // ownership of a posted event, hence the plain new.
    ++recorder.call;
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));
    host.ProcessMessages();
}

}  // namespace

TEST(GuiHostTest, PumpsAtMostEveryTenMillisecondsDuringABurst)
{
    GuiHost host;
    DeliveryRecorder recorder;
    QElapsedTimer burst;
    burst.start();
    while (burst.elapsed() < 150)
        postAndPump(host, recorder);
    // Read again after the loop, because the last call may end past 150 ms and the upper bound has
    // to cover the real duration.
    const qint64 elapsed = burst.elapsed();

    const auto pumps = static_cast<qint64>(recorder.callsThatPumped.size());
    // With 15 pumps, for example, more than 150 calls are needed; otherwise the loop would be too
    // slow to show the limit at work.
    EXPECT_GT(recorder.call, pumps * 10) << "the burst should call far more often than it pumps";
    EXPECT_GE(pumps, 2) << "the first call pumps, and again once 10 ms have passed";
    // One pump at the start plus one for each full 10 ms: a burst of 150 ms allows at most 16.
    EXPECT_LE(pumps, elapsed / 10 + 1);
    EXPECT_TRUE(recorder.callsThatPumped.count(1)) << "the very first call pumps";
}

TEST(GuiHostTest, PumpsOnEveryCallWhilePaused)
{
    GuiHost host;
    DeliveryRecorder recorder;
    // The pause state is handed straight to the host, so no run is needed.
    host.pausedChanged(true);
    for (int i = 0; i < 50; ++i)
        postAndPump(host, recorder);
    EXPECT_EQ(recorder.callsThatPumped.size(), 50u);

    host.pausedChanged(false);
    // The set is emptied but the call counter runs on, so the second round is recorded under
    // numbers from 51. An exact count would depend on the machine's speed; fewer than 50 already
    // proves that calls were skipped.
    recorder.callsThatPumped.clear();
    for (int i = 0; i < 50; ++i)
        postAndPump(host, recorder);
    EXPECT_LT(recorder.callsThatPumped.size(), 50u) << "the limit applies again after the pause";
}

TEST(GuiHostTest, SleepWaitsAsLongAsAskedWhileEventsKeepRunning)
{
    GuiHost host;
    bool timerRan = false;
    // Due long before the 60 ms are over. Nothing else in the test runs events, so the flag can
    // only be set from inside Sleep.
    QTimer::singleShot(5, [&timerRan] { timerRan = true; });
    const qint64 before = host.tickCount();
    QElapsedTimer clock;
    clock.start();
    host.Sleep(60);
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_GE(host.tickCount() - before, 60) << "the tick count follows the same clock";
    EXPECT_TRUE(timerRan) << "the window's events run during the wait";
    EXPECT_GT(before, 0) << "a tick of 0 means 'not started' to the display";
}

namespace {

struct QuestionCase {
    const char* name;
    bool standardDialog;
    TMsgDlgButtons buttons;
    const char* dialogName;  // objectName of the dialog that must ask
    const char* press;       // button objectName, or "Escape"
    int answer;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of its raw bytes.
void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The same buttons are asked through both dialogs, so the flag alone decides which one appears.
// The Escape rows offer no Cancel button, and the answer is then No.
const QuestionCase kQuestionCases[] = {
    {"OwnYesNoAnsweredNo", false, mbYes | mbNo, "MyMessageDlg", "No", mrNo},
    {"OwnOkCancelAnsweredCancel", false, mbOK | mbCancel, "MyMessageDlg", "Cancel", mrCancel},
    {"OwnNoToAll", false, mbYes | mbNo | mbNoToAll | mbYesToAll, "MyMessageDlg", "NoToAll", mrNoToAll},
    {"OwnEscapeGivesNo", false, mbYes | mbNo, "MyMessageDlg", "Escape", mrNo},
    {"StandardYes", true, mbYes | mbNo, "StandardMessageDlg", "Yes", mrYes},
    {"StandardNo", true, mbYes | mbNo, "StandardMessageDlg", "No", mrNo},
    {"StandardEscapeGivesNo", true, mbYes | mbNo, "StandardMessageDlg", "Escape", mrNo},
    {"StandardAll", true, mbAll | mbCancel, "StandardMessageDlg", "All", mrAll},
    {"StandardRetry", true, mbAbort | mbRetry | mbIgnore, "StandardMessageDlg", "Retry", mrRetry},
};

class GuiHostQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

}  // namespace

TEST_P(GuiHostQuestionTest, AsksWithTheRightDialogAndReturnsTheAnswer)
{
    const QuestionCase& c = GetParam();
    QWidget window;
    GuiHost host(&window);
    // The markup must reach the user literally, as a file name may contain such characters.
    const QString message = QStringLiteral("Skip current file (<b>a.bin</b>)?");
    QString seenName;
    QString seenText;
    QWidget* seenParent = nullptr;
    // Set up before the question, since askQuestion returns only once the dialog is answered.
    answerNextDialog([&](QDialog* dialog) {
        seenName = dialog->objectName();
        seenParent = dialog->parentWidget();
        // The two dialogs keep their text in different places. If neither is found, seenText stays
        // empty and the comparison with the message fails.
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            seenText = box->text();
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
        } else if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("Message"))) {
            seenText = label->text();
        }
        if (QLatin1String(c.press) == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            clickButton(dialog, QString::fromLatin1(c.press));
    });
    const int answer = host.askQuestion(message, mtConfirmation, c.buttons, c.standardDialog);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(seenName, QString::fromLatin1(c.dialogName));
    EXPECT_EQ(seenText, message);
    EXPECT_EQ(seenParent, &window);
}

// The row's name becomes part of the test's name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Questions, GuiHostQuestionTest, ::testing::ValuesIn(kQuestionCases),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

TEST(GuiHostTest, ClosesTheWindowOnlyAfterTheRunHasUnwound)
{
    QWidget window;
    window.show();
    GuiHost host(&window);
    QSignalSpy closing(&host, &GuiHost::applicationCloseRequested);

    host.closeApplication();
    EXPECT_TRUE(host.closeRequested());
    EXPECT_TRUE(window.isVisible()) << "the run that asked is still on the stack";
    EXPECT_EQ(closing.count(), 0);

    // Waiting runs the event loop, which is where the postponed close takes place; 2000 ms is only
    // the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 2000));
    EXPECT_EQ(closing.count(), 1);
}

namespace {

// The save dialog of a new SFV file proposed as "one.sfv": the filters the
// user picks with the keyboard, a name typed over the proposal, and the
// name shown before Save and the path that comes back.
struct SaveFilterCase {
    const char* name;
    // Counts from 1: with the test's filter, 1 is sfv, 2 is crc and 3 is all files.
    int startIndex;                    // the remembered filter index
    std::vector<Qt::Key> filterKeys;   // pressed on the file-type box
    const char* typed;                 // typed over the name, or nullptr
    const char* shown;
    const char* chosen;
    int filterIndex;
};

void PrintTo(const SaveFilterCase& c, std::ostream* os)
{
    *os << c.name;
}

// Down from filter 1 reaches crc and renames the proposal to one.crc; a second Down reaches all
// files, whose mask has no fixed extension, so one.crc stays. A typed "two.*" is still shown as
// typed before Save and becomes two.sfv in the returned path.
const SaveFilterCase kSaveFilterCases[] = {
    {"AllFilesKeepsTheName", 1, {Qt::Key_End}, nullptr, "one.sfv", "one.sfv", 3},
    {"RememberedAllFilesKeepsTheName", 3, {}, nullptr, "one.sfv", "one.sfv", 3},
    {"FixedExtensionRenames", 1, {Qt::Key_Down}, nullptr, "one.crc", "one.crc", 2},
    {"AllFilesAfterCrcKeepsCrc", 1, {Qt::Key_Down, Qt::Key_Down}, nullptr, "one.crc", "one.crc", 3},
    {"BackFromAllFilesRenames", 1, {Qt::Key_End, Qt::Key_Home}, nullptr, "one.sfv", "one.sfv", 1},
    {"TypedMaskGetsTheTypesExtension", 3, {}, "two.*", "two.*", "two.sfv", 3},
};

class GuiHostSaveFilterTest : public ::testing::TestWithParam<SaveFilterCase> {};

}  // namespace

TEST_P(GuiHostSaveFilterTest, AWildcardFilterNeverChangesTheExtension)
{
    const SaveFilterCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget window;
    GuiHost host(&window);
    // The filter string alternates description and mask, separated by bars. The proposal is a full
    // path, although the name field shows just the file name.
    const SaveDialogRequest request{folder.path(),
                                    QStringLiteral("sfv files (*.sfv)|*.sfv|crc files (*.crc)|*.crc|all files (*.*)|*.*"),
                                    QStringLiteral(".sfv"), folder.filePath(QStringLiteral("one.sfv")), c.startIndex};
    QString shown;
    answerNextDialog([&](QDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        // Keys are sent one at a time, so each filter on the way is really selected and can rename
        // the proposal.
        for (const Qt::Key key : c.filterKeys)
            QTest::keyClick(types, key);
        // Typed after the filter changes, so that none of them can alter it.
        if (c.typed)
            name->setText(QString::fromUtf8(c.typed));
        shown = name->text();
        dialog->accept();
    });
    // Starts at 0, which no row expects, so an index that is never written makes the test fail.
    int filterIndex = 0;
    const std::optional<QString> chosen = host.askSavePath(request, filterIndex);
    EXPECT_EQ(shown.toStdString(), c.shown);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->toStdString(), folder.filePath(QString::fromUtf8(c.chosen)).toStdString());
    EXPECT_EQ(filterIndex, c.filterIndex);
}

INSTANTIATE_TEST_SUITE_P(SaveDialog, GuiHostSaveFilterTest, ::testing::ValuesIn(kSaveFilterCases),
                         [](const ::testing::TestParamInfo<SaveFilterCase>& info) { return info.param.name; });
