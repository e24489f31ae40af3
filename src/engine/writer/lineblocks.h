// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The lines of a text in the making, kept in blocks of about 1 MiB: growing
// never copies what is kept, as one buffer that doubles would (holding up to
// three times the text while it moves), and the blocks can be given back one
// by one once their lines are used.
class LineBlocks {
public:
    // Where a line lies, and what the writer notes about it.
    struct Line {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t changeable : 31 = 0;  // bytes the lower-case option changes
        std::uint32_t plainAscii : 1 = 0;
    };

    // Keeps a copy of text as a new line; changeable and plainAscii are left
    // for the caller.
    Line add(std::string_view text);

    std::string_view text(const Line& line) const
    {
        return {m_blocks[line.block].get() + line.offset, line.size};
    }

    // Gives back the blocks before `block`: no line in them is used again.
    void releaseBefore(std::uint32_t block);
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;      // bytes used in the last block
    std::size_t m_capacity = 0;  // of the last block
    std::uint32_t m_released = 0;
};
