// SPDX-License-Identifier: GPL-3.0-or-later
#include "pastedlist.h"

#include "linegrammar.h"

namespace {

// Turns pasted text into name and value lines that can be checked like a checksum file.
// FormatClipboard splits the text, has each line cleaned and judged, and refuses names that lead
// outside the folder, counting what it drops.
constexpr qsizetype pastedCrcLength = 8;

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

}  // namespace

// Cleans line in place, so the caller must take name and value from the changed line.
bool IsClipboardChecksumLine(eChecksumType type, QString& line, bool& isComment)
{
    line.removeIf(isControl);
    while (line.endsWith(u' '))
        line.chop(1);
    isComment = false;
    if (line.isEmpty())
        return false;
    const QChar commentChar = aCHTypes[type].CommentChar;
    isComment = (!commentChar.isNull() && line.at(0) == commentChar) || IsInvalidFileNameChar(line);
    if (isComment)
        return false;
    // The last field is not tested further: a line whose value is no CRC
    // is kept, so that its file is reported bad rather than never checked.
    const qsizetype firstBlank = line.indexOf(u' ');
    const qsizetype lastBlank = line.lastIndexOf(u' ');
    // For "a.bin 1234ABCD" the blank is at 5 and the size is 14, so 14 - 5 - 1 gives 8. A line
    // without a blank fails on firstBlank.
    return firstBlank >= 1 && line.size() - lastBlank - 1 == pastedCrcLength;
}

bool pastedNameStaysInFolder(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    // Only a whole part counts: a..b passes, while x/../y is refused.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return !parts.contains(QStringLiteral(".."));
}

bool FormatClipboard(const QString& text, QStringList& cc, eClipboardType bType, int& iDel, int* refusedNames)
{
    if (text.size() < minPastedTextSize || bType != ectSRRDb)
        return false;
    iDel = 0;
    int refused = 0;
    QStringList kept;
    for (QString line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n')
                            .split(u'\n')) {
        bool isComment = false;
        if (!IsClipboardChecksumLine(ecsSFV, line, isComment)) {
            ++iDel;
            continue;
        }
        const QString name = line.left(line.indexOf(u' '));
        if (!pastedNameStaysInFolder(name)) {
            ++iDel;
            ++refused;
            continue;
        }
        // Fields in between are dropped: "a.bin 500 1234ABCD" becomes "a.bin 1234ABCD".
        kept.append(name + u' ' + line.right(pastedCrcLength));
    }
    // A line break at the end starts no line.
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        --iDel;
    cc = kept;
    if (refusedNames)
        *refusedNames = refused;
    return !cc.isEmpty();
}

QString clipboardPreviewCaption(const QString& text)
{
    QString caption = text.left(50);
    for (QChar& c : caption) {
        if (isControl(c))
            c = u' ';
    }
    // Doubled so that Qt shows the ampersand instead of taking it as a shortcut mark. Done after
    // the cut to 50 characters, so no pair is split.
    return caption.replace(u'&', QStringLiteral("&&")) + QStringLiteral(" ...");
}
