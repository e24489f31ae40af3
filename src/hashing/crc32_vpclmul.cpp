// CRC-32 by carry-less multiplication on 512-bit registers: V. Gopal et al.,
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction",
// Intel, 2009, with each fold applied to four 128-bit lanes at once.
#include "variants.h"

#include <immintrin.h>

namespace {

// x^n mod P for P = 0x104C11DB7, bit-reflected to 32 bits and shifted left
// by one (a reflected carry-less product comes out one bit short). Moving a
// 128-bit lane d bits along multiplies its first half by x^(d+32) and its
// second half by x^(d-32).
constexpr long long kFold2048First = 0x11542778A; // x^2080
constexpr long long kFold2048Second = 0x1322D1430; // x^2016
constexpr long long kFold1536First = 0x1821D8BC0; // x^1568
constexpr long long kFold1536Second = 0x12E958AC4; // x^1504
constexpr long long kFold1024First = 0x1E88EF372; // x^1056
constexpr long long kFold1024Second = 0x14A7FE880; // x^992
constexpr long long kFold512First = 0x154442BD4; // x^544
constexpr long long kFold512Second = 0x1C6E41596; // x^480
constexpr long long kFold384First = 0x03DB1ECDC; // x^416
constexpr long long kFold384Second = 0x174359406; // x^352
constexpr long long kFold256First = 0x0F1DA05AA; // x^288
constexpr long long kFold256Second = 0x15A546366; // x^224
constexpr long long kFold128First = 0x1751997D0; // x^160
constexpr long long kFold128Second = 0x0CCAA009E; // x^96
constexpr long long kX64 = 0x163CD6124; // x^64
constexpr long long kPolynomial = 0x1DB710641; // P itself
constexpr long long kMu = 0x1F7011641; // floor(x^64 / P)

inline __m512i pair(long long first, long long second)
{
    return _mm512_set_epi64(second, first, second, first, second, first, second, first);
}

// Both products and the next data meet in one three-way xor.
inline __m512i fold(__m512i acc, __m512i k, __m512i next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(acc, k, 0x00),
        _mm512_clmulepi64_epi128(acc, k, 0x11), next, 0x96);
}

inline __m128i fold(__m128i acc, __m128i k, __m128i next)
{
    return _mm_ternarylogic_epi64(_mm_clmulepi64_si128(acc, k, 0x00),
        _mm_clmulepi64_si128(acc, k, 0x11), next, 0x96);
}

inline __m512i load(const std::uint8_t* p)
{
    return _mm512_loadu_si512(p);
}

// Shrinks the 128 bits to 96, then 64 by multiply-and-add, then divides by
// P with Barrett's method.
std::uint32_t reduce(__m128i x)
{
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i shrink = _mm_set_epi64x(kX64, kFold128Second);
    const __m128i barrett = _mm_set_epi64x(kMu, kPolynomial);
    __m128i t = _mm_xor_si128(_mm_clmulepi64_si128(x, shrink, 0x00), _mm_srli_si128(x, 8));
    t = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(t, low32), shrink, 0x10), _mm_srli_si128(t, 4));
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x10);
    q = _mm_and_si128(q, low32);
    const __m128i r = _mm_xor_si128(t, _mm_clmulepi64_si128(q, barrett, 0x00));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r, 4)));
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

    const __m512i k2048 = pair(kFold2048First, kFold2048Second);
    for (; length >= 256; data += 256, length -= 256) {
        x0 = fold(x0, k2048, load(data));
        x1 = fold(x1, k2048, load(data + 64));
        x2 = fold(x2, k2048, load(data + 128));
        x3 = fold(x3, k2048, load(data + 192));
    }

    // The three folds into x3 multiply independently; only the xors chain.
    const __m512i k512 = pair(kFold512First, kFold512Second);
    const __m512i k1024 = pair(kFold1024First, kFold1024Second);
    const __m512i k1536 = pair(kFold1536First, kFold1536Second);
    __m512i x = fold(x2, k512, fold(x1, k1024, fold(x0, k1536, x3)));
    for (; length >= 64; data += 64, length -= 64)
        x = fold(x, k512, load(data));

    // Each lane moves to the end of the register by its own distance; the
    // last lane is already there, so its constants are zero and it is added
    // back as it is. Then the four lanes are summed.
    const __m512i kLanes = _mm512_set_epi64(0, 0, kFold128Second, kFold128First, kFold256Second, kFold256First,
        kFold384Second, kFold384First);
    const __m512i moved = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, kLanes, 0x00),
        _mm512_clmulepi64_epi128(x, kLanes, 0x11), _mm512_maskz_mov_epi64(0xC0, x), 0x96);
    // GCC 12 warns about the undefined pass-through of the plain extract;
    // the zero-masking form keeping every element is the same instruction.
    const __m128i lane0 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 0);
    const __m128i lane1 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 1);
    const __m128i lane2 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 2);
    const __m128i lane3 = _mm512_maskz_extracti32x4_epi32(0xF, moved, 3);
    __m128i r = _mm_xor_si128(_mm_ternarylogic_epi64(lane0, lane1, lane2, 0x96), lane3);

    const __m128i k128 = _mm_set_epi64x(kFold128Second, kFold128First);
    for (; length >= 16; data += 16, length -= 16)
        r = fold(r, k128, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));

    // Fewer than sixteen bytes remain; the table finishes them.
    return crc32UpdatePortable(reduce(r), data, length);
}
