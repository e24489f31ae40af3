// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A flag for each file a run met, by device and inode, in two flat arrays
// searched by open addressing. A run of many small files looks one up or
// adds one for every file, so no file may cost an allocation of its own or
// a walk through scattered nodes.
class FileKeyTable {
public:
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    std::size_t size() const { return m_count; }
    bool contains(const Key& key) const { return m_count > 0 && m_states[find(key)] != Empty; }
    // The key's flag; false when the key is absent.
    bool value(const Key& key) const { return m_count > 0 && m_states[find(key)] == Set; }

    // Room for `count` keys in all without growing.
    void reserve(std::size_t count)
    {
        std::size_t size = m_keys.empty() ? 64 : m_keys.size();
        while (count * 4 > size * 3)
            size *= 2;
        if (size > m_keys.size())
            rehash(size);
    }

    // Adds the key with its flag clear; one already there keeps its flag.
    void add(const Key& key) { slotFor(key); }
    // Adds the key with its flag set, or sets its flag.
    void set(const Key& key) { m_states[slotFor(key)] = Set; }

private:
    enum State : std::uint8_t { Empty, Clear, Set };

    static std::size_t hash(const Key& key)
    {
        const std::uint64_t h = (key.second ^ (key.first * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }

    // The slot of the key, or the free slot where it would go.
    std::size_t find(const Key& key) const
    {
        const std::size_t mask = m_keys.size() - 1;
        std::size_t i = hash(key) & mask;
        while (m_states[i] != Empty && m_keys[i] != key)
            i = (i + 1) & mask;
        return i;
    }

    std::size_t slotFor(const Key& key)
    {
        // At most three quarters full, so that probes stay short.
        if ((m_count + 1) * 4 > m_keys.size() * 3)
            rehash(m_keys.empty() ? 64 : m_keys.size() * 2);
        const std::size_t i = find(key);
        if (m_states[i] == Empty) {
            m_keys[i] = key;
            m_states[i] = Clear;
            ++m_count;
        }
        return i;
    }

    void rehash(std::size_t size)
    {
        std::vector<Key> keys = std::exchange(m_keys, std::vector<Key>(size));
        std::vector<std::uint8_t> states = std::exchange(m_states, std::vector<std::uint8_t>(size, Empty));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (states[i] != Empty) {
                const std::size_t j = find(keys[i]);
                m_keys[j] = keys[i];
                m_states[j] = states[i];
            }
        }
    }

    std::vector<Key> m_keys;
    std::vector<std::uint8_t> m_states;
    std::size_t m_count = 0;
};
