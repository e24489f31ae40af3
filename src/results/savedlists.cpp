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

#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The text of a list or side file: a byte-order mark decides its encoding;
// without one the bytes are taken as this platform's file names are, so a
// name that is not valid UTF-8 comes back as it was written.
QString decodeListText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeChecksumText(bytes, false).text;
    return pathFromNative(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
        bytes += "\r\n";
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

bool readListText(const QString& Filename, QString& text, QString& errorText)
{
    const FileReadResult read = readRegularFile(Filename, maxSavedListSize);
    if (!read.ok) {
        errorText = Filename + QStringLiteral(": ") + read.errorText;
        return false;
    }
    text = decodeListText(read.data);
    return true;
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
                                       [](QChar c) { return c == u'"' || c == u'|' || isBlank(c); });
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
    const auto fail = [errorText](const QString& why) -> std::optional<QList<QStringList>> {
        if (errorText)
            *errorText = why;
        return std::nullopt;
    };
    QList<QStringList> lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (lines.size() >= maxSavedListLines)
            return fail(enginetexts::text("sListTooManyLines").arg(maxSavedListLines));
        const qsizetype lineStart = i;
        QStringList fields;
        bool pendingField = false;  // a "|" was read: a field follows, if only an empty one
        const auto add = [&fields, maxFields](const QString& field) {
            if (fields.size() < maxFields)
                fields.append(field);
        };
        for (;;) {
            while (i < n && isBlank(text[i]) && !isLineEnd(text[i]))
                ++i;
            if (i >= n || isLineEnd(text[i])) {
                if (pendingField)
                    add(QString());
                break;
            }
            QString field;
            if (text[i] == u'"') {
                ++i;
                for (;;) {
                    if (i >= n)
                        return fail(enginetexts::text("sListLineQuoteNotClosed").arg(lines.size() + 1));
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                    if (i - lineStart > maxSavedListLineLength)
                        return fail(enginetexts::text("sListLineTooLong").arg(lines.size() + 1));
                }
            } else {
                while (i < n && text[i] != u'|' && !isBlank(text[i]))
                    field += text[i++];
            }
            add(field);
            pendingField = false;
            while (i < n && isBlank(text[i]) && !isLineEnd(text[i]))
                ++i;
            if (i < n && text[i] == u'|') {
                ++i;
                pendingField = true;
            }
            if (i - lineStart > maxSavedListLineLength)
                return fail(enginetexts::text("sListLineTooLong").arg(lines.size() + 1));
        }
        if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            i += 2;
        else if (i < n)
            ++i;
        lines.append(fields);
    }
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

bool SaveListviewItems(const QString& Filename, const SummaryModel& list, const tFR& results, QString* errorText)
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
    if (!writeWhole(Filename, encodeLines(listLines(list)), errorText))
        return false;
    const QString sideFile = recheckFileOf(Filename);
    if (!side.isEmpty())
        return writeWhole(sideFile, encodeLines(side), errorText);
    // An older side file would give a later load failures this list does not have.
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
    QString text;
    if (!readListText(Filename, text, loaded.errorText))
        return loaded;
    const auto lines = splitListText(text, maxSummaryListFields, &loaded.errorText);
    if (!lines)
        return loaded;
    for (const QStringList& fields : *lines) {
        SummaryRow row;
        if (!rowFromFields(fields, row)) {
            loaded.errorText = enginetexts::text("sListLine").arg(loaded.rows.size() + 1);
            loaded.rows.clear();
            return loaded;
        }
        // Captions of lists from the original platform end in "\".
        if (row.Caption.endsWith(u'\\'))
            row.Caption.chop(1);
        if (!row.Caption.endsWith(u'/'))
            row.Caption += u'/';
        if (!row.SubItems[0].isEmpty())
            row.ResultKey = row.Caption + row.SubItems[0];
        loaded.rows.append(row);
    }

    QStringList side;
    const QString sideFile = recheckFileOf(Filename);
    if (pathKind(sideFile) != PathKind::Missing) {
        QString sideText;
        if (!readListText(sideFile, sideText, loaded.errorText)) {
            loaded.rows.clear();
            return loaded;
        }
        side = sideText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
        if (side.size() > maxSavedListLines) {
            loaded.errorText = sideFile + enginetexts::text("sListTooManyLinesAfter").arg(maxSavedListLines);
            loaded.rows.clear();
            return loaded;
        }
    }
    if (side.isEmpty()) {
        loaded.ok = true;
        return loaded;
    }
    for (const SummaryRow& row : std::as_const(loaded.rows)) {
        if (row.ResultKey.isEmpty())
            continue;
        const std::optional<eChecksumType> type = GetChecksumType(row.ResultKey);
        if (!type)
            continue;
        const QSet<QString> listed = listedPaths(row.Caption, row.ResultKey, *type);
        if (listed.isEmpty())
            continue;
        const QString root = canonicalFolder(row.Caption);
        tFREntry entry;
        for (const QString& path : std::as_const(side)) {
            if (listed.contains(path) && isInsideFolderTree(path, root))
                entry.sMissingFilenames.append(path);
        }
        if (entry.sMissingFilenames.isEmpty())
            continue;
        entry.eType = *type;
        entry.sSFVFilename = row.ResultKey;
        entry.iChecks = 1;
        loaded.results.Content.push_back(std::move(entry));
        ++loaded.results.iaFileLen;
    }
    loaded.ok = true;
    return loaded;
}

LoadedList<BadMissingRow> readBadMissingList(const QString& Filename)
{
    LoadedList<BadMissingRow> loaded;
    QString text;
    if (!readListText(Filename, text, loaded.errorText))
        return loaded;
    const auto lines = splitListText(text, maxBadMissingListFields, &loaded.errorText);
    if (!lines)
        return loaded;
    for (const QStringList& fields : *lines) {
        BadMissingRow row;
        if (!rowFromFields(fields, row)) {
            loaded.errorText = enginetexts::text("sListLine").arg(loaded.rows.size() + 1);
            loaded.rows.clear();
            return loaded;
        }
        loaded.rows.append(row);
    }
    loaded.ok = true;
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

int LoadListviewItems(const QString& Filename, SummaryModel& list, tFR& results, QString* errorText)
{
    return applyLoaded(list, results, readSummaryList(Filename), errorText);
}

int LoadListviewItems(const QString& Filename, BadMissingModel& list, tFR& results, QString* errorText)
{
    return applyLoaded(list, results, readBadMissingList(Filename), errorText);
}
