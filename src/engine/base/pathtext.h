// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringBuilder>

// The parts of a path as the engine writes them: folders end with "/".

inline QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The path a checksum file lists: withSlash(folder) + file, made in one
// piece, since a check makes one for every entry.
inline QString entryPath(const QString& folder, const QString& file)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder % file;
    return folder % u'/' % file;
}

// The folder part of a path, with its trailing "/".
inline QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

inline QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}
