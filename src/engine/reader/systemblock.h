// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A growable run of bytes for the large arrays a checksum file's lines and
// entries are kept in. A block of systemBlockThreshold bytes or more comes
// straight from the system and goes back to it when freed or shrunk: the C
// library would keep such memory for later use once a large block was
// freed, and the resident size would stay at its peak after a long list.
// Growing a large block remaps its pages rather than copying them.
class SystemBlock {
public:
    SystemBlock() = default;
    SystemBlock(const SystemBlock& other);
    SystemBlock(SystemBlock&& other) noexcept;
    SystemBlock& operator=(const SystemBlock& other);
    SystemBlock& operator=(SystemBlock&& other) noexcept;
    ~SystemBlock() { release(); }

    std::byte* data() { return static_cast<std::byte*>(m_data); }
    const std::byte* data() const { return static_cast<const std::byte*>(m_data); }
    std::size_t capacity() const { return m_capacity; }

    // Room for exactly bytes bytes (at least, for a block from the
    // system: whole pages); the first min(old, new) bytes are kept. Throws
    // std::bad_alloc when the memory cannot be had.
    void resize(std::size_t bytes);
    void release();

private:
    void* m_data = nullptr;
    std::size_t m_capacity = 0;
    bool m_mapped = false;
};

inline constexpr std::size_t systemBlockThreshold = std::size_t(64) << 10;

// A vector of trivially copyable values in a SystemBlock.
template <class T>
class BlockVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_block.capacity() / sizeof(T); }

    T* data() { return reinterpret_cast<T*>(m_block.data()); }
    const T* data() const { return reinterpret_cast<const T*>(m_block.data()); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    const T& back() const { return data()[m_size - 1]; }

    void reserve(std::size_t count)
    {
        if (count > capacity())
            m_block.resize(checkedBytes(count));
    }
    void push_back(const T& value)
    {
        if (m_size == capacity())
            reserve(m_size < 16 ? 16 : m_size + m_size / 2);
        data()[m_size++] = value;
    }
    // New values are left as they happen to be.
    void resize(std::size_t count)
    {
        reserve(count);
        m_size = count;
    }
    // Gives back the room past the values.
    void squeeze()
    {
        if (m_size == 0)
            m_block.release();
        else if (m_size < capacity())
            m_block.resize(m_size * sizeof(T));
    }
    void clear()
    {
        m_size = 0;
        m_block.release();
    }

private:
    static std::size_t checkedBytes(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return count * sizeof(T);
    }

    SystemBlock m_block;
    std::size_t m_size = 0;
};

// Makes the C library keep its own bound (128 KiB) above which an
// allocation comes straight from the system and goes back when freed. By
// default the library raises that bound to the largest block freed so far,
// so after one long checksum file the text and sort arrays of the next ones
// would stay in the heap for good. Called once at start-up.
void returnLargeAllocationsToSystem();
