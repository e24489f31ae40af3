// SPDX-License-Identifier: GPL-3.0-or-later
#include "runvalues.h"

// The initial values below are repeated one for one in resetRunValues, so a variable added here
// needs a line there too, or a later run starts with what an earlier one left.
tFR RunResults;
tFR BackupRunResults;
tFR FilteredRunResults;
ChecksumEntries aCSEntries;

LineStore ChecksumLines;
QString CurrentChecksumFile;
int CurrentResultIndex = 0;
QString CurrentFilePath;
int ChecksumFileCount = 0;
float ChecksumFilePercent = 0;
float EntryPercent = 0;

int TotalGood = 0;
int TotalBad = 0;
int TotalMissing = 0;
int TotalSkipped = 0;
qint64 KBTotal = 0;
qint64 KBChecksumFile = 0;
qint64 BytesTotal = 0;
qint64 BytesChecksumFile = 0;

qint64 RunStartTick = 0;
qint64 RunStartTick64 = 0;
qint64 ChecksumFileStartTick = 0;
qint64 FileStartTick = 0;
QString RunTimeText;

int iCheckingImage = 0;
int iCurSummaryRow = -1;

QStringList SummaryFolderList;
QStringList EmptyFolderList;
QString ScanRootFolder;

QString LastCheckedFolder;
QString LastCheckedFile;
QString ExplicitChecksumFile;

QRegularExpression CommentRegEx;
bool CommentRegExFailed = false;
bool NonAnsiTextFound = false;

int FileSearchAttr = fileSearchAllEntries;

eProgressResult prCurrent = eprOK;
bool bCloseAfterOKCheck = false;
bool bRecheckAllRows = false;
bool bSummaryRecheck = false;
QString sPendingAddItem;

void resetRunValues()
{
    // A fresh tFR drops the entries together with iaFileLen, so the count cannot outlast the
    // entries it counts.
    RunResults = tFR{};
    BackupRunResults = tFR{};
    FilteredRunResults = tFR{};
    aCSEntries.clear();

    ChecksumLines.clear();
    CurrentChecksumFile.clear();
    CurrentResultIndex = 0;
    CurrentFilePath.clear();
    ChecksumFileCount = 0;
    ChecksumFilePercent = 0;
    EntryPercent = 0;

    TotalGood = 0;
    TotalBad = 0;
    TotalMissing = 0;
    TotalSkipped = 0;
    // The byte sums and their kilobyte values are cleared through the same functions the run uses,
    // which keeps each pair in step.
    resetCalculatedTotal();
    resetCalculatedChecksumFile();

    RunStartTick = 0;
    RunStartTick64 = 0;
    ChecksumFileStartTick = 0;
    FileStartTick = 0;
    RunTimeText.clear();

    iCheckingImage = 0;
    // Row 0 is a real summary row, so "none" has to be -1.
    iCurSummaryRow = -1;

    SummaryFolderList.clear();
    EmptyFolderList.clear();
    ScanRootFolder.clear();

    LastCheckedFolder.clear();
    LastCheckedFile.clear();
    ExplicitChecksumFile.clear();

    CommentRegEx = QRegularExpression();
    CommentRegExFailed = false;
    NonAnsiTextFound = false;

    FileSearchAttr = fileSearchAllEntries;

    prCurrent = eprOK;
    bCloseAfterOKCheck = false;
    bRecheckAllRows = false;
    bSummaryRecheck = false;
    sPendingAddItem.clear();
}

void addCalculatedBytes(qint64 size)
{
    addToCalculatedTotal(size);
    addToCalculatedChecksumFile(size);
}

void addToCalculatedTotal(qint64 size)
{
    BytesTotal += size;
    // Worked out again from the whole sum, so remainders carry over: two files of 600 bytes give 0
    // after the first and 1200 / 1024 = 1 after the second.
    KBTotal = BytesTotal / 1024;
}

void addToCalculatedChecksumFile(qint64 size)
{
    BytesChecksumFile += size;
    KBChecksumFile = BytesChecksumFile / 1024;
}

void resetCalculatedTotal()
{
    // Both go to 0 here because KBTotal is otherwise refreshed only by the next addition, and the
    // display would show the old figure until then.
    BytesTotal = 0;
    KBTotal = 0;
}

void resetCalculatedChecksumFile()
{
    BytesChecksumFile = 0;
    KBChecksumFile = 0;
}
