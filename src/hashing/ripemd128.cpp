// SPDX-License-Identifier: GPL-3.0-or-later
// RIPEMD-128: H. Dobbertin, A. Bosselaers, B. Preneel, "RIPEMD-160: A Strengthened Version of RIPEMD", FSE 1996.
#include "ripemd128.h"

#include "variants.h"

namespace {

// Folds 64-byte message blocks into a four-word chaining state and checks the outcome against two
// known digests. Ripemd128Traits::blocks hands straight on to ripemd128BlocksPortable, which runs
// two independent lines of 64 steps over each block, both starting from the same state. The lines
// meet only in the sums at the end of a block, and the next block starts from those sums, so
// blocks must come in message order. Nothing is kept between calls except the caller's state
// array.
constexpr std::uint32_t kLeft2 = 0x5A827999;
constexpr std::uint32_t kLeft3 = 0x6ED9EBA1;
constexpr std::uint32_t kLeft4 = 0x8F1BBCDC;
// The right line has constants of its own. There is no kLeft1 and no kRight4, because the left
// line's first round and the right line's last round add 0.
constexpr std::uint32_t kRight1 = 0x50A28BE6;
constexpr std::uint32_t kRight2 = 0x5C4DD124;
constexpr std::uint32_t kRight3 = 0x6D703EF3;

// s must lie between 1 and 31: at 0 the right shift would be by 32, which is undefined for a
// 32-bit value. The steps below use 5 to 15.
inline std::uint32_t RotLeft32(std::uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

inline std::uint32_t load32le(const std::uint8_t* p)
{
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would be
    // shifted into the sign bit. Bytes 61 80 00 00 give 0x00008061 whatever the host's byte order.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

// blocks counts 64-byte blocks, not bytes, and state must point to four words, which the array
// syntax does not check. With blocks at 0 the state stays as it was.
void ripemd128BlocksPortable(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t x[16];
    for (; blocks != 0; --blocks, data += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = load32le(data + 4 * i);
        std::uint32_t al = state[0], bl = state[1], cl = state[2], dl = state[3];
        std::uint32_t ar = al, br = bl, cr = cl, dr = dl;

        // Each step waits only for the newest word b, so the message word,
        // the constant and the terms made of older words are added first.
        // F4's two terms never share a set bit, which makes its OR an
        // addition and lets the half without b start early. A left and a
        // right step alternate so the two independent lines overlap.
#define F1(b, c, d) ((b) ^ (c) ^ (d))
// Takes c where b has a one bit and d where it has a zero: b = 1100, c = 1010, d = 0110 gives
// 1010.
#define F2(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define F3(b, c, d) (((b) | ~(c)) ^ (d))
#define F4(b, c, d) (((c) & ~(d)) + ((b) & (d)))
// Expands to several statements, so it cannot stand unbraced under an if. Only a changes; the next
// step passes the registers moved on by one place, so the word just computed becomes its b.
#define STEP(f, a, b, c, d, k, s, K)                                                                 \
    a += x[k] + (K);                                                                                  \
    a += f(b, c, d);                                                                                  \
    a = RotLeft32(a, s)
        // For the message "a" from kInitial, x[0] is 0x00008061 and F1 gives 0x67452301, so al
        // becomes 0x67452301 + 0x00008061 + 0x67452301 = 0xCE8AC663, which rotated by 11 is
        // 0x56331E74.
        STEP(F1, al, bl, cl, dl, 0, 11, 0); STEP(F4, ar, br, cr, dr, 5, 8, kRight1);
        STEP(F1, dl, al, bl, cl, 1, 14, 0); STEP(F4, dr, ar, br, cr, 14, 9, kRight1);
        STEP(F1, cl, dl, al, bl, 2, 15, 0); STEP(F4, cr, dr, ar, br, 7, 9, kRight1);
        STEP(F1, bl, cl, dl, al, 3, 12, 0); STEP(F4, br, cr, dr, ar, 0, 11, kRight1);
        STEP(F1, al, bl, cl, dl, 4, 5, 0); STEP(F4, ar, br, cr, dr, 9, 13, kRight1);
        STEP(F1, dl, al, bl, cl, 5, 8, 0); STEP(F4, dr, ar, br, cr, 2, 15, kRight1);
        STEP(F1, cl, dl, al, bl, 6, 7, 0); STEP(F4, cr, dr, ar, br, 11, 15, kRight1);
        STEP(F1, bl, cl, dl, al, 7, 9, 0); STEP(F4, br, cr, dr, ar, 4, 5, kRight1);
        STEP(F1, al, bl, cl, dl, 8, 11, 0); STEP(F4, ar, br, cr, dr, 13, 7, kRight1);
        STEP(F1, dl, al, bl, cl, 9, 13, 0); STEP(F4, dr, ar, br, cr, 6, 7, kRight1);
        STEP(F1, cl, dl, al, bl, 10, 14, 0); STEP(F4, cr, dr, ar, br, 15, 8, kRight1);
        STEP(F1, bl, cl, dl, al, 11, 15, 0); STEP(F4, br, cr, dr, ar, 8, 11, kRight1);
        STEP(F1, al, bl, cl, dl, 12, 6, 0); STEP(F4, ar, br, cr, dr, 1, 14, kRight1);
        STEP(F1, dl, al, bl, cl, 13, 7, 0); STEP(F4, dr, ar, br, cr, 10, 14, kRight1);
        STEP(F1, cl, dl, al, bl, 14, 9, 0); STEP(F4, cr, dr, ar, br, 3, 12, kRight1);
        STEP(F1, bl, cl, dl, al, 15, 8, 0); STEP(F4, br, cr, dr, ar, 12, 6, kRight1);

        // Sixteen steps are four full turns of the four registers, so each round starts again with
        // al and ar. The right line goes through the functions in the opposite order, F4 down to
        // F1.
        STEP(F2, al, bl, cl, dl, 7, 7, kLeft2); STEP(F3, ar, br, cr, dr, 6, 9, kRight2);
        STEP(F2, dl, al, bl, cl, 4, 6, kLeft2); STEP(F3, dr, ar, br, cr, 11, 13, kRight2);
        STEP(F2, cl, dl, al, bl, 13, 8, kLeft2); STEP(F3, cr, dr, ar, br, 3, 15, kRight2);
        STEP(F2, bl, cl, dl, al, 1, 13, kLeft2); STEP(F3, br, cr, dr, ar, 7, 7, kRight2);
        STEP(F2, al, bl, cl, dl, 10, 11, kLeft2); STEP(F3, ar, br, cr, dr, 0, 12, kRight2);
        STEP(F2, dl, al, bl, cl, 6, 9, kLeft2); STEP(F3, dr, ar, br, cr, 13, 8, kRight2);
        STEP(F2, cl, dl, al, bl, 15, 7, kLeft2); STEP(F3, cr, dr, ar, br, 5, 9, kRight2);
        STEP(F2, bl, cl, dl, al, 3, 15, kLeft2); STEP(F3, br, cr, dr, ar, 10, 11, kRight2);
        STEP(F2, al, bl, cl, dl, 12, 7, kLeft2); STEP(F3, ar, br, cr, dr, 14, 7, kRight2);
        STEP(F2, dl, al, bl, cl, 0, 12, kLeft2); STEP(F3, dr, ar, br, cr, 15, 7, kRight2);
        STEP(F2, cl, dl, al, bl, 9, 15, kLeft2); STEP(F3, cr, dr, ar, br, 8, 12, kRight2);
        STEP(F2, bl, cl, dl, al, 5, 9, kLeft2); STEP(F3, br, cr, dr, ar, 12, 7, kRight2);
        STEP(F2, al, bl, cl, dl, 2, 11, kLeft2); STEP(F3, ar, br, cr, dr, 4, 6, kRight2);
        STEP(F2, dl, al, bl, cl, 14, 7, kLeft2); STEP(F3, dr, ar, br, cr, 9, 15, kRight2);
        STEP(F2, cl, dl, al, bl, 11, 13, kLeft2); STEP(F3, cr, dr, ar, br, 1, 13, kRight2);
        STEP(F2, bl, cl, dl, al, 8, 12, kLeft2); STEP(F3, br, cr, dr, ar, 2, 11, kRight2);

        STEP(F3, al, bl, cl, dl, 3, 11, kLeft3); STEP(F2, ar, br, cr, dr, 15, 9, kRight3);
        STEP(F3, dl, al, bl, cl, 10, 13, kLeft3); STEP(F2, dr, ar, br, cr, 5, 7, kRight3);
        STEP(F3, cl, dl, al, bl, 14, 6, kLeft3); STEP(F2, cr, dr, ar, br, 1, 15, kRight3);
        STEP(F3, bl, cl, dl, al, 4, 7, kLeft3); STEP(F2, br, cr, dr, ar, 3, 11, kRight3);
        STEP(F3, al, bl, cl, dl, 9, 14, kLeft3); STEP(F2, ar, br, cr, dr, 7, 8, kRight3);
        STEP(F3, dl, al, bl, cl, 15, 9, kLeft3); STEP(F2, dr, ar, br, cr, 14, 6, kRight3);
        STEP(F3, cl, dl, al, bl, 8, 13, kLeft3); STEP(F2, cr, dr, ar, br, 6, 6, kRight3);
        STEP(F3, bl, cl, dl, al, 1, 15, kLeft3); STEP(F2, br, cr, dr, ar, 9, 14, kRight3);
        STEP(F3, al, bl, cl, dl, 2, 14, kLeft3); STEP(F2, ar, br, cr, dr, 11, 12, kRight3);
        STEP(F3, dl, al, bl, cl, 7, 8, kLeft3); STEP(F2, dr, ar, br, cr, 8, 13, kRight3);
        STEP(F3, cl, dl, al, bl, 0, 13, kLeft3); STEP(F2, cr, dr, ar, br, 12, 5, kRight3);
        STEP(F3, bl, cl, dl, al, 6, 6, kLeft3); STEP(F2, br, cr, dr, ar, 2, 14, kRight3);
        STEP(F3, al, bl, cl, dl, 13, 5, kLeft3); STEP(F2, ar, br, cr, dr, 10, 13, kRight3);
        STEP(F3, dl, al, bl, cl, 11, 12, kLeft3); STEP(F2, dr, ar, br, cr, 0, 13, kRight3);
        STEP(F3, cl, dl, al, bl, 5, 7, kLeft3); STEP(F2, cr, dr, ar, br, 4, 7, kRight3);
        STEP(F3, bl, cl, dl, al, 12, 5, kLeft3); STEP(F2, br, cr, dr, ar, 13, 5, kRight3);

        STEP(F4, al, bl, cl, dl, 1, 11, kLeft4); STEP(F1, ar, br, cr, dr, 8, 15, 0);
        STEP(F4, dl, al, bl, cl, 9, 12, kLeft4); STEP(F1, dr, ar, br, cr, 6, 5, 0);
        STEP(F4, cl, dl, al, bl, 11, 14, kLeft4); STEP(F1, cr, dr, ar, br, 4, 8, 0);
        STEP(F4, bl, cl, dl, al, 10, 15, kLeft4); STEP(F1, br, cr, dr, ar, 1, 11, 0);
        STEP(F4, al, bl, cl, dl, 0, 14, kLeft4); STEP(F1, ar, br, cr, dr, 3, 14, 0);
        STEP(F4, dl, al, bl, cl, 8, 15, kLeft4); STEP(F1, dr, ar, br, cr, 11, 14, 0);
        STEP(F4, cl, dl, al, bl, 12, 9, kLeft4); STEP(F1, cr, dr, ar, br, 15, 6, 0);
        STEP(F4, bl, cl, dl, al, 4, 8, kLeft4); STEP(F1, br, cr, dr, ar, 0, 14, 0);
        STEP(F4, al, bl, cl, dl, 13, 9, kLeft4); STEP(F1, ar, br, cr, dr, 5, 6, 0);
        STEP(F4, dl, al, bl, cl, 3, 14, kLeft4); STEP(F1, dr, ar, br, cr, 12, 9, 0);
        STEP(F4, cl, dl, al, bl, 7, 5, kLeft4); STEP(F1, cr, dr, ar, br, 2, 12, 0);
        STEP(F4, bl, cl, dl, al, 15, 6, kLeft4); STEP(F1, br, cr, dr, ar, 13, 9, 0);
        STEP(F4, al, bl, cl, dl, 14, 8, kLeft4); STEP(F1, ar, br, cr, dr, 9, 12, 0);
        STEP(F4, dl, al, bl, cl, 5, 6, kLeft4); STEP(F1, dr, ar, br, cr, 7, 5, 0);
        STEP(F4, cl, dl, al, bl, 6, 5, kLeft4); STEP(F1, cr, dr, ar, br, 10, 15, 0);
        STEP(F4, bl, cl, dl, al, 2, 12, kLeft4); STEP(F1, br, cr, dr, ar, 14, 8, 0);
#undef F1
#undef F2
#undef F3
#undef F4
#undef STEP
        // t holds the new first word back because the old state[0] is still needed for state[3].
        // The lines between read each state word before it is overwritten, so their order matters
        // too.
        const std::uint32_t t = state[1] + cl + dr;
        state[1] = state[2] + dl + ar;
        state[2] = state[3] + al + br;
        state[3] = state[0] + bl + cr;
        state[0] = t;
    }
    // Leave no message words behind on the stack; the volatile stores keep
    // the compiler from dropping the wipe of an array that is about to die.
    volatile std::uint32_t* wipe = x;
    // This also runs when blocks is 0; it only writes, so x need not have been filled.
    for (int i = 0; i < 16; ++i)
        wipe[i] = 0;
}

void Ripemd128Traits::blocks(Word* state, const std::uint8_t* data, std::size_t count)
{
    ripemd128BlocksPortable(state, data, count);
}

bool TDCP_ripemd128::SelfTest() const
{
    // Digest bytes are the state words, low byte first: 86BE7AFA at the start of the first digest
    // is the word 0xFA7ABE86. Both messages are short enough to pad to a single block.
    return selfTestEngine<TDCP_ripemd128>("a", "86BE7AFA339D0FC7CFC785E72F578D33",
                                          "abcdefghijklmnopqrstuvwxyz", "FD2AA607F71DC8F510714922B371834E");
}
