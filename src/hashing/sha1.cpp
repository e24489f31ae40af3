// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-1: NIST FIPS 180-4, "Secure Hash Standard (SHS)", 2015, section 6.1.
#include "sha1.h"

#include "variants.h"

namespace {

// Compresses whole 64-byte blocks into a five-word SHA-1 state in portable C++. sha1BlocksPortable
// copies the state into locals, runs eighty rounds per block over a sixteen-word schedule, and
// stores the state once after the last block. Padding is not done here, so callers pass complete
// blocks. The traits entry point does not call the portable code directly but goes through the
// table from hashFunctions().
constexpr std::uint32_t kRound1 = 0x5A827999;
constexpr std::uint32_t kRound2 = 0x6ED9EBA1;
constexpr std::uint32_t kRound3 = 0x8F1BBCDC;
constexpr std::uint32_t kRound4 = 0xCA62C1D6;

// s must be 1 to 31, since 0 would shift right by 32, which is undefined. The rounds use 1, 5 and
// 30.
inline std::uint32_t RotLeft32(std::uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

// Building the word from bytes works at any alignment and host byte order: 61 62 63 80 gives
// 0x61626380. The casts come first because a byte promotes to signed int.
inline std::uint32_t load32be(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16
        | static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// The words are dead once the loop ends, so a plain memset would be dropped.
inline void wipe(std::uint32_t (&w)[16])
{
    volatile std::uint32_t* p = w;
    for (int i = 0; i < 16; ++i)
        p[i] = 0;
}

} // namespace

// data must hold blocks * 64 readable bytes. With zero blocks the state is written back unchanged.
void sha1BlocksPortable(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    std::uint32_t w[16];
    for (; blocks != 0; --blocks, data += 64) {
        const std::uint32_t aa = a, bb = b, cc = c, dd = d, ee = e;

        // Sixteen words of schedule in a ring; the letters rotate through the
        // macro arguments instead of being shuffled between rounds.
#define F1(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define F2(b, c, d) ((b) ^ (c) ^ (d))
#define F3(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define LOAD(i) w[i] = load32be(data + 4 * (i))
// Slots count modulo 16, so +13, +8 and +2 mean 3, 8 and 14 words back, and slot i still holds the
// word 16 back. Word 16 reads slots 13, 8, 2 and 0, then overwrites slot 0, so the calls must run
// in ascending order.
#define NEXT(i) w[(i) & 15] = RotLeft32(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1)
// Only e and b change. The next call names this e as its a, which completes the round without
// moving the other words. It expands to several statements, so it cannot be the body of an
// unbraced if.
#define R(a, b, c, d, e, f, k, wi) \
    e += RotLeft32(a, 5) + f(b, c, d) + (k) + (wi); \
    b = RotLeft32(b, 30)
#define R0(a, b, c, d, e, i) LOAD(i); R(a, b, c, d, e, F1, kRound1, w[i])
#define R1(a, b, c, d, e, i) NEXT(i); R(a, b, c, d, e, F1, kRound1, w[(i) & 15])
#define R2(a, b, c, d, e, i) NEXT(i); R(a, b, c, d, e, F2, kRound2, w[(i) & 15])
#define R3(a, b, c, d, e, i) NEXT(i); R(a, b, c, d, e, F3, kRound3, w[(i) & 15])
#define R4(a, b, c, d, e, i) NEXT(i); R(a, b, c, d, e, F2, kRound4, w[(i) & 15])
        // The letters shift one place per round and are back in position after five. Eighty is a
        // multiple of five, so a to e line up with aa to ee at the end.
        R0(a, b, c, d, e, 0); R0(e, a, b, c, d, 1); R0(d, e, a, b, c, 2); R0(c, d, e, a, b, 3);
        R0(b, c, d, e, a, 4); R0(a, b, c, d, e, 5); R0(e, a, b, c, d, 6); R0(d, e, a, b, c, 7);
        R0(c, d, e, a, b, 8); R0(b, c, d, e, a, 9); R0(a, b, c, d, e, 10); R0(e, a, b, c, d, 11);
        R0(d, e, a, b, c, 12); R0(c, d, e, a, b, 13); R0(b, c, d, e, a, 14); R0(a, b, c, d, e, 15);
        // The message words are used up after round 15; these four rounds keep F1 and kRound1 but
        // take their words from the ring.
        R1(e, a, b, c, d, 16); R1(d, e, a, b, c, 17); R1(c, d, e, a, b, 18); R1(b, c, d, e, a, 19);

        R2(a, b, c, d, e, 20); R2(e, a, b, c, d, 21); R2(d, e, a, b, c, 22); R2(c, d, e, a, b, 23);
        R2(b, c, d, e, a, 24); R2(a, b, c, d, e, 25); R2(e, a, b, c, d, 26); R2(d, e, a, b, c, 27);
        R2(c, d, e, a, b, 28); R2(b, c, d, e, a, 29); R2(a, b, c, d, e, 30); R2(e, a, b, c, d, 31);
        R2(d, e, a, b, c, 32); R2(c, d, e, a, b, 33); R2(b, c, d, e, a, 34); R2(a, b, c, d, e, 35);
        R2(e, a, b, c, d, 36); R2(d, e, a, b, c, 37); R2(c, d, e, a, b, 38); R2(b, c, d, e, a, 39);

        R3(a, b, c, d, e, 40); R3(e, a, b, c, d, 41); R3(d, e, a, b, c, 42); R3(c, d, e, a, b, 43);
        R3(b, c, d, e, a, 44); R3(a, b, c, d, e, 45); R3(e, a, b, c, d, 46); R3(d, e, a, b, c, 47);
        R3(c, d, e, a, b, 48); R3(b, c, d, e, a, 49); R3(a, b, c, d, e, 50); R3(e, a, b, c, d, 51);
        R3(d, e, a, b, c, 52); R3(c, d, e, a, b, 53); R3(b, c, d, e, a, 54); R3(a, b, c, d, e, 55);
        R3(e, a, b, c, d, 56); R3(d, e, a, b, c, 57); R3(c, d, e, a, b, 58); R3(b, c, d, e, a, 59);

        R4(a, b, c, d, e, 60); R4(e, a, b, c, d, 61); R4(d, e, a, b, c, 62); R4(c, d, e, a, b, 63);
        R4(b, c, d, e, a, 64); R4(a, b, c, d, e, 65); R4(e, a, b, c, d, 66); R4(d, e, a, b, c, 67);
        R4(c, d, e, a, b, 68); R4(b, c, d, e, a, 69); R4(a, b, c, d, e, 70); R4(e, a, b, c, d, 71);
        R4(d, e, a, b, c, 72); R4(c, d, e, a, b, 73); R4(b, c, d, e, a, 74); R4(a, b, c, d, e, 75);
        R4(e, a, b, c, d, 76); R4(d, e, a, b, c, 77); R4(c, d, e, a, b, 78); R4(b, c, d, e, a, 79);
#undef F1
#undef F2
#undef F3
#undef LOAD
#undef NEXT
#undef R
#undef R0
#undef R1
#undef R2
#undef R3
#undef R4
        // Adding the state from before the block makes it the input to the next block.
        a += aa;
        b += bb;
        c += cc;
        d += dd;
        e += ee;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
    state[4] = e;
    wipe(w);
}

void Sha1Traits::blocks(Word* state, const std::uint8_t* data, std::size_t count)
{
    hashFunctions().sha1Blocks(state, data, count);
}

bool TDCP_sha1::SelfTest() const
{
    return selfTestEngine<TDCP_sha1>("abc", "A9993E364706816ABA3E25717850C26C9CD0D89D",
                                     "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                                     "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
}
