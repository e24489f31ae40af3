// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The new e of a SHA-512 round, left in d, and T1, declared as t1. The sum
// d + h + W + K (hwk holds h + W + K) is made while e is still coming, then
// Ch(e, f, g) and S1(e) are added one at a time: the new e waits for S1(e)
// and a single addition. T1 is that sum less d, as many additions as summing
// T1 first. The empty asm statements keep GCC from regrouping the sums. A
// macro rather than an inline function, so that no copy compiled for one
// instruction set can stand in for another.
#define SHA512_NEW_E(d, hwk, ch, s1, t1) \
    std::uint64_t t1 = (hwk) + (d); \
    asm("" : "+r"(t1)); \
    t1 += (ch); \
    asm("" : "+r"(t1)); \
    t1 += (s1); \
    { \
        const std::uint64_t sum = t1; \
        t1 -= (d); \
        (d) = sum; \
    }
