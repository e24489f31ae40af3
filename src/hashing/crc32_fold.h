// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fold constants and the 128-bit steps that every carry-less CRC-32 path
// shares: V. Gopal et al., "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ Instruction", Intel, 2009. Included only by the variant
// files, each compiled for its own instruction set; the steps sit in an
// unnamed namespace so that each file keeps its own copy and no copy built
// with wider instructions can stand in for another at link time.

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

// x^n mod P for P = 0x104C11DB7, bit-reflected to 32 bits and shifted left by
// one: a carry-less product of reflected operands comes out one bit short,
// and the shift puts it back.
constexpr long long crc32XPowMod(unsigned n)
{
    std::uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if ((r >> 32) != 0)
            r ^= 0x104C11DB7;
    }
    std::uint64_t reflected = 0;
    for (unsigned bit = 0; bit < 32; ++bit)
        reflected |= ((r >> bit) & 1) << (31 - bit);
    return static_cast<long long>(reflected << 1);
}

static_assert(crc32XPowMod(64) == 0x163CD6124 && crc32XPowMod(544) == 0x154442BD4
        && crc32XPowMod(96) == 0x0CCAA009E,
    "the constants of the paper's reflected CRC-32 example");

// Moving a 128-bit lane d bits further along multiplies its first (earlier)
// half by x^(d+32) and its second half by x^(d-32); the low quadword of each
// pair is the first.
struct Crc32FoldPair {
    long long first;
    long long second;
};

constexpr Crc32FoldPair crc32FoldBy(unsigned bits)
{
    return {crc32XPowMod(bits + 32), crc32XPowMod(bits - 32)};
}

constexpr long long kCrc32X64 = crc32XPowMod(64);
constexpr long long kCrc32X96 = crc32XPowMod(96);
constexpr Crc32FoldPair kCrc32Fold128 = crc32FoldBy(128);
constexpr long long kCrc32Polynomial = 0x1DB710641; // P, reflected over 33 bits
constexpr long long kCrc32Mu = 0x1F7011641; // floor(x^64 / P), reflected over 33 bits

// Byte shuffles for the last, partial lane: 16 bytes from offset r shift a
// register r bytes towards its end, from offset 16 + r r bytes towards its
// start; the bytes they leave empty have the top bit set, which is also the
// blend mask for the message bytes that fill them.
constexpr std::uint8_t kCrc32ShiftShuffle[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
};

namespace {

inline __m128i crc32Load128(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i crc32Pair128(Crc32FoldPair k)
{
    return _mm_set_epi64x(k.second, k.first);
}

// Both products of one lane are independent, so the two multiplies issue
// together and only the xors wait.
inline __m128i crc32Fold128(__m128i acc, __m128i k, __m128i next)
{
    const __m128i first = _mm_clmulepi64_si128(acc, k, 0x00);
    const __m128i second = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(first, second), next);
}

// The 128 bits stand for a message whose CRC is wanted: shrink them to 96,
// then 64 bits by the same multiply-and-add, then divide by P with Barrett's
// method, whose quotient estimate needs only two more multiplies.
inline std::uint32_t crc32Reduce128(__m128i x)
{
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i shrink = _mm_set_epi64x(kCrc32X64, kCrc32X96);
    const __m128i barrett = _mm_set_epi64x(kCrc32Mu, kCrc32Polynomial);
    __m128i t = _mm_xor_si128(_mm_clmulepi64_si128(x, shrink, 0x00), _mm_srli_si128(x, 8));
    t = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(t, low32), shrink, 0x10), _mm_srli_si128(t, 4));
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x10);
    q = _mm_and_si128(q, low32);
    const __m128i r = _mm_xor_si128(t, _mm_clmulepi64_si128(q, barrett, 0x00));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r, 4)));
}

// `x` holds the message up to `data`, which has fewer than sixteen bytes
// left; `data - 16` is still inside the message. The first `length` bytes of
// x move out into a lane of their own, folded onto the rest of x followed by
// the last bytes, which one load ending at the message's end fetches.
inline __m128i crc32FoldPartial128(__m128i x, const std::uint8_t* data, std::size_t length)
{
    const __m128i toEnd = crc32Load128(kCrc32ShiftShuffle + length);
    const __m128i toStart = crc32Load128(kCrc32ShiftShuffle + 16 + length);
    const __m128i last = crc32Load128(data + length - 16);
    const __m128i head = _mm_shuffle_epi8(x, toEnd);
    const __m128i rest = _mm_blendv_epi8(_mm_shuffle_epi8(x, toStart), last, toStart);
    return crc32Fold128(head, crc32Pair128(kCrc32Fold128), rest);
}

// Folds in the remaining whole lanes and the partial one, and returns the
// register.
inline std::uint32_t crc32Finish128(__m128i x, const std::uint8_t* data, std::size_t length)
{
    const __m128i k128 = crc32Pair128(kCrc32Fold128);
    for (; length >= 16; data += 16, length -= 16)
        x = crc32Fold128(x, k128, crc32Load128(data));
    if (length != 0)
        x = crc32FoldPartial128(x, data, length);
    return crc32Reduce128(x);
}

} // namespace
