// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"

#include "checkaccounting.h"
#include "checksumreader.h"
#include "enginetexts.h"
#include "folderlisting.h"
#include "generalhelpers.h"
#include "linegrammar.h"
#include "nativepath.h"
#include "pathtext.h"
#include "rowwriters.h"
#include "runhost.h"
#include "runvalues.h"
#include "safefileops.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Repeats checks for summary rows, for one logged file or for the last checked item. The row
// rechecks settle which rows take part and hand each row's checksum file to GetSFVfiles; the
// single-file check computes and reports one digest itself. UpdateAFileArray narrows RunResults to
// the rows concerned and keeps a wider backup for later narrowings. Each entry point turns back
// while fRunning is set and clears the abort flags before it starts, and the row and single-file
// runs finish in AfterCheckRoutine.
bool isExistingFolder(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// eliFolderGone counts as failed, so recheckFailedRows visits such a row, but recheckRow does not
// start a check for it.
bool isFailedState(int state)
{
    return state == eliWarning || state == eliFolderBad || state == eliFolderIncomplete || state == eliFolderGone;
}

QString nothingToCheck()
{
    return enginetexts::text("sLogNothingToCheck");
}

}  // namespace

// The folder wins when both it and the file are still there. An empty result means neither is, and
// rescanLastItem then does nothing.
QString CheckEngine::rescanItem() const
{
    if (isExistingFolder(LastCheckedFolder))
        return LastCheckedFolder;
    if (!LastCheckedFile.isEmpty() && FileExistsNotDir(LastCheckedFile))
        return LastCheckedFile;
    return QString();
}

void CheckEngine::rescanLastItem()
{
    if (fRunning)
        return;
    const QString item = rescanItem();
    if (item.isEmpty())
        return;
    m_rows.clearProgressLog();
    // This run repeats no existing row; the row rechecks put the index of their row here instead.
    iCurSummaryRow = -1;
    bAbortFolder = false;
    bAbortProgress = false;
    bAbort = false;
    RunStartTick = tick();
    GetSFVfiles(true, true, item, true, false, false, false, false);
}

// Common end of the row rechecks and the single-file check. The two recheck flags are dropped here
// because the methods that set them do not clear them, and they would otherwise carry over into
// the next run.
void CheckEngine::AfterCheckRoutine()
{
    bRecheckAllRows = false;
    bSummaryRecheck = false;
    SetRunning(false);
    UpdateStatusbar();
    m_host.resetCaption();
}

// Folds the present results into the backup, filters the backup by summary row, and makes the
// outcome the new RunResults. Filtering the backup lets an entry dropped by one narrowing return
// in a later one: with results for A, B and C, selecting B leaves only B in RunResults, yet
// selecting C next still finds C in the backup.
void CheckEngine::UpdateAFileArray(eUpdateTypeFileArray byType, const QList<int>& rows)
{
    // Without results there is nothing to narrow, and ChecksumFileCount stays as the caller set
    // it.
    if (RunResults.iaFileLen == 0)
        return;
    // An empty backup means this is the first narrowing, so the complete present results become
    // its base.
    if (BackupRunResults.iaFileLen == 0) {
        BackupRunResults = RunResults;
    } else {
        // The backup keeps what an earlier narrowing left out; what has been
        // checked since comes from the present results, so that no older
        // verdict (and no older bad-file name) comes back.
        const int used = std::min<int>(RunResults.iaFileLen, static_cast<int>(RunResults.Content.size()));
        for (int i = 0; i < used; ++i) {
            const tFREntry& present = RunResults.Content[static_cast<std::size_t>(i)];
            const int at = findOrAddResultEntry(BackupRunResults, present.sSFVFilename, present.eType);
            BackupRunResults.Content[static_cast<std::size_t>(at)] = present;
        }
    }

    FilteredRunResults = tFR{};
    // The smaller of the two lengths keeps the index inside Content whichever way they differ.
    const int used = std::min<int>(BackupRunResults.iaFileLen, static_cast<int>(BackupRunResults.Content.size()));
    for (int i = 0; i < used; ++i) {
        const tFREntry& e = BackupRunResults.Content[static_cast<std::size_t>(i)];
        // An entry whose checksum file has no summary row is left out of the narrowed results but
        // stays in the backup.
        const int row = m_rows.summaryRowOfChecksumFile(e.sSFVFilename);
        if (row < 0)
            continue;
        bool keep = false;
        switch (byType) {
        // The state is read from the row as it stands now, not from the stored entry.
        case eUTFAFailed: keep = isFailedState(m_rows.summaryRow(row).StateIndex); break;
        case eUTFAAll: keep = true; break;
        case eUTFASelected: keep = rows.contains(row); break;
        case eUTFAInit: keep = false; break;
        }
        if (!keep)
            continue;
        // Only rows that stay in the set get their marker put to 0; rows passed over keep what
        // they show.
        m_rows.setSummaryWarningMarker(row, 0);
        const int at = findOrAddResultEntry(FilteredRunResults, e.sSFVFilename, e.eType);
        FilteredRunResults.Content[static_cast<std::size_t>(at)] = e;
    }
    RunResults = FilteredRunResults;
    ChecksumFileCount = RunResults.iaFileLen;
}

// Starts from scratch: both result sets are emptied, whereas recheckFailedRows narrows the results
// it finds.
void CheckEngine::recheckAllRows(bool bOnlyCheckExistance)
{
    if (fRunning)
        return;
    m_rows.clearBadMissing();
    m_rows.clearProgressLog();
    memo(enginetexts::text("sRecheckingAllFolders"), QString(), eliInfo);
    memo(QString(), QString(), eliBlank);
    bSummaryRecheck = true;
    bRecheckAllRows = true;
    // Taken once before the loop, so rows added during the run are not visited.
    const int rows = m_rows.summaryRowCount();
    ChecksumFileCount = rows;
    RunResults = tFR{};
    BackupRunResults = tFR{};
    prCurrent = eprOK;
    bAbortFolder = false;
    bAbortProgress = false;
    bAbort = false;
    RunStartTick = tick();

    int started = 0;
    for (int i = 0; i < rows && !bAbort; ++i)
        recheckRow(i, i == rows - 1, started, false, bOnlyCheckExistance);
    AfterCheckRoutine();
}

// Handles one row for the loops over all and over failed rows. started counts the checks really
// begun and is shared by the whole loop through the reference.
void CheckEngine::recheckRow(int i, bool bLastLoop, int& started, bool bReCheckFailed, bool bOnlyCheckExistance)
{
    const SummaryRowFacts row = m_rows.summaryRow(i);
    const QString path = row.sFolder + row.sFileName;
    CurrentChecksumFile = path;
    iCurSummaryRow = i;
    // A row whose folder has gone stays out of every later recheck of all
    // or of the failed rows while it is in that state.
    if (!isExistingFolder(row.sFolder)) {
        m_rows.setSummaryStateImage(i, eliFolderGone);
        memo(nothingToCheck() + QStringLiteral(" (") + row.sFolder + u')', row.sFolder, eliWarning);
        memo(QString(), QString(), eliBlank);
    }
    // The state is read again because row was copied before the image may have been set to
    // eliFolderGone above.
    if (m_rows.summaryRow(i).StateIndex != eliFolderGone) {
        // The first check is recognised by started, not by i: when the folder of row 0 is gone,
        // row 1 still goes in as the first.
        GetSFVfiles(started == 0, bLastLoop, path, true, true, bReCheckFailed, false, bOnlyCheckExistance);
        ++started;
    }
    // The folder may remain while the checksum file has vanished. Such a row must not stay
    // pending; a row that already has another state keeps it.
    if (!FileExistsNotDir(path) && m_rows.summaryRow(i).StateIndex == eliPending)
        m_rows.setSummaryStateImage(i, eliFolderGone);
}

// Narrows the results to the failed rows first and then walks all rows, passing those in a failed
// state to recheckRow with bReCheckFailed set.
void CheckEngine::recheckFailedRows()
{
    if (fRunning)
        return;
    SetRunning(true);
    m_rows.clearBadMissing();
    m_rows.clearProgressLog();
    memo(enginetexts::text("sRecheckingAllFailedFolders"), QString(), eliInfo);
    memo(QString(), QString(), eliBlank);
    bSummaryRecheck = true;
    // Holds only when there are no results to narrow; otherwise UpdateAFileArray puts the number
    // of kept entries here.
    ChecksumFileCount = 0;
    prCurrent = eprOK;
    bAbortFolder = false;
    bAbortProgress = false;
    bAbort = false;
    RunStartTick = tick();
    // Has to come before the narrowing: with an empty backup UpdateAFileArray takes the present
    // results as its base instead of merging them into an older one.
    BackupRunResults = tFR{};
    UpdateAFileArray(eUTFAFailed);

    const int rows = m_rows.summaryRowCount();
    int started = 0;
    for (int i = 0; i < rows && !bAbort; ++i) {
        // Judged when the loop reaches the row, so a state changed earlier in this run counts.
        if (isFailedState(m_rows.summaryRow(i).StateIndex))
            recheckRow(i, i == rows - 1, started, true, false);
    }
    AfterCheckRoutine();
}

// Rechecks the given rows, each of which may stand for a checksum file or for a folder. With strip
// the results are not narrowed, and the flag is passed on to GetSFVfiles.
void CheckEngine::recheckSelectedRows(const QList<int>& selected, bool strip)
{
    if (fRunning)
        return;
    SetRunning(true);
    bAbortFolder = false;
    bAbortProgress = false;
    bAbort = false;
    RunStartTick = tick();
    // The selection as it stands now, in ascending order: rows the run adds
    // or the user selects meanwhile do not change it.
    QList<int> rows;
    for (const int row : selected) {
        // Indexes out of range and duplicates are dropped: with five rows, 4, 1, 4, -1 ends up as
        // 1, 4 after the sort.
        if (row >= 0 && row < m_rows.summaryRowCount() && !rows.contains(row))
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    const int n = static_cast<int>(rows.size());
    ChecksumFileCount = n;
    if (!strip)
        UpdateAFileArray(eUTFASelected, rows);
    prCurrent = eprOK;

    // Goes by the log and not by k, so a recheck that adds to an existing log gets a blank
    // separator rather than another starting line.
    const auto startRow = [this] {
        if (m_rows.logRowCount() == 0)
            memo(m_options.sAppTitle + enginetexts::text("sLogStarting"), QString(), eliInfo);
        else
            memo(QString(), QString(), eliBlank);
    };
    for (int k = 0; k < n && !bAbort; ++k) {
        const int i = rows[k];
        const SummaryRowFacts row = m_rows.summaryRow(i);
        const QString path = row.sFolder + row.sFileName;
        CurrentChecksumFile = path;
        // A row without a file name yields its folder as path, so it fails this test and falls to
        // the folder branch. A path that is neither a valid checksum file nor a folder is marked
        // as gone.
        if (!row.sFileName.isEmpty() && FileExistsNotDir(path) && IsValidChecksumFile(path)) {
            startRow();
            // Restarted for each checksum file, so that time spent on earlier rows is not counted.
            RunStartTick = tick();
            iCurSummaryRow = i;
            GetSFVfiles(k == 0, k == n - 1, path, true, true, false, strip, false);
        } else if (isExistingFolder(path)) {
            startRow();
            const QString folder = withSlash(path);
            // Read once for all types. When there is no listing, each type is passed over and the
            // warning about no files found follows.
            const std::optional<std::vector<FolderEntry>> listing =
                listFolder(folder, FileSearchAttr != fileSearchWithoutHidden, FolderEntryDetail::Kind);
            bool found = false;
            for (const tCHType& type : aCHTypes) {
                if (bAbort)
                    break;
                if (!listing || !type.bEnabled)
                    continue;
                // Takes at most one file for each enabled type, the first regular one in listing
                // order, ignoring case. With two files of one type and one of another, two checks
                // are started.
                const auto match = std::find_if(listing->begin(), listing->end(), [&type](const FolderEntry& entry) {
                    return entry.isRegularFile && entry.name.endsWith(type.sExtension, Qt::CaseInsensitive);
                });
                if (match == listing->end())
                    continue;
                found = true;
                CurrentChecksumFile = folder + match->name;
                RunStartTick = tick();
                iCurSummaryRow = i;
                GetSFVfiles(k == 0, k == n - 1, CurrentChecksumFile, true, true, false, strip, false);
            }
            // An abort can also leave found false and must not be reported as a folder without
            // checksum files.
            if (!found && !bAbort) {
                const QString text = enginetexts::text("sNoFilesFoundSeemsTheresNothingToDo");
                memo(u' ' + text, folder, eliWarning);
                sPendingAddItem = row.sFolder;
                SetprCurrent(prCurrent, eprWarning);
                tsWarnings.append(text);
            }
        } else {
            m_rows.setSummaryStateImage(i, eliFolderGone);
            memo(nothingToCheck() + QStringLiteral(" (") + path + u')', path, eliWarning);
            memo(QString(), QString(), eliBlank);
        }
    }
    AfterCheckRoutine();
}

// tsChoseFilesCheckList only borrows the caller's list, so it is set for the length of this call.
// Left in place, it would dangle and filter the next check.
void CheckEngine::recheckChosenEntries(int row, const QStringList& unchosen)
{
    if (fRunning)
        return;
    tsChoseFilesCheckList = &unchosen;
    recheckSelectedRows({row}, false);
    tsChoseFilesCheckList = nullptr;
}

// Finds the result entry whose checksum file lists path by reading those files again. The first
// match wins and fills listed; with -1 listed is untouched.
int CheckEngine::resultEntryListing(const QString& path, tCSEntry& listed) const
{
    const int used = std::min<int>(RunResults.iaFileLen, static_cast<int>(RunResults.Content.size()));
    for (int i = 0; i < used; ++i) {
        const tFREntry& e = RunResults.Content[static_cast<std::size_t>(i)];
        // The checksum file as it stands now, so that an edit since the
        // check counts. A comment naming the file never does.
        const ChecksumFileLines read = loadChecksumFileLines(e.sSFVFilename);
        // A checksum file that cannot be read is passed over, so a later entry can still match.
        if (!read.errorText.isEmpty())
            continue;
        const QString folder = folderPart(e.sSFVFilename);
        QString line;
        for (qsizetype j = 0; j < read.lines.size(); ++j) {
            read.lines.lineInto(j, line);
            bool isComment = false;
            // isComment is tested last because fTextPosOK sets it.
            if (line.isEmpty() || !fTextPosOK(e.eType, line, isComment) || isComment)
                continue;
            const tCSEntry parsed = parseChecksumLine(e.eType, line, folder, IsSingleHashOnly(read.lines, j),
                                                      e.sSFVFilename);
            // The full path must match exactly, including case: folder /data/a with name x.bin
            // matches /data/a/x.bin.
            if (withSlash(parsed.sDirname) + parsed.sFilename == path) {
                listed = parsed;
                return i;
            }
        }
    }
    return -1;
}

void CheckEngine::recheckLoggedFile(const QString& path)
{
    if (fRunning || path.isEmpty())
        return;
    bAbortFolder = false;
    bAbortProgress = false;
    bAbort = false;
    mySingleFileCheck(folderPart(path), fileNameOf(path));
}

// Repeats the check of one file inside its existing result entry. MyFolder must end with a
// separator, since the name is appended directly. Nothing in the results changes when no checksum
// file lists the path.
void CheckEngine::mySingleFileCheck(const QString& MyFolder, const QString& sFileToCheck)
{
    const QString path = MyFolder + sFileToCheck;
    tCSEntry listed;
    const int index = resultEntryListing(path, listed);
    if (index < 0) {
        // Checked against any other entry's value, a good file would be
        // reported bad.
        memo(nothingToCheck(), path, eliWarning);
        return;
    }
    // The window must not start another run on top of this one.
    SetRunning(true);
    prCurrent = eprOK;
    CurrentResultIndex = index;
    CurrentChecksumFile = RunResults.Content[static_cast<std::size_t>(index)].sSFVFilename;
    SetbyType(RunResults.Content[static_cast<std::size_t>(index)].eType);
    memo(QString(), QString(), eliBlank);
    resetCalculatedChecksumFile();
    {
        tFREntry& e = RunResults.Content[static_cast<std::size_t>(index)];
        resetEntryCounters(e);
        // This file's verdict is decided anew; the other names stand.
        e.sBadFilenames.removeAll(path);
        e.sMissingFilenames.removeAll(path);
        e.sSkippedFilenames.removeAll(path);
    }
    // Looks the entry up at each use, because a reference held across the calls below would dangle
    // if Content were reallocated.
    const auto entry = [index]() -> tFREntry& { return RunResults.Content[static_cast<std::size_t>(index)]; };
    aCSEntries = {listed};
    m_facts = ChecksumFileFacts{};

    CurrentFilePath = path;
    FileStartTick = tick();
    ChecksumFileStartTick = FileStartTick;
    const QString position = QStringLiteral("(1/1) ");
    // The comparison with the digest is exact, so a listed value 1a2b3c4d has to become 1A2B3C4D
    // first.
    const QString expected = listed.sCRC.toUpper();
    const QString description = aCHTypes[fbyType].sDescription;
    struct stat st {};
    // A folder of that name counts as a missing file, and so does a failed stat.
    const bool exists = ::stat(nativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    ++entry().iFiles;
    if (exists) {
        const qint64 size = sizeFromStat(path, st);
        memo(position + enginetexts::text("sCheckingFile").arg(listed.sFilename), path, eliChecking);
        bool ok = false;
        const QString digest = computeDigest(path, size, ok);
        int image = eliFileOK;
        // ok is false when no digest could be had. The file then counts as bad too, but the log
        // line shows no actual value.
        if (ok && digest == expected) {
            ++entry().iOKFiles;
            entry().iBytesGood += size;
            memoReplace(QStringLiteral("- OK - ") + position + listed.sFilename + QStringLiteral(" (") + description
                            + u' ' + digest + u')',
                        path, image, digest, digest);
        } else {
            image = eliFileBad;
            IncBadMissFiles(index, 0, false, bSkipFile);
            if (!bSkipFile)
                entry().iBytesBad += size;
            if (ok)
                memoReplace(QStringLiteral("- ERROR - ") + position + listed.sFilename + QStringLiteral(" (")
                                + description + u' ' + digest + QStringLiteral(" [") + enginetexts::text("sBadFileTargetFile") + QStringLiteral("] <> ") + expected
                                + QStringLiteral(" [") + enginetexts::text("sBadFileExpected") + QStringLiteral("])"),
                            path, image, digest, expected);
            else
                memoReplace(QStringLiteral("- ERROR - ") + position + listed.sFilename + u' ' + description
                                + notComparedText(),
                            path, image, QString(), expected);
            // With a single file nothing is left to stop, so in this method the two flags only
            // pick the note logged at the end.
            bAbortFolder = m_options.cmbFileFailsProgress == 1;
            bAbortProgress = m_options.cmbFileFailsProgress == 2;
        }
        // A digest that differs from the expected one is added as well; only a failed or skipped
        // computation is left out.
        if (ok && !bSkipFile)
            addToCalculatedChecksumFile(size);
        // A tick that runs backwards must not produce a negative duration.
        const qint64 elapsed = std::max<qint64>(tick() - FileStartTick, 0);
        memoAppend(ok ? timingText(size, true, false, elapsed) : timingText(size, false, false, 0), image, path);
    } else {
        IncBadMissFiles(index, 0, true, bSkipFile);
        const QString text = QStringLiteral("- ERROR - ") + position
                             + enginetexts::text("sFileCouldNotBeFoundExpectedChecksum")
                                   .arg(listed.sFilename, expected);
        m_rows.AddToMemo(text, path, QString(), expected, true, false, eliFileMissing);
        m_rows.AddToMemoBMF(listed.sDirname, listed.sFilename, expected, QString(), ebmfMissing);
        tsErrors.append(text);
        bAbortFolder = m_options.cmbFileFailsProgress == 1;
        bAbortProgress = m_options.cmbFileFailsProgress == 2;
    }
    // Skipping applies to this file alone and must not reach the next check.
    bSkipFile = false;
    iCheckingImage = iCheckingImage == eliChecking ? 0 : eliChecking;

    const qint64 elapsed = std::max<qint64>(tick() - ChecksumFileStartTick, 0);
    // An aborted check does not count as a completed one. The entry must be marked before
    // outcomeOf reads it.
    if (!bAbort)
        ++entry().iChecks;
    else
        entry().iErr = ewiAbort;
    if (bAbortFolder)
        memo(enginetexts::text("sAbortFolderSetting"), QString(), eliNote);
    else if (bAbortProgress)
        memo(enginetexts::text("sAbortProgressSetting"), QString(), eliNote);
    const Outcome outcome = outcomeOf(entry(), false);
    memo(directoryResultText(outcome.prefix, entry(), elapsed), QString(), outcome.image);
    memo(QString(), QString(), eliBlank);
    AfterCheckRoutine();
}
