// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"
#include "enginetexts.h"

#include "creationrun.h"
#include "nativepath.h"
#include "rowwriters.h"
#include "runvalues.h"

#include <sys/stat.h>

namespace {

// Starts creation requests, either for a list of items or for the folders already in the summary
// rows. Both commands do nothing while a run is active, put their input in tsCreateList and
// sStartDir, begin a new naming request, and hand the work to CreateCheckSumFile. The item command
// makes a single call with both leading flags set; the re-creation makes one call per row whose
// folder still exists, and writes the closing totals itself when no call has closed the request.
bool isExistingFolder(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty folder stays empty, since adding a slash would turn it into the root.
QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

void CheckEngine::createChecksumFileForItems(eChecksumType type, const QStringList& items, CreationRoot root)
{
    // The item list of a running creation must not change under it.
    if (fRunning || items.isEmpty())
        return;
    QStringList list;
    for (const QString& item : items)
        list.append(absolutePath(item));
    tsCreateList = list;
    // The first item alone decides the start folder. An existing folder "/data/set" gives
    // "/data/set/"; a file "/data/a.bin" gives "/data/" with FolderOfFirstItem and is otherwise
    // kept whole.
    const QString& first = list.first();
    if (isExistingFolder(first))
        sStartDir = withSlash(first);
    else if (root == CreationRoot::FolderOfFirstItem)
        sStartDir = first.left(first.lastIndexOf(u'/') + 1);
    else
        sStartDir = first;
    prCurrent = eprOK;
    // Rows count from 0, so the row count is the index just past the last one: with 3 rows present
    // this request uses row 3.
    const int newRow = m_rows.summaryRowCount();
    iCurSummaryRow = newRow;
    m_creation->naming.startRequest();
    CreateCheckSumFile(true, true, newRow, type);
}

int CheckEngine::creationFailures() const
{
    return m_creation->failures;
}

void CheckEngine::ReCreateChecksumFiles(eChecksumType ecsT)
{
    // The log and results below belong to a running request otherwise.
    if (fRunning)
        return;
    bAbortFolder = false;
    bAbortProgress = false;
    bAbort = false;
    RunStartTick = tick();
    m_rows.clearProgressLog();
    RunStartTick = tick();
    tsErrors.clear();
    tsWarnings.clear();

    const int rows = m_rows.summaryRowCount();
    memo(m_options.sAppTitle + enginetexts::text("sLogStarting"), QString(), eliInfo);
    memo(enginetexts::text("sCreatingSFVFileForFolder").arg(rows), QString(), eliInfo);

    RunStartTick64 = tick();
    RunResults = tFR{};
    BackupRunResults = tFR{};
    ChecksumFileCount = rows;
    RunResults.Content.resize(static_cast<std::size_t>(rows));
    RunResults.iaFileLen = rows;
    ChecksumFilePercent = 0;
    prCurrent = eprOK;
    resetCalculatedTotal();
    iCheckingImage = eliChecking;
    m_creation->naming.startRequest();
    m_creation->closed = false;
    bCreateFirstPending = false;

    for (int i = 0; i < rows; ++i) {
        if (i == 0)
            bCreateFirstPending = true;
        // The flag is raised at row 0 even when that row's folder is gone, so the first row that
        // does have a folder still receives it.
        NonAnsiTextFound = false;
        tsCreateList.clear();
        iCurSummaryRow = i;
        const QString folder = m_rows.summaryRow(i).sFolder;
        if (isExistingFolder(folder)) {
            sStartDir = withSlash(folder);
            tsCreateList = QStringList{sStartDir};
            memo(enginetexts::text("sProcessingTheFollowingEntry").arg(folder), folder, eliInfo);
            CreateCheckSumFile(bCreateFirstPending, i == rows - 1, i, ecsT);
            ChecksumFilePercent = static_cast<float>(i + 1) * 100.0f / static_cast<float>(rows);
        }
        if (bAbort)
            break;
    }

    // When the last row's folder is gone, no call closed the request: it
    // still ends with its totals and "Finished!".
    if (rows > 0 && !bAbort && !m_creation->closed) {
        writeCreationTotals();
        closeCreationRequest();
        return;
    }
    if (fRunning)
        SetRunning(false);
    UpdateStatusbar();
}
