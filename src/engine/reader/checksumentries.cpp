// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumentries.h"

#include "coreparts.h"
#include "linegrammar.h"
#include "pathtext.h"

#include <stdexcept>
#include <utility>
#include <vector>

// Holds checksum entries compactly: an item points either at spans of a line in the line store or,
// with the ownLine bit set, at two texts kept in m_own, and it carries the number of its folder in
// m_folders. The strings of an entry are put together when it is read. parseChecksumLines hands
// over the line store first and then adds either one entry through push_back or all lines in
// parallel through appendFromLines. Both ways number folders through folderIndex, so equal folders
// share one number.
ChecksumEntries::ChecksumEntries(std::initializer_list<tCSEntry> entries)
{
    for (const tCSEntry& entry : entries)
        push_back(entry);
}

// The new entries are built first, so a length_error from push_back leaves the old ones in place.
ChecksumEntries& ChecksumEntries::operator=(std::initializer_list<tCSEntry> entries)
{
    *this = ChecksumEntries(entries);
    return *this;
}

QString ChecksumEntries::part(const Item& item, bool file) const
{
    // Own texts come in pairs, checksum first: with the bit removed, 4 means checksum 4 and file
    // name 5 in m_own.
    if (item.line & ownLine) {
        const qsizetype line = item.line & ~ownLine;
        return m_own.at(file ? line + 1 : line);
    }
    const std::uint32_t start = file ? item.fileStart : item.crcStart;
    const std::uint32_t length = file ? item.fileLength : item.crcLength;
    if (m_lines.isWide())
        return m_lines.wideLine(item.line).sliced(start, length).toString();
    return QString(m_lines.narrowLine(item.line).sliced(start, length));
}

tCSEntry ChecksumEntries::operator[](std::size_t i) const
{
    const Item& item = m_items[i];
    return tCSEntry{part(item, true), m_folders.at(item.folder), part(item, false)};
}

QString ChecksumEntries::fileName(std::size_t i) const
{
    return part(m_items[i], true);
}

QString ChecksumEntries::folder(std::size_t i) const
{
    return m_folders.at(m_items[i].folder);
}

QString ChecksumEntries::checksum(std::size_t i) const
{
    return part(m_items[i], false);
}

QString ChecksumEntries::path(std::size_t i) const
{
    return entryPath(m_folders.at(m_items[i].folder), fileName(i));
}

void ChecksumEntries::push_back(const tCSEntry& entry)
{
    // Both new indexes must stay below ownLine, or the flag bit could no longer tell them from
    // line numbers.
    if (static_cast<std::uint64_t>(m_own.size()) + 2 > ownLine)
        throw std::length_error("too many checksum entries");
    const auto line = static_cast<std::uint32_t>(m_own.size());
    m_own.append(QStringView(entry.sCRC));
    m_own.append(QStringView(entry.sFilename));
    m_items.push_back(Item{ownLine | line, folderIndex(entry.sDirname), 0, 0, 0, 0});
}

// Must come before appendFromLines; items already taken from another store would from then on be
// read from this one.
void ChecksumEntries::useLines(const LineStore& lines)
{
    m_lines = lines;
}

std::uint32_t ChecksumEntries::folderIndex(QStringView folder)
{
    // Sorted entries mostly follow one in the same folder.
    if (m_lastFolder < static_cast<std::uint32_t>(m_folders.size()) && m_folders.at(m_lastFolder) == folder)
        return m_lastFolder;
    const auto found = m_folderIndex.constFind(folder);
    if (found != m_folderIndex.cend()) {
        m_lastFolder = *found;
        return m_lastFolder;
    }
    m_folders.append(folder.toString());
    m_lastFolder = static_cast<std::uint32_t>(m_folders.size() - 1);
    // The key is a view of the stored string, not of the caller's, so strings in m_folders must
    // stay unchanged while the index is in use.
    m_folderIndex.insert(QStringView(m_folders.constLast()), m_lastFolder);
    return m_lastFolder;
}

void ChecksumEntries::appendFromLines(eChecksumType m, const QString& MyFolder)
{
    const std::size_t first = m_items.size();
    const auto count = static_cast<std::size_t>(m_lines.size());
    // Lines are at most the store's 2^32 - 1 characters long, and fewer
    // than ownLine.
    if (count >= ownLine)
        throw std::length_error("too many checksum entries");
    // All slots exist before the parts start, so each part fills its own range and the container
    // does not grow under them.
    m_items.resize(first + count);
    const unsigned parts = partsFor(count);
    // Each part numbers the folders it meets in a table of its own; the
    // tables are then taken in order, so that the folders are numbered in
    // the order of their first entries, as one pass would number them.
    std::vector<QStringList> partFolders(parts);
    eachPartOnCores(parts, [&](unsigned part) {
        QStringList& folders = partFolders[part];
        QHash<QString, std::uint32_t> numbers;
        std::uint32_t last = 0;
        QString line;
        QString folder = MyFolder;
        for (std::size_t i = partBegin(count, parts, part); i < partBegin(count, parts, part + 1); ++i) {
            m_lines.lineInto(static_cast<qsizetype>(i), line);
            const ChecksumLineSpans spans = checksumLineSpans(m, line);
            // MyFolder stays at the front of the buffer and only the tail is rewritten: "/d/" with
            // the folder part "a\b\" gives "/d/a/b/".
            folder.resize(MyFolder.size() + spans.foldersLength);
            QChar* to = folder.data() + MyFolder.size();
            for (qsizetype k = 0; k < spans.foldersLength; ++k) {
                const QChar c = line.at(spans.foldersStart + k);
                to[k] = c == u'\\' ? QChar(u'/') : c;
            }
            // Sorted entries mostly follow one in the same folder.
            if (last >= static_cast<std::uint32_t>(folders.size()) || folders.at(last) != folder) {
                const auto found = numbers.constFind(folder);
                if (found != numbers.cend()) {
                    last = *found;
                } else {
                    last = static_cast<std::uint32_t>(folders.size());
                    folders.append(folder);
                    numbers.insert(folder, last);
                }
            }
            m_items[first + i] = Item{static_cast<std::uint32_t>(i), last, static_cast<std::uint32_t>(spans.fileStart),
                                      static_cast<std::uint32_t>(spans.fileLength),
                                      static_cast<std::uint32_t>(spans.crcStart),
                                      static_cast<std::uint32_t>(spans.crcLength)};
        }
    });
    std::vector<std::vector<std::uint32_t>> numbers(parts);
    for (unsigned part = 0; part < parts; ++part) {
        // If part 0 met A and B, part 1 met B and C, and no folder was known before, numbers[1]
        // holds 1 and 2, so B's local 0 becomes 1 below.
        for (const QString& folder : std::as_const(partFolders[part]))
            numbers[part].push_back(folderIndex(folder));
    }
    partFolders.clear();
    eachPartOnCores(parts, [&](unsigned part) {
        // The same count and parts give the same ranges as in the first pass, so each item is
        // looked up in the table of the part that numbered it.
        for (std::size_t i = partBegin(count, parts, part); i < partBegin(count, parts, part + 1); ++i) {
            Item& item = m_items[first + i];
            item.folder = numbers[part][item.folder];
        }
    });
}

ChecksumEntries parseChecksumLines(eChecksumType m, const LineStore& lines, const QString& MyFolder,
                                   const QString& checksumFilePath)
{
    ChecksumEntries entries;
    entries.useLines(lines);
    if (m != ecsSFV && IsSingleHashOnly(lines, 0)) {
        QString line;
        lines.lineInto(0, line);
        // The checksum file's path goes into this parse as well, and push_back keeps the result as
        // own text, since spans can refer only to the line itself.
        entries.push_back(parseChecksumLine(m, line, MyFolder, true, checksumFilePath));
        return entries;
    }
    entries.appendFromLines(m, MyFolder);
    return entries;
}
