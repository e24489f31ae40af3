// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumfileio.h"

#include "coreparts.h"
#include "enginetexts.h"
#include "nativepath.h"

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace {

QString systemMessage(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.valid = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<qint64>(st.st_size);
    id.modifiedSeconds = static_cast<qint64>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<qint64>(st.st_mtim.tv_nsec);
    return id;
}

QString tooLargeText(qint64 maxSize)
{
    return enginetexts::text("sFileTooLargeTheLimitIsMiB").arg(maxSize / (1024 * 1024));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

namespace {

FileReadResult readRegular(const QString& path, qint64 maxSize, bool refuseLarger)
{
    FileReadResult result;
    const std::string native = nativePath(path);
    // Non-blocking, so that a FIFO in place of a checksum file never waits
    // for a writer.
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        result.errorText = systemMessage(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.errorText = systemMessage(errno);
        return result;
    }
    if (S_ISDIR(st.st_mode)) {
        result.errorText = systemMessage(EISDIR);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.errorText = enginetexts::text("sNotARegularFile");
        return result;
    }
    if (refuseLarger && st.st_size > maxSize) {
        result.errorText = tooLargeText(maxSize);
        return result;
    }

    QByteArray data;
    const qint64 limit = refuseLarger ? maxSize + 1 : maxSize;
    const qint64 known = std::min<qint64>(st.st_size, maxSize);
    data.reserve(static_cast<qsizetype>(known + 4096));
    qint64 done = 0;
    // A long file is read in parts side by side: copying from the page
    // cache into fresh pages is most of the time a long checksum file takes
    // to read, and no file of it is hashed before. A part that meets the
    // end early shows a file that shrank meanwhile; it is then read again
    // from the start, one piece after another.
    const unsigned parts = partsFor(static_cast<std::size_t>(known) / charactersPerLine);
    if (parts > 1) {
        data.resize(static_cast<qsizetype>(known));
        std::vector<int> failures(parts, 0);  // an errno, or -1 for the end met early
        eachPartOnCores(parts, [&](unsigned part) {
            auto at = static_cast<qint64>(partBegin(static_cast<std::size_t>(known), parts, part));
            const auto end = static_cast<qint64>(partBegin(static_cast<std::size_t>(known), parts, part + 1));
            while (at < end) {
                const ssize_t got = ::pread(fd.get(), data.data() + at, static_cast<size_t>(end - at), at);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0) {
                    failures[part] = got < 0 ? errno : -1;
                    return;
                }
                at += got;
            }
        });
        const auto failed = std::find_if(failures.begin(), failures.end(), [](int f) { return f > 0; });
        if (failed != failures.end()) {
            result.errorText = systemMessage(*failed);
            return result;
        }
        if (std::find(failures.begin(), failures.end(), -1) == failures.end())
            done = known;
    }

    // Reads until the end of the file: a short read is never taken for the
    // end, and one byte beyond the limit shows a file that grew meanwhile.
    constexpr qint64 chunk = 1 << 20;
    for (;;) {
        // Asks for the rest the size promised plus a little, so that the end
        // is seen without growing the buffer for a file that kept its size.
        const qint64 expected = std::max<qint64>(static_cast<qint64>(st.st_size) - done, 0) + 4096;
        const qint64 want = std::min({chunk, expected, limit - done});
        if (want <= 0) {
            if (!refuseLarger)
                break;
            result.errorText = tooLargeText(maxSize);
            return result;
        }
        data.resize(static_cast<qsizetype>(done + want));
        const ssize_t got = ::pread(fd.get(), data.data() + done, static_cast<size_t>(want), done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.errorText = systemMessage(errno);
            return result;
        }
        if (got == 0)
            break;
        done += got;
    }
    data.resize(static_cast<qsizetype>(done));
    result.ok = true;
    result.data = std::move(data);
    result.identity = identityOf(st);
    // A file whose length changed while it was read is never rewritten.
    if (refuseLarger && done != static_cast<qint64>(st.st_size))
        result.identity.valid = false;
    return result;
}

}  // namespace

FileReadResult readRegularFile(const QString& path, qint64 maxSize)
{
    return readRegular(path, maxSize, true);
}

FileReadResult readRegularFileStart(const QString& path, qint64 count)
{
    return readRegular(path, count, false);
}

bool replaceFileAtomically(const QString& path, const QByteArray& data, const FileIdentity& expected,
                           QString* errorText)
{
    auto fail = [&](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    const std::string target = nativePath(path);
    struct stat st {};
    auto stillTheFileRead = [&]() -> std::optional<QString> {
        if (::lstat(target.c_str(), &st) != 0)
            return systemMessage(errno);
        if (S_ISLNK(st.st_mode))
            return enginetexts::text("sTheFileIsASymbolicLink");
        if (!S_ISREG(st.st_mode))
            return enginetexts::text("sNotARegularFile");
        if (!expected.valid || !(identityOf(st) == expected))
            return enginetexts::text("sTheFileChangedAfterItWasRead");
        return std::nullopt;
    };
    if (const auto refusal = stillTheFileRead())
        return fail(*refusal);

    // The temporary file lies beside the target, so that the rename stays on
    // one file system and replaces the target in one step.
    const std::size_t slash = target.rfind('/');
    std::string temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1))
        + stripTemporaryPrefix + "XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return fail(systemMessage(errno));
    auto discard = [&](int error) {
        ::unlink(temporary.c_str());
        return fail(systemMessage(error));
    };
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(fd.get(), data.constData() + done, static_cast<size_t>(data.size() - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return discard(errno);
        }
        done += put;
    }
    if (::fchmod(fd.get(), st.st_mode & 07777) != 0 || ::fsync(fd.get()) != 0)
        return discard(errno);
    if (const auto refusal = stillTheFileRead()) {
        ::unlink(temporary.c_str());
        return fail(*refusal);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return discard(errno);
    return true;
}

bool isOwnTemporaryName(const QString& name)
{
    for (const char* prefix : {createTemporaryPrefix, stripTemporaryPrefix}) {
        const QLatin1StringView start(prefix);
        if (name.size() == start.size() + 6 && name.startsWith(start))
            return true;
    }
    return false;
}
