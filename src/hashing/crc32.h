// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The reflected CRC-32 table, polynomial 0xEDB88320 (entry 1 is 0x77073096).
extern const std::uint32_t Crc32Table[256];

// Returns the CRC register after Count bytes of Buffer; the caller starts at
// 0xFFFFFFFF and inverts at the end. Count 0 or less leaves it unchanged.
std::uint32_t UpdateCrc32(std::uint32_t Crc, const void* Buffer, std::int64_t Count);
