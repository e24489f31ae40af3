// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderlisting.h"

#include "nativepath.h"
#include "xdgfolders.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isHiddenName(const QString& name)
{
    return name.startsWith(u'.');
}

namespace {

// The kind of entry d as the folder gives it, without a look-up: false when
// it cannot tell, for a link or an unknown kind.
bool kindFromFolder(const dirent& d, FolderEntry& entry)
{
    switch (d.d_type) {
    case DT_DIR:
        entry.isFolder = true;
        return true;
    case DT_REG:
        entry.isRegularFile = true;
        return true;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        return true;
    default:
        return false;
    }
}

// Fills entry from a look-up of d in dirFd, following a link; false when
// the entry is gone, or is a dangling link and those are left out.
bool kindFromLookUp(int dirFd, const dirent& d, FolderEntryDetail detail, DanglingLinks dangling,
                    FolderEntry& entry)
{
    struct stat st {};
    if (::fstatat(dirFd, d.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;  // gone since it was listed
    if (S_ISLNK(st.st_mode)) {
        entry.isSymlink = true;
        if (::fstatat(dirFd, d.d_name, &st, 0) != 0) {
            // A dangling link is neither a file nor a folder.
            entry.isDanglingLink = true;
            return dangling == DanglingLinks::Listed;
        }
    }
    entry.isFolder = S_ISDIR(st.st_mode);
    entry.isRegularFile = S_ISREG(st.st_mode);
    if (detail == FolderEntryDetail::Full) {
        entry.device = static_cast<std::uint64_t>(st.st_dev);
        entry.inode = static_cast<std::uint64_t>(st.st_ino);
        entry.size = entry.isRegularFile ? static_cast<std::int64_t>(st.st_size) : 0;
    }
    return true;
}

}  // namespace

std::optional<std::vector<FolderEntry>> listFolder(const QString& folder, bool withHidden, FolderEntryDetail detail,
                                                   DanglingLinks dangling)
{
    const std::string native = nativePath(folder);
    const int dirFd = ::open(native.empty() ? "." : native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return std::nullopt;
    }
    // In a folder that can be read but not searched, no entry can be looked
    // up, and a full listing finds none; the kinds the folder gives are then
    // not taken either, so that both listings agree.
    struct stat self {};
    const bool kindsFromFolder = detail == FolderEntryDetail::Kind && ::fstatat(dirFd, ".", &self, 0) == 0;
    std::vector<FolderEntry> entries;
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        FolderEntry entry;
        entry.name = pathFromNative(d->d_name);
        if (!withHidden && isHiddenName(entry.name))
            continue;
        const bool known = kindsFromFolder && kindFromFolder(*d, entry);
        if (!known && !kindFromLookUp(dirFd, *d, detail, dangling, entry))
            continue;
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

namespace {

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString userTrashFolder()
{
    return xdgFolder(XdgFolder::DataHome) + QStringLiteral("/Trash");
}

}  // namespace

bool isTrashFolder(const QString& folder)
{
    const QString path = withoutTrailingSlash(folder);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (name == QStringLiteral(".Trash") || name.startsWith(QStringLiteral(".Trash-")))
        return true;
    const std::optional<std::pair<std::uint64_t, std::uint64_t>> self = folderIdentity(path);
    const std::optional<std::pair<std::uint64_t, std::uint64_t>> trash = folderIdentity(userTrashFolder());
    return self && trash && *self == *trash;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> folderIdentity(const QString& folder)
{
    struct stat st {};
    if (::stat(nativePath(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::make_pair(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
}
