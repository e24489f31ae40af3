// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filehash.h"
#include "filestamp.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Hashes the files a run will come to next on worker threads, one per core,
// while the run's own thread reports the file in turn. The run announces
// paths in the order it will take them; workers take them in that order and
// keep only the digest and the stamp of the file they read, so what is held
// is a few bytes per file, whatever the files' sizes.
//
// The run's thread decides every outcome: it uses a digest computed here
// only when its own look at the file finds the very file that was hashed,
// unchanged (FileStamp); anything else (a file a worker could not read, one
// changed since, one not reached yet) it hashes itself when its turn comes,
// as it always did, so every outcome and error text stays its own.
//
// Workers never open anything but what a look has shown to be a regular
// file, leave files changed in the last moments to the run's thread (file
// times tick coarsely: a second change within one tick would go unseen),
// and on a rotating disk read only what the page cache holds: parallel
// reads make a spinning disk seek between files, slower than reading them
// one after another, so whatever must come from the disk is left to the
// run's thread.
class DigestPool {
public:
    struct Limits {
        unsigned workers = 2;
        // Files announced and not yet taken by the run, at most.
        std::size_t filesAhead = 1024;
        std::int64_t settledNanoseconds = 2'000'000'000;
    };

    // Hashes one file on a worker: true and the digest text when the whole
    // file was hashed. Called with the worker's run control in place, which
    // stops the routine when the run no longer needs the file.
    using HashFile = std::function<bool(int kind, const std::string& path, std::string& digest,
                                        const TFileHashProgress& progress)>;
    // Whether the block device `device` (st_dev) is a rotating disk.
    using IsRotational = std::function<bool(std::uint64_t device)>;

    DigestPool(HashFile hash, const Limits& limits);
    // Stops the workers; a file in work is given up within one piece.
    ~DigestPool();
    DigestPool(const DigestPool&) = delete;
    DigestPool& operator=(const DigestPool&) = delete;

    unsigned workers() const { return static_cast<unsigned>(m_threads.size()); }
    // The workers for this machine: one per core, or ZANDEL_THREADS; 0 when
    // hashing ahead is off (ZANDEL_THREADS=1 runs everything on the run's
    // thread, for comparison).
    static unsigned workersWanted();

    // Queues a path the run will take, in the order it will take it, to be
    // hashed as `kind`. False, and nothing queued, while the look-ahead is
    // full.
    bool announce(const std::string& path, int kind);
    // How many more paths announce would take now.
    std::size_t room() const;
    // How many paths are worth announcing at once: fewer cost a wake each.
    // Workers waiting with nothing to do mean the run is the slower side and
    // has plenty hashed ahead of it: they are woken for half the look-ahead
    // at once, since waking them costs the run more than a small file.
    std::size_t batch() const
    {
        const std::size_t few = std::min<std::size_t>(64, m_capacity / 2 + 1);
        return m_idle.load(std::memory_order_relaxed) > 0 ? std::max(few, m_capacity / 2) : few;
    }
    // Wakes idle workers for what was announced; once per batch of paths,
    // so that no file costs a hand-over of its own. The run wakes one, and
    // every worker that finds a path wakes one more while paths are left.
    void wake();
    // Gives up every path queued; work in progress on them stops.
    void clear();
    // Holds the workers between two pieces of a file, and before the next.
    void setPaused(bool paused);

    // The run's turn at a path. begin finds the path among those announced
    // (dropping those before it: the run went past them) and claims it;
    // null when it was not announced.
    struct Turn;
    Turn* begin(const std::string& path);
    // The run hashes the file itself (true) when no worker has started it
    // or a worker could not hash it; workers then leave it alone.
    bool takeOver(Turn* turn);
    // Whether a worker has finished with it, successfully or not.
    bool finished(const Turn* turn) const;
    // Waits up to `milliseconds` for the worker to finish with it.
    bool waitFinished(Turn* turn, int milliseconds);
    // How far a worker is with it, in millionths of the file, for the
    // progress shown.
    std::int64_t position(const Turn* turn) const;
    static constexpr std::int64_t kWhole = 1'000'000;
    // Stops the work on it: the run no longer needs it.
    void stop(Turn* turn);
    // The digest and the stamp of the file the worker read; false when it
    // did not hash the file whole.
    bool result(const Turn* turn, std::string& digest, FileStamp& stamp) const;
    // Ends the turn; the path leaves the queue.
    void end(Turn* turn);

    // Test seams: the rotating-disk probe, and a wait until no announced
    // path is queued and no worker has a file in hand.
    void setRotationalProbe(IsRotational probe);
    void waitUntilIdle();
    // Workers waiting for paths.
    unsigned idleWorkers() const { return static_cast<unsigned>(m_idle.load(std::memory_order_seq_cst)); }
    // How many digests the run used, and how many it hashed again.
    std::size_t used() const { return m_used.load(std::memory_order_relaxed); }
    std::size_t rehashed() const { return m_rehashed.load(std::memory_order_relaxed); }
    void noteUsed(bool used);
    // Pieces of files hashed by the workers so far.
    std::size_t piecesHashed() const { return m_pieces.load(std::memory_order_relaxed); }

    // The device's /sys/dev/block/MAJ:MIN/queue/rotational (the whole disk's
    // for a partition); false for what is no block device.
    static bool deviceIsRotational(std::uint64_t device);

    enum class State : int { Free, Queued, Working, Done, Failed, Dropped, Taken };

private:
    class WorkerControl;

    void run();
    void hashOne(Turn& slot, std::vector<std::pair<std::uint64_t, bool>>& rotational);
    bool claim(Turn*& slot);
    void passWake();
    void prefetchAhead() const;
    void finish(Turn& slot, State state);
    bool holdWhilePaused(const Turn* slot);
    void drop(Turn& slot);

    const HashFile m_hash;
    const Limits m_limits;
    const std::size_t m_capacity;
    std::unique_ptr<Turn[]> m_slots;

    std::uint64_t m_front = 0;                  // the run's next turn (the run's thread only)
    std::atomic<std::uint64_t> m_announced{0};  // paths queued so far
    std::atomic<std::uint64_t> m_claimed{0};    // paths workers looked at so far

    mutable std::mutex m_mutex;
    std::condition_variable m_work;      // idle and paused workers wait here
    std::condition_variable m_finished;  // the run's thread waits here for a file in work
    std::atomic<int> m_idle{0};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<const Turn*> m_awaited{nullptr};
    // Counted by the run's thread for every file, and by the workers for
    // every piece: each on a cache line of its own, so that neither waits
    // for the line the other just wrote.
    alignas(64) std::atomic<std::size_t> m_used{0};
    std::atomic<std::size_t> m_rehashed{0};
    alignas(64) std::atomic<std::size_t> m_pieces{0};
    alignas(64) IsRotational m_rotational;  // set before the workers start, or by a test before any path

    std::vector<std::jthread> m_threads;  // last: they start once everything above exists
};

struct DigestPool::Turn {
    std::atomic<State> state{State::Free};
    std::atomic<bool> stopRequested{false};
    std::atomic<std::int64_t> position{0};
    std::string path;
    int kind = 0;
    // Written by the worker before it publishes Done.
    std::string digest;
    FileStamp stamp;
};
