// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// What a path names, as the entry points of a check or creation ask it.
enum class PathKind {
    Nothing,
    File,    // an existing entry that is not a folder (links followed)
    Folder,  // an existing folder (links followed)
};

// The question itself, replaceable so that the rules over command lines and
// drops can be tried on made-up trees.
using PathProbe = std::function<PathKind(const QString&)>;

// Asks the file system. An empty path names nothing.
PathKind probePath(const QString& path);

// path with a "/" at its end, added only when missing.
QString withTrailingDelimiter(const QString& path);
