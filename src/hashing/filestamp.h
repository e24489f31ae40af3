// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct stat;

// Which file a path named and how it looked at that moment. Two equal
// stamps mean the same file, unchanged as far as the file system can tell;
// its times tick only every few milliseconds, so a change within one tick
// that keeps the size goes unseen.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
    std::int64_t ctimeSeconds = 0;
    std::int64_t ctimeNanoseconds = 0;

    static FileStamp of(const struct stat& st);
    bool operator==(const FileStamp&) const = default;
};
