// SPDX-License-Identifier: GPL-3.0-or-later
// Tiger with BMI1 byte extraction: R. Anderson and E. Biham, "Tiger: A Fast New Hash Function", FSE 1996.
#include "tiger_sboxes.h"
#include "variants.h"

#include <immintrin.h>

namespace {

constexpr std::uint64_t kScheduleFirst = 0xA5A5A5A5A5A5A5A5ull;
constexpr std::uint64_t kScheduleLast = 0x0123456789ABCDEFull;

inline std::uint64_t load64le(const std::uint8_t* p)
{
    return static_cast<std::uint64_t>(p[0]) | static_cast<std::uint64_t>(p[1]) << 8
        | static_cast<std::uint64_t>(p[2]) << 16 | static_cast<std::uint64_t>(p[3]) << 24
        | static_cast<std::uint64_t>(p[4]) << 32 | static_cast<std::uint64_t>(p[5]) << 40
        | static_cast<std::uint64_t>(p[6]) << 48 | static_cast<std::uint64_t>(p[7]) << 56;
}

// Tiger's speed is set by the chain from one step's key through its table
// lookups to the next key. Taking a middle byte out of the key is a shift
// and a zero extension everywhere else; bextr does it in one instruction,
// which takes a cycle off every step.
inline unsigned byteAt(std::uint64_t x, int n)
{
    if (n == 0)
        return static_cast<unsigned>(x) & 0xFF;
    if (n == 7)
        return static_cast<unsigned>(x >> 56);
    return static_cast<unsigned>(_bextr_u64(x, 8 * n, 8));
}

// The four lookups that update `a` lead to the next key. Xoring them as
// two pairs is a cycle shorter than one after another, but GCC merges the
// pairs back into a single chain unless each pair is first pinned to a
// register.
inline void pinToRegister(std::uint64_t& x)
{
#if defined(__GNUC__)
    asm("" : "+r"(x));
#else
    (void)x;
#endif
}

} // namespace

void tigerBlocksBmi(std::uint64_t state[3], const std::uint8_t* data, std::size_t blocks)
{
    const std::uint64_t(&t)[4][256] = TigerSBoxes;
    std::uint64_t a = state[0], b = state[1], c = state[2];
    for (; blocks != 0; --blocks, data += 64) {
        std::uint64_t x0 = load64le(data), x1 = load64le(data + 8), x2 = load64le(data + 16),
                      x3 = load64le(data + 24), x4 = load64le(data + 32), x5 = load64le(data + 40),
                      x6 = load64le(data + 48), x7 = load64le(data + 56);
        const std::uint64_t aa = a, bb = b, cc = c;

#define STEP(a, b, c, x, mul)                                                               \
    c ^= x;                                                                                 \
    {                                                                                       \
        std::uint64_t low = t[0][byteAt(c, 0)] ^ t[1][byteAt(c, 2)];                        \
        std::uint64_t high = t[2][byteAt(c, 4)] ^ t[3][byteAt(c, 6)];                       \
        pinToRegister(low);                                                                 \
        pinToRegister(high);                                                                \
        a -= low ^ high;                                                                    \
    }                                                                                       \
    b += t[3][byteAt(c, 1)] ^ t[2][byteAt(c, 3)] ^ t[1][byteAt(c, 5)] ^ t[0][byteAt(c, 7)]; \
    b *= mul
#define PASS(a, b, c, mul)                                                                          \
    STEP(a, b, c, x0, mul); STEP(b, c, a, x1, mul); STEP(c, a, b, x2, mul); STEP(a, b, c, x3, mul); \
    STEP(b, c, a, x4, mul); STEP(c, a, b, x5, mul); STEP(a, b, c, x6, mul); STEP(b, c, a, x7, mul)
#define SCHEDULE()                                                         \
    x0 -= x7 ^ kScheduleFirst; x1 ^= x0; x2 += x1; x3 -= x2 ^ (~x1 << 19); \
    x4 ^= x3; x5 += x4; x6 -= x5 ^ (~x4 >> 23); x7 ^= x6;                  \
    x0 += x7; x1 -= x0 ^ (~x7 << 19); x2 ^= x1; x3 += x2;                  \
    x4 -= x3 ^ (~x2 >> 23); x5 ^= x4; x6 += x5; x7 -= x6 ^ kScheduleLast
        PASS(a, b, c, 5);
        SCHEDULE();
        PASS(c, a, b, 7);
        SCHEDULE();
        PASS(b, c, a, 9);
#undef STEP
#undef PASS
#undef SCHEDULE
        a ^= aa;
        b -= bb;
        c += cc;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
}
