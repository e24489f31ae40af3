// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of every digest path in memory, and of the whole-file routines
// on a file in the page cache, with and without a stand-in for the window's
// rate-limited message pump.

#include "cpufeatures.h"
#include "crc32.h"
#include "filehash.h"
#include "runcontrol.h"
#include "variants.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Registers, before main starts, one benchmark for each row of kPaths and two for each row of
// kRoutines. The in-memory ones go through inMemory over a shared random buffer, and skip a path
// this CPU cannot run. The whole-file ones go through wholeFile over a temporary file made of the
// same bytes, once with a plain run control and once with a pump. buffer and cachedFile make their
// data on first use and keep it, so only the first caller pays for it.
const std::vector<std::uint8_t>& buffer()
{
    static const std::vector<std::uint8_t> bytes = [] {
        // 8 MiB; the in-memory benchmarks read at most the first 1 MiB, the temporary file takes
        // it all.
        std::vector<std::uint8_t> b(8u << 20);
        std::mt19937 rng(251);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        return b;
    }();
    return bytes;
}

// run takes a count of blocks, not of bytes, and block is the size of one: 1024 bytes are 16
// blocks of 64. The CRC rows use a block of 1, so their count is the length in bytes.
struct Path {
    const char* name;
    bool (*available)();
    std::size_t block;
    void (*run)(const std::uint8_t* data, std::size_t blocks);
};

bool always() { return true; }
// Each test asks for every feature its path is gated on, since running an instruction the CPU
// lacks ends the process.
bool shaNi() { return cpuFeatures().shaNi; }
bool avx2() { return cpuFeatures().avx2 && cpuFeatures().bmi2; }
bool bmi1() { return cpuFeatures().bmi1; }
bool avx512() { return cpuFeatures().avx512f && cpuFeatures().avx512bw && cpuFeatures().bmi2; }
bool pclmul() { return cpuFeatures().pclmul && cpuFeatures().ssse3 && cpuFeatures().sse41; }
// Needs no AVX-512, so this path also runs on CPUs that have VPCLMULQDQ with AVX2 alone.
bool vpclmulAvx2() { return cpuFeatures().vpclmul && cpuFeatures().avx2; }
bool vpclmul() { return cpuFeatures().vpclmul && cpuFeatures().avx512f && cpuFeatures().avx512vl; }

// Turns a block function of any word type and state size into a function with the signature of
// Path::run. The function is a template argument, so each instantiation is a plain function that
// fits in the table.
template <class Word, std::size_t N, void (*Blocks)(Word*, const std::uint8_t*, std::size_t)>
void blocksOf(const std::uint8_t* data, std::size_t blocks)
{
    // The state starts at zero and no padding is added: the result is not the digest of the data,
    // and only the block function is timed.
    Word state[N] = {};
    Blocks(state, data, blocks);
    benchmark::DoNotOptimize(state);
}

template <std::uint32_t (*Update)(std::uint32_t, const std::uint8_t*, std::size_t)>
void crcOf(const std::uint8_t* data, std::size_t length)
{
    // Starts from the usual CRC-32 register value and leaves out the final inversion.
    benchmark::DoNotOptimize(Update(0xFFFFFFFF, data, length));
}

const Path kPaths[] = {
    {"Crc32/Portable", always, 1, crcOf<crc32UpdatePortable>},
    {"Crc32/Pclmul", pclmul, 1, crcOf<crc32UpdatePclmul>},
    {"Crc32/VpclmulAvx2", vpclmulAvx2, 1, crcOf<crc32UpdateVpclmulAvx2>},
    {"Crc32/Vpclmul", vpclmul, 1, crcOf<crc32UpdateVpclmul>},
    {"Md4/Portable", always, 64, blocksOf<std::uint32_t, 4, md4BlocksPortable>},
    {"Md5/Portable", always, 64, blocksOf<std::uint32_t, 4, md5BlocksPortable>},
    {"Sha1/Portable", always, 64, blocksOf<std::uint32_t, 5, sha1BlocksPortable>},
    {"Sha1/ShaNi", shaNi, 64, blocksOf<std::uint32_t, 5, sha1BlocksShaNi>},
    {"Sha256/Portable", always, 64, blocksOf<std::uint32_t, 8, sha256BlocksPortable>},
    {"Sha256/ShaNi", shaNi, 64, blocksOf<std::uint32_t, 8, sha256BlocksShaNi>},
    {"Sha512/Portable", always, 128, blocksOf<std::uint64_t, 8, sha512BlocksPortable>},
    {"Sha512/Avx2", avx2, 128, blocksOf<std::uint64_t, 8, sha512BlocksAvx2>},
    {"Sha512/Avx512", avx512, 128, blocksOf<std::uint64_t, 8, sha512BlocksAvx512>},
    {"Tiger/Portable", always, 64, blocksOf<std::uint64_t, 3, tigerBlocksPortable>},
    {"Tiger/Bmi", bmi1, 64, blocksOf<std::uint64_t, 3, tigerBlocksBmi>},
    {"Ripemd128/Portable", always, 64, blocksOf<std::uint32_t, 4, ripemd128BlocksPortable>},
    {"Ripemd160/Portable", always, 64, blocksOf<std::uint32_t, 5, ripemd160BlocksPortable>},
    {"Haval/Portable", always, 128, blocksOf<std::uint32_t, 8, havalBlocksPortable>},
};

void inMemory(benchmark::State& state, const Path& path)
{
    // Tested when the benchmark runs, not when it is registered, so the row still appears, with
    // its reason.
    if (!path.available()) {
        state.SkipWithError("this CPU lacks the instructions");
        return;
    }
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::uint8_t* data = buffer().data();
    // The registered sizes are all multiples of 128, so the division leaves no remainder: 128
    // bytes are two MD5 blocks or one SHA-512 block.
    for (auto _ : state)
        path.run(data, size / path.block);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// What the window's host does on every call: look at a monotonic clock and
// run the event loop at most every 10 ms. The "event loop" here is a short
// busy stretch standing in for painting a progress bar.
class StandInPumpControl : public PlainRunControl {
public:
    void ProcessMessages() override
    {
        const auto now = std::chrono::steady_clock::now();
        // A call within 10 ms of the last busy stretch costs only the clock reading.
        if (now - m_last < std::chrono::milliseconds(10))
            return;
        m_last = now;
        // volatile keeps the compiler from removing the loop, whose result nobody uses.
        volatile unsigned sink = 0;
        for (unsigned i = 0; i < 20000; ++i)
            sink = sink + i;
    }

private:
    std::chrono::steady_clock::time_point m_last{};
};

const std::string& cachedFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkstemp overwrites the six X characters in place, so p
        // holds the real name afterwards.
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/zandel-bench-XXXXXX";
        const int fd = ::mkstemp(p.data());
        ::close(fd);
        std::ofstream out(p, std::ios::binary);
        // Eight copies of the 8 MiB buffer make 64 MiB; wholeFile states that size by itself for
        // its throughput, so the two must change together.
        for (int i = 0; i < 8; ++i)
            out.write(reinterpret_cast<const char*>(buffer().data()), static_cast<std::streamsize>(buffer().size()));
        std::atexit([] { std::remove(cachedFile().c_str()); });
        return p;
    }();
    return path;
}

using Routine = void (*)(bool&, const std::string&, std::string&, const TFileHashProgress&);

// Gives FileCrc32, which returns a number, the signature of the other routines. The text is
// decimal and serves only as a result to keep.
void crcText(bool& ok, const std::string& path, std::string& digest, const TFileHashProgress& progress)
{
    digest = std::to_string(FileCrc32(ok, path, progress));
}

struct WholeFile {
    const char* name;
    Routine routine;
};

const WholeFile kRoutines[] = {
    {"FileCrc32", crcText},         {"FileMD4", FileMD4},           {"FileMD5", FileMD5},
    {"FileSHA1", FileSHA1},         {"FileSHA256", FileSHA256},     {"FileSHA512", FileSHA512},
    {"FileTiger", FileTiger},       {"FileRipeMD128", FileRipeMD128}, {"FileRipeMD160", FileRipeMD160},
    {"FileHaval", FileHaval},
};

void wholeFile(benchmark::State& state, const WholeFile& routine, bool pump)
{
    const std::string& path = cachedFile();
    PlainRunControl plain;
    StandInPumpControl standIn;
    // Both controls are declared before the scope and so outlive it. The cast gives the two
    // branches one common reference type.
    ScopedHashRunControl scope(pump ? static_cast<HashRunControl&>(standIn) : plain);
    // Uses both values, so that the work of reporting progress is not optimized away.
    const auto progress = [](std::int64_t position, std::int64_t total) {
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(total);
    };
    for (auto _ : state) {
        bool ok = false;
        std::string digest;
        routine.routine(ok, path, digest, progress);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * (1 << 20));
}

// Runs during static initialization, in order of definition within this file, so both tables must
// stand above it.
const bool registered = [] {
    for (const Path& path : kPaths)
        benchmark::RegisterBenchmark(path.name, inMemory, path)->Arg(128)->Arg(1024)->Arg(16384)->Arg(1 << 20);
    // Two rows for each routine; the difference between them is what the pump costs.
    for (const WholeFile& routine : kRoutines) {
        benchmark::RegisterBenchmark((std::string(routine.name) + "/NoPump").c_str(), wholeFile, routine, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(routine.name) + "/StandInPump").c_str(), wholeFile, routine, true)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
