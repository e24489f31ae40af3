// SPDX-License-Identifier: GPL-3.0-or-later
#include "systemblock.h"

#include <cstdlib>

#include <malloc.h>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Holds a run of bytes either in the C heap or, from systemBlockThreshold up, in its own anonymous
// mapping. resize moves the bytes between the two as the size crosses the threshold, and m_mapped
// records which call must free them. Mapped sizes are rounded up to whole pages.
std::size_t pageRounded(std::size_t bytes)
{
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (bytes > static_cast<std::size_t>(-1) - page)
        throw std::bad_alloc();
    return (bytes + page - 1) / page * page;
}

void* mapped(std::size_t bytes)
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

}  // namespace

SystemBlock::SystemBlock(const SystemBlock& other)
{
    *this = other;
}

SystemBlock::SystemBlock(SystemBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_mapped(std::exchange(other.m_mapped, false))
{
}

// Old bytes are released first, so resize has nothing to carry over.
SystemBlock& SystemBlock::operator=(const SystemBlock& other)
{
    if (this == &other)
        return *this;
    release();
    if (other.m_capacity > 0) {
        resize(other.m_capacity);
        std::memcpy(m_data, other.m_data, other.m_capacity);
    }
    return *this;
}

SystemBlock& SystemBlock::operator=(SystemBlock&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

// The members change after the new memory has been obtained, so a throw leaves the block and its
// bytes as they were.
void SystemBlock::resize(std::size_t bytes)
{
    if (bytes == 0) {
        release();
        return;
    }
    if (bytes < systemBlockThreshold) {
        // realloc takes heap pointers (null acts as malloc), so a mapped block shrinking below the
        // threshold is copied by hand; bytes is then smaller than the old capacity.
        void* p = m_mapped ? std::malloc(bytes) : std::realloc(m_data, bytes);
        if (!p)
            throw std::bad_alloc();
        if (m_mapped) {
            std::memcpy(p, m_data, bytes);
            ::munmap(m_data, m_capacity);
        }
        m_data = p;
        m_capacity = bytes;
        m_mapped = false;
        return;
    }
    const std::size_t size = pageRounded(bytes);
    if (m_mapped) {
        if (size == m_capacity)
            return;
        void* p = ::mremap(m_data, m_capacity, size, MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_data = p;
    } else {
        void* p = mapped(size);
        if (m_data) {
            // A heap block is below the threshold, so its whole capacity fits the mapping.
            std::memcpy(p, m_data, m_capacity);
            std::free(m_data);
        }
        m_data = p;
    }
    // Stores the rounded size, which munmap and mremap need later: with 4096-byte pages, 100000
    // becomes 102400.
    m_capacity = size;
    m_mapped = true;
}

void SystemBlock::release()
{
    if (m_mapped)
        ::munmap(m_data, m_capacity);
    else
        std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_mapped = false;
}

void returnLargeAllocationsToSystem()
{
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
