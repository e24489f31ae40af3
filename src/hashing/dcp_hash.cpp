// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcp_hash.h"

#include <vector>

// Stream and string input all reaches the engine as byte spans through the virtual Update, so Init
// has to come first. A stream that ends early gives a shorter span, then empty ones, and the
// caller gets no count back.
void TDCP_hash::UpdateStream(std::istream& Stream, std::uint32_t Size)
{
    constexpr std::uint32_t piece = 8192;
    std::vector<char> buffer(piece);
    const auto feed = [&](std::uint32_t count) {
        Stream.read(buffer.data(), count);
        const auto got = static_cast<std::size_t>(Stream.gcount());
        Update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(buffer.data()), got));
    };
    for (std::uint32_t i = 0; i < Size / piece; ++i)
        feed(piece);
    // A Size of 20000 gives two full pieces and this last one of 3616 bytes.
    if (Size % piece != 0)
        feed(Size % piece);
}

void TDCP_hash::UpdateStr(std::u16string_view Str)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(Str.size());
    // Characters above 0xFF lose their high byte: U+0141 is fed as 0x41, the same as the letter A.
    for (const char16_t c : Str)
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    Update(bytes);
}

void TDCP_hash::UpdateStr(std::string_view Str)
{
    Update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Str.data()), Str.size()));
}

std::string digestText(std::span<const std::uint8_t> digest)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Sized once and filled in place: every file of a check passes here.
    std::string text(digest.size() * 2, '\0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // The high four bits come first, so 0xA7 at index 1 fills text[2] with A and text[3] with
        // 7.
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0F];
    }
    return text;
}
