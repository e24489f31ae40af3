// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a file name matches a search mask as the program's file searches
// understand one: "*" stands for any run of characters, "?" for exactly one,
// everything else for itself, letter case ignored. A mask ending in ".*"
// also takes names without that part, so "*.*" takes every name and
// "readme.*" takes "readme". Masks are matched against names only; a mask
// holding "/" matches nothing.
bool fileNameMatchesMask(const QString& name, const QString& mask);
