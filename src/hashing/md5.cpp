// SPDX-License-Identifier: GPL-3.0-or-later
// MD5: R. Rivest, RFC 1321, "The MD5 Message-Digest Algorithm", 1992.
#include "variants.h"

namespace {

// T[i] = floor(2^32 * |sin(i + 1)|), one per step.
constexpr std::uint32_t kSine[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// A count of 0 or 32 would shift by the full word width, which is undefined. The steps below use 4
// to 23.
inline std::uint32_t RotLeft32(std::uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

// Puts the first byte lowest whatever the host's byte order, and accepts any alignment: 78 56 34
// 12 gives 0x12345678.
inline std::uint32_t load32le(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

// Folds blocks * 64 bytes into state. The data must already be padded to whole blocks, and the
// digest is not finished here.
void md5BlocksPortable(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks)
{
    // The working words live in locals across all blocks, and state is written once after the
    // loop.
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; blocks != 0; --blocks, data += 64) {
        // Kept because the steps overwrite all four words, and the block's input has to be added
        // to its output.
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        // Each step is one long dependency chain through the word it
        // updates, so everything that does not depend on the newest word
        // (message word, constant, the old value of `a`, terms made only of
        // older words) is summed first and only the last few operations wait
        // for it. G's two terms never have a bit set in common, so its OR is
        // an addition, which lets the half that needs only c and d start
        // early.
#define X(k) load32le(data + 4 * (k))
// F picks c where a bit of b is set and d where it is clear: with b = 1 the two d terms cancel and
// c remains. This form needs no complement and one AND.
#define STEP_F(a, b, c, d, k, s, i)                                                                  \
    a += X(k) + kSine[i];                                                                             \
    a += (d) ^ ((b) & ((c) ^ (d)));                                                                   \
    a = RotLeft32(a, s) + (b)
// G picks b where d is set and c where it is clear. For any bit one of the two terms is therefore
// zero, so adding them separately gives the same sum as adding their OR.
#define STEP_G(a, b, c, d, k, s, i)                                                                  \
    a += X(k) + kSine[i];                                                                             \
    a += (c) & ~(d);                                                                                  \
    a += (b) & (d);                                                                                   \
    a = RotLeft32(a, s) + (b)
// H is the parity of the three words. The inner brackets matter for speed only: c ^ d can be ready
// before b is.
#define STEP_H(a, b, c, d, k, s, i)                                                                  \
    a += X(k) + kSine[i];                                                                             \
    a += (b) ^ ((c) ^ (d));                                                                           \
    a = RotLeft32(a, s) + (b)
#define STEP_I(a, b, c, d, k, s, i)                                                                  \
    a += X(k) + kSine[i];                                                                             \
    a += (c) ^ ((b) | ~(d));                                                                          \
    a = RotLeft32(a, s) + (b)
        // The letters rotate so that no values are moved: four steps write a, d, c, b in turn, and
        // the fifth writes a again. The last argument counts on from 0 to 63 through all rounds
        // and picks the sine constant.
        STEP_F(a, b, c, d, 0, 7, 0); STEP_F(d, a, b, c, 1, 12, 1);
        STEP_F(c, d, a, b, 2, 17, 2); STEP_F(b, c, d, a, 3, 22, 3);
        STEP_F(a, b, c, d, 4, 7, 4); STEP_F(d, a, b, c, 5, 12, 5);
        STEP_F(c, d, a, b, 6, 17, 6); STEP_F(b, c, d, a, 7, 22, 7);
        STEP_F(a, b, c, d, 8, 7, 8); STEP_F(d, a, b, c, 9, 12, 9);
        STEP_F(c, d, a, b, 10, 17, 10); STEP_F(b, c, d, a, 11, 22, 11);
        STEP_F(a, b, c, d, 12, 7, 12); STEP_F(d, a, b, c, 13, 12, 13);
        STEP_F(c, d, a, b, 14, 17, 14); STEP_F(b, c, d, a, 15, 22, 15);

        // The message index advances by 5 modulo 16 from 1: 1, 6, 11, then 16 wraps to 0.
        STEP_G(a, b, c, d, 1, 5, 16); STEP_G(d, a, b, c, 6, 9, 17);
        STEP_G(c, d, a, b, 11, 14, 18); STEP_G(b, c, d, a, 0, 20, 19);
        STEP_G(a, b, c, d, 5, 5, 20); STEP_G(d, a, b, c, 10, 9, 21);
        STEP_G(c, d, a, b, 15, 14, 22); STEP_G(b, c, d, a, 4, 20, 23);
        STEP_G(a, b, c, d, 9, 5, 24); STEP_G(d, a, b, c, 14, 9, 25);
        STEP_G(c, d, a, b, 3, 14, 26); STEP_G(b, c, d, a, 8, 20, 27);
        STEP_G(a, b, c, d, 13, 5, 28); STEP_G(d, a, b, c, 2, 9, 29);
        STEP_G(c, d, a, b, 7, 14, 30); STEP_G(b, c, d, a, 12, 20, 31);

        // Here the index starts at 5 and advances by 3 modulo 16: 5, 8, 11, 14, then 17 wraps to
        // 1.
        STEP_H(a, b, c, d, 5, 4, 32); STEP_H(d, a, b, c, 8, 11, 33);
        STEP_H(c, d, a, b, 11, 16, 34); STEP_H(b, c, d, a, 14, 23, 35);
        STEP_H(a, b, c, d, 1, 4, 36); STEP_H(d, a, b, c, 4, 11, 37);
        STEP_H(c, d, a, b, 7, 16, 38); STEP_H(b, c, d, a, 10, 23, 39);
        STEP_H(a, b, c, d, 13, 4, 40); STEP_H(d, a, b, c, 0, 11, 41);
        STEP_H(c, d, a, b, 3, 16, 42); STEP_H(b, c, d, a, 6, 23, 43);
        STEP_H(a, b, c, d, 9, 4, 44); STEP_H(d, a, b, c, 12, 11, 45);
        STEP_H(c, d, a, b, 15, 16, 46); STEP_H(b, c, d, a, 2, 23, 47);

        // The last round advances by 7 from 0: 0, 7, 14, then 21 wraps to 5. As in each round, all
        // sixteen words are used once.
        STEP_I(a, b, c, d, 0, 6, 48); STEP_I(d, a, b, c, 7, 10, 49);
        STEP_I(c, d, a, b, 14, 15, 50); STEP_I(b, c, d, a, 5, 21, 51);
        STEP_I(a, b, c, d, 12, 6, 52); STEP_I(d, a, b, c, 3, 10, 53);
        STEP_I(c, d, a, b, 10, 15, 54); STEP_I(b, c, d, a, 1, 21, 55);
        STEP_I(a, b, c, d, 8, 6, 56); STEP_I(d, a, b, c, 15, 10, 57);
        STEP_I(c, d, a, b, 6, 15, 58); STEP_I(b, c, d, a, 13, 21, 59);
        STEP_I(a, b, c, d, 4, 6, 60); STEP_I(d, a, b, c, 11, 10, 61);
        STEP_I(c, d, a, b, 2, 15, 62); STEP_I(b, c, d, a, 9, 21, 63);
#undef X
#undef STEP_F
#undef STEP_G
#undef STEP_H
#undef STEP_I
        // The sums, modulo 2^32, are both this block's result and the input of the next.
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    // With no blocks this writes back the values that were loaded.
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}
