// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

// Work over the lines of a long checksum file is done in parts side by
// side: the file is read before any file of it is hashed, while the
// hashing workers wait.

// How many parts work over `count` items is split into: one for a small
// amount, where starting threads would cost more than it saves.
unsigned partsFor(std::size_t count);

// A line of a checksum file holds some this many characters; only to
// choose how many parts a text is split into.
inline constexpr std::size_t charactersPerLine = 64;

// Makes partsFor give `parts` for every count, so that tests reach the
// part boundaries with a few lines; 0 gives back the usual choice.
void setPartsForTesting(unsigned parts);

// Where part `part` of `count` items in `parts` even parts begins.
inline std::size_t partBegin(std::size_t count, unsigned parts, unsigned part)
{
    return count * part / parts;
}

// Calls work(part) for each part in [1, parts) on other threads and
// work(0) on the calling thread; returns once every part has ended.
void runPartsOnCores(unsigned parts, const std::function<void(unsigned)>& work);

// Calls work(part) for each part in [0, parts) side by side, part 0 on the
// calling thread. An exception a part throws is thrown here once every
// part has ended.
template <class Work>
void eachPartOnCores(unsigned parts, Work work)
{
    if (parts <= 1) {
        work(0u);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    runPartsOnCores(parts, [&work, &failures](unsigned part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}
