// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blockhash.h"

// Supplies the SHA-256 parameters and block function that BlockHash is instantiated with;
// TDCP_sha256 adds the identity and self-test.
struct Sha256Traits {
    using Word = std::uint32_t;
    static constexpr std::size_t kWords = 8;
    // 56 + 8 = 64: the length field fills the end of the last block.
    static constexpr BlockLayout kLayout{64, 0x80, 56, {}, 0, 8, ByteOrder::BigEndian, ByteOrder::BigEndian};
    static constexpr std::array<Word, kWords> kInitial{0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
    static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
};

class TDCP_sha256 final : public BlockHash<Sha256Traits> {
public:
    int GetId() const override { return 28; }
    std::string GetAlgorithm() const override { return "SHA256"; }
    // In bits: eight words of 32.
    int GetHashSize() const override { return 256; }
    bool SelfTest() const override;
};
