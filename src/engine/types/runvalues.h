// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumentries.h"
#include "linestore.h"
#include "runresults.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

// The run values of the main window's module: the engine writes them while
// a check or creation runs and the display reads them. All of them are used
// on the user-interface thread only. Tick counts are milliseconds of the
// 64-bit monotonic clock.

extern tFR RunResults;
extern tFR BackupRunResults;    // the results before a recheck filtered them
extern tFR FilteredRunResults;  // the entries a recheck keeps
extern ChecksumEntries aCSEntries;  // entries of the checksum file in work

extern LineStore ChecksumLines;       // lines of the checksum file being read, until parsed
extern QString CurrentChecksumFile;   // full path of the checksum file in work
extern int CurrentResultIndex;        // index into RunResults.Content of the entry in work
extern QString CurrentFilePath;       // long-form full path of the listed file being verified
extern int ChecksumFileCount;         // checksum files the progress counts against
extern float ChecksumFilePercent;
extern float EntryPercent;            // through the entries (or a creation's files) of the checksum file in work

extern int TotalGood;
extern int TotalBad;
extern int TotalMissing;
extern int TotalSkipped;
extern qint64 KBTotal;         // kilobytes hashed successfully in the run: BytesTotal div 1024
extern qint64 KBChecksumFile;  // the same for the checksum file in work
// The bytes behind those two. The sizes are summed before they are divided:
// divided file by file, a million files of a few hundred bytes would add up
// to 0 kilobytes.
extern qint64 BytesTotal;
extern qint64 BytesChecksumFile;

// Counts size bytes in the run's sum and the checksum file's, or in one.
void addCalculatedBytes(qint64 size);
void addToCalculatedTotal(qint64 size);
void addToCalculatedChecksumFile(qint64 size);
// Starts the run's sums, or the checksum file's, at 0.
void resetCalculatedTotal();
void resetCalculatedChecksumFile();

extern qint64 RunStartTick;           // start of the request
extern qint64 RunStartTick64;         // start of the run
extern qint64 ChecksumFileStartTick;  // start of verifying the checksum file in work
extern qint64 FileStartTick;          // start of the current file's digest
extern QString RunTimeText;           // elapsed time as the status display last showed it

extern int iCheckingImage;  // 12 or 0: the alternating image of the summary row in work
extern int iCurSummaryRow;  // summary row being filled or rechecked; -1 for none

// Folder paths of summary rows, the rows' captions unchanged. Kept sorted in
// ascending order of exact (case-sensitive) comparison without duplicates,
// so that look-ups can use a binary search; insert with std::lower_bound.
extern QStringList SummaryFolderList;
extern QStringList EmptyFolderList;  // folders already reported as holding no checksum file in this walk
extern QString ScanRootFolder;       // top folder of the walk, never reported as empty

extern QString LastCheckedFolder;     // for "Rescan Last Directory"
extern QString LastCheckedFile;
extern QString ExplicitChecksumFile;  // read in place of the walked checksum file, once

extern QRegularExpression CommentRegEx;  // the comment expression of the checksum file in work
extern bool CommentRegExFailed;          // it raised an error and is not used again for this file
extern bool NonAnsiTextFound;            // the last text written failed the code-page round trip

// Attribute mask of file searches: all entries, or without hidden files and folders.
inline constexpr int fileSearchAllEntries = 511;
inline constexpr int fileSearchWithoutHidden = 509;
extern int FileSearchAttr;

extern eProgressResult prCurrent;  // the run's overall outcome; merged by SetprCurrent
extern bool bCloseAfterOKCheck;    // state of the check box cbCloseAfterOKCheck
extern bool bRecheckAllRows;       // a recheck of every summary row, or of the files' existence, runs
extern bool bSummaryRecheck;       // a recheck of every summary row, of the failed rows or of existence runs
extern QString sPendingAddItem;    // the item the next add-files dialog offers at once

// Puts every run value back to its start-up value.
void resetRunValues();
