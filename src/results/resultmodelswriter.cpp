// SPDX-License-Identifier: GPL-3.0-or-later
#include "resultmodelswriter.h"

#include "badmissingmodel.h"
#include "progresslogmodel.h"
#include "runvalues.h"
#include "summarymodel.h"

// Passes the engine's row-writing calls on to the progress log, the summary list and the
// bad-and-missing list, which it refers to but does not own. Most calls go straight through; a
// summary write first gathers the run values into a state object and afterwards takes the current
// row back from it. That row, iCurSummaryRow, lives outside the object, and handlers connected
// here also move it when summary rows disappear, so it can serve as an index between writes.
ResultModelsWriter::ResultModelsWriter(ProgressLogModel& log, SummaryModel& summary, BadMissingModel& badMissing)
    : m_log(log)
    , m_summary(summary)
    , m_badMissing(badMissing)
    , m_abortRequested([] { return false; })
{
    // iCurSummaryRow keeps naming the same row when rows above it are
    // removed, and names none once its own row is gone.
    m_rowsRemoved = QObject::connect(&m_summary, &SummaryModel::rowsRemoved,
                                     [](const QModelIndex&, int first, int last) {
                                         // With current row 5, removing rows 2 to 3 gives 5 - 2 =
                                         // 3, while removing rows 4 to 6 gives -1. A removal
                                         // wholly below the current row changes nothing.
                                         if (iCurSummaryRow > last)
                                             iCurSummaryRow -= last - first + 1;
                                         else if (iCurSummaryRow >= first)
                                             iCurSummaryRow = -1;
                                     });
    // A reset replaces the whole list, so an old row number would point at an unrelated row.
    m_reset = QObject::connect(&m_summary, &SummaryModel::modelReset, [] { iCurSummaryRow = -1; });
}

ResultModelsWriter::~ResultModelsWriter()
{
    // The handlers were connected without a context object, so Qt would leave them connected after
    // this writer is gone, and a later writer on the same model would shift the row twice for each
    // removal.
    QObject::disconnect(m_rowsRemoved);
    QObject::disconnect(m_reset);
}

void ResultModelsWriter::setAbortRequested(std::function<bool()> abortRequested)
{
    // Must be callable: AddToMemoSFV calls it unchecked, and an empty function would throw.
    m_abortRequested = std::move(abortRequested);
}

void ResultModelsWriter::AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc,
                                   const QString& sCRCExpt, bool bAddLine, bool bClearLine, int iErr)
{
    m_log.AddToMemo(sComment, sPath, sCRCCalc, sCRCExpt, bAddLine, bClearLine, iErr);
}

void ResultModelsWriter::AddToMemoSFV(eWarnInfo etWarning, const QString& sSFV, int iGesamt, int iTot, int iGood,
                                      int iBad, int iMiss, int iSkip, int iSpC, int iDeleted, qint64 iBytesGood,
                                      qint64 iBytesBad, qint64 iBytesSkipped, qint64 iTime, int iErr,
                                      const QString& sStripped, bool bCreateSFV)
{
    SummaryWriteState state;
    state.iCurSummaryRow = iCurSummaryRow;
    state.iCheckingImage = iCheckingImage;
    state.bAbort = m_abortRequested();
    m_summary.AddToMemoSFV(state, etWarning, sSFV, iGesamt, iTot, iGood, iBad, iMiss, iSkip, iSpC, iDeleted,
                           iBytesGood, iBytesBad, iBytesSkipped, iTime, iErr, sStripped, bCreateSFV);
    // Only the row is taken back; changes the model makes to the other two state values end with
    // this call.
    iCurSummaryRow = state.iCurSummaryRow;
}

void ResultModelsWriter::AddOrUpdateSubItems(int lMyIndex, int iIndex, const QVariant& NewValue)
{
    m_summary.AddOrUpdateSubItems(lMyIndex, iIndex, NewValue);
}

void ResultModelsWriter::AddToMemoBMF(const QString& myDir, const QString& myFile, const QString& myeCRC,
                                      const QString& mycCRC, eBMFResult iErrorType)
{
    // The checksum file is read at the time of the call, so it must be set before its rows are
    // written.
    m_badMissing.AddToMemoBMF(myDir, myFile, myeCRC, mycCRC, iErrorType, CurrentChecksumFile);
}

int ResultModelsWriter::logRowCount() const
{
    return m_log.rowCount();
}

QString ResultModelsWriter::lastLogCaption() const
{
    return m_log.lastCaption();
}

void ResultModelsWriter::removeLastLogRow()
{
    m_log.removeLastRow();
}

void ResultModelsWriter::clearProgressLog()
{
    m_log.clear();
}

int ResultModelsWriter::summaryRowCount() const
{
    return m_summary.rowCount();
}

SummaryRowFacts ResultModelsWriter::summaryRow(int row) const
{
    // The model's row() does no range handling of its own, so -1 for no current row has to be
    // caught here.
    if (row < 0 || row >= m_summary.rowCount())
        return {};
    const SummaryRow& r = m_summary.row(row);
    return {r.Caption, r.SubItems[0], r.StateIndex, r.ImageIndex};
}

int ResultModelsWriter::summaryRowOfChecksumFile(const QString& sSFV) const
{
    return m_summary.rowOfChecksumFile(sSFV);
}

void ResultModelsWriter::setSummaryStateImage(int row, int image)
{
    m_summary.setStateImage(row, image);
}

void ResultModelsWriter::setSummaryTotalTime(int row, qint64 milliseconds)
{
    m_summary.setTotalTime(row, milliseconds);
}

void ResultModelsWriter::setSummaryWarningMarker(int row, int marker)
{
    m_summary.setWarningMarker(row, marker);
}

void ResultModelsWriter::clearBadMissing()
{
    m_badMissing.clear();
}
