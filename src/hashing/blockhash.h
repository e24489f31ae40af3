// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dcp_hash.h"

#include <algorithm>
#include <array>
#include <cstring>

enum class ByteOrder { BigEndian, LittleEndian };

// Where an engine puts its pad byte, its fixed trailer and its bit count in
// the last block. Every engine shares this scheme and differs only here.
struct BlockLayout {
    std::size_t blockSize;            // 64 or 128 bytes
    std::uint8_t padByte;             // first byte after the message
    std::size_t limit;                // first byte of the length area
    std::array<std::uint8_t, 2> trailer;
    std::size_t trailerSize;          // fixed bytes at `limit`, before the count
    std::size_t lengthBytes;          // 8 or 16, at the end of the block
    ByteOrder lengthOrder;
    ByteOrder digestOrder;            // byte order of each chaining word
};

// Partial-block collection, padding, length encoding and digest output,
// written once for all eight engines. Traits supplies:
//   using Word = ...; static constexpr std::size_t kWords;
//   static constexpr BlockLayout kLayout;
//   static constexpr std::array<Word, kWords> kInitial;
//   static void blocks(Word* state, const std::uint8_t* data, std::size_t count);
// `blocks` compresses whole blocks straight from the caller's memory, so a
// long Update copies nothing but its ragged ends.
template <class Traits>
class BlockHash : public TDCP_hash {
public:
    using Word = typename Traits::Word;
    static constexpr BlockLayout kLayout = Traits::kLayout;
    static constexpr std::size_t kBlock = kLayout.blockSize;
    static constexpr std::size_t kDigestBytes = Traits::kWords * sizeof(Word);

    ~BlockHash() override
    {
        if (fInitialized)
            BlockHash::Burn();
    }

    void Init() override
    {
        Burn();
        CurrentHash = Traits::kInitial;
        fInitialized = true;
    }

    void Burn() override
    {
        CurrentHash = {};
        HashBuffer = {};
        Index = 0;
        LenLo = 0;
        LenHi = 0;
        fInitialized = false;
    }

    void Update(std::span<const std::uint8_t> Buffer) override
    {
        if (!fInitialized)
            throw EDCP_hash("Hash not initialized");
        const std::uint64_t bits = static_cast<std::uint64_t>(Buffer.size()) << 3;
        const std::uint64_t before = LenLo;
        LenLo += bits;
        LenHi += (static_cast<std::uint64_t>(Buffer.size()) >> 61) + (LenLo < before ? 1 : 0);
        const std::uint8_t* data = Buffer.data();
        std::size_t size = Buffer.size();
        if (size == 0)
            return;
        if (Index != 0) {
            const std::size_t take = std::min(size, kBlock - Index);
            std::memcpy(HashBuffer.data() + Index, data, take);
            Index += take;
            data += take;
            size -= take;
            if (Index < kBlock)
                return;
            compressBuffer();
        }
        if (size >= kBlock) {
            const std::size_t count = size / kBlock;
            Traits::blocks(CurrentHash.data(), data, count);
            data += count * kBlock;
            size -= count * kBlock;
        }
        if (size != 0) {
            std::memcpy(HashBuffer.data(), data, size);
            Index = size;
        }
    }

    void Final(std::span<std::uint8_t> Digest) override
    {
        if (!fInitialized)
            throw EDCP_hash("Hash not initialized");
        if (Digest.size() != kDigestBytes)
            throw std::length_error("digest buffer has the wrong size");
        HashBuffer[Index] = kLayout.padByte;
        if (Index >= kLayout.limit)
            compressBuffer();
        std::copy_n(kLayout.trailer.begin(), kLayout.trailerSize, HashBuffer.begin() + kLayout.limit);
        std::uint8_t* length = HashBuffer.data() + kBlock - kLayout.lengthBytes;
        if (kLayout.lengthBytes == 16) {
            storeWord(length, LenHi, kLayout.lengthOrder);
            storeWord(length + 8, LenLo, kLayout.lengthOrder);
        } else {
            storeWord(length, LenLo, kLayout.lengthOrder);
        }
        compressBuffer();
        for (std::size_t i = 0; i < Traits::kWords; ++i)
            storeWord(Digest.data() + i * sizeof(Word), CurrentHash[i], kLayout.digestOrder);
        Burn();
    }

protected:
    std::array<Word, Traits::kWords> CurrentHash{};
    std::array<std::uint8_t, kBlock> HashBuffer{};
    std::size_t Index = 0;      // bytes waiting in HashBuffer; the rest is zero
    std::uint64_t LenLo = 0;    // message length in bits
    std::uint64_t LenHi = 0;    // upper half of the 128-bit count (SHA-512)

private:
    void compressBuffer()
    {
        Traits::blocks(CurrentHash.data(), HashBuffer.data(), 1);
        HashBuffer = {};
        Index = 0;
    }

    template <class T>
    static void storeWord(std::uint8_t* out, T value, ByteOrder order)
    {
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            const std::size_t shift = order == ByteOrder::BigEndian ? (sizeof(T) - 1 - i) * 8 : i * 8;
            out[i] = static_cast<std::uint8_t>(value >> shift);
        }
    }
};
