// SPDX-License-Identifier: GPL-3.0-or-later
// Hashing ahead on worker threads: a check or a creation with workers
// writes exactly the rows, summary and bad-and-missing list that one file at
// a time writes, whatever the files do meanwhile.
#include "creationtests.h"
#include "engineharness.h"
#include "testtree.h"
#include "unprivilegedrun.h"

#include "digestpool.h"
#include "readahead.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

// Test files are made a moment before the run; workers normally leave such
// files to the run's thread, since a second change within one tick of the
// file times would go unseen. The tests give every file an old
// modification time instead, and each change a new one.
DigestPool::Limits testLimits()
{
    DigestPool::Limits limits;
    limits.workers = 4;
    limits.filesAhead = 8;  // small, so that the look-ahead fills and refills
    limits.settledNanoseconds = 0;
    return limits;
}

void setModificationTime(const QString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, nativePath(path).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Times and speeds differ from run to run; everything else must not.
QString withoutTimes(QString text)
{
    static const QRegularExpression calculated(QStringLiteral(" calculated in .*$"));
    static const QRegularExpression clock(QStringLiteral("\\d+:\\d\\d:\\d\\d:\\d\\d\\d"));
    static const QRegularExpression speed(QStringLiteral("[0-9.,]+ [A-Za-z()]+/s"));
    text.replace(calculated, QStringLiteral(" calculated in T"));
    text.replace(clock, QStringLiteral("T"));
    text.replace(speed, QStringLiteral("S"));
    return text;
}

QStringList modelLines(const QAbstractItemModel& model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << withoutTimes(model.data(model.index(row, column)).toString());
        lines << cells.join(u'\t');
    }
    return lines;
}

// What a run shows: the log (text and image), the summary and the
// bad-and-missing list, and what it wrote.
struct Shown {
    QStringList log;
    QStringList summary;
    QStringList badMissing;
    QByteArray written;
    std::size_t used = 0;      // digests taken from the workers
    std::size_t rehashed = 0;  // digests of workers found stale

    friend bool operator==(const Shown& a, const Shown& b)
    {
        return a.log == b.log && a.summary == b.summary && a.badMissing == b.badMissing && a.written == b.written;
    }
};

void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << "\nLOG\n" << shown.log.join(u'\n').toStdString() << "\nSUM\n" << shown.summary.join(u'\n').toStdString()
        << "\nBMF\n" << shown.badMissing.join(u'\n').toStdString() << "\nWRITTEN\n" << shown.written.constData();
}

using Prepare = std::function<void(EngineHarness&)>;

// One run with workers (limits) or without (nullopt).
Shown runWith(const std::optional<DigestPool::Limits>& limits, const std::function<void(EngineHarness&)>& run,
              const Prepare& prepare = {}, bool creates = false)
{
    EngineHarness h;
    h.engine.useDigestPool(limits);
    h.options.cbAlwaysPromptForFilename = false;
    h.options.cbAddMadeBy = false;
    if (prepare)
        prepare(h);
    run(h);
    Shown shown;
    for (const LogRow& row : h.rows())
        shown.log << withoutTimes(row.text) + QStringLiteral(" #") + QString::number(row.image);
    shown.summary = modelLines(h.summary);
    shown.badMissing = modelLines(h.badMissing);
    if (creates) {
        shown.written = readNative(LastCheckedFile);
        QFile::remove(LastCheckedFile);
    }
    if (const DigestPool* pool = h.engine.digestPoolInUse()) {
        shown.used = pool->used();
        shown.rehashed = pool->rehashed();
    }
    return shown;
}

QByteArray patterned(qsizetype size, int seed)
{
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131 + seed) % 251);
    return data;
}

// Good files of many sizes (empty, one piece, several pieces and chunks),
// a bad one, a missing one, a FIFO, links to a file and to nothing, a
// folder listed as a file, a name listed in another letter case, and a
// file only its owner can read.
void writeMixedTree(const TestTree& tree, eChecksumType type, bool withUnreadable)
{
    QByteArray list;
    const auto good = [&](const QString& name, const QByteArray& content) {
        tree.write(name, content);
        list += checksumLine(type, name, content);
    };
    good(QStringLiteral("a.bin"), "abc");
    good(QStringLiteral("empty.bin"), QByteArray());
    for (int i = 0; i < 12; ++i)
        good(QStringLiteral("many/f%1.bin").arg(i, 2, 10, QLatin1Char('0')), patterned(37 * i + 1, i));
    good(QStringLiteral("sub/big.bin"), patterned(700 * 1024 + 13, 7));
    good(QStringLiteral("sub/pieces.bin"), patterned(3 * 65536, 3));
    tree.write(QStringLiteral("bad.bin"), "not what is listed");
    list += checksumLine(type, QStringLiteral("bad.bin"), "what is listed");
    list += checksumLine(type, QStringLiteral("gone.bin"), "x");
    ASSERT_EQ(::mkfifo(nativePath(tree.path(QStringLiteral("pipe"))).c_str(), 0644), 0);
    list += checksumLine(type, QStringLiteral("pipe"), "x");
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("a.bin")), QStringLiteral("link.bin")));
    list += checksumLine(type, QStringLiteral("link.bin"), "abc");
    ASSERT_TRUE(tree.symlink(tree.path(QStringLiteral("nowhere")), QStringLiteral("dangling.bin")));
    list += checksumLine(type, QStringLiteral("dangling.bin"), "abc");
    tree.mkdir(QStringLiteral("folder.bin"));
    list += checksumLine(type, QStringLiteral("folder.bin"), "abc");
    tree.write(QStringLiteral("Mixed.Case"), "mixed");
    list += checksumLine(type, QStringLiteral("MIXED.CASE"), "mixed");
    if (withUnreadable) {
        tree.write(QStringLiteral("locked.bin"), "locked");
        list += checksumLine(type, QStringLiteral("locked.bin"), "locked");
        ASSERT_TRUE(QFile::setPermissions(tree.path(QStringLiteral("locked.bin")), QFileDevice::Permissions()));
    }
    good(QStringLiteral("z.bin"), "last");
    tree.write(QStringLiteral("list.") + aCHTypes[type].sFileType, list);

    QDirIterator it(tree.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        setModificationTime(it.next(), 978307200);
}

class HashAheadCheckTest : public ::testing::TestWithParam<eChecksumType> {};

TEST_P(HashAheadCheckTest, ShowsWhatOneFileAtATimeShows)
{
    RUN_AS_UNPRIVILEGED_USER();
    const eChecksumType type = GetParam();
    TestTree tree;
    writeMixedTree(tree, type, ::geteuid() != 0);
    const auto check = [&](EngineHarness& h) { h.check({tree.path()}); };

    // At the second file, the run waits until the workers are done, so that
    // digests from workers are used whatever the machine's load; after that
    // the run takes what it finds.
    const Prepare waitOnce = [](EngineHarness& h) {
        h.engine.setBeforeTurnHook([&h, turns = 0](const QString&) mutable {
            if (DigestPool* pool = h.engine.digestPoolInUse(); pool && ++turns == 2)
                pool->waitUntilIdle();
        });
    };
    const Shown alone = runWith(std::nullopt, check);
    const Shown threaded = runWith(testLimits(), check, waitOnce);
    EXPECT_EQ(threaded, alone);
    EXPECT_GT(threaded.used, 0u) << "no digest came from a worker";
    EXPECT_EQ(threaded.rehashed, 0u);
    EXPECT_TRUE(alone.log.join(u'\n').contains(QStringLiteral("- OK - (")));
}

TEST_P(HashAheadCheckTest, FileRewrittenAfterItsWorkerHashedItIsHashedAgain)
{
    const eChecksumType type = GetParam();
    TestTree tree;
    writeMixedTree(tree, type, false);
    const QString victim = tree.path(QStringLiteral("many/f05.bin"));
    const QString grown = tree.path(QStringLiteral("many/f06.bin"));
    const auto check = [&](EngineHarness& h) { h.check({tree.path()}); };
    // When the run comes to the first of them, every worker is done; then
    // one file is rewritten in place with as many bytes, another grows.
    const auto rewriteAtTurn = [&](EngineHarness& h) {
        h.engine.setBeforeTurnHook([&, done = false](const QString& path) mutable {
            if (done || (path != victim && path != grown))
                return;
            done = true;
            if (DigestPool* pool = h.engine.digestPoolInUse())
                pool->waitUntilIdle();
            QByteArray changed = tree.read(QStringLiteral("many/f05.bin"));
            changed[0] = static_cast<char>(changed[0] ^ 0x5A);
            tree.write(QStringLiteral("many/f05.bin"), changed);
            setModificationTime(victim, 978307300);
            tree.write(QStringLiteral("many/f06.bin"), tree.read(QStringLiteral("many/f06.bin")) + "more");
            setModificationTime(grown, 978307200);
        });
    };

    const QByteArray victimBefore = tree.read(QStringLiteral("many/f05.bin"));
    const QByteArray grownBefore = tree.read(QStringLiteral("many/f06.bin"));
    const Shown alone = runWith(std::nullopt, check, rewriteAtTurn);
    // As it was before the first run.
    tree.write(QStringLiteral("many/f05.bin"), victimBefore);
    tree.write(QStringLiteral("many/f06.bin"), grownBefore);
    setModificationTime(victim, 978307200);
    setModificationTime(grown, 978307200);
    // Every file is announced at the first, so that both are hashed ahead.
    DigestPool::Limits limits = testLimits();
    limits.filesAhead = DigestPool::Limits{}.filesAhead;
    const Shown threaded = runWith(limits, check, rewriteAtTurn);
    EXPECT_EQ(threaded, alone);
    // Both, unless one is the first file of the list, which the run always
    // hashes itself.
    EXPECT_GE(threaded.rehashed, 1u);
    EXPECT_TRUE(alone.log.join(u'\n').contains(QStringLiteral("- ERROR - (")));
}

INSTANTIATE_TEST_SUITE_P(Types, HashAheadCheckTest, ::testing::Values(ecsSFV, ecsMD5, ecsSHA256),
                         [](const auto& info) { return std::string(typeName(info.param)); });

class HashAheadCreationTest : public ::testing::TestWithParam<eChecksumType> {};

TEST_P(HashAheadCreationTest, WritesWhatOneFileAtATimeWrites)
{
    RUN_AS_UNPRIVILEGED_USER();
    const eChecksumType type = GetParam();
    TestTree tree;
    writeMixedTree(tree, type, ::geteuid() != 0);
    QFile::remove(tree.path(QStringLiteral("list.") + aCHTypes[type].sFileType));
    const auto create = [&](EngineHarness& h) {
        createFor(h, type, {tree.path()});
    };
    // Every file a worker has is done before the run's turn at it comes, so
    // that digests from workers are used whatever the machine's load.
    const Prepare waitForWorkers = [](EngineHarness& h) {
        h.engine.setBeforeTurnHook([&h](const QString&) {
            if (DigestPool* pool = h.engine.digestPoolInUse())
                pool->waitUntilIdle();
        });
    };
    const Shown alone = runWith(std::nullopt, create, {}, true);
    const Shown threaded = runWith(testLimits(), create, waitForWorkers, true);
    EXPECT_EQ(threaded, alone);
    EXPECT_GT(threaded.used, 0u) << "no digest came from a worker";
    EXPECT_FALSE(alone.written.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, HashAheadCreationTest, ::testing::Values(ecsSFV, ecsMD5, ecsSHA256),
                         [](const auto& info) { return std::string(typeName(info.param)); });

// Many folders with a checksum file each, of three types: good files, a bad
// one, a missing one, one only its owner can read, a checksum file only its
// owner can read, one with an incomplete line, an empty one, a file named
// by two checksum files, one named from a folder beside, and a checksum
// file longer than the tests' look-ahead.
void writeSeveralLists(const TestTree& tree, bool withUnreadable)
{
    struct Listed {
        const char* name;
        const char* content;  // nullptr: missing; the listed digest is of "x"
    };
    struct List {
        const char* path;
        eChecksumType type;
        std::vector<Listed> files;
        const char* extraLines = "";
    };
    std::vector<List> lists = {
        {"top.sfv", ecsSFV, {{"top1.bin", "top one"}, {"top2.bin", "top two"}}},
        {"a/a.md5", ecsMD5, {{"a1.bin", "a one"}, {"a2.bin", "a two"}}},
        {"a/more.sha256", ecsSHA256, {{"a1.bin", "a one"}, {"a3.bin", "a three"}}},
        {"b/b.sfv", ecsSFV, {{"b1.bin", "b one"}, {"gone.bin", nullptr}, {"b2.bin", "b two"}}},
        {"c/c.md5", ecsMD5, {{"c1.bin", "c one"}, {"locked.bin", "locked"}, {"c2.bin", "c two"}}},
        {"d/d.md5", ecsMD5, {{"d1.bin", "d one"}}},
        {"e/e.md5", ecsMD5, {{"e1.bin", "e one"}}, "MD5 (e2.bin) = d41d8cd98f00b204e9800998ecf8427e\n"},
        {"f/f.sfv", ecsSFV, {{"f1.bin", "f one"}}, "; a comment\n"},
        {"g/g.md5", ecsMD5, {}},
        {"h/h.sha256", ecsSHA256, {{"../a/a2.bin", "a two"}, {"h1.bin", "h one"}}},
        {"i/i.md5", ecsMD5, {}},
        {"j/j.sfv", ecsSFV, {{"j1.bin", "j one"}}},
    };
    for (int k = 0; k < 13; ++k)
        lists[10].files.push_back({nullptr, nullptr});  // named i00.bin and on
    for (List& list : lists) {
        const QString path = QString::fromUtf8(list.path);
        const QString folder = path.left(path.lastIndexOf(u'/') + 1);
        QByteArray text = list.extraLines;
        for (int k = 0; k < static_cast<int>(list.files.size()); ++k) {
            const Listed& file = list.files[static_cast<std::size_t>(k)];
            const QString name = file.name ? QString::fromUtf8(file.name) : QStringLiteral("i%1.bin").arg(k, 2, 10, QLatin1Char('0'));
            const QByteArray content = file.content ? QByteArray(file.content) : patterned(5000 + 97 * k, k);
            if (file.content || !file.name)
                tree.write(folder + name, content);
            text += checksumLine(list.type, name, file.content || !file.name ? content : QByteArray("x"));
        }
        tree.write(path, text);
    }
    tree.write(QStringLiteral("a/a2.bin"), "a two");
    tree.write(QStringLiteral("b/b1.bin"), "b one, changed");  // bad
    QDirIterator it(tree.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        setModificationTime(it.next(), 978307200);
    if (withUnreadable) {
        ASSERT_TRUE(QFile::setPermissions(tree.path(QStringLiteral("c/locked.bin")), QFileDevice::Permissions()));
        ASSERT_TRUE(QFile::setPermissions(tree.path(QStringLiteral("d/d.md5")), QFileDevice::Permissions()));
    }
}

// The files a run hashed whole: those found good or bad by their digest.
std::size_t filesHashed(const Shown& shown)
{
    std::size_t hashed = 0;
    for (const QString& row : shown.log)
        hashed += row.startsWith(QStringLiteral("- OK - (")) || row.contains(QStringLiteral("[TargetFile] <> "));
    return hashed;
}

// At every turn the run waits until the workers are done with what was
// announced, so that what the look-ahead reached shows in the digests used.
const Prepare waitAtEveryTurn = [](EngineHarness& h) {
    h.engine.setBeforeTurnHook([&h](const QString&) {
        if (DigestPool* pool = h.engine.digestPoolInUse())
            pool->waitUntilIdle();
    });
};

TEST(HashAheadListsTest, CheckOfManyChecksumFilesShowsWhatOneFileAtATimeShows)
{
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    const bool unreadable = ::geteuid() != 0;
    writeSeveralLists(tree, unreadable);
    const auto check = [&](EngineHarness& h) { h.check({tree.path()}); };
    const Shown alone = runWith(std::nullopt, check);
    const QString log = alone.log.join(u'\n');
    for (const char* seen : {"[TargetFile] <> ", "could not be found", "Nothing to check", "incomplete line"}) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(seen), Qt::CaseInsensitive))
            << seen << ::testing::PrintToString(alone);
    }
    if (unreadable) {
        EXPECT_TRUE(log.contains(QStringLiteral("could not be read"), Qt::CaseInsensitive));
    }

    // The look-ahead, small here, fills and refills across checksum files.
    const Shown waited = runWith(testLimits(), check, waitAtEveryTurn);
    EXPECT_EQ(waited, alone);
    // Every file hashed came from a worker but the walk's first and the
    // first after a checksum file that could not be read early.
    EXPECT_GE(waited.used + 1 + (unreadable ? 1 : 0), filesHashed(alone));
    EXPECT_EQ(waited.rehashed, 0u);

    DigestPool::Limits wide = testLimits();
    wide.filesAhead = DigestPool::Limits{}.filesAhead;
    EXPECT_EQ(runWith(wide, check), alone);
}

TEST(HashAheadListsTest, CreationOverManyFoldersWritesWhatOneFileAtATimeWrites)
{
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    writeSeveralLists(tree, ::geteuid() != 0);
    const auto create = [&](EngineHarness& h) { createFor(h, ecsMD5, {tree.path()}); };
    const Shown alone = runWith(std::nullopt, create, {}, true);
    const Shown waited = runWith(testLimits(), create, waitAtEveryTurn, true);
    EXPECT_EQ(waited, alone);
    // Every file written came from a worker, the first of each folder too.
    static const QRegularExpression entry(QStringLiteral("^[0-9A-Fa-f]{32} "), QRegularExpression::MultilineOption);
    EXPECT_EQ(waited.used, static_cast<std::size_t>(QString::fromUtf8(alone.written).count(entry)));
    EXPECT_EQ(runWith(testLimits(), create, {}, true), alone);
}

// Cancel at the last file of a checksum file, while workers hash the large
// files of the next one: they give them up within a piece.
TEST(HashAheadListsTest, CancelStopsTheWorkOnTheNextChecksumFile)
{
    TestTree tree;
    tree.write(QStringLiteral("a/a0.bin"), "a");
    tree.write(QStringLiteral("a/a.sfv"), checksumLine(ecsSFV, QStringLiteral("a0.bin"), "a"));
    QByteArray list;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("b%1.bin").arg(i);
        const QByteArray content = patterned(6 * 1024 * 1024 + i, i);
        tree.write(QStringLiteral("b/") + name, content);
        list += checksumLine(ecsSFV, name, content);
    }
    tree.write(QStringLiteral("b/b.sfv"), list);
    QDirIterator it(tree.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        setModificationTime(it.next(), 978307200);

    std::size_t piecesAtCancel = 0;
    std::size_t piecesAfter = 0;
    const auto check = [&](EngineHarness& h) {
        h.check({tree.path()});
        if (DigestPool* pool = h.engine.digestPoolInUse()) {
            pool->waitUntilIdle();
            piecesAfter = pool->piecesHashed();
        }
    };
    const Prepare cancelAtTheLastFile = [&](EngineHarness& h) {
        h.engine.setBeforeTurnHook([&h, &piecesAtCancel](const QString& path) {
            if (!path.endsWith(QStringLiteral("a0.bin")))
                return;
            if (DigestPool* pool = h.engine.digestPoolInUse()) {
                // The next checksum file's files are in the workers' hands.
                for (int wait = 0; wait < 10000 && pool->piecesHashed() < 8; ++wait)
                    ::usleep(1000);
                piecesAtCancel = pool->piecesHashed();
            }
            h.engine.Cancel1Click();
        });
    };
    const Shown alone = runWith(std::nullopt, check, cancelAtTheLastFile);
    const Shown threaded = runWith(testLimits(), check, cancelAtTheLastFile);
    EXPECT_EQ(threaded, alone);
    EXPECT_TRUE(alone.log.join(u'\n').contains(QStringLiteral("Aborting")));
    ASSERT_GE(piecesAtCancel, 8u) << "the next checksum file's files were not hashed ahead";
    // A file is 96 pieces; each worker finishes at most the piece in hand
    // and the one it may start before it sees the stop.
    EXPECT_LE(piecesAfter - piecesAtCancel, 2u * testLimits().workers);
}

// Files large enough that the run waits for the worker that has the first
// one in hand.
void writeLargeFiles(const TestTree& tree, eChecksumType type, int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("large%1.bin").arg(i);
        const QByteArray content = patterned(6 * 1024 * 1024 + i, i);
        tree.write(name, content);
        list += checksumLine(type, name, content);
        setModificationTime(tree.path(name), 978307200);
    }
    tree.write(QStringLiteral("large.sfv"), list);
}

struct ControlCase {
    const char* name;
    // Acts at a pump of the run while the first file is in work; true once
    // it acted.
    std::function<bool(EngineHarness&)> act;
    const char* expected;  // in the log
};

const ControlCase kControlCases[] = {
    {"Skip",
     [](EngineHarness& h) {
         h.engine.bSkipFile = true;
         return true;
     },
     "Should Not Be Calculated (File Was Skipped)."},
    {"Cancel",
     [](EngineHarness& h) {
         h.engine.Cancel1Click();
         return true;
     },
     "Aborting ..."},
};

class HashAheadControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(HashAheadControlTest, ActsOnTheFileInTurnAsOneFileAtATime)
{
    const ControlCase& c = GetParam();
    TestTree tree;
    writeLargeFiles(tree, ecsSFV, 3);
    const auto check = [&](EngineHarness& h) { h.check({tree.path()}); };
    // The workers are held from the moment the run hashes the first file,
    // so the run comes to the second while a worker has it in hand; the
    // command comes while the run waits for it.
    const auto actOnSecondFile = [&](EngineHarness& h) {
        h.engine.setBeforeTurnHook([&h](const QString& path) {
            if (DigestPool* pool = h.engine.digestPoolInUse(); pool && path.endsWith(QStringLiteral("large0.bin")))
                pool->setPaused(true);
        });
        h.host.onPump = [&h, &c, acted = false](int) mutable {
            if (acted || h.findRow(QStringLiteral("Checking File large1.bin")) < 0)
                return;
            acted = c.act(h);
            if (DigestPool* pool = h.engine.digestPoolInUse())
                pool->setPaused(false);
        };
    };
    const Shown alone = runWith(std::nullopt, check, actOnSecondFile);
    const Shown threaded = runWith(testLimits(), check, actOnSecondFile);
    EXPECT_EQ(threaded, alone);
    EXPECT_TRUE(alone.log.join(u'\n').contains(QString::fromUtf8(c.expected))) << ::testing::PrintToString(alone);
}

INSTANTIATE_TEST_SUITE_P(Commands, HashAheadControlTest, ::testing::ValuesIn(kControlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HashAheadTest, PauseHoldsTheWorkers)
{
    TestTree tree;
    writeLargeFiles(tree, ecsSFV, 6);
    EngineHarness h;
    h.engine.useDigestPool(testLimits());
    std::optional<std::size_t> progressAtPause;
    bool progressedWhilePaused = false;
    int pausedPumps = 0;
    h.host.onPump = [&](int) {
        DigestPool* pool = h.engine.digestPoolInUse();
        if (!pool || h.findRow(QStringLiteral("Checking File large0.bin")) < 0)
            return;
        if (!progressAtPause) {
            h.engine.mmiPauseClick();
            // A worker finishes the piece it is in before it holds.
            ::usleep(50 * 1000);
            progressAtPause = pool->piecesHashed();
            return;
        }
        if (h.engine.Paused() && ++pausedPumps < 20) {
            ::usleep(5 * 1000);
            progressedWhilePaused = progressedWhilePaused || pool->piecesHashed() != progressAtPause;
            return;
        }
        if (h.engine.Paused())
            h.engine.mmiPauseClick();
    };
    h.check({tree.path()});
    EXPECT_FALSE(progressedWhilePaused);
    EXPECT_EQ(h.entry(0).iOKFiles, 6);
}

// With one hashing thread (no workers) the read-ahead holds while the run
// is paused, as the workers do, and reads on when it continues.
TEST(HashAheadTest, PauseHoldsTheReadAheadOfASingleHashingThread)
{
    TestTree tree;
    writeLargeFiles(tree, ecsSFV, 3);
    EngineHarness h;
    h.engine.useDigestPool(std::nullopt);
    std::optional<bool> heldWhilePaused;
    h.host.onPump = [&](int) {
        const ReadAhead* readAhead = h.engine.readAheadInUse();
        if (!readAhead || h.findRow(QStringLiteral("Checking File large0.bin")) < 0 || heldWhilePaused)
            return;
        if (!h.engine.Paused()) {
            h.engine.mmiPauseClick();
            return;
        }
        heldWhilePaused = readAhead->paused();
        h.engine.mmiPauseClick();
    };
    h.check({tree.path()});
    ASSERT_TRUE(heldWhilePaused.has_value()) << "the run was not paused";
    EXPECT_TRUE(*heldWhilePaused);
    ASSERT_NE(h.engine.readAheadInUse(), nullptr);
    EXPECT_FALSE(h.engine.readAheadInUse()->paused());
    EXPECT_EQ(h.entry(0).iOKFiles, 3);
}

// On a rotating disk the workers read only what the page cache holds.
TEST(HashAheadTest, OnARotatingDiskShowsWhatOneFileAtATimeShows)
{
    TestTree tree;
    writeMixedTree(tree, ecsSFV, false);
    const auto check = [&](EngineHarness& h) { h.check({tree.path()}); };
    const Prepare rotating = [](EngineHarness& h) {
        h.engine.setRotationalProbeForTest([](std::uint64_t) { return true; });
    };
    const Shown alone = runWith(std::nullopt, check);
    const Shown threaded = runWith(testLimits(), check, rotating);
    EXPECT_EQ(threaded, alone);
}

// The headless runner as scripts use it, with its default threads and with
// ZANDEL_THREADS=1: the same lines, in the same order.
QStringList runnerLines(const QStringList& arguments, const char* threads)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZANDEL_THREADS"));
    if (threads)
        environment.insert(QStringLiteral("ZANDEL_THREADS"), QString::fromLatin1(threads));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZANDEL_CHECK_BINARY), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {QStringLiteral("did not finish")};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split(u'\t');
        constexpr int kSpeedField = 10;  // of a summary row
        if (fields.first() == QStringLiteral("SUM") && fields.size() > kSpeedField)
            fields[kSpeedField] = QStringLiteral("S");
        lines << withoutTimes(fields.join(u'\t'));
    }
    lines << QStringLiteral("exit %1").arg(process.exitCode());
    return lines;
}

// Checks the tree and creates a checksum file of `type` for it with the
// default threads, with four and with one: the same lines, the same file.
void expectRunnerAsWithOneThread(const TestTree& tree, const QString& type)
{
    for (const char* threads : {"4", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(threads ? threads : "default");
        EXPECT_EQ(runnerLines({tree.path()}, threads).join(u'\n').toStdString(), runnerLines({tree.path()}, "1").join(u'\n').toStdString());
        const QStringList create = {QStringLiteral("--set"), QStringLiteral("Options/AlwaysPromptForFilename=0"),
                                    QStringLiteral("--set"), QStringLiteral("Options/AddMadeBy=0"),
                                    QStringLiteral("--create"), type, tree.path()};
        // The new checksum file, taken away again after each run.
        const auto takeWritten = [&tree, &type] {
            QByteArray content;
            QDirIterator it(tree.path(), {tree.path().section(u'/', -2, -2) + u'.' + type}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                content += path.toUtf8() + '\n' + tree.read(path.mid(tree.path().size()));
                QFile::remove(path);
            }
            return content;
        };
        const QStringList alone = runnerLines(create, "1");
        const QByteArray aloneWritten = takeWritten();
        EXPECT_FALSE(aloneWritten.isEmpty());
        EXPECT_EQ(runnerLines(create, threads).join(u'\n').toStdString(), alone.join(u'\n').toStdString());
        EXPECT_EQ(takeWritten(), aloneWritten);
    }
}

TEST(HashAheadRunnerTest, ChecksAndCreatesAsWithOneThread)
{
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    writeMixedTree(tree, ecsMD5, ::geteuid() != 0);
    // Workers leave files changed in the last two seconds to the run's
    // thread; these must be older, or there would be nothing to compare.
    ::sleep(3);
    expectRunnerAsWithOneThread(tree, QStringLiteral("sha256"));
}

TEST(HashAheadRunnerTest, ChecksManyChecksumFilesAndCreatesOverFoldersAsWithOneThread)
{
    RUN_AS_UNPRIVILEGED_USER();
    TestTree tree;
    writeSeveralLists(tree, ::geteuid() != 0);
    ::sleep(3);
    expectRunnerAsWithOneThread(tree, QStringLiteral("md5"));
}

} // namespace
