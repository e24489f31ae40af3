// SPDX-License-Identifier: GPL-3.0-or-later
#include "pathprobe.h"

#include "nativepath.h"

#include <sys/stat.h>

PathKind probePath(const QString& path)
{
    if (path.isEmpty())
        return PathKind::Nothing;
    struct stat st {};
    // Any failure counts as nothing, so a dangling link or an entry inside a folder that may not
    // be searched is treated as absent.
    if (::stat(nativePath(path).c_str(), &st) != 0)
        return PathKind::Nothing;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

QString withTrailingDelimiter(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}
