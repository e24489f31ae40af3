// SPDX-License-Identifier: GPL-3.0-or-later
#include "selectionrules.h"

#include "enginetexts.h"
#include "runvalues.h"

namespace {

bool containsIgnoringCase(const QStringList& list, const QString& s)
{
    return list.contains(s, Qt::CaseInsensitive);
}

// The last component of a folder path, with or without its trailing "/".
QString lastFolderComponent(const QString& folder)
{
    // Trailing slashes go first, so "/a/b//" becomes "/a/b" and yields "b". For "/" nothing is
    // left and the result is empty.
    QStringView path(folder);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1).toString();
}

}  // namespace

QString invalidEntryMessage()
{
    return enginetexts::text("sPleaseEnterValidExtensionsExtOrFolders");
}

bool fCheckExt(const QString& s)
{
    return s.contains(u'*') || s.size() < 2 || !s.startsWith(u'.');
}

bool fCheckExtFolder(const QString& s)
{
    return !s.startsWith(u'/') || !s.endsWith(u'/');
}

bool skipEntryTextIsInvalid(const QString& t)
{
    // Both checks answer true for a bad entry, so t is wrong only when both do: ".nfo" passes the
    // first, "/sample/" the second, while "nfo" fails both. Empty text is let through because the
    // user may not have typed anything yet.
    return !t.isEmpty() && fCheckExt(t) && fCheckExtFolder(t);
}

QString skipEntryRefusal(const QString& t)
{
    // Unlike skipEntryTextIsInvalid, this refuses empty text too, since both checks are true for
    // it.
    return fCheckExt(t) && fCheckExtFolder(t) ? invalidEntryMessage() : QString();
}

bool addTypedEntry(QStringList& items, const QString& newItem)
{
    const QString item = newItem.toLower();
    if (containsIgnoringCase(items, item))
        return false;
    items.append(item);
    return true;
}

QString fileExtensionOf(const QString& name)
{
    // The last slash is compared with the last dot so that a dot in a folder name is not taken for
    // an extension: "/a.b/readme" has its dot at 2 and its slash at 4 and yields nothing.
    // "x.tar.gz" yields ".gz", and ".profile" is returned whole.
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return QString();
    return name.mid(dot);
}

bool skipListHoldsExtension(const QStringList& slSkiplist, const QString& fileName)
{
    const QString ext = fileExtensionOf(fileName);
    return !ext.isEmpty() && containsIgnoringCase(slSkiplist, ext);
}

bool SkipListExcludes(const tCHType& type, const QString& fileName, const QString& folder)
{
    if (!type.bEnableSkipList)
        return false;
    if (skipListHoldsExtension(type.slSkiplist, fileName))
        return true;
    // An empty component, as for the folder "/", must not reach the lookup, which would otherwise
    // search for "//".
    const QString component = lastFolderComponent(folder);
    return !component.isEmpty() && containsIgnoringCase(type.slSkiplist, u'/' + component + u'/');
}

QString skipListClipboardText(const QStringList& entries)
{
    QString text;
    for (const QString& entry : entries)
        text += entry + QStringLiteral("\r\n");
    return text;
}

int pasteIntoSkipList(QStringList& entries, const QString& clipboardText)
{
    const QStringView text = QStringView(clipboardText).left(skipListPasteMaxChars);
    int added = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QString line = text.mid(start, end - start).toString();
        // A CR LF pair counts as one line end, so the LF is stepped over here and does not start
        // an empty line of its own.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;

        // entries already holds the lines appended earlier in this paste, so repeats within the
        // pasted text are dropped as well.
        if (line.size() > skipListPasteMaxLineChars || fCheckExt(line) || containsIgnoringCase(entries, line))
            continue;
        entries.append(line);
        ++added;
    }
    return added;
}

bool fCheckAddExt(eChecksumType ec, const QString& s)
{
    if (fCheckExt(s))
        return false;
    for (const tCHType& row : aCHTypes) {
        if (row.sExtension.compare(s, Qt::CaseInsensitive) == 0)
            return false;
        // The type's own additional extensions are left out of this test, so a repeat within one
        // type passes here; SetAdditionalExtensions drops it.
        if (row.eChT != ec && containsIgnoringCase(row.AddExt, s))
            return false;
    }
    return true;
}

void SetAdditionalExtensions(const std::array<QStringList, checksumTypeCount>& stored)
{
    // Every row is emptied before the first is filled, because fCheckAddExt looks at the lists of
    // all other types. An old value left in a later row would refuse the same extension for an
    // earlier one.
    for (tCHType& row : aCHTypes)
        row.AddExt.clear();
    for (tCHType& row : aCHTypes) {
        for (const QString& value : stored[row.eChT]) {
            if (fCheckAddExt(row.eChT, value) && !containsIgnoringCase(row.AddExt, value))
                row.AddExt.append(value.toLower());
        }
    }
}

QString additionalExtensionRefusal(const QString& t)
{
    if (fCheckExt(t))
        return invalidEntryMessage();
    const auto refusal = [](const tCHType& row, const QString& ext) {
        return enginetexts::text("sDoNotUseAnExtensionWhichIsAlreadyUsedFor")
            .arg(row.sDescription, ext);
    };
    for (const tCHType& row : aCHTypes) {
        if (row.sExtension.compare(t, Qt::CaseInsensitive) == 0)
            return refusal(row, row.sExtension);
        for (const QString& x : row.AddExt) {
            if (x.compare(t, Qt::CaseInsensitive) == 0)
                return refusal(row, x);
        }
    }
    return QString();
}

bool autoDeletePatternAccepted(const QString& t)
{
    // Only the pattern's own extension is tested: "*.*" can still match checksum files, which is
    // why AutoDeleteFiles tests each matched name again.
    return t.size() >= 2 && !FileExtMatchesChecksumFileType(fileExtensionOf(t).toLower());
}

void applyHiddenFilesOption(bool bDontIncludeHidden)
{
    // FileSearchAttr is shared state that AutoDeleteFiles reads when it lists a folder, so the
    // option has to be applied before the run starts.
    FileSearchAttr = bDontIncludeHidden ? fileSearchWithoutHidden : fileSearchAllEntries;
}

bool fileSearchSees(int attrMask, bool hidden, bool folder)
{
    constexpr int hiddenAttribute = 2;
    constexpr int folderAttribute = 16;
    // With mask 509 the bit of value 2 is clear and that of value 16 set, so folders are seen but
    // a hidden folder is not.
    return (!hidden || (attrMask & hiddenAttribute) != 0) && (!folder || (attrMask & folderAttribute) != 0);
}
