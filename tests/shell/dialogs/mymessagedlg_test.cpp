// SPDX-License-Identifier: GPL-3.0-or-later
#include "currentmessagedialog.h"
#include "dialogdriver.h"
#include "mymessagedlg.h"
#include "resourcestrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// Every kind's name and its mode-0 caption, as the user sees them.
const std::map<QString, QString> kStandardCaptions = {
    {"Yes", "&Yes"},     {"No", "&No"},         {"OK", "OK"},
    {"Cancel", "Cancel"}, {"Abort", "&Abort"},  {"Retry", "&Retry"},
    {"Ignore", "&Ignore"}, {"All", "&All"},     {"NoToAll", "N&o to All"},
    {"YesToAll", "Yes to &All"}, {"Help", "&Help"}, {"Close", "&Close"},
};

// findChildren gives no positional order, so the buttons are sorted by the x of their top-left
// corner, mapped into the dialog's coordinates so that buttons with different parents still
// compare. The positions mean something only once the layout has run, so callers show the dialog
// first.
QStringList objectNamesLeftToRight(const MyMessageDlg& dialog)
{
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [&dialog](QPushButton* a, QPushButton* b) {
        return a->mapTo(&dialog, QPoint()).x() < b->mapTo(&dialog, QPoint()).x();
    });
    QStringList names;
    for (QPushButton* button : buttons)
        names << button->objectName();
    return names;
}

// Runs one dialog without check boxes and returns its answer code. Both boxes are switched off, so
// the two reference arguments are throwaway variables that ask's signature needs. The call returns
// only after the dialog has been answered, so a test registers its handler with answerNextDialog
// beforehand.
int askPlain(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int mode = 0)
{
    bool unused1 = false;
    bool unused2 = false;
    return MyMessageDlg::ask(message, type, buttons, 0, false, false, unused1, unused2, mode,
                             nullptr);
}

// State that outlives a single dialog is put back here: bDontAddDuplicates and the string table
// are shared by the whole test program, so a value left behind would change what later tests see.
class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override { bDontAddDuplicates = true; }
    void TearDown() override
    {
        resetResourceStrings();
        bDontAddDuplicates = true;
        EXPECT_EQ(CurrentMessageDialog(), nullptr);
    }
};

struct ButtonSetCase {
    const char* name;
    // A bit set carries no order, so the table can list the flags backwards, as Overwrite does,
    // and still expect Yes first.
    TMsgDlgButtons buttons;
    // Object names left to right, with the answer of each.
    std::vector<std::pair<const char*, int>> row;
    // Object name of the button that Enter presses. It need not be the leftmost: AllTwelve starts
    // with Yes but expects OK, and AbortRetryIgnore expects Retry.
    const char* defaultButton;
    // The answer to Escape or the close box. With Cancel among the buttons it is 2; without it,
    // YesNo gives 7 (No) and OkOnly gives 1 (OK), while AbortRetryIgnore and HelpClose give 2
    // although no button there has that code.
    int escapeResult;
};

void PrintTo(const ButtonSetCase& c, std::ostream* os)
{
    *os << c.name;
}

// Codes belong to the button kind, not to its position: Cancel is 2 both as the second of two and
// as the fourth of twelve. The entries' names become test names, so they must be unique and made
// of letters, digits or underscores.
const ButtonSetCase kButtonSets[] = {
    {"YesNo", mbYes | mbNo, {{"Yes", 6}, {"No", 7}}, "Yes", 7},
    {"OkCancel", mbOK | mbCancel, {{"OK", 1}, {"Cancel", 2}}, "OK", 2},
    {"OkOnly", mbOK, {{"OK", 1}}, "OK", 1},
    {"YesCancel", mbYes | mbCancel, {{"Yes", 6}, {"Cancel", 2}}, "Yes", 2},
    {"Overwrite",
     mbYesToAll | mbNoToAll | mbRetry | mbCancel | mbNo | mbYes,
     {{"Yes", 6}, {"No", 7}, {"Cancel", 2}, {"Retry", 4}, {"NoToAll", 13}, {"YesToAll", 14}},
     "Yes",
     2},
    {"AbortRetryIgnore", mbIgnore | mbRetry | mbAbort, {{"Abort", 3}, {"Retry", 4}, {"Ignore", 5}},
     "Retry", 2},
    {"HelpClose", mbClose | mbHelp, {{"Help", 9}, {"Close", 8}}, "Help", 2},
    {"AllTwelve",
     mbClose | mbHelp | mbYesToAll | mbNoToAll | mbAll | mbIgnore | mbRetry | mbAbort | mbCancel
         | mbOK | mbNo | mbYes,
     {{"Yes", 6},
      {"No", 7},
      {"OK", 1},
      {"Cancel", 2},
      {"Abort", 3},
      {"Retry", 4},
      {"Ignore", 5},
      {"All", 12},
      {"NoToAll", 13},
      {"YesToAll", 14},
      {"Help", 9},
      {"Close", 8}},
     "OK",
     2},
};

class MessageDialogButtonSet : public MessageDialogTest,
                               public ::testing::WithParamInterface<ButtonSetCase> {};

TEST_P(MessageDialogButtonSet, ShowsButtonsInOrderWithCaptions)
{
    const ButtonSetCase& c = GetParam();
    MyMessageDlg dialog(QStringLiteral("Question?"), mtConfirmation, c.buttons, false, false, 0);
    dialog.show();
    QStringList expected;
    for (const auto& [name, result] : c.row)
        expected << QString::fromLatin1(name);
    EXPECT_EQ(objectNamesLeftToRight(dialog), expected);
    for (const QString& name : expected) {
        auto* button = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_EQ(button->text(), kStandardCaptions.at(name)) << name.toStdString();
        EXPECT_EQ(button->isDefault(), name == QLatin1String(c.defaultButton)) << name.toStdString();
    }
}

TEST_P(MessageDialogButtonSet, EachButtonAnswersItsCode)
{
    const ButtonSetCase& c = GetParam();
    for (const auto& [name, result] : c.row) {
        const QString buttonName = QString::fromLatin1(name);
        answerNextDialog([buttonName](QDialog* dialog) { clickButton(dialog, buttonName); });
        EXPECT_EQ(askPlain(QStringLiteral("Question?"), mtConfirmation, c.buttons), result) << name;
    }
}

// The key press and the window's close request reach the dialog by different routes, so both are
// tried, each on its own dialog, and must give the same code.
TEST_P(MessageDialogButtonSet, EscapeAndCloseBoxGiveTheEscapeAnswer)
{
    const ButtonSetCase& c = GetParam();
    answerNextDialog([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(askPlain(QStringLiteral("Question?"), mtConfirmation, c.buttons), c.escapeResult);
    answerNextDialog([](QDialog* dialog) { dialog->close(); });
    EXPECT_EQ(askPlain(QStringLiteral("Question?"), mtConfirmation, c.buttons), c.escapeResult);
}

TEST_P(MessageDialogButtonSet, EnterAnswersTheDefaultButton)
{
    const ButtonSetCase& c = GetParam();
    // No row uses -1, so a default button misspelt in the table makes the test fail rather than
    // match by chance.
    int expected = -1;
    for (const auto& [name, result] : c.row) {
        if (QLatin1String(name) == QLatin1String(c.defaultButton))
            expected = result;
    }
    // The key goes to the dialog itself, not to a button, so the answer depends on which button is
    // the default rather than on one picked by the test.
    answerNextDialog([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    EXPECT_EQ(askPlain(QStringLiteral("Question?"), mtConfirmation, c.buttons), expected);
}

INSTANTIATE_TEST_SUITE_P(Sets, MessageDialogButtonSet, ::testing::ValuesIn(kButtonSets),
                         [](const auto& info) { return std::string(info.param.name); });

struct DialogTypeCase {
    const char* name;
    TMsgDlgType type;
    const char* caption;  // nullptr: the application's name
    bool hasIcon;
    QStyle::StandardPixmap icon;
};

void PrintTo(const DialogTypeCase& c, std::ostream* os)
{
    *os << c.name;
}

const DialogTypeCase kDialogTypes[] = {
    {"Warning", mtWarning, "Warning", true, QStyle::SP_MessageBoxWarning},
    {"Error", mtError, "Error", true, QStyle::SP_MessageBoxCritical},
    {"Information", mtInformation, "Information", true, QStyle::SP_MessageBoxInformation},
    {"Confirmation", mtConfirmation, "Confirm", true, QStyle::SP_MessageBoxQuestion},
    {"Custom", mtCustom, nullptr, false, QStyle::SP_CustomBase},
};

class MessageDialogType : public MessageDialogTest,
                          public ::testing::WithParamInterface<DialogTypeCase> {};

TEST_P(MessageDialogType, CaptionAndIconFollowTheType)
{
    const DialogTypeCase& c = GetParam();
    MyMessageDlg dialog(QStringLiteral("Text"), c.type, mbOK, false, false, 0);
    const QString caption = c.caption ? QString::fromLatin1(c.caption)
                                      : QApplication::applicationDisplayName();
    EXPECT_EQ(dialog.windowTitle(), caption);
    auto* image = dialog.findChild<QLabel*>(QStringLiteral("Image"));
    // For mtCustom both sides are false and the test ends at the return below; for the other types
    // a missing label stops it here, before image is dereferenced.
    ASSERT_EQ(image != nullptr, c.hasIcon);
    if (!image)
        return;
    // The expected picture is built from the dialog's own style at that style's message-box icon
    // size, so the test holds under whichever style is running. The pixmaps are turned into QImage
    // because QImage compares pixel contents.
    const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    const QImage expected =
        dialog.style()->standardIcon(c.icon, nullptr, &dialog).pixmap(size, size).toImage();
    EXPECT_EQ(image->pixmap().toImage(), expected);
}

INSTANTIATE_TEST_SUITE_P(Types, MessageDialogType, ::testing::ValuesIn(kDialogTypes),
                         [](const auto& info) { return std::string(info.param.name); });

// The four strings are replaced before the dialog is constructed, and must then appear in the
// title, both buttons and the check box. A false return from setResourceString stops the test,
// since the checks below would be pointless.
TEST_F(MessageDialogTest, TextsFollowTheStringTable)
{
    ASSERT_TRUE(setResourceString(QStringLiteral("sMsgDlgConfirm"), QStringLiteral("Bestätigen")));
    ASSERT_TRUE(setResourceString(QStringLiteral("sMsgDlgYes"), QStringLiteral("&Ja")));
    ASSERT_TRUE(setResourceString(QStringLiteral("sMsgDlgNoToAll"), QStringLiteral("Nein, &keine")));
    ASSERT_TRUE(setResourceString(QStringLiteral("sDontShowDialogAgain"), QStringLiteral("Nicht mehr")));
    MyMessageDlg dialog(QStringLiteral("Frage?"), mtConfirmation, mbYes | mbNoToAll, true, false, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bestätigen"));
    EXPECT_EQ(dialog.button(mbYes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(dialog.button(mbNoToAll)->text(), QStringLiteral("Nein, &keine"));
    EXPECT_EQ(dialog.dontShowAgainBox()->text(), QStringLiteral("Nicht mehr"));
}

TEST_F(MessageDialogTest, MessageIsShownAsPlainText)
{
    // The sample mixes tags, a bare ampersand and an entity: a label left to guess the format
    // would render bold and italics and turn &amp; into &.
    const QString firstLine = QStringLiteral("<b>Bad</b> file & <i>x</i> &amp;");
    // "\r\n" and a lone "\r" both have to arrive as "\n", so the two breaks yield three lines.
    // Turning each "\r" into "\n" on its own would make the first break into two.
    MyMessageDlg dialog(firstLine + QStringLiteral("\r\nsecond\rthird"), mtError, mbOK, false,
                        false, 0);
    dialog.show();
    QLabel* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), firstLine + QStringLiteral("\nsecond\nthird"));
    // Rendered as rich text, the tags would vanish and the line would be
    // narrower than the literal text.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(firstLine));
}

struct LongMessageCase {
    const char* name;
    // Counts the folder lines only. The test puts the question and an empty line before them, so 5
    // gives a text of 7 lines.
    int lines;
    bool scrolls;
};

void PrintTo(const LongMessageCase& c, std::ostream* os)
{
    *os << c.name;
}

// A question naming many folders: every line is in the dialog, in a
// scrolling area once the text is taller than half the screen, so that the
// dialog and its buttons stay on the screen.
const LongMessageCase kLongMessages[] = {
    {"FewLines", 5, false},
    {"ManyLines", 400, true},
    {"ThousandsOfLines", 5000, true},
};

class MessageDialogLongText : public MessageDialogTest, public ::testing::WithParamInterface<LongMessageCase> {};

TEST_P(MessageDialogLongText, EveryLineIsShownAndTallTextScrolls)
{
    QString message = QStringLiteral("This Will Move All Selected Folders. Continue?\r\n");
    for (int k = 0; k < GetParam().lines; ++k)
        message += QStringLiteral("\r\n/data/release %1/").arg(k);
    MyMessageDlg dialog(message, mtConfirmation, mbOK | mbCancel, false, false, 0);
    dialog.show();
    QLabel* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
    ASSERT_NE(label, nullptr);
    // The last line is checked to show that a long text isn't cut off: with 5000 lines it must end
    // in "/data/release 4999/".
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("/data/release %1/").arg(GetParam().lines - 1)));
    auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("MessageScroll"));
    EXPECT_EQ(scroll != nullptr, GetParam().scrolls);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(dialog.height(), available.height());
    EXPECT_TRUE(dialog.button(mbOK)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Lines, MessageDialogLongText, ::testing::ValuesIn(kLongMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// The caption is also used as the test's name and as the key by which the button is found, so
// captions must be unique.
struct TypeButtonCase {
    const char* caption;
    int result;
};

void PrintTo(const TypeButtonCase& c, std::ostream* os)
{
    *os << c.caption;
}

// The Send To creation question: each type word with the answer that the
// caller maps back to the type.
const TypeButtonCase kTypeButtons[] = {
    {"SFV", 6},       {"MD5", 7},       {"RIPEMD128", 8}, {"Tiger192", 4}, {"SHA1", 5},
    {"RIPEMD160", 12}, {"SHA256", 13}, {"SHA512", 14},   {"Cancel", 2},
};

// The nine kinds are reused for the eight checksum types and Cancel. They keep their own codes, so
// RIPEMD128, which sits on Close, answers 8 and Tiger192, on Retry, answers 4.
const TMsgDlgButtons kSendToButtons =
    mbYes | mbNo | mbCancel | mbRetry | mbIgnore | mbAll | mbNoToAll | mbYesToAll | mbClose;

// In the standard order Cancel comes before Retry and Close comes last, as AllTwelve shows. In
// this mode the two trade places, so Cancel ends up at the right edge.
TEST_F(MessageDialogTest, ChecksumTypeModeRelabelsAndSwapsCancelToTheRight)
{
    MyMessageDlg dialog(QStringLiteral("Create Link For Context Menu: SFV/MD5/SHA1/SHA256/SHA512 ..."),
                        mtConfirmation, kSendToButtons, false, false, msgDlgChecksumTypeMode);
    dialog.show();
    const QStringList order = objectNamesLeftToRight(dialog);
    const QStringList expectedOrder = {"Yes", "No",      "Close",    "Retry", "Ignore",
                                       "All", "NoToAll", "YesToAll", "Cancel"};
    EXPECT_EQ(order, expectedOrder);
    QStringList captions;
    for (const QString& name : order)
        captions << dialog.findChild<QPushButton*>(name)->text();
    QStringList expectedCaptions;
    for (const TypeButtonCase& c : kTypeButtons)
        expectedCaptions << QString::fromLatin1(c.caption);
    EXPECT_EQ(captions, expectedCaptions);
    EXPECT_EQ(dialog.escapeResult(), mrCancel);
}

class MessageDialogTypeButton : public MessageDialogTest,
                                public ::testing::WithParamInterface<TypeButtonCase> {};

TEST_P(MessageDialogTypeButton, AnswersTheCodeOfItsKind)
{
    const QString caption = QString::fromLatin1(GetParam().caption);
    // The search goes by caption because the object names stay those of the standard kinds: the
    // SHA1 button is still named Ignore, so it is looked up by what the user reads and must answer
    // 5.
    answerNextDialog([caption](QDialog* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button captioned " << caption.toStdString();
    });
    EXPECT_EQ(askPlain(QStringLiteral("Type?"), mtConfirmation, kSendToButtons,
                       msgDlgChecksumTypeMode),
              GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(SendTo, MessageDialogTypeButton, ::testing::ValuesIn(kTypeButtons),
                         [](const auto& info) { return std::string(info.param.caption); });

struct CheckBoxCase {
    const char* name;
    bool showCb1;
    bool showCb2;
    bool dontAddDuplicates;  // the second box's initial state
    // Each toggle is one click before the answer, so it inverts the starting state: the first box
    // starts off, the second at dontAddDuplicates.
    bool toggleCb1;
    bool toggleCb2;
    bool byEscape;
    // The results expected after the answer. A shown box's variable starts
    // as the opposite; a hidden box's starts as expected and must keep its
    // value, which differs from what a stray write of the box's initial
    // state would leave.
    bool expectedCb1;
    bool expectedCb2;
};

void PrintTo(const CheckBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

// In NoBoxesLeaveResults the variables start as true and false, the opposite of the boxes'
// starting states, so a write would show. SecondUnchecked starts its box checked, clicks it once,
// and must turn res2 from true to false.
const CheckBoxCase kCheckBoxes[] = {
    {"NoBoxesLeaveResults", false, false, true, false, false, false, true, false},
    {"FirstStartsUnchecked", true, false, false, false, false, false, false, true},
    {"FirstChecked", true, false, true, true, false, false, true, false},
    {"SecondStartsChecked", false, true, true, false, false, false, true, true},
    {"SecondStartsUnchecked", false, true, false, false, false, false, true, false},
    {"SecondUnchecked", false, true, true, false, true, false, true, false},
    {"BothAnsweredByEscape", true, true, true, true, true, true, true, false},
};

class MessageDialogCheckBoxes : public MessageDialogTest,
                                public ::testing::WithParamInterface<CheckBoxCase> {};

TEST_P(MessageDialogCheckBoxes, HandBackTheirStatesOnlyWhenShown)
{
    const CheckBoxCase& c = GetParam();
    bDontAddDuplicates = c.dontAddDuplicates;
    bool res1 = c.showCb1 ? !c.expectedCb1 : c.expectedCb1;
    bool res2 = c.showCb2 ? !c.expectedCb2 : c.expectedCb2;
    answerNextDialog([&c](QDialog* dialog) {
        auto* cb1 = dialog->findChild<QCheckBox*>(QStringLiteral("cbDontShowAgain"));
        auto* cb2 = dialog->findChild<QCheckBox*>(QStringLiteral("cbDontAddDuplicates"));
        EXPECT_EQ(cb1 != nullptr, c.showCb1);
        EXPECT_EQ(cb2 != nullptr, c.showCb2);
        if (cb1) {
            EXPECT_EQ(cb1->text(), QStringLiteral("Don't Show This Dialog Again In Current Session"));
            EXPECT_FALSE(cb1->isChecked());
            if (c.toggleCb1)
                cb1->click();
        }
        if (cb2) {
            EXPECT_EQ(cb2->text(), QStringLiteral("Don't Add Duplicates When Adding ..."));
            EXPECT_EQ(cb2->isChecked(), c.dontAddDuplicates);
            if (c.toggleCb2)
                cb2->click();
        }
        if (c.byEscape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            clickButton(dialog, QStringLiteral("Yes"));
    });
    const int answer = MyMessageDlg::ask(QStringLiteral("Clear The List Before Dropping New Files?"),
                                         mtConfirmation, mbYes | mbNo, 0, c.showCb1, c.showCb2,
                                         res1, res2, 0, nullptr);
    // With only Yes and No shown, Escape answers No, as in the YesNo row. The box states are still
    // handed back then, so BothAnsweredByEscape expects true and false.
    EXPECT_EQ(answer, c.byEscape ? mrNo : mrYes);
    EXPECT_EQ(res1, c.expectedCb1);
    EXPECT_EQ(res2, c.expectedCb2);
}

INSTANTIATE_TEST_SUITE_P(Boxes, MessageDialogCheckBoxes, ::testing::ValuesIn(kCheckBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Geometry copied out of a dialog, in that dialog's coordinates, so that it can be compared after
// the dialog is gone. A box that wasn't shown leaves a null rectangle.
struct Placement {
    int height = 0;
    int buttonsBottom = 0;
    QRect cb1;
    QRect cb2;
};

Placement placementOf(bool showCb1, bool showCb2)
{
    MyMessageDlg dialog(QStringLiteral("Clear The List Before Dropping New Files?"), mtConfirmation,
                        mbYes | mbNo, showCb1, showCb2, 0);
    dialog.show();
    Placement p;
    p.height = dialog.height();
    const QPushButton* yes = dialog.button(mbYes);
    // This is the first pixel row below the Yes button, top plus height: a button at y 50 that is
    // 24 high gives 74, whereas QRect::bottom() would give 73. A box may therefore start exactly
    // there.
    p.buttonsBottom = yes->mapTo(&dialog, QPoint(0, yes->height())).y();
    const auto rectOf = [&dialog](const QWidget* w) {
        return w ? QRect(w->mapTo(&dialog, QPoint()), w->size()) : QRect();
    };
    p.cb1 = rectOf(dialog.dontShowAgainBox());
    p.cb2 = rectOf(dialog.dontAddDuplicatesBox());
    return p;
}

TEST_F(MessageDialogTest, CheckBoxesStandUnderTheButtonsAndGrowTheDialog)
{
    const Placement none = placementOf(false, false);
    const Placement first = placementOf(true, false);
    const Placement second = placementOf(false, true);
    const Placement both = placementOf(true, true);

    EXPECT_GT(first.height, none.height);
    EXPECT_EQ(second.height, first.height);
    EXPECT_GT(both.height, first.height);

    EXPECT_GE(first.cb1.top(), first.buttonsBottom);
    // Alone, the second box takes the first box's place.
    EXPECT_EQ(second.cb2.topLeft(), first.cb1.topLeft());
    EXPECT_EQ(both.cb1.topLeft(), first.cb1.topLeft());
    // bottom() is the last row inside the rectangle, so being greater than it is enough to rule
    // out an overlap.
    EXPECT_GT(both.cb2.top(), both.cb1.bottom());
    EXPECT_EQ(both.cb2.left(), both.cb1.left());
}

// Control goes from the outer ask to the outer handler, the inner ask and the inner handler, then
// back out. The inner call returns while the outer dialog is still open, which is where the
// restored current dialog can be seen.
TEST_F(MessageDialogTest, NestedDialogsRestoreTheOuterAsCurrent)
{
    QDialog* outer = nullptr;
    QDialog* currentWhileInner = nullptr;
    QDialog* currentAfterInner = nullptr;
    int innerAnswer = 0;
    answerNextDialog([&](QDialog* dialog) {
        outer = dialog;
        EXPECT_EQ(CurrentMessageDialog(), dialog);
        // Registered from inside the outer handler, since it must apply to the dialog opened by
        // the next askPlain and not to the outer one.
        answerNextDialog([&](QDialog* inner) {
            currentWhileInner = CurrentMessageDialog();
            EXPECT_EQ(currentWhileInner, inner);
            EXPECT_NE(inner, outer);
            clickButton(inner, QStringLiteral("OK"));
        });
        innerAnswer = askPlain(QStringLiteral("A newer version is available."), mtInformation, mbOK);
        currentAfterInner = CurrentMessageDialog();
        clickButton(dialog, QStringLiteral("No"));
    });
    EXPECT_EQ(askPlain(QStringLiteral("Continue?"), mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(innerAnswer, mrOk);
    ASSERT_NE(outer, nullptr);
    EXPECT_NE(currentWhileInner, nullptr);
    EXPECT_EQ(currentAfterInner, outer);
    EXPECT_EQ(CurrentMessageDialog(), nullptr);
}

// Here the dialogs are destroyed before their scopes end. A destroyed dialog has to stop being
// current at once, and the end of its scope must then not disturb the dialog beneath.
TEST_F(MessageDialogTest, ADestroyedDialogLeavesTheStack)
{
    auto outer = std::make_unique<QDialog>();
    CurrentMessageDialogScope outerScope(outer.get());
    {
        auto* inner = new QDialog;
        CurrentMessageDialogScope innerScope(inner);
        EXPECT_EQ(CurrentMessageDialog(), inner);
        delete inner;
        EXPECT_EQ(CurrentMessageDialog(), outer.get());
    }
    EXPECT_EQ(CurrentMessageDialog(), outer.get());
    outer.reset();
    EXPECT_EQ(CurrentMessageDialog(), nullptr);
}

// ask has to notice that its dialog went away with the parent and answer mrCancel, even though
// Escape with these buttons gives mrNo. The result variables must then be left alone: the first
// box starts unchecked, so handing back its state would have set res1 to false.
TEST_F(MessageDialogTest, ParentDestroyedWhileOpenAnswersCancel)
{
    auto* parent = new QWidget;
    bool res1 = true;
    bool res2 = true;
    answerNextDialog([parent](QDialog*) { delete parent; });
    EXPECT_EQ(MyMessageDlg::ask(QStringLiteral("Question?"), mtConfirmation, mbYes | mbNo, 0, true,
                                true, res1, res2, 0, parent),
              mrCancel);
    EXPECT_TRUE(res1);
    EXPECT_TRUE(res2);
}

}  // namespace
