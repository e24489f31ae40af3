// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on bad files, missing files and result folders act only on
// what a check of this session established, inside the checksum file's
// tree, and never replace a file.
#include "badfilecommands.h"
#include "engineharness.h"
#include "nativepath.h"
#include "scopedtrashhome.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>

namespace {

// These bytes do not make a file bad by themselves: it is bad when the checksum file lists it
// through wrongLine().
const QByteArray kBad("bad content");
const QByteArray kGoodContent("good content");

// One tree holding every kind of bad file the commands meet: only "real"
// may go.
struct GuardCase {
    const char* name;
    const char* rel;  // relative to the tree
    // True means the file has to end up in the trash, false that it has to be still in its place.
    bool goes;
};

// Each file that stays has one reason of its own. The file names all differ, because the trash is
// searched by name alone.
const GuardCase kGuards[] = {
    {"RealBadFile", "rel/a.bin", true},
    {"EntryLeavingTheTree", "outside/x.bin", false},
    {"ReplacedAfterTheCheck", "rel/c.bin", false},
    {"LinkToAFile", "rel/link.bin", false},
    {"Fifo", "rel/pipe", false},
    {"LoadedFromAList", "outside/z.bin", false},
};

class BadFileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.write(QStringLiteral("rel/a.bin"), kBad);
        tree.write(QStringLiteral("rel/c.bin"), kBad);
        tree.write(QStringLiteral("rel/good.bin"), kGoodContent);
        tree.write(QStringLiteral("outside/x.bin"), kBad);
        tree.write(QStringLiteral("outside/y.bin"), kBad);
        tree.write(QStringLiteral("outside/z.bin"), kBad);
        // The link points at a file that no other entry names, so the tests can tell whether a
        // command followed the link and hit its target.
        ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("outside/y.bin")), QStringLiteral("rel/link.bin")));
        tree.write(QStringLiteral("rel/rel.sfv"),
                   wrongLine(ecsSFV, QStringLiteral("a.bin")) + wrongLine(ecsSFV, QStringLiteral("c.bin"))
                       + wrongLine(ecsSFV, QStringLiteral("link.bin"))
                       + wrongLine(ecsSFV, QStringLiteral("../outside/x.bin"))
                       + checksumLine(ecsSFV, QStringLiteral("good.bin"), kGoodContent));
        // Only rel is checked. outside/x.bin comes in through the ../ entry of the checksum file,
        // and outside/z.bin does not come in at all.
        h.check({tree.path(QStringLiteral("rel"))});
        // Content[0] is used below, so a check without a result has to stop here. A fatal failure
        // in SetUp() also keeps the test body from running.
        ASSERT_GT(RunResults.iaFileLen, 0);

        // After the check: c.bin is replaced by another file of that name,
        // a FIFO joins the bad files, and a row comes from a loaded list.
        tree.write(QStringLiteral("c.new"), kBad);
        // The new file holds the same bytes under the same name, so comparing content or size
        // would not reveal the exchange. rename() puts another file in place, where writing into
        // c.bin would have kept the old one.
        ASSERT_EQ(::rename(nativePath(tree.path(QStringLiteral("c.new"))).c_str(),
                           nativePath(tree.path(QStringLiteral("rel/c.bin"))).c_str()),
                  0);
        ASSERT_EQ(::mkfifo(nativePath(tree.path(QStringLiteral("rel/pipe"))).c_str(), 0600), 0);
        // The FIFO is entered both in the result and, below, as a row, so that a missing entry is
        // not what protects it. Opening a FIFO for reading can block until a writer comes.
        RunResults.Content[0].sBadFilenames.append(tree.path(QStringLiteral("rel/pipe")));
        // This row has no counterpart in RunResults: it looks like a bad file, but no check stands
        // behind it.
        BadMissingRow loaded;
        loaded.Caption = tree.path(QStringLiteral("outside/z.bin"));
        loaded.StateIndex = eliFileBad;
        h.badMissing.appendRow(loaded);
        BadMissingRow fifo;
        fifo.Caption = tree.path(QStringLiteral("rel/pipe"));
        fifo.StateIndex = eliFileBad;
        h.badMissing.appendRow(fifo);
    }

    void expectOnlyRealBadFileTrashed()
    {
        for (const GuardCase& c : kGuards) {
            const QString name = QFileInfo(QString::fromLatin1(c.rel)).fileName();
            // exists() follows links and is false for a broken one, so isSymLink() is asked as
            // well to notice a link that was trashed.
            EXPECT_EQ(QFileInfo(trash.trashedFile(name)).exists() || QFileInfo(trash.trashedFile(name)).isSymLink(),
                      c.goes)
                << c.name;
            // Looking at the tree too catches a file that was deleted outright and never reached
            // the trash.
            EXPECT_EQ(tree.exists(QString::fromLatin1(c.rel)), !c.goes) << c.name;
            if (c.goes) {
                // A trashed file needs its info record, which holds the original path for
                // restoring it.
                EXPECT_TRUE(QFileInfo::exists(trash.trashInfo(name))) << c.name;
            }
        }
        EXPECT_EQ(tree.read(QStringLiteral("rel/good.bin")), kGoodContent);
        // This is the target of rel/link.bin, which has to survive whatever is done to the link.
        EXPECT_EQ(tree.read(QStringLiteral("outside/y.bin")), kBad);
    }

    // Members are built in this order and destroyed in reverse, so trash is in place before the
    // tree and the harness exist and outlasts both.
    ScopedTrashHome trash;
    TestTree tree;
    EngineHarness h;
};

TEST_F(BadFileCommandsTest, DeleteAllTrashesOnlyComparedFilesInsideTheTree)
{
    BadFileCommands commands(h.engine, h.host, h.writer, h.summary, h.badMissing);
    // A single answer is enough, since the command asks once for all files together.
    h.host.answers = {mrOk};
    commands.pumDeleteAllFilesClick();
    expectOnlyRealBadFileTrashed();
    // The replaced c.bin is not passed over silently: the log has to say why it stayed.
    EXPECT_GE(h.findRow(QStringLiteral("Changed After The Check")), 0);
    // -1 means that no row has this path in column 0, so the trashed file has also left the list.
    EXPECT_EQ(h.badMissing.FindListItemByColumn(tree.path(QStringLiteral("rel/a.bin")), 0), -1);
}

TEST_F(BadFileCommandsTest, DeleteSelectedTrashesOnlyComparedFilesAndNamesTheFullPath)
{
    BadFileCommands commands(h.engine, h.host, h.writer, h.summary, h.badMissing);
    // All rows are selected, including those that must be refused.
    QList<int> all;
    for (int row = 0; row < h.badMissing.rowCount(); ++row)
        all.append(row);
    // Far more answers than needed are supplied, so a question about a refused file would be
    // agreed to and then show up in the count below.
    for (int k = 0; k < 20; ++k)
        h.host.answers.push_back(mrOk);
    commands.pumBMFDeleteFileClick(all);
    expectOnlyRealBadFileTrashed();
    const QStringList questions = h.host.callsStartingWith(QStringLiteral("ask This Will Delete The Corrupt File"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(tree.path(QStringLiteral("rel/a.bin"))));
    // The path has to leave the session's result as well as the list on screen, or a later command
    // would meet it again.
    EXPECT_FALSE(RunResults.Content[0].sBadFilenames.contains(tree.path(QStringLiteral("rel/a.bin"))));
}

TEST_F(BadFileCommandsTest, CancelLeavesEverything)
{
    BadFileCommands commands(h.engine, h.host, h.writer, h.summary, h.badMissing);
    h.host.answers = {mrCancel};
    commands.pumDeleteAllFilesClick();
    // a.bin is the one file that OK would have trashed, so it is the one to look at after a
    // cancel.
    EXPECT_EQ(tree.read(QStringLiteral("rel/a.bin")), kBad);
}

// Two bad files with the same folder name and file name map to one target:
// the second is not moved over the first, and no file is lost.
TEST(MoveBadFilesTest, SameNamesNeverReplaceAndOtherFileSystemsCopyWhole)
{
    // The first round moves within the tree's file system, the second to another one, where a
    // rename cannot work and the content has to be copied.
    for (const bool otherFileSystem : {false, true}) {
        ScopedTrashHome trash;
        TestTree tree;
        // /dev/shm is usually a file system in memory, apart from the one with the temporary tree.
        // Where no folder can be made there, the second round is skipped.
        QTemporaryDir shm(QStringLiteral("/dev/shm/zandel-test-XXXXXX"));
        if (otherFileSystem && !shm.isValid())
            continue;
        // 70000 bytes are more than 64 KiB, so a copy that stopped after one block of that size
        // would be noticed. The different digits tell the two files apart.
        const QByteArray first(70000, '1');
        const QByteArray second(70000, '2');
        tree.write(QStringLiteral("root/A/Film/a.r01"), first);
        tree.write(QStringLiteral("root/B/Film/a.r01"), second);
        tree.write(QStringLiteral("root/A/Film/film.sfv"), wrongLine(ecsSFV, QStringLiteral("a.r01")));
        tree.write(QStringLiteral("root/B/Film/film.sfv"), wrongLine(ecsSFV, QStringLiteral("a.r01")));
        const QString target = otherFileSystem ? shm.path() : tree.path(QStringLiteral("target"));
        QDir().mkpath(target);
        EngineHarness h;
        h.check({tree.path(QStringLiteral("root"))});
        ASSERT_EQ(h.badMissing.rowCount(), 2);

        BadFileCommands commands(h.engine, h.host, h.writer, h.summary, h.badMissing);
        commands.moveAllBadFiles(target);

        // moveAllBadFiles() gets its target as an argument and must not ask anything, not even
        // about the name that is already taken.
        EXPECT_EQ(h.host.calls.filter(QStringLiteral("ask")).size(), 0);
        // The log is counted, as one move has to succeed and the other has to be reported as
        // failed.
        int moved = 0;
        int failed = 0;
        for (const LogRow& row : h.rows()) {
            moved += row.text.contains(QStringLiteral("Successfully moved corrupt file")) ? 1 : 0;
            failed += row.text.contains(QStringLiteral("Could not move requested File")) ? 1 : 0;
        }
        EXPECT_EQ(moved, 1) << otherFileSystem;
        EXPECT_EQ(failed, 1) << otherFileSystem;
        QFile movedFile(target + QStringLiteral("/Film/a.r01"));
        ASSERT_TRUE(movedFile.open(QIODevice::ReadOnly));
        const QByteArray movedContent = movedFile.readAll();
        // Which of the two files goes first is not laid down, so the one left behind is looked for
        // in A and then in B.
        const QByteArray left = tree.exists(QStringLiteral("root/A/Film/a.r01")) ? tree.read(QStringLiteral("root/A/Film/a.r01"))
                                                                               : tree.read(QStringLiteral("root/B/Film/a.r01"));
        EXPECT_NE(movedContent, left);
        // Either order is accepted, but both contents have to be complete, so that neither file
        // was cut short or overwritten.
        EXPECT_TRUE((movedContent == first && left == second) || (movedContent == second && left == first));
        // The file that could not be moved keeps its row.
        EXPECT_EQ(h.badMissing.rowCount(), 1);
        // Hidden entries are listed too, so a temporary or partial file left by the copy would
        // fail the test.
        EXPECT_EQ(QDir(target + QStringLiteral("/Film")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("a.r01")});
    }
}

// missing is the path looked for and is not created; present is the one file that is. All paths
// are relative to the tree.
struct RenameCase {
    const char* name;
    const char* missing;
    const char* present;
    const char* offered;  // empty: nothing
};

// The test framework finds this function by its name and prints the case's name, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const RenameCase& c, std::ostream* os)
{
    *os << c.name;
}

// Film.CD1 less its last character gives Film.CD, and name12 less two gives name. For t/a/b.avi,
// cutting b and then the slash would arrive at t/a.avi in the parent folder, which must not be
// offered. With a different letter case the name comes back as it is on disk.
const RenameCase kRenames[] = {
    {"ShortenedBeforeTheExtension", "t/Film.CD1.avi", "t/Film.CD.avi", "t/Film.CD.avi"},
    {"NeverInAParentFolder", "t/a/b.avi", "t/a.avi", ""},
    {"LetterCaseDiffers", "t/Film.CD1.avi", "t/film.cd.avi", "t/film.cd.avi"},
    {"NoExtension", "t/name12", "t/name", "t/name"},
};

class RenameCandidateTest : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenameCandidateTest, SearchesOnlyTheExpectedFilesFolder)
{
    const RenameCase& c = GetParam();
    TestTree tree;
    // The missing file is never written, so its folder t/a has to be made by hand.
    tree.mkdir(QStringLiteral("t/a"));
    tree.write(QString::fromLatin1(c.present), "x");
    const QString offered = QString::fromLatin1(c.offered);
    EXPECT_EQ(BadFileCommands::findRenameCandidate(tree.path(QString::fromLatin1(c.missing))),
              offered.isEmpty() ? QString() : tree.path(offered));
}

// The case name becomes part of the test's name, so it may hold only letters and digits and has to
// be unique.
INSTANTIATE_TEST_SUITE_P(Cases, RenameCandidateTest, ::testing::ValuesIn(kRenames),
                         [](const auto& info) { return std::string(info.param.name); });

// A host whose question makes the expected file appear, as another program might.
class ExpectedAppearsHost : public ScriptedHost {
public:
    int askQuestion(const QString& Msg, TMsgDlgType type, TMsgDlgButtons buttons, bool standardDialog) override
    {
        // The callback runs before the answer is returned, so the file appears after the program
        // has made its offer and before it can act on the yes. An empty callback is skipped.
        if (onAsk)
            onAsk(Msg);
        return ScriptedHost::askQuestion(Msg, type, buttons, standardDialog);
    }
    std::function<void(const QString&)> onAsk;
};

TEST(FindAndRenameTest, RenamesAfterYesAndNeverReplacesAFileThatAppeared)
{
    // The rounds differ only in whether the expected file turns up while the question is open.
    for (const bool appears : {false, true}) {
        TestTree tree;
        tree.write(QStringLiteral("rel/Film.CD.avi"), "stand-in");
        tree.write(QStringLiteral("rel/rel.sfv"), wrongLine(ecsSFV, QStringLiteral("Film.CD1.avi")));
        EngineHarness h;
        h.check({tree.path(QStringLiteral("rel"))});
        ASSERT_EQ(h.badMissing.rowCount(), 1);
        // This host replaces h.host for the commands only; the check above ran with the harness.
        ExpectedAppearsHost host;
        host.answers = {mrYes, mrOk};
        host.onAsk = [&](const QString& msg) {
            // Only the rename question sets this off, so later messages do not write the file
            // again.
            if (appears && msg.startsWith(QStringLiteral("Rename")))
                tree.write(QStringLiteral("rel/Film.CD1.avi"), "appeared");
        };
        BadFileCommands commands(h.engine, host, h.writer, h.summary, h.badMissing);
        bool abort = false;
        commands.pumBMFTryToFindAndRenameMissingFilesClick({0}, abort);
        const QStringList asked = host.callsStartingWith(QStringLiteral("ask Rename"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().contains(tree.path(QStringLiteral("rel/Film.CD.avi"))));
        EXPECT_TRUE(asked.first().contains(tree.path(QStringLiteral("rel/Film.CD1.avi"))));
        // When the file appeared, it keeps its own content and the candidate stays under its old
        // name. Otherwise the candidate's content is found under the expected name and the old
        // name is gone.
        EXPECT_EQ(tree.read(QStringLiteral("rel/Film.CD1.avi")), appears ? QByteArray("appeared") : QByteArray("stand-in"));
        EXPECT_EQ(tree.exists(QStringLiteral("rel/Film.CD.avi")), appears);
        // The flag has to be down again after a refused rename as well as after a successful one.
        EXPECT_FALSE(commands.bRenamingMissingFiles());
    }
}

// The summary folder deletes take only rows of checksum files checked in
// this session, never a protected folder, and name the folders they ask about.
TEST(SummaryFolderDeleteTest, OnlyCheckedFoldersAndNeverHome)
{
    ScopedTrashHome trash;
    TestTree tree;
    tree.write(QStringLiteral("bad/a.bin"), kBad);
    tree.write(QStringLiteral("bad/bad.sfv"), wrongLine(ecsSFV, QStringLiteral("a.bin")));
    // This folder is not checked, yet it holds a real file that would be lost if its row were
    // taken at face value.
    tree.write(QStringLiteral("loaded/keep.bin"), kBad);
    EngineHarness h;
    h.check({tree.path(QStringLiteral("bad"))});
    ASSERT_EQ(h.summary.rowCount(), 1);
    SummaryRow loaded;  // as a saved list brings it back: no result entry of this session
    // The slash at the end matters: ResultKey is caption and file name joined with nothing between
    // them.
    loaded.Caption = tree.path(QStringLiteral("loaded/"));
    loaded.SubItems[0] = QStringLiteral("loaded.sfv");
    loaded.ResultKey = loaded.Caption + loaded.SubItems[0];
    h.summary.appendRow(loaded);
    SummaryRow home;  // a row naming the home folder, paired with a forged entry
    home.Caption = trash.home() + u'/';
    home.SubItems[0] = QStringLiteral("home.sfv");
    home.ResultKey = home.Caption + home.SubItems[0];
    h.summary.appendRow(home);
    // With this entry the home row has a matching result with a bad file, so the missing result
    // that stops the loaded row cannot be what saves the home folder.
    tFREntry forged;
    forged.sSFVFilename = home.ResultKey;
    forged.iGesamt = 1;
    forged.iBadFiles = 1;
    // Room for one more entry is made before the write, and max() keeps the vector from shrinking.
    // With iaFileLen at 1 it needs at least two elements; the entry goes to index 1 and the length
    // becomes 2.
    RunResults.Content.resize(std::max<std::size_t>(RunResults.Content.size(), RunResults.iaFileLen + 1));
    RunResults.Content[static_cast<std::size_t>(RunResults.iaFileLen++)] = forged;

    BadFileCommands commands(h.engine, h.host, h.writer, h.summary, h.badMissing);
    h.host.answers = {mrOk};
    // Row 0 was checked, row 1 is the loaded one and row 2 names the home folder. All three are
    // requested, and only the first may go.
    commands.deleteSummaryFolders({0, 1, 2}, true);
    const QStringList asked = h.host.callsStartingWith(QStringLiteral("ask This Will Delete All Folders"));
    ASSERT_EQ(asked.size(), 1);
    // The question has to name what will be deleted and leave out the loaded folder, which is
    // refused.
    EXPECT_TRUE(asked.first().contains(tree.path(QStringLiteral("bad/"))));
    EXPECT_FALSE(asked.first().contains(tree.path(QStringLiteral("loaded/"))));
    EXPECT_FALSE(tree.exists(QStringLiteral("bad")));
    // The folder arrives in the trash as a whole, not file by file.
    EXPECT_TRUE(QFileInfo(trash.trashedFile(QStringLiteral("bad"))).isDir());
    EXPECT_TRUE(tree.exists(QStringLiteral("loaded/keep.bin")));
    EXPECT_TRUE(QFileInfo(trash.home()).isDir());
    // Three rows less the deleted one: the two refused rows stay in the list.
    EXPECT_EQ(h.summary.rowCount(), 2);
}

}  // namespace

TEST(MoveBadFilesTest, DestinationKeepsTheOwnFolderAndNoDoubleSlash)
{
    // The target ends in a slash on purpose, since joining it with another would give /bad//Film.
    const QString target = QStringLiteral("/bad/");
    EXPECT_EQ(BadFileCommands::badFileDestination(target, QStringLiteral("/data/Film/a.r01")),
              QStringLiteral("/bad/Film/a.r01"));
    // A file in /Film and one in /data/Film get the same destination, because only the last folder
    // name is kept. This is how two bad files can collide.
    EXPECT_EQ(BadFileCommands::badFileDestination(target, QStringLiteral("/Film/a.r01")),
              QStringLiteral("/bad/Film/a.r01"));
    // A file directly under the root has no folder name to keep and goes straight into the target.
    EXPECT_EQ(BadFileCommands::badFileDestination(target, QStringLiteral("/a.r01")), QStringLiteral("/bad/a.r01"));
}
