// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

// The folders of a checksum file's entries held open, so that the look at
// each listed file walks its name alone instead of every folder of its path
// again. A folder is opened when the first of enough entries comes to be
// looked at, whatever order the entries come in, and closed after the last.
//
// A handle stays with the folder it found when it was opened, whatever is
// renamed or moved later: clear() closes them all before anything may do
// so, and whoever holds this sees to it.
class HeldFolders {
public:
    // Opening and closing cost two system calls, which a handful of looks
    // do not earn back.
    static constexpr int kMinEntries = 16;
    // Folders open at once at most; fewer when the process may open few
    // files. Beyond that, files are looked at by their whole path.
    static constexpr std::size_t kCapacity = 256;

    HeldFolders() = default;
    ~HeldFolders() { clear(); }
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    // A checksum file whose entries lie in folders 0 to entriesIn.size() - 1,
    // entriesIn[f] of them in folder f, each to be looked at once.
    void plan(std::vector<int> entriesIn);

    // Fills st from a look, links followed, at the file that the path
    // `native` names: the native form of an entry's path, its folder
    // `folderText` (number `folder`) and its name joined by entryPath. Relative to the folder held open when it is worth it
    // and can be, else by the whole path. Either way, true exactly when
    // ::stat(native) would be true now; st is what it would give.
    bool look(std::uint32_t folder, const QString& folderText, const std::string& native, struct stat& st);

    // Closes every folder held; later looks open them again as needed.
    void clear();
    // clear(), when the looks since the last one have paid for opening the
    // folders again: called now and then, it keeps no handle old for long
    // without letting the opening outweigh the looks.
    void refresh();
    // Ends the plan too.
    void reset();

    std::size_t heldCount() const { return m_heldCount; }

private:
    // Small, since a list may have as many folders as files.
    struct Folder {
        std::int32_t entriesLeft = 0;   // not looked at yet
        std::int32_t fd = kClosed;
        std::uint32_t nativeLength = 0;  // of the folder's native form with its "/"
    };
    static constexpr std::int32_t kClosed = -1;
    static constexpr std::int32_t kUnopenable = -2;  // tried and failed since the last clear()
    // Opens folder f, unless that is not worth it or cannot be done.
    void open(std::uint32_t folder, const QString& folderText);
    void close(Folder& f);
    std::size_t capacity() const;

    std::vector<Folder> m_folders;
    // The folders opened or found unopenable since the last clear(), so
    // that a clear() for every bad file of a list costs little.
    std::vector<std::uint32_t> m_tried;
    std::size_t m_heldCount = 0;
    std::size_t m_looksSinceClear = 0;
    // Looks through a held folder that pay for opening it once more.
    static constexpr std::size_t kLooksPerOpen = 32;
    mutable std::size_t m_capacity = 0;  // 0: not worked out yet
};
