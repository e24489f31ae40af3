// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"
#include "enginetexts.h"

#include "checkaccounting.h"
#include "autodelete.h"
#include "checksumreader.h"
#include "folderlisting.h"
#include "formatsettings.h"
#include "generalhelpers.h"
#include "nativepath.h"
#include "pathtext.h"
#include "rowwriters.h"
#include "runhost.h"
#include "runvalues.h"
#include "runcontrol.h"
#include "safefileops.h"
#include "selectionrules.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The extension of a file name, from its last dot, dot included.
QString extensionOf(const QString& name)
{
    // Without a dot, lastIndexOf gives -1 and the result is empty. "list.tar.md5" gives ".md5",
    // and a name whose only dot comes first is returned whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.mid(dot) : QString();
}

enum class ItemKind { None, File, Folder };

// stat follows links, so a link to a folder counts as a folder and a dangling link as None.
// Whatever else exists is a File, and a path that cannot be examined counts as missing.
ItemKind itemKind(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).c_str(), &st) != 0)
        return ItemKind::None;
    return S_ISDIR(st.st_mode) ? ItemKind::Folder : ItemKind::File;
}

// Whether a file name is found by a search for "*" + extension, which
// ignores letter case.
bool matchesExtension(const QString& name, const QString& extension)
{
    // Every name ends with the empty string, so an empty extension is refused first; it would
    // match all files of a folder otherwise.
    return !extension.isEmpty() && name.endsWith(extension, Qt::CaseInsensitive);
}

QString abortFolderNote()
{
    return enginetexts::text("sAbortFolderSetting");
}

QString abortProgressNote()
{
    return enginetexts::text("sAbortProgressSetting");
}

QString userAborted()
{
    return enginetexts::text("sUserAborted");
}

// The run's outcome so far holds an error, or only a warning: the totals
// line then says what the exit status of the headless checker says.
bool outcomeHasError()
{
    return prCurrent == eprError || prCurrent == eprWarningPlusError;
}

bool outcomeHasWarning()
{
    return prCurrent == eprWarning || prCurrent == eprWarningPlusError;
}

}  // namespace

// Checks a list of items as one run, with one GetSFVfiles call for each that exists. Of three
// items whose first is missing, the second gets the first mark and the third the last. If none
// exists, no call is made.
void CheckEngine::checkItems(const QStringList& items)
{
    if (fRunning)
        return;
    bAbort = false;
    bAbortFolder = false;
    bAbortProgress = false;
    RunStartTick = tick();
    prCurrent = eprOK;

    // The first and last marks go to items that are really checked, so the
    // run always gets its first and its last call.
    QStringList existing;
    for (const QString& item : items) {
        const QString path = absolutePath(item);
        if (itemKind(path) != ItemKind::None)
            existing.append(path);
    }
    const int n = static_cast<int>(existing.size());
    for (int i = 0; i < n; ++i) {
        iCurSummaryRow = i;
        // Only the call with the last mark ends the run in closingSteps. When an abort stops the
        // loop before that call, the running state has to be taken back here.
        if (bAbort) {
            SetRunning(false);
            break;
        }
        const QString& item = existing[i];
        if (itemKind(item) == ItemKind::Folder) {
            // A negative row tells GetSFVfiles to clear the error and warning lists itself, and
            // keeps the walk from being tied to a summary row.
            iCurSummaryRow = -1;
            GetSFVfiles(i == 0, i == n - 1, withSlash(item), i == 0, false, false, false, false);
        } else {
            // A file reaches GetSFVfiles with its index as the row, and there the lists are
            // cleared and the starting line is written only for a negative row. So both are done
            // here, once, for a run that begins with a file.
            if (i == 0) {
                RunStartTick = tick();
                tsErrors.clear();
                tsWarnings.clear();
                memo(m_options.sAppTitle + enginetexts::text("sLogStarting"), QString(), eliInfo);
            }
            GetSFVfiles(i == 0, i == n - 1, item, i == 0, false, false, false, false);
        }
    }
}

// Handles one item of a run. A checksum file goes straight to myFileCheck; a folder is walked
// twice, first to count and then to check. The first mark resets the state of the whole run and
// the last one writes the totals and ends it, so a run of several items must give each mark to
// exactly one call. A path of no known kind still reaches closingSteps.
void CheckEngine::GetSFVfiles(bool bFirstLoop, bool bLastLoop, const QString& mask, bool bClearBMF, bool bReCheck,
                              bool bReCheckFailed, bool bScanCheckSumFilesOnly, bool bOnlyCheckExistance)
{
    applyHiddenFilesOption(m_options.cbDontCheckHiddenFilesFolders);
    const ItemKind kind = itemKind(mask);
    // "Rescan Last Directory" walks the folder of the last item: after a
    // checksum file was checked alone, its whole folder tree.
    LastCheckedFolder = kind == ItemKind::File ? mask.left(mask.lastIndexOf(u'/') + 1) : withSlash(mask);
    LastCheckedFile.clear();

    if (bFirstLoop) {
        SummaryFolderList.clear();
        m_autoDelete.reset();
        m_runFiles = RunFiles{};
        RunStartTick64 = tick();
        // A recheck builds on the results of the run before, so these and the number of checksum
        // files outlive the reset.
        if (!bReCheck) {
            RunResults.Content.clear();
            RunResults.iaFileLen = 0;
            BackupRunResults = tFR{};
            ChecksumFileCount = 0;
        }
        // Requests left over from an earlier run must not steer this one.
        PauseRequest = 0;
        bAbortReadErr = false;
        bSkipFile = false;
        prCurrent = eprOK;
        SetRunning(true);
        ChecksumFilePercent = 0;
        ResetTotalCounters();
        resetCalculatedTotal();
        SetNothingToCheck(false);
    }

    // A fresh state for each item: folders visited and links noted for one item do not count for
    // the next, so a folder that lies under two items is walked for both. The recursive walk reads
    // its options from here.
    m_walk = WalkState{};
    m_walk.bFirstLoop = bFirstLoop;
    m_walk.bReCheckFailed = bReCheckFailed;
    m_walk.bScanCheckSumFilesOnly = bScanCheckSumFilesOnly;
    m_walk.bOnlyCheckExistance = bOnlyCheckExistance;
    m_walk.rowRecheck = iCurSummaryRow >= 0;

    // Link targets are compared with this root in their canonical form. The root needs the same
    // form, or a root that was itself named through a link would seem to contain none of them.
    m_walk.requestedRoot = canonicalFolder(kind == ItemKind::File ? folderPart(mask) : mask);
    if (kind == ItemKind::File) {
        const int type = checksumTypeOfFile(fileNameOf(mask));
        if (type >= 0) {
            if (bClearBMF && iCurSummaryRow < 0) {
                tsErrors.clear();
                tsWarnings.clear();
                memo(m_options.sAppTitle + enginetexts::text("sLogStarting"), QString(), eliInfo);
                memo(QString(), QString(), eliBlank);
                m_rows.clearBadMissing();
                ChecksumFileCount = 1;
            }
            // myFileCheck is not passed a type, so the type has to be set before each call. The
            // counting pass is left out for a single file.
            SetbyType(static_cast<eChecksumType>(type));
            myFileCheck(folderPart(mask), fileNameOf(mask), false, bFirstLoop, bReCheck, bReCheckFailed,
                        bScanCheckSumFilesOnly, bOnlyCheckExistance);
            // The counters are cleared and then filled over the whole of RunResults.iaFileLen,
            // which later items do not reset. The totals line thus speaks for the run and not for
            // this item alone.
            ResetTotalCounters();
            addRunTotals(RunResults.iaFileLen);
            const qint64 elapsed = std::max<qint64>(tick() - RunStartTick, 0);
            if (bLastLoop) {
                const QString prefix = bAbortReadErr ? QStringLiteral("- ERROR -") : QString();
                const int image = bAbortReadErr ? eliError : eliCheckingAlt;
                if (bAbortProgress)
                    memo(abortProgressNote(), QString(), eliNote);
                writeTotalsLine(prefix, image, elapsed);
            }
        }
    } else if (kind == ItemKind::Folder) {
        if (bFirstLoop) {
            RunStartTick = tick();
            if (iCurSummaryRow < 0) {
                tsErrors.clear();
                tsWarnings.clear();
                memo(m_options.sAppTitle + enginetexts::text("sLogStarting"), QString(), eliInfo);
            }
            memo(enginetexts::text("sLogCountingFiles").arg(0), QString(), eliInfo);
            // The root stays as it was while the summary holds rows. The walk compares folders
            // with it, so that the root itself is not listed as an empty folder.
            if (m_rows.summaryRowCount() == 0)
                ScanRootFolder = mask;
            EmptyFolderList.clear();
        }

        m_walk.visited.clear();
        // This pass only counts. Whether RunResults.iaFileLen is above zero afterwards decides if
        // there is a checking pass at all.
        ScanFolderForChecksumFiles(mask, true, bReCheck || bReCheckFailed);
        UpdateStatusbar();
        if (!bReCheck)
            ChecksumFileCount = RunResults.iaFileLen;
        // Without a checking pass, the links skipped are reported here.
        if (RunResults.iaFileLen == 0) {
            for (const QString& link : std::as_const(m_walk.skippedLinks))
                reportSkippedLink(link);
            for (const auto& [text, folder] : std::as_const(m_walk.unreadableFolders)) {
                memo(text, folder, eliWarning);
                SetprCurrent(prCurrent, eprWarning);
                tsWarnings.append(text);
            }
        }

        if (RunResults.iaFileLen > 0) {
            if (bFirstLoop) {
                // What the counting pass gathered is dropped, so that the checking pass fills the
                // list from the start. The number found lives on in ChecksumFileCount, taken just
                // before.
                if (!bReCheck) {
                    SummaryFolderList.clear();
                    RunResults.Content.clear();
                    RunResults.iaFileLen = 0;
                    m_rows.clearBadMissing();
                }
                memoAppend(enginetexts::text("sLogCheckingAllFound"), eliInfo);
                memo(QString(), QString(), eliBlank);
            }

            // The counting pass has entered every folder it could. Without this clearing, the
            // checking pass would find its root already visited and return at once.
            m_walk.visited.clear();
            ScanFolderForChecksumFiles(mask, false, bReCheck || bReCheckFailed);

            if (bLastLoop) {
                ResetTotalCounters();
                addRunTotals(RunResults.iaFileLen);
            }

            // The order of the tests is the ranking. A stopped run comes first, so with 2 bad
            // files and an abort the line gets the warning image and no prefix. Then come bad or
            // missing files, read errors, and mere warnings; only what passes all of these is
            // marked OK.
            int image = eliFolderGood;
            QString prefix;
            if (noteStopRequest()) {
                image = eliWarning;
            } else if (TotalBad + TotalMissing > 0) {
                image = eliError;
                prefix = QStringLiteral("- ERROR -");
                SetprCurrent(prCurrent, eprError);
            } else if (bAbortReadErr || outcomeHasError()) {
                image = eliError;
                prefix = QStringLiteral("- ERROR -");
            } else if (outcomeHasWarning()) {
                // Something went unchecked or unread: not all good.
                image = eliWarning;
            } else {
                image = eliFolderGood;
                prefix = QStringLiteral("- OK -");
            }
            // The verdict above has used the flag; the next item of the run starts without it.
            bAbortReadErr = false;

            const qint64 elapsed = std::max<qint64>(tick() - RunStartTick, 0);
            if (bLastLoop) {
                if (bAbortProgress)
                    memo(abortProgressNote(), QString(), eliNote);
                writeTotalsLine(prefix, image, elapsed);
            }
        }
    }

    // Nothing is hashed ahead past the walk.
    forgetHashedAhead();
    closingSteps(bLastLoop);
}

// Records a folder the walk had to leave out. The warning merged into prCurrent matters as much as
// the row: it keeps the totals line from being marked OK although part of the tree went unchecked.
void CheckEngine::noteUnreadableFolder(const QString& folder, int error, bool bCountOnly)
{
    // Gone meanwhile, for instance taken away by the folder action: there is
    // nothing left in it to check.
    if (error == ENOENT)
        return;
    const QString text = enginetexts::text("sWarningFolderCouldNotBeRead")
                             .arg(folder, QString::fromLocal8Bit(systemErrorText(error)));
    // As with links, the counting pass only notes it.
    if (bCountOnly) {
        m_walk.unreadableFolders.append({text, folder});
        return;
    }
    memo(text, folder, eliWarning);
    SetprCurrent(prCurrent, eprWarning);
    tsWarnings.append(text);
}

void CheckEngine::reportSkippedLink(const QString& folder)
{
    const QString text = enginetexts::text("sSkippedFolderLinkSinceItLeadsOutsideThe").arg(folder);
    memo(text, folder, eliWarning);
    SetprCurrent(prCurrent, eprWarning);
    tsWarnings.append(text);
}

// More than a query: when a flag is set, it also lowers the outcome to a warning and appends a
// text to the warnings, at each call. Of several flags set at once, bAbort names the reason first,
// then bAbortFolder.
bool CheckEngine::noteStopRequest()
{
    if (!bAbort && !bAbortFolder && !bAbortProgress)
        return false;
    SetprCurrent(prCurrent, eprWarning);
    tsWarnings.append(bAbort ? userAborted() : bAbortFolder ? abortFolderNote() : abortProgressNote());
    return true;
}

void CheckEngine::writeTotalsLine(const QString& prefix, int image, qint64 elapsed)
{
    // The run time as the status display shows it at this moment.
    refreshRunTimeText();
    // Each arg() fills the lowest numbered place left in the text, so the order good, bad,
    // missing, skipped, files is bound to the wording and must not be changed here alone.
    QString text = prefix + u' '
                   + enginetexts::text("sResultTotalGOODFileBADFileMISSINGFile")
                         .arg(TotalGood)
                         .arg(TotalBad)
                         .arg(TotalMissing)
                         .arg(TotalSkipped)
                         .arg(RunResults.iaFileLen)
                   + QStringLiteral(", ") + fTotalSize(KBTotal, m_formats) + enginetexts::text("sCalculatedIn")
                   + RunTimeText;
    // A run too short to measure has elapsed 0 and gets no speed, which also avoids the division
    // by zero. 5000 in KBTotal over 2000 elapsed gives 2.5.
    if (elapsed > 0)
        text += QStringLiteral(" [")
                + m_formats.formatFloat(static_cast<double>(KBTotal) / static_cast<double>(elapsed), 1, 2) + u' '
                + m_options.speedUnitLogLabel + QStringLiteral("].");
    memo(text, QString(), image);
}

void CheckEngine::closingSteps(bool bLastLoop)
{
    EntryPercent = 0;
    prozFile = 0;
    int image = eliInfo;

    if (ChecksumFileCount > 0 || RunResults.iaFileLen > 0) {
        if (noteStopRequest()) {
            image = eliWarning;
            // Only a full abort gets its closing line here; the note for bAbortProgress is written
            // by GetSFVfiles before the totals.
            if (bAbort)
                memo(userAborted() + QStringLiteral(", ") + enginetexts::text("sLogFinished"), QString(), eliWarning);
        } else if (bLastLoop) {
            ChecksumFilePercent = 100;
            memo(enginetexts::text("sLogFinished"), QString(), eliInfo);
        }
    } else {
        // Reached while both counts are still zero, by an earlier item of a run as well as by the
        // last one.
        const QString text = enginetexts::text("sNoFilesFoundSeemsTheresNothingToDo");
        memo(QString(), QString(), eliBlank);
        memoAppend(text, eliWarning);
        SetprCurrent(prCurrent, eprWarning);
        tsWarnings.append(text);
        SetNothingToCheck(true);
    }

    // The value 3 holds the run at its end, while pauseNowWait waits on 1. Messages are processed
    // inside the loop so that a changed request or an abort can arrive and end the wait.
    while (PauseRequest == 3 && !bAbort) {
        UpdateStatusbar();
        SetPaused(true);
        Sleep(100);
        ProcessMessages();
    }

    if (bLastLoop) {
        SetRunning(false);
        UpdateStatusbar();
        if (m_options.cbBeepOnFinish)
            m_host.beep();
        bool armed = false;
        if (ChecksumFileCount != 0) {
            AutoClosePending = TotalMissing + TotalBad == 0 && (prCurrent == eprOK || prCurrent == eprNone)
                               && m_options.bCloseAfterOKCheck && !bAbort;
            armed = AutoClosePending;
            if (armed) {
                runAutoCloseCountDown(image, m_options.cbCloseAfterOKCheckCaption);
                // The flag is read again because it may have been cleared during the countdown.
                // armed keeps its value, so a countdown that was called off is not followed by an
                // alert.
                if (AutoClosePending) {
                    m_host.closeApplication();
                    return;
                }
            }
        }
        if (!armed)
            m_host.alert();
    }

    m_host.resetCaption();
}

// Called between files and folders, so a pause takes hold at the next such point. An abort ends
// the wait too, and the paused state is cleared even if there was no pause.
void CheckEngine::pauseNowWait()
{
    while (PauseRequest == 1 && !bAbort) {
        Sleep(100);
        SetPaused(true);
        ProcessMessages();
    }
    SetPaused(false);
}

// Works in two roles. The outermost call, made while walking is false, starts the tree and then
// goes through the links put aside; the calls it makes find walking true and handle one folder
// each, with its files before its subfolders.
void CheckEngine::ScanFolderForChecksumFiles(const QString& folder, bool bCountOnly, bool bReCheck)
{
    // While a summary row is rechecked, a row whose folder is gone stops
    // the descent.
    const auto walkOn = [this] {
        return !m_walk.rowRecheck
               || (m_rows.summaryRowCount() > iCurSummaryRow && iCurSummaryRow >= 0
                   && m_rows.summaryRow(iCurSummaryRow).StateIndex != eliFolderGone);
    };
    if (!m_walk.walking) {
        // A folder reached both under its real name and through a link is
        // walked under the name it really has: the links come after the
        // whole tree, and only those to a folder not walked yet are walked.
        m_walk.walking = true;
        m_walk.linkedFolders.clear();
        ScanFolderForChecksumFiles(folder, bCountOnly, bReCheck);
        // The list can grow during this loop, since a linked folder may hold links of its own.
        // Hence the index and the size read anew each round; iterators would not survive an
        // append.
        for (qsizetype i = 0; i < m_walk.linkedFolders.size(); ++i) {
            ProcessMessages();
            pauseNowWait();
            // A request to leave one folder ends with that folder, whereas the other two flags end
            // the whole walk.
            bAbortFolder = false;
            if (bAbort || bAbortProgress)
                break;
            if (walkOn())
                ScanFolderForChecksumFiles(m_walk.linkedFolders.at(i), bCountOnly,
                                           bReCheck || m_walk.bReCheckFailed);
        }
        // Reached after a break as well. If walking stayed true, the checking pass would start in
        // the inner role and never come to the linked folders.
        m_walk.walking = false;
        return;
    }

    // folder may refer to an element of linkedFolders, which the loop over the subfolders appends
    // to. That loop therefore uses only this copy.
    const QString F = withSlash(folder);
    ProcessMessages();

    // Each folder is entered once per pass, so links that lead back up the
    // tree, or to a folder seen already, end the descent.
    errno = 0;
    const std::optional<std::pair<std::uint64_t, std::uint64_t>> identity = folderIdentity(F);
    if (!identity) {
        // An errno still 0 means the failure left no system error. ENOTDIR stands in for it,
        // which, unlike ENOENT, is reported.
        noteUnreadableFolder(F, errno != 0 ? errno : ENOTDIR, bCountOnly);
        return;
    }
    if (!m_walk.visited.insert(*identity).second)
        return;

    errno = 0;
    const std::optional<std::vector<FolderEntry>> listing =
        listFolder(F, FileSearchAttr != fileSearchWithoutHidden, FolderEntryDetail::Kind);
    if (!listing) {
        noteUnreadableFolder(F, errno != 0 ? errno : EIO, bCountOnly);
        return;
    }
    // A folder that can be read but not searched lists names whose files
    // cannot be reached: its listing comes back empty.
    if (::faccessat(AT_FDCWD, nativePath(F).c_str(), X_OK, AT_EACCESS) != 0) {
        noteUnreadableFolder(F, errno, bCountOnly);
        return;
    }
    const std::vector<FolderEntry>& entries = *listing;

    // Filters the one listing taken above instead of reading the folder again for each type. The
    // names can be out of date by the time they are used, which is why each file is tested for
    // existence right before its check.
    const auto filesEndingWith = [&entries](const QString& extension) {
        std::vector<QString> names;
        for (const FolderEntry& entry : entries) {
            if (entry.isRegularFile && matchesExtension(entry.name, extension))
                names.push_back(entry.name);
        }
        return names;
    };

    for (const tCHType& row : aCHTypes) {
        const std::vector<QString> matches = filesEndingWith(row.sExtension);
        if (!matches.empty() && row.bEnabled) {
            for (const QString& name : matches) {
                if (bAbort)
                    break;
                pauseNowWait();
                // The folder action may have taken the folder away meanwhile.
                if (!FileExistsNotDir(F + name))
                    continue;
                SetbyType(row.eChT);
                myFileCheck(F, name, bCountOnly, m_walk.bFirstLoop, bReCheck, m_walk.bReCheckFailed,
                            m_walk.bScanCheckSumFilesOnly, m_walk.bOnlyCheckExistance);
            }
        } else if (m_options.cbAddEmptyDirsToSFVSummary && folder != ScanRootFolder
                   && !EmptyFolderList.contains(folder)) {
            // A type without a match, or a disabled one, leads here, but the folder counts as
            // empty only if no enabled type finds a file. With ".sfv" and ".md5" enabled and only
            // x.md5 present, the turn of ".sfv" adds nothing. EmptyFolderList limits this to one
            // row per folder, across all types and both passes.
            bool anyFound = false;
            for (const tCHType& other : aCHTypes) {
                if (other.bEnabled && !filesEndingWith(other.sExtension).empty()) {
                    anyFound = true;
                    break;
                }
            }
            if (!anyFound) {
                EmptyFolderList.append(folder);
                m_rows.AddToMemoSFV(ewiWarning, folder, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, eliPending,
                                    StripAmpersands(enginetexts::text("sStrippedNo")), false);
            }
        }

        for (const QString& extension : row.AddExt) {
            for (const QString& name : filesEndingWith(extension)) {
                if (bAbort || bAbortProgress)
                    break;
                pauseNowWait();
                SetbyType(row.eChT);
                // The search ignores case and looks only at the end of the name; this test wants
                // the exact extension. For ".txt", "a.TXT" is found but not taken.
                if (extensionOf(name) == extension && FileExistsNotDir(F + name))
                    myFileCheck(F, name, bCountOnly, m_walk.bFirstLoop, bReCheck, m_walk.bReCheckFailed,
                                m_walk.bScanCheckSumFilesOnly, m_walk.bOnlyCheckExistance);
            }
        }
    }

    for (const FolderEntry& entry : entries) {
        ProcessMessages();
        pauseNowWait();
        bAbortFolder = false;
        if (bAbort || bAbortProgress)
            break;
        if (!entry.isFolder)
            continue;
        const QString sub = F + entry.name + u'/';
        if (isTrashFolder(sub))
            continue;
        if (entry.isSymlink && !liesInOrBelow(canonicalFolder(sub), m_walk.requestedRoot)) {
            // What the link leads to is not what the user asked to check.
            // The counting pass only notes it: its row would be taken for
            // the counting row, which is rewritten in place.
            if (bCountOnly)
                m_walk.skippedLinks.append(sub);
            else
                reportSkippedLink(sub);
            continue;
        }
        // Inside the root, the target is normally met under its real name too. With /data/link
        // leading to /data/real, the tree walk enters real, and when link's turn comes, its
        // identity is already in visited and the call returns.
        if (entry.isSymlink) {
            m_walk.linkedFolders.append(sub);
            continue;
        }
        if (walkOn())
            ScanFolderForChecksumFiles(sub, bCountOnly, bReCheck || m_walk.bReCheckFailed);
    }

    // Done on leaving each folder, also after a break, so an aborted walk leaves the list in order
    // too.
    std::sort(SummaryFolderList.begin(), SummaryFolderList.end());
}
