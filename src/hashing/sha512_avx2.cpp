// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-512 with an AVX2 message schedule: NIST FIPS 180-4, "Secure Hash Standard (SHS)", 2015, section 6.4.
#include "sha512_constants.h"
#include "sha512_round.h"
#include "variants.h"

#include <immintrin.h>

namespace {

inline std::uint64_t RotRight64(std::uint64_t x, int s)
{
    return (x >> s) | (x << (64 - s));
}

// Two round constants, for both lanes.
inline __m256i pairOf(const std::uint64_t* k)
{
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k)));
}

// Words t and t+1 of two blocks, one per 128-bit lane, byte-swapped.
inline __m256i loadPair(const std::uint8_t* first, const std::uint8_t* second, int t)
{
    const __m256i order = _mm256_set_epi64x(0x08090A0B0C0D0E0FLL, 0x0001020304050607LL,
                                            0x08090A0B0C0D0E0FLL, 0x0001020304050607LL);
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 8 * t));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + 8 * t));
    return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), order);
}

// Words t and t+1 from words t-16 .. t-1 of the same lane: w16 holds t-16
// and t-15, w14 holds t-14, w8 and w6 hold t-8 .. t-5, w2 holds t-2 and t-1.
// s1 needs only the previous pair, so no word of a vector waits for another.
inline __m256i nextPair(__m256i w16, __m256i w14, __m256i w8, __m256i w6, __m256i w2)
{
    const __m256i rotate8 = _mm256_set_epi64x(0x080F0E0D0C0B0A09LL, 0x0007060504030201LL,
                                              0x080F0E0D0C0B0A09LL, 0x0007060504030201LL);
    const __m256i w15 = _mm256_alignr_epi8(w14, w16, 8);
    const __m256i w7 = _mm256_alignr_epi8(w6, w8, 8);
    const __m256i s0 = _mm256_xor_si256(
        _mm256_xor_si256(_mm256_or_si256(_mm256_srli_epi64(w15, 1), _mm256_slli_epi64(w15, 63)),
                         _mm256_shuffle_epi8(w15, rotate8)),
        _mm256_srli_epi64(w15, 7));
    const __m256i s1 = _mm256_xor_si256(
        _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(w2, 19), _mm256_slli_epi64(w2, 45)),
                         _mm256_xor_si256(_mm256_srli_epi64(w2, 61), _mm256_slli_epi64(w2, 3))),
        _mm256_srli_epi64(w2, 6));
    return _mm256_add_epi64(_mm256_add_epi64(w16, s0), _mm256_add_epi64(w7, s1));
}

} // namespace

void sha512BlocksAvx2(std::uint64_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    if (blocks == 0)
        return;

    // W + K for a pair of blocks, four words per pair of rounds: two of the
    // first block, then two of the second. While the rounds of one pair run
    // on the integer units, the vector units schedule the next pair into the
    // other half.
    alignas(32) std::uint64_t wk[2][160];
    __m256i x0, x1, x2, x3, x4, x5, x6, x7;
    const std::uint8_t* nextFirst = data;
    const std::uint8_t* nextSecond = blocks > 1 ? data + 128 : data;
    std::uint64_t* next = wk[0];
    std::uint64_t* out;
    const std::uint64_t* constants;

#define LOAD(x, k) \
    x = loadPair(nextFirst, nextSecond, 2 * (k)); \
    _mm256_store_si256(reinterpret_cast<__m256i*>(next + 4 * (k)), _mm256_add_epi64(x, pairOf(kSha512Round + 2 * (k))))
#define LOADS \
    LOAD(x0, 0); LOAD(x1, 1); LOAD(x2, 2); LOAD(x3, 3); \
    LOAD(x4, 4); LOAD(x5, 5); LOAD(x6, 6); LOAD(x7, 7)
#define STEP(w16, w14, w8, w6, w2, s) \
    w16 = nextPair(w16, w14, w8, w6, w2); \
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + 4 * (s)), _mm256_add_epi64(w16, pairOf(constants + 2 * (s))))
#define STEP0 STEP(x0, x1, x4, x5, x7, 0)
#define STEP1 STEP(x1, x2, x5, x6, x0, 1)
#define STEP2 STEP(x2, x3, x6, x7, x1, 2)
#define STEP3 STEP(x3, x4, x7, x0, x2, 3)
#define STEP4 STEP(x4, x5, x0, x1, x3, 4)
#define STEP5 STEP(x5, x6, x1, x2, x4, 5)
#define STEP6 STEP(x6, x7, x2, x3, x5, 6)
#define STEP7 STEP(x7, x0, x3, x4, x6, 7)

    LOADS;
    for (int j = 0; j < 4; ++j) {
        out = next + 32 + 32 * j;
        constants = kSha512Round + 16 + 16 * j;
        STEP0; STEP1; STEP2; STEP3; STEP4; STEP5; STEP6; STEP7;
    }

    std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int half = 0;; half ^= 1) {
        next = wk[half ^ 1];
        // With no pair after this one, the next schedule is computed from
        // this pair again and never used; it keeps the loop straight.
        nextFirst = blocks > 2 ? data + 256 : data;
        nextSecond = blocks > 3 ? data + 384 : nextFirst;
        LOADS;

        // The letters rotate through the macro arguments instead of being
        // shuffled between rounds. On a core of its own the rounds are bound
        // by the two chains through e and a, so both are cut to four steps,
        // for one operation more than the AVX-512 rounds. Maj is
        // (a & (b ^ c)) + (b & c): the two parts share no bit, b ^ c is the
        // last round's a ^ b and b & c needs no a, so the new a waits for
        // S0(a) and a single addition. The empty asm keeps GCC from adding
        // the parts in another order.
#define S0(x) (RotRight64(x, 28) ^ RotRight64(x, 34) ^ RotRight64(x, 39))
#define S1(x) (RotRight64(x, 14) ^ RotRight64(x, 18) ^ RotRight64(x, 41))
#define CH(e, f, g) ((g) ^ ((e) & ((f) ^ (g))))
#define R(a, b, c, d, e, f, g, h, i) \
    { \
        SHA512_NEW_E(d, h + w[4 * ((i) / 2) + ((i) & 1)], CH(e, f, g), S1(e), t); \
        t += (b) & (c); \
        asm("" : "+r"(t)); \
        t += (a) & bc; \
        bc = (a) ^ (b); \
        t += S0(a); \
        h = t; \
    }
#define ROUNDS8(i, steps) \
    R(a, b, c, d, e, f, g, h, (i) + 0); R(h, a, b, c, d, e, f, g, (i) + 1); \
    R(g, h, a, b, c, d, e, f, (i) + 2); R(f, g, h, a, b, c, d, e, (i) + 3); \
    R(e, f, g, h, a, b, c, d, (i) + 4); R(d, e, f, g, h, a, b, c, (i) + 5); \
    R(c, d, e, f, g, h, a, b, (i) + 6); R(b, c, d, e, f, g, h, a, (i) + 7); \
    steps
#define FEED_FORWARD \
    a += state[0]; state[0] = a; b += state[1]; state[1] = b; \
    c += state[2]; state[2] = c; d += state[3]; state[3] = d; \
    e += state[4]; state[4] = e; f += state[5]; state[5] = f; \
    g += state[6]; state[6] = g; h += state[7]; state[7] = h

        // Forty rounds of one block per pass, and a quarter of the next
        // pair's schedule.
        std::uint64_t bc = b ^ c;
        for (int j = 0; j < 4; ++j) {
            if (j == 2) {
                FEED_FORWARD;
                if (blocks == 1)
                    break;
                bc = b ^ c;
            }
            const std::uint64_t* w = wk[half] + 2 * (j >> 1) + 80 * (j & 1);
            out = next + 32 + 32 * j;
            constants = kSha512Round + 16 + 16 * j;
            ROUNDS8(0, STEP0; STEP1;);
            ROUNDS8(8, STEP2; STEP3;);
            ROUNDS8(16, STEP4;);
            ROUNDS8(24, STEP5; STEP6;);
            ROUNDS8(32, STEP7;);
        }
        if (blocks == 1)
            break;
        FEED_FORWARD;
        blocks -= 2;
        data += 256;
        if (blocks == 0)
            break;
    }
#undef LOAD
#undef LOADS
#undef STEP
#undef STEP0
#undef STEP1
#undef STEP2
#undef STEP3
#undef STEP4
#undef STEP5
#undef STEP6
#undef STEP7
#undef S0
#undef S1
#undef CH
#undef R
#undef ROUNDS8
#undef FEED_FORWARD

    // The sums are dead once the loop ends, so plain stores would be dropped.
    volatile __m256i* p = reinterpret_cast<volatile __m256i*>(&wk[0][0]);
    for (int k = 0; k < 80; ++k)
        p[k] = _mm256_setzero_si256();
}
