// SPDX-License-Identifier: GPL-3.0-or-later
#include "safefileops.h"

#include "nativepath.h"
#include "xdgfolders.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

// Inspects, creates, renames, copies and moves files and folders through POSIX calls, without
// replacing an existing target. Questions of containment are settled on resolved folders, with
// liesInOrBelow as the common test. A move tries a no-replace rename first and copies when that
// reports another file system. Such a copy, like that of copyFolder, is filled under a temporary
// name beside the target and then renamed, so that no partial copy shows under the target's name,
// and a moved source goes only after that. Failures are returned as errno values.
QString folderOfPath(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

// The size test spares the root: "/a//" becomes "/a", but "//" becomes "/".
QString trimTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// An empty result stands for a path that cannot be resolved as well as for one that leads to
// something other than a folder. Callers must test for it before they build on the result.
QString canonicalFolder(const QString& folder)
{
    char* resolved = ::realpath(nativePath(folder).c_str(), nullptr);
    if (!resolved)
        return QString();
    struct stat st {};
    QString result;
    if (::stat(resolved, &st) == 0 && S_ISDIR(st.st_mode))
        result = pathFromNative(resolved);
    // realpath allocated this buffer because it was given none, so it is freed whether or not the
    // path was a folder.
    std::free(resolved);
    return result;
}

// Compares text alone, so both paths must already be canonical. An empty one, as canonicalFolder
// gives on failure, lies nowhere.
bool liesInOrBelow(const QString& canonicalPath, const QString& canonicalRoot)
{
    if (canonicalPath.isEmpty() || canonicalRoot.isEmpty())
        return false;
    if (canonicalPath == canonicalRoot || canonicalRoot == QStringLiteral("/"))
        return true;
    // The slash keeps "/data/set2" out of "/data/set". The index is in range: the paths differ and
    // one starts with the other, so the first is longer.
    return canonicalPath.startsWith(canonicalRoot) && canonicalPath.at(canonicalRoot.size()) == u'/';
}

// Resolves the parent but not the last name, so a link is judged by where it lies rather than
// where it leads, and a name that does not exist yet can be tested too.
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
    const QString parent = canonicalFolder(slash == 0 ? QStringLiteral("/") : p.left(slash));
    if (parent.isEmpty() || name.isEmpty())
        return false;
    // These would pass the parent test wrongly: with the root "/data", the parent of "/data/.." is
    // "/data" itself, yet the path names the folder above.
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) {
        return false;
    }
    if (liesInOrBelow(parent, canonicalRoot))
        return true;
    // The root itself, named through its own parent.
    if (allowRoot) {
        const QString full = parent == QStringLiteral("/") ? parent + name : parent + u'/' + name;
        // The second comparison makes sure that the name is still a real folder; a link put in its
        // place would resolve to something else.
        return full == canonicalRoot && canonicalFolder(full) == canonicalRoot;
    }
    return false;
}

// A link is reported as a link, whatever it leads to. Missing stands for every failed look-up,
// including one refused for lack of permission.
PathKind pathKind(const QString& path)
{
    struct stat st {};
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
    // A folder that cannot be opened counts as not empty, so false does not prove that it has
    // entries.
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
    // These two values can mean that the no-replace flag is not supported. Others go straight back
    // to the caller: EEXIST for a taken target, and EXDEV, on which moveFileNoReplace relies to
    // start its copy.
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the no-replace rename: a hard link fails when
    // the target exists, so the old name goes only once the new one holds.
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0)
        return errno;
    // Folders cannot be hard linked, so for anything but a regular file the first error stands.
    if (!S_ISREG(st.st_mode))
        return error;
    if (::link(source.c_str(), target.c_str()) != 0)
        return errno;
    if (::unlink(source.c_str()) != 0) {
        // Saved before the next unlink can overwrite errno. That unlink takes the new name back,
        // which leaves the file under its old one.
        const int unlinkError = errno;
        ::unlink(target.c_str());
        return unlinkError;
    }
    return 0;
}

int createEmptyFileExclusive(const QString& path)
{
    // O_EXCL makes an existing name fail with EEXIST, even a dangling link. The mode is narrowed
    // by the process's umask.
    const int fd = ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

namespace {

// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a". Trailing slashes must be gone first, since
// "/a/b/" would give "/a/b".
std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A hidden name beside target that mkstemp or mkdtemp fills in.
std::string temporaryTemplate(const std::string& target)
{
    // Being in the target's own folder keeps the final rename within one file system.
    return parentOf(target) + "/." + nameOf(target) + ".zandel-XXXXXX";
}

bool writeAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        // A write may take fewer bytes than asked, so the loop moves on by what was really
        // written. On failure errno is left for the caller to read.
        const ssize_t written = ::write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies the regular file source into the open, empty file out: content,
// mode and times. Returns 0 or the errno value.
int copyFileContent(const std::string& source, int out, bool sync)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has taken the file's place; the check
    // of the kind below then turns it down.
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    int error = 0;
    if (::fstat(in, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    std::vector<char> buffer(std::size_t(1) << 20);
    while (error == 0) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            // An interrupted read leaves error at 0 and is tried again; any other failure ends the
            // loop through its condition.
            if (errno != EINTR)
                error = errno;
            continue;
        }
        if (got == 0)
            break;
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got)))
            error = errno;
    }
    ::close(in);
    // Set after the content, because writing can clear the set-user-ID and set-group-ID bits. The
    // mask drops the file type and keeps the permission and special bits.
    if (error == 0 && ::fchmod(out, st.st_mode & 07777) != 0)
        error = errno;
    if (error == 0) {
        // Also after the last write, which would otherwise renew the modification time. Failing to
        // set the times does not fail the copy.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    if (error == 0 && sync && ::fsync(out) != 0)
        error = errno;
    return error;
}

// Copies the regular file source to the new name target, which must not
// exist. Returns 0 or the errno value; on failure nothing is left at target.
int copyFileExclusive(const std::string& source, const std::string& target)
{
    // The file stays private to its owner until copyFileContent gives it the source's mode. An
    // existing target returns here, so the unlink below can only concern a file that this call
    // created.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return errno;
    int error = copyFileContent(source, out, false);
    // Closing can report a delayed write error, which counts unless an earlier one is already
    // held.
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(target.c_str());
    return error;
}

// Removes path and, for a real folder, everything below it; links are
// removed, never followed. Returns 0 or the first errno value.
int removeTree(const std::string& path)
{
    struct stat st {};
    // A path that is already gone counts as removed.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    int error = 0;
    if (DIR* dir = ::opendir(path.c_str())) {
        // The names are gathered first, so that nothing is deleted while the folder is being read
        // and no folder handle stays open during the recursion.
        std::vector<std::string> names;
        while (const dirent* d = ::readdir(dir)) {
            if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
                names.emplace_back(d->d_name);
        }
        ::closedir(dir);
        for (const std::string& name : names) {
            // Removal goes on after a failure to clear as much as it can. The first error is kept,
            // so the rmdir that then fails on a folder still in use by entries does not hide the
            // cause.
            const int failed = removeTree(path + '/' + name);
            if (error == 0)
                error = failed;
        }
    } else {
        error = errno;
    }
    if (::rmdir(path.c_str()) != 0 && error == 0)
        error = errno;
    return error;
}

// Sorting lets sameTree compare two listings directly. error is written only on failure, so the
// caller must set it to 0 beforehand.
std::vector<std::string> sortedEntries(const std::string& folder, int& error)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        error = errno;
        return names;
    }
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string linkTarget(const std::string& path)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0)
        return std::string();
    // readlink adds no terminator, so the length it returns is what cuts the buffer. An empty
    // result means failure, with errno still set.
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// The copy of one tree into an existing, empty folder.
class TreeCopy {
public:
    TreeCopy(const std::function<bool()>& stop, bool specialsFail) : m_stop(stop), m_specialsFail(specialsFail) {}

    // Works depth first into a target folder that must exist. A false return ends the copy at
    // every level and leaves the partial tree for copyTreeIntoPlace to remove.
    bool copyInto(const std::string& source, const std::string& target)
    {
        int error = 0;
        const std::vector<std::string> names = sortedEntries(source, error);
        if (error != 0)
            return fail(error, source);
        for (const std::string& name : names) {
            // Asked before each entry, so a file already being copied is finished first.
            // Cancelling leaves error at 0, which is why callers must look at both fields.
            if (m_stop && m_stop()) {
                result.cancelled = true;
                return false;
            }
            const std::string from = source + '/' + name;
            const std::string to = target + '/' + name;
            struct stat st {};
            if (::lstat(from.c_str(), &st) != 0)
                return fail(errno, from);
            if (S_ISDIR(st.st_mode)) {
                // Created writable for its owner, since a source folder of mode 0555 could
                // otherwise not be filled. Its real mode follows once the contents are in.
                if (::mkdir(to.c_str(), 0700) != 0)
                    return fail(errno, to);
                if (!copyInto(from, to))
                    return false;
                if (::chmod(to.c_str(), st.st_mode & 07777) != 0)
                    return fail(errno, to);
            } else if (S_ISREG(st.st_mode)) {
                if (const int failed = copyFileExclusive(from, to))
                    return fail(failed, from);
            } else if (S_ISLNK(st.st_mode)) {
                const std::string link = linkTarget(from);
                if (link.empty())
                    return fail(errno, from);
                // The link's text is copied unchanged, so a relative link is resolved from its new
                // place.
                if (::symlink(link.c_str(), to.c_str()) != 0)
                    return fail(errno, to);
            } else if (m_specialsFail) {
                // A FIFO, socket or device has no copy here. A move must fail on it, as the source
                // would be deleted afterwards; a plain copy lists it as skipped and goes on.
                return fail(ENOTSUP, from);
            } else {
                result.skipped.append(pathFromNative(from));
            }
        }
        return true;
    }

    FolderTransferResult result;

private:
    bool fail(int error, const std::string& path)
    {
        result.error = error;
        result.errorPath = pathFromNative(path);
        return false;
    }

    // Held by reference, so the function must outlive this object. An empty one means that the
    // copy cannot be cancelled.
    const std::function<bool()>& m_stop;
    bool m_specialsFail;
};

// Whether the tree at copy holds exactly what the tree at source holds:
// the same names, kinds, file sizes and link targets.
bool sameTree(const std::string& source, const std::string& copy)
{
    int error = 0;
    const std::vector<std::string> names = sortedEntries(source, error);
    // A listing that fails counts as a difference, so an unreadable folder cannot pass as an equal
    // one.
    if (error != 0 || sortedEntries(copy, error) != names || error != 0)
        return false;
    for (const std::string& name : names) {
        const std::string a = source + '/' + name;
        const std::string b = copy + '/' + name;
        struct stat sa {};
        struct stat sb {};
        if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0)
            return false;
        // Only the kind bits are compared; permissions play no part.
        if ((sa.st_mode & S_IFMT) != (sb.st_mode & S_IFMT))
            return false;
        if (S_ISREG(sa.st_mode) && sa.st_size != sb.st_size)
            return false;
        if (S_ISLNK(sa.st_mode) && linkTarget(a) != linkTarget(b))
            return false;
        if (S_ISDIR(sa.st_mode) && !sameTree(a, b))
            return false;
    }
    return true;
}

// The checks every folder copy and move makes first; false with the
// reason in result when the transfer must not start.
bool transferAllowed(const std::string& source, const std::string& target, FolderTransferResult& result)
{
    const auto refuse = [&result](int error, const std::string& path = std::string()) {
        result.error = error;
        result.errorPath = path.empty() ? QString() : pathFromNative(path);
        return false;
    };
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0)
        return refuse(errno);
    if (!S_ISDIR(st.st_mode))
        return refuse(ENOTDIR);
    const QString sourcePath = pathFromNative(source);
    // Applies to copies as well as moves, since both start here.
    if (isProtectedFolder(sourcePath))
        return refuse(EPERM);
    const std::string name = nameOf(target);
    // The name is empty when the target is "/", the one path that keeps its slash after trimming.
    if (name.empty() || name == "." || name == "..")
        return refuse(EINVAL, target);
    const QString targetParent = canonicalFolder(pathFromNative(parentOf(target)));
    if (targetParent.isEmpty())
        return refuse(ENOENT, parentOf(target));
    // Copying "/a" to "/a/b" would make the copy walk into its own output. Both sides are
    // resolved, so a link in the target's path cannot hide this.
    if (liesInOrBelow(targetParent, canonicalFolder(sourcePath)))
        return refuse(EINVAL, target);
    // An early answer before any copying; the no-replace rename at the end still decides if the
    // name is taken meanwhile. A dangling link counts as taken.
    if (::lstat(target.c_str(), &st) == 0)
        return refuse(EEXIST, target);
    return true;
}

// Copies source into a temporary folder beside target and renames that into
// place. With specialsFail, anything a copy cannot take fails the copy, and
// the copy must compare equal to the source before it is put in place.
FolderTransferResult copyTreeIntoPlace(const std::string& source, const std::string& target,
                                       const std::function<bool()>& stop, bool specialsFail)
{
    // mkdtemp writes the name it chose into this string, so from then on it names the real folder.
    std::string temporary = temporaryTemplate(target);
    if (!::mkdtemp(temporary.data())) {
        FolderTransferResult result;
        result.error = errno;
        result.errorPath = pathFromNative(parentOf(target));
        return result;
    }
    TreeCopy copy(stop, specialsFail);
    struct stat st {};
    bool ok = copy.copyInto(source, temporary);
    if (ok && specialsFail && !sameTree(source, temporary)) {
        copy.result.error = EIO;
        copy.result.errorPath = pathFromNative(target);
        ok = false;
    }
    // The top folder gets its mode last, since mkdtemp made it 0700 and both the filling and the
    // comparison need that access.
    if (ok && ::lstat(source.c_str(), &st) == 0 && ::chmod(temporary.c_str(), st.st_mode & 07777) != 0) {
        copy.result.error = errno;
        ok = false;
    }
    if (ok) {
        if (const int error = renameNoReplace(pathFromNative(temporary), pathFromNative(target))) {
            copy.result.error = error;
            copy.result.errorPath = pathFromNative(target);
            ok = false;
        }
    }
    if (!ok)
        removeTree(temporary);
    return copy.result;
}

}  // namespace

int moveFileNoReplace(const QString& from, const QString& to)
{
    const std::string source = nativePath(from);
    const std::string target = nativePath(to);
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0)
        return errno;
    // Checked beforehand because the rename below would take a link or a folder too.
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    const int error = renameNoReplace(from, to);
    if (error != EXDEV)
        return error;

    std::string temporary = temporaryTemplate(target);
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return errno;
    // Synced to storage, because the source is deleted once the copy is in place.
    int failed = copyFileContent(source, out, true);
    if (::close(out) != 0 && failed == 0)
        failed = errno;
    // A target that appeared during the copy makes this fail with EEXIST, and only the temporary
    // file is removed.
    if (failed == 0)
        failed = renameNoReplace(pathFromNative(temporary), to);
    if (failed != 0) {
        ::unlink(temporary.c_str());
        return failed;
    }
    if (::unlink(source.c_str()) != 0) {
        // Both names would hold the file; the source keeps it.
        failed = errno;
        ::unlink(target.c_str());
        return failed;
    }
    return 0;
}

// True when the folder is, or contains, one of the guarded folders. With the home "/home/u", both
// "/home" and "/home/u" are protected, while "/home/u/docs" is not unless another guarded folder
// lies in it.
bool isProtectedFolder(const QString& folder)
{
    const QString canonical = canonicalFolder(folder);
    if (canonical.isEmpty())
        return false;
    if (canonical == QStringLiteral("/"))
        return true;
    const QString guarded[] = {
        QDir::homePath(),
        xdgFolder(XdgFolder::ConfigHome) + QStringLiteral("/Zandel"),
        xdgFolder(XdgFolder::DataHome) + QStringLiteral("/Trash"),
    };
    for (const QString& path : guarded) {
        // A relative path cannot be compared with a canonical one.
        if (!path.startsWith(u'/'))
            continue;
        QString resolved = canonicalFolder(path);
        // A guarded folder that does not exist yet cannot be resolved; its cleaned text still
        // protects the folders above it.
        if (resolved.isEmpty())
            resolved = QDir::cleanPath(path);
        if (liesInOrBelow(resolved, canonical))
            return true;
    }
    return false;
}

FolderTransferResult copyFolder(const QString& source, const QString& target, const std::function<bool()>& stop)
{
    const std::string from = withoutTrailingSlashes(nativePath(source));
    const std::string to = withoutTrailingSlashes(nativePath(target));
    FolderTransferResult result;
    if (!transferAllowed(from, to, result))
        return result;
    return copyTreeIntoPlace(from, to, stop, false);
}

FolderTransferResult moveFolder(const QString& source, const QString& target, const std::function<bool()>& stop)
{
    const std::string from = withoutTrailingSlashes(nativePath(source));
    const std::string to = withoutTrailingSlashes(nativePath(target));
    FolderTransferResult result;
    if (!transferAllowed(from, to, result))
        return result;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return result;
    // Only a move to another file system goes on to the copy; any other error is final and leaves
    // the source as it was.
    if (errno != EXDEV) {
        result.error = errno;
        return result;
    }
    result = copyTreeIntoPlace(from, to, stop, true);
    // Both fields must be tested before the source is removed: a cancelled copy has error 0 but
    // has put nothing at the target.
    if (result.error != 0 || result.cancelled)
        return result;
    if (const int error = removeTree(from)) {
        // The copy is whole; what is left of the source is reported.
        result.error = error;
        result.errorPath = pathFromNative(from);
    }
    return result;
}
