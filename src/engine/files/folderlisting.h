// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One entry of a folder as the walks see it; symbolic links are followed.
// device, inode and size are filled only for a listing with
// FolderEntryDetail::Full, and are 0 otherwise.
struct FolderEntry {
    QString name;
    bool isFolder = false;
    bool isRegularFile = false;
    bool isSymlink = false;
    bool isDanglingLink = false;  // a link that leads nowhere (listed only when asked)
    std::uint64_t device = 0;  // of the entry, or of its target for a link
    std::uint64_t inode = 0;
    std::int64_t size = 0;     // of a regular file, or of its target for a link
};

// What a listing finds out about each entry. Kind takes the kind from the
// folder itself and looks at an entry only when the folder does not tell
// (a link, or a file system that gives no kinds), which saves one look-up
// per entry on folders of many files. Full looks at every entry.
enum class FolderEntryDetail { Kind, Full };

// What a listing does with a link that leads nowhere (or round in a loop):
// a walk that reports what it leaves out asks for them.
enum class DanglingLinks { LeftOut, Listed };

// Whether a name counts as hidden: on this platform, a leading dot.
bool isHiddenName(const QString& name);

// The entries of folder without "." and "..", sorted by name in exact order,
// so that every run visits them in the same order. Hidden entries are left
// out when withHidden is false. Empty when the folder cannot be listed (for
// instance because it has just been removed). A dangling link is left out
// unless dangling says otherwise; it is then neither a file nor a folder.
std::optional<std::vector<FolderEntry>> listFolder(const QString& folder, bool withHidden,
                                                   FolderEntryDetail detail = FolderEntryDetail::Full,
                                                   DanglingLinks dangling = DanglingLinks::LeftOut);

// Whether folder is a trash folder that no walk may enter: the user's
// trash in $XDG_DATA_HOME, or a ".Trash" or ".Trash-<uid>" folder.
bool isTrashFolder(const QString& folder);

// The identity of a folder for loop detection, following links.
std::optional<std::pair<std::uint64_t, std::uint64_t>> folderIdentity(const QString& folder);
