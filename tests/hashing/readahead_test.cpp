// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms.h"
#include "filereader.h"
#include "readahead.h"
#include "recordingcontrol.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Files made by a test are changed only a moment before they are read
// ahead, which the read-ahead normally leaves to the hashing thread; these
// limits let it read them, and wake it for every path.
ReadAhead::Limits testLimits()
{
    ReadAhead::Limits limits;
    limits.settledNanoseconds = 0;
    limits.wakeBatch = 1;
    return limits;
}

// Sets the file's modification time far into the past, so that any later
// write, however soon, gives it another one.
void ageModificationTime(const std::string& path)
{
    const timespec times[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void rewrite(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // In place, as an editor that keeps the file's identity does.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

struct Outcome {
    std::string digest;
    bool ok = false;
    std::vector<std::string> events;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    std::string lastError;
};

// The routine's whole outcome: digest, OK, every call into the run, every
// progress report and the error text.
Outcome hashWith(Algo algo, const std::string& path, ReadAhead* readAhead)
{
    RecordingControl control;
    ScopedHashRunControl scope(control);
    const ScopedReadAhead active(readAhead);
    Outcome run;
    run.digest = fileDigest(algo, run.ok, path,
                            [&run](std::int64_t position, std::int64_t total) { run.reports.emplace_back(position, total); },
                            "as passed");
    run.events = control.events;
    run.lastError = control.lastError;
    return run;
}

void expectSameRun(const Outcome& with, const Outcome& without)
{
    EXPECT_EQ(with.digest, without.digest);
    EXPECT_EQ(with.ok, without.ok);
    EXPECT_EQ(with.events, without.events);
    EXPECT_EQ(with.reports, without.reports);
    EXPECT_EQ(with.lastError, without.lastError);
}

constexpr Algo kReadAheadAlgos[] = {Algo::Crc32, Algo::Md5, Algo::Sha256, Algo::Sha512};

struct Size {
    const char* name;
    std::size_t bytes;
    bool servedAhead;
};

void PrintTo(const Size& row, std::ostream* os) { *os << row.name; }

const Size kSizes[] = {
    {"Empty", 0, false},
    {"OneByte", 1, true},
    {"PartBlock", 3 * 64 + 5, true},
    {"OneChunk", ChunkBuffer::kSize, true},
    {"ChunkAndABlockAndAByte", ChunkBuffer::kSize + 65, true},
    {"AtTheLimit", ReadAhead::Limits{}.largestFile, true},
    {"AboveTheLimit", ReadAhead::Limits{}.largestFile + 1, false},
};

class ReadAheadSizes : public ::testing::TestWithParam<std::tuple<Algo, Size>> {
};

// Bytes taken from the read-ahead go through the same pieces, progress
// reports and pumps as bytes read from the file.
TEST_P(ReadAheadSizes, HashesAsWithoutIt)
{
    const auto [algo, size] = GetParam();
    TempDir dir;
    const auto bytes = randomBytes(size.bytes, static_cast<std::uint32_t>(size.bytes) + 1);
    const std::string path = dir.file("file", bytes);

    ReadAhead readAhead(testLimits());
    ASSERT_TRUE(readAhead.announce(path));
    readAhead.waitUntilRead();
    const Outcome with = hashWith(algo, path, &readAhead);
    EXPECT_EQ(readAhead.served(), size.servedAhead ? 1u : 0u);

    const Outcome without = hashWith(algo, path, nullptr);
    expectSameRun(with, without);
    EXPECT_TRUE(with.ok);
    EXPECT_EQ(with.digest, digestOfBytes(algo, bytes));
}

INSTANTIATE_TEST_SUITE_P(WholeFile, ReadAheadSizes,
                         ::testing::Combine(::testing::ValuesIn(kReadAheadAlgos), ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                             return std::string(algoName(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

struct Change {
    const char* name;
    std::size_t before;
    std::size_t after;
};

void PrintTo(const Change& row, std::ostream* os) { *os << row.name; }

const Change kChanges[] = {
    {"SameSize", 5000, 5000},
    {"Grown", 5000, 70000},
    {"Shrunk", 70000, 5000},
    {"Emptied", 5000, 0},
};

class ReadAheadChanges : public ::testing::TestWithParam<std::tuple<Algo, Change>> {
};

// A file written after it was read ahead is hashed from what it holds when
// the hashing opens it.
TEST_P(ReadAheadChanges, HashesTheNewContent)
{
    const auto [algo, change] = GetParam();
    TempDir dir;
    const std::string path = dir.file("file", randomBytes(change.before, 1));
    ageModificationTime(path);

    ReadAhead readAhead(testLimits());
    ASSERT_TRUE(readAhead.announce(path));
    readAhead.waitUntilRead();
    const auto after = randomBytes(change.after, 2);
    rewrite(path, after);

    const Outcome run = hashWith(algo, path, &readAhead);
    EXPECT_EQ(readAhead.served(), 0u);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.digest, digestOfBytes(algo, after));
}

// The same file replaced by another under its name.
TEST_P(ReadAheadChanges, HashesAFileReplacedUnderItsName)
{
    const auto [algo, change] = GetParam();
    TempDir dir;
    const std::string path = dir.file("file", randomBytes(change.before, 3));
    ageModificationTime(path);

    ReadAhead readAhead(testLimits());
    ASSERT_TRUE(readAhead.announce(path));
    readAhead.waitUntilRead();
    const auto after = randomBytes(change.after, 4);
    const std::string replacement = dir.file("replacement", after);
    ageModificationTime(replacement);
    ASSERT_EQ(::rename(replacement.c_str(), path.c_str()), 0);

    const Outcome run = hashWith(algo, path, &readAhead);
    EXPECT_EQ(readAhead.served(), 0u);
    EXPECT_EQ(run.digest, digestOfBytes(algo, after));
}

INSTANTIATE_TEST_SUITE_P(WholeFile, ReadAheadChanges,
                         ::testing::Combine(::testing::Values(Algo::Crc32, Algo::Md5, Algo::Sha256),
                                            ::testing::ValuesIn(kChanges)),
                         [](const auto& info) {
                             return std::string(algoName(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

// File times tick every few milliseconds, so a file written twice within
// one tick keeps its times: one changed just now is never taken from bytes
// read ahead.
TEST(ReadAhead, LeavesAFileChangedJustNowToTheHashing)
{
    TempDir dir;
    const auto bytes = randomBytes(5000, 5);
    const std::string path = dir.file("file", bytes);
    ReadAhead::Limits limits = testLimits();
    limits.settledNanoseconds = ReadAhead::Limits{}.settledNanoseconds;
    ReadAhead readAhead(limits);
    ASSERT_TRUE(readAhead.announce(path));
    readAhead.waitUntilRead();
    const Outcome run = hashWith(Algo::Sha256, path, &readAhead);
    EXPECT_EQ(readAhead.served(), 0u);
    EXPECT_EQ(run.digest, digestOfBytes(Algo::Sha256, bytes));
}

// What a routine cannot open, and a regular file whose first page cannot be
// read.
std::vector<Unopenable> unreadable()
{
    std::vector<Unopenable> rows = kUnopenable;
    rows.push_back({"ReadFailure", [](const TempDir&) { return std::string("/proc/self/mem"); }});
    return rows;
}

class ReadAheadUnreadable : public ::testing::TestWithParam<std::tuple<Algo, Unopenable>> {
};

// What cannot be opened or read fails as it does without a read-ahead, and
// a FIFO announced to it blocks neither thread.
TEST_P(ReadAheadUnreadable, FailsAsWithoutIt)
{
    const auto [algo, target] = GetParam();
    TempDir dir;
    const std::string path = target.make(dir);
    ReadAhead readAhead(testLimits());
    ASSERT_TRUE(readAhead.announce(path));
    readAhead.waitUntilRead();
    const Outcome with = hashWith(algo, path, &readAhead);
    const Outcome without = hashWith(algo, path, nullptr);
    expectSameRun(with, without);
    EXPECT_FALSE(with.ok);
    EXPECT_EQ(readAhead.served(), 0u);
}

INSTANTIATE_TEST_SUITE_P(WholeFile, ReadAheadUnreadable,
                         ::testing::Combine(::testing::Values(Algo::Crc32, Algo::Md5, Algo::Sha256),
                                            ::testing::ValuesIn(unreadable())),
                         [](const auto& info) {
                             return std::string(algoName(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

// Paths the run went past are dropped, which makes room for new ones; a
// path asked for twice is read from the file the second time.
TEST(ReadAhead, DropsPathsPassedOver)
{
    TempDir dir;
    ReadAhead::Limits limits = testLimits();
    limits.filesAhead = 3;
    ReadAhead readAhead(limits);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(dir.file(std::to_string(i) + ".bin", randomBytes(100 + i, i)));
        ASSERT_TRUE(readAhead.announce(paths.back()));
    }
    const std::string extra = dir.file("extra", randomBytes(10, 9));
    EXPECT_FALSE(readAhead.announce(extra)) << "the queue holds three paths";
    readAhead.waitUntilRead();

    EXPECT_EQ(hashWith(Algo::Sha256, paths[2], &readAhead).digest, digestOfBytes(Algo::Sha256, randomBytes(102, 2)));
    EXPECT_EQ(readAhead.served(), 1u);
    EXPECT_EQ(hashWith(Algo::Sha256, paths[0], &readAhead).digest, digestOfBytes(Algo::Sha256, randomBytes(100, 0)));
    EXPECT_EQ(hashWith(Algo::Sha256, paths[2], &readAhead).digest, digestOfBytes(Algo::Sha256, randomBytes(102, 2)));
    EXPECT_EQ(readAhead.served(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(readAhead.announce(extra));
}

// While the run is paused no file is read ahead: the paths queued wait, and
// a path the run takes meanwhile is read by the run itself. Continued, the
// reading goes on with the paths left.
TEST(ReadAhead, ReadsNothingWhilePaused)
{
    TempDir dir;
    ReadAhead readAhead(testLimits());
    readAhead.setPaused(true);
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(dir.file(std::to_string(i) + ".bin", randomBytes(1000 + i, i)));
        ASSERT_TRUE(readAhead.announce(paths.back()));
    }
    readAhead.waitUntilRead();
    EXPECT_EQ(hashWith(Algo::Md5, paths[0], &readAhead).digest, digestOfBytes(Algo::Md5, randomBytes(1000, 0)));
    EXPECT_EQ(readAhead.served(), 0u);

    readAhead.setPaused(false);
    readAhead.waitUntilRead();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(hashWith(Algo::Md5, paths[i], &readAhead).digest, digestOfBytes(Algo::Md5, randomBytes(1000 + i, i)));
    EXPECT_EQ(readAhead.served(), 3u);
}

// Continued, it reads what is queued however few paths that is: the pause
// may have come in the middle of the paths it was woken for.
TEST(ReadAhead, ContinuesWithTheFewPathsLeft)
{
    TempDir dir;
    ReadAhead::Limits limits = testLimits();
    limits.wakeBatch = 8;
    ReadAhead readAhead(limits);
    readAhead.setPaused(true);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(dir.file(std::to_string(i) + ".bin", randomBytes(500 + i, i)));
        ASSERT_TRUE(readAhead.announce(paths.back()));
    }
    readAhead.setPaused(false);
    readAhead.waitUntilRead();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(hashWith(Algo::Md5, paths[i], &readAhead).digest, digestOfBytes(Algo::Md5, randomBytes(500 + i, i)));
    EXPECT_EQ(readAhead.served(), 3u);
}

// Going away with paths queued, some being read, ends the thread; a FIFO
// among them holds nothing up.
TEST(ReadAhead, EndsWithPathsStillQueued)
{
    TempDir dir;
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> paths{fifo};
    for (int i = 0; i < 12; ++i)
        paths.push_back(dir.file(std::to_string(i) + ".bin", randomBytes(200000, i)));
    for (int round = 0; round < 20; ++round) {
        ReadAhead readAhead(testLimits());
        for (const std::string& path : paths)
            readAhead.announce(path);
        if (round % 2 == 0)
            readAhead.clear();
    }
}

} // namespace
