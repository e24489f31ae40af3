// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filestamp.h"
#include "readahead.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

// Reads one regular file for hashing. Folders, FIFOs, sockets and devices
// count as "cannot be opened": hashing them could hang or never end. When
// this thread's active read-ahead holds the file's bytes, and the file
// found under the path now is the one it read, unchanged, they are read
// from there instead of opening it; the read-ahead must outlive the reader.
// Either way the run control is told which file it reads (fileOpened).
class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool isOpen() const { return m_fd >= 0 || static_cast<bool>(m_readAheadBytes); }
    int openError() const { return m_openError; }

    // Reads until `count` bytes, the end of the file or an error: a short
    // read is never taken for the end, but having read as many bytes as the
    // file held when it was opened is. Returns the bytes read, or -1 with
    // errno set.
    ssize_t readFull(std::uint8_t* buffer, std::size_t count);
    // As readFull, but bytes already in memory are not copied: `data` is set
    // to where the bytes read are, `buffer` or the read-ahead's storage.
    // They stay valid until the next read.
    ssize_t readView(std::uint8_t* buffer, std::size_t count, const std::uint8_t*& data);

    // Whether the file is still as it was opened: the same file, size and
    // times. Reading stops at the size seen at opening, so a file written to
    // meanwhile would otherwise pass for what it was. A file served from the
    // read-ahead is looked at by its path.
    bool unchangedSinceOpened() const;

private:
    const std::string& m_path;
    int m_fd = -1;
    int m_openError = 0;
    off_t m_sizeAtOpen = 0;
    FileStamp m_stampAtOpen;
    off_t m_position = 0;
    ReadAhead* m_readAhead = nullptr;
    ReadAhead::Content m_readAheadBytes;
};

class HashRunControl;

// For a whole-file routine that read the whole file: false, after telling
// the control, when the file changed while it was read.
bool fileStayedUnchanged(HashRunControl& control, const FileReader& file, const std::string& FileName);

// While one is in force on a thread, the file readers of that thread read
// only what the page cache holds: a read that would have to wait for the
// disk fails (EAGAIN). Hashing ahead on a rotating disk reads so, leaving
// every read that would move the disk's head to the run's own thread, which
// reads one file at a time.
class ScopedCachedReadsOnly {
public:
    ScopedCachedReadsOnly();
    ~ScopedCachedReadsOnly();
    ScopedCachedReadsOnly(const ScopedCachedReadsOnly&) = delete;
    ScopedCachedReadsOnly& operator=(const ScopedCachedReadsOnly&) = delete;

private:
    bool m_previous;
};

// A large read buffer, reused across files. Each call of a whole-file
// routine holds its own, so a routine that runs nested inside another's
// message pump never shares one. 256 KiB is large enough that the system
// calls cost little and small enough that what the kernel copies in is
// still in the core's own cache when the digest reads it; reading a cached
// file for CRC-32 measured faster than with 128 KiB or 1 MiB, and no
// routine slower.
class ChunkBuffer {
public:
    static constexpr std::size_t kSize = 1 << 18;

    ChunkBuffer();
    ~ChunkBuffer();
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;

    std::uint8_t* data() { return m_data; }

private:
    std::uint8_t* m_data;
};
