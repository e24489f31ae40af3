// SPDX-License-Identifier: GPL-3.0-or-later
#include "heldfolders.h"

#include "nativepath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

void HeldFolders::plan(std::vector<int> entriesIn)
{
    clear();
    m_folders.assign(entriesIn.size(), Folder{});
    for (std::size_t f = 0; f < entriesIn.size(); ++f)
        m_folders[f].entriesLeft = entriesIn[f];
}

bool HeldFolders::look(std::uint32_t folder, const QString& folderText, const std::string& native, struct stat& st)
{
    if (folder >= m_folders.size())
        return ::stat(native.c_str(), &st) == 0;
    Folder& f = m_folders[folder];
    if (f.fd == kClosed && f.entriesLeft >= kMinEntries)
        open(folder, folderText);
    --f.entriesLeft;
    ++m_looksSinceClear;
    const std::size_t length = f.nativeLength;
    // The name is what follows the folder and its "/", and must be
    // relative: one that starts with "/" would leave the folder. A path
    // the kernel would refuse as too long is refused as before.
    const bool held = f.fd >= 0 && length < native.size() && native[length] != '/' && native[length - 1] == '/'
                      && native.size() < PATH_MAX;
    const bool there = held ? ::fstatat(f.fd, native.c_str() + length, &st, 0) == 0
                            : ::stat(native.c_str(), &st) == 0;
    if (f.fd >= 0 && f.entriesLeft <= 0)
        close(f);
    return there;
}

void HeldFolders::open(std::uint32_t folder, const QString& folderText)
{
    Folder& f = m_folders[folder];
    // Only an absolute folder, so that the current folder plays no part.
    if (!folderText.startsWith(u'/') || m_heldCount >= capacity())
        return;
    // No folder that can be opened has a path this long; and the name
    // length is kept in few bits.
    if (folderText.size() >= PATH_MAX)
        return;
    std::string native = nativePath(folderText);
    if (native.back() != '/')
        native += '/';
    int fd = -1;
    do {
        fd = ::open(native.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // A folder that cannot be opened is looked through by the path, which
    // then fails or not as it always did.
    m_tried.push_back(folder);
    if (fd < 0) {
        f.fd = kUnopenable;
        return;
    }
    f.fd = fd;
    f.nativeLength = static_cast<std::uint32_t>(native.size());
    ++m_heldCount;
}

void HeldFolders::close(Folder& f)
{
    ::close(f.fd);
    f.fd = kClosed;
    --m_heldCount;
}

void HeldFolders::clear()
{
    for (const std::uint32_t folder : m_tried) {
        Folder& f = m_folders[folder];
        if (f.fd >= 0)
            close(f);
        // A folder that could not be opened may be there when next needed.
        f.fd = kClosed;
    }
    m_tried.clear();
    m_looksSinceClear = 0;
}

void HeldFolders::refresh()
{
    if (m_looksSinceClear >= kLooksPerOpen * m_tried.size())
        clear();
}

void HeldFolders::reset()
{
    clear();
    m_folders.clear();
}

std::size_t HeldFolders::capacity() const
{
    if (m_capacity == 0) {
        // A quarter of what the process may open, so that the files being
        // hashed and whatever else the program opens always find room.
        rlimit limit {};
        std::size_t room = kCapacity;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            room = std::min<std::size_t>(room, static_cast<std::size_t>(limit.rlim_cur / 4));
        m_capacity = std::max<std::size_t>(room, 1);
    }
    return m_capacity;
}
