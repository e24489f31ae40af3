// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Conversions behind the summary list's size, time and speed columns. All of
// them compute in double precision, so a byte count keeps its last digit.

// iSize bytes in the unit idx (an eFileSizeUnit value); any other value,
// an unset chooser included, gives megabytes.
double fctSize(int idx, qint64 iSize);

// iTime milliseconds in the unit idx (an eTimeUnit value); any other value gives seconds.
double fctTime(int idx, qint64 iTime);

// (iSize1 + iSize2) bytes per iTime milliseconds in the speed unit
// speedUnit (an item index of the speed-unit chooser); any other index gives
// megabytes per second. 0 when iTime is 0 or the result is not a number.
double fctSpeed(int speedUnit, qint64 iSize1, qint64 iSize2, qint64 iTime);

// A duration as "%.2d:%.2d:%.2d:%.3d": hours, minutes, seconds, milliseconds.
// Hours beyond 99 keep all their digits; a negative duration counts as 0.
QString clockTimeText(qint64 milliseconds);
