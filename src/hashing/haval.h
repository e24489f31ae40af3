// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blockhash.h"

struct HavalTraits {
    using Word = std::uint32_t;
    static constexpr std::size_t kWords = 8;
    // Pad byte 0x80, not the published 0x01: stored .haval256 files depend on it.
    // Bytes 118 and 119: version 1, 5 passes, 256-bit output.
    static constexpr BlockLayout kLayout{128, 0x80, 118, {0x29, 0x40}, 2, 8, ByteOrder::LittleEndian, ByteOrder::LittleEndian};
    static constexpr std::array<Word, kWords> kInitial{0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344, 0xA4093822, 0x299F31D0, 0x082EFA98, 0xEC4E6C89};
    static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
};

class TDCP_haval final : public BlockHash<HavalTraits> {
public:
    int GetId() const override { return 14; }
    std::string GetAlgorithm() const override { return "Haval (256bit, 5 passes)"; }
    int GetHashSize() const override { return 256; }
    bool SelfTest() const override;
};
