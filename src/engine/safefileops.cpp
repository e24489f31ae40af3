/*
 * Resolves, compares and classifies paths, and renames or creates files without replacing
 * anything. The containment tests compare canonical text, so the root passed to them must come
 * from canonicalFolder. Failures are reported through return values: an empty path, false,
 * PathKind::Missing or an errno value.
 */
#include "safefileops.h"

#include "nativepath.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString canonicalFolder(const QString& folder)
{
    // Given a null buffer, realpath allocates the result, which is freed below on the one path
    // that gets past the null test.
    char* resolved = ::realpath(nativePath(folder).c_str(), nullptr);
    if (!resolved)
        return QString();
    struct stat st {};
    QString result;
    // realpath also succeeds for files, so the folder test is separate.
    if (::stat(resolved, &st) == 0 && S_ISDIR(st.st_mode))
        result = pathFromNative(resolved);
    std::free(resolved);
    return result;
}

bool liesInOrBelow(const QString& canonicalPath, const QString& canonicalRoot)
{
    if (canonicalPath.isEmpty() || canonicalRoot.isEmpty())
        return false;
    if (canonicalPath == canonicalRoot || canonicalRoot == QStringLiteral("/"))
        return true;
    // The character after the root must be a slash: "/data/setup" starts with "/data/set" but has
    // "u" at index 9. Equal paths have returned above, so the index is in range.
    return canonicalPath.startsWith(canonicalRoot) && canonicalPath.at(canonicalRoot.size()) == u'/';
}

bool isInsideFolderTree(const QString& path, const QString& canonicalRoot, bool allowRoot)
{
    if (canonicalRoot.isEmpty())
        return false;
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const QString name = p.mid(slash + 1);
    // Only the parent is resolved. The last component may be missing or a link, and a link is
    // judged by where it lies, not by where it points.
    const QString parent = canonicalFolder(slash == 0 ? QStringLiteral("/") : p.left(slash));
    if (parent.isEmpty() || name.isEmpty())
        return false;
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) {
        return false;
    }
    if (liesInOrBelow(parent, canonicalRoot))
        return true;
    // The root itself, named through its own parent.
    if (allowRoot) {
        const QString full = parent == QStringLiteral("/") ? parent + name : parent + u'/' + name;
        // The second comparison makes sure that the name still resolves to the root itself, not
        // through a link elsewhere.
        return full == canonicalRoot && canonicalFolder(full) == canonicalRoot;
    }
    return false;
}

PathKind pathKind(const QString& path)
{
    struct stat st {};
    // Any lstat failure counts as Missing, including a parent folder that may not be searched.
    if (::lstat(nativePath(path).c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::RegularFile;
    if (S_ISDIR(st.st_mode))
        return PathKind::Folder;
    if (S_ISLNK(st.st_mode))
        return PathKind::SymbolicLink;
    return PathKind::Other;
}

bool isEmptyRegularFile(const QString& path)
{
    struct stat st {};
    return ::lstat(nativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

bool isEmptyFolder(const QString& path)
{
    struct stat st {};
    const std::string native = nativePath(path);
    if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // A folder that cannot be opened is reported as not empty, so a caller does not take unread
    // contents for none.
    DIR* dir = ::opendir(native.c_str());
    if (!dir)
        return false;
    bool empty = true;
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

int renameNoReplace(const QString& from, const QString& to)
{
    const std::string source = nativePath(from);
    const std::string target = nativePath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // These two codes can mean that the flag or the call is unsupported; any other error is final,
    // EEXIST among them.
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the no-replace rename: a hard link fails when
    // the target exists, so the old name goes only once the new one holds.
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0)
        return errno;
    // Folders cannot be hard-linked, so anything but a regular file gets the first error back.
    if (!S_ISREG(st.st_mode))
        return error;
    if (::link(source.c_str(), target.c_str()) != 0)
        return errno;
    if (::unlink(source.c_str()) != 0) {
        // The error is saved before the new name is taken back, since that second unlink may
        // change errno.
        const int unlinkError = errno;
        ::unlink(target.c_str());
        return unlinkError;
    }
    return 0;
}

int createEmptyFileExclusive(const QString& path)
{
    // O_EXCL makes the existence test and the creation one step, so no other process can slip a
    // file in between.
    const int fd = ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}
