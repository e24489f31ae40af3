#pragma once

#include <QString>

// File-system steps of the actions after a check. A path read from a
// checksum file is outside input: these helpers let an action touch only
// what lies inside the folder tree its checksum file governs, and never
// replace an existing file.

// The canonical form of an existing folder, without a trailing "/"; empty
// when it does not exist.
QString canonicalFolder(const QString& folder);

// Whether the canonical path is canonicalRoot or lies below it; false when
// either is empty.
bool liesInOrBelow(const QString& canonicalPath, const QString& canonicalRoot);

// Whether path (which need not exist) lies inside the folder tree whose
// canonical root is canonicalRoot: its parent folder, with every link
// resolved, is the root or below it, and its last component is a real name
// (not "." or ".."). The root itself is inside only when allowRoot is set.
bool isInsideFolderTree(const QString& path, const QString& canonicalRoot, bool allowRoot = false);

// The kind of what a path names itself, links not followed.
enum class PathKind {
    Missing,
    RegularFile,
    Folder,
    SymbolicLink,
    Other,
};
PathKind pathKind(const QString& path);

// Whether path is a regular file of size 0, or a folder with no entries.
bool isEmptyRegularFile(const QString& path);
bool isEmptyFolder(const QString& path);

// Renames from to to; fails with EEXIST when to exists, whatever it is.
// Returns 0 on success, else the errno value.
int renameNoReplace(const QString& from, const QString& to);

// Creates an empty file, failing when anything of that name exists.
// Returns 0 on success, else the errno value.
int createEmptyFileExclusive(const QString& path);
