// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingrange.h"

#include <algorithm>
#include <array>

namespace {

// Choosers whose last items rename, trash or widen the trashing.
constexpr std::array<QStringView, 2> kDestructiveChoices = {u"rgHandlingBadFiles", u"rgMoveBadFolders"};

// Ignores letter case, as the key look-up in IniValues does.
bool isDestructiveChoice(QStringView key)
{
    return std::any_of(kDestructiveChoices.begin(), kDestructiveChoices.end(),
                       [&](QStringView name) { return key.compare(name, Qt::CaseInsensitive) == 0; });
}

}  // namespace

int settingInRange(QStringView key, int stored, int def, int min, int max)
{
    if (stored >= min && stored <= max)
        return stored;
    // With the range 0..3 and def 0, a stored 9 becomes 0 for "rgHandlingBadFiles"; clamping would
    // give 3, the choice that trashes folders.
    if (isDestructiveChoice(key))
        return def;
    return std::clamp(stored, min, max);
}
