#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One entry of a folder as the walks see it; symbolic links are followed.
struct FolderEntry {
    QString name;
    bool isFolder = false;
    bool isRegularFile = false;
    bool isSymlink = false;
    std::uint64_t device = 0;  // of the entry, or of its target for a link
    std::uint64_t inode = 0;
    std::int64_t size = 0;     // of a regular file, or of its target for a link
};

// Whether a name counts as hidden: on this platform, a leading dot.
bool isHiddenName(const QString& name);

// The entries of folder without "." and "..", sorted by name in exact order,
// so that every run visits them in the same order. Hidden entries are left
// out when withHidden is false. Empty when the folder cannot be listed (for
// instance because it has just been removed).
std::optional<std::vector<FolderEntry>> listFolder(const QString& folder, bool withHidden);

// Whether folder is a trash folder that no walk may enter: the user's
// trash in $XDG_DATA_HOME, or a ".Trash" or ".Trash-<uid>" folder.
bool isTrashFolder(const QString& folder);

// The identity of a folder for loop detection, following links.
std::optional<std::pair<std::uint64_t, std::uint64_t>> folderIdentity(const QString& folder);
