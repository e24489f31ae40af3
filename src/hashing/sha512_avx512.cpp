// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-512 with an AVX-512 message schedule: NIST FIPS 180-4, "Secure Hash Standard (SHS)", 2015, section 6.4.
#include "sha512_constants.h"
#include "sha512_round.h"
#include "variants.h"

#include <immintrin.h>

namespace {

inline std::uint64_t RotRight64(std::uint64_t x, int s)
{
    return (x >> s) | (x << (64 - s));
}

// The unmasked forms of some intrinsics start from an undefined vector that
// GCC 12 warns about; the zero-masking forms with every lane selected give
// the same instructions.
constexpr __mmask8 kAll64 = 0xFF;
constexpr __mmask16 kAll32 = 0xFFFF;

// Two round constants, for all four lanes.
inline __m512i pairOf(const std::uint64_t* k)
{
    return _mm512_maskz_broadcast_i32x4(kAll32, _mm_load_si128(reinterpret_cast<const __m128i*>(k)));
}

// Words t and t+1 of four blocks, one per 128-bit lane, byte-swapped.
inline __m512i loadQuad(const std::uint8_t* const (&block)[4], int t)
{
    const __m512i order = _mm512_set_epi64(0x08090A0B0C0D0E0FLL, 0x0001020304050607LL,
                                           0x08090A0B0C0D0E0FLL, 0x0001020304050607LL,
                                           0x08090A0B0C0D0E0FLL, 0x0001020304050607LL,
                                           0x08090A0B0C0D0E0FLL, 0x0001020304050607LL);
    __m512i v = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block[0] + 8 * t)));
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block[1] + 8 * t)), 1);
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block[2] + 8 * t)), 2);
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block[3] + 8 * t)), 3);
    return _mm512_shuffle_epi8(v, order);
}

// Words t and t+1 from words t-16 .. t-1 of the same lane: w16 holds t-16
// and t-15, w14 holds t-14, w8 and w6 hold t-8 .. t-5, w2 holds t-2 and t-1.
// s1 needs only the previous pair, so no word of a vector waits for another.
// Each small sigma is two rotates, a shift and one three-way xor.
inline __m512i nextPair(__m512i w16, __m512i w14, __m512i w8, __m512i w6, __m512i w2)
{
    const __m512i w15 = _mm512_alignr_epi8(w14, w16, 8);
    const __m512i w7 = _mm512_alignr_epi8(w6, w8, 8);
    const __m512i s0 = _mm512_ternarylogic_epi64(_mm512_maskz_ror_epi64(kAll64, w15, 1),
                                                 _mm512_maskz_ror_epi64(kAll64, w15, 8),
                                                 _mm512_maskz_srli_epi64(kAll64, w15, 7), 0x96);
    const __m512i s1 = _mm512_ternarylogic_epi64(_mm512_maskz_ror_epi64(kAll64, w2, 19),
                                                 _mm512_maskz_ror_epi64(kAll64, w2, 61),
                                                 _mm512_maskz_srli_epi64(kAll64, w2, 6), 0x96);
    return _mm512_add_epi64(_mm512_add_epi64(w16, s0), _mm512_add_epi64(w7, s1));
}

} // namespace

void sha512BlocksAvx512(std::uint64_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    if (blocks == 0)
        return;

    // W + K for four blocks, eight words per pair of rounds: two of each
    // block in turn. While the rounds of one group run on the integer
    // units, the vector units schedule the next group into the other half.
    // The rounds, not the schedule, set the speed: a wider group leaves
    // fewer vector instructions competing with them for dispatch.
    alignas(64) std::uint64_t wk[2][320];
    __m512i x0, x1, x2, x3, x4, x5, x6, x7;
    const std::uint8_t* block[4];
    std::uint64_t* next = wk[0];
    std::uint64_t* out;
    const std::uint64_t* constants;

    // With fewer than four blocks left, the missing lanes repeat the first
    // block; their words are computed and never used.
#define AIM(from, count) \
    block[0] = (from); \
    block[1] = (count) > 1 ? block[0] + 128 : block[0]; \
    block[2] = (count) > 2 ? block[0] + 256 : block[0]; \
    block[3] = (count) > 3 ? block[0] + 384 : block[0]
#define LOAD(x, k) \
    x = loadQuad(block, 2 * (k)); \
    _mm512_store_si512(next + 8 * (k), _mm512_add_epi64(x, pairOf(kSha512Round + 2 * (k))))
#define LOADS \
    LOAD(x0, 0); LOAD(x1, 1); LOAD(x2, 2); LOAD(x3, 3); \
    LOAD(x4, 4); LOAD(x5, 5); LOAD(x6, 6); LOAD(x7, 7)
#define STEP(w16, w14, w8, w6, w2, s) \
    w16 = nextPair(w16, w14, w8, w6, w2); \
    _mm512_store_si512(out + 8 * (s), _mm512_add_epi64(w16, pairOf(constants + 2 * (s))))
#define STEP0 STEP(x0, x1, x4, x5, x7, 0)
#define STEP1 STEP(x1, x2, x5, x6, x0, 1)
#define STEP2 STEP(x2, x3, x6, x7, x1, 2)
#define STEP3 STEP(x3, x4, x7, x0, x2, 3)
#define STEP4 STEP(x4, x5, x0, x1, x3, 4)
#define STEP5 STEP(x5, x6, x1, x2, x4, 5)
#define STEP6 STEP(x6, x7, x2, x3, x5, 6)
#define STEP7 STEP(x7, x0, x3, x4, x6, 7)

    AIM(data, blocks);
    LOADS;
    for (int j = 0; j < 4; ++j) {
        out = next + 64 + 64 * j;
        constants = kSha512Round + 16 + 16 * j;
        STEP0; STEP1; STEP2; STEP3; STEP4; STEP5; STEP6; STEP7;
    }

    std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int half = 0;; half ^= 1) {
        const std::size_t group = blocks < 4 ? blocks : 4;
        next = wk[half ^ 1];
        // With no group after this one, the next schedule is computed from
        // this group again and never used; it keeps the loop straight.
        if (blocks > 4) {
            AIM(data + 512, blocks - 4);
        } else {
            AIM(data, group);
        }
        LOADS;

        // The letters rotate through the macro arguments instead of being
        // shuffled between rounds. Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)),
        // and this round's a ^ b is the next round's b ^ c: the rounds are
        // bound by instruction throughput, so every operation saved counts,
        // and Maj keeps this form rather than the AVX2 rounds' shorter chain.
#define S0(x) (RotRight64(x, 28) ^ RotRight64(x, 34) ^ RotRight64(x, 39))
#define S1(x) (RotRight64(x, 14) ^ RotRight64(x, 18) ^ RotRight64(x, 41))
#define CH(e, f, g) ((g) ^ ((e) & ((f) ^ (g))))
#define R(a, b, c, d, e, f, g, h, i) \
    { \
        const std::uint64_t ab = (a) ^ (b); \
        const std::uint64_t maj = (b) ^ (ab & bc); \
        bc = ab; \
        SHA512_NEW_E(d, h + w[8 * ((i) / 2) + ((i) & 1)], CH(e, f, g), S1(e), t); \
        t += maj; \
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

        // One block per pass, and an eighth of the next group's schedule
        // per forty rounds.
        for (std::size_t j = 0; j < group; ++j) {
            std::uint64_t bc = b ^ c;
            const std::uint64_t* w = wk[half] + 2 * j;
            out = next + 64 + 64 * j;
            constants = kSha512Round + 16 + 16 * j;
            ROUNDS8(0, STEP0;);
            ROUNDS8(8, STEP1;);
            ROUNDS8(16, );
            ROUNDS8(24, STEP2;);
            ROUNDS8(32, STEP3;);
            w += 160;
            ROUNDS8(0, STEP4;);
            ROUNDS8(8, STEP5;);
            ROUNDS8(16, );
            ROUNDS8(24, STEP6;);
            ROUNDS8(32, STEP7;);
            FEED_FORWARD;
        }
        blocks -= group;
        data += 128 * group;
        if (blocks == 0)
            break;
    }
#undef AIM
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
    volatile __m512i* p = reinterpret_cast<volatile __m512i*>(&wk[0][0]);
    for (int k = 0; k < 80; ++k)
        p[k] = _mm512_setzero_si512();
}
