#include "algorithms.h"

#include "cpufeatures.h"
#include "variants.h"

#include <gtest/gtest.h>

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

bool hasPclmul() { return cpuFeatures().pclmul; }
bool hasVpclmul() { return cpuFeatures().vpclmul; }

const CrcVariant kCrcVariants[] = {
    {"Pclmul", hasPclmul, crc32UpdatePclmul},
    {"Vpclmul", hasVpclmul, crc32UpdateVpclmul},
};

class Crc32Variants : public ::testing::TestWithParam<CrcVariant> {
};

// Every length up to a few folding widths, at every alignment, then long
// buffers cut into random pieces, empty ones among them.
TEST_P(Crc32Variants, AgreesWithPortable)
{
    const CrcVariant& v = GetParam();
    if (!v.available())
        GTEST_SKIP() << "this CPU lacks the instructions for " << v.name;
    const auto data = randomBytes((1 << 20) + 64, 23);
    for (std::size_t length = 0; length <= 1100; ++length) {
        const std::size_t offset = length % 64;
        ASSERT_EQ(v.update(0xFFFFFFFF, data.data() + offset, length),
                  crc32UpdatePortable(0xFFFFFFFF, data.data() + offset, length))
            << length << " bytes at offset " << offset;
    }
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const std::size_t length = rng() % (1 << 20);
        std::uint32_t expected = crc32UpdatePortable(0x12345678, data.data() + 1, length);
        std::uint32_t crc = 0x12345678;
        for (std::size_t pos = 0; pos < length;) {
            const std::size_t take = std::min<std::size_t>(length - pos, rng() % 3 == 0 ? 0 : rng() % 70000);
            crc = v.update(crc, data.data() + 1 + pos, take);
            pos += take;
        }
        EXPECT_EQ(crc, expected) << length << " bytes in random pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Hashing, Crc32Variants, ::testing::ValuesIn(kCrcVariants),
                         [](const auto& info) { return std::string(info.param.name); });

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
// and the SHA-512 variant the dispatcher must pick for it (when this CPU has
// the rest).
struct Narrowing {
    const char* name;
    const char* off;
    const char* sha512;
};

void PrintTo(const Narrowing& row, std::ostream* os) { *os << row.name; }

const Narrowing kNarrowings[] = {
    {"WithoutAvx512", "avx512", "sha512=avx2"},
    {"WithoutAvx2", "avx2", "sha512=portable"},
    {"WithoutShaNiOrClmul", "shani,pclmul", "sha512=avx512"},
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

    CpuFeatures f = all;
    EXPECT_TRUE(withoutCpuFeatures(f, "avx512"));
    EXPECT_FALSE(f.avx512f || f.avx512vl || f.avx512bw || f.vpclmul);
    EXPECT_TRUE(f.avx2 && f.bmi2 && f.pclmul && f.shaNi);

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
    const std::string chosen = chosenVariants();
    const std::string sha512 = narrowing.sha512;
    if (sha512 == "sha512=avx512" && !hasAvx512())
        GTEST_SKIP() << "this CPU lacks AVX-512";
    if (sha512 == "sha512=avx2" && !hasAvx2())
        GTEST_SKIP() << "this CPU lacks AVX2 and BMI2";
    EXPECT_NE(chosen.find(sha512), std::string::npos) << chosen;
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
