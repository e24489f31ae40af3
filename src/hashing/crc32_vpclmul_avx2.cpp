// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 by carry-less multiplication on 256-bit registers: V. Gopal et al.,
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction",
// Intel, 2009, with each fold applied to two 128-bit lanes at once. For
// processors with VPCLMULQDQ and AVX2 but without AVX-512.
#include "crc32_fold.h"
#include "variants.h"

namespace {

constexpr Crc32FoldPair kFold2048 = crc32FoldBy(2048);
constexpr Crc32FoldPair kFold1792 = crc32FoldBy(1792);
constexpr Crc32FoldPair kFold1536 = crc32FoldBy(1536);
constexpr Crc32FoldPair kFold1280 = crc32FoldBy(1280);
constexpr Crc32FoldPair kFold1024 = crc32FoldBy(1024);
constexpr Crc32FoldPair kFold768 = crc32FoldBy(768);
constexpr Crc32FoldPair kFold512 = crc32FoldBy(512);
constexpr Crc32FoldPair kFold256 = crc32FoldBy(256);

inline __m256i pair(Crc32FoldPair k)
{
    return _mm256_set_epi64x(k.second, k.first, k.second, k.first);
}

inline __m256i fold(__m256i acc, __m256i k, __m256i next)
{
    const __m256i first = _mm256_clmulepi64_epi128(acc, k, 0x00);
    const __m256i second = _mm256_clmulepi64_epi128(acc, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(first, second), next);
}

inline __m256i load(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

} // namespace

std::uint32_t crc32UpdateVpclmulAvx2(std::uint32_t crc, const std::uint8_t* data, std::size_t length)
{
    if (length < 256)
        return crc32UpdatePclmul(crc, data, length);

    // Eight registers, sixteen lanes, keep enough multiplies in flight to
    // cover their latency; the register enters as an xor on the first four
    // bytes.
    const __m256i initial = _mm256_setr_epi32(static_cast<int>(crc), 0, 0, 0, 0, 0, 0, 0);
    __m256i x0 = _mm256_xor_si256(load(data), initial);
    __m256i x1 = load(data + 32);
    __m256i x2 = load(data + 64);
    __m256i x3 = load(data + 96);
    __m256i x4 = load(data + 128);
    __m256i x5 = load(data + 160);
    __m256i x6 = load(data + 192);
    __m256i x7 = load(data + 224);
    data += 256;
    length -= 256;

    const __m256i k2048 = pair(kFold2048);
    for (; length >= 256; data += 256, length -= 256) {
        x0 = fold(x0, k2048, load(data));
        x1 = fold(x1, k2048, load(data + 32));
        x2 = fold(x2, k2048, load(data + 64));
        x3 = fold(x3, k2048, load(data + 96));
        x4 = fold(x4, k2048, load(data + 128));
        x5 = fold(x5, k2048, load(data + 160));
        x6 = fold(x6, k2048, load(data + 192));
        x7 = fold(x7, k2048, load(data + 224));
    }

    // Each register moves to the last one's place by its own distance; the
    // multiplies are independent of each other and only the xors chain.
    const __m256i k256 = pair(kFold256);
    __m256i x = fold(x6, k256, x7);
    x = fold(x5, pair(kFold512), x);
    x = fold(x4, pair(kFold768), x);
    x = fold(x3, pair(kFold1024), x);
    x = fold(x2, pair(kFold1280), x);
    x = fold(x1, pair(kFold1536), x);
    x = fold(x0, pair(kFold1792), x);
    for (; length >= 32; data += 32, length -= 32)
        x = fold(x, k256, load(data));

    // The first lane moves onto the second.
    const __m128i r
        = crc32Fold128(_mm256_castsi256_si128(x), crc32Pair128(kCrc32Fold128), _mm256_extracti128_si256(x, 1));
    return crc32Finish128(r, data, length);
}
