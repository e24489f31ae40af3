// SPDX-License-Identifier: GPL-3.0-or-later
// The file and folder steps of the commands that move, copy and delete
// results: they never replace, never follow a link out of the tree, and a
// failure leaves the source whole.
#include "nativepath.h"
#include "safefileops.h"
#include "scopedtrashhome.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder on another file system than the temporary folder, when there is one.
class OtherFileSystemDir {
public:
    // QTemporaryDir replaces the X's with a unique suffix and removes the folder with its contents
    // when this object dies. Where the folder cannot be made, isValid() is false, and so is
    // usable().
    OtherFileSystemDir() : m_dir(QStringLiteral("/dev/shm/zandel-test-XXXXXX")) {}
    // Compares device numbers: a folder under /dev/shm helps only if it differs from the temporary
    // folder, because within one file system a plain rename would do. A failed stat() also counts
    // as unusable, and the && order keeps st_dev from being compared before both calls have
    // succeeded.
    bool usable() const
    {
        struct stat a {};
        struct stat b {};
        return m_dir.isValid() && ::stat(QFile::encodeName(m_dir.path()).constData(), &a) == 0
               && ::stat(QFile::encodeName(QDir::tempPath()).constData(), &b) == 0 && a.st_dev != b.st_dev;
    }
    // An empty rel gives the folder with a closing "/", which callers use as a prefix for target
    // names.
    QString path(const QString& rel) const { return m_dir.path() + u'/' + rel; }

private:
    QTemporaryDir m_dir;
};

// Maps each file's path below folder to its content, so two trees can be compared with ==. Folders
// get no entry, so empty ones need a check of their own. A file that cannot be opened reads as
// "?", which still compares equal before and after. Keys keep the leading "/" when folder has no
// closing one: "src/one" gives "/sub/b.bin".
QMap<QString, QByteArray> treeOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Without QDir::System, FIFOs and dangling links would be left out. The iterator does not
    // descend into linked folders, as FollowSymlinks is not set.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // isSymLink() has to be asked first, since isFile() looks through a link at what it points
        // to.
        const QFileInfo info(it.next());
        const QString relative = info.filePath().mid(folder.size());
        QFile file(info.filePath());
        // A FIFO is never opened: nothing would write to it.
        files.insert(relative, info.isSymLink()                                     ? QFile::encodeName(info.symLinkTarget())
                               : !info.isFile()                                    ? QByteArray("<special>")
                               : file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

// Entries beside a target that a transfer left behind (its temporary names).
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The source tree has a nested file, an empty file and an empty folder; the last two would be lost
// by a copy that creates only what has content.
void makeRelease(const TestTree& tree)
{
    tree.write(QStringLiteral("src/one/a.bin"), QByteArray(3000, 'a'));
    tree.write(QStringLiteral("src/one/sub/b.bin"), "bbb");
    tree.write(QStringLiteral("src/one/empty.bin"), QByteArray());
    tree.mkdir(QStringLiteral("src/one/emptyfolder"));
    tree.mkdir(QStringLiteral("target"));
}

enum class Op { Copy, Move };
enum class Prep { None, TargetNameExists, TargetInsideSource, SourceIsHome, LinkToEtc, Fifo, SourceIsLink };

// One row of the table: otherFileSystem picks the target's place, prep changes the scene before
// the transfer, and error is the errno value the result must carry, 0 for success.
struct TransferCase {
    const char* name;
    Op op;
    bool otherFileSystem;
    Prep prep;
    int error;  // expected
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const TransferCase& c, std::ostream* os)
{
    *os << c.name;
}

// The link and FIFO rows go to another file system, where a rename fails and each entry has to be
// created again. The rows with TargetInsideSource stay on one file system by their nature.
const TransferCase kTransfers[] = {
    {"MoveSameFileSystem", Op::Move, false, Prep::None, 0},
    {"MoveOtherFileSystem", Op::Move, true, Prep::None, 0},
    {"CopySameFileSystem", Op::Copy, false, Prep::None, 0},
    {"CopyOtherFileSystem", Op::Copy, true, Prep::None, 0},
    {"MoveOntoExistingName", Op::Move, false, Prep::TargetNameExists, EEXIST},
    {"CopyOntoExistingName", Op::Copy, true, Prep::TargetNameExists, EEXIST},
    {"MoveIntoItself", Op::Move, false, Prep::TargetInsideSource, EINVAL},
    {"CopyIntoItself", Op::Copy, false, Prep::TargetInsideSource, EINVAL},
    {"MoveHome", Op::Move, false, Prep::SourceIsHome, EPERM},
    {"CopyHome", Op::Copy, true, Prep::SourceIsHome, EPERM},
    {"CopyKeepsLinkAsLink", Op::Copy, true, Prep::LinkToEtc, 0},
    {"MoveAcrossKeepsLinkAsLink", Op::Move, true, Prep::LinkToEtc, 0},
    {"MoveAcrossRefusesFifo", Op::Move, true, Prep::Fifo, ENOTSUP},
    {"MoveOfALinkToAFolder", Op::Move, false, Prep::SourceIsLink, ENOTDIR},
};

class FolderTransferTest : public ::testing::TestWithParam<TransferCase> {};

TEST_P(FolderTransferTest, MovesOrCopiesWholeOrNotAtAll)
{
    const TransferCase& c = GetParam();
    ScopedTrashHome home;
    TestTree tree;
    OtherFileSystemDir other;
    if (c.otherFileSystem && !other.usable())
        GTEST_SKIP() << "/dev/shm is not another file system here";
    makeRelease(tree);
    // Both forms end in "/", so a name can be appended directly.
    const QString targetFolder = c.otherFileSystem ? other.path(QString()) : tree.path(QStringLiteral("target/"));
    QString source = tree.path(QStringLiteral("src/one"));
    QString target = targetFolder + QStringLiteral("one");

    switch (c.prep) {
    case Prep::None: break;
    case Prep::TargetNameExists:
        // The target holds a file of its own, so a merge into it or a replacement would show in
        // treeOf().
        QDir().mkpath(target);
        {
            // The inner block ends the QFile's life here, which flushes and closes it before the
            // snapshots below read the tree.
            QFile keep(target + QStringLiteral("/keep.txt"));
            ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
            keep.write("keep");
        }
        break;
    // The parent, src/one/sub, exists already, so the refusal cannot come from a missing folder.
    // Here leftovers() looks inside the source, at "b.bin".
    case Prep::TargetInsideSource: target = source + QStringLiteral("/sub/one"); break;
    case Prep::SourceIsHome:
        {
            QFile note(home.home() + QStringLiteral("/note.txt"));
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write("home");
        }
        source = home.home();
        target = targetFolder + QStringLiteral("home");
        break;
    // A transfer that followed this link would copy the system's own /etc.
    case Prep::LinkToEtc: ASSERT_TRUE(tree.symlink(QStringLiteral("/etc"), QStringLiteral("src/one/etc"))); break;
    case Prep::Fifo:
        // Opening a FIFO for reading blocks until a writer comes, so a transfer that opened it
        // would hang the test.
        ASSERT_EQ(::mkfifo(nativePath(tree.path(QStringLiteral("src/one/pipe"))).c_str(), 0600), 0);
        break;
    case Prep::SourceIsLink:
        ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("src/one")), QStringLiteral("src/link")));
        source = tree.path(QStringLiteral("src/link"));
        target = targetFolder + QStringLiteral("link");
        break;
    }

    // Taken after the preparation, so that the files it added count as part of the expected state.
    const QMap<QString, QByteArray> sourceBefore = treeOf(source);
    const QMap<QString, QByteArray> targetBefore = treeOf(targetFolder);
    // Lists the target's parent by name, because an empty temporary folder beside the target would
    // not show in treeOf().
    const QStringList namesBefore = leftovers(QFileInfo(target).path());
    const FolderTransferResult result = c.op == Op::Move ? moveFolder(source, target) : copyFolder(source, target);

    EXPECT_EQ(result.error, c.error) << result.errorPath.toStdString();
    if (c.error != 0) {
        EXPECT_EQ(treeOf(source), sourceBefore) << "the source changed";
        EXPECT_EQ(treeOf(targetFolder), targetBefore) << "the target changed";
        EXPECT_EQ(leftovers(QFileInfo(target).path()), namesBefore) << "a partial copy was left";
        return;
    }
    // Compared with the snapshot, since after a move the source is gone. Neither path ends in "/",
    // so the keys match.
    EXPECT_EQ(treeOf(target), sourceBefore);
    // treeOf() has no entries for folders, so only this line notices a lost empty one.
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/emptyfolder")).isDir());
    if (c.prep == Prep::LinkToEtc) {
        // symLinkTarget() is empty for anything but a link, so a real folder named "etc" fails
        // here.
        EXPECT_EQ(QFileInfo(target + QStringLiteral("/etc")).symLinkTarget(), QStringLiteral("/etc"));
    }
    EXPECT_EQ(QFileInfo::exists(source), c.op == Op::Copy);
    if (c.op == Op::Copy) {
        EXPECT_EQ(treeOf(source), sourceBefore);
    }
    // In the successful cases the target's parent started out empty, so the new folder must be its
    // sole entry; a temporary name left behind would be a second one.
    EXPECT_EQ(leftovers(QFileInfo(target).path()), QStringList{QFileInfo(target).fileName()});
}

// The lambda turns each row's name into the test's suffix, which must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, FolderTransferTest, ::testing::ValuesIn(kTransfers),
                         [](const auto& info) { return std::string(info.param.name); });

// A file the copy cannot read ends the copy: no partial tree at the target,
// the source as it was, for a copy and for a move to another file system.
TEST(FolderTransferPermissionTest, UnreadableFileLeavesNoPartialCopy)
{
    // Root reads files whatever their mode, so the chmod below would not cause EACCES.
    RUN_AS_UNPRIVILEGED_USER();
    OtherFileSystemDir other;
    if (!other.usable())
        GTEST_SKIP() << "/dev/shm is not another file system here";
    TestTree tree;
    makeRelease(tree);
    // The name sorts last, so a copy going in name order has already written the other files when
    // it fails, and has something to clean up.
    tree.write(QStringLiteral("src/one/z-locked.bin"), "secret");
    ASSERT_EQ(::chmod(nativePath(tree.path(QStringLiteral("src/one/z-locked.bin"))).c_str(), 0), 0);
    const QMap<QString, QByteArray> before = treeOf(tree.path(QStringLiteral("src/one")));
    // Both rounds use the same source and target: the move starts from a clean state only because
    // the failed copy left none of its files.
    for (const bool move : {false, true}) {
        const QString target = other.path(QStringLiteral("one"));
        const FolderTransferResult result = move ? moveFolder(tree.path(QStringLiteral("src/one")), target)
                                                 : copyFolder(tree.path(QStringLiteral("src/one")), target);
        EXPECT_EQ(result.error, EACCES) << move;
        EXPECT_TRUE(result.errorPath.endsWith(QStringLiteral("z-locked.bin")));
        EXPECT_EQ(treeOf(tree.path(QStringLiteral("src/one"))), before);
        EXPECT_TRUE(leftovers(other.path(QString())).isEmpty());
    }
}

// A stop between files ends the copy without a trace at the target.
TEST(FolderTransferTest, StopBetweenFilesLeavesNothing)
{
    TestTree tree;
    OtherFileSystemDir other;
    if (!other.usable())
        GTEST_SKIP() << "/dev/shm is not another file system here";
    makeRelease(tree);
    const QMap<QString, QByteArray> before = treeOf(tree.path(QStringLiteral("src/one")));
    int asked = 0;
    // The callback says stop on its second call and on no other, so the transfer has begun by then
    // and must act on that single answer.
    const FolderTransferResult result = moveFolder(tree.path(QStringLiteral("src/one")), other.path(QStringLiteral("one")),
                                                   [&asked] { return ++asked == 2; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(treeOf(tree.path(QStringLiteral("src/one"))), before);
    EXPECT_TRUE(leftovers(other.path(QString())).isEmpty());
}

struct FileMoveCase {
    const char* name;
    bool otherFileSystem;
    const char* prep;  // "", "exists", "link", "fifo"
    int error;
};

void PrintTo(const FileMoveCase& c, std::ostream* os)
{
    *os << c.name;
}

// A FIFO given as the source itself is EINVAL here, while one found inside a folder being moved is
// ENOTSUP in kTransfers.
const FileMoveCase kFileMoves[] = {
    {"SameFileSystem", false, "", 0},
    {"OtherFileSystem", true, "", 0},
    {"TargetExists", false, "exists", EEXIST},
    {"TargetExistsOtherFileSystem", true, "exists", EEXIST},
    {"SourceIsLink", false, "link", ELOOP},
    {"SourceIsFifo", true, "fifo", EINVAL},
};

class FileMoveTest : public ::testing::TestWithParam<FileMoveCase> {};

TEST_P(FileMoveTest, MovesOnlyRegularFilesAndNeverReplaces)
{
    const FileMoveCase& c = GetParam();
    TestTree tree;
    OtherFileSystemDir other;
    if (c.otherFileSystem && !other.usable())
        GTEST_SKIP() << "/dev/shm is not another file system here";
    // Large enough that a copy through a 64 KiB buffer needs four rounds: three full ones and 3392
    // bytes.
    const QByteArray content(200000, 'x');
    tree.write(QStringLiteral("rel/a.r01"), content);
    QString source = tree.path(QStringLiteral("rel/a.r01"));
    const QString target = c.otherFileSystem ? other.path(QStringLiteral("a.r01")) : tree.path(QStringLiteral("to/a.r01"));
    // Creates "to" in the tree; for the other file system the folder is there already and mkpath()
    // changes nothing.
    QDir().mkpath(QFileInfo(target).path());
    const QString prep = QString::fromLatin1(c.prep);
    if (prep == QLatin1String("exists")) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older");
    } else if (prep == QLatin1String("link")) {
        // The link points at a.r01, so the content check after a refusal also shows that the file
        // behind the link was not moved.
        ASSERT_TRUE(tree.symlink(source, QStringLiteral("rel/link.r01")));
        source = tree.path(QStringLiteral("rel/link.r01"));
    } else if (prep == QLatin1String("fifo")) {
        source = tree.path(QStringLiteral("rel/pipe"));
        ASSERT_EQ(::mkfifo(nativePath(source).c_str(), 0600), 0);
    }
    // Read after the preparation: in the "exists" rows the older a.r01 belongs to the expected
    // names.
    const QStringList besideBefore = leftovers(QFileInfo(target).path());

    EXPECT_EQ(moveFileNoReplace(source, target), c.error);
    if (c.error == 0) {
        EXPECT_FALSE(QFileInfo::exists(source));
        QFile moved(target);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), content);
        return;
    }
    EXPECT_EQ(tree.read(QStringLiteral("rel/a.r01")), content);
    EXPECT_EQ(leftovers(QFileInfo(target).path()), besideBefore);
    // leftovers() compares names alone, so an overwritten target would pass it; the content has to
    // be read as well.
    if (prep == QLatin1String("exists")) {
        QFile older(target);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), QByteArray("older"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileMoveTest, ::testing::ValuesIn(kFileMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectedFolderTest, RefusesRootHomeAndTheirAncestors)
{
    ScopedTrashHome home;
    TestTree tree;
    tree.mkdir(QStringLiteral("data/rel"));
    QDir().mkpath(home.dataHome());
    // A link to the home has a different path text, so comparing strings would not recognise it.
    ASSERT_TRUE(tree.symlink(home.home(), QStringLiteral("homelink")));
    EXPECT_TRUE(isProtectedFolder(QStringLiteral("/")));
    EXPECT_TRUE(isProtectedFolder(home.home()));
    // The home's parent, written with "..": moving or deleting it would take the home along.
    EXPECT_TRUE(isProtectedFolder(home.home() + QStringLiteral("/..")));
    EXPECT_TRUE(isProtectedFolder(tree.path(QStringLiteral("homelink"))));
    EXPECT_TRUE(isProtectedFolder(home.dataHome()));  // holds the trash
    EXPECT_FALSE(isProtectedFolder(tree.path(QStringLiteral("data/rel"))));
    // Being the parent of an ordinary folder does not protect a folder; the refusal is for those
    // that hold the home or the trash.
    EXPECT_FALSE(isProtectedFolder(tree.path(QStringLiteral("data"))));
}

}  // namespace
