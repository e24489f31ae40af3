// SPDX-License-Identifier: GPL-3.0-or-later
// RIPEMD-160: H. Dobbertin, A. Bosselaers, B. Preneel, "RIPEMD-160: A Strengthened Version of RIPEMD", FSE 1996.
#include "ripemd160.h"

#include "variants.h"

namespace {

// Folds 64-byte message blocks into a five-word chaining state and checks the outcome against two
// known digests. Each block is loaded as sixteen words, which two lines of 80 steps then read in
// different orders, with different functions, constants and shifts. Both lines start from copies
// of the state and never read each other's registers; the sums after the last step join them with
// the old state. That result is the start for the next block, so blocks can be split over several
// calls as long as their order is kept.
constexpr std::uint32_t kLeft2 = 0x5A827999;
constexpr std::uint32_t kLeft3 = 0x6ED9EBA1;
constexpr std::uint32_t kLeft4 = 0x8F1BBCDC;
constexpr std::uint32_t kLeft5 = 0xA953FD4E;
// The right line's constants serve its first four rounds and the left line's serve its last four;
// the remaining round on either side adds 0, which is why kLeft1 and kRight5 do not exist.
constexpr std::uint32_t kRight1 = 0x50A28BE6;
constexpr std::uint32_t kRight2 = 0x5C4DD124;
constexpr std::uint32_t kRight3 = 0x6D703EF3;
constexpr std::uint32_t kRight4 = 0x7A6D76E9;

// Used with s from 5 to 15, and with 10 for the extra turn of c. An s of 0 would shift right by
// 32, which is undefined. 0x80000001 rotated by 1 is 0x00000003.
inline std::uint32_t RotLeft32(std::uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

inline std::uint32_t load32le(const std::uint8_t* p)
{
    // Reading single bytes puts no alignment demand on p, so data may start at any address. Each
    // byte is widened to unsigned first, as shifting a promoted int by 24 could reach its sign
    // bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

// The caller provides 64 * blocks readable bytes and five state words. Padding must already be in
// the data, since only whole blocks are taken here.
void ripemd160BlocksPortable(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t x[16];
    for (; blocks != 0; --blocks, data += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = load32le(data + 4 * i);
        // The registers are copies: state keeps the words from before the block until the sums at
        // the end have used them.
        std::uint32_t al = state[0], bl = state[1], cl = state[2], dl = state[3], el = state[4];
        std::uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;

        // Each step waits only for the newest word b, so the message word,
        // the constant and the terms made of older words are added first.
        // F4's two terms never share a set bit, which makes its OR an
        // addition and lets the half without b start early. A left and a
        // right step alternate so the two independent lines overlap.
#define F1(b, c, d) ((b) ^ (c) ^ (d))
#define F2(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define F3(b, c, d) (((b) | ~(c)) ^ (d))
// Takes b where d has a one bit and c where it has a zero. With b = 1100, c = 1010, d = 0110 the
// terms are 1000 and 0100, and their sum is 1100.
#define F4(b, c, d) (((c) & ~(d)) + ((b) & (d)))
// With the same b, c and d, c | ~d is 1011 and the result 0111.
#define F5(b, c, d) ((b) ^ ((c) | ~(d)))
// The function must see c before its turn by 10, so that rotation comes last; the next step then
// reads the turned word as its d. e is added after the rotation of a, not before. Only a and c
// change, and both must be plain variables because they are assigned to.
#define STEP(f, a, b, c, d, e, k, s, K)                                                              \
    a += x[k] + (K);                                                                                  \
    a += f(b, c, d);                                                                                  \
    a = RotLeft32(a, s) + (e);                                                                        \
    c = RotLeft32(c, 10)
        // For the message "a" from kInitial, the left step sums to 0xCE8AC663, rotates that by 11
        // to 0x56331E74 and adds el, 0xC3D2E1F0, which wraps to 0x1A060064. cl turns from
        // 0x98BADCFE into 0xEB73FA62. The right line picks its words nine apart from 5, modulo 16:
        // 5, 14, 7, 0 and so on.
        STEP(F1, al, bl, cl, dl, el, 0, 11, 0); STEP(F5, ar, br, cr, dr, er, 5, 8, kRight1);
        STEP(F1, el, al, bl, cl, dl, 1, 14, 0); STEP(F5, er, ar, br, cr, dr, 14, 9, kRight1);
        STEP(F1, dl, el, al, bl, cl, 2, 15, 0); STEP(F5, dr, er, ar, br, cr, 7, 9, kRight1);
        STEP(F1, cl, dl, el, al, bl, 3, 12, 0); STEP(F5, cr, dr, er, ar, br, 0, 11, kRight1);
        STEP(F1, bl, cl, dl, el, al, 4, 5, 0); STEP(F5, br, cr, dr, er, ar, 9, 13, kRight1);
        STEP(F1, al, bl, cl, dl, el, 5, 8, 0); STEP(F5, ar, br, cr, dr, er, 2, 15, kRight1);
        STEP(F1, el, al, bl, cl, dl, 6, 7, 0); STEP(F5, er, ar, br, cr, dr, 11, 15, kRight1);
        STEP(F1, dl, el, al, bl, cl, 7, 9, 0); STEP(F5, dr, er, ar, br, cr, 4, 5, kRight1);
        STEP(F1, cl, dl, el, al, bl, 8, 11, 0); STEP(F5, cr, dr, er, ar, br, 13, 7, kRight1);
        STEP(F1, bl, cl, dl, el, al, 9, 13, 0); STEP(F5, br, cr, dr, er, ar, 6, 7, kRight1);
        STEP(F1, al, bl, cl, dl, el, 10, 14, 0); STEP(F5, ar, br, cr, dr, er, 15, 8, kRight1);
        STEP(F1, el, al, bl, cl, dl, 11, 15, 0); STEP(F5, er, ar, br, cr, dr, 8, 11, kRight1);
        STEP(F1, dl, el, al, bl, cl, 12, 6, 0); STEP(F5, dr, er, ar, br, cr, 1, 14, kRight1);
        STEP(F1, cl, dl, el, al, bl, 13, 7, 0); STEP(F5, cr, dr, er, ar, br, 10, 14, kRight1);
        STEP(F1, bl, cl, dl, el, al, 14, 9, 0); STEP(F5, br, cr, dr, er, ar, 3, 12, kRight1);
        STEP(F1, al, bl, cl, dl, el, 15, 8, 0); STEP(F5, ar, br, cr, dr, er, 12, 6, kRight1);

        // Sixteen steps are three turns of the five registers and one step more, so each round
        // starts one register further back: al, el, dl, cl, bl. Starting this round with al again
        // would change the digest.
        STEP(F2, el, al, bl, cl, dl, 7, 7, kLeft2); STEP(F4, er, ar, br, cr, dr, 6, 9, kRight2);
        STEP(F2, dl, el, al, bl, cl, 4, 6, kLeft2); STEP(F4, dr, er, ar, br, cr, 11, 13, kRight2);
        STEP(F2, cl, dl, el, al, bl, 13, 8, kLeft2); STEP(F4, cr, dr, er, ar, br, 3, 15, kRight2);
        STEP(F2, bl, cl, dl, el, al, 1, 13, kLeft2); STEP(F4, br, cr, dr, er, ar, 7, 7, kRight2);
        STEP(F2, al, bl, cl, dl, el, 10, 11, kLeft2); STEP(F4, ar, br, cr, dr, er, 0, 12, kRight2);
        STEP(F2, el, al, bl, cl, dl, 6, 9, kLeft2); STEP(F4, er, ar, br, cr, dr, 13, 8, kRight2);
        STEP(F2, dl, el, al, bl, cl, 15, 7, kLeft2); STEP(F4, dr, er, ar, br, cr, 5, 9, kRight2);
        STEP(F2, cl, dl, el, al, bl, 3, 15, kLeft2); STEP(F4, cr, dr, er, ar, br, 10, 11, kRight2);
        STEP(F2, bl, cl, dl, el, al, 12, 7, kLeft2); STEP(F4, br, cr, dr, er, ar, 14, 7, kRight2);
        STEP(F2, al, bl, cl, dl, el, 0, 12, kLeft2); STEP(F4, ar, br, cr, dr, er, 15, 7, kRight2);
        STEP(F2, el, al, bl, cl, dl, 9, 15, kLeft2); STEP(F4, er, ar, br, cr, dr, 8, 12, kRight2);
        STEP(F2, dl, el, al, bl, cl, 5, 9, kLeft2); STEP(F4, dr, er, ar, br, cr, 12, 7, kRight2);
        STEP(F2, cl, dl, el, al, bl, 2, 11, kLeft2); STEP(F4, cr, dr, er, ar, br, 4, 6, kRight2);
        STEP(F2, bl, cl, dl, el, al, 14, 7, kLeft2); STEP(F4, br, cr, dr, er, ar, 9, 15, kRight2);
        STEP(F2, al, bl, cl, dl, el, 11, 13, kLeft2); STEP(F4, ar, br, cr, dr, er, 1, 13, kRight2);
        STEP(F2, el, al, bl, cl, dl, 8, 12, kLeft2); STEP(F4, er, ar, br, cr, dr, 2, 11, kRight2);

        // Word orders are chained: each word number of the previous round is looked up in the left
        // order of round 2. There entry 7 is 3 and entry 6 is 15, so the left line goes from 7 to
        // 3 and the right from 6 to 15. Both lines use F3 here, as their opposite orders of
        // functions cross in the middle round.
        STEP(F3, dl, el, al, bl, cl, 3, 11, kLeft3); STEP(F3, dr, er, ar, br, cr, 15, 9, kRight3);
        STEP(F3, cl, dl, el, al, bl, 10, 13, kLeft3); STEP(F3, cr, dr, er, ar, br, 5, 7, kRight3);
        STEP(F3, bl, cl, dl, el, al, 14, 6, kLeft3); STEP(F3, br, cr, dr, er, ar, 1, 15, kRight3);
        STEP(F3, al, bl, cl, dl, el, 4, 7, kLeft3); STEP(F3, ar, br, cr, dr, er, 3, 11, kRight3);
        STEP(F3, el, al, bl, cl, dl, 9, 14, kLeft3); STEP(F3, er, ar, br, cr, dr, 7, 8, kRight3);
        STEP(F3, dl, el, al, bl, cl, 15, 9, kLeft3); STEP(F3, dr, er, ar, br, cr, 14, 6, kRight3);
        STEP(F3, cl, dl, el, al, bl, 8, 13, kLeft3); STEP(F3, cr, dr, er, ar, br, 6, 6, kRight3);
        STEP(F3, bl, cl, dl, el, al, 1, 15, kLeft3); STEP(F3, br, cr, dr, er, ar, 9, 14, kRight3);
        STEP(F3, al, bl, cl, dl, el, 2, 14, kLeft3); STEP(F3, ar, br, cr, dr, er, 11, 12, kRight3);
        STEP(F3, el, al, bl, cl, dl, 7, 8, kLeft3); STEP(F3, er, ar, br, cr, dr, 8, 13, kRight3);
        STEP(F3, dl, el, al, bl, cl, 0, 13, kLeft3); STEP(F3, dr, er, ar, br, cr, 12, 5, kRight3);
        STEP(F3, cl, dl, el, al, bl, 6, 6, kLeft3); STEP(F3, cr, dr, er, ar, br, 2, 14, kRight3);
        STEP(F3, bl, cl, dl, el, al, 13, 5, kLeft3); STEP(F3, br, cr, dr, er, ar, 10, 13, kRight3);
        STEP(F3, al, bl, cl, dl, el, 11, 12, kLeft3); STEP(F3, ar, br, cr, dr, er, 0, 13, kRight3);
        STEP(F3, el, al, bl, cl, dl, 5, 7, kLeft3); STEP(F3, er, ar, br, cr, dr, 4, 7, kRight3);
        STEP(F3, dl, el, al, bl, cl, 12, 5, kLeft3); STEP(F3, dr, er, ar, br, cr, 13, 5, kRight3);

        // Within a round each line reads all sixteen words once, so a repeated k in a column is a
        // sign of a slip in editing.
        STEP(F4, cl, dl, el, al, bl, 1, 11, kLeft4); STEP(F2, cr, dr, er, ar, br, 8, 15, kRight4);
        STEP(F4, bl, cl, dl, el, al, 9, 12, kLeft4); STEP(F2, br, cr, dr, er, ar, 6, 5, kRight4);
        STEP(F4, al, bl, cl, dl, el, 11, 14, kLeft4); STEP(F2, ar, br, cr, dr, er, 4, 8, kRight4);
        STEP(F4, el, al, bl, cl, dl, 10, 15, kLeft4); STEP(F2, er, ar, br, cr, dr, 1, 11, kRight4);
        STEP(F4, dl, el, al, bl, cl, 0, 14, kLeft4); STEP(F2, dr, er, ar, br, cr, 3, 14, kRight4);
        STEP(F4, cl, dl, el, al, bl, 8, 15, kLeft4); STEP(F2, cr, dr, er, ar, br, 11, 14, kRight4);
        STEP(F4, bl, cl, dl, el, al, 12, 9, kLeft4); STEP(F2, br, cr, dr, er, ar, 15, 6, kRight4);
        STEP(F4, al, bl, cl, dl, el, 4, 8, kLeft4); STEP(F2, ar, br, cr, dr, er, 0, 14, kRight4);
        STEP(F4, el, al, bl, cl, dl, 13, 9, kLeft4); STEP(F2, er, ar, br, cr, dr, 5, 6, kRight4);
        STEP(F4, dl, el, al, bl, cl, 3, 14, kLeft4); STEP(F2, dr, er, ar, br, cr, 12, 9, kRight4);
        STEP(F4, cl, dl, el, al, bl, 7, 5, kLeft4); STEP(F2, cr, dr, er, ar, br, 2, 12, kRight4);
        STEP(F4, bl, cl, dl, el, al, 15, 6, kLeft4); STEP(F2, br, cr, dr, er, ar, 13, 9, kRight4);
        STEP(F4, al, bl, cl, dl, el, 14, 8, kLeft4); STEP(F2, ar, br, cr, dr, er, 9, 12, kRight4);
        STEP(F4, el, al, bl, cl, dl, 5, 6, kLeft4); STEP(F2, er, ar, br, cr, dr, 7, 5, kRight4);
        STEP(F4, dl, el, al, bl, cl, 6, 5, kLeft4); STEP(F2, dr, er, ar, br, cr, 10, 15, kRight4);
        STEP(F4, cl, dl, el, al, bl, 2, 12, kLeft4); STEP(F2, cr, dr, er, ar, br, 14, 8, kRight4);

        // After this round 80 steps are done, sixteen full turns of five, so every register name
        // is back in its first place for the sums below.
        STEP(F5, bl, cl, dl, el, al, 4, 9, kLeft5); STEP(F1, br, cr, dr, er, ar, 12, 8, 0);
        STEP(F5, al, bl, cl, dl, el, 0, 15, kLeft5); STEP(F1, ar, br, cr, dr, er, 15, 5, 0);
        STEP(F5, el, al, bl, cl, dl, 5, 5, kLeft5); STEP(F1, er, ar, br, cr, dr, 10, 12, 0);
        STEP(F5, dl, el, al, bl, cl, 9, 11, kLeft5); STEP(F1, dr, er, ar, br, cr, 4, 9, 0);
        STEP(F5, cl, dl, el, al, bl, 7, 6, kLeft5); STEP(F1, cr, dr, er, ar, br, 1, 12, 0);
        STEP(F5, bl, cl, dl, el, al, 12, 8, kLeft5); STEP(F1, br, cr, dr, er, ar, 5, 5, 0);
        STEP(F5, al, bl, cl, dl, el, 2, 13, kLeft5); STEP(F1, ar, br, cr, dr, er, 8, 14, 0);
        STEP(F5, el, al, bl, cl, dl, 10, 12, kLeft5); STEP(F1, er, ar, br, cr, dr, 7, 6, 0);
        STEP(F5, dl, el, al, bl, cl, 14, 5, kLeft5); STEP(F1, dr, er, ar, br, cr, 6, 8, 0);
        STEP(F5, cl, dl, el, al, bl, 1, 12, kLeft5); STEP(F1, cr, dr, er, ar, br, 2, 13, 0);
        STEP(F5, bl, cl, dl, el, al, 3, 13, kLeft5); STEP(F1, br, cr, dr, er, ar, 13, 6, 0);
        STEP(F5, al, bl, cl, dl, el, 8, 14, kLeft5); STEP(F1, ar, br, cr, dr, er, 14, 5, 0);
        STEP(F5, el, al, bl, cl, dl, 11, 11, kLeft5); STEP(F1, er, ar, br, cr, dr, 0, 15, 0);
        STEP(F5, dl, el, al, bl, cl, 6, 8, kLeft5); STEP(F1, dr, er, ar, br, cr, 3, 13, 0);
        STEP(F5, cl, dl, el, al, bl, 15, 5, kLeft5); STEP(F1, cr, dr, er, ar, br, 9, 11, 0);
        STEP(F5, bl, cl, dl, el, al, 13, 6, kLeft5); STEP(F1, br, cr, dr, er, ar, 11, 11, 0);
#undef F1
#undef F2
#undef F3
#undef F4
#undef F5
#undef STEP
        // Word i becomes the old word i + 1 plus the left register two places on and the right
        // register three places on, counted modulo 5: word 2 takes state[3], el and ar. t delays
        // the store to state[0], whose old value state[4] still needs. The additions wrap modulo
        // 2^32.
        const std::uint32_t t = state[1] + cl + dr;
        state[1] = state[2] + dl + er;
        state[2] = state[3] + el + ar;
        state[3] = state[4] + al + br;
        state[4] = state[0] + bl + cr;
        state[0] = t;
    }
    // Leave no message words behind on the stack; the volatile stores keep
    // the compiler from dropping the wipe of an array that is about to die.
    volatile std::uint32_t* wipe = x;
    // The wipe comes once, after the last block; until then each block overwrites the words of the
    // one before.
    for (int i = 0; i < 16; ++i)
        wipe[i] = 0;
}

void Ripemd160Traits::blocks(Word* state, const std::uint8_t* data, std::size_t count)
{
    ripemd160BlocksPortable(state, data, count);
}

bool TDCP_ripemd160::SelfTest() const
{
    // The 40 hex digits are five words, low byte first, so 0BDC9D2D stands for the word
    // 0x2D9DDC0B. A swapped byte order or a wrong step would therefore show up in the comparison.
    return selfTestEngine<TDCP_ripemd160>("a", "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE",
                                          "abcdefghijklmnopqrstuvwxyz", "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC");
}
