// SPDX-License-Identifier: GPL-3.0-or-later
#include "coreparts.h"

#include "digestpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

std::atomic<unsigned> g_partsForTesting{0};

// Threads kept for the parts of later work: a long list is read in some
// ten steps, and starting the threads anew for each cost a good part of a
// step. Work while the threads are busy, or in more parts than are kept,
// gets threads of its own.
class PartThreads {
public:
    static constexpr unsigned mostKept = 15;

    static PartThreads& instance()
    {
        static PartThreads threads;
        return threads;
    }

    ~PartThreads()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_threads.clear();  // joins
    }

    // False, having done nothing, when the kept threads cannot take it.
    bool run(unsigned parts, const std::function<void(unsigned)>& work)
    {
        const std::unique_lock busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock() || parts - 1 > mostKept)
            return false;
        {
            const std::lock_guard lock(m_mutex);
            while (m_threads.size() < parts - 1) {
                const auto part = static_cast<unsigned>(m_threads.size()) + 1;
                m_threads.emplace_back([this, part] { serve(part); });
            }
            m_work = &work;
            m_parts = parts;
            m_left = parts - 1;
            ++m_round;
        }
        m_wake.notify_all();
        work(0);
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_left == 0; });
        m_work = nullptr;
        return true;
    }

private:
    PartThreads() = default;

    // Does part `part` of every round that has one.
    void serve(unsigned part)
    {
        std::uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || m_round != seen; });
            if (m_stopping)
                return;
            seen = m_round;
            if (part >= m_parts)
                continue;
            const std::function<void(unsigned)>& work = *m_work;
            lock.unlock();
            work(part);
            lock.lock();
            if (--m_left == 0)
                m_done.notify_one();
        }
    }

    std::mutex m_busy;  // held by the one run in progress
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(unsigned)>* m_work = nullptr;
    unsigned m_parts = 0;
    unsigned m_left = 0;
    std::uint64_t m_round = 0;
    bool m_stopping = false;
    std::vector<std::jthread> m_threads;
};

}  // namespace

void runPartsOnCores(unsigned parts, const std::function<void(unsigned)>& work)
{
    if (PartThreads::instance().run(parts, work))
        return;
    std::vector<std::jthread> threads;
    threads.reserve(parts);
    for (unsigned part = 1; part < parts; ++part)
        threads.emplace_back(work, part);
    work(0);
}

unsigned partsFor(std::size_t count)
{
    if (const unsigned forced = g_partsForTesting.load(std::memory_order_relaxed); forced > 0)
        return forced;
    const unsigned cores = std::min(DigestPool::workersWanted(), 8u);
    return cores < 2 || count < (std::size_t(1) << 14) ? 1 : cores;
}

void setPartsForTesting(unsigned parts)
{
    g_partsForTesting.store(parts, std::memory_order_relaxed);
}
