// SHA-512: NIST FIPS 180-4, "Secure Hash Standard (SHS)", 2015, section 6.4.
#include "sha512.h"

#include "variants.h"

namespace {

constexpr std::uint64_t kRound[80] = {
    0x428A2F98D728AE22, 0x7137449123EF65CD, 0xB5C0FBCFEC4D3B2F, 0xE9B5DBA58189DBBC, 0x3956C25BF348B538,
    0x59F111F1B605D019, 0x923F82A4AF194F9B, 0xAB1C5ED5DA6D8118, 0xD807AA98A3030242, 0x12835B0145706FBE,
    0x243185BE4EE4B28C, 0x550C7DC3D5FFB4E2, 0x72BE5D74F27B896F, 0x80DEB1FE3B1696B1, 0x9BDC06A725C71235,
    0xC19BF174CF692694, 0xE49B69C19EF14AD2, 0xEFBE4786384F25E3, 0x0FC19DC68B8CD5B5, 0x240CA1CC77AC9C65,
    0x2DE92C6F592B0275, 0x4A7484AA6EA6E483, 0x5CB0A9DCBD41FBD4, 0x76F988DA831153B5, 0x983E5152EE66DFAB,
    0xA831C66D2DB43210, 0xB00327C898FB213F, 0xBF597FC7BEEF0EE4, 0xC6E00BF33DA88FC2, 0xD5A79147930AA725,
    0x06CA6351E003826F, 0x142929670A0E6E70, 0x27B70A8546D22FFC, 0x2E1B21385C26C926, 0x4D2C6DFC5AC42AED,
    0x53380D139D95B3DF, 0x650A73548BAF63DE, 0x766A0ABB3C77B2A8, 0x81C2C92E47EDAEE6, 0x92722C851482353B,
    0xA2BFE8A14CF10364, 0xA81A664BBC423001, 0xC24B8B70D0F89791, 0xC76C51A30654BE30, 0xD192E819D6EF5218,
    0xD69906245565A910, 0xF40E35855771202A, 0x106AA07032BBD1B8, 0x19A4C116B8D2D0C8, 0x1E376C085141AB53,
    0x2748774CDF8EEB99, 0x34B0BCB5E19B48A8, 0x391C0CB3C5C95A63, 0x4ED8AA4AE3418ACB, 0x5B9CCA4F7763E373,
    0x682E6FF3D6B2B8A3, 0x748F82EE5DEFB2FC, 0x78A5636F43172F60, 0x84C87814A1F0AB72, 0x8CC702081A6439EC,
    0x90BEFFFA23631E28, 0xA4506CEBDE82BDE9, 0xBEF9A3F7B2C67915, 0xC67178F2E372532B, 0xCA273ECEEA26619C,
    0xD186B8C721C0C207, 0xEADA7DD6CDE0EB1E, 0xF57D4F7FEE6ED178, 0x06F067AA72176FBA, 0x0A637DC5A2C898A6,
    0x113F9804BEF90DAE, 0x1B710B35131C471B, 0x28DB77F523047D84, 0x32CAAB7B40C72493, 0x3C9EBE0A15C9BEBC,
    0x431D67C49C100D4C, 0x4CC5D4BECB3E42B6, 0x597F299CFC657E2A, 0x5FCB6FAB3AD6FAEC, 0x6C44198C4A475817,
};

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
        // the next round's b ^ c, which saves an operation per round.
#define S0(x) (RotRight64(x, 28) ^ RotRight64(x, 34) ^ RotRight64(x, 39))
#define S1(x) (RotRight64(x, 14) ^ RotRight64(x, 18) ^ RotRight64(x, 41))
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
    R(a, b, c, d, e, f, g, h, kRound[i], w[i])
#define RNEXT(a, b, c, d, e, f, g, h, i) \
    NEXT((i) & 15); \
    R(a, b, c, d, e, f, g, h, kRound[t + (i)], w[(i) & 15])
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
