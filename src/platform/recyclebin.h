// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Moves one file or folder into the user's freedesktop trash, from where it
// can be restored. With bFolder set the path names a folder (a trailing "/"
// is allowed) and only a folder is taken; otherwise only an entry that is not
// a folder is taken, so a file action can never take a whole folder with it.
// Symbolic links are never followed: a link is moved, not its target. True
// only when the entry was moved and is no longer at its place. Asks nothing;
// callers ask first where a question is wanted.
bool RecycleBinDelete(const QString& strFileName, bool bFolder);
