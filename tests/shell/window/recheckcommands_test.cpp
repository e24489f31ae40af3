// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "checksumtypes.h"
#include "dialogdriver.h"
#include "frmsfvrecheckchosenfiles.h"
#include "progresslogmodel.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "windowharness.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the recheck commands through the real dialog and the real main window and reads the
// outcome from dialog marks, log rows and summary rows. The window tests start from a finished
// check of three good files. From there they select a row, queue the answer to the coming dialog,
// trigger the action and wait until the engine stops. The answer has to be queued before the
// trigger, because the dialog opens while the command runs. The log carries the setup run's rows
// too, so a test has to tell old rows from new ones.
TEST(RecheckChosenFilesDialog, InvertTwiceRestoresTheMarksAndSelectAllChecksEvery)
{
    TfrmSFVRecheckChosenFiles dialog;
    dialog.setEntries({u("a.txt"), u("b.txt"), u("c.txt")});
    EXPECT_EQ(dialog.checkedEntries(), (std::vector<bool>{true, true, true}));
    auto* list = dialog.findChild<QListWidget*>(u("cblSFVFileList"));
    ASSERT_NE(list, nullptr);
    // With only the middle mark cleared, the pattern differs from its inverse and from all-set, so
    // an invert that merely set or cleared everything would show.
    list->item(1)->setCheckState(Qt::Unchecked);
    auto* invert = dialog.findChild<QAction*>(u("InvertSelection1"));
    ASSERT_NE(invert, nullptr);
    invert->trigger();
    EXPECT_EQ(dialog.checkedEntries(), (std::vector<bool>{false, true, false}));
    invert->trigger();
    EXPECT_EQ(dialog.checkedEntries(), (std::vector<bool>{true, false, true}));
    dialog.findChild<QAction*>(u("miSelectAll"))->trigger();
    EXPECT_EQ(dialog.checkedEntries(), (std::vector<bool>{true, true, true}));
}

// The window with a checked tree of three good files in one SFV file.
class RecheckWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        write(u("tree/a.txt"), "hello\n");
        write(u("tree/data.txt"), "world\n");
        write(u("tree/other.txt"), "other\n");
        // The sums belong to the exact bytes written above, newline included; changing a text
        // means changing its sum, or the count of three good files below fails.
        write(u("tree/x.sfv"), "a.txt 363A3020\r\ndata.txt DD3861A8\r\nother.txt 09607E6E\r\n");
        m_window = openTestWindow(path());
        m_window->checkPath(path(u("tree/x.sfv")));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
        // half-checked tree.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running(); }, 20000));
        ASSERT_EQ(RunResults.Content.at(0).iOKFiles, 3);
    }

    void TearDown() override
    {
        if (m_window)
            m_window->close();
        WindowFixture::TearDown();
    }

    // Copies the texts, so a list taken before a command can be compared with one taken after it.
    QStringList logTexts() const
    {
        QStringList texts;
        const ProgressLogModel& log = m_window->progressLogModel();
        for (int i = 0; i < log.rowCount(); ++i)
            texts.append(log.row(i).text);
        return texts;
    }

    void selectRow(const char* viewName, int row) const
    {
        auto* view = m_window->findChild<QTreeView*>(QString::fromLatin1(viewName));
        // A failed assertion leaves only this helper, not the calling test; such a helper has to
        // return void.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() > row; }, 2000));
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Triggers the command as its menu item does; its enabling is the menu's.
    void run(const char* name) const
    {
        QAction* item = m_window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        // QAction::trigger does nothing while the action is disabled.
        item->setEnabled(true);
        item->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running(); }, 20000));
    }
};

TEST_F(RecheckWindowTest, ChosenEntriesRecheckOnlyTheCheckedFiles)
{
    selectRow("ListViewSFV", 0);
    answerNextDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), u("frmSFVRecheckChosenFiles"));
        auto* list = dialog->findChild<QListWidget*>(u("cblSFVFileList"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < list->count(); ++i) {
            // Looked up by text, so the test does not depend on the order of the entries.
            if (list->item(i)->text() == u("data.txt"))
                list->item(i)->setCheckState(Qt::Unchecked);
        }
        clickButton(dialog, u("btnOK"));
    });
    // The setup run logged three OK rows already; counting from here leaves the two of the
    // recheck.
    const qsizetype before = logTexts().size();
    run("pumSFVRecheckChosenFiles");
    const QStringList texts = logTexts().mid(before);
    EXPECT_EQ(texts.filter(u("- OK - (")).size(), 2);
    EXPECT_TRUE(texts.filter(u("data.txt")).isEmpty());
    // The choice must not outlive its run, or a later check would be narrowed by it.
    EXPECT_EQ(m_window->engine().tsChoseFilesCheckList, nullptr);
}

TEST_F(RecheckWindowTest, CancelledChoiceChecksNothing)
{
    selectRow("ListViewSFV", 0);
    const QStringList before = logTexts();
    answerNextDialog([](QDialog* dialog) {
        // The marks are changed first, so the test also shows that Cancel drops an altered choice.
        dialog->findChild<QAction*>(u("InvertSelection1"))->trigger();
        clickButton(dialog, u("btnCancel"));
    });
    run("pumSFVRecheckChosenFiles");
    EXPECT_EQ(logTexts(), before);
}

TEST_F(RecheckWindowTest, LogRowRechecksTheFileItRecorded)
{
    // The log row still says OK for the old content; the recheck has to read the file again to
    // find the difference.
    write(u("tree/data.txt"), "changed\n");
    const ProgressLogModel& log = m_window->progressLogModel();
    int row = -1;
    for (int i = 0; i < log.rowCount(); ++i) {
        if (log.row(i).text.startsWith(u("- OK - (2/3) data.txt")))
            row = i;
    }
    ASSERT_GE(row, 0);
    selectRow("ListViewProgress", row);
    auto* view = m_window->findChild<QTreeView*>(u("ListViewProgress"));
    // Here the action is not enabled by hand as in run(): after the menu request it must be
    // enabled and carry the path of the row's file.
    emit view->customContextMenuRequested(QPoint(1, 1));
    QAction* item = m_window->findChild<QAction*>(u("pumReCheckselectedfile"));
    ASSERT_TRUE(item->isEnabled());
    EXPECT_EQ(item->data().toString(), path(u("tree/data.txt")));
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running(); }, 20000));
    // The setup run counted this file as 2/3; 1/1 shows a run over this file alone.
    EXPECT_FALSE(logTexts().filter(u("- ERROR - (1/1) data.txt (CRC ")).isEmpty());
}

// "Rescan Last Directory" after a checksum file was checked alone walks
// that file's folder.
TEST_F(RecheckWindowTest, RescanWalksTheFolderOfTheLastFile)
{
    // Written after the setup check, which was given x.sfv alone, so only a walk of the folder can
    // come across it.
    write(u("tree/other.sfv"), "other.txt 00000000\r\n");
    run("RescanDirectory1");
    const QStringList texts = logTexts();
    EXPECT_EQ(texts.filter(u("Parsing The Following")).size(), 2);
    EXPECT_FALSE(texts.filter(u("other.sfv")).isEmpty());
    EXPECT_EQ(m_window->summaryModel().rowCount(), 2);
}

}  // namespace
