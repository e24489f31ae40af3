// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms.h"

#include "cpufeatures.h"
#include "crc32.h"
#include "variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>

namespace {

// One instruction-set variant of a block function and the portable function
// it must agree with.
struct BlockVariant {
    const char* name;
    bool (*available)();
    std::size_t block;
    std::size_t words;
    bool wide;  // 64-bit state words
    Blocks32 portable32;
    Blocks32 variant32;
    Blocks64 portable64;
    Blocks64 variant64;
};

void PrintTo(const BlockVariant& row, std::ostream* os) { *os << row.name; }

bool hasShaNi() { return cpuFeatures().shaNi; }
bool hasAvx2() { return cpuFeatures().avx2 && cpuFeatures().bmi2; }
bool hasBmi1() { return cpuFeatures().bmi1; }
bool hasAvx512() { return cpuFeatures().avx512f && cpuFeatures().avx512bw && cpuFeatures().bmi2; }

const BlockVariant kBlockVariants[] = {
    {"Sha1ShaNi", hasShaNi, 64, 5, false, sha1BlocksPortable, sha1BlocksShaNi, nullptr, nullptr},
    {"Sha256ShaNi", hasShaNi, 64, 8, false, sha256BlocksPortable, sha256BlocksShaNi, nullptr, nullptr},
    {"Sha512Avx2", hasAvx2, 128, 8, true, nullptr, nullptr, sha512BlocksPortable, sha512BlocksAvx2},
    {"Sha512Avx512", hasAvx512, 128, 8, true, nullptr, nullptr, sha512BlocksPortable, sha512BlocksAvx512},
    {"TigerBmi", hasBmi1, 64, 3, true, nullptr, nullptr, tigerBlocksPortable, tigerBlocksBmi},
};

class BlockVariants : public ::testing::TestWithParam<BlockVariant> {
};

// Random chaining states, block counts and unaligned starts: the variant and
// the portable function must leave the same state.
TEST_P(BlockVariants, AgreesWithPortable)
{
    const BlockVariant& v = GetParam();
    if (!v.available())
        GTEST_SKIP() << "this CPU lacks the instructions for " << v.name;
    std::mt19937 rng(251);
    const auto data = randomBytes(v.block * 40 + 64, 17);
    for (int round = 0; round < 200; ++round) {
        const std::size_t blocks = rng() % 40;
        const std::size_t offset = rng() % 64;
        std::uint64_t a[8], b[8];
        for (std::size_t i = 0; i < 8; ++i)
            a[i] = b[i] = (static_cast<std::uint64_t>(rng()) << 32) | rng();
        if (v.wide) {
            v.portable64(a, data.data() + offset, blocks);
            v.variant64(b, data.data() + offset, blocks);
            EXPECT_EQ(std::memcmp(a, b, v.words * 8), 0) << blocks << " blocks at offset " << offset;
        } else {
            std::uint32_t x[8], y[8];
            for (std::size_t i = 0; i < 8; ++i)
                x[i] = y[i] = static_cast<std::uint32_t>(a[i]);
            v.portable32(x, data.data() + offset, blocks);
            v.variant32(y, data.data() + offset, blocks);
            EXPECT_EQ(std::memcmp(x, y, v.words * 4), 0) << blocks << " blocks at offset " << offset;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hashing, BlockVariants, ::testing::ValuesIn(kBlockVariants),
                         [](const auto& info) { return std::string(info.param.name); });

struct CrcVariant {
    const char* name;
    bool (*available)();
    Crc32Update update;
};

void PrintTo(const CrcVariant& row, std::ostream* os) { *os << row.name; }

bool always() { return true; }
bool hasPclmul() { return cpuFeatures().pclmul && cpuFeatures().ssse3 && cpuFeatures().sse41; }
bool hasVpclmulAvx2() { return cpuFeatures().vpclmul && cpuFeatures().avx2; }
bool hasVpclmul() { return cpuFeatures().vpclmul && cpuFeatures().avx512f && cpuFeatures().avx512vl; }

const CrcVariant kCrcVariants[] = {
    {"Portable", always, crc32UpdatePortable},
    {"Pclmul", hasPclmul, crc32UpdatePclmul},
    {"VpclmulAvx2", hasVpclmulAvx2, crc32UpdateVpclmulAvx2},
    {"Vpclmul", hasVpclmul, crc32UpdateVpclmul},
};

// One byte at a time through the table: the plainest form of the CRC, which
// the sliced and folded variants must all reproduce.
std::uint32_t crc32Bytewise(std::uint32_t crc, const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        crc = Crc32Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// The message copied to the end of a buffer of its own, `offset` bytes in,
// so that the address sanitizer sees any read before or after it.
std::vector<std::uint8_t> placed(const std::uint8_t* message, std::size_t length, std::size_t offset)
{
    std::vector<std::uint8_t> buffer(offset + length);
    std::copy(message, message + length, buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    return buffer;
}

class Crc32Variants : public ::testing::TestWithParam<CrcVariant> {
protected:
    void SetUp() override
    {
        if (!GetParam().available())
            GTEST_SKIP() << "this CPU lacks the instructions for the " << GetParam().name << " variant";
    }
};

// Every length through a few widths of the widest fold, so that each loop
// runs zero, one and more times and the last lane is every size, at every
// start within a 512-bit register.
TEST_P(Crc32Variants, EveryLengthAtEveryAlignmentMatchesTheTable)
{
    const auto message = randomBytes(1024, 23);
    std::uint32_t start = 0xFFFFFFFF;
    for (std::size_t length = 0; length <= 1024; ++length) {
        for (std::size_t offset = 0; offset < 64; ++offset) {
            const auto buffer = placed(message.data(), length, offset);
            const std::uint8_t* data = buffer.data() + offset;
            ASSERT_EQ(GetParam().update(start, data, length), crc32Bytewise(start, data, length))
                << length << " bytes at offset " << offset << " from register " << start;
            start = start * 2654435761u + 1;
        }
    }
}

// Lengths well past the unrolled loops, at random starts and registers.
TEST_P(Crc32Variants, RandomLengthsAndAlignmentsMatchTheTable)
{
    const auto message = randomBytes(70000, 29);
    std::mt19937 rng(31);
    for (int round = 0; round < 300; ++round) {
        const std::size_t length = 1025 + rng() % (message.size() - 1025);
        const std::size_t offset = rng() % 64;
        const std::uint32_t start = static_cast<std::uint32_t>(rng());
        const auto buffer = placed(message.data() + message.size() - length, length, offset);
        const std::uint8_t* data = buffer.data() + offset;
        ASSERT_EQ(GetParam().update(start, data, length), crc32Bytewise(start, data, length))
            << length << " bytes at offset " << offset << " from register " << start;
    }
}

// A long buffer cut into random pieces, empty ones among them, gives the
// register of one pass: each call must leave it exact for the next.
TEST_P(Crc32Variants, RandomPiecesMatchOnePass)
{
    const auto data = randomBytes((1 << 20) + 64, 23);
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const std::size_t length = rng() % (1 << 20);
        const std::uint32_t expected = crc32Bytewise(0x12345678, data.data() + 1, length);
        std::uint32_t crc = 0x12345678;
        for (std::size_t pos = 0; pos < length;) {
            const std::size_t take = std::min<std::size_t>(length - pos, rng() % 3 == 0 ? 0 : rng() % 70000);
            crc = GetParam().update(crc, data.data() + 1 + pos, take);
            pos += take;
        }
        EXPECT_EQ(crc, expected) << length << " bytes in random pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Hashing, Crc32Variants, ::testing::ValuesIn(kCrcVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// `count` copies of "a", or the text when there is one.
struct CrcAnswer {
    const char* name;
    const char* text;
    std::size_t count;
    std::uint32_t expected;
};

void PrintTo(const CrcAnswer& row, std::ostream* os) { *os << row.name; }

// Published check values, and CRCs of runs of "a" from zlib and rhash, at
// the edges of the lanes and registers the variants fold.
const CrcAnswer kCrcAnswers[] = {
    {"Empty", "", 0, 0x00000000},       {"Check", "123456789", 0, 0xCBF43926}, {"Abc", "abc", 0, 0x352441C2},
    {"A15", nullptr, 15, 0x63973C71},   {"A16", nullptr, 16, 0xCFD668D5},      {"A17", nullptr, 17, 0x1EC14E70},
    {"A55", nullptr, 55, 0xAADFE34E},   {"A64", nullptr, 64, 0x89B46555},      {"A127", nullptr, 127, 0xF0BEBE96},
    {"A128", nullptr, 128, 0xF12B368C}, {"A129", nullptr, 129, 0x0C485A7E},    {"A255", nullptr, 255, 0xA2C40B3D},
    {"A256", nullptr, 256, 0xB07D3659}, {"A257", nullptr, 257, 0xFAB02A25},    {"A1023", nullptr, 1023, 0x86127E89},
    {"A1024", nullptr, 1024, 0x7C5597B9}, {"A1025", nullptr, 1025, 0x5A76E0FC}, {"A4103", nullptr, 4103, 0xC8772DEB},
    {"A65549", nullptr, 65549, 0x8EA7F1E0}, {"Million", nullptr, 1000000, 0xDC25BFBC},
};

class Crc32VariantAnswers : public ::testing::TestWithParam<std::tuple<CrcVariant, CrcAnswer>> {
};

TEST_P(Crc32VariantAnswers, GivesTheKnownAnswer)
{
    const auto& [variant, answer] = GetParam();
    if (!variant.available())
        GTEST_SKIP() << "this CPU lacks the instructions for the " << variant.name << " variant";
    const auto message = answer.text ? bytesOf(answer.text) : repeated('a', answer.count);
    EXPECT_EQ(~variant.update(0xFFFFFFFF, message.data(), message.size()), answer.expected);
}

INSTANTIATE_TEST_SUITE_P(Hashing, Crc32VariantAnswers,
                         ::testing::Combine(::testing::ValuesIn(kCrcVariants), ::testing::ValuesIn(kCrcAnswers)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// With every extension taken away, the whole-file routines run the portable
// paths through their public entry points and must give the same digests.
class PortablePaths : public ::testing::TestWithParam<Algo> {
protected:
    void TearDown() override { resetCpuFeaturesForTesting(); }
};

TEST_P(PortablePaths, WholeFileDigestsMatchTheFastPaths)
{
    std::vector<std::string> fast;
    std::vector<std::unique_ptr<TempFile>> files;
    for (const std::size_t size : {0u, 55u, 64u, 1000u, 65536u, 300001u}) {
        files.push_back(std::make_unique<TempFile>(randomBytes(size, static_cast<std::uint32_t>(size) + 1)));
        bool ok = false;
        fast.push_back(fileDigest(GetParam(), ok, files.back()->path()));
    }
    restrictCpuFeaturesForTesting(CpuFeatures{});
    for (std::size_t i = 0; i < files.size(); ++i) {
        bool ok = false;
        EXPECT_EQ(fileDigest(GetParam(), ok, files[i]->path()), fast[i]);
        EXPECT_TRUE(ok);
    }
}

INSTANTIATE_TEST_SUITE_P(All, PortablePaths, ::testing::ValuesIn(kAllAlgos),
                         [](const auto& info) { return std::string(algoName(info.param)); });

// A processor that lacks some extensions, as ZANDEL_CPU_OFF would describe it,
// and the SHA-512 and CRC-32 variants the dispatcher must pick for it (when
// this CPU has the rest).
struct Narrowing {
    const char* name;
    const char* off;
    const char* sha512;
    const char* crc32;
};

void PrintTo(const Narrowing& row, std::ostream* os) { *os << row.name; }

const Narrowing kNarrowings[] = {
    {"WithoutAvx512", "avx512", "sha512=avx2", "crc32=vpclmul-avx2"},
    {"WithoutAvx512OrVpclmul", "avx512,vpclmul", "sha512=avx2", "crc32=pclmul"},
    {"WithoutAvx2", "avx2", "sha512=portable", "crc32=pclmul"},
    {"WithoutShaNiOrClmul", "shani,pclmul", "sha512=avx512", "crc32=portable"},
};

// With some extensions taken away, the whole-file routines run the paths of
// processors between this one and the portable one.
class NarrowedPaths : public ::testing::TestWithParam<std::tuple<Algo, Narrowing>> {
protected:
    void TearDown() override { resetCpuFeaturesForTesting(); }
};

TEST_P(NarrowedPaths, WholeFileDigestsMatchTheFastPaths)
{
    const auto& [algo, narrowing] = GetParam();
    std::vector<std::string> fast;
    std::vector<std::unique_ptr<TempFile>> files;
    for (const std::size_t size : {0u, 55u, 64u, 1000u, 65536u, 300001u}) {
        files.push_back(std::make_unique<TempFile>(randomBytes(size, static_cast<std::uint32_t>(size) + 1)));
        bool ok = false;
        fast.push_back(fileDigest(algo, ok, files.back()->path()));
    }
    CpuFeatures features = cpuFeatures();
    ASSERT_TRUE(withoutCpuFeatures(features, narrowing.off));
    restrictCpuFeaturesForTesting(features);
    for (std::size_t i = 0; i < files.size(); ++i) {
        bool ok = false;
        EXPECT_EQ(fileDigest(algo, ok, files[i]->path()), fast[i]);
        EXPECT_TRUE(ok);
    }
}

INSTANTIATE_TEST_SUITE_P(All, NarrowedPaths, ::testing::Combine(::testing::ValuesIn(kAllAlgos), ::testing::ValuesIn(kNarrowings)),
                         [](const auto& info) {
                             return std::string(algoName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
                         });

// The names ZANDEL_CPU_OFF takes, what each takes away with it, and the
// variant the dispatcher then runs.
TEST(CpuNarrowing, NamesTakeAwayTheFeatureAndWhatDependsOnIt)
{
    CpuFeatures all;
    for (bool CpuFeatures::*flag : {&CpuFeatures::ssse3, &CpuFeatures::sse41, &CpuFeatures::avx2, &CpuFeatures::bmi1,
                                    &CpuFeatures::bmi2, &CpuFeatures::avx512f, &CpuFeatures::avx512vl,
                                    &CpuFeatures::avx512bw, &CpuFeatures::pclmul, &CpuFeatures::vpclmul,
                                    &CpuFeatures::shaNi})
        all.*flag = true;

    // The 256-bit carry-less multiply stays: processors without AVX-512
    // have it with AVX2.
    CpuFeatures f = all;
    EXPECT_TRUE(withoutCpuFeatures(f, "avx512"));
    EXPECT_FALSE(f.avx512f || f.avx512vl || f.avx512bw);
    EXPECT_TRUE(f.avx2 && f.bmi2 && f.pclmul && f.vpclmul && f.shaNi);

    f = all;
    EXPECT_TRUE(withoutCpuFeatures(f, "vpclmul"));
    EXPECT_FALSE(f.vpclmul);
    EXPECT_TRUE(f.avx512f && f.avx512vl && f.avx2 && f.pclmul);

    f = all;
    EXPECT_TRUE(withoutCpuFeatures(f, "avx2,,sse41"));
    EXPECT_FALSE(f.avx2 || f.avx512f || f.avx512bw || f.vpclmul || f.sse41 || f.shaNi);
    EXPECT_TRUE(f.ssse3 && f.bmi1 && f.bmi2 && f.pclmul);

    f = all;
    EXPECT_TRUE(withoutCpuFeatures(f, "pclmul"));
    EXPECT_FALSE(f.pclmul || f.vpclmul);
    EXPECT_TRUE(f.avx512f && f.avx512vl);

    // An unknown name is reported; the names around it still count.
    f = all;
    EXPECT_FALSE(withoutCpuFeatures(f, "bmi1,avx-512,shani"));
    EXPECT_FALSE(f.bmi1 || f.shaNi);
    EXPECT_TRUE(f.avx512f);

    f = all;
    EXPECT_TRUE(withoutCpuFeatures(f, ""));
    EXPECT_TRUE(f.avx512f && f.vpclmul && f.shaNi);
}

class NarrowedDispatch : public ::testing::TestWithParam<Narrowing> {
protected:
    void TearDown() override { resetCpuFeaturesForTesting(); }
};

TEST_P(NarrowedDispatch, ReportsTheVariantItRuns)
{
    const Narrowing& narrowing = GetParam();
    CpuFeatures features = cpuFeatures();
    withoutCpuFeatures(features, narrowing.off);
    restrictCpuFeaturesForTesting(features);
    // Each name ends at a space, so "crc32=vpclmul" does not match
    // "crc32=vpclmul-avx2".
    const std::string chosen = chosenVariants() + " ";
    const std::string sha512 = narrowing.sha512;
    const std::string crc32 = narrowing.crc32;
    if (sha512 == "sha512=avx512" && !hasAvx512())
        GTEST_SKIP() << "this CPU lacks AVX-512";
    if (sha512 == "sha512=avx2" && !hasAvx2())
        GTEST_SKIP() << "this CPU lacks AVX2 and BMI2";
    if (crc32 == "crc32=vpclmul-avx2" && !hasVpclmulAvx2())
        GTEST_SKIP() << "this CPU lacks VPCLMULQDQ and AVX2";
    if (crc32 == "crc32=pclmul" && !hasPclmul())
        GTEST_SKIP() << "this CPU lacks PCLMULQDQ, SSSE3 and SSE4.1";
    EXPECT_NE(chosen.find(sha512 + " "), std::string::npos) << chosen;
    EXPECT_NE(chosen.find(crc32 + " "), std::string::npos) << chosen;
    if (!features.shaNi) {
        EXPECT_NE(chosen.find("sha256=portable"), std::string::npos) << chosen;
    }
    if (!features.pclmul) {
        EXPECT_NE(chosen.find("crc32=portable"), std::string::npos) << chosen;
    }
    if (!features.avx512f) {
        EXPECT_EQ(chosen.find("avx512"), std::string::npos) << chosen;
    }
}

INSTANTIATE_TEST_SUITE_P(Hashing, NarrowedDispatch, ::testing::ValuesIn(kNarrowings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
