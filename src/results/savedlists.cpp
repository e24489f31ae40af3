// SPDX-License-Identifier: GPL-3.0-or-later
#include "savedlists.h"

#include "checksumentries.h"
#include "checksumfileio.h"
#include "checksumreader.h"
#include "enginetexts.h"
#include "linegrammar.h"
#include "nativepath.h"
#include "rowwriters.h"
#include "safefileops.h"
#include "textencoding.h"

#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool isBlank(char16_t c)
{
    return c >= 1 && c <= 32;
}

bool isLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// A unit of a list text: a byte of the file or a UTF-16 unit of a text that
// a byte-order mark declared. Every delimiter is ASCII, so both split alike.
char16_t unitOf(char c)
{
    return static_cast<unsigned char>(c);
}

char16_t unitOf(char16_t c)
{
    return c;
}

QString fieldText(std::string_view bytes)
{
    return pathFromNative(bytes);
}

QString fieldText(std::u16string_view units)
{
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

// Most columns hold short numbers and words repeated on every line: a row
// shares such a text with the rows before it instead of holding its own.
class SharedFields {
public:
    QString take(QString field)
    {
        if (field.size() > 16)
            return field;
        const auto found = m_texts.constFind(field);
        if (found != m_texts.cend())
            return *found;
        if (m_texts.size() < 4096)
            m_texts.insert(field);
        return field;
    }

private:
    QSet<QString> m_texts;
};

// Splits text into lines of fields (the rules of splitListText) and hands
// each line's fields to onLine, with the line's number from 1. A line or
// field holding U+0000 is refused: a path with it would name another path
// at every POSIX call.
template <class Unit, class OnLine>
bool forEachListLine(std::basic_string_view<Unit> text, qsizetype maxFields, SharedFields& shared, OnLine onLine,
                     QString* errorText)
{
    const auto fail = [errorText](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    const std::size_t n = text.size();
    const auto at = [&text](std::size_t k) { return unitOf(text[k]); };
    const auto tooLong = [](std::size_t length) { return length > static_cast<std::size_t>(maxSavedListLineLength); };
    QStringList fields;
    std::basic_string<Unit> quoted;
    qsizetype lineCount = 0;
    std::size_t i = 0;
    while (i < n) {
        if (lineCount >= maxSavedListLines)
            return fail(enginetexts::text("sListTooManyLines").arg(maxSavedListLines));
        const qsizetype line = lineCount + 1;
        const std::size_t lineStart = i;
        fields.clear();
        bool pendingField = false;  // a "|" was read: a field follows, if only an empty one
        const auto add = [&fields, &shared, maxFields](QString field) {
            if (fields.size() < maxFields)
                fields.append(shared.take(std::move(field)));
        };
        for (;;) {
            while (i < n && isBlank(at(i)) && !isLineEnd(at(i)))
                ++i;
            if (i >= n || isLineEnd(at(i))) {
                if (pendingField)
                    add(QString());
                break;
            }
            if (at(i) == u'"') {
                ++i;
                quoted.clear();
                for (;;) {
                    if (i >= n)
                        return fail(enginetexts::text("sListLineQuoteNotClosed").arg(line));
                    if (at(i) == u'"') {
                        if (i + 1 < n && at(i + 1) == u'"') {
                            quoted += text[i];
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (at(i) == 0)
                        return fail(enginetexts::text("sListLineHoldsNul").arg(line));
                    quoted += text[i++];
                    if (tooLong(i - lineStart))
                        return fail(enginetexts::text("sListLineTooLong").arg(line));
                }
                add(fieldText(std::basic_string_view<Unit>(quoted)));
            } else {
                const std::size_t start = i;
                while (i < n && at(i) != u'|' && !isBlank(at(i))) {
                    if (at(i) == 0)
                        return fail(enginetexts::text("sListLineHoldsNul").arg(line));
                    ++i;
                }
                add(fieldText(text.substr(start, i - start)));
            }
            pendingField = false;
            while (i < n && isBlank(at(i)) && !isLineEnd(at(i)))
                ++i;
            if (i < n && at(i) == u'|') {
                ++i;
                pendingField = true;
            }
            if (tooLong(i - lineStart))
                return fail(enginetexts::text("sListLineTooLong").arg(line));
        }
        if (i < n && at(i) == u'\r' && i + 1 < n && at(i + 1) == u'\n')
            i += 2;
        else if (i < n)
            ++i;
        ++lineCount;
        if (!onLine(fields, line))
            return false;
    }
    return true;
}

// A list or side file's text: a byte-order mark decides its encoding;
// without one the bytes are taken as this platform's file names are, so a
// name that is not valid UTF-8 comes back as it was written. The file's
// bytes are split as they stand; only a UTF-16 text is converted first.
template <class Visit>
bool visitListText(const QByteArray& bytes, Visit visit)
{
    const auto view = [&bytes](qsizetype from) {
        return std::string_view(bytes.constData() + from, static_cast<std::size_t>(bytes.size() - from));
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return visit(view(3));
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (!littleEndian && !bytes.startsWith("\xFE\xFF"))
        return visit(view(0));
    std::u16string units(static_cast<std::size_t>((bytes.size() - 2) / 2), u'\0');
    for (std::size_t k = 0; k < units.size(); ++k) {
        const auto first = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 + 2 * k)]);
        const auto second = static_cast<unsigned char>(bytes[static_cast<qsizetype>(3 + 2 * k)]);
        units[k] = littleEndian ? static_cast<char16_t>(first | (second << 8))
                                : static_cast<char16_t>((first << 8) | second);
    }
    return visit(std::u16string_view(units));
}

bool writeWhole(const QString& Filename, const QByteArray& bytes, QString* errorText)
{
    QSaveFile file(Filename);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (errorText)
        *errorText = Filename + QStringLiteral(": ") + file.errorString();
    return false;
}

QByteArray encodeLines(const QStringList& lines)
{
    std::string bytes;
    for (const QString& line : lines) {
        appendNativePath(bytes, line);
        bytes += '\n';
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

template <class Model>
QStringList listLines(const Model& list)
{
    QStringList lines;
    for (int i = 0; i < list.rowCount(); ++i) {
        const auto& row = list.row(i);
        QStringList fields{row.Caption, QString::number(row.StateIndex)};
        for (const QString& sub : row.SubItems)
            fields.append(sub);
        lines.append(joinListFields(fields));
    }
    return lines;
}

// Fills a row from the fields of its line; false for a line without a
// state image and a first sub-item, or with a state image that is none.
template <class Row>
bool rowFromFields(const QStringList& fields, Row& row)
{
    if (fields.size() < 3)
        return false;
    bool isNumber = false;
    const int state = fields.at(1).toInt(&isNumber);
    if (!isNumber || state < -1 || (state > eliAllOK && state != eliPending))
        return false;
    row.Caption = fields.at(0);
    row.StateIndex = state;
    for (qsizetype k = 2; k < fields.size() && k - 2 < Row::subItemCount; ++k)
        row.SubItems[static_cast<std::size_t>(k - 2)] = fields.at(k);
    return true;
}

// Reads the rows of a list file, each through rowFromFields; false, with
// the error text, for a file that cannot be read or a line that is refused.
template <class Row>
bool readListRows(const QString& Filename, qsizetype maxFields, QList<Row>& rows, QString& errorText)
{
    const FileReadResult read = readRegularFile(Filename, maxSavedListSize);
    if (!read.ok) {
        errorText = Filename + QStringLiteral(": ") + read.errorText;
        return false;
    }
    // Room for every row at once: growing a list of a million rows would
    // hold the old and the new storage side by side.
    rows.reserve(std::min<qsizetype>(std::count(read.data.cbegin(), read.data.cend(), '\n') + 1, maxSavedListLines));
    SharedFields shared;
    const auto onLine = [&rows, &errorText](const QStringList& fields, qsizetype line) {
        Row row;
        if (!rowFromFields(fields, row)) {
            errorText = enginetexts::text("sListLine").arg(line);
            return false;
        }
        rows.append(std::move(row));
        return true;
    };
    const bool ok = visitListText(read.data, [&](auto text) {
        return forEachListLine(text, maxFields, shared, onLine, &errorText);
    });
    if (!ok)
        rows.clear();
    return ok;
}

// The lines of a side file, empty ones left out; false, with the error
// text, for a file that cannot be read, too many lines or a line with U+0000.
bool readSideLines(const QString& sideFile, QStringList& side, QString& errorText)
{
    const FileReadResult read = readRegularFile(sideFile, maxSavedListSize);
    if (!read.ok) {
        errorText = sideFile + QStringLiteral(": ") + read.errorText;
        return false;
    }
    return visitListText(read.data, [&](auto text) {
        std::size_t i = 0;
        const std::size_t n = text.size();
        while (i < n) {
            std::size_t end = i;
            while (end < n && !isLineEnd(unitOf(text[end])))
                ++end;
            if (end > i) {
                const auto line = text.substr(i, end - i);
                if (std::any_of(line.cbegin(), line.cend(), [](auto c) { return unitOf(c) == 0; })) {
                    errorText = sideFile + QStringLiteral(": ") + enginetexts::text("sListLineHoldsNul").arg(side.size() + 1);
                    return false;
                }
                if (side.size() >= maxSavedListLines) {
                    errorText = sideFile + enginetexts::text("sListTooManyLinesAfter").arg(maxSavedListLines);
                    return false;
                }
                side.append(fieldText(line));
            }
            i = end + 1;
        }
        return true;
    });
}

// Whether name is the plain name of a checksum file directly in the
// absolute folder caption (ending with "/"), with no "." or ".." on the way:
// only then is the caption the folder of the checksum file the row stands for.
bool isFolderOfItsChecksumFile(const QString& caption, const QString& name)
{
    const auto isDots = [](QStringView part) { return part == QLatin1String(".") || part == QLatin1String(".."); };
    if (!caption.startsWith(u'/') || name.isEmpty() || name.contains(u'/') || isDots(name))
        return false;
    for (const QStringView part : QStringView(caption).split(u'/')) {
        if (isDots(part))
            return false;
    }
    return true;
}

// Every path the checksum file at path lists, as a check of it would name
// its files; empty when it is no regular file or too large.
QSet<QString> listedPaths(const QString& folder, const QString& path, eChecksumType type)
{
    QSet<QString> listed;
    const FileReadResult read = readRegularFile(path, maxChecksumFileSize);
    if (!read.ok)
        return listed;
    LineStore lines;
    if (!sortedChecksumLines(decodeChecksumText(read.data, false).text, lines))
        return listed;
    std::vector<bool> usable(static_cast<std::size_t>(lines.size()), false);
    QString line;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines.lineInto(i, line);
        bool isComment = false;
        usable[static_cast<std::size_t>(i)] = fTextPosOK(type, line, isComment);
    }
    lines.keepOnly(usable);
    const ChecksumEntries entries = parseChecksumLines(type, lines, folder, path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QString listedPath = entries.folder(i);
        if (!listedPath.endsWith(u'/'))
            listedPath += u'/';
        listed.insert(listedPath + entries.fileName(i));
    }
    return listed;
}

}  // namespace

QString joinListFields(const QStringList& fields)
{
    QString line;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            line += u'|';
        const QString& field = fields.at(k);
        const bool quote = std::any_of(field.cbegin(), field.cend(),
                                       [](QChar c) { return c == u'"' || c == u'|' || isBlank(c.unicode()); });
        if (!quote) {
            line += field;
            continue;
        }
        line += u'"';
        for (const QChar c : field) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    }
    return line;
}

std::optional<QList<QStringList>> splitListText(QStringView text, qsizetype maxFields, QString* errorText)
{
    QList<QStringList> lines;
    SharedFields shared;
    const auto units = std::u16string_view(reinterpret_cast<const char16_t*>(text.data()),
                                           static_cast<std::size_t>(text.size()));
    const auto onLine = [&lines](const QStringList& fields, qsizetype) {
        lines.append(fields);
        return true;
    };
    if (!forEachListLine(units, maxFields, shared, onLine, errorText))
        return std::nullopt;
    return lines;
}

std::optional<eChecksumType> GetChecksumType(const QString& s)
{
    const qsizetype dot = s.lastIndexOf(u'.');
    if (dot < 0 || s.indexOf(u'/', dot) >= 0)
        return std::nullopt;
    const QString ext = s.mid(dot);
    std::optional<eChecksumType> found;
    for (const tCHType& type : aCHTypes) {
        if (ext.compare(type.sExtension, Qt::CaseInsensitive) == 0)
            return type.eChT;
        // A later row's additional extension replaces an earlier one's.
        if (type.AddExt.contains(ext.toLower()))
            found = type.eChT;
    }
    return found;
}

QString recheckFileOf(const QString& Filename)
{
    return Filename + QStringLiteral(".recheck");
}

QStringList filesReplacedBySave(const QString& Filename)
{
    QStringList files;
    for (const QString& path : {Filename, recheckFileOf(Filename)}) {
        if (pathKind(path) != PathKind::Missing)
            files.append(path);
    }
    return files;
}

bool SaveListviewItems(const QString& Filename, const SummaryModel& list, const tFR& results, QString* errorText,
                       const QStringList& agreedToReplace)
{
    QStringList side;
    for (int i = 0; i < list.rowCount(); ++i) {
        const int index = list.resultEntryIndex(i, results);
        if (index < 0)
            continue;
        const tFREntry& entry = results.Content[static_cast<std::size_t>(index)];
        // A failed-only recheck empties the element of a file it took up again.
        for (const QString& path : entry.sBadFilenames) {
            if (!path.isEmpty())
                side.append(path);
        }
        for (const QString& path : entry.sMissingFilenames) {
            if (!path.isEmpty())
                side.append(path);
        }
    }
    // Whatever stands under either name now and was not named to the user
    // stays, and nothing is written.
    for (const QString& present : filesReplacedBySave(Filename)) {
        if (!agreedToReplace.contains(present)) {
            if (errorText)
                *errorText = enginetexts::text("sListNotReplacedWithoutConsent").arg(present);
            return false;
        }
    }
    if (!writeWhole(Filename, encodeLines(listLines(list)), errorText))
        return false;
    const QString sideFile = recheckFileOf(Filename);
    if (!side.isEmpty())
        return writeWhole(sideFile, encodeLines(side), errorText);
    // An older side file would give a later load failures this list does
    // not have; the user agreed to replace it with the list.
    struct stat st {};
    const std::string native = nativePath(sideFile);
    if (::lstat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(native.c_str()) != 0) {
        if (errorText)
            *errorText = sideFile + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool SaveListviewItems(const QString& Filename, const BadMissingModel& list, QString* errorText)
{
    return writeWhole(Filename, encodeLines(listLines(list)), errorText);
}

LoadedList<SummaryRow> readSummaryList(const QString& Filename)
{
    LoadedList<SummaryRow> loaded;
    if (!readListRows(Filename, maxSummaryListFields, loaded.rows, loaded.errorText))
        return loaded;
    for (SummaryRow& row : loaded.rows) {
        // Captions of lists from the original platform end in "\".
        if (row.Caption.endsWith(u'\\'))
            row.Caption.chop(1);
        if (!row.Caption.endsWith(u'/'))
            row.Caption += u'/';
        if (row.SubItems[0].isEmpty())
            continue;
        if (!isFolderOfItsChecksumFile(row.Caption, row.SubItems[0])) {
            // Shown with the warning marker, and paired with nothing, so
            // that no command ever acts on its folder.
            row.ImageIndex = 1;
            ++loaded.refusedRows;
            continue;
        }
        row.ResultKey = row.Caption + row.SubItems[0];
    }

    QStringList side;
    const QString sideFile = recheckFileOf(Filename);
    if (pathKind(sideFile) != PathKind::Missing && !readSideLines(sideFile, side, loaded.errorText)) {
        // Nothing of the list is loaded, so no row of it was refused either.
        loaded.rows.clear();
        loaded.refusedRows = 0;
        return loaded;
    }
    loaded.ok = true;
    if (side.isEmpty())
        return loaded;

    // A listed path begins with the folder of its checksum file, so a row
    // whose folder begins no side path never needs its checksum file read;
    // and each checksum file is read once, for the first row that names it.
    std::vector<std::pair<QString, qsizetype>> sorted;
    sorted.reserve(static_cast<std::size_t>(side.size()));
    for (qsizetype k = 0; k < side.size(); ++k)
        sorted.emplace_back(side.at(k), k);
    std::sort(sorted.begin(), sorted.end());
    QSet<QString> readKeys;
    for (const SummaryRow& row : std::as_const(loaded.rows)) {
        if (row.ResultKey.isEmpty())
            continue;
        auto first = std::lower_bound(sorted.cbegin(), sorted.cend(), row.Caption,
                                      [](const auto& entry, const QString& prefix) { return entry.first < prefix; });
        if (first == sorted.cend() || !first->first.startsWith(row.Caption))
            continue;
        const std::optional<eChecksumType> type = GetChecksumType(row.ResultKey);
        if (!type || readKeys.contains(row.ResultKey))
            continue;
        readKeys.insert(row.ResultKey);
        const QSet<QString> listed = listedPaths(row.Caption, row.ResultKey, *type);
        if (listed.isEmpty())
            continue;
        const QString root = canonicalFolder(row.Caption);
        std::vector<qsizetype> taken;
        for (auto it = first; it != sorted.cend() && it->first.startsWith(row.Caption); ++it) {
            if (listed.contains(it->first) && isInsideFolderTree(it->first, root))
                taken.push_back(it->second);
        }
        if (taken.empty())
            continue;
        std::sort(taken.begin(), taken.end());
        tFREntry entry;
        for (const qsizetype k : taken)
            entry.sMissingFilenames.append(side.at(k));
        entry.eType = *type;
        entry.sSFVFilename = row.ResultKey;
        entry.iChecks = 1;
        loaded.results.Content.push_back(std::move(entry));
        ++loaded.results.iaFileLen;
    }
    return loaded;
}

LoadedList<BadMissingRow> readBadMissingList(const QString& Filename)
{
    LoadedList<BadMissingRow> loaded;
    loaded.ok = readListRows(Filename, maxBadMissingListFields, loaded.rows, loaded.errorText);
    return loaded;
}

namespace {

template <class Model, class Loaded>
int applyLoaded(Model& list, tFR& results, Loaded loaded, QString* errorText)
{
    results = tFR{};
    if (!loaded.ok) {
        list.clear();
        if (errorText)
            *errorText = loaded.errorText;
        return 0;
    }
    results = std::move(loaded.results);
    list.setRows(std::move(loaded.rows));
    return list.rowCount();
}

}  // namespace

int LoadListviewItems(const QString& Filename, SummaryModel& list, tFR& results, QString* errorText,
                      int* refusedRows)
{
    LoadedList<SummaryRow> loaded = readSummaryList(Filename);
    if (refusedRows)
        *refusedRows = loaded.refusedRows;
    return applyLoaded(list, results, std::move(loaded), errorText);
}

int LoadListviewItems(const QString& Filename, BadMissingModel& list, tFR& results, QString* errorText)
{
    return applyLoaded(list, results, readBadMissingList(Filename), errorText);
}
