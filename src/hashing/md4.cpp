// SPDX-License-Identifier: GPL-3.0-or-later
// MD4: R. Rivest, RFC 1320, "The MD4 Message-Digest Algorithm", 1992.
#include "md4.h"

#include "variants.h"

namespace {

constexpr std::uint32_t kRound2 = 0x5A827999;
constexpr std::uint32_t kRound3 = 0x6ED9EBA1;

inline std::uint32_t RotLeft32(std::uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

inline std::uint32_t load32le(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

void md4BlocksPortable(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; blocks != 0; --blocks, data += 64) {
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        // Each step is one dependency chain through the word the step before
        // it wrote, which is always `b` here. The message word, the constant,
        // the old `a` and every term made of c and d alone are summed first,
        // so only the last few operations wait for `b`. G is the majority
        // function, (c & d) | (b & (c | d)); written as (c & d) + (b & (c ^ d))
        // its two terms never share a set bit, and the half without `b`
        // starts early.
#define X(k) load32le(data + 4 * (k))
#define STEP_F(a, b, c, d, k, s)             \
    a += X(k);                               \
    a += (d) ^ ((b) & ((c) ^ (d)));          \
    a = RotLeft32(a, s)
#define STEP_G(a, b, c, d, k, s)             \
    a += X(k) + kRound2;                     \
    a += (c) & (d);                          \
    a += (b) & ((c) ^ (d));                  \
    a = RotLeft32(a, s)
#define STEP_H(a, b, c, d, k, s)             \
    a += X(k) + kRound3;                     \
    a += (b) ^ ((c) ^ (d));                  \
    a = RotLeft32(a, s)
        STEP_F(a, b, c, d, 0, 3); STEP_F(d, a, b, c, 1, 7); STEP_F(c, d, a, b, 2, 11); STEP_F(b, c, d, a, 3, 19);
        STEP_F(a, b, c, d, 4, 3); STEP_F(d, a, b, c, 5, 7); STEP_F(c, d, a, b, 6, 11); STEP_F(b, c, d, a, 7, 19);
        STEP_F(a, b, c, d, 8, 3); STEP_F(d, a, b, c, 9, 7); STEP_F(c, d, a, b, 10, 11); STEP_F(b, c, d, a, 11, 19);
        STEP_F(a, b, c, d, 12, 3); STEP_F(d, a, b, c, 13, 7); STEP_F(c, d, a, b, 14, 11); STEP_F(b, c, d, a, 15, 19);

        STEP_G(a, b, c, d, 0, 3); STEP_G(d, a, b, c, 4, 5); STEP_G(c, d, a, b, 8, 9); STEP_G(b, c, d, a, 12, 13);
        STEP_G(a, b, c, d, 1, 3); STEP_G(d, a, b, c, 5, 5); STEP_G(c, d, a, b, 9, 9); STEP_G(b, c, d, a, 13, 13);
        STEP_G(a, b, c, d, 2, 3); STEP_G(d, a, b, c, 6, 5); STEP_G(c, d, a, b, 10, 9); STEP_G(b, c, d, a, 14, 13);
        STEP_G(a, b, c, d, 3, 3); STEP_G(d, a, b, c, 7, 5); STEP_G(c, d, a, b, 11, 9); STEP_G(b, c, d, a, 15, 13);

        STEP_H(a, b, c, d, 0, 3); STEP_H(d, a, b, c, 8, 9); STEP_H(c, d, a, b, 4, 11); STEP_H(b, c, d, a, 12, 15);
        STEP_H(a, b, c, d, 2, 3); STEP_H(d, a, b, c, 10, 9); STEP_H(c, d, a, b, 6, 11); STEP_H(b, c, d, a, 14, 15);
        STEP_H(a, b, c, d, 1, 3); STEP_H(d, a, b, c, 9, 9); STEP_H(c, d, a, b, 5, 11); STEP_H(b, c, d, a, 13, 15);
        STEP_H(a, b, c, d, 3, 3); STEP_H(d, a, b, c, 11, 9); STEP_H(c, d, a, b, 7, 11); STEP_H(b, c, d, a, 15, 15);
#undef X
#undef STEP_F
#undef STEP_G
#undef STEP_H
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

void Md4Traits::blocks(Word* state, const std::uint8_t* data, std::size_t count)
{
    md4BlocksPortable(state, data, count);
}

bool TDCP_md4::SelfTest() const
{
    return selfTestEngine<TDCP_md4>("abc", "A448017AAF21D8525FC10AE87AA6729D",
                                    "abcdefghijklmnopqrstuvwxyz", "D79E1C308AA5BBCDEEA8ED63DF412DA9");
}
