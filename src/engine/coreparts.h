#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

// Work over the lines of a long checksum file is done in parts side by
// side: the file is read before any file of it is hashed, while the
// hashing workers wait.

// How many parts work over `count` items is split into: one for a small
// amount, where starting threads would cost more than it saves.
unsigned partsFor(std::size_t count);

// Makes partsFor give `parts` for every count, so that tests reach the
// part boundaries with a few lines; 0 gives back the usual choice.
void setPartsForTesting(unsigned parts);

// Where part `part` of `count` items in `parts` even parts begins.
inline std::size_t partBegin(std::size_t count, unsigned parts, unsigned part)
{
    return count * part / parts;
}

// Calls work(part) for each part in [0, parts) side by side, part 0 on the
// calling thread. An exception a part throws is thrown here once every
// part has ended.
template <class Work>
void eachPartOnCores(unsigned parts, Work work)
{
    std::vector<std::exception_ptr> failures(parts);
    const auto guarded = [&work, &failures](unsigned part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts);
        for (unsigned part = 1; part < parts; ++part)
            threads.emplace_back(guarded, part);
        guarded(0u);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}
