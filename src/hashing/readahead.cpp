// SPDX-License-Identifier: GPL-3.0-or-later
#include "readahead.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace {

// As the reader's chunks: the kernel copies whole cache lines into a
// destination on page boundaries.
constexpr std::align_val_t kAlignment{4096};
// Storage grows in steps, so one buffer serves files of similar sizes.
constexpr std::size_t kGranule = 64 * 1024;
// A read in progress for the path asked for is waited for at most this
// long; past it the hashing thread reads the file itself. The hashing
// catches up with the reading in a few takes in ten thousand, and waiting
// then spares reading the file twice.
constexpr auto kLongestWait = std::chrono::milliseconds(50);

// One pointer per thread, so what one thread activates is not seen by another. Null means none is
// active.
thread_local ReadAhead* t_active = nullptr;

// 2 s and 5 ns become 2,000,000,005. The seconds are widened before the multiplication.
std::int64_t nanosecondsOf(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

// The source is left null with zero sizes, so its destructor frees nothing.
ReadAhead::Content::Content(Content&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

ReadAhead::Content& ReadAhead::Content::operator=(Content&& other) noexcept
{
    // Moving onto itself would free the buffer and then keep the stale pointer.
    if (this != &other) {
        if (m_data)
            ::operator delete(m_data, kAlignment);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

ReadAhead::Content::~Content()
{
    // Storage from the aligned operator new has to be released with the same alignment.
    if (m_data)
        ::operator delete(m_data, kAlignment);
}

ReadAhead::ReadAhead() : ReadAhead(Limits{}) {}

// The thread may enter run() before this constructor returns, so the members it uses must be
// initialised before m_thread.
ReadAhead::ReadAhead(const Limits& limits) : m_limits(limits), m_thread([this] { run(); }) {}

ReadAhead::~ReadAhead()
{
    {
        // Set under the mutex, so the reader cannot test its condition, miss the change and then
        // sleep through the notification.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_one();
    // A read in progress ends first, then the thread sees the request.
    m_thread.join();
}

// Needs m_mutex held. The batch is capped by filesAhead, since the queue cannot grow past that:
// with a batch of 8 and room for 4, it wakes at 4.
bool ReadAhead::readerShouldWake() const
{
    return m_stopping
           || (!m_paused && m_held < m_limits.bytesHeld && m_queued > 0
               && (m_resumed || m_queued >= std::min(m_limits.wakeBatch, m_limits.filesAhead)));
}

bool ReadAhead::paused() const
{
    const std::lock_guard lock(m_mutex);
    return m_paused;
}

void ReadAhead::setPaused(bool paused)
{
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_paused == paused)
            return;
        m_paused = paused;
        // Continued, it goes on with the paths it was woken for, however
        // few are left of them.
        m_resumed = !paused;
        // Decided under the lock but notified after it, so the woken reader does not run straight
        // into a held mutex.
        wake = m_readerIdle && readerShouldWake();
    }
    if (wake)
        m_work.notify_one();
}

bool ReadAhead::announce(std::string path)
{
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        // Entries already read count too, until they are dropped. False means the path was not
        // queued.
        if (m_queue.size() >= m_limits.filesAhead)
            return false;
        m_queue.push_back(Entry{std::move(path), State::Queued, {}, {}, m_nextSerial++});
        ++m_queued;
        wake = m_readerIdle && readerShouldWake();
    }
    if (wake)
        m_work.notify_one();
    return true;
}

void ReadAhead::clear()
{
    // Declared outside the locked scope, so the buffers are freed after the mutex is released.
    std::vector<Content> spare;
    {
        const std::lock_guard lock(m_mutex);
        while (!m_queue.empty())
            dropFront();
        // Between runs nothing stays held.
        spare.swap(m_spare);
        m_spareBytes = 0;
    }
}

// Needs m_mutex held and a queue that is not empty. m_held counts only Read entries and m_queued
// only Queued ones; the other states are in neither.
void ReadAhead::dropFront()
{
    Entry& front = m_queue.front();
    if (front.state == State::Read)
        m_held -= front.bytes.size();
    else if (front.state == State::Queued)
        --m_queued;
    recycleLocked(std::move(front.bytes));
    m_queue.pop_front();
}

// Paths must be asked for in the order announced, because a match drops everything ahead of it. An
// unknown path changes nothing. An empty result tells the caller to read the file itself.
ReadAhead::Content ReadAhead::take(const std::string& path, const struct stat& current)
{
    std::unique_lock lock(m_mutex);
    const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                    [&path](const Entry& entry) { return entry.path == path; });
    if (found == m_queue.end())
        return {};
    for (auto passed = found - m_queue.begin(); passed > 0; --passed)
        dropFront();

    // The wait below releases the mutex, so the front may be another entry afterwards; the serial
    // tells them apart even if the paths are equal.
    const std::uint64_t serial = m_queue.front().serial;
    if (m_queue.front().state == State::Reading) {
        m_ownerWaiting = true;
        m_finished.wait_for(lock, kLongestWait, [this, serial] {
            return m_queue.empty() || m_queue.front().serial != serial || m_queue.front().state != State::Reading;
        });
        m_ownerWaiting = false;
        if (m_queue.empty() || m_queue.front().serial != serial)
            return {};
    }
    // Still queued, still being read or changed since: the hashing thread
    // reads it itself, and what the thread brings back for it is let go.
    const Identity identity = FileStamp::of(current);
    Content served;
    Entry& entry = m_queue.front();
    if (entry.state == State::Read && entry.identity == identity) {
        // The bytes leave the count here, and the state changes so that dropFront does not
        // subtract them again.
        m_held -= entry.bytes.size();
        entry.state = State::Unusable;
        served = std::move(entry.bytes);
        ++m_served;
    }
    dropFront();
    // Dropping entries may have brought m_held back under its limit, which can be what the reader
    // was waiting for.
    const bool wake = m_readerIdle && readerShouldWake();
    lock.unlock();
    if (wake)
        m_work.notify_one();
    return served;
}

void ReadAhead::recycle(Content&& content)
{
    const std::lock_guard lock(m_mutex);
    recycleLocked(std::move(content));
}

void ReadAhead::recycleLocked(Content&& content)
{
    // Spares are limited by capacity, apart from m_held. A buffer that would exceed the limit
    // stays with the caller's object.
    if (!content || m_spareBytes + content.m_capacity > m_limits.bytesHeld)
        return;
    content.m_size = 0;
    m_spareBytes += content.m_capacity;
    m_spare.push_back(std::move(content));
}

ReadAhead::Content ReadAhead::spareBuffer(std::size_t size)
{
    {
        const std::lock_guard lock(m_mutex);
        // The smallest spare that fits, so large ones stay for large files.
        auto best = m_spare.end();
        for (auto it = m_spare.begin(); it != m_spare.end(); ++it)
            if (it->m_capacity >= size && (best == m_spare.end() || it->m_capacity < best->m_capacity))
                best = it;
        if (best != m_spare.end()) {
            Content content = std::move(*best);
            m_spare.erase(best);
            m_spareBytes -= content.m_capacity;
            return content;
        }
    }
    Content content;
    // Rounds up to whole granules: 1 and 65,536 bytes both give 65,536, while 65,537 gives
    // 131,072.
    content.m_capacity = (size + kGranule - 1) / kGranule * kGranule;
    content.m_data = static_cast<std::uint8_t*>(::operator new(content.m_capacity, kAlignment));
    return content;
}

// A reader idling below its wake batch also counts as settled; otherwise waitUntilRead would wait
// for paths nobody is about to read.
bool ReadAhead::readingSettled() const
{
    const bool reading = std::any_of(m_queue.begin(), m_queue.end(),
                                     [](const Entry& entry) { return entry.state == State::Reading; });
    return !reading && (m_queued == 0 || (m_readerIdle && !readerShouldWake()));
}

void ReadAhead::waitUntilRead()
{
    std::unique_lock lock(m_mutex);
    m_ownerWaiting = true;
    m_finished.wait(lock, [this] { return readingSettled(); });
    m_ownerWaiting = false;
}

std::size_t ReadAhead::served() const
{
    const std::lock_guard lock(m_mutex);
    return m_served;
}

void ReadAhead::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto next = std::find_if(m_queue.begin(), m_queue.end(),
                                       [](const Entry& entry) { return entry.state == State::Queued; });
        if (m_stopping)
            return;
        // The limit is tested before a read, so the last file may overshoot it: with 99 of 100
        // bytes held, a file of 10 brings it to 109.
        if (next == m_queue.end() || m_held >= m_limits.bytesHeld || m_paused) {
            m_readerIdle = true;
            if (m_ownerWaiting)
                m_finished.notify_one();
            m_work.wait(lock, [this] { return readerShouldWake(); });
            m_readerIdle = false;
            // Consumed by this wake-up. The loop then works on without a batch threshold until it
            // has to idle again.
            m_resumed = false;
            continue;
        }
        next->state = State::Reading;
        --m_queued;
        // Copied, because the entry can be dropped while the mutex is released for the read.
        const std::string path = next->path;
        const std::uint64_t serial = next->serial;
        lock.unlock();

        Identity identity;
        Content bytes;
        const bool read = readFile(path, identity, bytes);

        lock.lock();
        // Looked up afresh, since the queue may have changed meanwhile and the old iterator may no
        // longer be valid.
        const auto entry = std::find_if(m_queue.begin(), m_queue.end(),
                                        [serial](const Entry& e) { return e.serial == serial; });
        if (entry == m_queue.end()) {
            recycleLocked(std::move(bytes));
            continue;
        }
        if (read) {
            entry->state = State::Read;
            entry->identity = identity;
            // Counted before the move, which sets the size of bytes to zero.
            m_held += bytes.size();
            entry->bytes = std::move(bytes);
        } else {
            entry->state = State::Unusable;
            recycleLocked(std::move(bytes));
        }
        if (m_ownerWaiting)
            m_finished.notify_one();
    }
}

bool ReadAhead::readFile(const std::string& path, Identity& identity, Content& bytes)
{
    // A look at the path first, so that nothing but a regular file is ever
    // opened here: opening a FIFO or a device can have effects of its own.
    struct stat named {};
    // Sizes of zero or less are refused before the cast, which would turn a negative one into a
    // huge value.
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_size <= 0
        || static_cast<std::uint64_t>(named.st_size) > m_limits.largestFile)
        return false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Recently changed files are left out, as a further change could fall within the same clock
    // tick. With a limit of 10 ms, one changed 5 ms ago is refused.
    const std::int64_t settledBefore = nanosecondsOf(now) - m_limits.settledNanoseconds;
    if (nanosecondsOf(named.st_mtim) > settledBefore || nanosecondsOf(named.st_ctim) > settledBefore)
        return false;

    // O_NONBLOCK keeps the open from waiting if the path has come to name a FIFO since the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    // The path may have been replaced between stat and open, so the descriptor must show the same
    // file and size.
    bool read = ::fstat(fd, &st) == 0 && st.st_dev == named.st_dev && st.st_ino == named.st_ino
                && st.st_size == named.st_size && S_ISREG(st.st_mode);
    if (read) {
        const auto size = static_cast<std::size_t>(st.st_size);
        try {
            bytes = spareBuffer(size);
        } catch (const std::bad_alloc&) {
            ::close(fd);
            return false;
        }
        std::size_t done = 0;
        // A read may return less than asked, so it repeats. End of file before size bytes means
        // the file shrank, and the result is false.
        while (done < size) {
            const ssize_t got = ::read(fd, bytes.m_data + done, size - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        bytes.m_size = done;
        read = done == size;
        // Taken before the first byte was read, so take compares the caller's stamp with the file
        // as it was then.
        identity = FileStamp::of(st);
    }
    ::close(fd);
    return read;
}

ReadAhead* activeReadAhead()
{
    return t_active;
}

// Remembers the pointer it replaces, so scopes can nest. They must end in reverse order on the
// thread that opened them.
ScopedReadAhead::ScopedReadAhead(ReadAhead* readAhead) : m_previous(t_active)
{
    t_active = readAhead;
}

ScopedReadAhead::~ScopedReadAhead()
{
    t_active = m_previous;
}
