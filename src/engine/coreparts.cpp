/*
 * Chooses the number of parts from item and worker counts, unless the shared test override is
 * nonzero.
 */
#include "coreparts.h"

#include "digestpool.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<unsigned> g_partsForTesting{0};

}  // namespace

unsigned partsFor(std::size_t count)
{
    if (const unsigned forced = g_partsForTesting.load(std::memory_order_relaxed); forced > 0)
        return forced;
    const unsigned cores = std::min(DigestPool::workersWanted(), 8u);
    // With 12 workers wanted, 16383 items give 1 part and 16384 give 8.
    return cores < 2 || count < (std::size_t(1) << 14) ? 1 : cores;
}

void setPartsForTesting(unsigned parts)
{
    g_partsForTesting.store(parts, std::memory_order_relaxed);
}
