// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboardexport.h"

#include "checksumtypes.h"
#include "nativepath.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Turns paths, model rows and stored lines into the texts for the clipboard, menus and export
// files. The functions share no state and can be called in any order. Those for paths cut at the
// last "/", and those for rows read the display text of each cell through the model interface. An
// export runs in two steps: exportedText joins the lines into one string, and writeExportFile
// encodes that string and saves it.
QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace

QString pathInForm(const QString& path, PathForm form, PathList list)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString fileName = path.mid(slash + 1);
    // For "/music/cd/a.sfv" the folder is "/music/cd" and its name "cd". A slash at 0 ("/a.sfv")
    // or none at all leaves both empty.
    const QString folder = slash > 0 ? path.left(slash) : QString();  // without its trailing "/"
    const QString folderName = lastComponent(folder);
    switch (form) {
    case PathForm::Complete: return path;
    case PathForm::FileName: return fileName;
    case PathForm::FolderName: return folderName;
    case PathForm::FolderAndFileName:
        // A file in the root has no folder name: "/a.sfv" stays "/a.sfv" for the summary list and
        // becomes "a.sfv" for the other two.
        if (folderName.isEmpty())
            return list == PathList::Summary ? u'/' + fileName : fileName;
        return folderName + u'/' + fileName;
    }
    return path;
}

QString columnText(const QAbstractItemModel& model, const QList<int>& rows, int id)
{
    QString text;
    // Checked before the loop, so an unknown column gives no text at all instead of one empty line
    // per row.
    if (id < 0 || id >= model.columnCount())
        return text;
    for (const int row : rows)
        text += model.index(row, id).data().toString() + QStringLiteral("\r\n");
    return text;
}

QString allColumnsText(const QAbstractItemModel& model, const QList<int>& rows)
{
    QString text;
    for (const int row : rows) {
        for (int id = 0; id < model.columnCount(); ++id)
            text += model.index(row, id).data().toString() + u'\t';
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString menuCaptionText(const QString& text)
{
    constexpr qsizetype maxLength = 80;
    // 81 characters become 77 plus "...". Cutting comes before the doubling of "&", so no pair is
    // torn apart, but each "&" may lengthen the result beyond 80.
    QString shown = text.size() > maxLength ? text.left(maxLength - 3) + QStringLiteral("...") : text;
    for (QChar& c : shown) {
        if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
            c = u' ';
    }
    return shown.replace(u'&', QStringLiteral("&&"));
}

QString statusPanelsText(const QStringList& panels)
{
    return panels.join(u'|');
}

QString proposedExportName(const tFREntry& entry, const QString& productName, const QString& randomPart)
{
    const QString& source = entry.sSFVFilename;
    const QString extension = aCHTypes[entry.eType].sExtension;
    if (source.isEmpty() || source.endsWith(u'/') || QFileInfo(source).isDir()) {
        QString folder = source;
        if (!folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
        return folder + productName + u'.' + randomPart + extension;
    }
    const qsizetype slash = source.lastIndexOf(u'/');
    const qsizetype dot = source.lastIndexOf(u'.');
    // Only a dot after the first character of the file name starts an extension: "/m/a.sfv" gives
    // "/m/a.export.sfv". A dot in a folder name or at the start of the file name does not count,
    // and the type's extension is appended instead.
    if (dot > slash + 1)
        return source.left(dot) + QStringLiteral(".export") + source.mid(dot);
    return source + QStringLiteral(".export") + extension;
}

QString exportedText(const LineStore& lines)
{
    QString text;
    text.reserve(lines.characterCount() + lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.isWide())
            text += lines.wideLine(i);
        else
            text += lines.narrowLine(i);
        text += u'\n';
    }
    return text;
}

bool writeExportFile(const QString& path, const LineStore& lines, bool utf16, QString* errorText)
{
    // QSaveFile collects the data in a temporary file and replaces path only in commit(), so a
    // failure before that leaves an existing file as it was.
    QSaveFile file(path);
    QByteArray bytes;
    if (utf16) {
        const QString text = exportedText(lines);
        bytes.reserve(2 + 2 * text.size());
        bytes.append("\xFF\xFE", 2);
        // The bytes are split by hand, low byte first, so the result does not depend on the
        // machine's byte order: U+20AC becomes AC 20.
        for (const QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    } else {
        // Names that are not valid UTF-8 are written back as the bytes they were.
        const std::string native = nativePath(exportedText(lines));
        bytes = QByteArray(native.data(), static_cast<qsizetype>(native.size()));
    }
    // The order matters: commit() runs only after a complete write, and errorString() below then
    // describes the step that failed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (errorText)
        *errorText = path + QStringLiteral(": ") + file.errorString();
    return false;
}
