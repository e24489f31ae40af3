// SPDX-License-Identifier: GPL-3.0-or-later
#include "lineblocks.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs texts end to end into 1 MiB heap blocks and identifies each by block, offset and size, so
// memory can be freed block by block from the front.
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

}  // namespace

LineBlocks::Line LineBlocks::add(std::string_view text)
{
    // A text is never split: the tail of a block too short for it stays unused.
    if (m_blocks.empty() || m_capacity - m_used < text.size()) {
        // A line longer than a block gets a block of its own size.
        m_capacity = std::max(kBlockBytes, text.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
        m_used = 0;
    }
    Line line;
    line.block = static_cast<std::uint32_t>(m_blocks.size() - 1);
    line.offset = static_cast<std::uint32_t>(m_used);
    line.size = static_cast<std::uint32_t>(text.size());
    if (!text.empty())
        std::memcpy(m_blocks.back().get() + m_used, text.data(), text.size());
    m_used += text.size();
    return line;
}

void LineBlocks::releaseBefore(std::uint32_t block)
{
    // Only the storage goes; the emptied slots stay, so the block numbers in later lines still
    // hold.
    for (; m_released < block && m_released < m_blocks.size(); ++m_released)
        m_blocks[m_released].reset();
}

void LineBlocks::clear()
{
    // Unlike clear(), the swap also gives up the vector's own capacity.
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    m_used = 0;
    m_capacity = 0;
    m_released = 0;
}
