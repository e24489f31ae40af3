// SPDX-License-Identifier: GPL-3.0-or-later
#include "cpufeatures.h"

#include "variants.h"

#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

// Finds out which instruction sets can be used and picks one implementation of each hash operation
// to match. The feature set passes through function-local statics, each filled from the one before
// on first use: detected() holds what the hardware reports, started() narrows that by the
// environment, current() is a changeable copy, and table() holds the function pointers chosen from
// it. The two functions for testing rewrite current() and then the table, because a changed flag
// has no effect until chooseVariants runs again. On other architectures every flag stays false and
// the portable variants are chosen.
CpuFeatures detect()
{
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 7 is read further down; a processor without it reports no features at all, not even the
    // SSE ones of leaf 1.
    if (__get_cpuid_max(0, nullptr) < 7)
        return f;
    __cpuid_count(1, 0, a, b, c, d);
    f.ssse3 = c & (1u << 9);
    f.sse41 = c & (1u << 19);
    f.pclmul = c & (1u << 1);
    const bool osxsave = c & (1u << 27);
    const bool avx = c & (1u << 28);
    unsigned long long xcr0 = 0;
    // xgetbv is an invalid instruction unless the OS has enabled it, which the osxsave bit tells.
    if (osxsave) {
        unsigned lo = 0, hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        xcr0 = (static_cast<unsigned long long>(hi) << 32) | lo;
    }
    // Bits 1 and 2 say that the OS saves the XMM and YMM registers, bits 5 to 7 the AVX-512 state.
    // An xcr0 of 0x07 allows ymm only, 0xE7 both.
    const bool ymm = avx && (xcr0 & 0x6) == 0x6;
    const bool zmm = ymm && (xcr0 & 0xE0) == 0xE0;
    __cpuid_count(7, 0, a, b, c, d);
    f.avx2 = ymm && (b & (1u << 5));
    // BMI works on general registers, so it does not depend on xcr0.
    f.bmi1 = b & (1u << 3);
    f.bmi2 = b & (1u << 8);
    f.avx512f = zmm && (b & (1u << 16));
    f.avx512bw = zmm && (b & (1u << 30));
    f.avx512vl = zmm && (b & (1u << 31));
    f.shaNi = f.sse41 && (b & (1u << 29));
    // VPCLMULQDQ comes in a 256-bit form with AVX and a 512-bit one with
    // AVX-512; either needs the OS to save the wider registers.
    f.vpclmul = ymm && f.pclmul && (c & (1u << 10));
#endif
    return f;
}

// A feature taken away takes with it those that no processor has without it,
// so that a narrowed set is one a real processor could report.
void dropDependents(CpuFeatures& f)
{
    f.shaNi = f.shaNi && f.sse41;
    // Goes before the next two lines, which read the new value: losing avx2 clears avx512f, and
    // through it avx512vl and avx512bw.
    f.avx512f = f.avx512f && f.avx2;
    f.avx512vl = f.avx512vl && f.avx512f;
    f.avx512bw = f.avx512bw && f.avx512f;
    f.vpclmul = f.vpclmul && f.avx2 && f.pclmul;
}

const CpuFeatures& detected()
{
    static const CpuFeatures features = detect();
    return features;
}

// What the process runs with: the detected set less what ZANDEL_CPU_OFF names.
const CpuFeatures& started()
{
    static const CpuFeatures features = [] {
        // Works on a copy, so detected() keeps the full set. The variable is read once; changing
        // it later has no effect.
        CpuFeatures f = detected();
        const char* off = std::getenv("ZANDEL_CPU_OFF");
        if (off && !withoutCpuFeatures(f, off))
            std::fprintf(stderr, "ZANDEL_CPU_OFF: unknown feature in \"%s\"\n", off);
        return f;
    }();
    return features;
}

CpuFeatures& current()
{
    static CpuFeatures features = started();
    return features;
}

void chooseVariants(HashFunctions& table, const CpuFeatures& f)
{
    table.sha1Blocks = f.shaNi ? sha1BlocksShaNi : sha1BlocksPortable;
    table.sha256Blocks = f.shaNi ? sha256BlocksShaNi : sha256BlocksPortable;
    // The widest variant is tested first, since a processor that passes its test usually passes
    // the narrower ones too.
    table.sha512Blocks = f.avx512f && f.avx512bw && f.bmi2 ? sha512BlocksAvx512
        : f.avx2 && f.bmi2                              ? sha512BlocksAvx2
                                                        : sha512BlocksPortable;
    table.tigerBlocks = f.bmi1 ? tigerBlocksBmi : tigerBlocksPortable;
    // With ZANDEL_CPU_OFF=avx512, avx512f and avx512vl are both false, so a processor with
    // VPCLMULQDQ and AVX2 gets crc32UpdateVpclmulAvx2.
    table.crc32Update = f.vpclmul && f.avx512f && f.avx512vl ? crc32UpdateVpclmul
        : f.vpclmul && f.avx2                                 ? crc32UpdateVpclmulAvx2
        : f.pclmul && f.ssse3 && f.sse41                      ? crc32UpdatePclmul
                                                              : crc32UpdatePortable;
}

HashFunctions& table()
{
    static HashFunctions functions = [] {
        HashFunctions t{};
        chooseVariants(t, current());
        return t;
    }();
    return functions;
}

} // namespace

// The reference is to the live set, so it shows later changes by the functions for testing.
const CpuFeatures& cpuFeatures()
{
    return current();
}

bool withoutCpuFeatures(CpuFeatures& features, std::string_view names)
{
    struct Name {
        std::string_view name;
        bool CpuFeatures::*flag;
    };
    // "avx512" clears avx512f alone; dropDependents then takes avx512vl and avx512bw, which have
    // no names of their own.
    static constexpr Name kNames[] = {
        {"ssse3", &CpuFeatures::ssse3},   {"sse41", &CpuFeatures::sse41},     {"avx2", &CpuFeatures::avx2},
        {"bmi1", &CpuFeatures::bmi1},     {"bmi2", &CpuFeatures::bmi2},       {"avx512", &CpuFeatures::avx512f},
        {"pclmul", &CpuFeatures::pclmul}, {"vpclmul", &CpuFeatures::vpclmul}, {"shani", &CpuFeatures::shaNi},
    };
    bool known = true;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        // Moves on before the empty-name test, so that "avx2,,bmi1" skips the gap and the loop
        // still ends. Names are compared exactly: " bmi1" with a space is unknown.
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        if (name.empty())
            continue;
        bool found = false;
        for (const Name& n : kNames) {
            if (n.name == name) {
                features.*n.flag = false;
                found = true;
            }
        }
        known = known && found;
    }
    dropDependents(features);
    return known;
}

// Recognises variants by comparing pointers, so a new one must be added here or it is reported as
// "portable".
std::string chosenVariants()
{
    const HashFunctions& t = table();
    std::string text = "crc32=";
    text += t.crc32Update == crc32UpdateVpclmul       ? "vpclmul"
        : t.crc32Update == crc32UpdateVpclmulAvx2 ? "vpclmul-avx2"
        : t.crc32Update == crc32UpdatePclmul      ? "pclmul"
                                                  : "portable";
    text += t.sha1Blocks == sha1BlocksShaNi ? " sha1=shani" : " sha1=portable";
    text += t.sha256Blocks == sha256BlocksShaNi ? " sha256=shani" : " sha256=portable";
    text += " sha512=";
    text += t.sha512Blocks == sha512BlocksAvx512 ? "avx512" : t.sha512Blocks == sha512BlocksAvx2 ? "avx2" : "portable";
    text += t.tigerBlocks == tigerBlocksBmi ? " tiger=bmi" : " tiger=portable";
    return text;
}

// A caller that copies a pointer out of the table keeps the old variant after a restriction or
// reset.
const HashFunctions& hashFunctions()
{
    return table();
}

void restrictCpuFeaturesForTesting(const CpuFeatures& features)
{
    // Limits by detected(), not started(), so a test can use a feature that ZANDEL_CPU_OFF took
    // away. A new flag needs its own line below, or it keeps its previous value.
    const CpuFeatures& real = detected();
    CpuFeatures& f = current();
    f.ssse3 = features.ssse3 && real.ssse3;
    f.sse41 = features.sse41 && real.sse41;
    f.avx2 = features.avx2 && real.avx2;
    f.bmi1 = features.bmi1 && real.bmi1;
    f.bmi2 = features.bmi2 && real.bmi2;
    f.avx512f = features.avx512f && real.avx512f;
    f.avx512vl = features.avx512vl && real.avx512vl;
    f.avx512bw = features.avx512bw && real.avx512bw;
    f.pclmul = features.pclmul && real.pclmul;
    f.vpclmul = features.vpclmul && real.vpclmul;
    f.shaNi = features.shaNi && real.shaNi;
    dropDependents(f);
    chooseVariants(table(), f);
}

void resetCpuFeaturesForTesting()
{
    // Goes back to started(), so ZANDEL_CPU_OFF stays in force. Nothing is locked here, so no
    // other thread may be hashing meanwhile.
    current() = started();
    chooseVariants(table(), current());
}
