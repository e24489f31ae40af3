// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rowwriters.h"

#include <QMetaObject>

#include <functional>

class BadMissingModel;
class ProgressLogModel;
class SummaryModel;

// The row writers of the engine, writing into the three result models. The
// run values that the summary writer reads and moves (iCurSummaryRow,
// iCheckingImage) and the checksum file named in bad-and-missing rows
// (CurrentChecksumFile) are the engine's unit-level values.
class ResultModelsWriter : public ResultRowWriter {
public:
    ResultModelsWriter(ProgressLogModel& log, SummaryModel& summary, BadMissingModel& badMissing);
    ~ResultModelsWriter() override;
    ResultModelsWriter(const ResultModelsWriter&) = delete;
    ResultModelsWriter& operator=(const ResultModelsWriter&) = delete;

    // Where the summary writer learns that the run is being cancelled; never, unless set.
    void setAbortRequested(std::function<bool()> abortRequested);

    void AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc, const QString& sCRCExpt,
                   bool bAddLine, bool bClearLine, int iErr) override;
    void AddToMemoSFV(eWarnInfo etWarning, const QString& sSFV, int iGesamt, int iTot, int iGood, int iBad,
                      int iMiss, int iSkip, int iSpC, int iDeleted, qint64 iBytesGood, qint64 iBytesBad,
                      qint64 iBytesSkipped, qint64 iTime, int iErr, const QString& sStripped,
                      bool bCreateSFV) override;
    void AddOrUpdateSubItems(int lMyIndex, int iIndex, const QVariant& NewValue) override;
    void AddToMemoBMF(const QString& myDir, const QString& myFile, const QString& myeCRC, const QString& mycCRC,
                      eBMFResult iErrorType) override;

    int logRowCount() const override;
    QString lastLogCaption() const override;
    void removeLastLogRow() override;
    void clearProgressLog() override;

    int summaryRowCount() const override;
    SummaryRowFacts summaryRow(int row) const override;
    int summaryRowOfChecksumFile(const QString& sSFV) const override;
    void setSummaryStateImage(int row, int image) override;
    void setSummaryTotalTime(int row, qint64 milliseconds) override;
    void setSummaryWarningMarker(int row, int marker) override;

    void clearBadMissing() override;

private:
    ProgressLogModel& m_log;
    SummaryModel& m_summary;
    BadMissingModel& m_badMissing;
    std::function<bool()> m_abortRequested;
    QMetaObject::Connection m_rowsRemoved;
    QMetaObject::Connection m_reset;
};
