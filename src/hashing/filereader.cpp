// SPDX-License-Identifier: GPL-3.0-or-later
#include "filereader.h"

#include "runcontrol.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

thread_local bool t_cachedReadsOnly = false;

} // namespace

ScopedCachedReadsOnly::ScopedCachedReadsOnly() : m_previous(t_cachedReadsOnly)
{
    t_cachedReadsOnly = true;
}

ScopedCachedReadsOnly::~ScopedCachedReadsOnly()
{
    t_cachedReadsOnly = m_previous;
}

FileReader::FileReader(const std::string& path) : m_path(path)
{
    // Bytes read ahead stand in for the file when a look at it now finds the
    // very file they were read from, unchanged; it is then not opened here
    // at all, which spares a folder of small files a third of the hashing
    // thread's system calls. Anything else is opened and examined as usual,
    // so every outcome of opening stays as it was.
    if (ReadAhead* readAhead = activeReadAhead()) {
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)) {
            m_readAheadBytes = readAhead->take(path, named);
            if (m_readAheadBytes) {
                m_readAhead = readAhead;
                m_sizeAtOpen = named.st_size;
                m_stampAtOpen = FileStamp::of(named);
                hashRunControl().fileOpened(path, m_stampAtOpen);
                return;
            }
        }
    }
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_openError = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_openError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_sizeAtOpen = st.st_size;
    m_stampAtOpen = FileStamp::of(st);
    hashRunControl().fileOpened(path, m_stampAtOpen);
    // The kernel's own read-ahead already covers a small file; the advice
    // would only cost a system call per file.
    constexpr off_t kSmallFile = 128 * 1024;
    if (st.st_size > kSmallFile)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

bool FileReader::unchangedSinceOpened() const
{
    struct stat st {};
    if (m_fd >= 0) {
        if (::fstat(m_fd, &st) != 0)
            return false;
    } else if (!m_readAheadBytes || ::stat(m_path.c_str(), &st) != 0) {
        return false;
    }
    return FileStamp::of(st) == m_stampAtOpen;
}

bool fileStayedUnchanged(HashRunControl& control, const FileReader& file, const std::string& FileName)
{
    if (file.unchangedSinceOpened())
        return true;
    control.fileChangedWhileRead(FileName);
    return false;
}

FileReader::~FileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_readAhead)
        m_readAhead->recycle(std::move(m_readAheadBytes));
}

ssize_t FileReader::readView(std::uint8_t* buffer, std::size_t count, const std::uint8_t*& data)
{
    if (!m_readAheadBytes) {
        data = buffer;
        return readFull(buffer, count);
    }
    // The read-ahead read exactly the size this reader found at opening,
    // which is where reading the file would have stopped too.
    const auto left = m_readAheadBytes.size() - static_cast<std::size_t>(m_position);
    const std::size_t done = std::min(count, left);
    data = m_readAheadBytes.data() + m_position;
    m_position += static_cast<off_t>(done);
    return static_cast<ssize_t>(done);
}

ssize_t FileReader::readFull(std::uint8_t* buffer, std::size_t count)
{
    if (m_readAheadBytes) {
        const std::uint8_t* data = nullptr;
        const ssize_t done = readView(buffer, count, data);
        std::memcpy(buffer, data, static_cast<std::size_t>(done));
        return done;
    }
    std::size_t done = 0;
    while (done < count) {
        // Past the size the file had when it was opened, the next read would
        // almost always give the end; for a folder of small files that read
        // was a sixth of the system calls. A file that reports no size (as
        // virtual file systems do) is read until the end is seen.
        if (m_sizeAtOpen > 0 && m_position >= m_sizeAtOpen)
            break;
        ssize_t got = 0;
        if (t_cachedReadsOnly) {
            iovec piece{buffer + done, count - done};
            got = ::preadv2(m_fd, &piece, 1, m_position, RWF_NOWAIT);
        } else {
            got = ::read(m_fd, buffer + done, count - done);
        }
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<std::size_t>(got);
        m_position += got;
    }
    return static_cast<ssize_t>(done);
}

namespace {

// The kernel copies from the page cache a page at a time; a destination on
// the same page boundaries lets it copy whole cache lines. Plain new returns
// a block 16 bytes into a page, which made reading a cached file a tenth
// slower.
constexpr std::align_val_t kChunkAlignment{4096};

// Buffers not in use; a nested routine takes another one.
std::vector<std::uint8_t*>& freeChunks()
{
    static thread_local struct Pool {
        std::vector<std::uint8_t*> chunks;
        ~Pool()
        {
            for (std::uint8_t* chunk : chunks)
                ::operator delete(chunk, kChunkAlignment);
        }
    } pool;
    return pool.chunks;
}

} // namespace

ChunkBuffer::ChunkBuffer()
{
    auto& pool = freeChunks();
    if (pool.empty()) {
        m_data = static_cast<std::uint8_t*>(::operator new(kSize, kChunkAlignment));
    } else {
        m_data = pool.back();
        pool.pop_back();
    }
}

ChunkBuffer::~ChunkBuffer()
{
    freeChunks().push_back(m_data);
}
