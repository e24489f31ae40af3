// SPDX-License-Identifier: GPL-3.0-or-later
// Looks at listed files through their folders held open find exactly what a
// look by the whole path finds, in whatever order the folders come, and a
// check through them reports what it always did.
#include "engineharness.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include "heldfolders.h"
#include "nativepath.h"
#include "pathtext.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a look at native gives, by the whole path or through held folders.
struct Seen {
    bool there = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    mode_t mode = 0;
    bool operator==(const Seen&) const = default;
};

Seen seenByPath(const std::string& native)
{
    struct stat st {};
    Seen seen;
    seen.there = ::stat(native.c_str(), &st) == 0;
    if (seen.there)
        seen = Seen{true, st.st_dev, st.st_ino, st.st_size, st.st_mode};
    return seen;
}

Seen seenHeld(HeldFolders& held, std::uint32_t folder, const QString& folderText, const std::string& native)
{
    struct stat st {};
    Seen seen;
    seen.there = held.look(folder, folderText, native, st);
    if (seen.there)
        seen = Seen{true, st.st_dev, st.st_ino, st.st_size, st.st_mode};
    return seen;
}

struct Listed {
    QString folder;
    QString name;
};

// Every name in each of the folders, the folders visited in a shuffled
// order, each name looked at once; every folder has enough entries to be
// held. Returns the most folders held at once.
std::size_t expectSameAsByPath(const std::vector<QString>& folders, const std::vector<QString>& names,
                               std::size_t repeat = HeldFolders::kMinEntries)
{
    std::vector<std::pair<std::uint32_t, QString>> entries;
    for (std::uint32_t f = 0; f < folders.size(); ++f)
        for (std::size_t r = 0; r < repeat; ++r)
            for (const QString& name : names)
                entries.emplace_back(f, name);
    std::mt19937 random(7);
    std::shuffle(entries.begin(), entries.end(), random);
    std::vector<int> entriesIn(folders.size());
    for (const auto& entry : entries)
        ++entriesIn[entry.first];

    HeldFolders held;
    held.plan(entriesIn);
    std::size_t most = 0;
    for (const auto& [f, name] : entries) {
        const std::string native = nativePath(entryPath(folders[f], name));
        EXPECT_EQ(seenHeld(held, f, folders[f], native), seenByPath(native))
            << native << " in " << folders[f].toStdString();
        most = std::max(most, held.heldCount());
    }
    EXPECT_EQ(held.heldCount(), 0u) << "a folder stayed open after its last entry";
    return most;
}

}  // namespace

TEST(HeldFoldersTest, FindsWhatThePathFinds)
{
    TestTree tree;
    tree.write(QStringLiteral("plain/a.bin"), "a");
    tree.write(QStringLiteral("plain/with space #1 \u00e4.bin"), "odd");
    tree.write(QStringLiteral("plain/sub/deeper.bin"), "deep");
    tree.write(QStringLiteral("beside/b.bin"), "beside");
    tree.mkdir(QStringLiteral("plain/folder.bin"));
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("plain/a.bin")), QStringLiteral("plain/link.bin")));
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("plain/gone.bin")), QStringLiteral("plain/dangling.bin")));
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("plain")), QStringLiteral("linked")));
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("plain/a.bin")), QStringLiteral("fileLink")));
    // A name that is not valid UTF-8, as it comes from a checksum file.
    const QString rawName = pathFromNative("raw\xff\xfe.bin");
    std::FILE* raw = std::fopen(nativePath(tree.path(QStringLiteral("plain/")) + rawName).c_str(), "w");
    ASSERT_NE(raw, nullptr);
    std::fclose(raw);

    const std::vector<QString> folders = {
        tree.path(QStringLiteral("plain/")),
        tree.path(QStringLiteral("plain")),             // no closing "/"
        tree.path(QStringLiteral("linked/")),           // a link to a folder
        tree.path(QStringLiteral("plain/sub/../")),     // ".." after a folder
        tree.path(QStringLiteral("missing/")),          // no such folder
        tree.path(QStringLiteral("fileLink/")),         // a link to a file
        tree.path(QStringLiteral("plain/a.bin/")),      // a file
        tree.path(QStringLiteral("plain//")),           // a doubled "/"
    };
    const std::vector<QString> names = {
        QStringLiteral("a.bin"),       QStringLiteral("with space #1 \u00e4.bin"),
        QStringLiteral("sub/deeper.bin"), QStringLiteral("../beside/b.bin"),
        QStringLiteral("folder.bin"),  QStringLiteral("link.bin"),
        QStringLiteral("dangling.bin"), QStringLiteral("none.bin"),
        QStringLiteral("/a.bin"),      QStringLiteral("."),
        QStringLiteral(""),            rawName,
    };
    expectSameAsByPath(folders, names);
    // The temporary folder's removal goes by decoded names, which this one
    // does not survive.
    ::unlink(nativePath(tree.path(QStringLiteral("plain/")) + rawName).c_str());
}

TEST(HeldFoldersTest, HoldsNoMoreThanItsCapacityAndClosesEachFolderAfterItsLastEntry)
{
    TestTree tree;
    std::vector<QString> folders;
    const std::size_t count = HeldFolders::kCapacity + 40;
    for (std::size_t f = 0; f < count; ++f) {
        const QString folder = QStringLiteral("f%1/").arg(f);
        tree.write(folder + QStringLiteral("x.bin"), QByteArray::number(static_cast<qulonglong>(f)));
        folders.push_back(tree.path(folder));
    }
    const std::size_t most = expectSameAsByPath(folders, {QStringLiteral("x.bin"), QStringLiteral("y.bin")});
    EXPECT_LE(most, HeldFolders::kCapacity);
    EXPECT_GT(most, 8u) << "shuffled folders are held side by side";
}

TEST(HeldFoldersTest, AFolderWithFewEntriesIsNotOpened)
{
    TestTree tree;
    tree.write(QStringLiteral("few/a.bin"), "a");
    HeldFolders held;
    held.plan({HeldFolders::kMinEntries - 1});
    struct stat st {};
    EXPECT_TRUE(held.look(0, tree.path(QStringLiteral("few/")), nativePath(tree.path(QStringLiteral("few/a.bin"))), st));
    EXPECT_EQ(held.heldCount(), 0u);
}

// After clear(), a folder replaced under its name is the new one.
TEST(HeldFoldersTest, AfterClearAReplacedFolderIsLookedAtAnew)
{
    TestTree tree;
    tree.write(QStringLiteral("d/old.bin"), "old");
    const QString folder = tree.path(QStringLiteral("d/"));
    HeldFolders held;
    held.plan({100});
    struct stat st {};
    ASSERT_TRUE(held.look(0, folder, nativePath(folder + QStringLiteral("old.bin")), st));
    ASSERT_EQ(held.heldCount(), 1u);
    held.clear();
    ASSERT_TRUE(QFile::rename(folder.chopped(1), tree.path(QStringLiteral("away"))));
    tree.write(QStringLiteral("d/new.bin"), "new");
    EXPECT_FALSE(held.look(0, folder, nativePath(folder + QStringLiteral("old.bin")), st));
    EXPECT_TRUE(held.look(0, folder, nativePath(folder + QStringLiteral("new.bin")), st));
    EXPECT_EQ(held.heldCount(), 1u);
    held.reset();
    EXPECT_EQ(held.heldCount(), 0u);
}

// refresh() reopens only once the looks have paid for the opening.
TEST(HeldFoldersTest, RefreshWaitsUntilTheLooksHavePaidForReopening)
{
    TestTree tree;
    tree.write(QStringLiteral("d/a.bin"), "a");
    const QString folder = tree.path(QStringLiteral("d/"));
    const std::string file = nativePath(folder + QStringLiteral("a.bin"));
    HeldFolders held;
    held.plan({1000});
    struct stat st {};
    ASSERT_TRUE(held.look(0, folder, file, st));
    held.refresh();
    EXPECT_EQ(held.heldCount(), 1u) << "closed after a single look";
    for (int k = 0; k < 100; ++k)
        ASSERT_TRUE(held.look(0, folder, file, st));
    held.refresh();
    EXPECT_EQ(held.heldCount(), 0u);
    ASSERT_TRUE(held.look(0, folder, file, st));
    EXPECT_EQ(held.heldCount(), 1u);
}

// A folder nobody may search stays unsearchable through a handle: whether
// it was so from the start or became so while held.
TEST(HeldFoldersTest, AnUnsearchableFolderHidesItsFilesAsThePathDoes)
{
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    tree.write(QStringLiteral("locked/a.bin"), "a");
    tree.write(QStringLiteral("later/a.bin"), "a");
    const QString locked = tree.path(QStringLiteral("locked/"));
    const QString later = tree.path(QStringLiteral("later/"));
    ASSERT_EQ(::chmod(nativePath(locked).c_str(), 0), 0);

    HeldFolders held;
    held.plan({100, 100});
    struct stat st {};
    const std::string lockedFile = nativePath(locked + QStringLiteral("a.bin"));
    const std::string laterFile = nativePath(later + QStringLiteral("a.bin"));
    EXPECT_EQ(held.look(0, locked, lockedFile, st), seenByPath(lockedFile).there);
    EXPECT_FALSE(seenByPath(lockedFile).there);
    EXPECT_TRUE(held.look(1, later, laterFile, st));
    ASSERT_EQ(::chmod(nativePath(later).c_str(), 0), 0);
    EXPECT_EQ(held.look(1, later, laterFile, st), seenByPath(laterFile).there);
    EXPECT_FALSE(seenByPath(laterFile).there);
    ::chmod(nativePath(locked).c_str(), 0700);
    ::chmod(nativePath(later).c_str(), 0700);
}

// A check over folders visited out of order, beside a missing folder, a
// folder reached through a link and one nobody may search, reports each
// file as a look by its whole path does.
TEST(HeldFoldersTest, ACheckThroughHeldFoldersCountsAsBefore)
{
    RUN_AS_UNPRIVILEGED_USER();
    for (const eChecksumType type : {ecsSFV, ecsMD5, ecsSHA256}) {
        TestTree tree;
        QByteArray list;
        const int perFolder = HeldFolders::kMinEntries + 4;
        for (const char* folder : {"a", "b", "odd \u00e4 #", "real", "locked"}) {
            for (int k = 0; k < perFolder; ++k) {
                const QString rel = QString::fromUtf8(folder) + QStringLiteral("/f%1.bin").arg(k);
                const QByteArray content = rel.toUtf8();
                tree.write(QStringLiteral("rel/") + rel, content);
                // One bad file in "a".
                list += (k == 3 && rel.startsWith(u'a')) ? wrongLine(type, rel) : checksumLine(type, rel, content);
            }
        }
        ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("rel/real")), QStringLiteral("rel/linked")));
        for (int k = 0; k < perFolder; ++k) {
            const QString name = QStringLiteral("/f%1.bin").arg(k);
            list += checksumLine(type, QStringLiteral("linked") + name, (QStringLiteral("real") + name).toUtf8());
            list += checksumLine(type, QStringLiteral("gone") + name, "x");
        }
        tree.write(QStringLiteral("rel/list") + aCHTypes[type].sExtension, list);
        ASSERT_EQ(::chmod(nativePath(tree.path(QStringLiteral("rel/locked"))).c_str(), 0), 0);

        EngineHarness h;
        h.check({tree.path(QStringLiteral("rel"))});
        ::chmod(nativePath(tree.path(QStringLiteral("rel/locked"))).c_str(), 0700);

        EXPECT_EQ(TotalGood, 5 * perFolder - 1) << typeName(type);
        EXPECT_EQ(TotalBad, 1) << typeName(type);
        EXPECT_EQ(TotalMissing, 2 * perFolder) << typeName(type);
    }
}
