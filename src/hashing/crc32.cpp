// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 of ISO 3309 / ITU-T V.42, reflected polynomial 0xEDB88320; table slicing after
// M. Kounavis and F. Berry, "A Systematic Approach to Building High Performance
// Software-Based CRC Generators", ISCC 2005.
#include "crc32.h"

#include "variants.h"

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;

// Slice k maps a byte to the register after that byte and k zero bytes, so
// sixteen bytes cost sixteen independent lookups instead of a serial chain.
// Lookups in slice 0 go to Crc32Table; the other fifteen are built here from
// the polynomial at compile time.
struct Slices {
    std::uint32_t slice[16][256];
};

constexpr Slices buildSlices()
{
    Slices s{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? (c >> 1) ^ kPolynomial : c >> 1;
        s.slice[0][i] = c;
    }
    for (int k = 1; k < 16; ++k)
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t prev = s.slice[k - 1][i];
            s.slice[k][i] = (prev >> 8) ^ s.slice[0][prev & 0xFF];
        }
    return s;
}

constexpr Slices kSlices = buildSlices();
static_assert(kSlices.slice[0][1] == 0x77073096 && kSlices.slice[0][255] == 0x2D02EF8D);

inline std::uint32_t load32le(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t lookup(int slice, std::uint32_t word, int byte)
{
    const std::uint32_t index = (word >> (8 * byte)) & 0xFF;
    return slice == 0 ? Crc32Table[index] : kSlices.slice[slice][index];
}

} // namespace

std::uint32_t crc32UpdatePortable(std::uint32_t crc, const std::uint8_t* data, std::size_t length)
{
    for (; length >= 16; length -= 16, data += 16) {
        const std::uint32_t w0 = load32le(data) ^ crc;
        const std::uint32_t w1 = load32le(data + 4);
        const std::uint32_t w2 = load32le(data + 8);
        const std::uint32_t w3 = load32le(data + 12);
        crc = lookup(15, w0, 0) ^ lookup(14, w0, 1) ^ lookup(13, w0, 2) ^ lookup(12, w0, 3)
            ^ lookup(11, w1, 0) ^ lookup(10, w1, 1) ^ lookup(9, w1, 2) ^ lookup(8, w1, 3)
            ^ lookup(7, w2, 0) ^ lookup(6, w2, 1) ^ lookup(5, w2, 2) ^ lookup(4, w2, 3)
            ^ lookup(3, w3, 0) ^ lookup(2, w3, 1) ^ lookup(1, w3, 2) ^ lookup(0, w3, 3);
    }
    for (; length != 0; --length, ++data)
        crc = Crc32Table[(crc ^ *data) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::uint32_t UpdateCrc32(std::uint32_t Crc, const void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return Crc;
    return hashFunctions().crc32Update(Crc, static_cast<const std::uint8_t*>(Buffer), static_cast<std::size_t>(Count));
}
