// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-512: NIST FIPS 180-4, "Secure Hash Standard (SHS)", 2015, section 6.4.
#include "sha512.h"

#include "sha512_constants.h"
#include "variants.h"

namespace {

inline std::uint64_t RotRight64(std::uint64_t x, int s)
{
    return (x >> s) | (x << (64 - s));
}

inline std::uint64_t load64be(const std::uint8_t* p)
{
    return static_cast<std::uint64_t>(p[0]) << 56 | static_cast<std::uint64_t>(p[1]) << 48
        | static_cast<std::uint64_t>(p[2]) << 40 | static_cast<std::uint64_t>(p[3]) << 32
        | static_cast<std::uint64_t>(p[4]) << 24 | static_cast<std::uint64_t>(p[5]) << 16
        | static_cast<std::uint64_t>(p[6]) << 8 | static_cast<std::uint64_t>(p[7]);
}

// The words are dead once the loop ends, so a plain memset would be dropped.
inline void wipe(std::uint64_t (&w)[16])
{
    volatile std::uint64_t* p = w;
    for (int i = 0; i < 16; ++i)
        p[i] = 0;
}

} // namespace

void sha512BlocksPortable(std::uint64_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
    std::uint64_t w[16];
    for (; blocks != 0; --blocks, data += 128) {
        const std::uint64_t aa = a, bb = b, cc = c, dd = d, ee = e, ff = f, gg = g, hh = h;

        // The letters rotate through the macro arguments instead of being
        // shuffled between rounds; the schedule is a ring of sixteen words.
        // Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b is
        // the next round's b ^ c, which saves an operation per round. The big
        // sigmas rotate one running value instead of three copies: without a
        // non-destructive rotate that saves two moves each, and it measured a
        // tenth faster on x86-64 despite the longer chain.
#define S0(x) RotRight64(RotRight64(RotRight64(x, 5) ^ (x), 6) ^ (x), 28)
#define S1(x) RotRight64(RotRight64(RotRight64(x, 23) ^ (x), 4) ^ (x), 14)
#define s0(x) (RotRight64(x, 1) ^ RotRight64(x, 8) ^ ((x) >> 7))
#define s1(x) (RotRight64(x, 19) ^ RotRight64(x, 61) ^ ((x) >> 6))
#define CH(e, f, g) ((g) ^ ((e) & ((f) ^ (g))))
#define R(a, b, c, d, e, f, g, h, k, wi) \
    { \
        const std::uint64_t ab = (a) ^ (b); \
        const std::uint64_t maj = (b) ^ (ab & bc); \
        bc = ab; \
        const std::uint64_t t1 = h + (k) + (wi) + CH(e, f, g) + S1(e); \
        d += t1; \
        h = t1 + maj + S0(a); \
    }
#define NEXT(i) w[i] += s1(w[((i) + 14) & 15]) + w[((i) + 9) & 15] + s0(w[((i) + 1) & 15])
#define ROUNDS8(ROUND, j) \
    ROUND(a, b, c, d, e, f, g, h, j + 0); ROUND(h, a, b, c, d, e, f, g, j + 1); \
    ROUND(g, h, a, b, c, d, e, f, j + 2); ROUND(f, g, h, a, b, c, d, e, j + 3); \
    ROUND(e, f, g, h, a, b, c, d, j + 4); ROUND(d, e, f, g, h, a, b, c, j + 5); \
    ROUND(c, d, e, f, g, h, a, b, j + 6); ROUND(b, c, d, e, f, g, h, a, j + 7)
#define RLOAD(a, b, c, d, e, f, g, h, i) \
    w[i] = load64be(data + 8 * (i)); \
    R(a, b, c, d, e, f, g, h, kSha512Round[i], w[i])
#define RNEXT(a, b, c, d, e, f, g, h, i) \
    NEXT((i) & 15); \
    R(a, b, c, d, e, f, g, h, kSha512Round[t + (i)], w[(i) & 15])
        std::uint64_t bc = b ^ c;
        ROUNDS8(RLOAD, 0);
        ROUNDS8(RLOAD, 8);
        for (int t = 16; t < 80; t += 16) {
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

void Sha512Traits::blocks(Word* state, const std::uint8_t* data, std::size_t count)
{
    hashFunctions().sha512Blocks(state, data, count);
}

bool TDCP_sha512::SelfTest() const
{
    return selfTestEngine<TDCP_sha512>(
        "abc",
        "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
        "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F",
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
        "mnopqrstnopqrstu",
        "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018"
        "501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909");
}
