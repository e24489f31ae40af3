// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256: NIST FIPS 180-4, "Secure Hash Standard (SHS)", 2015, section 6.2.
#include "sha256.h"

#include "variants.h"

namespace {

// Compresses whole 64-byte blocks into an eight-word SHA-256 state in portable C++, with one
// constant from this table per round. Each block loads sixteen words, extends them in place for 48
// more rounds, and adds the result to the state it started from. Callers supply complete, already
// padded blocks. Sha256Traits::blocks goes through the table from hashFunctions() rather than
// naming an implementation.
constexpr std::uint32_t kRound[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

// s must stay within 1 to 31; 0 would shift left by 32, which is undefined.
inline std::uint32_t RotRight32(std::uint32_t x, int s)
{
    return (x >> s) | (x << (32 - s));
}

inline std::uint32_t load32be(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16
        | static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// The words are dead once the loop ends, so a plain memset would be dropped.
inline void wipe(std::uint32_t (&w)[16])
{
    // Writing through a pointer to volatile obliges the compiler to perform each store.
    volatile std::uint32_t* p = w;
    for (int i = 0; i < 16; ++i)
        p[i] = 0;
}

} // namespace

void sha256BlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    std::uint32_t w[16];
    for (; blocks != 0; --blocks, data += 64) {
        const std::uint32_t aa = a, bb = b, cc = c, dd = d, ee = e, ff = f, gg = g, hh = h;

        // The letters rotate through the macro arguments instead of being
        // shuffled between rounds; the schedule is a ring of sixteen words.
        // Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b is
        // the next round's b ^ c, which saves an operation per round.
#define S0(x) (RotRight32(x, 2) ^ RotRight32(x, 13) ^ RotRight32(x, 22))
#define S1(x) (RotRight32(x, 6) ^ RotRight32(x, 11) ^ RotRight32(x, 25))
// The last term is a plain shift, not a rotation, so zeros enter at the top. The lower-case pair
// serves the schedule, the upper-case pair the rounds.
#define s0(x) (RotRight32(x, 7) ^ RotRight32(x, 18) ^ ((x) >> 3))
#define s1(x) (RotRight32(x, 17) ^ RotRight32(x, 19) ^ ((x) >> 10))
// Takes the bit of f where e is 1, as g ^ f ^ g = f, and the bit of g where e is 0.
#define CH(e, f, g) ((g) ^ ((e) & ((f) ^ (g))))
// Only d and h are written; the next call sees them as e and a. bc carries over from the round
// before, so rounds cannot be reordered or skipped.
#define R(a, b, c, d, e, f, g, h, k, wi) \
    { \
        const std::uint32_t ab = (a) ^ (b); \
        const std::uint32_t maj = (b) ^ (ab & bc); \
        bc = ab; \
        const std::uint32_t t1 = h + (k) + (wi) + CH(e, f, g) + S1(e); \
        d += t1; \
        h = t1 + maj + S0(a); \
    }
// Slot i still holds the word 16 back, so += supplies that term. The others are 2, 7 and 15 back:
// word 16 reads slots 14, 9 and 1.
#define NEXT(i) w[i] += s1(w[((i) + 14) & 15]) + w[((i) + 9) & 15] + s0(w[((i) + 1) & 15])
#define ROUNDS8(ROUND, j) \
    ROUND(a, b, c, d, e, f, g, h, j + 0); ROUND(h, a, b, c, d, e, f, g, j + 1); \
    ROUND(g, h, a, b, c, d, e, f, j + 2); ROUND(f, g, h, a, b, c, d, e, j + 3); \
    ROUND(e, f, g, h, a, b, c, d, j + 4); ROUND(d, e, f, g, h, a, b, c, j + 5); \
    ROUND(c, d, e, f, g, h, a, b, j + 6); ROUND(b, c, d, e, f, g, h, a, j + 7)
#define RLOAD(a, b, c, d, e, f, g, h, i) \
    w[i] = load32be(data + 4 * (i)); \
    R(a, b, c, d, e, f, g, h, kRound[i], w[i])
// Uses t from the enclosing loop: t = 32 with i = 5 is round 37, whose word sits in slot 5.
#define RNEXT(a, b, c, d, e, f, g, h, i) \
    NEXT((i) & 15); \
    R(a, b, c, d, e, f, g, h, kRound[t + (i)], w[(i) & 15])
        // Must be seeded again for each block, because the additions at the end of a block change
        // b and c.
        std::uint32_t bc = b ^ c;
        ROUNDS8(RLOAD, 0);
        ROUNDS8(RLOAD, 8);
        for (int t = 16; t < 64; t += 16) {
            ROUNDS8(RNEXT, 0);
            ROUNDS8(RNEXT, 8);
        }
#undef S0
#undef S1
#undef s0
#undef s1
#undef CH
#undef R
#undef NEXT
#undef ROUNDS8
#undef RLOAD
#undef RNEXT
        a += aa;
        b += bb;
        c += cc;
        d += dd;
        e += ee;
        f += ff;
        g += gg;
        h += hh;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
    state[4] = e;
    state[5] = f;
    state[6] = g;
    state[7] = h;
    wipe(w);
}

void Sha256Traits::blocks(Word* state, const std::uint8_t* data, std::size_t count)
{
    hashFunctions().sha256Blocks(state, data, count);
}

// "abc" pads into one block. The second message has 56 bytes, and 56 + 1 + 8 = 65 exceeds 64, so
// it also covers a spill into a second block.
bool TDCP_sha256::SelfTest() const
{
    return selfTestEngine<TDCP_sha256>(
        "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
        "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
        "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
}
