// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingmodel.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "checksumtypes.h"
#include "dialogdriver.h"
#include "handovermessage.h"
#include "inifile.h"
#include "mymessagedlg.h"
#include "progressdisplay.h"
#include "progresslogmodel.h"
#include "rowwriters.h"
#include "runstatecontroller.h"
#include "runvalues.h"
#include "settingsfile.h"
#include "summarymodel.h"
#include "windowharness.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Exercises the main window end to end under gtest. Tests typically write settings and small file
// trees into a folder of their own, open a window on them, and act through named widgets, actions,
// drops or handed-over command lines. They then compare the log, the list models, the engine state
// or the settings file on disk. The fixture keeps the window in m_window, so open() has to come
// before the helpers that read it, and closing the window is what writes the settings later
// compared. Checks and creations go on in the event loop, which is why tests poll with qWaitFor
// instead of reading at once.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A fresh folder per test: the program's folder with its settings file, and
// the trees that get checked. The program's own values start afresh too.
class WindowTest : public WindowFixture {
protected:
    // The base class goes first, so the two values set here stand whatever its own set-up does.
    // They belong to the program and not to one window: a test that changes them through a dialog
    // would otherwise alter how the next test's drops behave.
    void SetUp() override
    {
        WindowFixture::SetUp();
        bDontAddDuplicates = true;
        bDontAskClearOnDrop = false;
    }

    // A tree whose SFV file lists two good files.
    QString goodTree(const QString& name)
    {
        write(name + u("/a.txt"), "hello\n");
        write(name + u("/sub/b.txt"), "world\n");
        // The checksums are CRC-32 over the exact bytes, line end included: "hello\n" gives
        // 363A3020 and "world\n" gives DD3861A8. Change a content string without its checksum and
        // the file counts as BAD, which breaks each test that expects 2 GOOD files per tree. Paths
        // in the list are relative to the folder of the SFV file.
        write(name + u("/files.sfv"), "a.txt 363A3020\r\nsub/b.txt DD3861A8\r\n");
        return path(name);
    }

    // The reference stays valid until the next open() replaces m_window or the fixture goes. On a
    // repeated call the new window is built first and the previous one destroyed by the
    // assignment, so tests that open several times close the old window before they rewrite the
    // settings and open again.
    TZandelMainFrm& open(const QStringList& params = {})
    {
        m_window = openTestWindow(path(), params);
        return *m_window;
    }

    // Uses EXPECT, so a window that does not close fails the test but lets the remaining checks
    // run. m_window is not reset here; the closed window object lives on until the next open() or
    // the end of the fixture.
    void closeWindow() { EXPECT_TRUE(closeTestWindow(*m_window)); }

    // Reads the log model and not the view, because views show new rows in batches and could lag
    // behind. The list is a fresh copy on each call, so a poll sees rows added since the previous
    // one.
    QStringList logTexts() const
    {
        QStringList texts;
        const ProgressLogModel& log = m_window->progressLogModel();
        for (int i = 0; i < log.rowCount(); ++i)
            texts.append(log.row(i).text);
        return texts;
    }

    // Matches by prefix since callers give just the stable start of a line, such as "- OK - Result
    // (Total): 2 GOOD file(s)", and leave the rest of the totals row open. A bare "- " matches the
    // totals row of a good run and of a bad one alike.
    bool logHasRowStartingWith(const QString& start) const
    {
        for (const QString& text : logTexts()) {
            if (text.startsWith(start))
                return true;
        }
        return false;
    }

    // A run has ended once its totals row is written and it has unwound.
    bool waitForTotals()
    {
        // All three conditions are needed: the totals row, the exact "Finished!" row and an engine
        // that no longer runs. Rows left in the log by an earlier run satisfy the first two at
        // once, so a test with a second run in the same window has to wait for something that run
        // alone produces. Gives up after 20 seconds and returns false.
        return QTest::qWaitFor(
            [this] { return logHasRowStartingWith(u("- ")) && logTexts().contains(u("Finished!"))
                            && !m_window->engine().Running(); },
            20000);
    }

    // Plays both halves of a drag, enter and then drop, at the middle of the window. The events go
    // straight to the window and not to the child under that point. The modifiers travel with both
    // events, and Ctrl is what turns a check into the creation of a checksum file.
    void drop(const QStringList& paths, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The events only point at the mime data and do not own it, so it is kept until both have
        // been handled and is deleted by hand at the end.
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime->setUrls(urls);
        const QPointF at(m_window->width() / 2.0, m_window->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(m_window.get(), &enter);
        QDropEvent event(at, Qt::CopyAction, mime, Qt::LeftButton, modifiers);
        // Qt delivers a drop only where the enter event was accepted. Sending events by hand skips
        // that rule, so it is repeated here; without it a window that refuses the drag would still
        // receive the drop.
        if (enter.isAccepted())
            QApplication::sendEvent(m_window.get(), &event);
        // Gives the event loop a turn while the mime data still exists, so work that the drop has
        // posted can run. Tests such as the one for pending rows read the summary directly after
        // drop() returns, without a wait of their own.
        QTest::qWait(0);
        delete mime;
    }

    // Returns an empty string when the dialog has no label of that name, so a comparison with the
    // expected text fails cleanly instead of following a null pointer.
    static QString messageOf(QDialog* dialog)
    {
        const auto* label = dialog->findChild<QLabel*>(u("Message"));
        return label ? label->text() : QString();
    }

    // Selects one whole row in place of any earlier selection, which the commands for selected
    // entries then work on. A failed ASSERT in here leaves just this helper, not the calling test,
    // so the test would go on with nothing selected.
    void selectRow(const char* viewName, int row) const
    {
        auto* view = child<QTreeView>(viewName);
        // The view shows new rows in batches; wait until it has this one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() > row; }, 2000));
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

// ---- Settings read into the controls and written back ----

// Every key differs from its default, so a key that is not read or not
// written back shows in the comparison. The columns after the first visible
// one are wider than the list, so fitting that column to the list leaves it.
const char kChangedSettings[] =
    "[Form]\n"
    "Top=40\nLeft=50\nHeigth=500\nWidth=700\nWindowStateMaximized=0\n"
    "[Options]\n"
    "AllowMultipleInstances=0\nAlwaysPromptForFilename=0\nAutoFileName=0\nWarningFileCountDifferent=1\n"
    "DontAddHiddenFilesFolders=1\nDontCheckHiddenFilesFolders=1\nPreventSleepMode=0\nBeepOnFinish=1\n"
    "ShowColumnHints=0\nAddMadeBy=0\nStripCreateToLowerCase=1\nbSaveUnicode=1\nbColorSPC=1\npnlSPCColor=255\n"
    "edSPCNum=3;4\nAddEmptyDirsToSFVSummary=1\nQuitOnEscape=0\nMinimizeToTray=1\ncbNoRemTab=1\nrbLog=0\nrbSFV=0\n"
    "rbBMF=1\nrbSettings=0\ncbAddComments=1\ncbStripComments=1\ncbEnableAutoDeleteList=1\nCloseAfterOKCheck=1\n"
    "CloseAfterOKCreation=1\nTaskPrio=0\nStartDir=/srv/releases\nedSpC=*.md5\nedFolderOKCreation=OK [%F]\n"
    "cbFolderOKCreation=1\nrbFolderOKCreation=0\ncbSpC=0\nsEditChecksumFileApp=/usr/bin/kate\nrgMoveBadFolders=2\n"
    "rgHandlingBadFiles=1\ncbAutoCheck=0\ncbDontAdd0ByteFiles=1\ncbAskCopy=1\nrbCopyComplete=0\nrbCopyPathNFile=0\n"
    "rbCopyFilename=1\nrbCopyFolder=0\nFileFailsProgressIdx=2\ncbVergleich=1\ncbColumnSPC=4\ncbSizeColumnUnit=1\n"
    "cbSpeedColumnUnit=7\nAlwaysOnTop=0\nStartHidden=1\nActivePageIndex=2\n"
    "[Font]\n"
    "Name=DejaVu Serif\nCharSet=0\nColor=128\nSize=11\nStyle=2\n"
    "[.md5]\n"
    "Enabled=0\nAddRegExprComment=^;\nbEnableSkipList=0\nSkipList=.md5,.nfo\n"
    "[AutoDeleteList]\n"
    "Items=2\nItem0=*.tmp\nItem1=thumbs.db\n"
    "[ListViewSFV.Column.Index=0]\n"
    "ItemID=5\nItemWidth=0\n"
    "[ListViewSFV.Column.Index=5]\n"
    "ItemID=0\nItemWidth=210\n"
    "[ListViewBMF.Column.Index=0]\nItemID=0\nItemWidth=400\n"
    "[ListViewBMF.Column.Index=1]\nItemID=1\nItemWidth=200\n"
    "[ListViewBMF.Column.Index=2]\nItemID=4\nItemWidth=123\n"
    "[ListViewBMF.Column.Index=3]\nItemID=2\nItemWidth=90\n"
    "[ListViewBMF.Column.Index=4]\nItemID=3\nItemWidth=0\n"
    "[ListViewBMF.Column.Index=5]\nItemID=5\nItemWidth=400\n";

// The settings file has to be written before open(), because the controls are filled while the
// window starts. The test then follows values along two steps: from file to control, and from
// control to the options that checkOptionsFromControls() collects.
TEST_F(WindowTest, RestoresControlsFromTheSettingsFile)
{
    write(u("config/Zandel/zandel.ini"), kChangedSettings);
    TZandelMainFrm& window = open();

    EXPECT_FALSE(child<QCheckBox>("cbAutoCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("cbCloseAfterOKCheck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("cbAllowmultipleInstances")->isChecked());
    // A stored group value picks the button whose name ends in that number, so
    // rgHandlingBadFiles=1 checks rgHandlingBadFiles_1.
    EXPECT_TRUE(child<QAbstractButton>("rgHandlingBadFiles_1")->isChecked());
    EXPECT_TRUE(child<QAbstractButton>("rbCopyFilename")->isChecked());
    // The settings hold only rbFolderOKCreation=0. Its counterpart has no key in this file and
    // must come out checked.
    EXPECT_TRUE(child<QAbstractButton>("rbFileOKCreation")->isChecked());
    EXPECT_EQ(child<QComboBox>("cmbFileFailsProgress")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>("cbSpeedColumnUnit")->currentIndex(), 7);
    EXPECT_EQ(child<QLineEdit>("edEditChecksumFileApp")->text(), u("/usr/bin/kate"));
    // Enabled=0 in the [.md5] section has to reach two places, the check box and the program's
    // table of checksum types. The lines below look at both, so a value that stops at the control
    // is noticed.
    EXPECT_FALSE(child<QCheckBox>("myCHType_2")->isChecked());
    EXPECT_FALSE(aCHTypes[ecsMD5].bEnabled);
    EXPECT_EQ(aCHTypes[ecsMD5].slSkiplist, QStringList({u(".md5"), u(".nfo")}));
    EXPECT_EQ(child<QListWidget>("lbAutodeleteFiles")->count(), 2);
    EXPECT_TRUE(child<QWidget>("edFont")->font().italic());

    // The start page follows the radio buttons, not the stored index.
    EXPECT_EQ(child<QTabWidget>("pcMain")->currentWidget(), child<QWidget>("tsTree"));
    // The saved column order is applied after the column captions are set,
    // and the column menus follow it.
    const QHeaderView* header = child<QTreeView>("ListViewSFV")->header();
    // The number in a section name is the position on screen, and ItemID is the column's own
    // number. [ListViewSFV.Column.Index=0] with ItemID=5 therefore puts the Bad column first, and
    // its ItemWidth=0 hides it. Position 5 holds ItemID=0, the file path column.
    EXPECT_EQ(header->logicalIndex(0), SummaryModel::colBad);
    EXPECT_TRUE(header->isSectionHidden(SummaryModel::colBad));
    EXPECT_EQ(header->logicalIndex(5), SummaryModel::colFilepath);
    // The menu lists columns in screen order, so its first entry is the Bad column moved to
    // position 0. The entry is unchecked because that column is hidden.
    const QList<QAction*> visibility =
        child<QMenu>("miChecksumHashSummaryColumns")->actions();
    ASSERT_FALSE(visibility.isEmpty());
    EXPECT_EQ(visibility.first()->text(), window.summaryModel().columnCaption(SummaryModel::colBad));
    EXPECT_FALSE(visibility.first()->isChecked());

    // Taken from the controls and not from the settings file, so a control that was filled wrongly
    // shows up here as a wrong option.
    const CheckOptions options = window.checkOptionsFromControls();
    EXPECT_EQ(options.rgHandlingBadFiles, 1);
    EXPECT_EQ(options.cmbFileFailsProgress, 2);
    EXPECT_EQ(options.rgMoveBadFolders, 2);
    EXPECT_FALSE(options.cbSpC);
    EXPECT_EQ(options.edSpC, u("*.md5"));
    EXPECT_TRUE(options.bCloseAfterOKCheck);
    EXPECT_TRUE(options.cbDontCheckHiddenFilesFolders);
    EXPECT_EQ(options.lbAutodeleteFiles, QStringList({u("*.tmp"), u("thumbs.db")}));
    EXPECT_FALSE(options.cbAlwaysPromptForFilename);
    EXPECT_FALSE(options.AutoFileName);
    EXPECT_EQ(options.speedUnitLogLabel, u("MByte(s)/s"));
    closeWindow();
}

TEST_F(WindowTest, WritesEverySettingBackUnchanged)
{
    write(u("config/Zandel/zandel.ini"), kChangedSettings);
    // Set up before the window opens, because the window writes to this very file and the
    // comparison needs the values as they were.
    const TIniFile before(iniPath());
    open();
    closeWindow();

    const TIniFile after(iniPath());
    // Walks the keys of the original file only. Keys that the window adds on its own are not
    // looked at here; the test for the first close covers those.
    for (const QString& section : before.ReadSections()) {
        for (const QString& key : before.ReadSection(section)) {
            SCOPED_TRACE((section + u'/' + key).toStdString());
            // The two reads use different fallbacks on purpose. A key lost at close gives
            // "<missing>" on one side and the old value on the other, so it fails even where the
            // old value was empty.
            EXPECT_EQ(after.ReadString(section, key, u("<missing>")), before.ReadString(section, key, QString()));
        }
    }
}

TEST_F(WindowTest, FirstCloseWritesEveryKeyOfTheCloseList)
{
    open();
    closeWindow();
    const TIniFile after(iniPath());
    ASSERT_TRUE(QFileInfo::exists(iniPath()));
    // The catalogue drives the loop, so a key newly marked for writing at close is covered without
    // a change here. Keys written at other moments are skipped, as are names with a percent sign,
    // since those are patterns and not literal names.
    for (const SettingKey& key : settingsCatalogue()) {
        const QString section = QString::fromLatin1(key.section);
        const QString name = QString::fromLatin1(key.key);
        if (key.written != SettingWrite::AtClose || section.contains(u'%') || name.contains(u'%'))
            continue;
        EXPECT_TRUE(after.ValueExists(section, name)) << (section + u'/' + name).toStdString();
    }
    EXPECT_EQ(after.ReadString(u("Options"), u("AllowMultipleInstances"), QString()), u("1"));
    // Together with the next line this samples the pattern keys the loop left out: one section per
    // checksum type and one per column position. Index=15 stands for the sixteenth position, as
    // counting starts at 0.
    EXPECT_TRUE(after.ValueExists(u(".sfv"), u("SkipList")));
    EXPECT_TRUE(after.ValueExists(u("ListViewSFV.Column.Index=15"), u("ItemID")));
}

// Follows one value through two windows on one file. The first start leaves
// AllowMultipleInstances=1, the second window writes 0, and the first must not put its 1 back when
// it closes. A close that wrote every known value would undo the other instance's change and the
// hand edit.
TEST_F(WindowTest, AnotherInstancesSettingAndAHandEditSurviveTheClose)
{
    // The file exists once the first start is up, holding its at-once key.
    TZandelMainFrm& first = open();
    ASSERT_TRUE(QFileInfo::exists(iniPath()));
    EXPECT_EQ(TIniFile(iniPath()).ReadString(u("Options"), u("AllowMultipleInstances"), QString()), u("1"));

    // A second instance on the same file unchecks the box (written at once)
    // and ends; the user sets the update address by hand.
    {
        // Held in a local pointer so m_window stays the first instance. That is also why the check
        // box is looked up on *second and not through child().
        std::unique_ptr<TZandelMainFrm> second = openTestWindow(path());
        auto* box = second->findChild<QCheckBox*>(u("cbAllowmultipleInstances"));
        box->click();
        ASSERT_FALSE(box->isChecked());
        EXPECT_TRUE(closeTestWindow(*second));
    }
    TIniFile byHand(iniPath());
    ASSERT_TRUE(byHand.WriteString(u("Options"), u("UpdateURL"), u("https://example.org/update.ini")));

    // The first one, moved and closed, writes its own keys only.
    first.move(first.pos() + QPoint(7, 9));
    closeWindow();
    const TIniFile after(iniPath());
    EXPECT_EQ(after.ReadString(u("Options"), u("AllowMultipleInstances"), QString()), u("0"));
    EXPECT_EQ(after.ReadString(u("Options"), u("UpdateURL"), QString()), u("https://example.org/update.ini"));
    EXPECT_TRUE(after.ValueExists(u("Form"), u("Left")));
}

// One [SkipList] section with numbered items once served all checksum types. On reading, each type
// receives the whole list. At close the shared section goes, and each type keeps its own
// comma-joined value, so the two items become ".nfo,/sample/".
TEST_F(WindowTest, OlderSharedSkipListIsReadAndReplacedAtClose)
{
    write(u("config/Zandel/zandel.ini"), "[SkipList]\nItems=2\nItem0=.nfo\nItem1=/sample/\n");
    open();
    for (const tCHType& type : aCHTypes)
        EXPECT_EQ(type.slSkiplist, QStringList({u(".nfo"), u("/sample/")})) << type.sExtension.toStdString();
    closeWindow();
    const TIniFile after(iniPath());
    EXPECT_FALSE(after.SectionExists(u("SkipList")));
    EXPECT_EQ(after.ReadString(u(".sha256"), u("SkipList"), QString()), u(".nfo,/sample/"));
}

TEST_F(WindowTest, StartPageComesFromTheStoredIndexUnlessFixed)
{
    // No radio button key is given, so nothing fixes the start page and the stored index decides:
    // 1 opens the summary page.
    write(u("config/Zandel/zandel.ini"), "[Options]\nActivePageIndex=1\n");
    open();
    EXPECT_EQ(child<QTabWidget>("pcMain")->currentWidget(), child<QWidget>("tsSFV"));
    closeWindow();
}

// ---- Column widths ----

// The summary's first column keeps its width when the window grows just a
// little past the other columns (as maximizing does), and the width saved
// is the one chosen, never what fitting to the window gave.
TEST_F(WindowTest, ResizingTheWindowNeverShrinksTheFirstColumn)
{
    write(u("config/Zandel/zandel.ini"), "[Options]\nActivePageIndex=1\n");
    open();
    auto* view = child<QTreeView>("ListViewSFV");
    QHeaderView* header = view->header();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    const int chosen = header->sectionSize(SummaryModel::colFilepath);
    // The test needs a column clearly wider than the 60 pixels of room it is given further down.
    // With a narrower one, keeping the width and fitting the column to the room could not be told
    // apart.
    ASSERT_GE(chosen, 200);
    int others = 0;
    for (int id = 0; id < header->count(); ++id) {
        if (id != SummaryModel::colFilepath && !header->isSectionHidden(id))
            others += header->sectionSize(id);
    }

    // Room for the others and 60 pixels: the column keeps its width.
    const auto widenTo = [&](int viewportWidth) {
        // Adds the difference between wanted and present viewport width to the window's width.
        // With a window of 900, a viewport of 860 and 1000 wanted, the window becomes 1040. The
        // layout may follow later, hence the wait for the viewport itself.
        m_window->resize(m_window->width() + viewportWidth - view->viewport()->width(), m_window->height());
        return QTest::qWaitFor([&] { return view->viewport()->width() == viewportWidth; }, 2000);
    };
    ASSERT_TRUE(widenTo(others + 60));
    EXPECT_EQ(header->sectionSize(SummaryModel::colFilepath), chosen);

    // Much more room: the column fills it, and gives it back when the window narrows.
    ASSERT_TRUE(widenTo(others + chosen + 300));
    // The viewport is others + chosen + 300 wide, so after the other columns the first one gets
    // chosen + 300.
    EXPECT_EQ(header->sectionSize(SummaryModel::colFilepath), chosen + 300);
    ASSERT_TRUE(widenTo(others + 60));
    EXPECT_EQ(header->sectionSize(SummaryModel::colFilepath), chosen);
    // Widened again so the column is stretched at the moment of closing. Had the window been
    // closed while narrow, a saved width equal to chosen would prove nothing about leaving the
    // stretched width out.
    ASSERT_TRUE(widenTo(others + chosen + 300));
    closeWindow();
    const TIniFile after(iniPath());
    EXPECT_EQ(after.ReadInteger(u("ListViewSFV.Column.Index=0"), u("ItemWidth"), -1), chosen);
}

// Widths outside the range are pulled to its ends: 99999999 becomes 8192, and -40 becomes 0, which
// hides the column. The corrected values are also what the close writes back, so the file is put
// right as well.
TEST_F(WindowTest, SavedColumnWidthsAreClampedToAScreen)
{
    write(u("config/Zandel/zandel.ini"),
          "[ListViewBMF.Column.Index=1]\nItemID=1\nItemWidth=99999999\n"
          "[ListViewBMF.Column.Index=2]\nItemID=2\nItemWidth=-40\n");
    open();
    const QHeaderView* header = child<QTreeView>("ListViewBMF")->header();
    EXPECT_EQ(header->sectionSize(1), 8192);
    EXPECT_TRUE(header->isSectionHidden(2));
    closeWindow();
    const TIniFile after(iniPath());
    EXPECT_EQ(after.ReadInteger(u("ListViewBMF.Column.Index=1"), u("ItemWidth"), -1), 8192);
    EXPECT_EQ(after.ReadInteger(u("ListViewBMF.Column.Index=2"), u("ItemWidth"), -1), 0);
}

// ---- Objects by name ----

TEST_F(WindowTest, EveryNamedObjectIsFound)
{
    open();
    QStringList widgets = {u("ListViewProgress"), u("ListViewSFV"), u("ListViewBMF"), u("tbMain"), u("tbProgress"),
                           u("tbSummary"), u("tbBMF"), u("pcMain"), u("tsLog"), u("tsSFV"), u("tsTree"),
                           u("tsSettings"), u("pcSettings"), u("StatusBarDetails"), u("StatusBarProgress"),
                           u("kwzGBTypes"), u("gbSkiplist"), u("gbAddExts"), u("gbAutodeleteList"), u("gbAdditional"),
                           u("lblIniLoc"), u("tbSelectDirectory"), u("tbRescanDirectory"), u("tbPause"), u("tbSkip"),
                           u("tbCancel"), u("tbLaunchFile1"), u("tbSaveLog1"), u("tbpumSFVRemoveSelected"),
                           u("tbpumBMFRemoveSelectedFilesFromList")};
    // tbSkip stands in both lists. Lookup by name also filters by type, so a widget and an action
    // can share a name, and each of them has to exist.
    QStringList actions = {u("SelectDirectory1"), u("RescanDirectory1"), u("Cancel1"), u("Exit1"), u("AlwaysOnTop1"),
                           u("About1"), u("miPause"), u("mmiPause"), u("mmiPauseaftercurrentfile"),
                           u("mmiPauseaftercurrentchecksumfilecomplete"), u("miSetCurrentStateOK"), u("LaunchFile1"),
                           u("CopyExpectedChecksum1"), u("SaveLog1"), u("ClearLog1"), u("pumSFVRecheckAll"),
                           u("pumSFVRemoveSelected"), u("pumBMFDeleteFile"), u("CopyDirFileToClipboardBMF"),
                           u("miAddToContext"), u("tbSkip")};
    for (const tCHType& type : aCHTypes) {
        // Object names are put together from the type's name: for SFV these are miSFV, miCreateSFV
        // and, for the tool button, tbSFV. A new checksum type is thus covered as soon as it is in
        // the table.
        actions << u("mi") + type.sFileType << u("miCreate") + type.sFileType;
        widgets << u("tb") + type.sFileType;
    }
    // Every control that a settings key restores carries its key's control name.
    const QStringList notWidgets = {u("AlwaysOnTop1"), u("pumSFVUpdateSFVFilesContent"), u("SaveDialog1"),
                                    u("frmAddFiles"), u("MoveHistory")};
    for (const SettingKey& key : settingsCatalogue()) {
        const QString control = QString::fromLatin1(key.control);
        if (control.isEmpty() || notWidgets.contains(control) || control == u("%1"))
            continue;
        if (control.contains(u("%1"))) {
            // A name with %1 stands for one control per checksum type, numbered from 0 to
            // checksumTypeCount - 1. Each of these is looked up separately. A name that is nothing
            // but %1 was skipped above, as it would expand to a bare number.
            for (std::size_t i = 0; i < checksumTypeCount; ++i)
                widgets << QString(control).replace(u("%1"), QString::number(i));
        } else {
            widgets << control;
        }
    }
    widgets.removeDuplicates();
    for (const QString& name : widgets)
        EXPECT_NE(m_window->findChild<QWidget*>(name), nullptr) << name.toStdString();
    for (const QString& name : actions)
        EXPECT_NE(m_window->findChild<QAction*>(name), nullptr) << name.toStdString();
    for (const char* name : {"timerSH", "TimerLoad"})
        EXPECT_NE(child<QTimer>(name), nullptr) << name;
    EXPECT_EQ(m_window->objectName(), u("TZandelMainFrm"));
    EXPECT_TRUE(m_window->windowTitle().startsWith(u("Zandel v")));
    closeWindow();
}

// ---- The run state switches the commands ----

TEST_F(WindowTest, RunStateEnablesAndDisablesCommands)
{
    // SetRunning() and SetPaused() are called directly, with no check behind them. The test
    // therefore sees the switching of the commands alone, free of the timing of a real run.
    TZandelMainFrm& window = open();
    // A control its own switch keeps disabled stays so after a run.
    child<QCheckBox>("cbSpC")->setChecked(false);
    ASSERT_FALSE(child<QWidget>("edSpC")->isEnabled());

    // An action is preferred over a widget of the same name, so "tbSkip" reports the action's
    // state. The name must belong to one of the two, since the widget found is used without a test
    // for null.
    const auto enabled = [this](const char* name) {
        if (auto* action = m_window->findChild<QAction*>(QString::fromLatin1(name)))
            return action->isEnabled();
        return m_window->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
    };
    const char* offWhileRunning[] = {"SelectDirectory1", "tbSelectDirectory", "miSFV", "tbSFV", "miHAVAL",
                                     "kwzGBTypes", "gbAdditional", "cbSpC", "myCHType_0"};
    const char* onWhileRunning[] = {"tbPause", "tbCancel", "tbSkip"};

    EXPECT_TRUE(window.acceptDrops());
    for (const char* name : offWhileRunning)
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : onWhileRunning)
        EXPECT_FALSE(enabled(name)) << name;

    window.SetRunning(true);
    EXPECT_FALSE(window.acceptDrops());
    for (const char* name : offWhileRunning)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : onWhileRunning)
        EXPECT_TRUE(enabled(name)) << name;

    // While paused, skipping is off but the pause button stays on, as it is also the way to
    // resume. Ending the pause brings skipping back without a new call of SetRunning().
    window.SetPaused(true);
    EXPECT_FALSE(enabled("tbSkip"));
    EXPECT_TRUE(enabled("tbPause"));
    window.SetPaused(false);
    EXPECT_TRUE(enabled("tbSkip"));

    window.SetRunning(false);
    EXPECT_TRUE(window.acceptDrops());
    for (const char* name : offWhileRunning)
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : onWhileRunning)
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(child<QWidget>("edSpC")->isEnabled());
    closeWindow();
}

TEST_F(WindowTest, CloseDuringARunAsksAndCancelKeepsTheRun)
{
    TZandelMainFrm& window = open();
    window.SetRunning(true);
    QSignalSpy closed(&window, &TZandelMainFrm::closed);

    // The answer has to be arranged before close(), because close() does not return until the
    // question has been answered. The checks after it rely on that: after Cancel the window is
    // still visible, closed was not emitted and the engine was not told to abort.
    answerNextDialog([](QDialog* dialog) { clickButton(dialog, u("Cancel")); });
    window.close();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.engine().bAbort);

    answerNextDialog([](QDialog* dialog) { clickButton(dialog, u("OK")); });
    window.close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(window.engine().bAbort);
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
    // No real run exists that could end by itself, so the running state is taken back by hand
    // before the fixture takes the window down.
    window.SetRunning(false);
}

TEST_F(WindowTest, TerminationClosesDuringARunWithoutAsking)
{
    TZandelMainFrm& window = open();
    window.SetRunning(true);
    QSignalSpy closed(&window, &TZandelMainFrm::closed);
    // A question would never be answered; close it and fail instead of hanging.
    QTimer::singleShot(2000, &window, [] {
        // If a question does appear, this fires inside the question's own event loop while
        // terminationRequested() is still waiting. With no modal widget open it does nothing. The
        // window is the timer's context, so a timer still pending is dropped with it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a question was asked";
            modal->close();
        }
    });
    window.terminationRequested();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(window.engine().bAbort);
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
    window.SetRunning(false);
}

TEST_F(WindowTest, EscapeQuitsOnlyWhenQuitOnEscapeIsSet)
{
    TZandelMainFrm& window = open();
    QSignalSpy closed(&window, &TZandelMainFrm::closed);
    auto* escape = child<QShortcut>("FormShortCutEscape");
    ASSERT_NE(escape, nullptr);

    // The case that keeps the window open has to come first, as the second one closes it. Emitting
    // activated() runs the shortcut's handler directly, so neither keyboard focus nor an active
    // window matters here.
    child<QCheckBox>("cbQuitOnEscape")->setChecked(false);
    emit escape->activated();
    EXPECT_EQ(closed.count(), 0);

    child<QCheckBox>("cbQuitOnEscape")->setChecked(true);
    emit escape->activated();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(WindowTest, ListMenuKeysComeBeforeTheMainMenusOnTheirPage)
{
    TZandelMainFrm& window = open();
    // Folder and file name go in as separate values. The copy command has to join them again, so
    // the clipboard is expected to hold the full path ending in d/x.bin.
    window.badMissingModel().AddToMemoBMF(path(u("d/")), u("x.bin"), u("00000000"), u("11111111"), ebmfFailed,
                                          path(u("d/a.sfv")));
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsTree"));
    auto* list = child<QTreeView>("ListViewBMF");
    // The list shows its rows with its next batch.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount() == 1; }, 2000));
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Emptied first, so text left by an earlier test cannot make the comparison pass when the
    // shortcut did nothing.
    QApplication::clipboard()->clear();
    // The complete path, without the question of what to copy.
    child<QCheckBox>("cbAskCopy")->setChecked(true);
    child<QAbstractButton>("rbCopyComplete")->setChecked(true);
    // Ctrl+Shift+C also creates a Tiger192 file from the main menu, which
    // would open a folder dialog; the list's own command wins.
    QTimer::singleShot(2000, &window, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the main menu's command ran";
            modal->close();
        }
    });
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), path(u("d/x.bin")));

    // Del removes the selected summary rows only while the summary shows.
    window.summaryModel().appendRow(SummaryRow{});
    // The summary row is selected although its page is not the current one. Without a selection,
    // the first Del would leave the row alone for the wrong reason.
    auto* summary = child<QTreeView>("ListViewSFV");
    ASSERT_TRUE(QTest::qWaitFor([summary] { return summary->model()->rowCount() == 1; }, 2000));
    summary->selectionModel()->select(summary->model()->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(window.summaryModel().rowCount(), 1);
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    QTest::keyClick(summary, Qt::Key_Delete);
    EXPECT_EQ(window.summaryModel().rowCount(), 0);
    closeWindow();
}

// ---- Work that reaches the window ----

TEST_F(WindowTest, CommandLineFolderIsCheckedByTheStartTimer)
{
    const QString tree = goodTree(u("tree"));
    TZandelMainFrm& window = open({tree});
    ASSERT_TRUE(waitForTotals());
    EXPECT_TRUE(logHasRowStartingWith(u("- OK - Result (Total): 2 GOOD file(s)")));
    ASSERT_EQ(window.summaryModel().rowCount(), 1);
    // The summary gets one row per checksum file, captioned with the folder and a closing slash.
    // The tree holds a single SFV file, so there is one row even though two files were checked.
    EXPECT_EQ(window.summaryModel().row(0).Caption, tree + u'/');
    EXPECT_EQ(window.summaryModel().row(0).StateIndex, eliFolderGood);
    EXPECT_EQ(window.badMissingModel().rowCount(), 0);
    closeWindow();
}

// The start timer only makes room for the window to appear: once it has
// painted, the job starts without waiting out the interval.
TEST_F(WindowTest, CommandLineJobStartsOnceTheWindowHasPainted)
{
    const QString tree = goodTree(u("tree"));
    TZandelMainFrm& window = open({tree});
    // Changing the interval of an active timer starts it over, now with an hour to go. That is far
    // beyond the 20 seconds waitForTotals() allows, so the run can only have been started by the
    // painting of the window.
    child<QTimer>("timerSH")->setInterval(3600 * 1000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForTotals());
    EXPECT_TRUE(logHasRowStartingWith(u("- OK - Result (Total): 2 GOOD file(s)")));
    // The early start has to stop the timer too; left active, it would still fire later and handle
    // the start a second time.
    EXPECT_FALSE(child<QTimer>("timerSH")->isActive());
    closeWindow();
}

TEST_F(WindowTest, SecondStartHandsOverOnlyToASingleInstance)
{
    const QString tree = goodTree(u("tree"));
    struct Case {
        const char* settings;
        bool checked;
    };
    // Each round writes the settings first and then opens a new window, since the setting is read
    // at the start. The same message and folder are used both times, so the setting alone explains
    // the different outcome.
    for (const Case& c : {Case{"[Options]\nAllowMultipleInstances=1\n", false},
                          Case{"[Options]\nAllowMultipleInstances=0\n", true}}) {
        SCOPED_TRACE(c.settings);
        write(u("config/Zandel/zandel.ini"), c.settings);
        TZandelMainFrm& window = open();
        // Paths arrive as raw bytes in the file system's encoding, the form in which a second
        // process would hold its arguments, hence encodeName().
        window.handOverReceived(WM_REMOTECOMMANDLINE, {QFile::encodeName(tree)});
        if (c.checked) {
            ASSERT_TRUE(waitForTotals());
            EXPECT_TRUE(logHasRowStartingWith(u("- OK - Result (Total): 2 GOOD file(s)")));
        } else {
            // Nothing is expected to happen, so there is no event to wait for. The pause gives a
            // check started in error time to write to the log.
            QTest::qWait(300);
            EXPECT_TRUE(logTexts().isEmpty());
        }
        closeWindow();
    }
}

TEST_F(WindowTest, DroppedItemsOnTheLogPageAreCheckedAsOneRun)
{
    const QString first = goodTree(u("one"));
    const QString second = goodTree(u("two"));
    write(u("two/bad.txt"), "bad\n");
    // The listed checksum 00000000 does not fit the content of bad.txt, which yields the one BAD
    // file. The totals are 2 good files from each tree plus this bad one, spread over three
    // checksum files and so three summary rows.
    write(u("two/more.sfv"), "bad.txt 00000000\r\n");
    TZandelMainFrm& window = open();
    // The path that does not exist stands between the two folders, so the test also shows that it
    // does not keep the second folder from being checked.
    drop({first, path(u("nothing-here")), second});
    ASSERT_TRUE(waitForTotals());
    // One run: one start line, one totals line, both folders' checksum files.
    EXPECT_EQ(logTexts().filter(u("Starting ... Press ESC To Cancel!")).size(), 1);
    EXPECT_TRUE(logHasRowStartingWith(u("- ERROR - Result (Total): 4 GOOD file(s), 1 BAD file(s)")));
    EXPECT_EQ(window.summaryModel().rowCount(), 3);
    ASSERT_EQ(window.badMissingModel().rowCount(), 1);
    EXPECT_EQ(window.badMissingModel().row(0).Caption, path(u("two/bad.txt")));
    closeWindow();
}

TEST_F(WindowTest, ADropOffTheSummaryPageStartsANewSummary)
{
    // Without the prompt for a file name, the creation at the end of the test needs no dialog
    // answered.
    write(u("config/Zandel/zandel.ini"), "[Options]\nAlwaysPromptForFilename=0\n");
    const QString first = goodTree(u("one"));
    const QString second = goodTree(u("two"));
    write(u("new/a.txt"), "hello\n");
    TZandelMainFrm& window = open();
    const auto captions = [&window] {
        QStringList rows;
        for (int i = 0; i < window.summaryModel().rowCount(); ++i)
            rows << window.summaryModel().row(i).Caption;
        return rows;
    };
    drop({first});
    ASSERT_TRUE(waitForTotals());
    ASSERT_EQ(captions(), QStringList{first + u'/'});
    drop({second});
    // Waits for the new caption and not with waitForTotals(), whose rows the first run has already
    // written. The comparison covers the whole list, so it holds only once the first folder's row
    // is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return captions() == QStringList{second + u'/'}; }, 20000))
        << captions().join(u'|').toStdString();
    // The caption can appear while the check is still going on, and a window with an active run
    // refuses drops. The Ctrl+drop that follows must therefore wait until the engine is idle.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    // A creation by Ctrl+drop too.
    drop({path(u("new"))}, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(path(u("new/new.sfv"))); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    EXPECT_FALSE(captions().contains(second + u'/')) << captions().join(u'|').toStdString();
    closeWindow();
}

TEST_F(WindowTest, DroppedItemsOnTheSummaryPageWaitAsPendingRows)
{
    const QString tree = goodTree(u("tree"));
    TZandelMainFrm& window = open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    drop({tree});
    ASSERT_EQ(window.summaryModel().rowCount(), 1);
    EXPECT_EQ(window.summaryModel().row(0).StateIndex, eliPending);
    EXPECT_EQ(window.summaryModel().row(0).Caption, tree + u'/');

    // The same folder again, keeping the list and leaving duplicates out.
    answerNextDialog([](QDialog* dialog) {
        auto* duplicates = dialog->findChild<QCheckBox*>(u("cbDontAddDuplicates"));
        ASSERT_NE(duplicates, nullptr);
        duplicates->setChecked(true);
        clickButton(dialog, u("No"));
    });
    // Of the two dropped items the folder is already listed and is left out, while a.txt is new.
    // One old row plus one new row makes 2. A file's row carries its folder as caption and the
    // file name in the first sub item.
    drop({tree, path(u("tree/a.txt"))});
    ASSERT_EQ(window.summaryModel().rowCount(), 2);
    EXPECT_EQ(window.summaryModel().row(1).Caption, tree + u'/');
    EXPECT_EQ(window.summaryModel().row(1).SubItems[0], u("a.txt"));
    // Nothing was checked.
    EXPECT_FALSE(logHasRowStartingWith(u("- ")));
    closeWindow();
}

TEST_F(WindowTest, DropsAreRefusedWhileARunIsActive)
{
    const QString tree = goodTree(u("tree"));
    TZandelMainFrm& window = open();
    window.SetRunning(true);
    drop({tree});
    // A refused drop leaves no trace to wait for, so a short pause lets anything started in error
    // show itself in the log or the summary.
    QTest::qWait(50);
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_EQ(window.summaryModel().rowCount(), 0);
    window.SetRunning(false);
    closeWindow();
}

TEST_F(WindowTest, CtrlDropOfOneFolderCreatesAnSfvFile)
{
    write(u("config/Zandel/zandel.ini"), "[Options]\nAlwaysPromptForFilename=0\n");
    write(u("new/a.txt"), "hello\n");
    open();
    drop({path(u("new"))}, Qt::ControlModifier);
    // The new file is named after the folder it describes, so the folder "new" gets new/new.sfv.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(path(u("new/new.sfv"))); }, 20000));
    // The file can exist before its content is complete. It is read only after the engine has
    // stopped, or the expected line might still be missing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running(); }, 20000));
    QFile sfv(path(u("new/new.sfv")));
    ASSERT_TRUE(sfv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sfv.readAll().contains("a.txt 363A3020"));
    closeWindow();
}

TEST_F(WindowTest, DropOnASettingsListBoxAddsTheItem)
{
    open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSettings"));
    auto* list = child<QListWidget>("lbAutodeleteFiles");
    // The page holding the list box has to be the current one, because a widget on a hidden page
    // cannot take the focus.
    child<QTabWidget>("pcSettings")->setCurrentIndex(2);
    // hasFocus() is true only inside the active window, so the window is activated before the list
    // box gets the focus. The drop itself is sent to the window and not to the list.
    QApplication::setActiveWindow(m_window.get());
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }, 2000));
    // Neither notes.tmp nor notes.sfv is ever written to disk. The list takes the dropped path as
    // text, and the refusal of the second item depends on its name alone.
    drop({path(u("notes.tmp"))});
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->count() == 1; }, 2000));
    EXPECT_EQ(list->item(0)->text(), path(u("notes.tmp")));
    // A checksum file is never taken into the auto-delete list.
    drop({path(u("notes.sfv"))});
    QTest::qWait(20);
    EXPECT_EQ(list->count(), 1);
    closeWindow();
}

// Stands in for the desktop's opener of local files.
class UrlOpener : public QObject {
    Q_OBJECT

public:
    // Keeps each address handed over, in order. The test compares the complete list, so opening
    // the folder twice would fail just as opening the wrong one would.
    QList<QUrl> urls;

public slots:
    // Called by name through QDesktopServices::setUrlHandler(), so it has to stay a slot with
    // exactly this name and parameter. That also needs Q_OBJECT and the moc file included at the
    // end.
    void open(const QUrl& url) { urls.append(url); }
};

// ---- Where the settings live ----

TEST_F(WindowTest, SettingsLiveInTheConfigFolderUnlessAFileStandsBesideTheProgram)
{
    open();
    EXPECT_TRUE(child<QLabel>("lblIniLoc")->text().endsWith(iniPath()));
    closeWindow();
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
    EXPECT_FALSE(QFileInfo::exists(path(u("program/zandel.ini"))));

    // A portable install keeps its settings beside the program.
    write(u("program/zandel.ini"), "[Options]\nedSpC=*.md5\n");
    open();
    EXPECT_TRUE(child<QLabel>("lblIniLoc")->text().endsWith(path(u("program/zandel.ini"))));
    EXPECT_EQ(child<QLineEdit>("edSpC")->text(), u("*.md5"));
    closeWindow();
    // StartDir was not in the file written above. Finding it there shows that the close wrote
    // beside the program, and not merely that the settings were read from there.
    EXPECT_TRUE(TIniFile(path(u("program/zandel.ini"))).ValueExists(u("Options"), u("StartDir")));
}

// ---- Parameters of a start ----

TEST_F(WindowTest, EveryCommandLinePathIsCheckedInOneRunAndAMissingOneIsNamed)
{
    const QString first = goodTree(u("one"));
    const QString second = goodTree(u("two"));
    const QString missing = path(u("not-there"));
    TZandelMainFrm& window = open({first, missing, second});
    ASSERT_TRUE(waitForTotals());
    // The missing path is the second of three parameters and yet the first row of the log, so
    // paths are looked at before the run starts. The run then covers the two remaining folders
    // with a single totals row and 2 + 2 = 4 GOOD files.
    EXPECT_EQ(logTexts().first(), u("The Given Path Does Not Exist! ") + missing);
    EXPECT_EQ(window.progressLogModel().row(0).image, eliError);
    EXPECT_EQ(logTexts().filter(u("Result (Total)")).size(), 1);
    EXPECT_TRUE(logHasRowStartingWith(u("- OK - Result (Total): 4 GOOD file(s)")));
    ASSERT_EQ(window.summaryModel().rowCount(), 2);
    EXPECT_EQ(window.summaryModel().row(0).Caption, first + u'/');
    EXPECT_EQ(window.summaryModel().row(1).Caption, second + u'/');
    closeWindow();
}

TEST_F(WindowTest, AMissingPathAloneIsLoggedAndTheLogCanBeSaved)
{
    const QString missing = path(u("not-there"));
    TZandelMainFrm& window = open({missing});
    // waitForTotals() would time out here: a missing path on its own starts no run, so no totals
    // row is written. The first log row is the sign to wait for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !logTexts().isEmpty(); }, 5000));
    EXPECT_EQ(logTexts(), QStringList{u("The Given Path Does Not Exist! ") + missing});
    EXPECT_EQ(window.progressLogModel().row(0).path, missing);
    EXPECT_TRUE(window.findChild<QAction*>(u("SaveLog1"))->isEnabled());
    closeWindow();
}

// A second start without parameters shows the window it finds, also one
// that allows more instances (which takes no command lines).
TEST_F(WindowTest, ARestoreRequestShowsTheWindowWhateverItAllows)
{
    for (const char* allow : {"0", "1"}) {
        SCOPED_TRACE(allow);
        write(u("config/Zandel/zandel.ini"), QByteArray("[Options]\nAllowMultipleInstances=") + allow + "\n");
        TZandelMainFrm& window = open();
        // Hidden first, so that the window being visible afterwards can only come from the restore
        // request.
        window.hide();
        window.handOverReceived(WM_RESTOREINSTANCE, {});
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        closeWindow();
    }
}

TEST_F(WindowTest, SelectDirectoryKeepsAChosenFileAsTheStartPath)
{
    write(u("tree/a.txt"), "hello\n");
    write(u("tree/files.sfv"), "a.txt 363A3020\r\n");
    TZandelMainFrm& window = open();
    // The dialog blocks inside trigger(), so the answer is arranged beforehand. The picker is
    // pointed at the folder before the file in it is selected, and then accepted as a user would.
    answerNextDialog([this](QDialog* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        picker->setDirectory(path(u("tree")));
        picker->selectFile(path(u("tree/files.sfv")));
        dialog->accept();
    });
    window.findChild<QAction*>(u("SelectDirectory1"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    // The complete path of the file is kept and not shortened to its folder. The same path must be
    // found under StartDir once the window has closed.
    EXPECT_EQ(window.engine().sStartDir, path(u("tree/files.sfv")));
    closeWindow();
    EXPECT_EQ(TIniFile(iniPath()).ReadString(u("Options"), u("StartDir"), QString()), path(u("tree/files.sfv")));
}

// A press on a status bar and a drag move the window, as its title bar
// would; a click alone, or a double click (which copies the panels), does not.
TEST_F(WindowTest, DraggingAStatusBarMovesTheWindow)
{
    // The window is built by hand here and not through open(), because the test has to supply its
    // own startSystemMove and count the calls. The program folder is therefore created by hand as
    // well.
    QDir().mkpath(path(u("program")));
    TZandelMainFrm::StartParameters start;
    start.iniLocation.programFilePath = path(u("program/zandel"));
    start.iniLocation.configHome = path(u("config"));
    // Each folder is reported as writable, so the choice of the settings location does not depend
    // on the permissions of the machine that runs the test.
    start.iniLocation.folderWritable = [](const QString&) { return true; };
    int moves = 0;
    start.startSystemMove = [&moves](QWindow*) {
        ++moves;
        return true;
    };
    m_window = std::make_unique<TZandelMainFrm>(std::move(start));
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    for (const char* name : {"StatusBarDetails", "StatusBarProgress"}) {
        SCOPED_TRACE(name);
        auto* bar = child<QWidget>(name);
        ASSERT_NE(bar, nullptr);
        const QPoint at(bar->width() / 2, bar->height() / 2);
        // Set back for each bar, so the second one cannot profit from a move counted for the
        // first.
        moves = 0;
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, at);
        EXPECT_EQ(moves, 0);
        // Press, a shift of 30 pixels to the right and release make up one drag. The count must be
        // exactly 1: one drag asks the window system for one move, however many mouse events it
        // consists of.
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTest::mouseMove(bar, at + QPoint(30, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(30, 0));
        EXPECT_EQ(moves, 1);
    }
    closeWindow();
}

TEST_F(WindowTest, HandOverChecksEveryPathAndIsRefusedWhileBusy)
{
    const QString first = goodTree(u("one"));
    const QString second = goodTree(u("two"));
    write(u("config/Zandel/zandel.ini"), "[Options]\nAllowMultipleInstances=0\n");
    TZandelMainFrm& window = open();
    // The answer depends on the running state and changes back with it. The hand-over further down
    // needs the run to be off again.
    EXPECT_FALSE(window.refusesRemoteCommandLine());
    window.SetRunning(true);
    EXPECT_TRUE(window.refusesRemoteCommandLine());
    window.SetRunning(false);

    const QString missing = path(u("not-there"));
    window.handOverReceived(WM_REMOTECOMMANDLINE,
                            {QFile::encodeName(missing), QFile::encodeName(first), QFile::encodeName(second)});
    ASSERT_TRUE(waitForTotals());
    EXPECT_TRUE(logTexts().contains(u("The Given Path Does Not Exist! ") + missing));
    EXPECT_TRUE(logHasRowStartingWith(u("- OK - Result (Total): 4 GOOD file(s)")));
    EXPECT_EQ(window.summaryModel().rowCount(), 2);
    closeWindow();
}

// ---- Commands of the lists ----

TEST_F(WindowTest, ClearTheLastCheckAlsoClearsTheTotalsAndWorksFromEveryPage)
{
    TZandelMainFrm& window = open({goodTree(u("tree"))});
    ASSERT_TRUE(waitForTotals());
    ProgressDisplay& display = window.progressDisplay();
    // Brings the panels up to date before they are read, so "GOOD: 2" is really on show and the
    // later "GOOD: 0" is a change and not the starting state.
    window.engine().UpdateStatusbar();
    ASSERT_EQ(display.detailsPanel(1)->text().trimmed(), u("GOOD: 2"));

    // An edit box keeps its keys, even those it does not use itself.
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSettings"));
    auto* edit = child<QLineEdit>("edEditChecksumFileApp");
    QApplication::setActiveWindow(m_window.get());
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000));
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(logTexts().isEmpty());

    // The log's Ctrl+U from the summary page.
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    QTest::keyClick(child<QTreeView>("ListViewSFV"), Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_EQ(window.summaryModel().rowCount(), 0);
    // These results belong to the program and not to a widget. Emptying the lists alone would
    // leave old totals behind, and the status bar would go on showing them.
    EXPECT_EQ(RunResults.iaFileLen, 0);
    EXPECT_TRUE(RunResults.Content.empty());
    EXPECT_EQ(ChecksumFileCount, 0);
    EXPECT_EQ(display.detailsPanel(0)->text().trimmed(), u("SFV 0/0"));
    EXPECT_EQ(display.detailsPanel(1)->text().trimmed(), u("GOOD: 0"));
    closeWindow();
}

TEST_F(WindowTest, OpenSelectedEntrysFolderUsesTheDesktopAndReportsFailures)
{
    const QString tree = goodTree(u("tree"));
    TZandelMainFrm& window = open({tree});
    ASSERT_TRUE(waitForTotals());
    selectRow("ListViewSFV", 0);
    QAction* openFolder = window.findChild<QAction*>(u("pumSFVOpenFolder"));
    ASSERT_NE(openFolder, nullptr);

    // This platform opens nothing: the user is told.
    answerNextDialog([](QDialog* dialog) {
        EXPECT_TRUE(messageOf(dialog).startsWith(u("The Given Path Could Not Be Opened!\n\n")));
        clickButton(dialog, u("OK"));
    });
    openFolder->trigger();

    // Where the desktop opens it, the folder itself is handed over.
    UrlOpener opener;
    // The handler applies to the whole process. It is removed directly after its one use, since
    // opener is a local object and later openings must not reach it.
    QDesktopServices::setUrlHandler(u("file"), &opener, "open");
    openFolder->trigger();
    QDesktopServices::unsetUrlHandler(u("file"));
    EXPECT_EQ(opener.urls, QList<QUrl>{QUrl::fromLocalFile(tree + u'/')});

    // A folder gone since the check.
    QDir(tree).removeRecursively();
    // The folder is gone but its summary row is still selected. The message has to say that the
    // path does not exist, which differs from the one above for a path that exists but could not
    // be opened.
    answerNextDialog([tree](QDialog* dialog) {
        EXPECT_EQ(messageOf(dialog), u("The Given Path Does Not Exist!\n\n") + tree + u'/');
        clickButton(dialog, u("OK"));
    });
    openFolder->trigger();
    closeWindow();
}

TEST_F(WindowTest, EditSelectedEntrysChecksumFileNeedsAnExecutableEditor)
{
    const QString tree = goodTree(u("tree"));
    write(u("config/Zandel/zandel.ini"), "[Options]\nsEditChecksumFileApp=" + QFile::encodeName(path(u("no-editor"))) + "\n");
    TZandelMainFrm& window = open({tree});
    ASSERT_TRUE(waitForTotals());
    selectRow("ListViewSFV", 0);
    QAction* edit = window.findChild<QAction*>(u("pumSFVEditFile"));
    ASSERT_NE(edit, nullptr);
    // The command stays available although no editor exists at the configured path, because
    // running it is what leads the user to the question about configuring one.
    EXPECT_TRUE(edit->isEnabled());

    // No program at the path: asked whether to configure it.
    answerNextDialog([](QDialog* dialog) {
        EXPECT_TRUE(messageOf(dialog).startsWith(u("The Path To The \"Edit File\"-Application Doesn't Exist!")));
        clickButton(dialog, u("Cancel"));
    });
    edit->trigger();

    // A file that is not executable is no editor either.
    write(u("no-editor"), "#!/bin/sh\n");
    answerNextDialog([](QDialog* dialog) { clickButton(dialog, u("Cancel")); });
    edit->trigger();

    // A real one is started with the checksum file.
    write(u("editor.sh"), "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\n");
    QFile::setPermissions(path(u("editor.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Typing the path into the edit box is enough: the command uses the new editor at once,
    // without closing the window or reading the settings again.
    child<QLineEdit>("edEditChecksumFileApp")->setText(path(u("editor.sh")));
    edit->trigger();
    // The shell creates the output file before printf fills it. Waiting for a size above 0, and
    // not for mere existence, avoids reading it while it is empty.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo(path(u("editor.sh.arg"))).size() > 0; }, 5000));
    QFile arg(path(u("editor.sh.arg")));
    ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arg.readAll()), tree + u("/files.sfv"));
    closeWindow();
}

// With the editor setting left at its default, a checksum file opens in
// the desktop's application for plain text: the default for the file's own
// type is this program, which would only check it again.
TEST_F(WindowTest, EditWithTheDefaultEditorOpensTheDesktopsTextApplication)
{
    // Remembers an environment variable and writes it back when the test ends, also when an ASSERT
    // leaves early. Members are initialised in the order of declaration, and saved reads name, so
    // name has to stay first.
    struct ScopedVariable {
        const char* name;
        QByteArray saved = qgetenv(name);
        ~ScopedVariable() { qputenv(name, saved); }
    };
    const ScopedVariable dataDirs{"XDG_DATA_DIRS"};
    const ScopedVariable configDirs{"XDG_CONFIG_DIRS"};
    const ScopedVariable desktops{"XDG_CURRENT_DESKTOP"};
    // Points the search for applications at folders of this test only, so the programs installed
    // on the machine have no influence. This has to happen before the command looks for an editor.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(path(u("system"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path(u("xdg"))));
    // With a current desktop named, a list of defaults specific to that desktop could take
    // precedence over the mimeapps.list written below.
    qunsetenv("XDG_CURRENT_DESKTOP");
    write(u("editor.sh"), "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\n");
    QFile::setPermissions(path(u("editor.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(u("system/applications/zandel.desktop"), "[Desktop Entry]\nType=Application\nName=Zandel\nExec=zandel %F\n");
    write(u("system/applications/editor.desktop"),
          "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + QFile::encodeName(path(u("editor.sh"))) + " %f\n");
    // This program is deliberately named first and the editor second. The expected result is that
    // the program passes over itself and takes the next entry.
    write(u("system/applications/mimeapps.list"), "[Default Applications]\ntext/plain=zandel.desktop;editor.desktop;\n");

    const QString tree = goodTree(u("tree"));
    write(u("config/Zandel/zandel.ini"), "[Options]\n");
    TZandelMainFrm& window = open({tree});
    ASSERT_TRUE(waitForTotals());
    EXPECT_EQ(child<QLineEdit>("edEditChecksumFileApp")->text(), defaultEditChecksumFileApp());
    selectRow("ListViewSFV", 0);
    QAction* edit = window.findChild<QAction*>(u("pumSFVEditFile"));
    ASSERT_NE(edit, nullptr);
    // The launch is tested only where the gio tool is installed. The message about a missing
    // application is tested in either case.
    if (!QStandardPaths::findExecutable(u("gio")).isEmpty()) {
        edit->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo(path(u("editor.sh.arg"))).size() > 0; }, 5000));
        QFile arg(path(u("editor.sh.arg")));
        ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(arg.readAll()), tree + u("/files.sfv"));
    }

    // No application for plain text but this one: the message says so.
    QFile::remove(path(u("system/applications/editor.desktop")));
    bool asked = false;
    answerNextDialog([&asked](QDialog* dialog) {
        asked = true;
        EXPECT_TRUE(messageOf(dialog).startsWith(u("No Application Opens Plain Text On This Desktop!")));
        clickButton(dialog, u("OK"));
    });
    edit->trigger();
    // Needed because the expectations sit inside the dialog's handler: if no dialog appeared, none
    // of them would run and the test would pass unnoticed.
    EXPECT_TRUE(asked);
    closeWindow();
}

// ---- The start folder and the save dialog's filter ----

TEST_F(WindowTest, ReCreateKeepsTheFilterIndexAndTheStartFolderFollowsIt)
{
    const QString one = goodTree(u("one"));
    const QString two = goodTree(u("two"));
    write(u("config/Zandel/zandel.ini"), "[Options]\nStartDir=/srv\nAlwaysPromptForFilename=1\n");
    TZandelMainFrm& window = open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    drop({one, two});
    ASSERT_EQ(window.summaryModel().rowCount(), 2);

    // Both save dialogs are answered with the second filter, "crc files".
    int answered = 0;
    // One answer serves one dialog, so the function arranges the next answer itself; a
    // std::function can be named inside its own body. It does so only after accept(), and stops at
    // two so that no answer is left waiting.
    std::function<void(QDialog*)> takeAllFiles = [&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectNameFilter(files->nameFilters().value(1));
        dialog->accept();
        if (++answered < 2)
            answerNextDialog(takeAllFiles);
    };
    answerNextDialog(takeAllFiles);
    window.findChild<QAction*>(u("miCreateSFV"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    EXPECT_EQ(answered, 2);
    // The chosen filter decides the extension: with "crc files" the folder "one" gets one.crc,
    // although files.sfv is already there.
    EXPECT_TRUE(QFileInfo::exists(path(u("one/one.crc"))));
    EXPECT_TRUE(QFileInfo::exists(path(u("two/two.crc"))));
    // Filters count from 0 in the dialog code above but from 1 in the settings, so the second
    // filter is stored as 2. The value is read while the window is still open and so must be
    // written before the close.
    EXPECT_EQ(TIniFile(iniPath()).ReadString(u(".sfv"), u("DialogIndex"), QString()), u("2"));
    closeWindow();
    // Two folders were processed and the last one stays as the start folder, with a closing slash,
    // in place of the /srv from the settings.
    EXPECT_EQ(TIniFile(iniPath()).ReadString(u("Options"), u("StartDir"), QString()), two + u'/');
}

TEST_F(WindowTest, HandedOverCreationMovesTheStartFolder)
{
    const QString tree = goodTree(u("tree"));
    write(u("config/Zandel/zandel.ini"),
          "[Options]\nAllowMultipleInstances=0\nStartDir=/srv\nAlwaysPromptForFilename=0\n");
    TZandelMainFrm& window = open();
    // The switch comes first and the folder after it, as on a command line. Since
    // AlwaysPromptForFilename is 0, the file tree.sfv is created without a dialog.
    window.handOverReceived(WM_REMOTECOMMANDLINE, {"-CreateSFV", QFile::encodeName(tree)});
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(path(u("tree/tree.sfv"))); }, 20000));
    // The file may show up before the run has ended, and closing during a run brings up a question
    // that nobody would answer here.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    closeWindow();
    EXPECT_EQ(TIniFile(iniPath()).ReadString(u("Options"), u("StartDir"), QString()), tree + u'/');
}

}  // namespace

#include "zandelmainfrm_test.moc"
