/*
 * Keeps the entries of a checksum list as small records that point into the text of its lines, and
 * builds the strings only when they are asked for. parseChecksumLines hands over the lines first,
 * then adds a record for each: spans within the line, or copied strings for a line that holds just
 * a hash. Folder names are kept once each in a table, and records carry an index into it. The
 * spans mean something only together with the lines they were taken from.
 */
#include "checksumentries.h"

#include "linegrammar.h"
#include "pathtext.h"

#include <stdexcept>

ChecksumEntries::ChecksumEntries(std::initializer_list<tCSEntry> entries)
{
    for (const tCSEntry& entry : entries)
        push_back(entry);
}

ChecksumEntries& ChecksumEntries::operator=(std::initializer_list<tCSEntry> entries)
{
    *this = ChecksumEntries(entries);
    return *this;
}

QString ChecksumEntries::part(const Item& item, bool file) const
{
    // The ownLine bit tells where the text lives. If set, the other bits index m_own, where a
    // checksum is followed by its file name.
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
    // Checked before anything is appended, so a throw leaves the list unchanged. The second entry
    // added this way finds size 2 and puts its checksum at 2 and its name at 3; neither index may
    // reach the flag bit.
    if (static_cast<std::uint64_t>(m_own.size()) + 2 > ownLine)
        throw std::length_error("too many checksum entries");
    const auto line = static_cast<std::uint32_t>(m_own.size());
    m_own.append(QStringView(entry.sCRC));
    m_own.append(QStringView(entry.sFilename));
    m_items.push_back(Item{ownLine | line, folderIndex(entry.sDirname), 0, 0, 0, 0});
}

// Must come before the entries read through it; another store set later would change what their
// spans mean.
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
    // The key views the stored string and not the argument, whose buffer parseChecksumLines
    // overwrites for the next line.
    m_folderIndex.insert(QStringView(m_folders.constLast()), m_lastFolder);
    return m_lastFolder;
}

void ChecksumEntries::appendFromLine(qsizetype line, qsizetype fileStart, qsizetype fileLength, qsizetype crcStart,
                                     qsizetype crcLength, std::uint32_t folder)
{
    // Lines are at most the store's 2^32 - 1 characters long, and fewer
    // than ownLine.
    if (static_cast<std::uint64_t>(line) >= ownLine)
        throw std::length_error("too many checksum entries");
    m_items.push_back(Item{static_cast<std::uint32_t>(line), folder, static_cast<std::uint32_t>(fileStart),
                           static_cast<std::uint32_t>(fileLength), static_cast<std::uint32_t>(crcStart),
                           static_cast<std::uint32_t>(crcLength)});
}

ChecksumEntries parseChecksumLines(eChecksumType m, const LineStore& lines, const QString& MyFolder,
                                   const QString& checksumFilePath)
{
    ChecksumEntries entries;
    entries.useLines(lines);
    entries.reserve(static_cast<std::size_t>(lines.size()));
    QString line;
    QString folder = MyFolder;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines.lineInto(i, line);
        if (m != ecsSFV && IsSingleHashOnly(lines, i)) {
            // The file name does not stand in such a line, so no span could point to it.
            entries.push_back(parseChecksumLine(m, line, MyFolder, true, checksumFilePath));
            continue;
        }
        const ChecksumLineSpans spans = checksumLineSpans(m, line);
        // The folder is MyFolder and the listed folders, "\" read as "/".
        folder.resize(MyFolder.size() + spans.foldersLength);
        // Writing starts behind MyFolder, which stays in place from line to line. With "/d/" and
        // the listed "a\b\", the length is 3 + 4 and the result "/d/a/b/"; with no listed folder
        // it is MyFolder alone.
        QChar* to = folder.data() + MyFolder.size();
        for (qsizetype k = 0; k < spans.foldersLength; ++k) {
            const QChar c = line.at(spans.foldersStart + k);
            to[k] = c == u'\\' ? QChar(u'/') : c;
        }
        entries.appendFromLine(i, spans.fileStart, spans.fileLength, spans.crcStart, spans.crcLength,
                               entries.folderIndex(folder));
    }
    return entries;
}
