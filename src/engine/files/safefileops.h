// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// File-system steps of the actions after a check. A path read from a
// checksum file is outside input: these helpers let an action touch only
// what lies inside the folder tree its checksum file governs, and never
// replace an existing file.

// The folder part of path with its trailing "/"; empty without a "/".
QString folderOfPath(const QString& path);
// path without trailing "/" ("/" itself stays).
QString trimTrailingSlashes(QString path);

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

// ---- Commands that move, copy and delete results ----
// The bad files, result folders and targets of these commands come from
// result lists, which may have been loaded from a file: every step refuses
// rather than replace, follow a link or leave a source half gone.

// Moves the regular file from to to, never replacing anything at to. A link
// or anything else that is not a regular file is refused (ELOOP, EINVAL).
// Across file systems the file is copied to a temporary name beside to,
// synced, renamed into place and only then removed at from; on any failure
// from stays and nothing is left at to. Returns 0 or the errno value.
int moveFileNoReplace(const QString& from, const QString& to);

// Whether a command must never take folder as a whole: "/", the home
// folder, and every folder that holds the home folder, the program's
// settings folder or the trash. Links are resolved first.
bool isProtectedFolder(const QString& folder);

// The outcome of a folder copy or move.
struct FolderTransferResult {
    int error = 0;          // 0 on success, else an errno value
    QString errorPath;      // what the error is about, when it is not the source
    QStringList skipped;    // devices, FIFOs and sockets a copy left out
    bool cancelled = false; // stop() answered true between two files
};

// Copies or moves the folder source to target (the full new path). Nothing
// at target is ever replaced (EEXIST) and the new tree appears there whole
// or not at all: it is built under a temporary name in target's folder and
// renamed into place without replacing. Links are copied as links and never
// entered. Refused: a source that is no real folder (ENOTDIR), a protected
// folder (EPERM), a target inside the source (EINVAL). A move within one
// file system is one rename; across file systems the tree is copied,
// compared and only then removed at the source, and a tree holding
// anything a copy cannot take (device, FIFO, socket) is not moved
// (ENOTSUP). stop is asked between files; a stop or any failure removes
// the partial copy and leaves the source whole.
FolderTransferResult copyFolder(const QString& source, const QString& target,
                                const std::function<bool()>& stop = {});
FolderTransferResult moveFolder(const QString& source, const QString& target,
                                const std::function<bool()>& stop = {});
