// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingmodel.h"
#include "batchedrowsproxy.h"
#include "checkengine.h"
#include "checksumtypes.h"
#include "dialogdriver.h"
#include "folderbrowser.h"
#include "frmaddfiles.h"
#include "inifile.h"
#include "progresslogmodel.h"
#include "resultlistview.h"
#include "rowwriters.h"
#include "runresults.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "windowharness.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QKeyEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace {

// A window on settings of its own, with summary rows put in directly.
class SummaryListTest : public WindowFixture {
protected:
    // Opens the window rooted in the fixture's temporary folder, so a settings file written there
    // before this call is the one the window starts from. The window is kept in m_window, so a
    // test that opens a second one resets the first beforehand.
    TZandelMainFrm& open()
    {
        m_window = openTestWindow(path());
        return *m_window;
    }

    // The window object stays alive after this; values saved on closing are read back from the
    // settings file once this has returned.
    void close() { EXPECT_TRUE(closeTestWindow(*m_window)); }

    QAction* item(const char* name) const { return child<QAction>(name); }

    // The menus recompute their items when they open.
    void refreshMenus() const
    {
        // Emitting the signal runs the handlers without popping up a menu, which would need a user
        // to dismiss it. Call this after changing the selection, clipboard or run state and before
        // reading an item's state.
        emit child<QMenu>("pumSFVSummary")->aboutToShow();
        emit child<QMenu>("pumBMF")->aboutToShow();
    }

    ResultListView* summaryView() const { return child<ResultListView>("ListViewSFV"); }

    // A row whose folder (and checksum file) exist in the temporary folder.
    void addRow(const QString& name, int bad, int missing, int checked, int state, const QString& files = u("1"))
    {
        QDir().mkpath(path(name));
        write(name + u("/f.sfv"), "a.txt 00000000\r\n");
        SummaryRow row;
        row.Caption = path(name) + u'/';
        // SubItems leaves out the caption column, so the entry for a column is at its number minus
        // one, and the checksum file's name comes first.
        row.SubItems[0] = u("f.sfv");
        row.SubItems[SummaryModel::colFiles - 1] = files;
        row.SubItems[SummaryModel::colChecked - 1] = QString::number(checked);
        row.SubItems[SummaryModel::colBad - 1] = QString::number(bad);
        row.SubItems[SummaryModel::colMissing - 1] = QString::number(missing);
        row.StateIndex = state;
        // The key is the full path of the checksum file, for example ".../r0/f.sfv". Tests that
        // fill RunResults must use the same spelling in sSFVFilename, because rows and entries are
        // matched by it.
        row.ResultKey = row.Caption + u("f.sfv");
        m_window->summaryModel().appendRow(row);
    }

    // Selects rows through what the view shows.
    void selectRows(const char* viewName, std::initializer_list<int> rows) const
    {
        auto* view = child<ResultListView>(viewName);
        // Rows appended to the model reach the view through a batching proxy, so pending ones are
        // flushed before the view's row count is relied on.
        view->batcher()->flush();
        view->selectionModel()->clearSelection();
        for (const int row : rows) {
            // A failed assertion leaves this helper alone, not the calling test, which then goes
            // on with fewer rows selected.
            ASSERT_LT(row, view->model()->rowCount());
            // Select adds to what earlier passes chose, and Rows extends it over the whole row;
            // selectedRows() reports a row just when it is selected across its columns.
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Reads the captions in the order the view shows them, which may differ from the order of
    // insertion. They are made relative to the temporary folder, which also drops the trailing
    // slash: ".../b/" becomes "b".
    QStringList shownCaptions() const
    {
        QAbstractItemModel* shown = summaryView()->model();
        summaryView()->batcher()->flush();
        QStringList captions;
        for (int row = 0; row < shown->rowCount(); ++row)
            captions.append(QDir(path()).relativeFilePath(shown->index(row, 0).data().toString()));
        return captions;
    }

    QList<int> shownSelection() const
    {
        QList<int> rows;
        for (const QModelIndex& index : summaryView()->selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model gives rows in no promised order; sorting makes the list comparable
        // with a fixed expectation.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Clicks the middle of a header section, away from the edges where a press would start a
    // resize. The position is looked up by logical column, so it holds for moved columns too: a
    // section at 100 that is 60 wide is clicked at 130. The header must be laid out and visible,
    // so callers show its tab and wait for the window first.
    void clickHeader(const char* viewName, int logical) const
    {
        QHeaderView* header = child<ResultListView>(viewName)->header();
        const int x = header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

// ---- Sorting ----

TEST_F(SummaryListTest, HeaderClicksSortAndMoveTheArrow)
{
    open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    // The file counts are chosen so that text and number order differ: as text 10, 100, 9 would
    // give b, c, a, while as numbers 9, 10, 100 give a, b, c.
    addRow(u("b"), 0, 0, 1, eliFolderGood, u("10"));
    addRow(u("a"), 0, 0, 1, eliFolderGood, u("9"));
    addRow(u("c"), 0, 0, 1, eliFolderGood, u("100"));
    QHeaderView* header = summaryView()->header();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    struct Step {
        int column;
        QStringList order;
        Qt::SortOrder indicator;  // Qt draws an up arrow for a descending indicator
    };
    // The steps build on one another: the second is a repeated click on the first one's column,
    // and the third starts from the descending state the second leaves. Reordering them changes
    // what is expected.
    const Step steps[] = {
        // The files column counts: 9, 10, 100 as numbers, down arrow.
        {SummaryModel::colFiles, {"a", "b", "c"}, Qt::AscendingOrder},
        {SummaryModel::colFiles, {"c", "b", "a"}, Qt::DescendingOrder},
        // Another column: ascending again, the arrow stays up.
        {SummaryModel::colFilepath, {"a", "b", "c"}, Qt::DescendingOrder},
    };
    for (const Step& step : steps) {
        clickHeader("ListViewSFV", step.column);
        EXPECT_EQ(header->sortIndicatorSection(), step.column);
        // Arrow and row order are checked apart because they can disagree: after the third step
        // the rows ascend while the indicator is still descending.
        EXPECT_EQ(header->sortIndicatorOrder(), step.indicator);
        EXPECT_EQ(shownCaptions(), step.order) << step.column;
    }

    // During a run the arrow moves, the rows stay.
    m_window->SetRunning(true);
    // This is a second click on the path column. In the idle list such a click reversed the rows,
    // so an unchanged a, b, c shows that the run held the sort back while the indicator flipped.
    clickHeader("ListViewSFV", SummaryModel::colFilepath);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(shownCaptions(), (QStringList{"a", "b", "c"}));
    m_window->SetRunning(false);
    close();
}

TEST_F(SummaryListTest, DroppedFoldersAreSortedIntoTheList)
{
    open();
    for (const char* name : {"zeta", "alpha", "mid"})
        QDir().mkpath(path(QString::fromLatin1(name)));
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    // The drop handler is called directly with the folders out of order, so the sorted result
    // cannot come from the order in which they were passed.
    m_window->WMDropFiles({path(u("zeta")), path(u("alpha")), path(u("mid"))}, Qt::NoModifier);
    EXPECT_EQ(shownCaptions(), (QStringList{"alpha", "mid", "zeta"}));
    close();
}

// ---- Moves, selections and removals ----

TEST_F(SummaryListTest, CtrlUpMovesWholeRowsWithTheirResultEntries)
{
    open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    for (const char* name : {"r0", "r1", "r2"})
        addRow(QString::fromLatin1(name), 0, 0, 1, eliFolderGood);
    // The results hold the entries in another order than the rows.
    RunResults.Content.clear();
    // The entries end up as r2 at 0, r0 at 1 and r1 at 2, so no row of the list sits at the index
    // of its own entry. A lookup by position would be noticed at once.
    for (const char* name : {"r2", "r0", "r1"}) {
        tFREntry entry;
        entry.sSFVFilename = path(QString::fromLatin1(name)) + u("/f.sfv");
        entry.ChecksumContent = {QString::fromLatin1(name)};
        RunResults.Content.push_back(entry);
    }
    // RunResults is shared beyond this test, and its length field is set by hand to match the
    // entries just pushed.
    RunResults.iaFileLen = 3;

    selectRows("ListViewSFV", {0, 1});
    summaryView()->setFocus();
    // Row 0 is already at the top and cannot rise. Row 1 moves above it, giving r1, r0, r2, and
    // the selection ends on the moved row alone.
    QTest::keyClick(summaryView(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(shownCaptions(), (QStringList{"r1", "r0", "r2"}));
    EXPECT_EQ(shownSelection(), (QList<int>{0}));
    // The link between row and entry must survive the move. With the rows now r1, r0, r2 the
    // matching entries are 2, 1 and 0.
    for (int row = 0; row < 3; ++row) {
        const int entry = m_window->summaryModel().resultEntryIndex(row, RunResults);
        // A negative index would mean that no entry matches the row; stopping here keeps it from
        // being used on Content below.
        ASSERT_GE(entry, 0);
        EXPECT_EQ(RunResults.Content[entry].sSFVFilename, m_window->summaryModel().row(row).ResultKey);
    }
    // The export item names the entry of the selected row, not of its position.
    EXPECT_EQ(item("pumSFVExportchecksumfilescontent")->property("Tag").toInt(), 2);

    // The one row still selected, r1 at position 0, goes back down to 1, which restores the
    // original order.
    QTest::keyClick(summaryView(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(shownCaptions(), (QStringList{"r0", "r1", "r2"}));
    EXPECT_EQ(shownSelection(), (QList<int>{1}));

    // During a run rows stay where they are.
    m_window->SetRunning(true);
    QTest::keyClick(summaryView(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(shownCaptions(), (QStringList{"r0", "r1", "r2"}));
    m_window->SetRunning(false);
    close();
}

TEST_F(SummaryListTest, SelectItemsAndRemovalsActOnTheRows)
{
    open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    // The rows are mixed so that each state has its own positions: bad at 0, gone at 1 and 3, good
    // at 2.
    addRow(u("bad"), 1, 0, 3, eliFolderBad);
    addRow(u("empty"), 0, 0, 0, eliFolderGone);
    addRow(u("good"), 0, 0, 3, eliFolderGood);
    addRow(u("empty2"), 0, 0, 0, eliFolderGone);
    refreshMenus();

    // Each of these items replaces the selection instead of adding to it. Good gives 2, the
    // inverse of that gives 0, 1 and 3, and the failed item then narrows it to 0: the gone rows at
    // 1 and 3 do not count as failed.
    item("AllGoodFolders1")->trigger();
    EXPECT_EQ(shownSelection(), (QList<int>{2}));
    item("Inverse1")->trigger();
    EXPECT_EQ(shownSelection(), (QList<int>{0, 1, 3}));
    item("AllFailed1")->trigger();
    EXPECT_EQ(shownSelection(), (QList<int>{0}));

    // The selection is still on the bad row, yet the two gone rows are the ones removed: this
    // command goes by state, not by selection.
    item("pumSFVRemoveEmptyFoldersFromList")->trigger();
    EXPECT_EQ(shownCaptions(), (QStringList{"bad", "good"}));
    // The shared folder list has to shrink together with the rows. Its entries keep the trailing
    // slash of the captions.
    EXPECT_EQ(SummaryFolderList, (QStringList{path(u("bad/")), path(u("good/"))}));
    item("pumSFVRemoveGoodFoldersFromList")->trigger();
    EXPECT_EQ(shownCaptions(), (QStringList{"bad"}));
    close();
}

TEST_F(SummaryListTest, RandomLimitedChecksExactlyTheNumberAsked)
{
    open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    for (const char* name : {"r0", "r1", "r2", "r3"})
        addRow(QString::fromLatin1(name), 0, 0, 1, eliFolderGood);
    // Rows chosen before do not add to the number.
    selectRows("ListViewSFV", {0, 1, 2});
    refreshMenus();
    ASSERT_TRUE(item("RandomFoldersLimited1")->isEnabled());
    // The answer is registered before the item is triggered, because the dialog opens during
    // trigger() and control does not come back until it is closed.
    answerNextDialog([](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(u("Edit"));
        ASSERT_NE(edit, nullptr);
        // One digit for four rows.
        EXPECT_EQ(edit->maxLength(), 1);
        edit->setText(u("2"));
        clickButton(dialog, u("OK"));
    });
    item("RandomFoldersLimited1")->trigger();
    // Which rows are picked is random, so just their number can be checked.
    EXPECT_EQ(shownSelection().size(), 2);
    const ProgressLogModel& log = m_window->progressLogModel();
    // The whole log is searched, since other lines may stand before or after this one.
    bool announced = false;
    for (int i = 0; i < log.rowCount(); ++i)
        announced = announced || log.row(i).text == u("Selected 2 Random Folders, Starting To Check Now ...");
    EXPECT_TRUE(announced);
    close();
}

TEST_F(SummaryListTest, ColumnHintsNameRowColumnAndCell)
{
    open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    addRow(u("r0"), 0, 3, 1, eliFolderIncomplete);
    // The hints are looked up by position, so the window must be laid out and the rows flushed
    // before the cell rectangles mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ResultListView* view = summaryView();
    view->batcher()->flush();
    QHeaderView* header = view->header();
    const QRect cell = view->visualRect(view->model()->index(0, SummaryModel::colMissing));
    const QString caption = path(u("r0/"));
    // The hint starts with the row number counted from 1, then the caption, then column title and
    // value. For the first column, whose value is the caption itself, the last part is left out.
    EXPECT_EQ(view->hintAt(cell.center()), u("(1) - ") + caption + u(" - Missing: 3"));
    const QRect first = view->visualRect(view->model()->index(0, 0));
    EXPECT_EQ(view->hintAt(first.center()), u("(1) - ") + caption);
    // Below the rows: the column alone.
    const int x = header->sectionViewportPosition(SummaryModel::colMissing) + 2;
    // With a single row, a point two pixels above the bottom edge lies below the rows; the hint
    // then gives 0 as row number and no caption.
    EXPECT_EQ(view->hintAt(QPoint(x, view->viewport()->height() - 2)), u("(0) - Missing"));
    close();
}

// ---- The enabling table ----

struct EnablingCase {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool running;
    // Row numbers in the summary list; those below 2 are selected in the bad-and-missing list as
    // well. The first one is taken as the row the single-row commands act on, so they are listed
    // in ascending order.
    QList<int> selected;
    // Number of characters put on the clipboard; the special validations need at least 11.
    int clipboardLength;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const EnablingCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnablingTest : public SummaryListTest, public ::testing::WithParamInterface<EnablingCase> {};

// The rows: 0 a failed folder whose checksum file exists, 1 a good folder,
// 2 a folder that is gone. Bad-and-missing rows: 0 failed, 1 missing.
TEST_P(EnablingTest, EveryItemFollowsTheRules)
{
    const EnablingCase& c = GetParam();
    open();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsSFV"));
    addRow(u("failed"), 1, 0, 2, eliFolderBad);
    addRow(u("good"), 0, 0, 2, eliFolderGood);
    // Built by hand because addRow() would create the folder and the checksum file that this row
    // has to lack.
    SummaryRow gone;
    gone.Caption = path(u("gone/"));
    gone.StateIndex = eliFolderGone;
    m_window->summaryModel().appendRow(gone);
    // Entries left in the shared results are dropped first. The good row alone gets one, so
    // exporting checksum content depends on whether row 1 is selected.
    RunResults.Content.clear();
    tFREntry entry;
    entry.sSFVFilename = path(u("good/f.sfv"));
    entry.ChecksumContent = {u("a.txt 00000000")};
    RunResults.Content.push_back(entry);
    RunResults.iaFileLen = 1;
    BadMissingModel& bmf = m_window->badMissingModel();
    // Row 0 of the bad-and-missing list names a file that exists, while b.txt of row 1 is never
    // written. The file properties item depends on that difference.
    write(u("failed/a.txt"), "x");
    bmf.AddToMemoBMF(path(u("failed/")), u("a.txt"), u("00000000"), u("11111111"), ebmfFailed, path(u("failed/f.sfv")));
    bmf.AddToMemoBMF(path(u("failed/")), u("b.txt"), u("00000000"), QString(), ebmfMissing, path(u("failed/f.sfv")));

    // Set before the menus are refreshed, because the state of the special validations item
    // follows from the clipboard's length.
    QApplication::clipboard()->setText(QString(c.clipboardLength, u'x'));
    selectRows("ListViewSFV", std::initializer_list<int>{});
    // selectRows() takes a braced list and cannot be handed a QList, so it just clears the
    // selection above and the case's rows are added here.
    for (const int row : c.selected)
        summaryView()->selectionModel()->select(summaryView()->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selectRows("ListViewBMF", {});
    auto* bmfView = child<ResultListView>("ListViewBMF");
    for (const int row : c.selected) {
        // This list has two rows. The case that selects summary row 2 therefore leaves nothing
        // selected here.
        if (row < 2)
            bmfView->selectionModel()->select(bmfView->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Makes the good row the one in work. It is set in the idle cases too, where it must have no
    // effect on the items.
    iCurSummaryRow = 1;
    m_window->SetRunning(c.running);
    refreshMenus();

    const bool idle = !c.running;
    const int count = static_cast<int>(c.selected.size());
    const bool selected = count > 0;
    const int first = selected ? c.selected.first() : -1;
    // Rows 0 and 1 come from addRow() and so have a checksum file on disk; row 2 and an empty
    // selection have none.
    const bool firstHasFile = first == 0 || first == 1;
    // The checksum file of the row in work is locked during a run. Running with row 1 selected
    // gives false, running with row 0 gives true, and when idle both give true.
    const bool editable = firstHasFile && (idle || first != iCurSummaryRow);
    const bool hasEntry = c.selected.contains(1);
    // Expected state by object name, for the complete menu: an item added to the menu needs a line
    // here or the check below fails. Items tied to idle alone stay available with nothing
    // selected; those tied to selected need a row as well.
    const std::map<std::string, bool> summary = {
        {"pumSFVOpenFolder", firstHasFile},
        {"pumSFVEditFile", editable},
        {"pumSFVFileProperties", editable},
        {"pumSFVRecheckSelected", selected && idle},
        {"pumSFVRecheckAll", idle},
        {"pumSFVRecheckAllFailed", idle},
        {"RandomFoldersLimited1", idle},
        {"pumSFVRecheckChosenFiles", count == 1 && idle},
        {"pumRecheckExistanceOfFiles", count == 1 && idle},
        {"pumSpecialValidations", selected && idle && c.clipboardLength >= 11},
        {"pumSFVValidationagainstacertainfile", count == 1 && idle},
        {"pumSFVExportchecksumfilescontent", hasEntry},
        {"pumSFVReCreateChecksumFiles", idle},
        {"pumSFVStripSFVFiles", selected && idle},
        {"pumSFVUpdateSFVFilesContent", false},
        {"pumSFVDeleteSelectedFolders1", selected && idle},
        {"pumSFVDeleteAllBadFoldersIntoRecycleBin", idle},
        {"pumSFVRemoveSelected", idle},
        {"pumSFVRemoveGoodFoldersFromList", idle},
        {"pumSFVRemovegoodfolderswithoutwarningsfromlist", idle},
        {"pumSFVRemoveEmptyFoldersFromList", idle},
        {"pumSFVMoveFoldersWithBadMissingFiles", idle},
        {"pumSFVMoveSelectedFolders", selected && idle},
        {"pumSFVCopySelectedFolders", selected && idle},
        {"SelectGoodFoldersMoveAndDeleteFromList1", idle},
        {"SelectGoodFoldersCopyAndDeleteFromList1", idle},
        {"Select1", idle},
        {"pumSFVLoadList", idle},
        {"pumSFVSaveList", idle},
        {"pumCopySFVColumn", selected},
        {"pumSFVCopyAllColumns", selected},
        {"pumSFVCopyToClipboard", selected},
    };
    // These rules go by the first selected row. Rows 0 and 1 together satisfy bmfSelected but not
    // oneFile, and row 1 alone does not satisfy oneFile either, since its file is missing.
    const bool bmfSelected = !c.selected.isEmpty() && c.selected.first() < 2;
    const bool oneFile = bmfSelected && c.selected.size() == 1 && c.selected.first() == 0;
    const std::map<std::string, bool> badMissing = {
        {"pumBMFOpenFolder1", bmfSelected},
        // The rows name the checksum file of a row that is not in work.
        {"pumBMFEditChecksumFile", bmfSelected},
        {"pumBMFFileProperties", oneFile},
        {"pumBMFTryToFindAndRenameMissingFiles", bmfSelected},
        {"pumBMFRemoveSelectedFilesFromList", bmfSelected},
        // The rows here name files no check of this session compared: the
        // commands on bad files are never offered for them.
        {"pumBMFDeleteFile", false},
        {"pumBMFDeleteFolder", idle},
        {"pumBMFDeleteAllFiles", idle},
        {"pumBMFMoveBadMissingFiles", false},
        {"pumBMFMoveAllBadFolders", idle},
        {"pumBMFLoadList", idle},
        {"pumBMFSaveList", true},
        {"pumCopyBMFColumn", true},
        {"pumBMFCopyAllColumns", true},
        {"CopyDirFileToClipboardBMF", bmfSelected},
    };
    // Compares a menu with its table in both directions. An item without a rule stops the check by
    // name, and a rule whose item is absent from the menu shows as a difference in size at the
    // end.
    const auto check = [this](const char* menuName, const std::map<std::string, bool>& expected) {
        auto* menu = child<QMenu>(menuName);
        std::set<std::string> seen;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const std::string name = action->objectName().toStdString();
            seen.insert(name);
            const auto found = expected.find(name);
            // This has to be an assertion: going on would dereference the end iterator on the next
            // line. It leaves the lambda, not the test.
            ASSERT_NE(found, expected.end()) << "no rule for " << name;
            EXPECT_EQ(action->isEnabled(), found->second) << name;
        }
        EXPECT_EQ(seen.size(), expected.size()) << menuName;
    };
    check("pumSFVSummary", summary);
    check("pumBMF", badMissing);
    // A tool button is never available while its item is not.
    for (const char* bar : {"tbSummary", "tbBMF"}) {
        auto* toolBar = child<QToolBar>(bar);
        for (QAction* action : toolBar->actions()) {
            // An action may have no widget on the bar, and separators do have one but carry no
            // command, so both are passed over.
            if (QWidget* button = toolBar->widgetForAction(action); button && !action->isSeparator()) {
                EXPECT_EQ(button->isEnabled(), action->isEnabled()) << action->objectName().toStdString();
            }
        }
    }
    // The submenu shares its object name with an action; the type given to child() decides which
    // of the two is found.
    for (QAction* sub : child<QMenu>("pumSFVExportchecksumfilescontent")->actions())
        EXPECT_EQ(sub->isEnabled(), hasEntry) << sub->objectName().toStdString();
    m_window->SetRunning(false);
    close();
}

// The lengths 10 and 11 lie on either side of the clipboard limit. The running cases select the
// row in work, another row and nothing, which covers the editing rule with its exception.
const EnablingCase kEnablingCases[] = {
    {"IdleNothingSelected", false, {}, 11},
    {"IdleFailedRowSelectedShortClipboard", false, {0}, 10},
    {"IdleFailedRowSelected", false, {0}, 11},
    {"IdleTwoRowsSelected", false, {0, 1}, 11},
    {"IdleGoneRowSelected", false, {2}, 11},
    {"RunningRowInWorkSelected", true, {1}, 11},
    {"RunningOtherRowSelected", true, {0}, 11},
    {"RunningNothingSelected", true, {}, 10},
};

// Names the instances after their cases, for example
// States/EnablingTest.EveryItemFollowsTheRules/IdleTwoRowsSelected, so that one can be picked out
// with a filter.
INSTANTIATE_TEST_SUITE_P(States, EnablingTest, ::testing::ValuesIn(kEnablingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Column layout ----

TEST_F(SummaryListTest, ColumnOrderWidthsAndVisibilitySurviveARestart)
{
    open();
    QHeaderView* header = summaryView()->header();
    // moveSection() works on positions on screen, so the column's logical number is translated
    // first; resizeSection() takes the logical number as it is.
    header->moveSection(header->visualIndex(SummaryModel::colBad), 0);
    header->resizeSection(SummaryModel::colBad, 77);
    // Hide "Speed" through the Options menu.
    emit child<QMenu>("Options1")->aboutToShow();
    auto* visibility = child<QMenu>("miChecksumHashSummaryColumns");
    // The menu lists the columns in screen order, which has just changed, so the entry is looked
    // up by visual index. value() gives null instead of failing when the index is out of range.
    QAction* speed = visibility->actions().value(header->visualIndex(SummaryModel::colSpeed));
    ASSERT_NE(speed, nullptr);
    // Confirms that the lookup hit the intended column before it is hidden.
    EXPECT_EQ(speed->text(), u("Speed (MByte(s)/s)"));
    speed->trigger();
    EXPECT_TRUE(header->isSectionHidden(SummaryModel::colSpeed));
    // The settings page's check list follows.
    auto* checkList = child<QListWidget>("clbSFVColumns");
    // The check list uses the same screen order as the menu, so the same translation applies.
    EXPECT_EQ(checkList->item(header->visualIndex(SummaryModel::colSpeed))->checkState(), Qt::Unchecked);
    close();
    // The first window is destroyed before the second is opened, so the layout found below can
    // only have come through the saved settings. Without the reset, both would exist while the
    // second is being built.
    m_window.reset();

    open();
    header = summaryView()->header();
    EXPECT_EQ(header->logicalIndex(0), SummaryModel::colBad);
    EXPECT_EQ(header->sectionSize(SummaryModel::colBad), 77);
    EXPECT_TRUE(header->isSectionHidden(SummaryModel::colSpeed));
    // The copy-column items follow the order on screen, with their shortcuts.
    const QList<QAction*> copies = child<QMenu>("pumCopySFVColumn")->actions();
    ASSERT_FALSE(copies.isEmpty());
    // The column moved to the front heads the copy menu and takes Ctrl+0: the digits follow the
    // position on screen, not the logical column.
    EXPECT_EQ(copies.first()->property("Tag").toInt(), SummaryModel::colBad);
    EXPECT_EQ(copies.first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    close();
}

TEST_F(SummaryListTest, UnknownSavedColumnIdsLeaveTheDesignOrder)
{
    // Written before the window opens, as the layout is read at start. The entry pairs a column
    // number the list does not have with the largest 32-bit signed width.
    write(u("config/Zandel/zandel.ini"), "[ListViewSFV.Column.Index=0]\nItemID=99\nItemWidth=2147483647\n");
    open();
    QHeaderView* header = summaryView()->header();
    // Position and logical column agree throughout when no saved order was applied.
    for (int position = 0; position < header->count(); ++position)
        EXPECT_EQ(header->logicalIndex(position), position);
    // However large the saved width is, the section must stay within this limit.
    EXPECT_LE(header->sectionSize(0), 8192);
    close();
}

TEST_F(SummaryListTest, ColumnShownAgainStartsFiftyPixelsWide)
{
    open();
    QHeaderView* header = summaryView()->header();
    // A width different from 50 is set first, so that the 50 found at the end cannot simply be a
    // width left unchanged.
    header->resizeSection(SummaryModel::colBad, 120);
    emit child<QMenu>("Options1")->aboutToShow();
    auto* visibility = child<QMenu>("miChecksumHashSummaryColumns");
    QAction* bad = visibility->actions().value(header->visualIndex(SummaryModel::colBad));
    ASSERT_NE(bad, nullptr);
    bad->trigger();
    ASSERT_TRUE(header->isSectionHidden(SummaryModel::colBad));
    // The same action switches both ways. Showing the column again gives the fixed start width and
    // not the 120 it had before it was hidden.
    bad->trigger();
    EXPECT_FALSE(header->isSectionHidden(SummaryModel::colBad));
    EXPECT_EQ(header->sectionSize(SummaryModel::colBad), 50);
    close();
}

// Shift+Alt+1 copies the bad-and-missing list's second column. X11 reports
// the key as "!", with the digit's key position as its scan code; other
// platforms give only the symbol.
TEST_F(SummaryListTest, ShiftedDigitKeysCopyTheBadMissingColumns)
{
    open();
    BadMissingModel& bmf = m_window->badMissingModel();
    bmf.AddToMemoBMF(path(u("f/")), u("a.txt"), u("00000000"), u("11111111"), ebmfFailed, path(u("f/f.sfv")));
    selectRows("ListViewBMF", {0});
    refreshMenus();
    auto* view = child<ResultListView>("ListViewBMF");
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    for (const int key : {int(Qt::Key_Exclam), int(Qt::Key_1)}) {
        // Emptied in each pass, so the second key cannot pass on the text copied by the first.
        QApplication::clipboard()->clear();
        // This constructor carries no native scan code, so both passes rely on the key and its
        // text alone.
        QKeyEvent press(QEvent::KeyPress, key, shiftAlt, key == Qt::Key_1 ? u("1") : u("!"));
        // sendEvent() delivers the key before it returns, so the clipboard can be read on the next
        // line. The second column holds the extension, hence ".txt" for a.txt.
        QApplication::sendEvent(view->viewport(), &press);
        EXPECT_EQ(QApplication::clipboard()->text(), u(".txt\r\n")) << key;
    }
    close();
}

// Every command of the lists' menus that acts on files or folders has its
// button; the summary list's load and save buttons show their own hints,
// and no hint names an empty shortcut.
TEST_F(SummaryListTest, ToolButtonsCarryTheirCommandsAndHints)
{
    open();
    for (const char* name : {"tbpumBMFDeleteFolder", "tbpumBMFDeleteAllFiles", "tbpumBMFMoveBadMissingFiles",
                             "tbpumBMFMoveAllBadFolders", "tbpumSFVMoveFoldersWithBadMissingFiles",
                             "tbpumSFVDeleteAllBadFoldersIntoRecycleBin"}) {
        auto* button = m_window->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
    // The text up to the opening bracket and the closing bracket are compared; the shortcut
    // between them is left open.
    for (const auto& [name, hint] : {std::pair{"pumSFVSaveList", "save summarylist ... ("},
                                     std::pair{"pumSFVLoadList", "load summarylist ... ("}}) {
        const QString shown = item(name)->toolTip();
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(hint)) && shown.endsWith(u')')) << shown.toStdString();
    }
    for (const char* bar : {"tbProgress", "tbSummary", "tbBMF"}) {
        for (QAction* action : child<QToolBar>(bar)->actions()) {
            if (!action->isSeparator())
                EXPECT_FALSE(action->toolTip().endsWith(u(" ()"))) << action->objectName().toStdString();
        }
    }
    close();
}

// ---- The add-files dialog ----

TEST(AddFilesTest, CommonFolderComparesWholeComponents)
{
    // Stands in for the look at the disk: a path ending in a slash counts as a folder, others as
    // files. A folder entry takes part with its own path, a file with the folder it lies in.
    const auto isFile = [](const QString& path) { return !path.endsWith(u'/'); };
    struct Case {
        QStringList entries;
        QString folder;
    };
    // "/a/bc/x" and "/a/b/y" share the text "/a/b", but as components they share just "/a/".
    // Entries that have no more than the root in common give an empty result, as does an empty
    // list.
    const Case cases[] = {
        {{u("/a/b/x"), u("/a/c/")}, u("/a/")},
        // A shared text that is no shared folder: /c/a/b/ is not inside /a/b/.
        {{u("/a/b/x"), u("/c/a/b/y")}, QString()},
        {{u("/a/bc/x"), u("/a/b/y")}, u("/a/")},
        {{u("/srv/data/file.bin")}, u("/srv/data/")},
        {{u("/srv/data/"), u("/srv/data/sub/x")}, u("/srv/data/")},
        {{}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmAddFiles::commonFolder(c.entries, isFile), c.folder) << c.entries.join(u' ').toStdString();
}

TEST(AddFilesTest, LongPathsKeepAsManyCharactersAtEachEnd)
{
    // Every character 10 units wide.
    const auto width = [](const QString& text) { return static_cast<int>(text.size()) * 10; };
    // Seven characters are 70 units wide and fit into 100, so the path comes back unchanged.
    EXPECT_EQ(TfrmAddFiles::shortenedPath(u("/short/"), 100, width), u("/short/"));
    // At 23 characters this path is 230 units wide and has to be shortened for each of the rooms
    // tried.
    const QString path = u("/0123456789/abcdefghij/");
    for (const int room : {60, 100, 150}) {
        const QString shown = TfrmAddFiles::shortenedPath(path, room, width);
        // The path itself contains no dots, so the first ".." is the inserted one and its position
        // is the number of characters kept on the left.
        const qsizetype dots = shown.indexOf(u(".."));
        ASSERT_GT(dots, 0) << room;
        const qsizetype n = dots;
        EXPECT_EQ(shown, path.left(n) + u("..") + path.right(n)) << room;
        // With n characters at each end the text is 2n + 2 long, so this bound comes down to 20n <
        // room: n is at most 2 for 60, 4 for 100 and 7 for 150. The assertion above already
        // requires n to be at least 1.
        EXPECT_LT(width(shown + u'W'), room + 30) << room;
    }
}

// Gives the dialog tests a suite name of their own while keeping the temporary folder and the
// helpers; the main window is not opened in them.
class AddFilesDialogTest : public SummaryListTest {};

TEST_F(AddFilesDialogTest, EntriesAreAddedOnceAndMissingOnesMarked)
{
    write(u("files/a.txt"), "a");
    TfrmAddFiles dialog;
    auto* ok = dialog.findChild<QPushButton*>(u("btnOK"));
    auto* list = dialog.findChild<QTreeWidget*>(u("lvFiles"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());

    // The repeated path is dropped. The spelling with a capital A is kept as an entry of its own,
    // because paths are compared with case, and the folder gains a trailing slash.
    dialog.AddItem(path(u("files/a.txt")));
    dialog.AddItem(path(u("files/a.txt")));
    dialog.AddItem(path(u("files/A.txt")));
    dialog.AddItem(path(u("files")));
    dialog.AddItem(path(u("files/gone.txt")));
    dialog.ValidateItems();
    EXPECT_EQ(dialog.entries(), (QStringList{path(u("files/a.txt")), path(u("files/A.txt")), path(u("files/")),
                                             path(u("files/gone.txt"))}));
    // After validation the item's user data is 0 for a path that exists and -1 for one that does
    // not. The second expectation relies on a file system that distinguishes case.
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toInt(), -1);
    EXPECT_EQ(list->topLevelItem(3)->data(0, Qt::UserRole).toInt(), -1);
    // Missing entries are marked but do not block OK; having entries is enough.
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>(u("lblPath"))->toolTip(), path(u("files/")));

    // Deleting every entry disables OK again.
    list->selectAll();
    dialog.findChild<QAction*>(u("miDelete"))->trigger();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(AddFilesDialogTest, DropsAreTakenOnlyWhileNoRunIsActive)
{
    write(u("files/a.txt"), "a");
    bool running = true;
    TfrmAddFiles dialog;
    // The check captures the flag by reference, so changing it later alters the dialog's answer
    // without setting the check again.
    dialog.setRunningCheck([&running] { return running; });
    QMimeData mime;
    // One local file and one web address are dropped together; just the local file may become an
    // entry.
    mime.setUrls({QUrl::fromLocalFile(path(u("files/a.txt"))), QUrl(u("https://example.org/x"))});
    const auto dropNow = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Mirrors what Qt does: a drop is delivered only after the drag's entry was accepted. The
        // refusal during a run therefore happens at the enter event.
        if (enter.isAccepted())
            QApplication::sendEvent(&dialog, &drop);
        return enter.isAccepted();
    };
    EXPECT_FALSE(dropNow());
    EXPECT_TRUE(dialog.entries().isEmpty());
    running = false;
    EXPECT_TRUE(dropNow());
    EXPECT_EQ(dialog.entries(), QStringList{path(u("files/a.txt"))});
}

TEST_F(AddFilesDialogTest, NamesWithLineBreaksAreLeftOutAtOk)
{
    TfrmAddFiles dialog;
    dialog.AddItem(path(u("bad\nname")));
    dialog.AddItem(path(u("good")));
    // Once the dialog runs: OK, then the notice on the refused name.
    answerNextDialog([this](QDialog* shown) {
        answerNextDialog([this](QDialog* notice) {
            // The refused name, its line break shown as a blank.
            EXPECT_TRUE(notice->findChild<QLabel*>(u("Message"))->text().contains(path(u("bad name"))));
            clickButton(notice, u("OK"));
        });
        clickButton(shown, u("btnOK"));
    });
    // A refused name does not cancel the dialog: it is accepted, and takenItems() holds what is
    // left.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.takenItems(), QStringList{path(u("good"))});
}

// Opening the File menu with nothing selected must not leave Del dead.
TEST_F(AddFilesDialogTest, DeleteWorksWhenEntriesAreSelectedAfterAnEmptyMenu)
{
    write(u("files/a.txt"), "a");
    write(u("files/b.txt"), "b");
    TfrmAddFiles dialog;
    dialog.AddItem(path(u("files/a.txt")));
    dialog.AddItem(path(u("files/b.txt")));
    dialog.ValidateItems();
    auto* list = dialog.findChild<QTreeWidget*>(u("lvFiles"));
    auto* del = dialog.findChild<QAction*>(u("miDelete"));
    list->clearSelection();
    // With nothing selected, opening the menu disables the delete action. The selection made next
    // has to enable it again with no further menu opening in between.
    emit dialog.findChild<QMenu*>(u("miFile"))->aboutToShow();
    EXPECT_FALSE(del->isEnabled());
    list->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(del->isEnabled());
    EXPECT_TRUE(dialog.findChild<QAction*>(u("miSelectAll"))->isEnabled());
    del->trigger();
    EXPECT_EQ(dialog.entries(), QStringList{path(u("files/b.txt"))});
}

// The picker takes a file whose name is typed, and a remembered file opens
// its folder with the file selected.
TEST_F(AddFilesDialogTest, PickerTakesATypedFileAndStartsAtARememberedOne)
{
    write(u("pick/a.txt"), "a");
    write(u("pick/b.txt"), "b");
    // Filled inside the dialog's handler and compared after Execute() has returned, since they
    // describe the dialog as it was on opening.
    QString startFolder;
    QStringList preselected;
    answerNextDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        startFolder = files->directory().absolutePath();
        preselected = files->selectedFiles();
        // Typed once the folder is listed, with the remembered file no
        // longer selected in the list.
        auto* list = dialog->findChild<QAbstractItemView*>(u("listView"));
        ASSERT_NE(list, nullptr);
        // Qt lists the folder in the background, so the rows may arrive after the dialog is shown;
        // both files are waited for.
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) >= 2; }, 5000));
        list->selectionModel()->clearSelection();
        auto* name = dialog->findChild<QLineEdit*>(u("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(u("a.txt"));
        QPushButton* choose = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text().contains(u("Choose")))
                choose = button;
        }
        ASSERT_NE(choose, nullptr);
        // click() does nothing on a disabled button, and the dialog would then stay open, so the
        // button is waited for first.
        ASSERT_TRUE(QTest::qWaitFor([choose] { return choose->isEnabled(); }, 5000));
        choose->click();
    });
    TFolderBrowser picker(nullptr, u("Browse For Files Or Folders"), path(u("pick/b.txt")), true, true);
    ASSERT_TRUE(picker.Execute());
    // The typed name wins over the remembered b.txt, which served just as the starting point.
    EXPECT_EQ(picker.SelectedItem(), path(u("pick/a.txt")));
    EXPECT_EQ(startFolder, path(u("pick")));
    EXPECT_EQ(preselected, QStringList{path(u("pick/b.txt"))});
}

TEST_F(SummaryListTest, CreateCommandWritesAChecksumFileForChosenFiles)
{
    // With prompting switched off no save dialog appears, so the single answer registered below is
    // enough.
    write(u("config/Zandel/zandel.ini"), "[Options]\nAlwaysPromptForFilename=0\n");
    write(u("pick/a.txt"), "hello\n");
    write(u("pick/b.txt"), "world\n");
    write(u("pick/c.txt"), "left out\n");
    TZandelMainFrm& window = open();
    answerNextDialog([this](QDialog* dialog) {
        auto* addFiles = qobject_cast<TfrmAddFiles*>(dialog);
        ASSERT_NE(addFiles, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u("Create: SFV File"));
        addFiles->AddItem(path(u("pick/a.txt")));
        addFiles->AddItem(path(u("pick/b.txt")));
        addFiles->ValidateItems();
        clickButton(dialog, u("btnOK"));
    });
    item("miSFV")->trigger();
    // The command starts a run that goes on after trigger() returns. qWaitFor() keeps the event
    // loop turning until the engine is idle or 20 seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    // The file's name is left to the program, so it is found by its extension, and exactly one is
    // expected.
    const QStringList written = QDir(path(u("pick"))).entryList({u("*.sfv")});
    ASSERT_EQ(written.size(), 1);
    QFile sfv(path(u("pick/")) + written.first());
    ASSERT_TRUE(sfv.open(QIODevice::ReadOnly));
    const QByteArray content = sfv.readAll();
    // The values are the CRC-32 sums of the written contents, line feed included. c.txt lies in
    // the same folder but was never added, so its absence shows that the folder was not swept in.
    EXPECT_TRUE(content.contains("a.txt 363A3020"));
    EXPECT_TRUE(content.contains("b.txt DD3861A8"));
    EXPECT_FALSE(content.contains("c.txt"));
    close();
    // Read after close(), which is when the dialog's width can be expected in the settings file.
    const TIniFile after(iniPath());
    EXPECT_GE(after.ReadInteger(u("Options"), u("frmAddFilesWidth"), 0), 337);
}

// Files chosen in the add-files dialog: the creation root is their folder,
// which the NFO file names the checksum file after; the save dialog
// proposes that name, and taking it unchanged is no changed path.
TEST_F(SummaryListTest, AddFilesRootIsTheFolderOfTheFirstEntry)
{
    write(u("pick/a.txt"), "hello\n");
    write(u("pick/b.txt"), "world\n");
    write(u("pick/release.nfo"), "info\n");
    TZandelMainFrm& window = open();
    QString proposed;
    answerNextDialog([this, &proposed](QDialog* dialog) {
        auto* addFiles = qobject_cast<TfrmAddFiles*>(dialog);
        ASSERT_NE(addFiles, nullptr);
        for (const char* name : {"pick/a.txt", "pick/b.txt", "pick/release.nfo"})
            addFiles->AddItem(path(QString::fromLatin1(name)));
        addFiles->ValidateItems();
        // Registered just before OK is clicked, because the save dialog opens while the create
        // command goes on from the add-files dialog.
        answerNextDialog([&proposed](QDialog* save) {
            auto* files = qobject_cast<QFileDialog*>(save);
            ASSERT_NE(files, nullptr);
            // value(0) gives an empty string when nothing is proposed, so the comparison below
            // fails cleanly instead of reading past the list.
            proposed = files->selectedFiles().value(0);
            save->accept();
        });
        clickButton(dialog, u("btnOK"));
    });
    item("miSFV")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    EXPECT_EQ(proposed, path(u("pick/release.sfv")));
    EXPECT_TRUE(QFileInfo::exists(path(u("pick/release.sfv"))));
    // The root keeps its trailing slash, both in the engine and in the setting read back at the
    // end.
    EXPECT_EQ(window.engine().sStartDir, path(u("pick/")));
    const ProgressLogModel& log = window.progressLogModel();
    // The log is searched for the notice on a changed path, which must not appear because the
    // proposal was accepted as it stood.
    for (int i = 0; i < log.rowCount(); ++i)
        EXPECT_FALSE(log.row(i).text.contains(u("Changed The Default Filepath"))) << log.row(i).text.toStdString();
    close();
    EXPECT_EQ(TIniFile(iniPath()).ReadString(u("Options"), u("StartDir"), QString()), path(u("pick/")));
}

TEST_F(SummaryListTest, SelectDirectoryChecksAChosenChecksumFile)
{
    write(u("tree/a.txt"), "hello\n");
    write(u("tree/files.sfv"), "a.txt 363A3020\r\n");
    // This second checksum file has a wrong sum for the same a.txt. Were the whole folder checked,
    // there would be two rows, one of them failed.
    write(u("tree/other.sfv"), "a.txt 00000000\r\n");
    TZandelMainFrm& window = open();
    answerNextDialog([this](QDialog* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        // The folder is set before the file, so the selection is made in the listing it belongs
        // to.
        picker->setDirectory(path(u("tree")));
        picker->selectFile(path(u("tree/files.sfv")));
        dialog->accept();
    });
    item("SelectDirectory1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.engine().Running(); }, 20000));
    // Only the chosen file was checked.
    ASSERT_EQ(window.summaryModel().rowCount(), 1);
    EXPECT_EQ(window.summaryModel().row(0).SubItems[0], u("files.sfv"));
    EXPECT_EQ(window.summaryModel().row(0).StateIndex, eliFolderGood);
    close();
}

}  // namespace
