// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blockhash.h"

// Describes MD4 to the shared BlockHash template through constants and a block function, and gives
// the resulting engine its id, name and digest size.
struct Md4Traits {
    using Word = std::uint32_t;
    static constexpr std::size_t kWords = 4;
    // The tail starts at 56 and holds no extra bytes, so the 8 length bytes end exactly at 64.
    static constexpr BlockLayout kLayout{64, 0x80, 56, {}, 0, 8, ByteOrder::LittleEndian, ByteOrder::LittleEndian};
    static constexpr std::array<Word, kWords> kInitial{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
};

class TDCP_md4 final : public BlockHash<Md4Traits> {
public:
    int GetId() const override { return 17; }
    std::string GetAlgorithm() const override { return "MD4"; }
    int GetHashSize() const override { return 128; }
    bool SelfTest() const override;
};
