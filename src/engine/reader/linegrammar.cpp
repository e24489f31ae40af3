// SPDX-License-Identifier: GPL-3.0-or-later
#include "linegrammar.h"

#include "enginetexts.h"
#include "readersink.h"
#include "rowwriters.h"
#include "runvalues.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A whole SFV line of this text is a comment.
const QString kSfvSeparatorLine = QStringLiteral("G/----");

bool mustEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0x200E
        || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendEscaped(QString& out, char16_t c)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const int width = c < 0x100 ? 2 : 4;
    out.append(c < 0x100 ? u"\\x" : u"\\u");
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4)
        out.append(QChar(digits[(c >> shift) & 0xF]));
}

// Drops blanks and control characters around a checksum, so that a TAB or
// other stray character at a line's end does not spoil the comparison.
QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= u' ')
        --end;
    return s.sliced(begin, end - begin);
}

bool isCompleteSfvLine(const QString& line)
{
    // The name takes at least one character before the first blank, and the
    // last blank is followed by exactly the eight characters of a CRC.
    return line.indexOf(u' ') >= 1 && line.lastIndexOf(u' ') == line.size() - 9;
}

// An SFV line whose name stands in double quotes, as several tools write a
// name to keep its blanks: "name" CRC. The name is what lies between the
// quotes; only blanks may follow the closing quote before the CRC.
struct QuotedSfvName {
    bool quoted = false;      // the line starts with a double quote
    bool wellFormed = false;  // a name without quotes of its own, closed, then blanks and the CRC
    qsizetype length = 0;     // of the name, which starts after the opening quote
};

QuotedSfvName quotedSfvName(QStringView line)
{
    QuotedSfvName quoted;
    if (line.isEmpty() || line.front() != u'"')
        return quoted;
    quoted.quoted = true;
    const qsizetype close = line.indexOf(u'"', 1);
    const qsizetype lastBlank = line.lastIndexOf(u' ');
    if (close < 2 || lastBlank != line.size() - 9 || lastBlank <= close)
        return quoted;
    for (qsizetype i = close + 1; i < lastBlank; ++i) {
        if (line.at(i) != u' ')
            return quoted;
    }
    quoted.wellFormed = true;
    quoted.length = close - 1;
    return quoted;
}

// "MD5 (name) = digest", as tools write a digest tagged with its algorithm.
bool isTaggedEntryLine(QStringView line)
{
    const qsizetype open = line.indexOf(u" (");
    const qsizetype close = line.lastIndexOf(u") = ");
    if (open <= 0 || close <= open)
        return false;
    const QStringView word = line.first(open);
    if (!word.front().isLetter())
        return false;
    for (const QChar c : word) {
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'/'))
            return false;
    }
    return isHexText(trimBlanks(line.sliced(close + 4)));
}

// A whole digest of the type at the start of line, followed by something
// that is not one of the separators the grammar splits at: a tab, a comma,
// a single blank where two or " *" belong. Read as an entry, its digest and
// name would come out wrong.
bool isDigestWithUnknownSeparator(eChecksumType m, QStringView line)
{
    const qsizetype length = digestTextLength(m);
    if (line.size() <= length || !isHexText(line.first(length)) || isHexDigitChar(line.at(length)))
        return false;
    const QStringView after = line.sliced(length);
    if (m == ecsMD5)
        return !after.startsWith(u' ');
    return !after.startsWith(u" *") && !after.startsWith(u"  ");
}

// Lines other common tools write for an entry, in a layout this reader does
// not take: tagged lines, escaped lines (a leading "\" before the digest of
// a name holding a backslash or a line break), a digest with a separator
// of its own, and SFV names in quotes that hold a quote or are not closed.
// They are neither comments nor entries, so they are reported and never
// stripped away.
bool isForeignEntryLine(eChecksumType m, QStringView line)
{
    if (isTaggedEntryLine(line))
        return true;
    if (m == ecsSFV) {
        const QuotedSfvName quoted = quotedSfvName(line);
        return quoted.quoted && !quoted.wellFormed;
    }
    if (line.startsWith(u'\\')) {
        const QStringView rest = line.sliced(1);
        const qsizetype length = digestTextLength(m);
        return rest.size() > length && isHexText(rest.first(length)) && rest.at(length) == u' ';
    }
    return isDigestWithUnknownSeparator(m, line);
}

void useCommentExpression(const QString& pattern)
{
    if (CommentRegEx.pattern() == pattern
        && CommentRegEx.patternOptions() == QRegularExpression::DotMatchesEverythingOption)
        return;
    CommentRegEx = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
    CommentRegExFailed = false;
}

}  // namespace

QString quoteLineForLog(const QString& line)
{
    qsizetype length = line.size();
    const bool cut = length > maxQuotedLineLength;
    if (cut) {
        length = maxQuotedLineLength;
        if (line.at(length - 1).isHighSurrogate())
            --length;
    }
    QString quoted;
    quoted.reserve(length + 3);
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = line.at(i).unicode();
        if (mustEscape(c))
            appendEscaped(quoted, c);
        else
            quoted.append(QChar(c));
    }
    if (cut)
        quoted.append(u"...");
    return quoted;
}

bool NotHexDigit(const QString& s)
{
    if (s.isEmpty())
        return true;
    const char16_t c = s.at(0).unicode();
    return !((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
}

bool IsInvalidFileNameChar(const QString& s)
{
    if (s.isEmpty())
        return false;
    switch (s.at(0).unicode()) {
    case u'"':
    case u'*':
    case u'<':
    case u'>':
    case u'?':
    case u'|':
        return true;
    default:
        return false;
    }
}

bool IsSingleHashOnly(const QStringList& list, qsizetype i)
{
    return list.size() == 1 && i == 0 && !list.at(0).contains(u' ');
}

bool IsSingleHashOnly(const LineStore& list, qsizetype i)
{
    return list.size() == 1 && i == 0 && !list.at(0).contains(u' ');
}

qsizetype LastPos(const QString& substr, const QString& text)
{
    if (substr.isEmpty())
        return 0;
    return text.lastIndexOf(substr) + 1;
}

bool fTextPosOK(eChecksumType m, const QString& textf, bool& bIsCommentLine, ReaderSink* sink)
{
    if (textf.isEmpty())
        return false;
    if (textf.size() > maxChecksumLineLength) {
        bIsCommentLine = false;
        return false;
    }
    const tCHType& type = aCHTypes[m];
    const QChar first = textf.at(0);
    bool result;
    if (m == ecsSFV) {
        // A double quote starts a quoted name, not a comment.
        bIsCommentLine = first == type.CommentChar || (IsInvalidFileNameChar(textf) && first != u'"')
                         || textf == kSfvSeparatorLine;
        result = !bIsCommentLine && isCompleteSfvLine(textf);
    } else {
        bIsCommentLine = first == type.CommentChar || NotHexDigit(QString(first.toLower()));
        result = !bIsCommentLine;
    }
    const bool foreign = isForeignEntryLine(m, textf);
    if (foreign) {
        bIsCommentLine = false;
        result = false;
    }

    if (type.sAddRegExprComment.isEmpty() || CommentRegExFailed)
        return result;
    useCommentExpression(type.sAddRegExprComment);
    if (!CommentRegEx.isValid()) {
        if (sink) {
            sink->AddToMemo(enginetexts::text("sTheFollowingRegExErrorOccurred").arg(CommentRegEx.errorString()),
                            QString(), QString(), QString(), true, false, eliWarning);
        }
        CommentRegExFailed = true;
        return result;
    }
    if (CommentRegEx.match(textf).hasMatch()) {
        bIsCommentLine = true;
        if (sink) {
            const QString text =
                enginetexts::text("sRemovedTheFollowingLineSinceItMatchesYour")
                    .arg(type.sAddRegExprComment, quoteLineForLog(textf));
            sink->AddToMemo(text, QString(), QString(), QString(), true, false, eliInfo);
        }
    }
    // With an expression in force only the comment test decides, so an SFV
    // line without its eight-character CRC is taken as an entry; a line in
    // another tool's layout stays incomplete unless the expression took it.
    return !bIsCommentLine && !foreign;
}

namespace {

struct LineViews {
    QStringView name;
    QStringView crc;  // surrounding blanks already removed
};

LineViews splitViews(eChecksumType m, QStringView line)
{
    LineViews views;
    if (m == ecsSFV) {
        if (const QuotedSfvName quoted = quotedSfvName(line); quoted.wellFormed) {
            views.name = line.sliced(1, quoted.length);
            views.crc = trimBlanks(line.sliced(line.size() - 8));
            return views;
        }
        const QString& separator = aCHTypes[m].sSeparation;
        const qsizetype p = separator.isEmpty() ? 0 : line.lastIndexOf(separator) + 1;
        views.name = line.first(std::max<qsizetype>(p - 1, 0));
        views.crc = trimBlanks(line.sliced(p));
        return views;
    }
    // A digest holds no blank, so the separator starts at the first blank;
    // a name may hold " *" or two blanks of its own.
    qsizetype p = 0;  // 1-based position of the separator
    qsizetype n = 2;  // its length
    const qsizetype blank = line.indexOf(u' ');
    if (blank >= 0) {
        const QStringView after = line.sliced(blank);
        if (after.startsWith(u" *") || after.startsWith(u"  ")) {
            p = blank + 1;
        } else if (m == ecsMD5) {
            p = blank + 1;
            n = 1;
        }
    } else if (m == ecsMD5) {
        n = 1;
    }
    views.name = line.sliced(std::min<qsizetype>(p + n - 1, line.size()));
    views.crc = p > 0 ? trimBlanks(line.first(p - 1)) : QStringView();
    return views;
}

// Whether dirname is MyFolder followed by the listed folders, "\" read as "/".
bool isFolderOf(const QString& dirname, const QString& MyFolder, QStringView folders)
{
    if (dirname.size() != MyFolder.size() + folders.size() || !dirname.startsWith(MyFolder))
        return false;
    const QStringView tail = QStringView(dirname).sliced(MyFolder.size());
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QChar c = folders.at(i) == u'\\' ? QChar(u'/') : folders.at(i);
        if (tail.at(i) != c)
            return false;
    }
    return true;
}

}  // namespace

ChecksumLineParts splitChecksumLine(eChecksumType m, const QString& line, bool singleHashOnly,
                                    const QString& checksumFilePath)
{
    const LineViews views = splitViews(m, line);
    ChecksumLineParts parts{views.name.toString(), views.crc.toString()};
    if (m != ecsSFV && singleHashOnly) {
        parts.sName = QFileInfo(checksumFilePath).completeBaseName();
        if (parts.sCRC.isEmpty())
            parts.sCRC = line;
    }
    return parts;
}

QString lowerCaseDigest(eChecksumType m, const QString& line, bool singleHashOnly)
{
    QStringView digest = splitViews(m, line).crc;
    if (m != ecsSFV && singleHashOnly && digest.isEmpty())
        digest = line;
    QString lowered = line;
    const qsizetype start = digest.isEmpty() ? 0 : digest.data() - line.constData();
    for (qsizetype i = start; i < start + digest.size(); ++i) {
        const char16_t c = lowered.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            lowered[i] = QChar(static_cast<char16_t>(c + (u'a' - u'A')));
    }
    return lowered;
}

ChecksumLineSpans checksumLineSpans(eChecksumType m, QStringView line)
{
    const LineViews views = splitViews(m, line);
    ChecksumLineSpans spans;
    // An empty view may point nowhere; it lies at the start then.
    const auto offset = [&line](QStringView part) { return part.isEmpty() ? 0 : part.data() - line.data(); };
    spans.crcStart = offset(views.crc);
    spans.crcLength = views.crc.size();
    const qsizetype slash = std::max(views.name.lastIndexOf(u'\\'), views.name.lastIndexOf(u'/'));
    spans.foldersStart = offset(views.name);
    spans.foldersLength = slash + 1;
    spans.fileStart = spans.foldersStart + slash + 1;
    spans.fileLength = views.name.size() - slash - 1;
    return spans;
}

tCSEntry parseChecksumLine(eChecksumType m, const QString& line, const QString& MyFolder, bool singleHashOnly,
                           const QString& checksumFilePath, const tCSEntry* previous)
{
    tCSEntry entry;
    if (m != ecsSFV && singleHashOnly) {
        const QStringView crc = splitViews(m, line).crc;
        entry.sDirname = MyFolder;
        entry.sFilename = QFileInfo(checksumFilePath).completeBaseName();
        entry.sCRC = crc.isEmpty() ? line : crc.toString();
        return entry;
    }
    const ChecksumLineSpans spans = checksumLineSpans(m, line);
    const QStringView view(line);
    entry.sCRC = view.sliced(spans.crcStart, spans.crcLength).toString();
    entry.sFilename = view.sliced(spans.fileStart, spans.fileLength).toString();
    if (spans.foldersLength == 0) {
        entry.sDirname = MyFolder;
        return entry;
    }
    // Sorted entries mostly share their folder with the entry before, and
    // then share its text too.
    const QStringView folders = view.sliced(spans.foldersStart, spans.foldersLength);
    if (previous && isFolderOf(previous->sDirname, MyFolder, folders)) {
        entry.sDirname = previous->sDirname;
        return entry;
    }
    entry.sDirname = MyFolder + folders.toString().replace(u'\\', u'/');
    return entry;
}
