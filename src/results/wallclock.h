// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <ctime>

// The whole second since the epoch of the system clock now, as the precise
// clock tells it. A run writes a stamped row for every event, thousands a
// second, and on some virtual machines reading the precise clock costs
// more than writing the row; the coarse clock costs little and lags the
// precise one by no more than a tick or two of the kernel.
qint64 wallClockSecond();

// The second a coarse reading names, unless it lies within marginNanoseconds
// of the next second: then the precise clock may already be past it, and
// precise() is asked.
qint64 secondOfCoarseReading(const timespec& coarse, long marginNanoseconds, timespec (*precise)());
