#pragma once

// What this processor offers, detected once. Tests may narrow the set to
// force the portable paths through the public entry points.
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

// Replaces the detected features by `features` intersected with what the CPU
// really has, and chooses the variants again. For tests and benchmarks only.
void restrictCpuFeaturesForTesting(const CpuFeatures& features);
// Undoes restrictCpuFeaturesForTesting.
void resetCpuFeaturesForTesting();
