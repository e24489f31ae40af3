// SPDX-License-Identifier: GPL-3.0-or-later
// The folder copy and move of the result lists: which folders are taken,
// the question, the multi-disc rule and ESC between folders.
#include "engineharness.h"
#include "movedirs.h"
#include "savedlists.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Runs checks over small temporary folder trees and passes what they leave to the folder commands.
// A check, or a saved list that is loaded, fills the harness summary and the global RunResults;
// collectMoveFolders turns both into a folder list, so it has to be called after them. The
// question text and the move itself are tested on folder lists built by hand, without a check
// before them. Case tables drive the collecting and question tests, while the moves run against
// real files and are judged by the files left on disk and the log rows.
struct CollectCase {
    const char* name;
    int iType;
    // 0 takes folders with bad files, 1 those with missing files, 2 both kinds.
    int rgMoveBadFolders;
    QStringList expected;  // relative folders, in order
};

void PrintTo(const CollectCase& c, std::ostream* os)
{
    *os << c.name;
}

// The folder both/ has one bad and one missing file. With iType 1 and setting 2 its row is taken
// once for each kind, so it is expected twice; with iType 2 the same setting gives it once.
const CollectCase kCollects[] = {
    {"SummaryBad", 1, 0, {QStringLiteral("bad/"), QStringLiteral("both/")}},
    {"SummaryMissing", 1, 1, {QStringLiteral("both/"), QStringLiteral("miss/")}},
    {"SummaryBothTakesARowTwice", 1, 2, {QStringLiteral("bad/"), QStringLiteral("both/"), QStringLiteral("both/"), QStringLiteral("miss/")}},
    {"ResultsBad", 2, 0, {QStringLiteral("bad/"), QStringLiteral("both/")}},
    {"ResultsMissing", 2, 1, {QStringLiteral("both/"), QStringLiteral("miss/")}},
    {"ResultsBothOnce", 2, 2, {QStringLiteral("bad/"), QStringLiteral("both/"), QStringLiteral("miss/")}},
};

class CollectMoveFoldersTest : public ::testing::TestWithParam<CollectCase> {};

TEST_P(CollectMoveFoldersTest, TakesTheFoldersTheSettingNames)
{
    const CollectCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("bad/a.bin"), "x");
    // a.bin exists but does not match its line, which makes it bad. A line for gone.bin, which is
    // not written anywhere, makes a missing file instead.
    tree.write(QStringLiteral("bad/bad.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")));
    tree.write(QStringLiteral("both/a.bin"), "x");
    tree.write(QStringLiteral("both/both.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")) + wrongLine(ecsSFV, QStringLiteral("gone.bin")));
    tree.write(QStringLiteral("good/a.bin"), "x");
    tree.write(QStringLiteral("good/good.sfv"), checksumLine(ecsSFV, QStringLiteral("a.bin"), "x"));
    tree.write(QStringLiteral("miss/miss.sfv"), wrongLine(ecsSFV, QStringLiteral("gone.bin")));
    EngineHarness h;
    h.check({tree.path(QStringLiteral("bad")), tree.path(QStringLiteral("both")), tree.path(QStringLiteral("good")),
             tree.path(QStringLiteral("miss"))});
    // An entry naming a file outside its own tree adds no folder.
    RunResults.Content[0].sBadFilenames.append(tree.path(QStringLiteral("good/a.bin")));
    QStringList expected;
    for (const QString& rel : c.expected)
        expected.append(tree.path(rel));
    // The list comparison covers order and repeats too, so a folder taken twice is not hidden.
    EXPECT_EQ(collectMoveFolders(c.iType, false, h.summary, {}, RunResults, c.rgMoveBadFolders), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollectMoveFoldersTest, ::testing::ValuesIn(kCollects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveDirsTest, MultiDiscFoldersAreSkipped)
{
    // The accepted numbers end at 8 for cd and at 6 for disc_, letter case is ignored, and the
    // whole name has to match: cd10 and xcd1 both contain cd1 and are still refused.
    for (const char* name : {"CD1", "Cd1", "cd8", "disc_6", "DISC_1"})
        EXPECT_TRUE(isMultiDiscFolder(QString::fromLatin1(name))) << name;
    for (const char* name : {"cd9", "disc_7", "cd10", "cd", "xcd1"})
        EXPECT_FALSE(isMultiDiscFolder(QString::fromLatin1(name))) << name;
}

struct QuestionCase {
    const char* name;
    int folders;
    // Rows or files that the caller did not take; with 0 the question must not mention them.
    int leftOut;
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The question names every folder by its full path, however many there
// are (the dialog scrolls), and says how many rows were left out.
const QuestionCase kQuestions[] = {
    {"One", 1, 0},
    {"Nineteen", 19, 0},
    {"Twenty", 20, 0},
    {"Hundreds", 300, 0},
    {"SomeLeftOut", 2, 3},
    {"AllLeftOut", 0, 4},
};

class MoveDirsQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(MoveDirsQuestionTest, NamesEveryFolderByItsFullPath)
{
    const QuestionCase& c = GetParam();
    QStringList folders;
    for (int k = 0; k < c.folders; ++k)
        folders.append(QStringLiteral("/d/victim%1/same/").arg(k));
    const QString question = moveDirsQuestion(true, false, folders, c.leftOut);
    EXPECT_TRUE(question.startsWith(QStringLiteral("This Will Move All Selected Folders. Continue?")));
    // Looking for the line ends around a folder shows that it stands on a line of its own; the
    // last one has no line end after it. With no folders the loop does not run, so last() is not
    // called on an empty list.
    for (const QString& folder : std::as_const(folders))
        EXPECT_TRUE(question.contains(QStringLiteral("\r\n") + folder + (folder == folders.last() ? QString() : QStringLiteral("\r\n"))))
            << folder.toStdString();
    EXPECT_EQ(question.contains(QStringLiteral("%1 Row(s) Or File(s) Left Out").arg(c.leftOut)), c.leftOut > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveDirsQuestionTest, ::testing::ValuesIn(kQuestions),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoadedRowsCase {
    const char* name;
    int iType;
    bool bMoveAll;
    int rgMoveBadFolders;
};

void PrintTo(const LoadedRowsCase& c, std::ostream* os)
{
    *os << c.name;
}

const LoadedRowsCase kLoadedRows[] = {
    {"SummaryBad", 1, false, 0},         {"SummaryMissing", 1, false, 1}, {"SummaryBoth", 1, false, 2},
    {"SelectedMoveOrCopy", 1, true, 2}, {"ResultsMissing", 2, false, 1}, {"ResultsBoth", 2, false, 2},
};

class LoadedRowsTest : public ::testing::TestWithParam<LoadedRowsCase> {};

// Rows and entries loaded from a saved list name folders no check of this
// session established: no folder command takes them, whatever they say;
// rows a check wrote after them still count.
TEST_P(LoadedRowsTest, RowsFromASavedListAreNeverTaken)
{
    const LoadedRowsCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("victim/secret"), "keep");
    tree.write(QStringLiteral("victim/x.sfv"), wrongLine(ecsSFV, QStringLiteral("secret")));
    tree.write(QStringLiteral("victim/sub/y.sfv"), wrongLine(ecsSFV, QStringLiteral("gone")));
    const QString victim = tree.path(QStringLiteral("victim/"));
    // Two summary rows that both name the victim folder, one for each checksum file written above.
    // The .recheck file beside the list supplies the single result entry, so both sources of
    // collectMoveFolders hold loaded data.
    tree.write(QStringLiteral("l.zdl"), (victim + QStringLiteral("|4|x.sfv|1|1|0|1|1\r\n") + victim
                                         + QStringLiteral("|4|sub/y.sfv|1|1|0|1|1\r\n"))
                                            .toUtf8());
    tree.write(QStringLiteral("l.zdl.recheck"), (victim + QStringLiteral("secret\r\n")).toUtf8());
    EngineHarness h;
    QString error;
    ASSERT_EQ(LoadListviewItems(tree.path(QStringLiteral("l.zdl")), h.summary, RunResults, &error), 2)
        << error.toStdString();
    ASSERT_EQ(RunResults.iaFileLen, 1);
    int leftOut = 0;
    // Both rows are passed as selected, so an empty result comes from where the rows were loaded
    // from and not from a missing selection. The count of left out rows must rise above 0 so that
    // the user can be told.
    EXPECT_EQ(collectMoveFolders(c.iType, c.bMoveAll, h.summary, {0, 1}, RunResults, c.rgMoveBadFolders, &leftOut),
              QStringList());
    EXPECT_GT(leftOut, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadedRowsTest, ::testing::ValuesIn(kLoadedRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveDirsTest, EscBetweenFoldersCancelsAndKeepsTheRest)
{
    TestTree tree;
    tree.write(QStringLiteral("a/x.bin"), "a");
    tree.write(QStringLiteral("b/y.bin"), "b");
    tree.write(QStringLiteral("Rel/CD1/z.bin"), "z");
    tree.mkdir(QStringLiteral("target"));
    EngineHarness h;
    bool abort = false;
    // The third pump has to fall after folder a is done and before b starts. An added or removed
    // pump in moveFoldersInto shifts that point, and the number here must follow.
    h.host.onPump = [&](int pump) {
        if (pump == 3)
            abort = true;
    };
    const bool ran = moveFoldersInto({tree.path(QStringLiteral("Rel/CD1/")), tree.path(QStringLiteral("a/")),
                                      tree.path(QStringLiteral("b/"))},
                                     tree.path(QStringLiteral("target")), false, h.host, h.writer, abort);
    EXPECT_FALSE(ran);
    // The move clears the flag once it has acted on it; left set, it would cancel the next
    // operation as well.
    EXPECT_FALSE(abort);
    EXPECT_TRUE(tree.exists(QStringLiteral("Rel/CD1/z.bin")));
    EXPECT_EQ(tree.read(QStringLiteral("target/a/x.bin")), QByteArray("a"));
    EXPECT_TRUE(tree.exists(QStringLiteral("b/y.bin")));
    EXPECT_FALSE(tree.exists(QStringLiteral("target/b")));
    EXPECT_GE(h.findRow(QStringLiteral("Seems To Be A Part Of Multiple-CD Subdirs")), 0);
    EXPECT_TRUE(h.rows().back().text.endsWith(QStringLiteral("Operation \"Moving Directories\" Was Cancelled!")));
}

TEST(MoveDirsTest, ExistingTargetNameIsLoggedAndNothingMerges)
{
    TestTree tree;
    tree.write(QStringLiteral("src/one/x.bin"), "new");
    tree.write(QStringLiteral("target/one/x.bin"), "old");
    EngineHarness h;
    bool abort = false;
    // A folder that could not be copied is logged and the run still returns true; false is what
    // the cancelled run above returns.
    EXPECT_TRUE(moveFoldersInto({tree.path(QStringLiteral("src/one/"))}, tree.path(QStringLiteral("target")), true,
                                h.host, h.writer, abort));
    EXPECT_EQ(tree.read(QStringLiteral("target/one/x.bin")), QByteArray("old"));
    EXPECT_EQ(tree.read(QStringLiteral("src/one/x.bin")), QByteArray("new"));
    EXPECT_GE(h.findRow(QStringLiteral("Could Not Copy The Requested Folder")), 0);
}

}  // namespace
