// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowharness.h"
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "checksumtypes.h"
#include "dialogdriver.h"
#include "formplacement.h"
#include "inifile.h"
#include "resourcestrings.h"
#include "languagetable.h"
#include "mymessagedlg.h"
#include "progresslogmodel.h"
#include "runrig.h"
#include "runvalues.h"
#include "selectionrules.h"
#include "summarymodel.h"
#include "systemcritical.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>

namespace {

// A window of its own per test, in a home of its own: the settings, the
// user's desktop files and the program's file all lie in one temporary
// folder.
class PresenceTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The values are saved in the order of this list, and TearDown reads them back by
        // position, so both lists must name the same variables in the same order.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_savedEnvironment.append(qgetenv(name));
        // The variables have to point into the temporary folder before open() builds a window, or
        // the desktop files of whoever runs the tests would be read and changed.
        qputenv("HOME", QFile::encodeName(path(u("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(u("home/data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(u("home/config"))));
        QDir().mkpath(path(u("home")));
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        // Resource strings belong to the whole process, so a test that switched the language would
        // otherwise leave its texts to the next one.
        resetResourceStrings();
        int i = 0;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, m_savedEnvironment[i++]);
    }

    // A second call within a test plays a restart of the program: the window is new, while the
    // files in the temporary folder stay. References to the earlier window are invalid from then
    // on. The nice functions and the language folder are copied here, so a test sets them before
    // the call.
    TZandelMainFrm& open(const QStringList& params = {}, bool show = true)
    {
        // Without this, the assignment below would build the new window while the old one still
        // lives, and two main windows would exist at once.
        m_window.reset();
        QDir().mkpath(path(u("program")));
        TZandelMainFrm::StartParameters start;
        start.params = params;
        start.iniLocation.programFilePath = path(u("program/zandel"));
        // Tests that need stored settings write config/Zandel/zandel.ini below the temporary
        // folder before they call open().
        start.iniLocation.configHome = path(u("config"));
        start.iniLocation.folderWritable = [](const QString&) { return true; };
        // The field is read at each call, not once at the start, so a test can let a tray host
        // appear while the window is open.
        start.trayAvailable = [this] { return m_trayAvailable; };
        start.setThreadNice = m_setThreadNice;
        start.getThreadNice = m_getThreadNice;
        start.languageFolder = m_languageFolder;
        m_window = std::make_unique<TZandelMainFrm>(std::move(start));
        if (show)
            m_window->show();
        return *m_window;
    }

    QAction* action(const char* name) const { return child<QAction>(name); }

    // A copy of the rows as they stand now. Tests that look at constLast() first assert that the
    // list is not empty, because constLast() must not be called on an empty one.
    QStringList logTexts() const
    {
        QStringList texts;
        const ProgressLogModel& log = m_window->progressLogModel();
        for (int i = 0; i < log.rowCount(); ++i)
            texts.append(log.row(i).text);
        return texts;
    }

    // Reads what the list box shows, not what aCHTypes holds, so that a test can compare the two.
    QStringList items(const char* listName) const
    {
        QStringList texts;
        auto* list = child<QListWidget>(listName);
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    // Clicks a button and answers the dialog it opens; the dialog's text.
    QString clickAndAnswer(QAbstractButton* button, std::function<void(QDialog*)> answer = {})
    {
        QString text;
        // The handler has to be set before the click, since the dialog opens and is answered while
        // click() is still running. That is also why text can be captured by reference. A dialog
        // that is neither a message box nor has a Message label leaves the text empty.
        answerNextDialog([&text, answer](QDialog* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                text = box->text();
            else if (auto* label = dialog->findChild<QLabel*>(u("Message")))
                text = label->text();
            // Without an answer of the caller's own the dialog is simply accepted. With one, the
            // answer has to close the dialog itself.
            if (answer)
                answer(dialog);
            else
                dialog->done(QDialog::Accepted);
        });
        button->click();
        return text;
    }

    // Copies of the shipped language files of these rows, for the next start.
    void shipLanguages(std::initializer_list<int> rows)
    {
        m_languageFolder = path(u("languages"));
        QDir().mkpath(m_languageFolder);
        for (int row : rows) {
            const QString name = languageFileName(row);
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZANDEL_TEST_LANGUAGE_DIR "/") + name, m_languageFolder + u'/' + name));
        }
    }

    QByteArrayList m_savedEnvironment;
    QString m_languageFolder;
    bool m_trayAvailable = false;
    // Both stay empty unless a test fills them before open(), which hands them to the window.
    std::function<int(int, int)> m_setThreadNice;
    std::function<int(int)> m_getThreadNice;
};

// ---- The skip-list, additional-extension and auto-delete editors ----

TEST_F(PresenceTest, SkipListEntriesAreCheckedLowerCasedAndKeptWithTheirType)
{
    open();
    auto* edit = child<QLineEdit>("EditSkipFile");
    auto* add = child<QPushButton>("btnAddSKIP");
    child<QComboBox>("cbSkipListTypes")->setCurrentIndex(ecsMD5);
    edit->setText(u("TXT"));
    EXPECT_EQ(clickAndAnswer(add), invalidEntryMessage());
    edit->setText(u("*.txt"));
    EXPECT_EQ(clickAndAnswer(add), invalidEntryMessage());
    // The third entry equals the first once lower-cased. It adds no row, yet the edit is emptied
    // as it is for a new entry.
    for (const char* entry : {".TXT", "/Sample/", ".txt"}) {
        edit->setText(u(entry));
        add->click();
        EXPECT_TRUE(edit->text().isEmpty());
    }
    // The type's own extension, .md5, is in the list before anything is added.
    const QStringList expected{u(".md5"), u(".txt"), u("/sample/")};
    EXPECT_EQ(items("lbSkipFiles"), expected);
    EXPECT_EQ(aCHTypes[ecsMD5].slSkiplist, expected);
    // Row 2 is /sample/, the last entry really added; the repeated .txt, which sits in row 1, does
    // not move the current row.
    EXPECT_EQ(child<QListWidget>("lbSkipFiles")->currentRow(), 2);
}

TEST_F(PresenceTest, TheSkipEditTurnsRedForTextThatIsNoEntry)
{
    open();
    auto* edit = child<QLineEdit>("EditSkipFile");
    const QColor normal = edit->palette().color(QPalette::Base);
    // An entry is an extension with a leading dot or a name between two slashes, so "/abc" without
    // the closing slash turns the edit red. Empty text is no entry either but keeps the normal
    // colour.
    const std::pair<const char*, bool> cases[] = {{"abc", true}, {"/abc", true}, {"", false}, {".a", false}, {"/abc/", false}};
    for (const auto& [text, red] : cases) {
        edit->setText(u(text));
        const QColor shown = edit->palette().color(QPalette::Base);
        EXPECT_EQ(shown, red ? QColor(Qt::red) : normal) << text;
    }
}

TEST_F(PresenceTest, PasteTakesNewExtensionEntriesOnlyAndCopyPasteMovesThemToAnotherType)
{
    open();
    auto* types = child<QComboBox>("cbSkipListTypes");
    types->setCurrentIndex(ecsSFV);
    aCHTypes[ecsSFV].slSkiplist = {u(".nfo")};
    // The type's list was changed behind the window's back. Choosing another type and coming back
    // makes the list box load it again.
    types->setCurrentIndex(ecsMD5);
    types->setCurrentIndex(ecsSFV);
    // None of the four lines may be added: .nfo is there already, .NFO is the same entry
    // lower-cased, /sample/ is a folder entry and not an extension, and x is no entry at all.
    QApplication::clipboard()->setText(u(".nfo\r\n.NFO\r\n/sample/\r\nx\r\n"));
    child<QPushButton>("btnSkiplistPaste")->click();
    EXPECT_EQ(items("lbSkipFiles"), QStringList{u(".nfo")});

    aCHTypes[ecsSFV].slSkiplist = {u(".nfo"), u("/sample/"), u(".jpg")};
    types->setCurrentIndex(ecsMD5);
    types->setCurrentIndex(ecsSFV);
    child<QPushButton>("btnSkiplistCopy")->click();
    types->setCurrentIndex(ecsSHA1);
    child<QPushButton>("btnSkiplistPaste")->click();
    // SHA1 keeps its own .sha1 in front and takes the two extensions in their order; the folder
    // entry /sample/ is not carried over.
    const QStringList expected{u(".sha1"), u(".nfo"), u(".jpg")};
    EXPECT_EQ(items("lbSkipFiles"), expected);
    EXPECT_EQ(aCHTypes[ecsSHA1].slSkiplist, expected);
}

TEST_F(PresenceTest, DeletedEntriesStayDeletedAfterChoosingAnotherType)
{
    open();
    auto* types = child<QComboBox>("cbSkipListTypes");
    aCHTypes[ecsSFV].slSkiplist = {u(".sfv"), u(".nfo")};
    types->setCurrentIndex(ecsMD5);
    types->setCurrentIndex(ecsSFV);
    auto* list = child<QListWidget>("lbSkipFiles");
    QApplication::setActiveWindow(m_window.get());
    list->setFocus();
    // Focus may arrive only after some events have been handled, so the test waits for it before
    // it sends the key to the list.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }, 2000));
    list->item(1)->setSelected(true);
    QTest::keyClick(list, Qt::Key_Delete);
    // Going to another type and back reloads the box from the type's own list. Had the key removed
    // .nfo from the box alone, the entry would show again.
    types->setCurrentIndex(ecsMD5);
    types->setCurrentIndex(ecsSFV);
    EXPECT_EQ(items("lbSkipFiles"), QStringList{u(".sfv")});
}

TEST_F(PresenceTest, AdditionalExtensionsOfAnotherTypeAreRefusedByName)
{
    open();
    child<QComboBox>("cbAddExts")->setCurrentIndex(ecsMD5);
    auto* edit = child<QLineEdit>("EditAddExts");
    auto* add = child<QPushButton>("btnAddExts");
    // .SFV is lower-cased and then found to belong to another type, so it is refused for MD5.
    edit->setText(u(".SFV"));
    EXPECT_EQ(clickAndAnswer(add), additionalExtensionRefusal(u(".sfv")));
    // The refused text is still in the edit, so a second click brings the same message, which
    // names the type that owns the extension.
    EXPECT_TRUE(clickAndAnswer(add).contains(u("CRC")));
    edit->setText(u(".CHK"));
    add->click();
    EXPECT_EQ(aCHTypes[ecsMD5].AddExt, QStringList{u(".chk")});
    auto* list = child<QListWidget>("lbAddExts");
    list->item(0)->setSelected(true);
    child<QPushButton>("btnDelExts")->click();
    EXPECT_TRUE(aCHTypes[ecsMD5].AddExt.isEmpty());
}

TEST_F(PresenceTest, AutoDeletePatternsOfChecksumFilesOrOneCharacterAreRefusedSilently)
{
    open();
    auto* edit = child<QLineEdit>("edAutoDeletefilename");
    // The clicks are made without a dialog handler, because a refusal here shows no message.
    // "*.SFV" is refused for its checksum extension and "x" for its length; the other two are kept
    // lower-cased, in the order they were added.
    for (const char* pattern : {"*.SFV", "x", "Thumbs.db", "*.TXT"}) {
        edit->setText(u(pattern));
        child<QPushButton>("btnAddAutodeleteFile")->click();
    }
    EXPECT_EQ(items("lbAutodeleteFiles"), (QStringList{u("thumbs.db"), u("*.txt")}));
}

// A drop on the settings page goes through the list's own Add: checked, and
// kept with the type.
TEST_F(PresenceTest, AFileDroppedOnTheSkipListAddsItsExtensionToTheType)
{
    TZandelMainFrm& window = open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSettings"));
    child<QComboBox>("cbSkipListTypes")->setCurrentIndex(ecsMD5);
    auto* list = child<QListWidget>("lbSkipFiles");
    QApplication::setActiveWindow(&window);
    // WMDropFiles is given no position, so the test first opens the settings page and gives the
    // list the focus.
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }, 2000));
    window.WMDropFiles({path(u("tree/Read.NFO"))}, Qt::NoModifier);
    // Of Read.NFO only the extension is taken, lower-cased. The check reads the type's list, not
    // the box, to show that the entry was stored.
    EXPECT_EQ(aCHTypes[ecsMD5].slSkiplist, (QStringList{u(".md5"), u(".nfo")}));
}

// ---- Settings page handlers ----

TEST_F(PresenceTest, TheSpCMaskCaptionsItsColumnAndAnEmptyMaskSwitchesTheColumnOff)
{
    TZandelMainFrm& window = open();
    auto* spc = child<QCheckBox>("cbSpC");
    auto* mask = child<QLineEdit>("edSpC");
    spc->setChecked(true);
    mask->setText(u("*.nfo"));
    EXPECT_EQ(window.summaryModel().headerData(SummaryModel::colSpC, Qt::Horizontal).toString(), u("*.nfo"));
    EXPECT_TRUE(spc->isChecked());
    // A mask is no expression: its characters stand as they are.
    mask->setText(u("(["));
    EXPECT_EQ(window.summaryModel().headerData(SummaryModel::colSpC, Qt::Horizontal).toString(), u("(["));
    // Emptying the mask unchecks the box without a click on it, and the column loses its caption.
    mask->clear();
    EXPECT_FALSE(spc->isChecked());
    EXPECT_TRUE(window.summaryModel().headerData(SummaryModel::colSpC, Qt::Horizontal).toString().isEmpty());
}

TEST_F(PresenceTest, TheLastTypeBoxStaysChecked)
{
    open();
    // Counting from 1 leaves type 0 as the last one checked. The boxes are clicked, as a user
    // would, so that the window's handlers run for each of them.
    for (std::size_t i = 1; i < checksumTypeCount; ++i) {
        auto* box = child<QCheckBox>(("myCHType_" + std::to_string(i)).c_str());
        if (box->isChecked())
            box->click();
    }
    auto* last = child<QCheckBox>("myCHType_0");
    ASSERT_TRUE(last->isChecked());
    // The click switches the box off like any other; the window has to switch it on again and keep
    // the type enabled.
    last->click();
    EXPECT_TRUE(last->isChecked());
    EXPECT_TRUE(aCHTypes[ecsSFV].bEnabled);
}

TEST_F(PresenceTest, TheEditorChooserTakesOnlyAProgramThatCanRun)
{
    open();
    write(u("tools/editor"), "#!/bin/sh\n");
    QFile::setPermissions(path(u("tools/editor")), QFile::permissions(path(u("tools/editor"))) | QFileDevice::ExeOwner);
    write(u("tools/notes.txt"), "text\n");
    auto* editor = child<QLineEdit>("edEditChecksumFileApp");
    editor->setText(u("/old/editor"));
    // Calling done() closes the dialog without the check for an existing file that QFileDialog
    // makes in accept(). So a missing path gets as far as the program's own test.
    const auto choose = [this](const QString& file) {
        clickAndAnswer(child<QPushButton>("btnSetEditChecksumFileApp"), [file](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(file);
            dialog->done(QDialog::Accepted);
        });
    };
    // A missing file and a file without the execute permission both leave the old editor in place;
    // only the third choice, made executable above, replaces it.
    choose(path(u("tools/missing")));
    EXPECT_EQ(editor->text(), u("/old/editor"));
    choose(path(u("tools/notes.txt")));
    EXPECT_EQ(editor->text(), u("/old/editor"));
    choose(path(u("tools/editor")));
    EXPECT_EQ(editor->text(), path(u("tools/editor")));
}

struct PriorityClickCase {
    const char* name;
    int item;
    bool refused;
    int shown;  // the radio checked afterwards
};

void PrintTo(const PriorityClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class PriorityClickTest : public PresenceTest, public ::testing::WithParamInterface<PriorityClickCase> {};

// Nice values as an unprivileged user has them: lowering is refused.
TEST_P(PriorityClickTest, TheRadioShowsThePriorityInForceAndARefusalIsReported)
{
    const PriorityClickCase& c = GetParam();
    std::map<int, int> nice;
    // Plays the system's rule: a thread may raise its nice value but not lower it. A refusal
    // returns EACCES and leaves the stored value alone, so the getter goes on reporting the old
    // one. A thread not seen before starts at 0, as the map creates it.
    m_setThreadNice = [&nice, &c](int tid, int value) {
        if (c.refused && value < nice[tid])
            return EACCES;
        nice[tid] = value;
        return 0;
    };
    m_getThreadNice = [&nice](int tid) { return nice[tid]; };
    open();
    auto* radio = child<QRadioButton>(("rgTaskPrio_" + std::to_string(c.item)).c_str());
    // A handler is set only where a refusal is expected. An accepted click opens no dialog, and a
    // handler left waiting could answer a later one.
    const QString message = c.refused ? clickAndAnswer(radio) : (radio->click(), QString());
    EXPECT_EQ(message.isEmpty(), !c.refused) << message.toStdString();
    EXPECT_TRUE(child<QRadioButton>(("rgTaskPrio_" + std::to_string(c.shown)).c_str())->isChecked());
}

// When item 2 is refused the choice falls back to item 1, since the nice value is still 0; the
// same click with the right to lower it leaves item 2 checked.
const PriorityClickCase kPriorityClicks[] = {
    {"IdleIsTaken", 0, false, 0},
    {"HighRefused", 2, true, 1},
    {"HighTaken", 2, false, 2},
};

INSTANTIATE_TEST_SUITE_P(Items, PriorityClickTest, ::testing::ValuesIn(kPriorityClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresenceTest, AStoredPriorityThatIsRefusedAtStartIsLogged)
{
    // The settings must be on disk before open() reads them. TaskPrio uses the numbers of the
    // radio buttons, so 2 asks for high.
    write(u("config/Zandel/zandel.ini"), "[Options]\nTaskPrio=2\n");
    m_setThreadNice = [](int, int value) { return value < 0 ? EACCES : 0; };
    m_getThreadNice = [](int) { return 0; };
    open();
    EXPECT_TRUE(child<QRadioButton>("rgTaskPrio_1")->isChecked());
    ASSERT_FALSE(logTexts().isEmpty());
    // At the start the refusal goes to the log and not to a message, which is why no dialog
    // handler is set here.
    EXPECT_TRUE(logTexts().constLast().contains(u("high"))) << logTexts().constLast().toStdString();
}

// ---- Tray icon and window presence ----

struct HideCase {
    const char* name;
    std::function<void(PresenceTest&, TZandelMainFrm&)> act;
    bool minimizesWithoutTray;  // an ordinary minimize
};

void PrintTo(const HideCase& c, std::ostream* os)
{
    *os << c.name;
}

class HideTest : public PresenceTest, public ::testing::WithParamInterface<HideCase> {
protected:
    void start(bool trayAvailable)
    {
        m_trayAvailable = trayAvailable;
        write(u("tree/a.txt"), "a\n");
        // Written before open() reads it. MinimizeToTray=1 is what turns a minimize into leaving
        // for the tray; without it the minimize row would only minimize.
        write(u("config/Zandel/zandel.ini"), "[Options]\nMinimizeToTray=1\nStartHidden=1\n");
    }
};

// The rows are three ways to send a visible window away. Without a tray host the F9 row has no
// effect, as trigger() does nothing on a disabled action. The last row uses the tray icon's own
// click, which hides a visible window and shows a hidden one.
const HideCase kHideCases[] = {
    {"F9", [](PresenceTest&, TZandelMainFrm& w) { w.findChild<QAction*>(u("HideToTray1"))->trigger(); }, false},
    {"MinimizeWithMinimizeToTray", [](PresenceTest&, TZandelMainFrm& w) { w.showMinimized(); }, true},
    {"TrayClick", [](PresenceTest&, TZandelMainFrm& w) { w.Show3Click(); }, false},
};

// Without a tray host a hidden window could not be reached again, and a
// minimized one neither without a task bar: hiding does nothing, and
// minimizing stays an ordinary minimize.
TEST_P(HideTest, WithoutATrayHostTheWindowIsNeverHidden)
{
    start(false);
    TZandelMainFrm& window = open();
    GetParam().act(*this, window);
    // Hiding may come only after further events, so the test gives it time to happen before it
    // states that it did not.
    QTest::qWait(50);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.isMinimized(), GetParam().minimizesWithoutTray);
}

TEST_P(HideTest, WithATrayHostTheWindowLeavesForTheTray)
{
    start(true);
    TZandelMainFrm& window = open();
    GetParam().act(*this, window);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 2000));
    // The same click that can hide the window brings it back, and not minimized, even when a
    // minimize sent it away.
    window.Show3Click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, HideTest, ::testing::ValuesIn(kHideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresenceTest, HideToTrayIsOfferedOnlyWhileATrayHostIsThere)
{
    TZandelMainFrm& window = open();
    EXPECT_FALSE(action("HideToTray1")->isEnabled());
    // The slot is called directly, past the disabled action, so it has to check for the tray host
    // itself.
    window.HideToTray1Click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    // The panel with the tray comes later.
    m_trayAvailable = true;
    // Nothing tells the window of the change; it has to ask again through the function given at
    // the start, so the test allows it up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return action("HideToTray1")->isEnabled(); }, 5000));
    action("HideToTray1")->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PresenceTest, AHiddenStartIsMinimizedWithoutATrayHostAndLeftToTheTrayWithOne)
{
    write(u("tree/a.txt"), "a\n");
    for (const bool tray : {false, true}) {
        m_trayAvailable = tray;
        // The window is not shown by open() here, because showAtStart() is to decide how it
        // appears.
        TZandelMainFrm& window = open({u("-m"), path(u("tree"))}, false);
        ASSERT_FALSE(window.bStartedVisible());
        window.showAtStart();
        // Without a tray host the window is visible but minimized, so that the task bar can reach
        // it. With one it is neither shown nor minimized.
        EXPECT_EQ(window.isVisible(), !tray);
        EXPECT_EQ(window.isMinimized(), !tray);
    }
}

TEST_F(PresenceTest, ShowingFromTheTrayStopsThePendingAutoClose)
{
    TZandelMainFrm& window = open();
    // The flag is set by hand to stand for a run whose automatic close is still to come.
    window.engine().AutoClosePending = true;
    action("Show3")->trigger();
    EXPECT_FALSE(window.engine().AutoClosePending);
    ASSERT_FALSE(logTexts().isEmpty());
    EXPECT_EQ(logTexts().constLast(), u("Program Termination Stopped By User ..."));
}

TEST_F(PresenceTest, AClickOnTheIconWhileAMessageIsOpenDoesNothing)
{
    m_trayAvailable = true;
    TZandelMainFrm& window = open();
    bool visibleDuringMessage = false;
    answerNextDialog([&window, &visibleDuringMessage](QDialog* dialog) {
        // With a tray host and a visible window this click would normally hide it. The state is
        // noted while the message is still open and checked after ask() has returned.
        window.Show3Click();
        visibleDuringMessage = window.isVisible() && !window.isMinimized();
        clickButton(dialog, u("OK"));
    });
    MyMessageDlg::ask(u("A question"), mtInformation, mbOK, &window);
    EXPECT_TRUE(visibleDuringMessage);
}

// The tray host draws its menu past the program's dialogs: while the folder
// picker is open the menu offers nothing, and an item taken from a menu
// drawn before does nothing.
TEST_F(PresenceTest, TheTrayMenuIsOffWhileADialogIsOpen)
{
    m_trayAvailable = true;
    TZandelMainFrm& window = open();
    // These three lines bring the window into a state in which all six items are enabled. The call
    // of SetPaused(false) changes no state but makes the menu take note of the bad file.
    window.runState().SetRunning(true);
    window.engine().bNewBadMissing = true;
    window.engine().SetPaused(false);
    const char* const items[] = {"Show3", "miSetCurrentStateOK", "miPause", "miPauseaftercurrentfile",
                                 "miPauseaftercurrentchecksumfilecomplete", "Exit3"};
    // Checked first, so that an item missing from the menu or already disabled stops the test
    // before the dialog opens.
    for (const char* name : items)
        ASSERT_TRUE(action(name)->isEnabled()) << name;
    window.runState().SetRunning(false);

    QSignalSpy closed(&window, &TZandelMainFrm::closed);
    QStringList enabledDuringDialog;
    answerNextDialog([&](QDialog* dialog) {
        EXPECT_TRUE(qobject_cast<QFileDialog*>(dialog));
        // Lets events that are already queued run, so that a menu update made that way is finished
        // before the items are read.
        QTest::qWait(0);
        for (const char* name : items)
            if (action(name)->isEnabled())
                enabledDuringDialog << u(name);
        // Items of a menu the tray host drew before the dialog opened.
        action("Exit3")->setEnabled(true);
        // A disabled QAction ignores trigger(), so the item was enabled by hand first. Now the
        // call reaches the handler, which has to notice the open dialog itself.
        action("Exit3")->trigger();
        action("Show3")->setEnabled(true);
        action("Show3")->trigger();
        dialog->reject();
    });
    action("SelectDirectory1")->trigger();
    EXPECT_EQ(enabledDuringDialog, QStringList());
    // No closed signal means that Exit3 did nothing. The window still being visible means the same
    // for Show3, which would have hidden it.
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(window.isVisible());
    // Closed, the dialog gives the menu back.
    EXPECT_TRUE(QTest::qWaitFor([this] { return action("Exit3")->isEnabled() && action("Show3")->isEnabled(); }, 2000));
}

// The tray host may never say that the menu opens: the captions and the
// enabling follow each state change by themselves.
TEST_F(PresenceTest, TheTrayMenuFollowsTheRunStateWithoutBeingOpened)
{
    struct Row {
        bool startedVisible;
        bool running;
        const char* exit;
    };
    write(u("tree/a.txt"), "a\n");
    // After a visible start the item says Quit, with or without a run. After a hidden start it
    // says Exit while idle and Cancel during a run.
    for (const Row& row : {Row{true, false, "Quit"}, Row{true, true, "Quit"}, Row{false, false, "Exit"},
                           Row{false, true, "Cancel"}}) {
        TZandelMainFrm& window = row.startedVisible ? open() : open({u("-m"), path(u("tree"))});
        window.runState().SetRunning(row.running);
        // Read straight after the change, with no events handled in between, so the caption has to
        // be set within SetRunning() itself.
        EXPECT_EQ(action("Exit3")->text(), u(row.exit)) << row.startedVisible << row.running;
        EXPECT_EQ(action("miPause")->isEnabled(), row.running);
        EXPECT_EQ(action("miPauseaftercurrentfile")->isEnabled(), row.running);
        // Ends the run before the next pass replaces the window.
        window.runState().SetRunning(false);
    }
    TZandelMainFrm& window = open();
    window.runState().SetRunning(true);
    EXPECT_FALSE(action("miSetCurrentStateOK")->isEnabled());
    // A bad file found during the run shows with the engine's next report
    // of its pause state, which comes before every file and changes nothing
    // else.
    window.engine().bNewBadMissing = true;
    window.engine().SetPaused(false);
    EXPECT_TRUE(action("miSetCurrentStateOK")->isEnabled());
    window.runState().SetRunning(false);
    window.runState().SetRunning(true);
    // bNewBadMissing is still set from the run before, so the item is enabled as soon as the new
    // run starts.
    EXPECT_TRUE(action("miSetCurrentStateOK")->isEnabled());
    window.runState().SetPaused(true);
    // While paused there is no sense in pausing after the current file, but the pause item stays
    // enabled because it also resumes.
    EXPECT_FALSE(action("miPauseaftercurrentfile")->isEnabled());
    EXPECT_TRUE(action("miPause")->isEnabled());
    window.runState().SetPaused(false);
    window.runState().SetRunning(false);
    EXPECT_FALSE(action("miSetCurrentStateOK")->isEnabled());

    m_trayAvailable = true;
    EXPECT_EQ(action("Show3")->text(), u("Hide"));
    // Called directly because the action may still be disabled: the window learns of the new tray
    // host only after a while.
    window.HideToTray1Click();
    EXPECT_EQ(action("Show3")->text(), u("Show"));
}

// A language switch shows each state-dependent caption in the new
// language: the tray's Show/Hide, its pause item while paused and that
// item's copy in the File menu, and the desktop entries' add/remove.
TEST_F(PresenceTest, ALanguageSwitchKeepsTheStatesOfTheCaptions)
{
    shipLanguages({0, 1});
    m_trayAvailable = true;
    TZandelMainFrm& window = open();
    // Brings the captions away from their first state: the window is hidden, two desktop entries
    // are added and a run is paused. A switch that merely loaded the default texts would show Hide
    // and Add instead.
    window.HideToTray1Click();
    action("miAddToContext")->trigger();
    action("miCheckFolder")->trigger();
    window.runState().SetRunning(true);
    window.runState().SetPaused(true);
    // The English texts are kept so that the checks for a difference below fail if the switch
    // changed nothing; comparing with the resource strings alone would then still succeed.
    const QString showEnglish = action("Show3")->text();
    const QString removeEnglish = action("miAddToContext")->text();
    const QString pauseEnglish = action("miPause")->text();

    window.MyLanguageClick(1);
    const auto res = [](const char* name) { return resourceString(QString::fromLatin1(name)); };
    EXPECT_EQ(action("Show3")->text(), res("sShow"));
    EXPECT_NE(action("Show3")->text(), showEnglish);
    EXPECT_EQ(action("miAddToContext")->text(), res("sRemoveSendTo"));
    EXPECT_NE(action("miAddToContext")->text(), removeEnglish);
    EXPECT_EQ(action("miCheckFolder")->text(), res("sRemoveCheckFolder"));
    // This entry was never added, so it has to stay at its add text while its neighbours show
    // remove.
    EXPECT_EQ(action("miAddToAppPath")->text(), res("sAddAppPath"));
    // The pause item's text comes from the engine, which knows whether the run is paused.
    EXPECT_EQ(action("miPause")->text(), window.engine().GetPauseState());
    EXPECT_NE(action("miPause")->text(), pauseEnglish);
    EXPECT_EQ(action("mmiPause")->text(), action("miPause")->text());

    // Back in English, the states are kept.
    window.runState().SetPaused(false);
    window.runState().SetRunning(false);
    window.Show3Click();
    window.MyLanguageClick(0);
    // The window was shown again before the switch, so the caption is now Hide, while the desktop
    // entry added earlier still offers its removal.
    EXPECT_EQ(action("Show3")->text(), u("Hide"));
    EXPECT_EQ(action("miAddToContext")->text(), removeEnglish);
}

// ---- Desktop integration through the menu ----

TEST_F(PresenceTest, CheckAndCreateMenuEntriesAreSwitchedOnTheirOwnAndSurviveARestart)
{
    open();
    // Taken before anything is added, so these are the texts that offer to add.
    const QString addCheck = action("miCheckFolder")->text();
    const QString addCreate = action("miCreateRegistryComplete")->text();
    ASSERT_TRUE(child<QMenu>("Registry1")->menuAction()->isEnabled());
    action("miCheckFolder")->trigger();
    action("miCreateRegistryComplete")->trigger();
    // The second click takes the check entry away again, while the create entry, clicked once,
    // stays. One switch for both would fail here.
    action("miCheckFolder")->trigger();
    EXPECT_EQ(action("miCheckFolder")->text(), addCheck);
    EXPECT_NE(action("miCreateRegistryComplete")->text(), addCreate);

    action("miAddToContext")->trigger();
    // The creation entry asks for the type: No stands for MD5.
    answerNextDialog([](QDialog* dialog) { clickButton(dialog, u("No")); });
    action("miAddCreateToContext")->trigger();

    // The new window knows nothing of the clicks, so its captions have to come from what was left
    // on disk.
    open();
    EXPECT_EQ(action("miCheckFolder")->text(), addCheck);
    EXPECT_NE(action("miCreateRegistryComplete")->text(), addCreate);
    EXPECT_TRUE(action("miAddToContext")->text().startsWith(u("Remove")));
    EXPECT_TRUE(action("miAddCreateToContext")->text().startsWith(u("Remove")));
    // The md5 in the file's name shows that the answer No reached the entry.
    EXPECT_TRUE(QFile::exists(path(u("home/data/kio/servicemenus/zandel-sendto-create-md5.desktop"))));
    // Removes one of the two send-to entries; the other one must keep its caption.
    action("miAddToContext")->trigger();
    EXPECT_TRUE(action("miAddToContext")->text().startsWith(u("Add")));
    EXPECT_TRUE(action("miAddCreateToContext")->text().startsWith(u("Remove")));
}

TEST_F(PresenceTest, AFailedWriteKeepsTheCaptionAndShowsAMessage)
{
    // A folder stands where the service menu file goes.
    QDir().mkpath(path(u("home/data/kio/servicemenus/zandel-check-folder.desktop")));
    open();
    const QString before = action("miCheckFolder")->text();
    QString message;
    answerNextDialog([&message](QDialog* dialog) {
        // The text is read before the button is clicked, as the dialog may be gone afterwards.
        message = dialog->findChild<QLabel*>(u("Message"))->text();
        clickButton(dialog, u("OK"));
    });
    action("miCheckFolder")->trigger();
    EXPECT_FALSE(message.isEmpty());
    // The caption tells whether the entry exists, so it may change only after a write that
    // succeeded.
    EXPECT_EQ(action("miCheckFolder")->text(), before);
}

TEST_F(PresenceTest, ATypeBoxMakesTheProgramTheDefaultAndShowsItAfterARestart)
{
    // Stands for a user's file with a comment and a default application of their own, both of
    // which have to outlive the program's changes.
    write(u("home/config/mimeapps.list"), "# mine\n[Default Applications]\ntext/x-zandel-md5=other.desktop\n");
    open();
    child<QCheckBox>("cbReggedType_0")->click();
    // After the restart the box has to be set from the stored default. Box 2 was not clicked and
    // must stay unchecked.
    open();
    EXPECT_TRUE(child<QCheckBox>("cbReggedType_0")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("cbReggedType_2")->isChecked());
    child<QCheckBox>("cbReggedType_0")->click();
    QFile list(path(u("home/config/mimeapps.list")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Compared byte for byte: unchecking puts back the earlier default and leaves the user's
    // comment in place.
    EXPECT_EQ(list.readAll(), QByteArray("# mine\n[Default Applications]\ntext/x-zandel-md5=other.desktop\n"));
}

// ---- Sleep guard ----

class RecordingGuard : public TSystemCritical {
protected:
    // Asks nothing of the system; the test reads the wanted state through IsCritical().
    void ApplyExecutionState(bool) override {}
};

// Only a run holds the lock; unchecking during a run releases it at once.
TEST(SleepGuardSwitchTest, TheBoxActsAtOnceButOnlyWhileARunIsActive)
{
    RunRig rig;
    RecordingGuard guard;
    // The box has the rig's window as its parent, which deletes it.
    auto* box = new QCheckBox(&rig.window);
    rig.runState.setSleepGuard(&guard);
    rig.runState.setPreventSleepSwitch(box);
    box->setChecked(true);
    // A checked box alone is not enough, since no run is active yet.
    EXPECT_FALSE(guard.IsCritical());
    rig.runState.SetRunning(true);
    EXPECT_TRUE(guard.IsCritical());
    box->setChecked(false);
    EXPECT_FALSE(guard.IsCritical());
    box->setChecked(true);
    EXPECT_TRUE(guard.IsCritical());
    // The end of the run releases the lock although the box is still checked.
    rig.runState.SetRunning(false);
    EXPECT_FALSE(guard.IsCritical());
}

// ---- Window placement ----

struct PlacementCase {
    const char* name;
    QRect form;
    QList<QRect> screens;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

// A window needs more than 25 pixels inside the right edge to stay. At x 1894 it has 26 of 1920;
// at 1895 it has 25 and moves to 1920 - 400 = 1520. Below the bottom it moves up to 1080 - 300 =
// 780. In the last row (-1500, 950) lies within the joint extent of both screens but on neither,
// as the second ends at y 900, and the window goes to (0, 0).
const PlacementCase kPlacements[] = {
    {"Inside", QRect(100, 100, 400, 300), {QRect(0, 0, 1920, 1080)}, QPoint(100, 100)},
    {"TwentySixInsideTheRightEdge", QRect(1894, 100, 400, 300), {QRect(0, 0, 1920, 1080)}, QPoint(1894, 100)},
    {"TwentyFiveInsideTheRightEdge", QRect(1895, 100, 400, 300), {QRect(0, 0, 1920, 1080)}, QPoint(1520, 100)},
    {"BelowTheBottom", QRect(100, 2000, 400, 300), {QRect(0, 0, 1920, 1080)}, QPoint(100, 780)},
    {"AboveAndLeft", QRect(-500, -40, 400, 300), {QRect(0, 0, 1920, 1080)}, QPoint(0, 0)},
    {"DetachedMonitorOnTheRight", QRect(2500, 100, 400, 300), {QRect(0, 0, 1920, 1080)}, QPoint(1520, 100)},
    {"SecondScreenLeftOfThePrimary", QRect(-1500, 100, 400, 300), {QRect(0, 0, 1920, 1080), QRect(-1600, 0, 1600, 900)},
     QPoint(-1500, 100)},
    {"GapBelowTheSmallerScreen", QRect(-1500, 950, 400, 300), {QRect(0, 0, 1920, 1080), QRect(-1600, 0, 1600, 900)},
     QPoint(0, 0)},
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, AWindowIsPutWhereItCanBeReached)
{
    // The screens are plain rectangles passed in, so layouts with several monitors are tested
    // without having them.
    const QRect placed = keepFormOnScreenRect(GetParam().form, GetParam().screens);
    EXPECT_EQ(placed.topLeft(), GetParam().expected);
    // Only the position may change, even if the window has to be moved.
    EXPECT_EQ(placed.size(), GetParam().form.size());
}

INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlacementTest, ADialogIsCentredOverItsOwnerAndKeptInTheWorkArea)
{
    const QRect work(0, 0, 1000, 800);
    // Half of what the owner is larger by is added to its corner, rounded down: 100 + (401 - 100)
    // / 2 = 250 and 100 + (301 - 50) / 2 = 225.
    EXPECT_EQ(centerFormOverFormRect(QRect(100, 100, 401, 301), QRect(0, 0, 100, 50), work).topLeft(), QPoint(250, 225));
    // Centred, the dialog would start at (850, 650) and reach past the work area, so it is pulled
    // back to 1000 - 300 = 700 and 800 - 300 = 500.
    EXPECT_EQ(centerFormOverFormRect(QRect(900, 700, 200, 200), QRect(0, 0, 300, 300), work).topLeft(), QPoint(700, 500));
    // Here centring gives -300 + (100 - 300) / 2 = -400 on both axes, which is raised to the work
    // area's corner.
    EXPECT_EQ(centerFormOverFormRect(QRect(-300, -300, 100, 100), QRect(0, 0, 300, 300), work).topLeft(), QPoint(0, 0));
}

}  // namespace
