// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The units of the summary list's size, time and speed columns. The values
// are the item indexes of the unit choosers and are kept in the settings
// file, so they never change.
enum eFileSizeUnit : int {
    efsByte,
    efsKByte,  // 1024 bytes
    efsMByte,
    efsGByte,
    efsTByte,
};

enum eTimeUnit : int {
    etMSecs,
    etSecs,
    etMins,
    etHours,
    etDays,
};

inline constexpr int fileSizeUnitCount = 5;
// Speed item k is size unit k mod 5 per second, minute or hour for k div 5 = 0, 1, 2.
inline constexpr int speedUnitCount = 15;

// Megabytes, and megabytes per second.
inline constexpr int defaultSizeUnitIndex = 2;
inline constexpr int defaultSpeedUnitIndex = 2;

// The items of the size-unit chooser, in eFileSizeUnit order.
QStringList sizeUnitTexts();

// The items of the speed-unit chooser. Item 2 also labels the speeds that
// checks and creations write into the progress log.
QStringList speedUnitTexts();
