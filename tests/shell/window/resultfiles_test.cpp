// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands on result files: saved lists through the file
// dialogs, the content export, the status-bar copy and the target history.
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "dialogdriver.h"
#include "enginetexts.h"
#include "inifile.h"
#include "progresslogmodel.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "selectionrules.h"
#include "summarymodel.h"
#include "windowharness.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Exercises what the main window reads and writes around its results, using real files, the
// clipboard and the settings file. A test opens the window, fills the summary by a check or by
// appending rows, selects a row where the command needs one, and triggers the command's action.
// Dialogs are answered by callbacks queued beforehand; when one dialog leads to another, the inner
// answer is queued inside the outer callback before that dialog is accepted. RunResults and
// FileSearchAttr are globals beside the window's models, so tests check or reset both sides.
class ResultFilesTest : public WindowFixture {
protected:
    // A file that cannot be opened reads as empty, the same as an empty file; where absence
    // matters, the tests ask QFileInfo::exists instead.
    QByteArray read(const QString& rel) const
    {
        QFile file(path(rel));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts the window with a program folder and a config home below the fixture's path; the
    // settings then lie in config/Zandel/zandel.ini, where the history test reads them. The list
    // starts without a check, so a test fills it itself.
    TZandelMainFrm& open()
    {
        QDir().mkpath(path(QStringLiteral("program")));
        TZandelMainFrm::StartParameters start;
        start.iniLocation.programFilePath = path(QStringLiteral("program/zandel"));
        start.iniLocation.configHome = path(QStringLiteral("config"));
        start.iniLocation.folderWritable = [](const QString&) { return true; };
        m_window = std::make_unique<TZandelMainFrm>(std::move(start));
        m_window->show();
        return *m_window;
    }

    // A checked tree with one bad file and one good one.
    void checkBadTree()
    {
        write(QStringLiteral("rel/a.txt"), "hello\n");
        write(QStringLiteral("rel/bad.txt"), "changed\n");
        write(QStringLiteral("rel/rel.sfv"), "a.txt 363A3020\r\nbad.txt 00000000\r\n");
        m_window->checkPath(path(QStringLiteral("rel")));
        // The engine is also idle before a check has begun, so idleness alone could end the wait
        // too early; the one expected result shows that the check took place.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running() && RunResults.iaFileLen == 1; },
                                    20000));
    }

    void selectSummaryRow(int row) const
    {
        auto* view = m_window->findChild<QTreeView*>(QStringLiteral("ListViewSFV"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() > row; }, 2000));
        // Changes the selection but not the current index. The Rows flag takes in the whole row,
        // which selectedRows() needs in order to report it.
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Enables the action because trigger() is ignored on a disabled one. A test that wants to know
    // whether a command is offered has to use findChild itself, since this helper overwrites that
    // state.
    QAction* item(const char* name) const
    {
        QAction* found = m_window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        if (found)
            found->setEnabled(true);
        return found;
    }

    static void chooseFile(QDialog* dialog, const QString& file)
    {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(file);
        // QFileDialog narrows accept() to protected, so the call goes through the QDialog pointer;
        // being virtual, it still runs the file dialog's own handling of the typed name.
        dialog->accept();
    }

    // Without a message label the text is empty, so the caller's comparison fails instead of the
    // test crashing.
    static QString messageOf(QDialog* dialog)
    {
        const auto* label = dialog->findChild<QLabel*>(QStringLiteral("Message"));
        return label ? label->text() : QString();
    }
};

TEST_F(ResultFilesTest, SavedSummaryComesBackWithItsFailuresForARecheck)
{
    open();
    checkBadTree();
    const QString list = path(QStringLiteral("saved.zdl"));
    answerNextDialog([&](QDialog* dialog) { chooseFile(dialog, list); });
    item("pumSFVSaveList")->trigger();
    // The side file holds the failed file alone, as a full path on a line of its own; the good
    // a.txt does not appear in it.
    EXPECT_EQ(read(QStringLiteral("saved.zdl.recheck")), (path(QStringLiteral("rel/bad.txt")) + QStringLiteral("\n")).toUtf8());

    // Both the global results and the rows are emptied, so whatever is found after loading can
    // only have come from the saved files.
    RunResults = tFR{};
    m_window->summaryModel().clear();
    QString imported;
    answerNextDialog([&](QDialog* dialog) {
        // The import message appears once the file dialog is accepted, so its answer has to be
        // waiting before chooseFile runs.
        answerNextDialog([&](QDialog* info) {
            imported = messageOf(info);
            info->accept();
        });
        chooseFile(dialog, list);
    });
    item("pumSFVLoadList")->trigger();
    EXPECT_EQ(imported, QStringLiteral("1 Item(s) Have Been Imported."));
    ASSERT_EQ(m_window->summaryModel().rowCount(), 1);
    ASSERT_EQ(RunResults.iaFileLen, 1);
    // bad.txt exists and merely has a wrong sum, yet after loading it stands among the missing
    // names: the side file stores paths without the kind of failure.
    EXPECT_EQ(RunResults.Content[0].sMissingFilenames, QStringList{path(QStringLiteral("rel/bad.txt"))});
    // Row 0 must lead to result entry 0, or a recheck from the row would not find the restored
    // failures.
    EXPECT_EQ(m_window->summaryModel().resultEntryIndex(0, RunResults), 0);
}

// A save that fails says why in a message dialog (the folder cases are in
// the engine tests; here the name leads into a folder that does not exist).
TEST_F(ResultFilesTest, FailedSaveShowsAnError)
{
    open();
    checkBadTree();
    // The link's target lies in a folder that does not exist. QFileInfo::exists is false for such
    // a dangling link, so the overwrite question comes only if the save looks at the link itself
    // as well.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere/list.zdl")), path(QStringLiteral("taken.zdl"))));
    QString question;
    QString error;
    answerNextDialog([&](QDialog* dialog) {
        // The link stands under the name: the question names it first.
        answerNextDialog([&](QDialog* ask) {
            question = messageOf(ask);
            answerNextDialog([&](QDialog* message) {
                error = messageOf(message);
                message->accept();
            });
            ask->findChild<QPushButton*>(QStringLiteral("Yes"))->click();
        });
        chooseFile(dialog, path(QStringLiteral("taken.zdl")));
    });
    item("pumSFVSaveList")->trigger();
    EXPECT_TRUE(question.contains(path(QStringLiteral("taken.zdl")))) << question.toStdString();
    EXPECT_TRUE(error.contains(path(QStringLiteral("taken.zdl")))) << error.toStdString();
    // The save must not create the missing folder to get its way.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nowhere"))));
}

// The question before a save names the list and its side file; a side file
// standing alone is asked about too, and stays when the user cancels.
TEST_F(ResultFilesTest, OverwriteQuestionNamesTheListAndItsSideFile)
{
    open();
    checkBadTree();
    write(QStringLiteral("saved.zdl.recheck"), "the side file of another list\n");
    QString question;
    answerNextDialog([&](QDialog* dialog) {
        answerNextDialog([&](QDialog* ask) {
            question = messageOf(ask);
            ask->reject();
        });
        chooseFile(dialog, path(QStringLiteral("saved.zdl")));
    });
    item("pumSFVSaveList")->trigger();
    EXPECT_TRUE(question.contains(path(QStringLiteral("saved.zdl.recheck")))) << question.toStdString();
    // Cancel leaves the foreign side file byte for byte as it was and writes no list either.
    EXPECT_EQ(read(QStringLiteral("saved.zdl.recheck")), QByteArray("the side file of another list\n"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("saved.zdl"))));

    write(QStringLiteral("saved.zdl"), "old list\r\n");
    answerNextDialog([&](QDialog* dialog) {
        answerNextDialog([&](QDialog* ask) {
            question = messageOf(ask);
            ask->findChild<QPushButton*>(QStringLiteral("Yes"))->click();
        });
        chooseFile(dialog, path(QStringLiteral("saved.zdl")));
    });
    item("pumSFVSaveList")->trigger();
    // Now both names are taken, and the question has to give them in this order, the list first
    // and its side file on the next line.
    EXPECT_TRUE(question.contains(path(QStringLiteral("saved.zdl")) + QStringLiteral("\n")
                                  + path(QStringLiteral("saved.zdl.recheck"))))
        << question.toStdString();
    // After Yes the side file belongs to the new list: the foreign text is gone and the one failed
    // path stands in its place.
    EXPECT_EQ(read(QStringLiteral("saved.zdl.recheck")), (path(QStringLiteral("rel/bad.txt")) + QStringLiteral("\n")).toUtf8());
}

// Confirming the proposed name of the content export never replaces the
// checksum file, whose stored lines are only the lines it kept.
TEST_F(ResultFilesTest, ExportToFileNeverReplacesTheChecksumFile)
{
    open();
    write(QStringLiteral("rel/a.txt"), "hello\n");
    // The comment line and the CRLF endings are the markers: the export has neither, so either
    // would be lost from rel.sfv if the export were written over it.
    write(QStringLiteral("rel/rel.sfv"), "; a comment\r\na.txt 363A3020\r\n");
    m_window->checkPath(path(QStringLiteral("rel")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running() && RunResults.iaFileLen == 1; }, 20000));
    selectSummaryRow(0);
    QString proposed;
    answerNextDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        proposed = files->selectedFiles().value(0);
        // Accepted without touching the name, which is what a user does by pressing Enter at once.
        dialog->accept();
    });
    item("pumExportchecksumfilescontentToFile")->trigger();
    // The proposal puts "export" before the extension, so rel.sfv becomes rel.export.sfv and the
    // two names cannot meet.
    EXPECT_EQ(proposed, path(QStringLiteral("rel/rel.export.sfv")));
    EXPECT_EQ(read(QStringLiteral("rel/rel.sfv")), QByteArray("; a comment\r\na.txt 363A3020\r\n"));
    EXPECT_EQ(read(QStringLiteral("rel/rel.export.sfv")), QByteArray("a.txt 363A3020\n"));

    // The row is still selected, so the clipboard must receive the same single line that went into
    // the file.
    item("pumExportchecksumfilescontentToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a.txt 363A3020\n"));
}

TEST_F(ResultFilesTest, DoubleClickOnAStatusBarCopiesItsPanels)
{
    open();
    auto* bar = m_window->findChild<QStatusBar*>(QStringLiteral("StatusBarDetails"));
    ASSERT_NE(bar, nullptr);
    QStringList texts;
    int k = 0;
    // Direct children only, so labels nested deeper in the bar do not count as panels. The letters
    // A to E follow the order in which they are found, and the expected text checks that order
    // too.
    for (QLabel* label : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        label->setText(QString(QChar(u'A' + k++)));
        texts.append(label->text());
    }
    ASSERT_EQ(texts.size(), 5);
    // The event goes straight to the bar and not to a label lying under the point.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A|B|C|D|E"));
}

// Every completed target choice goes to the top of the history, which the
// settings file keeps newest first; the parent's stored target is bold, and
// a copy onto a folder of the same name fails without merging.
TEST_F(ResultFilesTest, TargetHistoryKeepsTheNewestAndMarksTheStoredTarget)
{
    open();
    checkBadTree();
    selectSummaryRow(0);
    for (const char* name : {"t1", "t2"})
        QDir().mkpath(path(QString::fromLatin1(name)));
    auto* parent = m_window->findChild<QAction*>(QStringLiteral("pumSFVCopySelectedFolders"));
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(parent->menu(), nullptr);
    // The third round repeats the first target on purpose. The history must then move t1 up
    // instead of listing it twice, giving t1, t2 and a count of 2. The same round also meets the
    // folder t1/rel from the first copy, which provides the failure looked for below.
    for (const char* target : {"t1", "t2", "t1"}) {
        const QString folder = path(QString::fromLatin1(target));
        answerNextDialog([folder](QDialog* question) {
            // Confirming the question opens the folder picker, so the picker's answer is queued
            // before OK is clicked.
            answerNextDialog([folder](QDialog* picker) { chooseFile(picker, folder); });
            clickButton(question, QStringLiteral("OK"));
        });
        auto* select = m_window->findChild<QAction*>(QStringLiteral("pumSFVCopySelectedFolders_Subentry_Select"));
        ASSERT_NE(select, nullptr);
        select->trigger();
    }
    EXPECT_EQ(read(QStringLiteral("t1/rel/a.txt")), QByteArray("hello\n"));
    EXPECT_EQ(read(QStringLiteral("t2/rel/a.txt")), QByteArray("hello\n"));
    // The source stays in place: this was a copy, not a move.
    EXPECT_EQ(read(QStringLiteral("rel/a.txt")), QByteArray("hello\n"));
    bool failedOnExisting = false;
    const ProgressLogModel& log = m_window->progressLogModel();
    for (int i = 0; i < log.rowCount(); ++i)
        failedOnExisting |= log.row(i).text.startsWith(QStringLiteral("(1/1) Could Not Copy The Requested Folder"));
    EXPECT_TRUE(failedOnExisting);

    // Read while the window is still open, so the history has to be stored as choices are made and
    // not first on closing.
    const TIniFile ini(path(QStringLiteral("config/Zandel/zandel.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MoveFoldersDestinations"), QStringLiteral("Entry1"), QString()),
              path(QStringLiteral("t1/")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MoveFoldersDestinations"), QStringLiteral("Entry2"), QString()),
              path(QStringLiteral("t2/")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MoveFoldersDestinations"), QStringLiteral("Entries"), QString()),
              QStringLiteral("2"));
    auto* first = m_window->findChild<QAction*>(QStringLiteral("pumSFVCopySelectedFolders_Subentry_0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), path(QStringLiteral("t1/")));
    EXPECT_EQ(parent->menu()->defaultAction(), first);
}

// A list saved under a name typed without an extension gets the list's
// own, so the load dialog's filter shows it; the next dialog opens where
// the last one was used.
TEST_F(ResultFilesTest, SavedListGetsItsExtensionAndTheNextDialogStartsThere)
{
    open();
    checkBadTree();
    QDir().mkpath(path(QStringLiteral("lists")));
    answerNextDialog([&](QDialog* dialog) { chooseFile(dialog, path(QStringLiteral("lists/mylist"))); });
    item("pumSFVSaveList")->trigger();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("lists/mylist.zdl"))));
    // The extension is part of the one file written; no second file remains under the bare name.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("lists/mylist"))));

    QString folder;
    answerNextDialog([&](QDialog* dialog) {
        // The folder is read while the dialog is open. The dialog belongs to another load command
        // than the save above, so the test also shows that the commands share the last folder.
        folder = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        dialog->reject();
    });
    item("pumBMFLoadList")->trigger();
    EXPECT_EQ(folder, path(QStringLiteral("lists")));
}

// "Select Good Folder(s), ..." selects as "All Good Folders" does, from the
// rows' cells, so a loaded list without run results is served, while the
// copy itself stays with folders that a check established.
TEST_F(ResultFilesTest, SelectGoodFoldersTakesTheRowsCells)
{
    open();
    for (const char* name : {"good", "bad"}) {
        SummaryRow row;
        QDir().mkpath(path(QString::fromLatin1(name)));
        row.Caption = path(QString::fromLatin1(name)) + u'/';
        row.SubItems[0] = QStringLiteral("f.sfv");
        // The caption is column 0 and is kept apart, so the cell of column n lies in SubItems[n -
        // 1].
        row.SubItems[SummaryModel::colChecked - 1] = QStringLiteral("2");
        // The good row gets 2 checked, 0 bad, 0 missing; the other differs by 1 bad file and its
        // state.
        row.SubItems[SummaryModel::colBad - 1] = QString::number(qstrcmp(name, "bad") == 0 ? 1 : 0);
        row.SubItems[SummaryModel::colMissing - 1] = QStringLiteral("0");
        row.StateIndex = qstrcmp(name, "bad") == 0 ? eliFolderBad : eliFolderGood;
        m_window->summaryModel().appendRow(row);
    }
    // Guards the premise: the rows were appended by hand, so no run result stands behind them.
    ASSERT_EQ(RunResults.iaFileLen, 0);
    auto* view = m_window->findChild<QTreeView*>(QStringLiteral("ListViewSFV"));
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount() == 2; }, 2000));
    QString question;
    answerNextDialog([&](QDialog* dialog) {
        question = messageOf(dialog);
        clickButton(dialog, QStringLiteral("Cancel"));
    });
    m_window->findChild<QAction*>(QStringLiteral("SelectGoodFoldersCopyAndDeleteFromList1_Subentry_Select"))
        ->trigger();
    // No check since the program started established the loaded row, so the
    // question names no folder but says that the row was left out.
    EXPECT_TRUE(question.contains(enginetexts::text("sRowsLeftOutNoCheckEstablishedThem").arg(1)))
        << question.toStdString();
    EXPECT_FALSE(question.contains(path(QStringLiteral("good")))) << question.toStdString();
    EXPECT_FALSE(question.contains(path(QStringLiteral("bad")))) << question.toStdString();
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    // Cancelling the question keeps the selection, and of the two rows just the good one is in it.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), path(QStringLiteral("good/")));
    EXPECT_EQ(m_window->summaryModel().rowCount(), 2);
}

// A folder move is a running state: the other commands wait for its end,
// and ESC stops it, also after a command started inside it has ended.
TEST_F(ResultFilesTest, FolderMoveIsARunningStateThatEscStops)
{
    open();
    checkBadTree();
    selectSummaryRow(0);
    QDir().mkpath(path(QStringLiteral("target")));
    bool runningInside = false;
    // These two start as true and runningInside as false, each the opposite of what is expected,
    // so the test fails if the callback never runs.
    bool loadOffered = true;
    bool rescanOffered = true;
    answerNextDialog([&](QDialog* question) {
        // Taken while the question is open: the running state must begin before the target is
        // chosen, not with the first file moved.
        runningInside = m_window->engine().Running();
        loadOffered = m_window->findChild<QAction*>(QStringLiteral("pumSFVLoadList"))->isEnabled();
        rescanOffered = m_window->findChild<QAction*>(QStringLiteral("RescanDirectory1"))->isEnabled();
        answerNextDialog([&](QDialog* picker) { chooseFile(picker, path(QStringLiteral("target"))); });
        clickButton(question, QStringLiteral("OK"));
    });
    // As soon as the move has begun, a command that may run inside it
    // starts and ends; then ESC.
    auto* rename = m_window->findChild<QAction*>(QStringLiteral("pumBMFTryToFindAndRenameMissingFiles"));
    auto* escape = m_window->findChild<QShortcut*>(QStringLiteral("FormShortCutEscape"));
    ASSERT_NE(escape, nullptr);
    // The first log row added after this point serves as the sign that the move is under way.
    const QMetaObject::Connection esc = QObject::connect(&m_window->progressLogModel(), &QAbstractItemModel::rowsInserted,
                                                         escape, [rename, escape, fired = false]() mutable {
                                                             // std::exchange gives back the old value: false for
                                                             // the first row, true afterwards. Rows logged by the
                                                             // commands emitted below therefore return here
                                                             // instead of starting them again.
                                                             if (std::exchange(fired, true))
                                                                 return;
                                                             // Emitting the signal runs the command whatever the
                                                             // action's enabled state; trigger() would depend on
                                                             // it.
                                                             emit rename->triggered();
                                                             emit escape->activated();
                                                         });
    m_window->findChild<QAction*>(QStringLiteral("pumSFVMoveSelectedFolders_Subentry_Select"))->trigger();
    QObject::disconnect(esc);
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(loadOffered);
    EXPECT_FALSE(rescanOffered);
    // Asked without waiting, so the move has to be over by the time trigger() returns.
    EXPECT_FALSE(m_window->engine().Running());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("rel/a.txt"))));
    // A cancelled move leaves the source complete and no partly filled folder in the target.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("target/rel"))));
    const ProgressLogModel& log = m_window->progressLogModel();
    bool cancelled = false;
    for (int i = 0; i < log.rowCount(); ++i)
        cancelled |= log.row(i).text.contains(QStringLiteral("Was Cancelled"));
    EXPECT_TRUE(cancelled);
}

// "Delete All Bad Folder(s)" shows which rows it means by selecting them.
TEST_F(ResultFilesTest, DeleteAllBadFoldersSelectsTheFailedRows)
{
    open();
    write(QStringLiteral("tree/good/a.txt"), "hello\n");
    write(QStringLiteral("tree/good/good.sfv"), "a.txt 363A3020\r\n");
    write(QStringLiteral("tree/rel/bad.txt"), "changed\n");
    write(QStringLiteral("tree/rel/rel.sfv"), "bad.txt 00000000\r\n");
    m_window->checkPath(path(QStringLiteral("tree")));
    // Two checksum files give two results, one good and one failed, so the selection has something
    // to leave out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running() && RunResults.iaFileLen == 2; },
                                20000));
    auto* view = m_window->findChild<QTreeView*>(QStringLiteral("ListViewSFV"));
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount() == 2; }, 2000));
    QStringList selected;
    answerNextDialog([&](QDialog* dialog) {
        // The selection is read while the question is still open, because the user must see the
        // rows meant before answering. Cancel then keeps the files on disk.
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            selected.append(index.data().toString());
        clickButton(dialog, QStringLiteral("Cancel"));
    });
    item("pumSFVDeleteAllBadFoldersIntoRecycleBin")->trigger();
    EXPECT_EQ(selected, QStringList{path(QStringLiteral("tree/rel/"))});
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("tree/rel/bad.txt"))));
}

// The hidden-file box acts when it is clicked: a recheck of a folder row
// right after the click leaves a hidden checksum file out.
TEST_F(ResultFilesTest, HiddenFilesBoxActsAtOnce)
{
    open();
    write(QStringLiteral("f/a.txt"), "hello\n");
    // The leading dot hides the file on Unix. It is the folder's one checksum file, so a search
    // without hidden entries comes back empty.
    write(QStringLiteral("f/.hidden.sfv"), "a.txt 363A3020\r\n");
    SummaryRow row;
    row.Caption = path(QStringLiteral("f/"));
    // The row has no result yet, so the recheck has to search the folder, which is where the
    // hidden-file setting counts.
    row.StateIndex = eliPending;
    m_window->summaryModel().appendRow(row);
    auto* box = m_window->findChild<QCheckBox*>(QStringLiteral("cbDontCheckHiddenFilesFolders"));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(FileSearchAttr, fileSearchWithoutHidden);
    selectSummaryRow(0);
    item("pumSFVRecheckSelected")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running(); }, 20000));
    const ProgressLogModel& log = m_window->progressLogModel();
    bool nothingFound = false;
    for (int i = 0; i < log.rowCount(); ++i)
        nothingFound |= log.row(i).text.contains(QStringLiteral("No Files Found"));
    EXPECT_TRUE(nothingFound);
    // The second click also puts the global back for later tests in the same process, since it
    // outlives this window.
    box->click();
    EXPECT_EQ(FileSearchAttr, fileSearchAllEntries);
}

}  // namespace
