// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of our digests next to other libraries' in the same process, on
// the same buffers: OpenSSL's EVP, librhash, zlib and ISA-L. Run with
// repetitions and random interleaving so that load from other programs falls
// on all sides alike, and compare medians:
//   peers_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//               --benchmark_enable_random_interleaving=true
// ZANDEL_CPU_OFF=avx512 (with OPENSSL_ia32cap=:~0x10000 for OpenSSL) times
// the paths of a CPU without AVX-512; compare ISA-L's AVX variant there.

#include "cpufeatures.h"
#include "crc32.h"
#include "md4.h"
#include "ripemd160.h"
#include "sha1.h"
#include "sha256.h"
#include "sha512.h"
#include "tiger.h"
#include "variants.h"

#include <benchmark/benchmark.h>
#include <isa-l/crc.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <rhash.h>
#include <zlib.h>

#include <immintrin.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

const std::vector<std::uint8_t>& buffer()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(1u << 20);
        std::mt19937 rng(251);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        return b;
    }();
    return bytes;
}

// Hashes `size` bytes of `data` from start to digest, keeping the result.
using Run = std::function<void(const std::uint8_t* data, std::size_t size)>;

template <class Engine>
Run ours()
{
    auto engine = std::make_shared<Engine>();
    return [engine](const std::uint8_t* data, std::size_t size) {
        std::array<std::uint8_t, Engine::kDigestBytes> digest{};
        engine->Init();
        engine->Update(std::span(data, size));
        engine->Final(digest);
        benchmark::DoNotOptimize(digest);
    };
}

// The whole-file MD5 routine has no streaming engine: whole blocks straight
// from the buffer, then the padded tail, as it does.
void oursMd5(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    const std::size_t whole = size / 64;
    md5BlocksPortable(state, data, whole);
    const std::size_t tail = size - whole * 64;
    std::uint8_t last[128] = {};
    std::memcpy(last, data + whole * 64, tail);
    last[tail] = 0x80;
    const std::size_t blocks = tail < 56 ? 1 : 2;
    const std::uint64_t bits = static_cast<std::uint64_t>(size) * 8;
    for (int i = 0; i < 8; ++i)
        last[blocks * 64 - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    md5BlocksPortable(state, last, blocks);
    benchmark::DoNotOptimize(state);
}

void oursCrc32(const std::uint8_t* data, std::size_t size)
{
    benchmark::DoNotOptimize(~UpdateCrc32(0xFFFFFFFF, data, static_cast<std::int64_t>(size)));
}

Run openssl(const char* name)
{
    // MD4 lives in the legacy provider; loading it explicitly unloads the
    // implicit default one, so both are loaded.
    static const bool providers = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return true;
    }();
    (void)providers;
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (md == nullptr)
        return nullptr;
    std::shared_ptr<EVP_MD_CTX> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return [md, ctx](const std::uint8_t* data, std::size_t size) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestInit_ex2(ctx.get(), md, nullptr);
        EVP_DigestUpdate(ctx.get(), data, size);
        EVP_DigestFinal_ex(ctx.get(), digest, &length);
        benchmark::DoNotOptimize(digest);
    };
}

Run rhash(unsigned id)
{
    static const bool initialized = [] {
        rhash_library_init();
        return true;
    }();
    (void)initialized;
    std::shared_ptr<rhash_context> ctx(rhash_init(id), rhash_free);
    if (!ctx)
        return nullptr;
    return [ctx](const std::uint8_t* data, std::size_t size) {
        unsigned char digest[64];
        rhash_reset(ctx.get());
        rhash_update(ctx.get(), data, size);
        rhash_final(ctx.get(), digest);
        benchmark::DoNotOptimize(digest);
    };
}

void zlibCrc32(const std::uint8_t* data, std::size_t size)
{
    benchmark::DoNotOptimize(crc32(0, data, static_cast<uInt>(size)));
}

// ISA-L returns with the upper halves of the vector registers dirty, which
// slows every later SSE instruction in the process until they are cleared.
__attribute__((target("avx"))) void clearUpperHalves()
{
    _mm256_zeroupper();
}

void isalCrc32(const std::uint8_t* data, std::size_t size)
{
    benchmark::DoNotOptimize(crc32_gzip_refl(0, data, size));
    if (__builtin_cpu_supports("avx"))
        clearUpperHalves();
}

} // namespace

// Exported by ISA-L but not declared in its headers: the variant it picks on
// a CPU with AVX but without AVX-512, the peer of our PCLMUL path there.
extern "C" std::uint32_t crc32_gzip_refl_by8_02(std::uint32_t crc, const unsigned char* buffer, std::uint64_t length);

namespace {

Run isalAvxCrc32()
{
    if (!__builtin_cpu_supports("avx") || !cpuFeatures().pclmul)
        return nullptr;
    return [](const std::uint8_t* data, std::size_t size) {
        benchmark::DoNotOptimize(crc32_gzip_refl_by8_02(0, data, size));
        clearUpperHalves();
    };
}

struct Contender {
    const char* algorithm;
    const char* who;
    std::function<Run()> make;
};

const Contender kContenders[] = {
    {"Crc32", "Ours", [] { return Run(oursCrc32); }},
    {"Crc32", "RHash", [] { return rhash(RHASH_CRC32); }},
    {"Crc32", "Zlib", [] { return Run(zlibCrc32); }},
    {"Crc32", "IsaL", [] { return Run(isalCrc32); }},
    {"Crc32", "IsaLAvx", isalAvxCrc32},
    {"Md4", "Ours", [] { return ours<TDCP_md4>(); }},
    {"Md4", "OpenSSL", [] { return openssl("MD4"); }},
    {"Md4", "RHash", [] { return rhash(RHASH_MD4); }},
    {"Md5", "Ours", [] { return Run(oursMd5); }},
    {"Md5", "OpenSSL", [] { return openssl("MD5"); }},
    {"Md5", "RHash", [] { return rhash(RHASH_MD5); }},
    {"Sha1", "Ours", [] { return ours<TDCP_sha1>(); }},
    {"Sha1", "OpenSSL", [] { return openssl("SHA1"); }},
    {"Sha1", "RHash", [] { return rhash(RHASH_SHA1); }},
    {"Sha256", "Ours", [] { return ours<TDCP_sha256>(); }},
    {"Sha256", "OpenSSL", [] { return openssl("SHA256"); }},
    {"Sha256", "RHash", [] { return rhash(RHASH_SHA256); }},
    {"Sha512", "Ours", [] { return ours<TDCP_sha512>(); }},
    {"Sha512", "OpenSSL", [] { return openssl("SHA512"); }},
    {"Sha512", "RHash", [] { return rhash(RHASH_SHA512); }},
    {"Tiger", "Ours", [] { return ours<TDCP_tiger>(); }},
    {"Tiger", "RHash", [] { return rhash(RHASH_TIGER); }},
    {"Ripemd160", "Ours", [] { return ours<TDCP_ripemd160>(); }},
    {"Ripemd160", "OpenSSL", [] { return openssl("RIPEMD160"); }},
    {"Ripemd160", "RHash", [] { return rhash(RHASH_RIPEMD160); }},
};

void contend(benchmark::State& state, const Run& run)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::uint8_t* data = buffer().data();
    for (auto _ : state)
        run(data, size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void unavailable(benchmark::State& state)
{
    state.SkipWithError("the library does not offer this digest");
}

const bool registered = [] {
    for (const Contender& c : kContenders) {
        const std::string name = std::string(c.algorithm) + "/" + c.who;
        Run run = c.make();
        if (run)
            benchmark::RegisterBenchmark(name.c_str(), contend, run)->Arg(16384)->Arg(1 << 20);
        else
            benchmark::RegisterBenchmark(name.c_str(), unavailable);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
