// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "runresults.h"

#include <QString>
#include <QStringList>

class FormatSettings;

// The texts and counters of a check's result accounting.

// A file size in bytes as text: "1023 byte(s)", "1.00 kByte(s)", and so on
// up to gigabytes, with two decimals in the user's decimal separator.
QString sizeText(qint64 size, const FormatSettings& formats);

// A size in kilobytes as text: "12 kbyte(s)", "1.50 MByte(s)" or "GByte(s)".
QString fTotalSize(qint64 cSize, const FormatSettings& formats);

// A duration in milliseconds: with iRetMode 1 the clock form
// "hh:mm:ss:zzz", otherwise words such as "1 min(s), 1 sec(s), 5 msec(s)".
// A negative duration counts as 0.
QString fctFormatTime(qint64 cVal, int iRetMode);

// The number in decimal, zero-padded to the digit count of max when max
// has more than one digit: 3 of 12 gives "03", 3 of 9 gives "3".
QString ZeroPadNumber(int number, int max);

// With sorted, a binary search for s in a list kept sorted in exact order;
// otherwise the first index whose text equals s ignoring case. -1 when absent.
int MyStringListIndexOf(const QStringList& MyStringList, const QString& s, bool sorted);

// A file name in the form in which names compare ignoring letter case, by
// Unicode case folding. Finding a listed file under another case and
// asking whether a file is listed both go through it, so a file the check
// would take up for an entry always counts as listed.
QString foldedFileName(const QString& name);

// Whether s occurs within the file name of an entry of aCSEntries, both
// case-folded (foldedFileName). Deliberately loose: a file whose name a
// listed name merely contains is spared as well.
bool FileNameInChecksumEntries(const QString& s);

// Records entry FNIndex of aCSEntries in result entry iMyIndex as skipped,
// missing or bad; skipped wins over missing. Indexes out of range are ignored.
void IncBadMissFiles(int iMyIndex, int FNIndex, bool bMissing, bool bSkipped);

// TotalGood, TotalBad, TotalMissing and TotalSkipped := 0.
void ResetTotalCounters();

// Adds the counts of the result entries 0 .. count - 1 to the run totals.
void addRunTotals(int count);

// Merges prNew into the run's outcome: eprOK always wins; a warning and an
// error together give eprWarningPlusError, which nothing but eprOK changes.
void SetprCurrent(eProgressResult& prCurrentValue, eProgressResult prNew);

// Whether text is a digest of the type as a checksum file can list it: the
// type's number of hexadecimal digits, in either letter case.
bool isWellFormedDigest(eChecksumType type, const QString& text);
