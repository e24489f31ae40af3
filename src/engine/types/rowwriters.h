// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runresults.h"

#include <QString>
#include <QVariant>

// The images of the progress log, also the row states of the summary list
// and the bad-and-missing list. The values are indexes into the log's image
// list, so they never change.
enum eLogImage : int {
    eliCheckingAlt = 0,       // second image of a row being checked
    eliWarning = 1,
    eliInfo = 2,
    eliFileOK = 3,
    eliFolderBad = 4,
    eliFolderGood = 5,
    eliFileMissing = 6,
    eliError = 7,
    eliBlank = 8,
    eliFileExists = 9,
    eliFolderIncomplete = 10,
    eliFolderGone = 11,
    eliChecking = 12,
    eliFileBad = 13,
    eliFileKeptGood = 14,
    eliNote = 15,
    eliAllOK = 16,
    eliPending = 27,          // outside the image list: shows no image
};

// What the engine reads back from a summary row.
struct SummaryRowFacts {
    QString sFolder;      // the caption: the checksum file's folder with its trailing delimiter
    QString sFileName;    // the checksum file's name; empty for a row that stands for a folder
    int StateIndex = -1;  // the row's state, an eLogImage value
    int ImageIndex = -1;  // the warning marker: 1 or 15 mark a row with warnings
};

// The only way the engine changes the three result lists. The engine never
// sees the lists themselves, so a window, a headless tool and a test can each
// supply their own writer.
class ResultRowWriter {
public:
    virtual ~ResultRowWriter() = default;

    // One event of the progress log: a new row (bAddLine), the last row
    // replaced (bClearLine), or sComment appended to the last row. iErr is
    // an eLogImage value.
    virtual void AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc,
                           const QString& sCRCExpt, bool bAddLine, bool bClearLine, int iErr) = 0;

    // Adds or refreshes the summary row of the checksum file sSFV (full
    // path). iErr is the wanted state image, or -1 for the alternating image
    // of a row whose files are being checked. Moves iCurSummaryRow to a row
    // it appends.
    virtual void AddToMemoSFV(eWarnInfo etWarning, const QString& sSFV, int iGesamt, int iTot, int iGood,
                              int iBad, int iMiss, int iSkip, int iSpC, int iDeleted, qint64 iBytesGood,
                              qint64 iBytesBad, qint64 iBytesSkipped, qint64 iTime, int iErr,
                              const QString& sStripped, bool bCreateSFV) = 0;

    // Sets sub-item iIndex (column ID iIndex + 1) of summary row lMyIndex to
    // NewValue as text; rows that do not exist are ignored.
    virtual void AddOrUpdateSubItems(int lMyIndex, int iIndex, const QVariant& NewValue) = 0;

    // Adds or updates the bad-and-missing row of myDir + myFile. The
    // expected digest comes before the calculated one.
    virtual void AddToMemoBMF(const QString& myDir, const QString& myFile, const QString& myeCRC,
                              const QString& mycCRC, eBMFResult iErrorType) = 0;

    // The progress log as far as the engine reads or trims it.
    virtual int logRowCount() const = 0;
    virtual QString lastLogCaption() const = 0;  // empty when the log is empty
    virtual void removeLastLogRow() = 0;
    virtual void clearProgressLog() = 0;

    // The summary rows as far as the engine reads or marks them.
    virtual int summaryRowCount() const = 0;
    virtual SummaryRowFacts summaryRow(int row) const = 0;  // default facts for a row that does not exist
    // The first row written for the checksum file sSFV (exact comparison),
    // or -1. Rows and result entries are paired through this path, which
    // stays right when rows are sorted, moved or removed.
    virtual int summaryRowOfChecksumFile(const QString& sSFV) const = 0;
    virtual void setSummaryStateImage(int row, int image) = 0;
    virtual void setSummaryTotalTime(int row, qint64 milliseconds) = 0;
    virtual void setSummaryWarningMarker(int row, int marker) = 0;

    virtual void clearBadMissing() = 0;
};
