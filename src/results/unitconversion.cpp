// SPDX-License-Identifier: GPL-3.0-or-later
#include "unitconversion.h"

#include "checkaccounting.h"
#include "units.h"

#include <cmath>

namespace {

// Scales byte counts and millisecond spans to a chosen unit and derives speeds from both. An
// unknown unit index falls to the default branch, megabytes here and seconds in fctTime, and
// fctSpeed splits its one index into a size unit and a time unit before dividing the two results.
double bytesIn(int idx, double bytes)
{
    switch (idx) {
    case efsByte:
        return bytes;
    case efsKByte:
        return bytes / 1024.0;
    case efsGByte:
        return bytes / (1024.0 * 1024.0 * 1024.0);
    case efsTByte:
        return bytes / (1024.0 * 1024.0 * 1024.0 * 1024.0);
    default:
        return bytes / (1024.0 * 1024.0);
    }
}

}  // namespace

double fctSize(int idx, qint64 iSize)
{
    return bytesIn(idx, static_cast<double>(iSize));
}

double fctTime(int idx, qint64 iTime)
{
    const double ms = static_cast<double>(iTime);
    switch (idx) {
    case etMSecs:
        return ms;
    case etMins:
        return ms / 1000.0 / 60.0;
    case etHours:
        return ms / 1000.0 / 60.0 / 60.0;
    case etDays:
        return ms / 1000.0 / 60.0 / 60.0 / 24.0;
    default:
        return ms / 1000.0;
    }
}

double fctSpeed(int speedUnit, qint64 iSize1, qint64 iSize2, qint64 iTime)
{
    if (iTime == 0)
        return 0;
    int sizeUnit = efsMByte;
    int timeUnit = etSecs;
    if (speedUnit >= 0 && speedUnit < speedUnitCount) {
        static constexpr int perTime[] = {etSecs, etMins, etHours};
        // The index runs through the size units first and then moves to the next time unit: with n
        // size units, index n + 1 means size unit 1 per minute. This needs size unit values that
        // count from 0 without gaps, and at most three groups of them, as perTime has three
        // entries.
        sizeUnit = speedUnit % fileSizeUnitCount;
        timeUnit = perTime[speedUnit / fileSizeUnitCount];
    }
    // Summed as doubles: two sizes near the 64-bit limit must not wrap.
    const double bytes = static_cast<double>(iSize1) + static_cast<double>(iSize2);
    const double speed = bytesIn(sizeUnit, bytes) / fctTime(timeUnit, iTime);
    return std::isfinite(speed) ? speed : 0;
}

QString clockTimeText(qint64 milliseconds)
{
    return fctFormatTime(milliseconds, 1);
}
