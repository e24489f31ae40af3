// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 with the x86 SHA extensions: Intel, "Intel SHA Extensions", 2013.
#include "variants.h"

#include <immintrin.h>

namespace {

alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

} // namespace

// The CPU must support the SHA extensions, SSSE3 and SSE4.1, or the call faults on an illegal
// instruction. state and data may be unaligned.
void sha256BlocksShaNi(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    // Byte-swaps each 32-bit word in place.
    const __m128i order = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);

    // sha256rnds2 keeps the state as two halves, A B E F and C D G H, with A
    // and C in the top lanes.
    const __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // Reading from the top lane, C D A B and E F G H combine to A B E F here and C D G H below.
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; blocks != 0; --blocks, data += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), order);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)), order);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32)), order);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48)), order);
        __m128i wk;

        // Four rounds per step, two per instruction; the upper two sums
        // move down for the second instruction.
#define ROUNDS4(m, t) \
    wk = _mm_add_epi32(m, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + (t)))); \
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk); \
    abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E))
// Makes four words from the last sixteen. For words 16 to 19, msg1 combines words 0 to 4, alignr
// picks out words 9 to 12 (seven back), and msg2 finishes with words 14 and 15 and the two it has
// just made.
#define NEXT(m0, m1, m2, m3) \
    m0 = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(m0, m1), _mm_alignr_epi8(m3, m2, 4)), m3)
        // After two rounds the old A B E F serve as C D G H, so the first instruction leaves the
        // new A B E F in cdgh and the second puts the names right again.
        ROUNDS4(m0, 0);
        ROUNDS4(m1, 4);
        ROUNDS4(m2, 8);
        ROUNDS4(m3, 12);
        // Each NEXT overwrites the oldest vector, and after four the names are back in order for
        // the next t.
        for (int t = 16; t < 64; t += 16) {
            NEXT(m0, m1, m2, m3); ROUNDS4(m0, t);
            NEXT(m1, m2, m3, m0); ROUNDS4(m1, t + 4);
            NEXT(m2, m3, m0, m1); ROUNDS4(m2, t + 8);
            NEXT(m3, m0, m1, m2); ROUNDS4(m3, t + 12);
        }
#undef ROUNDS4
#undef NEXT
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }

    // Undoes the entry shuffle: the low halves of feba and dchg hold a b and g h, the high halves
    // e f and c d.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}
