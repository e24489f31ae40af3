// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every block function and its instruction-set variants. The portable ones
// are always built and correct on their own; the others are chosen at run
// time through hashFunctions(). Kept free of standard-library headers so the
// SIMD files that include it compile nothing but intrinsics.

#include <cstddef>
#include <cstdint>

void md4BlocksPortable(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks);
void md5BlocksPortable(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks);
void sha1BlocksPortable(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);
void sha1BlocksShaNi(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);
void sha256BlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
void sha256BlocksShaNi(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
void sha512BlocksPortable(std::uint64_t state[8], const std::uint8_t* data, std::size_t blocks);
void sha512BlocksAvx2(std::uint64_t state[8], const std::uint8_t* data, std::size_t blocks);
void sha512BlocksAvx512(std::uint64_t state[8], const std::uint8_t* data, std::size_t blocks);
void ripemd128BlocksPortable(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks);
void ripemd160BlocksPortable(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);
void tigerBlocksPortable(std::uint64_t state[3], const std::uint8_t* data, std::size_t blocks);
void tigerBlocksBmi(std::uint64_t state[3], const std::uint8_t* data, std::size_t blocks);
void havalBlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);

// CRC-32 register update (no inversion on entry or exit), as UpdateCrc32.
std::uint32_t crc32UpdatePortable(std::uint32_t crc, const std::uint8_t* data, std::size_t length);
std::uint32_t crc32UpdatePclmul(std::uint32_t crc, const std::uint8_t* data, std::size_t length);
std::uint32_t crc32UpdateVpclmulAvx2(std::uint32_t crc, const std::uint8_t* data, std::size_t length);
std::uint32_t crc32UpdateVpclmul(std::uint32_t crc, const std::uint8_t* data, std::size_t length);

using Blocks32 = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);
using Blocks64 = void (*)(std::uint64_t*, const std::uint8_t*, std::size_t);
using Crc32Update = std::uint32_t (*)(std::uint32_t, const std::uint8_t*, std::size_t);

// The chosen variant of each operation that has more than one.
struct HashFunctions {
    Blocks32 sha1Blocks;
    Blocks32 sha256Blocks;
    Blocks64 sha512Blocks;
    Blocks64 tigerBlocks;
    Crc32Update crc32Update;
};

// Filled on first use from cpuFeatures(), best path first.
const HashFunctions& hashFunctions();
