// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blockhash.h"

// Supplies the SHA-512 parameters and block function that BlockHash is instantiated with: eight
// 64-bit words and 128-byte blocks. TDCP_sha512 adds the identity and self-test on top of the base
// class.
struct Sha512Traits {
    using Word = std::uint64_t;
    static constexpr std::size_t kWords = 8;
    // 112 + 16 = 128: the 16-byte length field fills the end of the last block.
    static constexpr BlockLayout kLayout{128, 0x80, 112, {}, 0, 16, ByteOrder::BigEndian, ByteOrder::BigEndian};
    static constexpr std::array<Word, kWords> kInitial{
        0x6A09E667F3BCC908ull, 0xBB67AE8584CAA73Bull, 0x3C6EF372FE94F82Bull, 0xA54FF53A5F1D36F1ull,
        0x510E527FADE682D1ull, 0x9B05688C2B3E6C1Full, 0x1F83D9ABFB41BD6Bull, 0x5BE0CD19137E2179ull};
    static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
};

// The 128-byte block and 128-bit length counter; TDCP_sha512 adds the rest.
class TDCP_sha512base : public BlockHash<Sha512Traits> {
};

class TDCP_sha512 final : public TDCP_sha512base {
public:
    int GetId() const override { return 30; }
    std::string GetAlgorithm() const override { return "SHA512"; }
    // In bits: all eight 64-bit words, untruncated.
    int GetHashSize() const override { return 512; }
    bool SelfTest() const override;
};
