// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms.h"
#include "digestpool.h"
#include "filehash.h"
#include "recordingcontrol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed pattern: 3, 10, 17 and so on, modulo 256. As 7 is odd, all 256 values occur before it
// repeats. Inside this namespace the name hides the bytesOf that takes a text.
std::vector<std::uint8_t> bytesOf(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

FileCadence cadenceOf(Algo algo)
{
    return algo == Algo::Crc32 ? FileCadence::Crc32 : algo == Algo::Md5 ? FileCadence::MD5 : FileCadence::Engine;
}

// What a run sees of a routine: every call into its control and every
// progress report.
struct Seen {
    // Control calls and progress reports share one list, so their order among each other is
    // compared too.
    std::vector<std::string> events;
    bool ok = false;
};

// Runs hash under a recording control and returns what it did. Pumps count from 1, so a stopAtPump
// of 0 never skips. A pause starts at pump 1 and is lifted only at pump 2, so hash has to go on
// pumping while it waits.
Seen seenWhile(const std::function<bool(const TFileHashProgress&)>& hash, int stopAtPump, bool pauseAtFirstPump)
{
    RecordingControl control;
    control.onPump = [&](int pump, RunFlags& flags) {
        if (pauseAtFirstPump && pump == 1)
            flags.fPaused = true;
        if (pauseAtFirstPump && pump == 2)
            flags.fPaused = false;
        if (pump == stopAtPump)
            flags.bSkipFile = true;
    };
    // The control has to be in place before hash runs, and the progress callback writes into its
    // list, so the events are moved out only afterwards.
    const ScopedHashRunControl scope(control);
    Seen seen;
    const TFileHashProgress progress = [&control](std::int64_t position, std::int64_t total) {
        control.events.push_back("progress " + std::to_string(position) + "/" + std::to_string(total));
    };
    seen.ok = hash(progress);
    seen.events = std::move(control.events);
    return seen;
}

using CadenceCase = std::tuple<Algo, std::size_t>;

class FileCadenceTest : public ::testing::TestWithParam<CadenceCase> {};

// A digest computed elsewhere is reported with exactly the calls the
// routine makes while hashing the file: progress, pumps, pause waits, and a
// Skip ends it at the same point.
TEST_P(FileCadenceTest, ServesTheRunAsTheRoutineDoes)
{
    const auto [algo, size] = GetParam();
    const TempFile file(bytesOf(size));
    // Pairs of stop and pause. Where a file makes fewer than 3 or 60 pumps, the skip never comes
    // and both runs must reach the end.
    for (const auto& [stopAt, pause] : {std::pair{0, false}, std::pair{0, true}, std::pair{1, false},
                                        std::pair{3, false}, std::pair{60, false}}) {
        SCOPED_TRACE("stop at pump " + std::to_string(stopAt) + (pause ? ", paused" : ""));
        const Seen routine = seenWhile(
            [&](const TFileHashProgress& progress) {
                bool ok = false;
                fileDigest(algo, ok, file.path(), progress);
                return ok;
            },
            stopAt, pause);
        const Seen served = seenWhile(
            [&](const TFileHashProgress& progress) {
                return ServeFileCadence(cadenceOf(algo), file.path(), static_cast<std::int64_t>(size), progress);
            },
            stopAt, pause);
        EXPECT_EQ(served.ok, routine.ok);
        EXPECT_EQ(served.events, routine.events);
    }
}

// MD5 and SHA-256 pad the last 64-byte block with one marker byte and an 8-byte length: 55 bytes
// still fit, as 55 + 9 = 64, while 56 need another block. 200 * 64 - 8 = 12792 leaves 56 bytes in
// its last block and meets the same edge in a larger file.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FileCadenceTest,
    ::testing::Combine(::testing::Values(Algo::Crc32, Algo::Md5, Algo::Sha256),
                       ::testing::Values(std::size_t{0}, std::size_t{55}, std::size_t{56}, std::size_t{64},
                                         std::size_t{16384}, std::size_t{65536}, std::size_t{12800 * 3},
                                         std::size_t{200 * 64 - 8}, std::size_t{262144 + 100},
                                         std::size_t{1000003})),
    [](const auto& info) {
        return std::string(algoName(std::get<0>(info.param))) + "_" + std::to_string(std::get<1>(info.param));
    });

// A settling time of 0 lets workers take files written a moment ago, as the files here are. With
// filesAhead at 4, a fifth announcement is refused.
DigestPool::Limits quickLimits()
{
    DigestPool::Limits limits;
    limits.workers = 3;
    limits.filesAhead = 4;
    limits.settledNanoseconds = 0;
    return limits;
}

// The int is ignored, since SHA-256 is the only algorithm these pools use.
DigestPool makePool(const DigestPool::Limits& limits)
{
    return DigestPool(
        [](int, const std::string& path, std::string& digest, const TFileHashProgress& progress) {
            bool ok = false;
            digest = fileDigest(Algo::Sha256, ok, path, progress);
            return ok;
        },
        limits);
}

// Plays the part of the run for one file: begin, takeOver, wait, result, end. takeOver returning
// true means that the pool has no digest to give and the run must hash the file. Every failure
// comes back as an empty text, which no real digest equals.
std::string digestTaken(DigestPool& pool, const std::string& path, FileStamp& stamp)
{
    DigestPool::Turn* turn = pool.begin(path);
    if (!turn || pool.takeOver(turn))
        return {};
    while (!pool.waitFinished(turn, 10)) {
    }
    std::string digest;
    if (!pool.result(turn, digest, stamp))
        digest.clear();
    pool.end(turn);
    return digest;
}

TEST(DigestPoolTest, HashesAnnouncedFilesInOrderWithTheirStamps)
{
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back(dir.file("f" + std::to_string(i), bytesOf(static_cast<std::size_t>(1000 * i + 1))));
    DigestPool pool = makePool(quickLimits());
    std::size_t next = 0;
    for (const std::string& path : paths) {
        // announce refuses a file when the look-ahead is full, so next stays and is tried again in
        // the following round. The first round takes f0 to f3, and each file handed over makes
        // room for one more.
        while (next < paths.size() && pool.announce(paths[next], 0))
            ++next;
        pool.wake();
        // Waiting makes the outcome certain: begin might otherwise come before a worker has
        // started the file, and takeOver could claim it.
        pool.waitUntilIdle();
        FileStamp stamp;
        bool ok = false;
        EXPECT_EQ(digestTaken(pool, path, stamp), fileDigest(Algo::Sha256, ok, path)) << path;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(stamp, FileStamp::of(st));
    }
    EXPECT_EQ(pool.room(), 4u);
}

struct WakeCase {
    const char* name;
    bool pausedAtWake;
};

void PrintTo(const WakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DigestPoolWakeTest : public ::testing::TestWithParam<WakeCase> {};

// The run wakes one idle worker per batch; the batch must still reach every
// worker, and every announced file must be hashed. Each file is held until
// all workers hold one, so a worker left asleep shows as fewer at once.
TEST_P(DigestPoolWakeTest, OneWakeSetsEveryWorkerToWork)
{
    constexpr unsigned kWorkers = 4;
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(dir.file("f" + std::to_string(i), bytesOf(static_cast<std::size_t>(100 + i))));
    std::atomic<unsigned> inside{0};
    std::atomic<unsigned> most{0};
    std::atomic<bool> gaveUp{false};
    DigestPool::Limits limits = quickLimits();
    limits.workers = kWorkers;
    limits.filesAhead = 16;
    DigestPool pool(
        [&](int, const std::string& path, std::string& digest, const TFileHashProgress& progress) {
            const unsigned now = inside.fetch_add(1) + 1;
            unsigned seen = most.load();
            // Raises most to now. A failed exchange reloads seen, so the loop ends once this or
            // another worker has stored a value at least as high.
            while (seen < now && !most.compare_exchange_weak(seen, now)) {
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Once four workers have met here, later files pass straight through. After 5 seconds
            // gaveUp frees everybody, so a worker left asleep fails the test instead of hanging
            // it.
            while (most.load() < kWorkers && !gaveUp.load()) {
                if (std::chrono::steady_clock::now() > deadline)
                    gaveUp = true;
                std::this_thread::yield();
            }
            inside.fetch_sub(1);
            bool ok = false;
            digest = fileDigest(Algo::Sha256, ok, path, progress);
            return ok;
        },
        limits);
    const auto idleSince = std::chrono::steady_clock::now();
    // A worker that has not gone idle yet could find the files without being woken, which would
    // prove nothing.
    while (pool.idleWorkers() < kWorkers && std::chrono::steady_clock::now() - idleSince < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pool.idleWorkers(), kWorkers);

    if (GetParam().pausedAtWake)
        pool.setPaused(true);
    for (const std::string& path : paths)
        ASSERT_TRUE(pool.announce(path, 0));
    pool.wake();
    if (GetParam().pausedAtWake) {
        // Nothing may be hashed while paused. No second wake follows, so lifting the pause has to
        // set the workers going.
        EXPECT_EQ(pool.piecesHashed(), 0u);
        pool.setPaused(false);
    }
    pool.waitUntilIdle();

    EXPECT_EQ(most.load(), kWorkers);
    EXPECT_FALSE(gaveUp.load());
    for (const std::string& path : paths) {
        FileStamp stamp;
        bool ok = false;
        EXPECT_EQ(digestTaken(pool, path, stamp), fileDigest(Algo::Sha256, ok, path)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Wakes, DigestPoolWakeTest,
                         ::testing::Values(WakeCase{"Running", false}, WakeCase{"PausedThenResumed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DigestPoolTest, LeavesWhatItMustNotReadToTheRun)
{
    TempDir dir;
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fresh = dir.file("fresh", bytesOf(10));
    DigestPool::Limits settling = quickLimits();
    settling.settledNanoseconds = 3'600'000'000'000;  // nothing is an hour old here
    // The pool accepts each announcement; the refusal shows later, when takeOver returns true and
    // no piece was hashed. A new pool per case starts that count at zero.
    for (const auto& [path, limits] : {std::pair{fifo, quickLimits()}, std::pair{dir.path() + "/gone", quickLimits()},
                                       std::pair{fresh, settling}}) {
        DigestPool pool = makePool(limits);
        ASSERT_TRUE(pool.announce(path, 0));
        pool.wake();
        pool.waitUntilIdle();
        DigestPool::Turn* turn = pool.begin(path);
        ASSERT_NE(turn, nullptr);
        EXPECT_TRUE(pool.takeOver(turn)) << path;
        pool.end(turn);
        EXPECT_EQ(pool.piecesHashed(), 0u) << path;
    }
}

// Whether a read of the file would have to wait for the disk.
bool outOfTheCache(const std::string& path)
{
    // Dirty pages are not dropped by POSIX_FADV_DONTNEED, so the file is synced first. The call is
    // only advice, so the result is checked afterwards, and a failure to open, map or look returns
    // false.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    // mincore looks without reading: a probing read would start the
    // kernel's read-ahead and bring the file back before the worker comes.
    struct stat st {};
    bool out = false;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const std::size_t length = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            // One byte per page, rounded up: 100000 bytes in pages of 4096 need 25. Only the
            // lowest bit of each tells whether the page is resident.
            std::vector<unsigned char> resident((length + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page));
            out = ::mincore(map, length, resident.data()) == 0
                  && std::none_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
            ::munmap(map, length);
        }
    }
    ::close(fd);
    return out;
}

// On a rotating disk a worker reads only what the page cache holds: a file
// in it is hashed ahead, one that must come from the disk is left to the run.
TEST(DigestPoolTest, OnARotatingDiskReadsOnlyCachedFiles)
{
    TempDir dir;
    const std::string cached = dir.file("cached", bytesOf(100000));
    const std::string evicted = dir.file("evicted", bytesOf(100000));
    const bool canEvict = outOfTheCache(evicted);
    DigestPool pool = makePool(quickLimits());
    // Makes the pool treat every device as rotating, whatever disk the temporary folder is on.
    pool.setRotationalProbe([](std::uint64_t) { return true; });
    ASSERT_TRUE(pool.announce(cached, 0));
    ASSERT_TRUE(pool.announce(evicted, 0));
    pool.wake();
    pool.waitUntilIdle();
    FileStamp stamp;
    bool ok = false;
    EXPECT_EQ(digestTaken(pool, cached, stamp), fileDigest(Algo::Sha256, ok, cached));
    if (!canEvict)
        GTEST_SKIP() << "this file system keeps every file in memory";
    DigestPool::Turn* turn = pool.begin(evicted);
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(pool.takeOver(turn));
}

TEST(DigestPoolTest, FilesPassedOverOrClearedAreGivenUp)
{
    TempDir dir;
    std::vector<std::string> paths;
    // 8 MiB each, so that workers are likely to be in the middle of a file when it is given up.
    for (int i = 0; i < 4; ++i)
        paths.push_back(dir.file("f" + std::to_string(i), bytesOf(8u << 20)));
    DigestPool pool = makePool(quickLimits());
    for (const std::string& path : paths)
        ASSERT_TRUE(pool.announce(path, 0));
    EXPECT_FALSE(pool.announce(paths[0], 0)) << "the look-ahead is full";
    pool.wake();
    // The run goes straight to the last file: the others stop where they
    // are, and their slots come free once their workers let go.
    pool.end(pool.begin(paths[3]));
    pool.waitUntilIdle();
    for (const std::string& path : paths)
        EXPECT_TRUE(pool.announce(path, 0));
    pool.wake();
    pool.clear();
    pool.waitUntilIdle();
    EXPECT_EQ(pool.room(), 4u);
    // A cleared file is unknown to the pool, so begin has no turn for it.
    EXPECT_EQ(pool.begin(paths[0]), nullptr);
}

} // namespace
