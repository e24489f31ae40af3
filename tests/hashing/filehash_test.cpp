// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms.h"
#include "recordingcontrol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace {

bool isMd5(Algo algo) { return algo == Algo::Md5; }

// What a routine leaves when it could not open its file: the CRC start value,
// the digest of the empty message, or (MD5) nothing.
std::string unopenedDigest(Algo algo)
{
    if (algo == Algo::Crc32)
        return "FFFFFFFF";
    if (isMd5(algo))
        return "";
    return digestOfBytes(algo, {});
}

class CannotOpen : public ::testing::TestWithParam<std::tuple<Algo, Unopenable>> {
};

// Folders, FIFOs and devices are never read: a FIFO with no writer would
// block, /dev/zero would never end.
TEST_P(CannotOpen, ReportsNotOkWithoutReading)
{
    const auto [algo, target] = GetParam();
    TempDir dir;
    RecordingControl control;
    ScopedHashRunControl scope(control);
    bool ok = true;
    EXPECT_EQ(fileDigest(algo, ok, target.make(dir)), unopenedDigest(algo));
    EXPECT_FALSE(ok);
    EXPECT_EQ(control.pumps, 0);
    // Every routine hands the failed open's text to the run, which names
    // the reason in its log row.
    EXPECT_FALSE(control.lastError.empty());
}

INSTANTIATE_TEST_SUITE_P(WholeFile, CannotOpen, ::testing::Combine(::testing::ValuesIn(kAllAlgos), ::testing::ValuesIn(kUnopenable)),
                         [](const auto& info) {
                             return std::string(algoName(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

class WholeFileRoutine : public ::testing::TestWithParam<Algo> {
};

TEST_P(WholeFileRoutine, MatchesTheEngineOnRandomFiles)
{
    for (const std::size_t size : {1u, 4095u, 16383u, 16384u, 65537u, 131072u, 1048575u, 1048576u, 1048577u, 3000001u}) {
        const auto bytes = randomBytes(size, static_cast<std::uint32_t>(size));
        TempFile file(bytes);
        bool ok = false;
        EXPECT_EQ(fileDigest(GetParam(), ok, file.path()), digestOfBytes(GetParam(), bytes)) << size << " bytes";
        EXPECT_TRUE(ok);
    }
}

TEST_P(WholeFileRoutine, AbortOrSkipBeforeTheStartStopsEarly)
{
    const auto bytes = randomBytes(300000, 7);
    TempFile file(bytes);
    for (const bool abort : {true, false}) {
        RecordingControl control;
        control.mutableFlags().bAbort = abort;
        control.mutableFlags().bSkipFile = !abort;
        ScopedHashRunControl scope(control);
        bool ok = true;
        std::string digest = fileDigest(GetParam(), ok, file.path());
        EXPECT_FALSE(ok);
        if (isMd5(GetParam())) {
            EXPECT_EQ(digest, "");  // stops before its first block
            EXPECT_EQ(control.pumps, 0);
        } else {
            // One piece is hashed before the first test.
            const std::size_t piece = GetParam() == Algo::Crc32 ? 65536 : 16384;
            EXPECT_EQ(digest, digestOfBytes(GetParam(), std::vector(bytes.begin(), bytes.begin() + piece)));
            EXPECT_EQ(control.pumps, 1);
        }
    }
}

TEST_P(WholeFileRoutine, SkipDuringTheLastPieceIsNotOk)
{
    // Sizes whose last pump comes after the last file byte was hashed: the
    // second piece of an engine or CRC routine, MD5's 200th (pad) block.
    const Algo algo = GetParam();
    const std::size_t size = algo == Algo::Crc32 ? 70000 : isMd5(algo) ? 199 * 64 : 20000;
    const int lastPump = isMd5(algo) ? 1 : 2;
    const auto bytes = randomBytes(size, 9);
    TempFile file(bytes);
    RecordingControl control;
    control.onPump = [lastPump](int pump, RunFlags& flags) { flags.bSkipFile = pump == lastPump; };
    ScopedHashRunControl scope(control);
    bool ok = true;
    const std::string digest = fileDigest(algo, ok, file.path());
    EXPECT_FALSE(ok);
    EXPECT_EQ(control.pumps, lastPump);
    if (isMd5(algo))
        EXPECT_EQ(digest, "") << "the digest of a stopped file is never formed";
    else
        EXPECT_EQ(digest, digestOfBytes(algo, bytes)) << "every byte was hashed";
}

// A pause holds the routine in 100 ms sleeps, pumping between them, until the
// user resumes; the digest is still that of the whole file.
TEST_P(WholeFileRoutine, PauseWaitsAndResumes)
{
    const auto bytes = randomBytes(200 * 64 + 5, 11);
    TempFile file(bytes);
    RecordingControl control;
    control.onPump = [](int pump, RunFlags& flags) {
        if (pump == 1)
            flags.fPaused = true;
        if (pump == 4)
            flags.fPaused = false;
    };
    ScopedHashRunControl scope(control);
    bool ok = false;
    EXPECT_EQ(fileDigest(GetParam(), ok, file.path()), digestOfBytes(GetParam(), bytes));
    EXPECT_TRUE(ok);
    EXPECT_EQ(control.sleeps, 3);
}

TEST_P(WholeFileRoutine, CancelEndsAPause)
{
    const auto bytes = randomBytes(200 * 64 * 3, 13);
    TempFile file(bytes);
    RecordingControl control;
    control.onPump = [](int pump, RunFlags& flags) {
        if (pump == 1)
            flags.fPaused = true;  // and nobody ever resumes
        if (pump == 3)
            flags.bAbort = true;
    };
    ScopedHashRunControl scope(control);
    bool ok = true;
    fileDigest(GetParam(), ok, file.path());
    EXPECT_FALSE(ok);
    EXPECT_EQ(control.sleeps, 2);
}

// /proc/self/mem is a regular file whose first page cannot be read. A read
// failure is never taken for the end of the file.
TEST_P(WholeFileRoutine, ReadFailureIsReportedAndNotOk)
{
    if (GetParam() == Algo::Crc32)
        GTEST_SKIP() << "the CRC routine returns a number; see ReadFailureOfCrcIsReported";
    RecordingControl control;
    ScopedHashRunControl scope(control);
    bool ok = true;
    const std::string digest = fileDigest(GetParam(), ok, "/proc/self/mem", {}, "as passed");
    EXPECT_FALSE(ok);
    EXPECT_EQ(digest, isMd5(GetParam()) ? "" : "as passed");
    EXPECT_FALSE(control.lastError.empty());
}

TEST(WholeFileRoutine, ReadFailureOfCrcIsReported)
{
    RecordingControl control;
    ScopedHashRunControl scope(control);
    bool ok = true;
    FileCrc32(ok, "/proc/self/mem");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(control.lastError.empty());
}

INSTANTIATE_TEST_SUITE_P(All, WholeFileRoutine, ::testing::ValuesIn(kAllAlgos),
                         [](const auto& info) { return std::string(algoName(info.param)); });

// The progress reports, and a pump after each, in the designed cadence.
struct Cadence {
    const char* name;
    Algo algo;
    std::size_t size;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    int pumps;
};

void PrintTo(const Cadence& row, std::ostream* os) { *os << row.name; }

const Cadence kCadences[] = {
    {"EngineEmptyFile", Algo::Sha1, 0, {{0, 0}}, 1},
    {"EngineOnePieceExactly", Algo::Sha256, 16384, {{0, 16384}, {16384, 16384}}, 2},
    {"EngineOneByteMore", Algo::Tiger, 16385, {{0, 16385}, {16384, 16385}}, 2},
    {"EngineAcrossAReadChunk",
     Algo::Md4,
     (1 << 20) + 1,
     [] {
         std::vector<std::pair<std::int64_t, std::int64_t>> r;
         for (std::int64_t p = 0; p <= (1 << 20); p += 16384)
             r.emplace_back(p, (1 << 20) + 1);
         return r;
     }(),
     65},
    {"CrcOnePieceExactly", Algo::Crc32, 65536, {{0, 65536}, {65536, 65536}}, 2},
    {"CrcShortFile", Algo::Crc32, 100, {{0, 100}}, 1},
    // MD5 counts bits and reports every 200th block, pad blocks included.
    {"Md5UnderTwoHundredBlocks", Algo::Md5, 199 * 64 - 9, {}, 0},
    {"Md5PadIsTheTwoHundredthBlock", Algo::Md5, 199 * 64, {{199 * 512, 199 * 512}}, 1},
    {"Md5SeveralReports",
     Algo::Md5,
     (1 << 20) + 100,
     [] {
         std::vector<std::pair<std::int64_t, std::int64_t>> r;
         const std::int64_t bits = ((1 << 20) + 100) * 8LL;
         for (std::int64_t block = 200; (block - 1) * 512 <= bits; block += 200)
             r.emplace_back(std::min((block - 1) * 512, bits), bits);
         return r;
     }(),
     81},
};

class ProgressCadence : public ::testing::TestWithParam<Cadence> {
};

TEST_P(ProgressCadence, ReportsAndPumpsAsDesigned)
{
    TempFile file(randomBytes(GetParam().size, 5));
    RecordingControl control;
    ScopedHashRunControl scope(control);
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    bool ok = false;
    fileDigest(GetParam().algo, ok, file.path(),
               [&reports](std::int64_t position, std::int64_t total) { reports.emplace_back(position, total); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(reports, GetParam().reports);
    EXPECT_EQ(control.pumps, GetParam().pumps);
}

INSTANTIATE_TEST_SUITE_P(WholeFile, ProgressCadence, ::testing::ValuesIn(kCadences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFileRoutine, CrcWithoutCallbackStillPumps)
{
    TempFile file(randomBytes(200000, 3));
    RecordingControl control;
    ScopedHashRunControl scope(control);
    bool ok = false;
    FileCrc32(ok, file.path());
    EXPECT_TRUE(ok);
    EXPECT_EQ(control.pumps, 4);
}

} // namespace
