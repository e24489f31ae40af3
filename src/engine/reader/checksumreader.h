// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumfileio.h"
#include "checksumtypes.h"
#include "linestore.h"

#include <QString>
#include <QStringList>

class ReaderSink;

// A checksum file larger than this is refused with a read error.
inline constexpr qint64 maxChecksumFileSize = qint64(256) * 1024 * 1024;

// A checksum file with more different lines than this is refused with a read
// error, so that memory stays bounded whatever the file holds.
inline constexpr qsizetype maxChecksumLines = qsizetype(1) << 22;

// Incomplete lines quoted one by one per checksum file; the rest are counted
// in one further row.
inline constexpr int maxIncompleteLineRows = 20;

// The settings the reader takes from the window's controls, named after
// them. The driver fills it from its options snapshot.
struct ReaderOptions {
    // "Strip Comments From And Save The Checksum File Afterwards On Check.":
    // a checksum file with comment or empty lines is rewritten without them.
    bool cbStripComments = false;
    // The letters A to Z of a stripped text become lower case.
    bool cbStripCreateToLowerCase = false;
    // A stripped text is saved as UTF-16 LE with mark even when UTF-8 would
    // hold it.
    bool cbSaveUnicode = false;
    // The localized resource text "&Yes"; without its accelerator mark it
    // becomes sStripped of a checksum file that was rewritten.
    QString yesText = QStringLiteral("&Yes");
};

// s without its accelerator marks: every "&" is dropped and the character
// after it kept as it is, so "&&" gives "&".
QString StripAmpersands(const QString& s);

// Gives a path of 255 or more characters that does not start with "\\" the
// prefix "\\?\". Kept for texts that carry it; such a path is never handed
// to the file system on this platform.
void ForceLongDirName(QString& s);

// The lines of a checksum file as the reader takes them: read under the
// reader's limits, decoded by its encoding rules, and sorted without
// duplicates (sortedChecksumLines). errorText is empty when it was read.
struct ChecksumFileLines {
    LineStore lines;
    QString errorText;
    FileIdentity identity;
    bool lossy = false;  // decoding lost characters
    bool utf16 = false;  // the text was UTF-16, of either byte order
};
ChecksumFileLines loadChecksumFileLines(const QString& path);

// Reads the checksum file MyFolder + myFile of type byType, or the file
// ExplicitChecksumFile names in its place (which is then cleared), or the
// pasted lines ClipboardContent, into aCSEntries. MyFolder ends with "/".
// The result entry RunResults.Content[CurrentResultIndex] receives iGesamt,
// ChecksumContent, sStripped and iErr; KBChecksumFile becomes 0. Lines equal
// to a line of tsChoseFilesCheckList are left out. Returns False when the
// checksum file could not be read; the sink has been told and the file is
// done with.
bool readChecksumFile(const QString& MyFolder, const QString& myFile, eChecksumType byType,
                      const ReaderOptions& options, ReaderSink& sink,
                      const QStringList* tsChoseFilesCheckList = nullptr,
                      const QStringList* ClipboardContent = nullptr);

// The lines of text, split at CR LF, LF and CR, without duplicates (exact
// comparison) and sorted ignoring letter case, lines equal but for case in
// exact order. A line break at the end starts no further line. False, with
// lines emptied, when there are more than maxLines different lines.
bool sortedChecksumLines(QStringView text, LineStore& lines, qsizetype maxLines = maxChecksumLines);
