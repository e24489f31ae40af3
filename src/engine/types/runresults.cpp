// SPDX-License-Identifier: GPL-3.0-or-later
#include "runresults.h"

#include <algorithm>

namespace {

constexpr std::size_t resultGrowth = 100;

}  // namespace

int findOrAddResultEntry(tFR& results, const QString& path, eChecksumType type)
{
    // Bounded by the array too, so a count that ran ahead of it cannot index past the end.
    const std::size_t used =
        std::min(static_cast<std::size_t>(std::max(results.iaFileLen, 0)), results.Content.size());
    for (std::size_t i = 0; i < used; ++i) {
        if (results.Content[i].sSFVFilename == path)
            return static_cast<int>(i);
    }
    if (results.Content.size() <= used)
        results.Content.resize(results.Content.size() + resultGrowth);
    tFREntry& entry = results.Content[used];
    entry = tFREntry{};
    entry.sSFVFilename = path;
    entry.eType = type;
    results.iaFileLen = static_cast<int>(used) + 1;
    return static_cast<int>(used);
}
