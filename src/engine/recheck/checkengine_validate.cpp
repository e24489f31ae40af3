// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"

#include "autodelete.h"
#include "checksumreader.h"
#include "checksumtypes.h"
#include "enginetexts.h"
#include "generalhelpers.h"
#include "pastedlist.h"
#include "pathtext.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "safefileops.h"

#include <algorithm>

void CheckEngine::validateAgainstPastedList(int row, const QString& text)
{
    if (fRunning)
        return;
    bAbortFolder = false;
    bAbortProgress = false;
    bAbort = false;
    if (text.size() > maxPastedTextSize) {
        memo(enginetexts::text("sThePastedTextIsTooLongToCheckMoreThan").arg(maxPastedTextSize),
             QString(), eliWarning);
        memo(enginetexts::text("sLogNothingToCheck"), QString(), eliWarning);
        return;
    }
    QStringList lines;
    int iDel = 0;
    int refused = 0;
    const bool hasRow = row >= 0 && row < m_rows.summaryRowCount();
    const bool formatted = hasRow && FormatClipboard(text, lines, ectSRRDb, iDel, &refused);
    if (refused > 0)
        memo(enginetexts::text("sRefusedPastedLineSinceTheirNamesLeadOutside").arg(refused),
             QString(), eliWarning);
    if (lines.size() > maxChecksumLines) {
        memo(enginetexts::text("sThePastedTextHoldsTooManyLinesToCheckMore").arg(maxChecksumLines),
             QString(), eliWarning);
        lines.clear();
    }
    if (!formatted || lines.isEmpty()) {
        if (iDel > 0)
            memo(enginetexts::text("sRemovedLineOfCrap").arg(iDel), QString(), eliWarning);
        memo(enginetexts::text("sLogNothingToCheck"), QString(), eliWarning);
        return;
    }

    const QString F = withSlash(m_rows.summaryRow(row).sFolder);
    sStartDir = F;
    iCurSummaryRow = row;
    m_rows.AddToMemoSFV(ewiNull, F, static_cast<int>(lines.size()), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, eliChecking,
                        StripAmpersands(enginetexts::text("sStrippedNo")), false);
    SummaryFolderList.clear();
    for (int i = 0; i < m_rows.summaryRowCount(); ++i)
        SummaryFolderList.append(m_rows.summaryRow(i).sFolder);
    std::sort(SummaryFolderList.begin(), SummaryFolderList.end());
    SummaryFolderList.erase(std::unique(SummaryFolderList.begin(), SummaryFolderList.end()), SummaryFolderList.end());

    // The pasted lines are checked like a checksum file of this folder:
    // nothing outside it is changed, and the window starts nothing else
    // while they are.
    SetRunning(true);
    prCurrent = eprOK;
    SetbyType(ecsSFV);
    m_walk = WalkState{};
    m_walk.requestedRoot = canonicalFolder(F);
    m_walk.rowRecheck = true;
    m_runFiles = RunFiles{};
    m_autoDelete.reset();
    m_clipboardContent = &lines;
    myFileCheck(F, QString(), false, false, false, false, false, false);
    m_clipboardContent = nullptr;
    AfterCheckRoutine();
}

void CheckEngine::validateAgainstFile(int row, const QString& checksumFile)
{
    if (fRunning || row < 0 || row >= m_rows.summaryRowCount() || !FileExistsNotDir(checksumFile))
        return;
    const SummaryRowFacts facts = m_rows.summaryRow(row);
    m_explicitChecksumFile = checksumFile;
    // A folder row (as the validation against pasted lines leaves) stands
    // for the checksum files of its folder: the chosen file takes the place
    // of the first one the recheck takes up.
    m_explicitTarget = facts.sFileName.isEmpty() ? withSlash(facts.sFolder) : facts.sFolder + facts.sFileName;
    recheckSelectedRows({row}, false);
    // Never used when the row's own file has gone: it must not stand in for
    // the next checksum file of another check.
    m_explicitChecksumFile.clear();
    m_explicitTarget.clear();
    ExplicitChecksumFile.clear();
}
