// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blockhash.h"

// Supplies the shared BlockHash base with the RIPEMD-128 block function, layout and starting
// words, while the class on top adds the id, name, digest size and self-test.
struct Ripemd128Traits {
    using Word = std::uint32_t;
    static constexpr std::size_t kWords = 4;
    static constexpr BlockLayout kLayout{64, 0x80, 56, {}, 0, 8, ByteOrder::LittleEndian, ByteOrder::LittleEndian};
    static constexpr std::array<Word, kWords> kInitial{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    // count is in blocks of 64 bytes.
    static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
};

class TDCP_ripemd128 final : public BlockHash<Ripemd128Traits> {
public:
    int GetId() const override { return 27; }
    std::string GetAlgorithm() const override { return "RipeMD-128"; }
    int GetHashSize() const override { return 128; }
    bool SelfTest() const override;
};
