// The folder copy and move of the result lists: which folders are taken,
// the question, the multi-disc rule and ESC between folders.
#include "engineharness.h"
#include "movedirs.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CollectCase {
    const char* name;
    int iType;
    int rgMoveBadFolders;
    QStringList expected;  // relative folders, in order
};

void PrintTo(const CollectCase& c, std::ostream* os)
{
    *os << c.name;
}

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
    EXPECT_EQ(collectMoveFolders(c.iType, false, h.summary, {}, RunResults, c.rgMoveBadFolders), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollectMoveFoldersTest, ::testing::ValuesIn(kCollects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveDirsTest, MultiDiscFoldersAreSkipped)
{
    for (const char* name : {"CD1", "Cd1", "cd8", "disc_6", "DISC_1"})
        EXPECT_TRUE(isMultiDiscFolder(QString::fromLatin1(name))) << name;
    for (const char* name : {"cd9", "disc_7", "cd10", "cd", "xcd1"})
        EXPECT_FALSE(isMultiDiscFolder(QString::fromLatin1(name))) << name;
}

TEST(MoveDirsTest, QuestionNamesFoldersBelowTwenty)
{
    QStringList folders;
    for (int k = 0; k < 19; ++k)
        folders.append(QStringLiteral("/d/f%1/").arg(k));
    const QString nineteen = moveDirsQuestion(false, false, folders);
    EXPECT_TRUE(nineteen.startsWith(QStringLiteral("This Will Move All Folders Containing Bad/Missing Files. Continue?\r\n")));
    EXPECT_TRUE(nineteen.contains(QStringLiteral("\r\nf18")));
    folders.append(QStringLiteral("/d/f19/"));
    EXPECT_EQ(moveDirsQuestion(true, true, folders), QStringLiteral("This Will Copy All Selected Folders. Continue?"));
}

TEST(MoveDirsTest, EscBetweenFoldersCancelsAndKeepsTheRest)
{
    TestTree tree;
    tree.write(QStringLiteral("a/x.bin"), "a");
    tree.write(QStringLiteral("b/y.bin"), "b");
    tree.write(QStringLiteral("Rel/CD1/z.bin"), "z");
    tree.mkdir(QStringLiteral("target"));
    EngineHarness h;
    bool abort = false;
    h.host.onPump = [&](int pump) {
        if (pump == 3)
            abort = true;
    };
    const bool ran = moveFoldersInto({tree.path(QStringLiteral("Rel/CD1/")), tree.path(QStringLiteral("a/")),
                                      tree.path(QStringLiteral("b/"))},
                                     tree.path(QStringLiteral("target")), false, h.host, h.writer, abort);
    EXPECT_FALSE(ran);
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
    EXPECT_TRUE(moveFoldersInto({tree.path(QStringLiteral("src/one/"))}, tree.path(QStringLiteral("target")), true,
                                h.host, h.writer, abort));
    EXPECT_EQ(tree.read(QStringLiteral("target/one/x.bin")), QByteArray("old"));
    EXPECT_EQ(tree.read(QStringLiteral("src/one/x.bin")), QByteArray("new"));
    EXPECT_GE(h.findRow(QStringLiteral("Could Not Copy The Requested Folder")), 0);
}

}  // namespace
