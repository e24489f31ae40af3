// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// What this processor offers, detected once. ZANDEL_CPU_OFF in the
// environment narrows it, to time the paths another processor would take:
// ZANDEL_CPU_OFF=avx512 runs as on one without AVX-512. Tests may narrow the
// set further to force each path through the public entry points.
struct CpuFeatures {
    bool ssse3 = false;
    bool sse41 = false;
    bool avx2 = false;
    bool bmi1 = false;
    bool bmi2 = false;
    bool avx512f = false;
    bool avx512vl = false;
    bool avx512bw = false;
    bool pclmul = false;
    bool vpclmul = false;
    bool shaNi = false;
};

const CpuFeatures& cpuFeatures();

// The features named in `names` (comma-separated: ssse3, sse41, avx2, bmi1,
// bmi2, avx512, pclmul, vpclmul, shani) taken out of `features`. False when
// a name is unknown; the known ones are taken out all the same.
bool withoutCpuFeatures(CpuFeatures& features, std::string_view names);

// The variant each operation with more than one runs, as
// "crc32=vpclmul sha1=shani ...": for benchmarks, to say which path they timed.
std::string chosenVariants();

// Replaces the detected features by `features` intersected with what the CPU
// really has, and chooses the variants again. For tests and benchmarks only.
void restrictCpuFeaturesForTesting(const CpuFeatures& features);
// Undoes restrictCpuFeaturesForTesting: back to the set the process started with.
void resetCpuFeaturesForTesting();
