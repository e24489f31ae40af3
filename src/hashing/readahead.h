// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filestamp.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct stat;

// Reads the next few small files of a run on a thread of its own while the
// run's thread hashes the current one. Checking a folder of small files
// spends almost as long in the kernel (finding, opening and copying each
// file) as in the digest; this takes the copying, and the read calls with
// it, off the hashing thread, which made such a check about a tenth faster.
//
// It only ever opens what the hashing itself would open, read-only, and
// only after a stat has shown a regular file: a FIFO or a device is never
// opened by it. The hashing thread still looks at every file itself when
// it comes to it: the bytes read ahead stand in for the file only when it
// is provably the one read ahead and unchanged since; otherwise it opens
// the file as ever, so every outcome of opening stays its own.
class ReadAhead {
public:
    struct Limits {
        std::size_t largestFile = 1 << 20;    // larger files are read by the hashing thread
        // Paths queued at most. For a folder of files of 1-64 KiB, 16 to 128
        // measured alike, 4 and 8 (woken for fewer paths) slower.
        std::size_t filesAhead = 32;
        std::size_t bytesHeld = 8u << 20;     // read and not yet taken, at most
        // Once idle, the thread is woken only when this many paths wait for
        // it: each wake costs both threads a system call and a switch,
        // which, woken for every path, took as long as the reading it saved.
        std::size_t wakeBatch = 16;
        // A file changed within this many nanoseconds before it was read
        // ahead is left to the hashing thread: file times tick only every
        // few milliseconds, so a second change inside the same tick would
        // leave them as they were and the old bytes would pass for new.
        std::int64_t settledNanoseconds = 2'000'000'000;
    };

    // The bytes of one file, as the hashing thread takes them; empty when
    // nothing was read ahead for it. The storage is page-aligned, as the
    // reader's own chunks are, and left uninitialised past `size`.
    class Content {
    public:
        Content() = default;
        Content(Content&& other) noexcept;
        Content& operator=(Content&& other) noexcept;
        ~Content();

        explicit operator bool() const { return m_data != nullptr; }
        const std::uint8_t* data() const { return m_data; }
        std::size_t size() const { return m_size; }

    private:
        friend class ReadAhead;
        std::uint8_t* m_data = nullptr;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
    };

    ReadAhead();
    explicit ReadAhead(const Limits& limits);
    // Stops the thread; a read in progress is finished first.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Queues a path the run will ask for, in the order it will ask. False,
    // and nothing queued, while the queue is full.
    bool announce(std::string path);
    // Forgets every path queued and every byte held, and frees the storage
    // kept for reading into.
    void clear();

    // The bytes read ahead for `path`, when they belong to the file the
    // caller finds there: `current` is the caller's own stat of it, made just
    // now. Paths
    // queued before `path` are dropped: the run went past them. A read in
    // progress for exactly this path is waited for; any other path not read
    // yet is left to the caller.
    Content take(const std::string& path, const struct stat& current);
    // Hands back the storage of a Content, to be read into again.
    void recycle(Content&& content);

    // Holds the thread while the run is paused: a read in progress ends,
    // and no further file is read until the run continues.
    void setPaused(bool paused);
    bool paused() const;

    // Waits until the thread has read every path queued, or will read no
    // more of them until more are queued or taken (or the run continues).
    void waitUntilRead();
    // How many takes were served from bytes read ahead.
    std::size_t served() const;

private:
    enum class State { Queued, Reading, Read, Unusable };

    using Identity = FileStamp;

    struct Entry {
        std::string path;
        State state = State::Queued;
        Identity identity;
        Content bytes;
        std::uint64_t serial = 0;
    };

    void run();
    bool readerShouldWake() const;
    bool readingSettled() const;
    // Reads one file outside the lock; false when it must be left to the
    // hashing thread.
    bool readFile(const std::string& path, Identity& identity, Content& bytes);
    // Storage for a file of `size` bytes, from the spares when one fits.
    Content spareBuffer(std::size_t size);
    void recycleLocked(Content&& content);
    // Removes the oldest entry; the caller holds the lock.
    void dropFront();

    const Limits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_work;      // the thread waits here for paths
    std::condition_variable m_finished;  // the owner's thread waits here for reads
    std::deque<Entry> m_queue;
    std::size_t m_queued = 0;            // entries in state Queued
    std::vector<Content> m_spare;  // storage to read into again, at most bytesHeld of it
    std::size_t m_spareBytes = 0;
    std::size_t m_held = 0;
    std::size_t m_served = 0;
    std::uint64_t m_nextSerial = 0;
    bool m_readerIdle = false;
    bool m_ownerWaiting = false;
    bool m_paused = false;
    bool m_resumed = false;  // continued after a pause: woken for any path queued
    bool m_stopping = false;
    std::jthread m_thread;  // last: it starts once everything above exists
};

// The read-ahead that file readers on this thread consult; none by default.
ReadAhead* activeReadAhead();

// Makes a read-ahead the active one of this thread for the lifetime of a
// scope; nullptr makes none active.
class ScopedReadAhead {
public:
    explicit ScopedReadAhead(ReadAhead* readAhead);
    ~ScopedReadAhead();
    ScopedReadAhead(const ScopedReadAhead&) = delete;
    ScopedReadAhead& operator=(const ScopedReadAhead&) = delete;

private:
    ReadAhead* m_previous;
};
