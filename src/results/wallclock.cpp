// SPDX-License-Identifier: GPL-3.0-or-later
#include "wallclock.h"

namespace {

// Far more than the coarse clock lags behind on any kernel (a tick is at
// most 10 ms), yet the precise clock is read for only 5% of the rows.
constexpr long kMarginNanoseconds = 50'000'000;

timespec preciseNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool coarseClockServes()
{
    timespec resolution{};
    return ::clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 && resolution.tv_sec == 0
           && resolution.tv_nsec <= kMarginNanoseconds / 5;
}

}  // namespace

qint64 secondOfCoarseReading(const timespec& coarse, long marginNanoseconds, timespec (*precise)())
{
    // tv_nsec counts forward from tv_sec also before the epoch, so tv_sec
    // is the whole second either way.
    if (coarse.tv_nsec < 1'000'000'000L - marginNanoseconds)
        return coarse.tv_sec;
    return precise().tv_sec;
}

qint64 wallClockSecond()
{
    static const bool coarse = coarseClockServes();
    if (!coarse)
        return preciseNow().tv_sec;
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return preciseNow().tv_sec;
    return secondOfCoarseReading(now, kMarginNanoseconds, preciseNow);
}
