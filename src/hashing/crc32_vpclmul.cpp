// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 by carry-less multiplication on 512-bit registers: V. Gopal et al.,
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction",
// Intel, 2009, with each fold applied to four 128-bit lanes at once.
#include "crc32_fold.h"
#include "variants.h"

namespace {

constexpr Crc32FoldPair kFold2048 = crc32FoldBy(2048);
constexpr Crc32FoldPair kFold1536 = crc32FoldBy(1536);
constexpr Crc32FoldPair kFold1024 = crc32FoldBy(1024);
constexpr Crc32FoldPair kFold512 = crc32FoldBy(512);
constexpr Crc32FoldPair kFold384 = crc32FoldBy(384);
constexpr Crc32FoldPair kFold256 = crc32FoldBy(256);

inline __m512i pair(Crc32FoldPair k)
{
    return _mm512_set_epi64(k.second, k.first, k.second, k.first, k.second, k.first, k.second, k.first);
}

// Both products and the next data meet in one three-way xor.
inline __m512i fold(__m512i acc, __m512i k, __m512i next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(acc, k, 0x00),
        _mm512_clmulepi64_epi128(acc, k, 0x11), next, 0x96);
}

inline __m512i load(const std::uint8_t* p)
{
    return _mm512_loadu_si512(p);
}

} // namespace

std::uint32_t crc32UpdateVpclmul(std::uint32_t crc, const std::uint8_t* data, std::size_t length)
{
    if (length < 256)
        return crc32UpdatePclmul(crc, data, length);

    // Four registers in flight cover the multiply latency, so the loop runs
    // at the multiplier's throughput; the register enters as an xor on the
    // first four bytes.
    const __m128i initial = _mm_cvtsi32_si128(static_cast<int>(crc));
    __m512i x0 = _mm512_xor_si512(load(data), _mm512_zextsi128_si512(initial));
    __m512i x1 = load(data + 64);
    __m512i x2 = load(data + 128);
    __m512i x3 = load(data + 192);
    data += 256;
    length -= 256;

    const __m512i k2048 = pair(kFold2048);
    for (; length >= 256; data += 256, length -= 256) {
        x0 = fold(x0, k2048, load(data));
        x1 = fold(x1, k2048, load(data + 64));
        x2 = fold(x2, k2048, load(data + 128));
        x3 = fold(x3, k2048, load(data + 192));
    }

    // The three folds into x3 multiply independently; only the xors chain.
    const __m512i k512 = pair(kFold512);
    const __m512i k1024 = pair(kFold1024);
    const __m512i k1536 = pair(kFold1536);
    __m512i x = fold(x2, k512, fold(x1, k1024, fold(x0, k1536, x3)));
    for (; length >= 64; data += 64, length -= 64)
        x = fold(x, k512, load(data));

    // Each lane moves to the end of the register by its own distance; the
    // last lane is already there, so its constants are zero and it is added
    // back as it is. Then the four lanes are summed.
    const __m512i kLanes = _mm512_set_epi64(0, 0, kCrc32Fold128.second, kCrc32Fold128.first, kFold256.second,
        kFold256.first, kFold384.second, kFold384.first);
    const __m512i moved = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, kLanes, 0x00),
        _mm512_clmulepi64_epi128(x, kLanes, 0x11), _mm512_maskz_mov_epi64(0xC0, x), 0x96);
    // GCC 12 warns about the undefined pass-through of the plain extract;
    // the zero-masking form keeping every element is the same instruction.
    const __m128i lane0 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 0);
    const __m128i lane1 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 1);
    const __m128i lane2 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 2);
    const __m128i lane3 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 3);
    __m128i r = _mm_xor_si128(_mm_ternarylogic_epi64(lane0, lane1, lane2, 0x96), lane3);

    return crc32Finish128(r, data, length);
}
