// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-1 with the x86 SHA extensions: Intel, "Intel SHA Extensions", 2013.
#include "variants.h"

#include <immintrin.h>

void sha1BlocksShaNi(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks)
{
    // Reverses all sixteen bytes: big-endian words, and word 0 in the top
    // lane, where the SHA instructions expect the first one.
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);

    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; blocks != 0; --blocks, data += 64) {
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e;
        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), order);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)), order);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32)), order);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48)), order);
        __m128i previous;

        // Each step does four rounds; sha1nexte derives their E from the A
        // of four rounds back and adds the next four message words.
#define NEXT(m0, m1, m2, m3) m0 = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(m0, m1), m2), m3)
#define ROUNDS4(f, m) \
    e = _mm_sha1nexte_epu32(previous, m); \
    previous = abcd; \
    abcd = _mm_sha1rnds4_epu32(abcd, e, f)
        e = _mm_add_epi32(e, m0);
        previous = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
        ROUNDS4(0, m1);
        ROUNDS4(0, m2);
        ROUNDS4(0, m3);
        NEXT(m0, m1, m2, m3); ROUNDS4(0, m0);
        NEXT(m1, m2, m3, m0); ROUNDS4(1, m1);
        NEXT(m2, m3, m0, m1); ROUNDS4(1, m2);
        NEXT(m3, m0, m1, m2); ROUNDS4(1, m3);
        NEXT(m0, m1, m2, m3); ROUNDS4(1, m0);
        NEXT(m1, m2, m3, m0); ROUNDS4(1, m1);
        NEXT(m2, m3, m0, m1); ROUNDS4(2, m2);
        NEXT(m3, m0, m1, m2); ROUNDS4(2, m3);
        NEXT(m0, m1, m2, m3); ROUNDS4(2, m0);
        NEXT(m1, m2, m3, m0); ROUNDS4(2, m1);
        NEXT(m2, m3, m0, m1); ROUNDS4(2, m2);
        NEXT(m3, m0, m1, m2); ROUNDS4(3, m3);
        NEXT(m0, m1, m2, m3); ROUNDS4(3, m0);
        NEXT(m1, m2, m3, m0); ROUNDS4(3, m1);
        NEXT(m2, m3, m0, m1); ROUNDS4(3, m2);
        NEXT(m3, m0, m1, m2); ROUNDS4(3, m3);
#undef NEXT
#undef ROUNDS4
        e = _mm_sha1nexte_epu32(previous, eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e, 3));
}
