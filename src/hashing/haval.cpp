// SPDX-License-Identifier: GPL-3.0-or-later
// HAVAL: Y. Zheng, J. Pieprzyk, J. Seberry, "HAVAL - A One-Way Hashing Algorithm with Variable Length of Output", 1992.
#include "haval.h"

#include "variants.h"

namespace {

// Message word taken at each step of the five passes.
constexpr int kOrder[5][32] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {5, 14, 26, 18, 11, 28, 7, 16, 0, 23, 20, 22, 1, 10, 4, 8,
     30, 3, 21, 9, 17, 24, 29, 6, 19, 12, 15, 13, 2, 25, 31, 27},
    {19, 9, 4, 20, 28, 17, 8, 22, 29, 14, 25, 12, 24, 30, 16, 26,
     31, 15, 7, 3, 1, 0, 18, 27, 13, 6, 21, 10, 23, 11, 5, 2},
    {24, 4, 0, 14, 2, 7, 28, 23, 26, 6, 30, 20, 18, 25, 19, 3,
     22, 11, 31, 21, 8, 27, 12, 9, 1, 29, 5, 15, 17, 10, 16, 13},
    {27, 3, 21, 26, 17, 11, 20, 29, 19, 0, 12, 7, 13, 8, 31, 10,
     5, 9, 14, 30, 18, 6, 28, 24, 2, 23, 16, 22, 4, 1, 25, 15},
};

// Step constants: none in the first pass, then the words of the fraction of
// pi that follow the eight used as the initial value.
constexpr std::uint32_t kConst[5][32] = {
    {},
    {
        0x452821E6, 0x38D01377, 0xBE5466CF, 0x34E90C6C, 0xC0AC29B7, 0xC97C50DD, 0x3F84D5B5, 0xB5470917,
        0x9216D5D9, 0x8979FB1B, 0xD1310BA6, 0x98DFB5AC, 0x2FFD72DB, 0xD01ADFB7, 0xB8E1AFED, 0x6A267E96,
        0xBA7C9045, 0xF12C7F99, 0x24A19947, 0xB3916CF7, 0x0801F2E2, 0x858EFC16, 0x636920D8, 0x71574E69,
        0xA458FEA3, 0xF4933D7E, 0x0D95748F, 0x728EB658, 0x718BCD58, 0x82154AEE, 0x7B54A41D, 0xC25A59B5,
    },
    {
        0x9C30D539, 0x2AF26013, 0xC5D1B023, 0x286085F0, 0xCA417918, 0xB8DB38EF, 0x8E79DCB0, 0x603A180E,
        0x6C9E0E8B, 0xB01E8A3E, 0xD71577C1, 0xBD314B27, 0x78AF2FDA, 0x55605C60, 0xE65525F3, 0xAA55AB94,
        0x57489862, 0x63E81440, 0x55CA396A, 0x2AAB10B6, 0xB4CC5C34, 0x1141E8CE, 0xA15486AF, 0x7C72E993,
        0xB3EE1411, 0x636FBC2A, 0x2BA9C55D, 0x741831F6, 0xCE5C3E16, 0x9B87931E, 0xAFD6BA33, 0x6C24CF5C,
    },
    {
        0x7A325381, 0x28958677, 0x3B8F4898, 0x6B4BB9AF, 0xC4BFE81B, 0x66282193, 0x61D809CC, 0xFB21A991,
        0x487CAC60, 0x5DEC8032, 0xEF845D5D, 0xE98575B1, 0xDC262302, 0xEB651B88, 0x23893E81, 0xD396ACC5,
        0x0F6D6FF3, 0x83F44239, 0x2E0B4482, 0xA4842004, 0x69C8F04A, 0x9E1F9B5E, 0x21C66842, 0xF6E96C9A,
        0x670C9C61, 0xABD388F0, 0x6A51A0D2, 0xD8542F68, 0x960FA728, 0xAB5133A3, 0x6EEF0B6C, 0x137A3BE4,
    },
    {
        0xBA3BF050, 0x7EFB2A98, 0xA1F1651D, 0x39AF0176, 0x66CA593E, 0x82430E88, 0x8CEE8619, 0x456F9FB4,
        0x7D84A5C3, 0x3B8B5EBE, 0xE06F75D8, 0x85C12073, 0x401A449F, 0x56C16AA6, 0x4ED3AA62, 0x363F7706,
        0x1BFEDF72, 0x429B023D, 0x37D0D724, 0xD00A1248, 0xDB0FEAD3, 0x49F1C09B, 0x075372C9, 0x80991B7B,
        0x25D479D8, 0xF6E8DEF7, 0xE3FE501A, 0xB6794C3B, 0x976CE0BD, 0x04C006BA, 0xC1A94FB6, 0x409F60C4,
    },
};

// The count must stay within 1 to 31, because shifting a 32-bit word by 32 is undefined. STEP
// passes only 7 and 11.
inline std::uint32_t RotRight32(std::uint32_t x, int s)
{
    return (x >> s) | (x << (32 - s));
}

// Builds the word byte by byte, so neither the host's byte order nor the alignment of p matters:
// 01 02 03 04 gives 0x04030201. The cast before each shift keeps a high byte out of the sign bit
// of int.
inline std::uint32_t load32le(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The five Boolean functions, in the factored forms that need fewest operations.
inline std::uint32_t f1(std::uint32_t x6, std::uint32_t x5, std::uint32_t x4, std::uint32_t x3, std::uint32_t x2,
                        std::uint32_t x1, std::uint32_t x0)
{
    // Every bit position is computed independently. x0 ^ x4 stands under one x1, which saves an
    // AND over x0x1 ^ x1x4.
    return (x1 & (x0 ^ x4)) ^ (x2 & x5) ^ (x3 & x6) ^ x0;
}

inline std::uint32_t f2(std::uint32_t x6, std::uint32_t x5, std::uint32_t x4, std::uint32_t x3, std::uint32_t x2,
                        std::uint32_t x1, std::uint32_t x0)
{
    // x1 & ~x3 equals x1x3 ^ x1, so under x2 it yields both x1x2x3 and x1x2 from one term.
    return (x2 & ((x1 & ~x3) ^ (x4 & x5) ^ x6 ^ x0)) ^ (x4 & (x1 ^ x5)) ^ (x3 & x5) ^ x0;
}

inline std::uint32_t f3(std::uint32_t x6, std::uint32_t x5, std::uint32_t x4, std::uint32_t x3, std::uint32_t x2,
                        std::uint32_t x1, std::uint32_t x0)
{
    // x3 is taken out of the three products x1x2x3, x3x6 and x0x3.
    return (x3 & ((x1 & x2) ^ x6 ^ x0)) ^ (x1 & x4) ^ (x2 & x5) ^ x0;
}

inline std::uint32_t f4(std::uint32_t x6, std::uint32_t x5, std::uint32_t x4, std::uint32_t x3, std::uint32_t x2,
                        std::uint32_t x1, std::uint32_t x0)
{
    // The two complements each fold a shorter product into a longer one: x5 & ~x2 under x4 gives
    // x2x4x5 ^ x4x5, and x3 & ~x6 gives x3x4x6 ^ x3x4.
    return (x4 & ((x5 & ~x2) ^ (x3 & ~x6) ^ x1 ^ x6 ^ x0)) ^ (x3 & ((x1 & x2) ^ x5 ^ x6)) ^ (x2 & x6) ^ x0;
}

inline std::uint32_t f5(std::uint32_t x6, std::uint32_t x5, std::uint32_t x4, std::uint32_t x3, std::uint32_t x2,
                        std::uint32_t x1, std::uint32_t x0)
{
    // The lone x0 term of the other four is absorbed here by ~x5. With x0 set and the rest clear,
    // the bracket is 1 and so is the result.
    return (x0 & ((x1 & x2 & x3) ^ ~x5)) ^ (x1 & x4) ^ (x2 & x5) ^ (x3 & x6);
}

} // namespace

// Updates state in place from blocks * 128 bytes of data. Padding is the caller's task, and a
// count of zero leaves state as it was.
void havalBlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    // Decoded once per block, since each pass reads all 32 words again in its own order.
    std::uint32_t w[32];
    std::uint32_t t0 = state[0], t1 = state[1], t2 = state[2], t3 = state[3];
    std::uint32_t t4 = state[4], t5 = state[5], t6 = state[6], t7 = state[7];
    for (; blocks != 0; --blocks, data += 128) {
        for (int i = 0; i < 32; ++i)
            w[i] = load32le(data + 4 * i);

// The input permutations of the five-pass variant.
#define PHI1(x6, x5, x4, x3, x2, x1, x0) f1(x3, x4, x1, x0, x5, x2, x6)
// Arguments bind by position: x2 here lands in the parameter f2 calls x5, and x5 in the one it
// calls x0. Each of the seven words must appear exactly once on the right.
#define PHI2(x6, x5, x4, x3, x2, x1, x0) f2(x6, x2, x1, x0, x3, x4, x5)
#define PHI3(x6, x5, x4, x3, x2, x1, x0) f3(x2, x6, x0, x4, x3, x1, x5)
#define PHI4(x6, x5, x4, x3, x2, x1, x0) f4(x1, x5, x3, x2, x0, x4, x6)
#define PHI5(x6, x5, x4, x3, x2, x1, x0) f5(x2, x5, x0, x6, x4, x3, x1)
// Only x7 is written; the other seven words are read. Additions wrap modulo 2^32, and pass 0 adds
// zero because its row of kConst is empty.
#define STEP(p, phi, i, x7, x6, x5, x4, x3, x2, x1, x0) \
    x7 = RotRight32(phi(x6, x5, x4, x3, x2, x1, x0), 7) + RotRight32(x7, 11) + w[kOrder[p][i]] + kConst[p][i]
// The names rotate instead of the values: step i writes t7, step i + 1 writes t6, and so on to t0.
// After eight steps the roles are back where they began, so i has to be a multiple of 8.
#define EIGHT(p, phi, i)                                 \
    STEP(p, phi, i, t7, t6, t5, t4, t3, t2, t1, t0);     \
    STEP(p, phi, i + 1, t6, t5, t4, t3, t2, t1, t0, t7); \
    STEP(p, phi, i + 2, t5, t4, t3, t2, t1, t0, t7, t6); \
    STEP(p, phi, i + 3, t4, t3, t2, t1, t0, t7, t6, t5); \
    STEP(p, phi, i + 4, t3, t2, t1, t0, t7, t6, t5, t4); \
    STEP(p, phi, i + 5, t2, t1, t0, t7, t6, t5, t4, t3); \
    STEP(p, phi, i + 6, t1, t0, t7, t6, t5, t4, t3, t2); \
    STEP(p, phi, i + 7, t0, t7, t6, t5, t4, t3, t2, t1)
#define PASS(p, phi) EIGHT(p, phi, 0); EIGHT(p, phi, 8); EIGHT(p, phi, 16); EIGHT(p, phi, 24)
        // The first argument selects the rows of kOrder and kConst, so it must match the number of
        // the PHI macro. Each pass continues from the words the one before left, which makes their
        // order part of the result.
        PASS(0, PHI1);
        PASS(1, PHI2);
        PASS(2, PHI3);
        PASS(3, PHI4);
        PASS(4, PHI5);
#undef PHI1
#undef PHI2
#undef PHI3
#undef PHI4
#undef PHI5
#undef STEP
#undef EIGHT
#undef PASS
        // Adds the block's input state to its output, then keeps the sum in both places, so the
        // next block starts from it. If state[0] is 5 and t0 ends as 7, both become 12.
        t0 = state[0] += t0;
        t1 = state[1] += t1;
        t2 = state[2] += t2;
        t3 = state[3] += t3;
        t4 = state[4] += t4;
        t5 = state[5] += t5;
        t6 = state[6] += t6;
        t7 = state[7] += t7;
    }
    // Leave no message words behind on the stack.
    volatile std::uint32_t* clear = w;
    // The stores go through a volatile pointer because w is not read again, and the compiler could
    // otherwise drop them.
    for (int i = 0; i < 32; ++i)
        clear[i] = 0;
}

void HavalTraits::blocks(Word* state, const std::uint8_t* data, std::size_t count)
{
    // Word and kWords in the traits must agree with the eight 32-bit words expected here.
    havalBlocksPortable(state, data, count);
}

// Checks two messages, of 26 and 62 bytes, against their digests in hex. Both are shorter than the
// 118 bytes in front of the block's tail.
bool TDCP_haval::SelfTest() const
{
    return selfTestEngine<TDCP_haval>(
        "abcdefghijklmnopqrstuvwxyz", "1A1DC8099BDAA7F35B4DA4E805F1A28FEE909D8DEE920198185CBCAED8A10A8D",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "C5647FC6C1877FFF96742F27E9266B6874894F41A08F5913033D9D532AEDDB39");
}
