// CRC-32 by carry-less multiplication: V. Gopal et al., "Fast CRC Computation
// for Generic Polynomials Using PCLMULQDQ Instruction", Intel, 2009.
#include "variants.h"

#include <immintrin.h>

namespace {

// The constants are x^n mod P for P = 0x104C11DB7, bit-reflected to 32 bits
// and shifted left by one: a carry-less product of reflected operands comes
// out one bit short, and the shift puts it back. Moving a 128-bit lane d bits
// further along multiplies its first (earlier) half by x^(d+32) and its
// second half by x^(d-32); the low quadword of each pair is the first.
constexpr long long kFold512First = 0x154442BD4; // x^544
constexpr long long kFold512Second = 0x1C6E41596; // x^480
constexpr long long kFold128First = 0x1751997D0; // x^160
constexpr long long kFold128Second = 0x0CCAA009E; // x^96
constexpr long long kX64 = 0x163CD6124; // x^64
constexpr long long kPolynomial = 0x1DB710641; // P itself
constexpr long long kMu = 0x1F7011641; // floor(x^64 / P)

// Both products of one lane are independent, so the two multiplies issue
// together and only the xor waits.
inline __m128i fold(__m128i acc, __m128i k, __m128i next)
{
    const __m128i first = _mm_clmulepi64_si128(acc, k, 0x00);
    const __m128i second = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(first, second), next);
}

inline __m128i load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The 128 bits stand for a message whose CRC is wanted: shrink them to 96,
// then 64 bits by the same multiply-and-add, then divide by P with Barrett's
// method, whose quotient estimate needs only two more multiplies.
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

std::uint32_t crc32UpdatePclmul(std::uint32_t crc, const std::uint8_t* data, std::size_t length)
{
    if (length < 64)
        return crc32UpdatePortable(crc, data, length);

    // Four lanes in flight hide the multiply latency; the register enters as
    // an xor on the first four message bytes.
    __m128i x0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = load(data + 16);
    __m128i x2 = load(data + 32);
    __m128i x3 = load(data + 48);
    data += 64;
    length -= 64;

    const __m128i k512 = _mm_set_epi64x(kFold512Second, kFold512First);
    for (; length >= 64; data += 64, length -= 64) {
        x0 = fold(x0, k512, load(data));
        x1 = fold(x1, k512, load(data + 16));
        x2 = fold(x2, k512, load(data + 32));
        x3 = fold(x3, k512, load(data + 48));
    }

    const __m128i k128 = _mm_set_epi64x(kFold128Second, kFold128First);
    __m128i x = fold(fold(fold(x0, k128, x1), k128, x2), k128, x3);
    for (; length >= 16; data += 16, length -= 16)
        x = fold(x, k128, load(data));

    // Fewer than sixteen bytes remain; the table finishes them.
    return crc32UpdatePortable(reduce(x), data, length);
}
