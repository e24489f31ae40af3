// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// The value a ranged number of the settings file takes, for the window and
// the tools alike. A stored number in min..max stays. Out of range it takes
// the nearest end of the range, except for a setting whose far end acts on
// files (renaming or trashing bad files, widening which folders go to the
// trash): that one takes its default, so that a damaged or mistyped value
// never selects a destructive choice. Callers pass def for a missing or
// malformed value.
int settingInRange(QStringView key, int stored, int def, int min, int max);

// The item index of a chooser of count items.
inline int choiceSetting(QStringView key, int stored, int def, int count)
{
    return settingInRange(key, stored, def, 0, count - 1);
}
