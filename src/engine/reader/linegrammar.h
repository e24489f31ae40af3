// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "linestore.h"
#include "runresults.h"

#include <QString>
#include <QStringList>

class ReaderSink;

// A line longer than this is never an entry or a comment: it is reported as
// an incomplete line.
inline constexpr qsizetype maxChecksumLineLength = 64 * 1024;

// Lines quoted in log rows are cut to this many characters.
inline constexpr qsizetype maxQuotedLineLength = 200;

// A line of a checksum file as a log row quotes it: cut to
// maxQuotedLineLength characters with "..." added, and control, line- and
// paragraph-separator and bidirectional-override characters written as
// \xNN or \uNNNN, so that a row stays one line and reads as it is stored.
QString quoteLineForLog(const QString& line);

// True when the first character of s is not one of "0".."9", "a".."f".
// Upper-case letters do not count: callers lower-case the character first.
bool NotHexDigit(const QString& s);

// True when the first character of s is one of " * < > ? |.
bool IsInvalidFileNameChar(const QString& s);

// True when list holds exactly one line and line i contains no blank: the
// checksum file is one bare digest.
bool IsSingleHashOnly(const QStringList& list, qsizetype i);
bool IsSingleHashOnly(const LineStore& list, qsizetype i);

// 1-based position of the last occurrence of substr in text; 0 when it does
// not occur or substr is empty.
qsizetype LastPos(const QString& substr, const QString& text);

// Classifies one line of a checksum file of type m. Returns True for a
// usable entry line and sets bIsCommentLine for a comment; an empty line is
// not usable and leaves bIsCommentLine as it was. When the type has a
// comment expression (sAddRegExprComment) and it has not failed for this
// checksum file, a line in which it matches anywhere is a comment, and every
// other line that is not a comment is usable. An SFV line may hold its name
// in double quotes. A line in a layout that other tools write ("MD5 (name) =
// digest", a leading "\" before the digest, a whole digest followed by a
// separator the grammar does not know, an SFV name whose quotes hold a
// quote or are not closed) is neither
// usable nor a comment, unless the expression matches it. The rows about the expression
// go to sink when one is given.
bool fTextPosOK(eChecksumType m, const QString& textf, bool& bIsCommentLine, ReaderSink* sink = nullptr);

// An entry line split into the listed name, relative folders included, and
// the expected checksum without surrounding blanks.
struct ChecksumLineParts {
    QString sName;
    QString sCRC;
};

// Splits a usable line of type m. SFV: the name before the last blank, the
// CRC after it; a name in double quotes ("name" CRC) is the text between
// them. Hash lists: the digest before the first blank, which starts
// the separator " *", or two blanks, or, for MD5 only, one blank; the name
// follows the separator. A hash-list line without separator gives an empty
// checksum and the line from its second character as the name. A single
// bare digest (singleHashOnly) names the file of checksumFilePath without
// its folder and extension.
ChecksumLineParts splitChecksumLine(eChecksumType m, const QString& line, bool singleHashOnly,
                                    const QString& checksumFilePath);

// The line with the ASCII letters of its digest, as splitChecksumLine finds
// it, in lower case; the name is left as it is, so that names equal but for
// case stay apart.
QString lowerCaseDigest(eChecksumType m, const QString& line, bool singleHashOnly);

// Where the parts of a usable line of type m lie in it, as parseChecksumLine
// splits it; a single bare digest is not split here.
struct ChecksumLineSpans {
    qsizetype foldersStart = 0;  // the listed folders, each with its delimiter ("\" or "/")
    qsizetype foldersLength = 0;
    qsizetype fileStart = 0;     // the file name after them
    qsizetype fileLength = 0;
    qsizetype crcStart = 0;      // the checksum without surrounding blanks
    qsizetype crcLength = 0;
};
ChecksumLineSpans checksumLineSpans(eChecksumType m, QStringView line);

// The entry of a usable line of type m in the checksum file's folder
// MyFolder (which ends with "/"): the split of splitChecksumLine, with "\"
// and "/" both separating the listed folders from the file name; sDirname
// uses "/". An entry whose folder is that of previous shares its text.
tCSEntry parseChecksumLine(eChecksumType m, const QString& line, const QString& MyFolder, bool singleHashOnly,
                           const QString& checksumFilePath, const tCSEntry* previous = nullptr);
