// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blockhash.h"

// Supplies the shared BlockHash base with what sets RIPEMD-160 apart, its block function and five
// starting words, while the class adds the id, name, digest size and self-test.
struct Ripemd160Traits {
    using Word = std::uint32_t;
    // Goes with GetHashSize(): 5 * 32 = 160 bits.
    static constexpr std::size_t kWords = 5;
    static constexpr BlockLayout kLayout{64, 0x80, 56, {}, 0, 8, ByteOrder::LittleEndian, ByteOrder::LittleEndian};
    static constexpr std::array<Word, kWords> kInitial{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
};

class TDCP_ripemd160 final : public BlockHash<Ripemd160Traits> {
public:
    int GetId() const override { return 10; }
    std::string GetAlgorithm() const override { return "RipeMD-160"; }
    int GetHashSize() const override { return 160; }
    bool SelfTest() const override;
};
