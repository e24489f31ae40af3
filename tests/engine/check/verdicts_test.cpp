// SPDX-License-Identifier: GPL-3.0-or-later
// Every verdict means what it says: a folder the walk could not read, a file
// that changed while it was hashed or could not be read, never end a run
// all good, and nothing acts on a file whose digest was not compared.
#include "badfilecommands.h"
#include "creationtests.h"
#include "engineharness.h"
#include "movedirs.h"
#include "nativepath.h"
#include "scopedtrashhome.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include <QCryptographicHash>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

namespace {

// The row of the run's totals, or an empty row.
LogRow totalsRow(const EngineHarness& h)
{
    for (const LogRow& row : h.rows()) {
        if (row.text.contains(QStringLiteral("Result (Total)")))
            return row;
    }
    return LogRow{};
}

// ---- Folders the walk cannot read ----

struct LockedFolderCase {
    const char* name;
    mode_t mode;       // of t/locked
    const char* item;  // what is checked, relative to the tree
};

void PrintTo(const LockedFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

const LockedFolderCase kLockedFolders[] = {
    {"NoAccess", 0000, "t"},
    {"SearchableNotReadable", 0300, "t"},
    {"ReadableNotSearchable", 0600, "t"},
    {"LockedFolderAsked", 0000, "t/locked"},
};

class LockedFolderTest : public ::testing::TestWithParam<LockedFolderCase> {};

// t/open holds a good file, t/locked one with a wrong CRC: what the walk
// cannot see must not pass for good.
TEST_P(LockedFolderTest, IsNamedAndTheRunIsNotAllGood)
{
    RUN_AS_UNPRIVILEGED_USER();
    const LockedFolderCase& c = GetParam();
    TestTree tree;
    tree.write(QStringLiteral("t/open/f.bin"), "abc");
    tree.write(QStringLiteral("t/open/c.sfv"), "f.bin 352441C2\n");
    tree.write(QStringLiteral("t/locked/f.bin"), "abc");
    tree.write(QStringLiteral("t/locked/c.sfv"), "f.bin 00000000\n");
    const std::string locked = nativePath(tree.path(QStringLiteral("t/locked")));
    ASSERT_EQ(::chmod(locked.c_str(), c.mode), 0);
    const auto unlock = qScopeGuard([&locked] { ::chmod(locked.c_str(), 0700); });

    EngineHarness h;
    h.check({tree.path(QString::fromLatin1(c.item))});

    const QString warning = QStringLiteral("Warning: Folder ") + tree.path(QStringLiteral("t/locked/"))
                            + QStringLiteral(" Could Not Be Read (Permission denied)!");
    const int row = h.findRow(warning);
    ASSERT_GE(row, 0) << h.log.rowCount();
    EXPECT_EQ(h.log.row(row).image, eliWarning);
    EXPECT_EQ(h.log.row(row).path, tree.path(QStringLiteral("t/locked/")));
    EXPECT_TRUE(h.engine.tsWarnings.contains(warning));
    EXPECT_NE(prCurrent, eprOK);
    EXPECT_NE(prCurrent, eprNone);
    EXPECT_FALSE(totalsRow(h).text.startsWith(QStringLiteral("- OK -")));
}

INSTANTIATE_TEST_SUITE_P(Modes, LockedFolderTest, ::testing::ValuesIn(kLockedFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// Removes what dirFd holds, folders too, by handles: a tree deeper than the
// path limit cannot be removed by paths.
void removeContentsAt(int dirFd)
{
    DIR* dir = ::fdopendir(::dup(dirFd));
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        if (::unlinkat(dirFd, name.c_str(), 0) == 0)
            continue;
        const int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            removeContentsAt(sub);
            ::close(sub);
        }
        ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    }
}

bool writeAt(int dirFd, const char* name, const QByteArray& content)
{
    const int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), static_cast<size_t>(content.size())) == content.size();
    ::close(fd);
    return ok;
}

// A chain of folders whose path grows past the system's limit: the walk
// checks what it reaches and names the folder where it had to stop.
TEST(TooDeepTreeTest, DepthLimitIsNamedAndTheRunIsNotAllGood)
{
    TestTree tree;
    tree.mkdir(QStringLiteral("deep"));
    const int top = ::open(nativePath(tree.path(QStringLiteral("deep"))).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(top, 0);
    const auto cleanUp = qScopeGuard([top] {
        removeContentsAt(top);
        ::close(top);
    });
    constexpr int kLevels = 30;  // 30 names of 200 characters: well past 4096
    int fd = ::dup(top);
    for (int level = 1; level <= kLevels; ++level) {
        const std::string name = std::to_string(level) + std::string(200, 'd');
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        if (level == 1 || level == kLevels) {
            ASSERT_TRUE(writeAt(fd, "f.bin", "abc"));
            ASSERT_TRUE(writeAt(fd, "c.sfv", level == 1 ? "f.bin 352441C2\n" : "f.bin 00000000\n"));
        }
    }
    ::close(fd);

    EngineHarness h;
    h.check({tree.path(QStringLiteral("deep"))});

    EXPECT_GE(h.findRow(QStringLiteral("- OK - (1/1) f.bin")), 0);
    const int row = h.findRow(QStringLiteral("Could Not Be Read (File name too long)!"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.log.row(row).image, eliWarning);
    EXPECT_TRUE(h.log.row(row).text.startsWith(QStringLiteral("Warning: Folder ") + tree.path(QStringLiteral("deep/"))));
    EXPECT_EQ(prCurrent, eprWarning);
    const LogRow total = totalsRow(h);
    EXPECT_TRUE(total.text.startsWith(QStringLiteral(" Result (Total): 1 GOOD"))) << total.text.toStdString();
    EXPECT_EQ(total.image, eliWarning);
}

// ---- Files that change while they are hashed ----

enum class Change { Append, OverwriteStart };

struct ChangeCase {
    const char* name;
    eChecksumType type;
    Change change;
    bool pool;  // hashing ahead on worker threads allowed
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChangeCase kChanges[] = {
    {"Sha512Append", ecsSHA512, Change::Append, false},
    {"Sha512OverwriteStart", ecsSHA512, Change::OverwriteStart, false},
    {"Crc32Append", ecsSFV, Change::Append, false},
    {"Crc32OverwriteStart", ecsSFV, Change::OverwriteStart, false},
    {"Md5Append", ecsMD5, Change::Append, false},
    {"Md5OverwriteStart", ecsMD5, Change::OverwriteStart, false},
    {"Sha256AppendWithWorkers", ecsSHA256, Change::Append, true},
};

QByteArray bigContent()
{
    // Large enough that every routine serves the run several times.
    QByteArray data(768 * 1024, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131) % 251);
    return data;
}

// The checksum file of type listing big.bin with the digest of content,
// digests from sources other than the program's own.
QPair<QString, QByteArray> listOf(eChecksumType type, const QByteArray& content)
{
    const auto hex = [&content](QCryptographicHash::Algorithm algorithm) {
        return QCryptographicHash::hash(content, algorithm).toHex();
    };
    switch (type) {
    case ecsSFV: return {QStringLiteral("x.sfv"), "big.bin " + crc32Of(content).toLatin1() + '\n'};
    case ecsMD5: return {QStringLiteral("x.md5"), hex(QCryptographicHash::Md5) + " *big.bin\n"};
    case ecsSHA256: return {QStringLiteral("x.sha256"), hex(QCryptographicHash::Sha256) + "  big.bin\n"};
    default: return {QStringLiteral("x.sha512"), hex(QCryptographicHash::Sha512) + "  big.bin\n"};
    }
}

// Changes path from another thread once the run has read the first piece
// of the file in turn: the run's pause points while a file is hashed are
// where it lets messages run, so the change falls between two reads. A
// creation lets messages run once more before it opens the file
// (pumpsBefore).
void changeWhileHashed(EngineHarness& h, const QString& path, Change change, int pumpsBefore = 0)
{
    auto armed = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    auto skip = std::make_shared<int>(pumpsBefore);
    h.engine.setBeforeTurnHook([armed](const QString&) { *armed = true; });
    h.host.onPump = [armed, done, skip, path, change](int) {
        if (!*armed || *done || (*skip)-- > 0)
            return;
        *done = true;
        std::thread writer([&path, change] {
            const int flags = O_WRONLY | O_CLOEXEC | (change == Change::Append ? O_APPEND : 0);
            const int fd = ::open(nativePath(path).c_str(), flags);
            if (fd < 0)
                return;
            const QByteArray bytes = change == Change::Append ? QByteArray("one more line\n") : QByteArray(16, 'X');
            [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
            ::close(fd);
        });
        writer.join();
    };
}

class ChangedWhileHashedTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedWhileHashedTest, IsBadAndLeftAsItIs)
{
    const ChangeCase& c = GetParam();
    ScopedTrashHome trash;
    TestTree tree;
    const QByteArray content = bigContent();
    tree.write(QStringLiteral("x/big.bin"), content);
    const auto [listName, list] = listOf(c.type, content);
    tree.write(QStringLiteral("x/") + listName, list);

    EngineHarness h;
    if (!c.pool)
        h.engine.useDigestPool(std::nullopt);
    h.options.rgHandlingBadFiles = 2;
    changeWhileHashed(h, tree.path(QStringLiteral("x/big.bin")), c.change);
    h.check({tree.path(QStringLiteral("x"))});

    ASSERT_EQ(RunResults.iaFileLen, 1);
    EXPECT_EQ(h.entry(0).iOKFiles, 0);
    EXPECT_EQ(h.entry(0).iBadFiles, 1);
    EXPECT_EQ(prCurrent, eprError);
    EXPECT_TRUE(totalsRow(h).text.startsWith(QStringLiteral("- ERROR - Result (Total): 0 GOOD file(s), 1 BAD")));
    // With workers the change may come before the run opens the file, which
    // it then finds plainly bad.
    if (!c.pool) {
        EXPECT_TRUE(tree.exists(QStringLiteral("x/big.bin")));
        EXPECT_FALSE(h.engine.badVerdictCompared(tree.path(QStringLiteral("x/big.bin"))));
        const int row = h.findRow(QStringLiteral(" Wrong/Missing (File Changed While It Was Checked)"));
        ASSERT_GE(row, 0);
        EXPECT_TRUE(h.log.row(row).text.startsWith(QStringLiteral("- ERROR - (1/1) big.bin ")));
        EXPECT_EQ(h.log.row(row).image, eliFileBad);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedWhileHashedTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChangedWhileHashedTest, CreationLeavesTheFileOutAndSaysWhy)
{
    TestTree tree;
    tree.write(QStringLiteral("set/big.bin"), bigContent());
    EngineHarness h;
    h.engine.useDigestPool(std::nullopt);
    h.options.cbAlwaysPromptForFilename = false;
    changeWhileHashed(h, tree.path(QStringLiteral("set/big.bin")), Change::Append, 1);
    createFor(h, ecsSFV, {tree.path(QStringLiteral("set"))});
    EXPECT_GE(h.findRow(QStringLiteral("big.bin! (The File Changed While It Was Read)")), 0);
    EXPECT_EQ(h.engine.creationFailures(), 1);
}

// ---- Files that cannot be read ----

TEST(UnreadableFileTest, RowNamesTheSystemsReason)
{
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    tree.write(QStringLiteral("x/secret.bin"), "abc");
    tree.write(QStringLiteral("x/x.sha256"),
               "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  secret.bin\n");
    ASSERT_EQ(::chmod(nativePath(tree.path(QStringLiteral("x/secret.bin"))).c_str(), 0000), 0);
    EngineHarness h;
    h.options.rgHandlingBadFiles = 1;
    h.check({tree.path(QStringLiteral("x"))});
    const int row = h.findRow(QStringLiteral(" Wrong/Missing (File Access Error) (Permission denied), 3 byte(s)"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(h.log.row(row).text.startsWith(QStringLiteral("- ERROR - (1/1) secret.bin ")));
    EXPECT_TRUE(tree.exists(QStringLiteral("x/secret.bin")));
    EXPECT_FALSE(tree.exists(QStringLiteral("x/secret.bin.bad")));
    EXPECT_FALSE(h.engine.badVerdictCompared(tree.path(QStringLiteral("x/secret.bin"))));
}

// ---- No command acts on a file whose digest was not compared ----

enum class Command {
    AfterCheckRename,
    AfterCheckTrash,
    AfterCheckFolder,
    DeleteSelected,
    DeleteAll,
    MoveAll,
    DeleteFolderOfRow,
    DeleteFailedFolders,
    MoveBadFolders,
    MoveFoldersWithBadFiles,
};

struct CommandCase {
    const char* name;
    Command command;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

const CommandCase kCommands[] = {
    {"AfterCheckRename", Command::AfterCheckRename},
    {"AfterCheckTrash", Command::AfterCheckTrash},
    {"AfterCheckFolder", Command::AfterCheckFolder},
    {"DeleteSelected", Command::DeleteSelected},
    {"DeleteAll", Command::DeleteAll},
    {"MoveAll", Command::MoveAll},
    {"DeleteFolderOfRow", Command::DeleteFolderOfRow},
    {"DeleteFailedFolders", Command::DeleteFailedFolders},
    {"MoveBadFolders", Command::MoveBadFolders},
    {"MoveFoldersWithBadFiles", Command::MoveFoldersWithBadFiles},
};

class NotComparedCommandTest : public ::testing::TestWithParam<CommandCase> {};

// big.bin changes while it is hashed: its bad verdict compared nothing, so
// neither the action after the check nor a command of the lists touches it
// or its folder.
TEST_P(NotComparedCommandTest, LeavesTheFileAndItsFolder)
{
    const Command command = GetParam().command;
    ScopedTrashHome trash;
    TestTree tree;
    const QByteArray content = bigContent();
    tree.write(QStringLiteral("rel/big.bin"), content);
    tree.write(QStringLiteral("rel/x.sfv"), listOf(ecsSFV, content).second);
    tree.mkdir(QStringLiteral("target"));
    const QString file = tree.path(QStringLiteral("rel/big.bin"));

    EngineHarness h;
    h.engine.useDigestPool(std::nullopt);
    if (command == Command::AfterCheckRename)
        h.options.rgHandlingBadFiles = 1;
    else if (command == Command::AfterCheckTrash)
        h.options.rgHandlingBadFiles = 2;
    else if (command == Command::AfterCheckFolder)
        h.options.rgHandlingBadFiles = 3;
    changeWhileHashed(h, file, Change::Append);
    h.check({tree.path(QStringLiteral("rel"))});
    ASSERT_EQ(h.entry(0).iBadFiles, 1);
    ASSERT_EQ(h.badMissing.rowCount(), 1);
    const QByteArray changed = tree.read(QStringLiteral("rel/big.bin"));

    BadFileCommands commands(h.engine, h.host, h.writer, h.summary, h.badMissing);
    for (int k = 0; k < 5; ++k)
        h.host.answers.push_back(mrOk);
    switch (command) {
    case Command::AfterCheckRename:
    case Command::AfterCheckTrash:
    case Command::AfterCheckFolder: break;
    case Command::DeleteSelected: commands.pumBMFDeleteFileClick({0}); break;
    case Command::DeleteAll: commands.pumDeleteAllFilesClick(); break;
    case Command::MoveAll: commands.moveAllBadFiles(tree.path(QStringLiteral("target"))); break;
    case Command::DeleteFolderOfRow: commands.pumBMFDeleteFolderClick(0); break;
    case Command::DeleteFailedFolders: commands.deleteSummaryFolders({0}, true); break;
    case Command::MoveBadFolders:
    case Command::MoveFoldersWithBadFiles: {
        const QStringList folders =
            collectMoveFolders(command == Command::MoveBadFolders ? 2 : 1, false, h.summary, {}, RunResults, 0, nullptr,
                               [&h](const QString& path) { return h.engine.badVerdictCompared(path); });
        EXPECT_TRUE(folders.isEmpty()) << folders.join(u' ').toStdString();
        break;
    }
    }
    EXPECT_EQ(tree.read(QStringLiteral("rel/big.bin")), changed);
    EXPECT_TRUE(tree.isDir(QStringLiteral("rel")));
    EXPECT_FALSE(tree.exists(QStringLiteral("rel/big.bin.bad")));
    EXPECT_FALSE(QFileInfo::exists(trash.trashedFile(QStringLiteral("big.bin"))));
    EXPECT_FALSE(QFileInfo::exists(trash.trashedFile(QStringLiteral("rel"))));
    EXPECT_TRUE(QDir(tree.path(QStringLiteral("target"))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Commands, NotComparedCommandTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Kilobyte totals ----

struct SizeCase {
    const char* name;
    int files;
    int size;
    const char* kilobytes;  // as the result lines show the sum
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

const SizeCase kSizes[] = {
    {"HundredFilesOf900Bytes", 100, 900, "87 kbyte(s)"},
    {"ThreeFilesJustBelowAKilobyte", 3, 1023, "2 kbyte(s)"},
    {"TwoFilesOfOneAndAHalf", 2, 1536, "3 kbyte(s)"},
};

class KilobyteSumTest : public ::testing::TestWithParam<SizeCase> {};

QByteArray sizedContent(int index, int size)
{
    QByteArray data(size, 'a');
    data.replace(0, 4, QByteArray::number(1000 + index));
    return data;
}

TEST_P(KilobyteSumTest, CheckSumsTheBytesBeforeDividing)
{
    const SizeCase& c = GetParam();
    TestTree tree;
    QByteArray list;
    for (int i = 0; i < c.files; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        const QByteArray content = sizedContent(i, c.size);
        tree.write(QStringLiteral("x/") + name, content);
        list += checksumLine(ecsSFV, name, content);
    }
    tree.write(QStringLiteral("x/x.sfv"), list);
    EngineHarness h;
    h.check({tree.path(QStringLiteral("x"))});
    const QString sum = QStringLiteral(", ") + QString::fromLatin1(c.kilobytes) + QStringLiteral(" calculated in");
    EXPECT_TRUE(h.rowText(h.findRow(QStringLiteral("Result (Directory)"))).contains(sum));
    EXPECT_TRUE(totalsRow(h).text.contains(sum)) << totalsRow(h).text.toStdString();
}

TEST_P(KilobyteSumTest, CreationSumsTheBytesBeforeDividing)
{
    const SizeCase& c = GetParam();
    TestTree tree;
    for (int i = 0; i < c.files; ++i)
        tree.write(QStringLiteral("set/f%1.bin").arg(i), sizedContent(i, c.size));
    EngineHarness h;
    h.options.cbAlwaysPromptForFilename = false;
    createFor(h, ecsSFV, {tree.path(QStringLiteral("set"))});
    const QString sum = QStringLiteral(", ") + QString::fromLatin1(c.kilobytes) + QStringLiteral(" calculated in");
    EXPECT_TRUE(h.rowText(h.findRow(QStringLiteral("Result: "))).contains(sum));
    EXPECT_TRUE(totalsRow(h).text.contains(sum)) << totalsRow(h).text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, KilobyteSumTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
