// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blockhash.h"

struct TigerTraits {
    using Word = std::uint64_t;
    static constexpr std::size_t kWords = 3;
    // The original Tiger: pad byte 0x01, each 64-bit word written least
    // significant byte first, as stored .tiger192 files expect.
    static constexpr BlockLayout kLayout{64, 0x01, 56, {}, 0, 8, ByteOrder::LittleEndian, ByteOrder::LittleEndian};
    static constexpr std::array<Word, kWords> kInitial{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 0xF096A5B4C3B2E187ull};
    static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
};

class TDCP_tiger final : public BlockHash<TigerTraits> {
public:
    int GetId() const override { return 18; }
    std::string GetAlgorithm() const override { return "Tiger"; }
    int GetHashSize() const override { return 192; }
    bool SelfTest() const override;
};
