// The window's commands on result files: saved lists through the file
// dialogs, the content export, the status-bar copy and the target history.
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "dialogdriver.h"
#include "inifile.h"
#include "progresslogmodel.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "windowharness.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ResultFilesTest : public WindowFixture {
protected:
    QByteArray read(const QString& rel) const
    {
        QFile file(path(rel));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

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
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running() && RunResults.iaFileLen == 1; },
                                    20000));
    }

    void selectSummaryRow(int row) const
    {
        auto* view = m_window->findChild<QTreeView*>(QStringLiteral("ListViewSFV"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() > row; }, 2000));
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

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
        dialog->accept();
    }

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
    EXPECT_EQ(read(QStringLiteral("saved.zdl.recheck")), (path(QStringLiteral("rel/bad.txt")) + QStringLiteral("\n")).toUtf8());

    RunResults = tFR{};
    m_window->summaryModel().clear();
    QString imported;
    answerNextDialog([&](QDialog* dialog) {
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
    EXPECT_EQ(RunResults.Content[0].sMissingFilenames, QStringList{path(QStringLiteral("rel/bad.txt"))});
    EXPECT_EQ(m_window->summaryModel().resultEntryIndex(0, RunResults), 0);
}

// A save that fails says why in a message dialog (the folder cases are in
// the engine tests; here the name leads into a folder that does not exist).
TEST_F(ResultFilesTest, FailedSaveShowsAnError)
{
    open();
    checkBadTree();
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
    EXPECT_TRUE(question.contains(path(QStringLiteral("saved.zdl")) + QStringLiteral("\n")
                                  + path(QStringLiteral("saved.zdl.recheck"))))
        << question.toStdString();
    EXPECT_EQ(read(QStringLiteral("saved.zdl.recheck")), (path(QStringLiteral("rel/bad.txt")) + QStringLiteral("\r\n")).toUtf8());
}

// Confirming the proposed name of the content export never replaces the
// checksum file, whose stored lines are only the lines it kept.
TEST_F(ResultFilesTest, ExportToFileNeverReplacesTheChecksumFile)
{
    open();
    write(QStringLiteral("rel/a.txt"), "hello\n");
    write(QStringLiteral("rel/rel.sfv"), "; a comment\r\na.txt 363A3020\r\n");
    m_window->checkPath(path(QStringLiteral("rel")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->engine().Running() && RunResults.iaFileLen == 1; }, 20000));
    selectSummaryRow(0);
    QString proposed;
    answerNextDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        proposed = files->selectedFiles().value(0);
        dialog->accept();
    });
    item("pumExportchecksumfilescontentToFile")->trigger();
    EXPECT_EQ(proposed, path(QStringLiteral("rel/rel.export.sfv")));
    EXPECT_EQ(read(QStringLiteral("rel/rel.sfv")), QByteArray("; a comment\r\na.txt 363A3020\r\n"));
    EXPECT_EQ(read(QStringLiteral("rel/rel.export.sfv")), QByteArray("a.txt 363A3020\n"));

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
    for (QLabel* label : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        label->setText(QString(QChar(u'A' + k++)));
        texts.append(label->text());
    }
    ASSERT_EQ(texts.size(), 5);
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
    for (const char* target : {"t1", "t2", "t1"}) {
        const QString folder = path(QString::fromLatin1(target));
        answerNextDialog([folder](QDialog* question) {
            answerNextDialog([folder](QDialog* picker) { chooseFile(picker, folder); });
            clickButton(question, QStringLiteral("OK"));
        });
        auto* select = m_window->findChild<QAction*>(QStringLiteral("pumSFVCopySelectedFolders_Subentry_Select"));
        ASSERT_NE(select, nullptr);
        select->trigger();
    }
    EXPECT_EQ(read(QStringLiteral("t1/rel/a.txt")), QByteArray("hello\n"));
    EXPECT_EQ(read(QStringLiteral("t2/rel/a.txt")), QByteArray("hello\n"));
    EXPECT_EQ(read(QStringLiteral("rel/a.txt")), QByteArray("hello\n"));
    bool failedOnExisting = false;
    const ProgressLogModel& log = m_window->progressLogModel();
    for (int i = 0; i < log.rowCount(); ++i)
        failedOnExisting |= log.row(i).text.startsWith(QStringLiteral("(1/1) Could Not Copy The Requested Folder"));
    EXPECT_TRUE(failedOnExisting);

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

}  // namespace
