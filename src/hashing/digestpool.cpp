// SPDX-License-Identifier: GPL-3.0-or-later
#include "digestpool.h"

#include "filereader.h"
#include "runcontrol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <utility>

namespace {

std::int64_t nanoseconds(std::int64_t seconds, std::int64_t nanos)
{
    return seconds * 1'000'000'000 + nanos;
}

std::int64_t nowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now.tv_sec, now.tv_nsec);
}

bool settledBefore(const FileStamp& stamp, std::int64_t limit)
{
    return nanoseconds(stamp.mtimeSeconds, stamp.mtimeNanoseconds) <= limit
           && nanoseconds(stamp.ctimeSeconds, stamp.ctimeNanoseconds) <= limit;
}

// Workers at most, whatever the machine: past this the files' look-ups in
// the kernel, not the digests, set the pace.
constexpr unsigned kMostWorkers = 16;

void prefetchText(const std::string& text)
{
    if (text.empty())
        return;
    const char* first = text.data();
    const char* last = first + text.size() - 1;
    for (const char* line = first; line < last; line += 64)
        __builtin_prefetch(line);
    __builtin_prefetch(last);
}

// A file the run's thread waits for is usually a few microseconds from
// done when the run catches up with the workers: a short spin spares both
// threads a sleep and a wake.
constexpr auto kSpin = std::chrono::microseconds(30);

} // namespace

// The run control of a worker: it stops the routine when the run no longer
// needs the file or the pool ends, and holds it while the run is paused.
class DigestPool::WorkerControl : public HashRunControl {
public:
    WorkerControl(DigestPool& pool, Turn& slot, std::int64_t size) : m_pool(pool), m_slot(slot), m_size(size) {}

    const RunFlags& flags() const override { return m_flags; }
    std::int64_t FileSizeByName(const std::string&) override { return m_size; }
    void SetLastError(const std::string&) override {}
    void ProcessMessages() override
    {
        if (m_pool.m_paused.load(std::memory_order_relaxed))
            m_pool.holdWhilePaused(&m_slot);
        m_pool.m_pieces.fetch_add(1, std::memory_order_relaxed);
        m_flags.bAbort = m_slot.stopRequested.load(std::memory_order_relaxed)
                         || m_pool.m_stopping.load(std::memory_order_relaxed);
    }
    void Sleep(unsigned) override {}
    void fileOpened(const std::string&, const FileStamp& stamp) override
    {
        m_stamp = stamp;
        m_opened = true;
    }

    bool opened() const { return m_opened; }
    const FileStamp& stamp() const { return m_stamp; }

private:
    DigestPool& m_pool;
    Turn& m_slot;
    const std::int64_t m_size;
    RunFlags m_flags;
    FileStamp m_stamp;
    bool m_opened = false;
};

DigestPool::DigestPool(HashFile hash, const Limits& limits)
    : m_hash(std::move(hash)),
      m_limits(limits),
      m_capacity(std::max<std::size_t>(limits.filesAhead, 1)),
      m_slots(new Turn[m_capacity])
{
    m_rotational = [](std::uint64_t device) { return deviceIsRotational(device); };
    for (unsigned i = 0; i < std::max(limits.workers, 1u); ++i)
        m_threads.emplace_back([this] { run(); });
}

DigestPool::~DigestPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    m_threads.clear();  // joins
}

unsigned DigestPool::workersWanted()
{
    static const unsigned wanted = [] {
        unsigned count = std::thread::hardware_concurrency();
        if (const char* value = std::getenv("ZANDEL_THREADS"); value && *value) {
            char* end = nullptr;
            const unsigned long asked = std::strtoul(value, &end, 10);
            if (end && *end == '\0')
                count = static_cast<unsigned>(std::min<unsigned long>(asked, kMostWorkers));
        }
        return count < 2 ? 0u : std::min(count, kMostWorkers);
    }();
    return wanted;
}

std::size_t DigestPool::room() const
{
    return m_capacity - static_cast<std::size_t>(m_announced.load(std::memory_order_relaxed) - m_front);
}

bool DigestPool::announce(const std::string& path, int kind)
{
    const std::uint64_t index = m_announced.load(std::memory_order_relaxed);
    if (index - m_front >= m_capacity)
        return false;
    Turn& slot = m_slots[index % m_capacity];
    const State state = slot.state.load(std::memory_order_acquire);
    // A worker still giving up a file the run went past keeps its slot.
    if (state == State::Working || state == State::Queued)
        return false;
    slot.path = path;
    slot.kind = kind;
    slot.digest.clear();
    slot.stamp = FileStamp{};
    slot.position.store(0, std::memory_order_relaxed);
    slot.stopRequested.store(false, std::memory_order_relaxed);
    slot.state.store(State::Queued, std::memory_order_release);
    m_announced.store(index + 1, std::memory_order_seq_cst);
    return true;
}

void DigestPool::wake()
{
    if (m_idle.load(std::memory_order_seq_cst) == 0)
        return;
    {
        const std::lock_guard lock(m_mutex);
    }
    // One worker only: each wake is a system call that costs the run's
    // thread more than a small file, so the woken worker wakes the next
    // (passWake) and the run pays for one per batch.
    m_work.notify_one();
}

void DigestPool::passWake()
{
    if (m_idle.load(std::memory_order_seq_cst) > 0
        && m_claimed.load(std::memory_order_seq_cst) < m_announced.load(std::memory_order_seq_cst))
        m_work.notify_one();
}

void DigestPool::drop(Turn& slot)
{
    State expected = State::Queued;
    if (!slot.state.compare_exchange_strong(expected, State::Dropped, std::memory_order_acq_rel)
        && expected == State::Working)
        slot.stopRequested.store(true, std::memory_order_relaxed);
}

void DigestPool::clear()
{
    const std::uint64_t announced = m_announced.load(std::memory_order_relaxed);
    for (; m_front < announced; ++m_front)
        drop(m_slots[m_front % m_capacity]);
    {
        const std::lock_guard lock(m_mutex);
    }
    m_work.notify_all();  // a paused worker lets go of a file given up
}

void DigestPool::setPaused(bool paused)
{
    if (m_paused.load(std::memory_order_relaxed) == paused)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    if (!paused)
        m_work.notify_all();
}

bool DigestPool::holdWhilePaused(const Turn* slot)
{
    std::unique_lock lock(m_mutex);
    m_work.wait(lock, [this, slot] {
        return !m_paused || m_stopping || (slot && slot->stopRequested.load(std::memory_order_relaxed));
    });
    return !m_stopping;
}

DigestPool::Turn* DigestPool::begin(const std::string& path)
{
    const std::uint64_t announced = m_announced.load(std::memory_order_relaxed);
    std::uint64_t found = m_front;
    while (found < announced && m_slots[found % m_capacity].path != path)
        ++found;
    if (found == announced)
        return nullptr;
    for (; m_front < found; ++m_front)
        drop(m_slots[m_front % m_capacity]);
    return &m_slots[m_front % m_capacity];
}

bool DigestPool::takeOver(Turn* turn)
{
    State expected = State::Queued;
    return turn->state.compare_exchange_strong(expected, State::Taken, std::memory_order_acq_rel)
           || expected == State::Failed;
}

bool DigestPool::finished(const Turn* turn) const
{
    const State state = turn->state.load(std::memory_order_seq_cst);
    return state != State::Working && state != State::Queued;
}

bool DigestPool::waitFinished(Turn* turn, int milliseconds)
{
    const auto spinUntil = std::chrono::steady_clock::now() + kSpin;
    while (!finished(turn)) {
        if (std::chrono::steady_clock::now() >= spinUntil) {
            std::unique_lock lock(m_mutex);
            m_awaited.store(turn, std::memory_order_seq_cst);
            const bool done = m_finished.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                  [this, turn] { return finished(turn); });
            m_awaited.store(nullptr, std::memory_order_relaxed);
            return done;
        }
    }
    return true;
}

std::int64_t DigestPool::position(const Turn* turn) const
{
    return turn->position.load(std::memory_order_relaxed);
}

void DigestPool::stop(Turn* turn)
{
    turn->stopRequested.store(true, std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_mutex);
    }
    m_work.notify_all();
}

bool DigestPool::result(const Turn* turn, std::string& digest, FileStamp& stamp) const
{
    if (turn->state.load(std::memory_order_acquire) != State::Done)
        return false;
    digest = turn->digest;
    stamp = turn->stamp;
    return true;
}

void DigestPool::end(Turn* turn)
{
    if (turn == &m_slots[m_front % m_capacity] && m_front < m_announced.load(std::memory_order_relaxed)) {
        drop(*turn);
        ++m_front;
        prefetchAhead();
    }
}

void DigestPool::prefetchAhead() const
{
    // What a worker wrote sits in its core's cache, and the run's thread
    // would wait for each line of it in turn. The slot after next is
    // fetched now, and the path and digest of the next one, whose slot was
    // fetched at the last turn, so that reading where they lie does not wait.
    const std::uint64_t announced = m_announced.load(std::memory_order_relaxed);
    if (m_front + 1 < announced) {
        const char* after = reinterpret_cast<const char*>(&m_slots[(m_front + 1) % m_capacity]);
        for (std::size_t offset = 0; offset < sizeof(Turn); offset += 64)
            __builtin_prefetch(after + offset);
    }
    if (m_front < announced) {
        const Turn& next = m_slots[m_front % m_capacity];
        // The path was announced long ago and has left the cache as well.
        prefetchText(next.path);
        if (next.state.load(std::memory_order_acquire) == State::Done)
            prefetchText(next.digest);
    }
}

void DigestPool::noteUsed(bool used)
{
    (used ? m_used : m_rehashed).fetch_add(1, std::memory_order_relaxed);
}

void DigestPool::setRotationalProbe(IsRotational probe)
{
    m_rotational = std::move(probe);
}

void DigestPool::waitUntilIdle()
{
    for (;;) {
        bool busy = false;
        const std::uint64_t announced = m_announced.load(std::memory_order_acquire);
        for (std::uint64_t i = m_front; i < announced && !busy; ++i)
            busy = m_slots[i % m_capacity].state.load(std::memory_order_acquire) == State::Queued;
        for (std::size_t i = 0; i < m_capacity && !busy; ++i)
            busy = m_slots[i].state.load(std::memory_order_acquire) == State::Working;
        if (!busy)
            return;
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

bool DigestPool::deviceIsRotational(std::uint64_t device)
{
    const auto dev = static_cast<dev_t>(device);
    if (::major(dev) == 0)
        return false;  // no block device: tmpfs, overlay, network file systems
    for (const char* form : {"/sys/dev/block/%u:%u/queue/rotational", "/sys/dev/block/%u:%u/../queue/rotational"}) {
        char path[96];
        std::snprintf(path, sizeof path, form, ::major(dev), ::minor(dev));
        if (std::FILE* file = std::fopen(path, "re")) {
            const int c = std::fgetc(file);
            std::fclose(file);
            return c == '1';
        }
    }
    return false;
}

bool DigestPool::claim(Turn*& out)
{
    std::uint64_t index = m_claimed.load(std::memory_order_relaxed);
    for (;;) {
        if (index >= m_announced.load(std::memory_order_acquire))
            return false;
        if (!m_claimed.compare_exchange_weak(index, index + 1, std::memory_order_acq_rel))
            continue;
        Turn& slot = m_slots[index % m_capacity];
        State expected = State::Queued;
        if (slot.state.compare_exchange_strong(expected, State::Working, std::memory_order_acq_rel)) {
            out = &slot;
            return true;
        }
        index = m_claimed.load(std::memory_order_relaxed);
    }
}

void DigestPool::finish(Turn& slot, State state)
{
    slot.state.store(state, std::memory_order_seq_cst);
    if (m_awaited.load(std::memory_order_seq_cst) == &slot) {
        {
            const std::lock_guard lock(m_mutex);
        }
        m_finished.notify_all();
    }
}

void DigestPool::hashOne(Turn& slot, std::vector<std::pair<std::uint64_t, bool>>& rotational)
{
    const std::int64_t settled = nowNanoseconds() - m_limits.settledNanoseconds;
    // A look first, so that nothing but a regular file is ever opened here:
    // opening a FIFO or a device can have effects of its own.
    struct stat st {};
    if (::stat(slot.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !settledBefore(FileStamp::of(st), settled)) {
        finish(slot, State::Failed);
        return;
    }
    const auto device = static_cast<std::uint64_t>(st.st_dev);
    auto known = std::find_if(rotational.begin(), rotational.end(),
                              [device](const auto& entry) { return entry.first == device; });
    if (known == rotational.end())
        known = rotational.insert(rotational.end(), {device, m_rotational(device)});
    // On a rotating disk only what the page cache holds is read here.
    std::optional<ScopedCachedReadsOnly> cachedOnly;
    if (known->second)
        cachedOnly.emplace();

    WorkerControl control(*this, slot, static_cast<std::int64_t>(st.st_size));
    const ScopedHashRunControl scope(control);
    std::string digest;
    const bool ok = m_hash(slot.kind, slot.path, digest, [&slot](std::int64_t position, std::int64_t total) {
        if (total > 0)
            slot.position.store(static_cast<std::int64_t>(static_cast<double>(position) / static_cast<double>(total)
                                                          * static_cast<double>(kWhole)),
                                std::memory_order_relaxed);
    });
    // The file must have been unchanged for a while when it was opened too.
    if (ok && control.opened() && settledBefore(control.stamp(), settled)
        && !slot.stopRequested.load(std::memory_order_relaxed)) {
        slot.digest = std::move(digest);
        slot.stamp = control.stamp();
        finish(slot, State::Done);
    } else {
        finish(slot, State::Failed);
    }
}

void DigestPool::run()
{
    std::vector<std::pair<std::uint64_t, bool>> rotational;
    for (;;) {
        if (m_stopping.load(std::memory_order_relaxed))
            return;
        if (m_paused.load(std::memory_order_relaxed)) {
            holdWhilePaused(nullptr);
            continue;
        }
        Turn* slot = nullptr;
        if (claim(slot)) {
            passWake();
            hashOne(*slot, rotational);
            continue;
        }
        std::unique_lock lock(m_mutex);
        m_idle.fetch_add(1, std::memory_order_seq_cst);
        m_work.wait(lock, [this] {
            return m_stopping || (!m_paused && m_claimed.load(std::memory_order_seq_cst)
                                                   < m_announced.load(std::memory_order_seq_cst));
        });
        m_idle.fetch_sub(1, std::memory_order_relaxed);
    }
}
