#pragma once

#include <QString>

// The parts of a path as the engine writes them: folders end with "/".

inline QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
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
