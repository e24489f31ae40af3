// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 by carry-less multiplication on 128-bit registers: V. Gopal et al.,
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction",
// Intel, 2009. Needs SSSE3 and SSE4.1 besides PCLMULQDQ for the last,
// partial lane.
#include "crc32_fold.h"
#include "variants.h"

namespace {

constexpr Crc32FoldPair kFold1024 = crc32FoldBy(1024);
constexpr Crc32FoldPair kFold896 = crc32FoldBy(896);
constexpr Crc32FoldPair kFold768 = crc32FoldBy(768);
constexpr Crc32FoldPair kFold640 = crc32FoldBy(640);
constexpr Crc32FoldPair kFold512 = crc32FoldBy(512);
constexpr Crc32FoldPair kFold384 = crc32FoldBy(384);
constexpr Crc32FoldPair kFold256 = crc32FoldBy(256);

} // namespace

std::uint32_t crc32UpdatePclmul(std::uint32_t crc, const std::uint8_t* data, std::size_t length)
{
    // Below one lane there is nothing to fold into; the table is as quick.
    if (length < 16)
        return crc32UpdatePortable(crc, data, length);

    // The register enters as an xor on the first four message bytes.
    const __m128i initial = _mm_cvtsi32_si128(static_cast<int>(crc));
    if (length < 128) {
        const __m128i x = _mm_xor_si128(crc32Load128(data), initial);
        return crc32Finish128(x, data + 16, length - 16);
    }

    // Eight lanes keep sixteen multiplies in flight, enough to cover their
    // latency, so the loop runs at the multiplier's throughput.
    __m128i x0 = _mm_xor_si128(crc32Load128(data), initial);
    __m128i x1 = crc32Load128(data + 16);
    __m128i x2 = crc32Load128(data + 32);
    __m128i x3 = crc32Load128(data + 48);
    __m128i x4 = crc32Load128(data + 64);
    __m128i x5 = crc32Load128(data + 80);
    __m128i x6 = crc32Load128(data + 96);
    __m128i x7 = crc32Load128(data + 112);
    data += 128;
    length -= 128;

    const __m128i k1024 = crc32Pair128(kFold1024);
    for (; length >= 128; data += 128, length -= 128) {
        x0 = crc32Fold128(x0, k1024, crc32Load128(data));
        x1 = crc32Fold128(x1, k1024, crc32Load128(data + 16));
        x2 = crc32Fold128(x2, k1024, crc32Load128(data + 32));
        x3 = crc32Fold128(x3, k1024, crc32Load128(data + 48));
        x4 = crc32Fold128(x4, k1024, crc32Load128(data + 64));
        x5 = crc32Fold128(x5, k1024, crc32Load128(data + 80));
        x6 = crc32Fold128(x6, k1024, crc32Load128(data + 96));
        x7 = crc32Fold128(x7, k1024, crc32Load128(data + 112));
    }

    // Each lane moves to the last one's place by its own distance; the
    // multiplies are independent of each other and only the xors chain.
    __m128i x = crc32Fold128(x6, crc32Pair128(kCrc32Fold128), x7);
    x = crc32Fold128(x5, crc32Pair128(kFold256), x);
    x = crc32Fold128(x4, crc32Pair128(kFold384), x);
    x = crc32Fold128(x3, crc32Pair128(kFold512), x);
    x = crc32Fold128(x2, crc32Pair128(kFold640), x);
    x = crc32Fold128(x1, crc32Pair128(kFold768), x);
    x = crc32Fold128(x0, crc32Pair128(kFold896), x);
    return crc32Finish128(x, data, length);
}
