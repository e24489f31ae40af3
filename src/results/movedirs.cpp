// SPDX-License-Identifier: GPL-3.0-or-later
#include "movedirs.h"

#include "enginetexts.h"
#include "rowwriters.h"
#include "runcontrol.h"
#include "runhost.h"
#include "safefileops.h"
#include "summarymodel.h"

#include <algorithm>
#include <cerrno>

namespace {

// Picks the folders for a copy or move, words the question about them and carries the operation
// out. collectMoveFolders reads either the summary rows or the bad and missing files of the
// results, and counts what it had to leave out. That list and count feed moveDirsQuestion, and the
// same list can then go to moveFoldersInto, which handles one folder after another and logs each
// result. Cancelling works through bAbort, which is read again after host events have run.
QString ownName(const QString& folder)
{
    const QString bare = trimTrailingSlashes(folder);
    return bare.mid(bare.lastIndexOf(u'/') + 1);
}

int columnNumber(const SummaryModel& summary, int row, int id)
{
    bool ok = false;
    const int value = summary.cellText(row, id).toInt(&ok);
    // A cell that is empty or no whole number counts as 0, so its row is not taken as bad or
    // missing.
    return ok ? value : 0;
}

// An entry that a check since the program started wrote: one rebuilt from
// a saved list parsed no line of its checksum file.
bool checkedHere(const tFREntry& entry)
{
    return entry.iGesamt > 0;
}

// The folder of the checksum file a summary row stands for, when a check
// since the program started wrote the row's entry; empty otherwise.
QString checkedFolderOf(const SummaryModel& summary, int row, const tFR& results)
{
    // A row without a result entry gives an empty folder, which collectMoveFolders counts as left
    // out.
    const int index = summary.resultEntryIndex(row, results);
    if (index < 0)
        return QString();
    const tFREntry& entry = results.Content[static_cast<std::size_t>(index)];
    return checkedHere(entry) ? folderOfPath(entry.sSFVFilename) : QString();
}

}  // namespace

QStringList collectMoveFolders(int iType, bool bMoveAll, const SummaryModel& summary, const QList<int>& selectedRows,
                               const tFR& results, int rgMoveBadFolders, int* leftOut,
                               const std::function<bool(const QString& path)>& badCompared)
{
    // Without a callback every entry passes. With one, at least one bad file of the entry must
    // have been compared, so an entry without bad file names fails.
    const auto comparedBadIn = [&badCompared](const tFREntry& entry) {
        return !badCompared || std::any_of(entry.sBadFilenames.cbegin(), entry.sBadFilenames.cend(), badCompared);
    };
    QStringList folders;
    int refused = 0;
    const auto take = [&](int row) {
        const QString folder = checkedFolderOf(summary, row, results);
        if (folder.isEmpty())
            ++refused;
        else
            folders.append(folder);
    };
    // Every return goes through here, so leftOut is set even when the list stays empty.
    const auto done = [&]() {
        if (leftOut)
            *leftOut = refused;
        return folders;
    };
    // Any value other than 0, 1 or 2 selects neither kind, and the list stays empty unless
    // bMoveAll is set for the summary rows.
    const bool byBad = rgMoveBadFolders == 0 || rgMoveBadFolders == 2;
    const bool byMissing = rgMoveBadFolders == 1 || rgMoveBadFolders == 2;
    if (iType == 1) {
        if (bMoveAll) {
            for (const int row : selectedRows) {
                // Row numbers that the summary no longer has are passed over without being counted
                // as left out.
                if (row >= 0 && row < summary.rowCount())
                    take(row);
            }
            return done();
        }
        for (const auto& [wanted, column] : {std::pair{byBad, int(SummaryModel::colBad)},
                                             std::pair{byMissing, int(SummaryModel::colMissing)}}) {
            if (!wanted)
                continue;
            for (int row = 0; row < summary.rowCount(); ++row) {
                if (columnNumber(summary, row, column) <= 0)
                    continue;
                if (column == SummaryModel::colBad) {
                    const int index = summary.resultEntryIndex(row, results);
                    // A row without an entry goes on to take, which counts it as left out. A row
                    // whose bad files were never compared is dropped without being counted.
                    if (index >= 0 && !comparedBadIn(results.Content[static_cast<std::size_t>(index)]))
                        continue;
                }
                take(row);
            }
        }
        return done();
    }
    if (iType != 2)
        return done();
    // Limits the number of entries to what Content really holds: a length of 5 with 3 entries
    // gives 3, and -1 gives 0.
    const std::size_t used =
        std::min(static_cast<std::size_t>(std::max(results.iaFileLen, 0)), results.Content.size());
    const auto collect = [&](bool bad) {
        for (std::size_t i = 0; i < used; ++i) {
            const tFREntry& entry = results.Content[i];
            if (!checkedHere(entry)) {
                // Counts files here, not entries: an unchecked entry with three bad files adds 3
                // in the pass for bad files.
                refused += static_cast<int>((bad ? entry.sBadFilenames : entry.sMissingFilenames).size());
                continue;
            }
            const QString root = canonicalFolder(folderOfPath(entry.sSFVFilename));
            for (const QString& path : bad ? entry.sBadFilenames : entry.sMissingFilenames) {
                const QString folder = folderOfPath(path);
                // Tested first, so a folder already in the list costs no further callback or path
                // lookup.
                if (folder.isEmpty() || folders.contains(folder, Qt::CaseInsensitive))
                    continue;
                if (bad && badCompared && !badCompared(path))
                    continue;
                // A path of the results never takes a folder outside its tree.
                const QString canonical = canonicalFolder(folder);
                if (!canonical.isEmpty() && !liesInOrBelow(canonical, root))
                    continue;
                folders.append(folder);
            }
        }
    };
    // Both passes fill the same list, so a folder with bad and missing files appears once, at its
    // place from the first pass.
    if (byBad)
        collect(true);
    if (byMissing)
        collect(false);
    return done();
}

QString moveDirsQuestion(bool selectedRows, bool bCopyMode, const QStringList& folders, int leftOut)
{
    QString text = selectedRows ? (bCopyMode ? enginetexts::text("sThisWillCopyAllSelectedFolders")
                                             : enginetexts::text("sThisWillMoveAllSelectedFolders"))
                                : enginetexts::text("sThisWillMoveAllFoldersContainingBadMissing");
    text += u' ' + enginetexts::text("sContinueQuestion");
    if (leftOut > 0)
        text += QStringLiteral("\r\n\r\n") + enginetexts::text("sRowsLeftOutNoCheckEstablishedThem").arg(leftOut);
    // Every folder by its full path: its own name alone may stand for any
    // folder of that name.
    text += QStringLiteral("\r\n");
    // Each folder brings its own line break; together with the one added above, this leaves a
    // blank line before the list.
    for (const QString& folder : folders)
        text += QStringLiteral("\r\n") + folder;
    return text;
}

bool isMultiDiscFolder(const QString& name)
{
    // Entries must be in lower case, because the name is lowered before the search. Only whole
    // names match: "CD3" does, "cd10" does not.
    static const QStringList discs = {
        QStringLiteral("cd1"),    QStringLiteral("cd2"),    QStringLiteral("cd3"),    QStringLiteral("cd4"),
        QStringLiteral("cd5"),    QStringLiteral("cd6"),    QStringLiteral("cd7"),    QStringLiteral("cd8"),
        QStringLiteral("disc_1"), QStringLiteral("disc_2"), QStringLiteral("disc_3"), QStringLiteral("disc_4"),
        QStringLiteral("disc_5"), QStringLiteral("disc_6"),
    };
    return discs.contains(name.toLower());
}

bool moveFoldersInto(const QStringList& folders, const QString& target, bool bCopyMode, RunHost& host,
                     ResultRowWriter& log, bool& bAbort)
{
    // The slash is needed because folder names are appended directly: "/data/set/" copied to
    // "/out" ends up as "/out/set".
    QString into = target;
    if (!into.endsWith(u'/'))
        into += u'/';
    const auto memo = [&log](const QString& text, const QString& path, int image) {
        log.AddToMemo(text, path, QString(), QString(), true, false, image);
    };
    const auto cancelled = [&] {
        log.AddToMemo(enginetexts::text("sOperationMovingDirectoriesWasCancelled"), QString(), QString(), QString(),
                      false, false, eliWarning);
        // Uses up the request; left set, it would stop the next operation that reads the same flag
        // before its first folder.
        bAbort = false;
        return false;
    };
    // Starts a row of its own, so a cancel text that comes before the first folder is not appended
    // to a row of earlier work.
    memo(QString(), QString(), eliBlank);
    qint64 lastPump = host.tickCount();
    // Handed to the transfer functions as their stop test. bAbort can change only while host
    // events run, so they are let through here as well. The time is read again afterwards, so the
    // events' own duration does not count towards the next 10 ms.
    const auto stop = [&] {
        if (host.tickCount() - lastPump >= 10) {
            host.ProcessMessages();
            lastPump = host.tickCount();
        }
        return bAbort;
    };
    const int n = static_cast<int>(folders.size());
    for (int i = 1; i <= n; ++i) {
        // Runs for each folder whatever the time, so an abort is noticed even when folders are
        // skipped without a transfer.
        host.ProcessMessages();
        if (bAbort)
            return cancelled();
        const QString& folder = folders.at(i - 1);
        const QString counter = u'(' + QString::number(i) + u'/' + QString::number(n) + QStringLiteral(") ");
        const QString source = trimTrailingSlashes(folder);
        const QString name = ownName(folder);
        if (isMultiDiscFolder(name)) {
            memo(counter + enginetexts::text("sSkippingRequestedFolderSeemsToBeAPartOf")
                               .arg(folder),
                 folder, eliWarning);
            continue;
        }
        // The folder may be gone by now: once "/a/" has been moved, a later "/a/b/" no longer
        // exists at its old path.
        if (pathKind(source) != PathKind::Folder) {
            memo(counter + (bCopyMode ? enginetexts::text("sCouldNotCopyTheRequestedFolder")
                                      : enginetexts::text("sCouldNotMoveTheRequestedFolder"))
                               .arg(folder),
                 folder, eliFolderBad);
            continue;
        }
        const FolderTransferResult result =
            bCopyMode ? copyFolder(source, into + name, stop) : moveFolder(source, into + name, stop);
        // Tested before the error code, so a cancelled transfer is not logged as a failed folder.
        if (result.cancelled)
            return cancelled();
        if (result.error == 0) {
            // Both values go into one arg() call, so a "%2" inside a folder name is not taken for
            // the second placeholder.
            memo(counter + (bCopyMode ? enginetexts::text("sSuccessfullyCopiedRequestedFolderFromTo")
                                      : enginetexts::text("sSuccessfullyMovedRequestedFolderFromTo"))
                               .arg(folder, into),
                 folder, eliFolderGood);
            for (const QString& skipped : result.skipped)
                memo(counter + enginetexts::text("sLeftOutAFileThatIsNoRegularFile").arg(skipped), folder,
                     eliWarning);
            continue;
        }
        QString reason = QString::fromLocal8Bit(systemErrorText(result.error));
        // Puts the path the error belongs to in front, as it may be a file deep inside the folder.
        if (!result.errorPath.isEmpty())
            reason = result.errorPath + QStringLiteral(": ") + reason;
        memo(counter
                 + (bCopyMode
                        ? enginetexts::text("sCouldNotCopyTheRequestedFolderMaybeThe")
                        : enginetexts::text("sCouldNotMoveTheRequestedFolderMaybeThe"))
                       .arg(folder)
                 + QStringLiteral(" (") + reason + u')',
             folder, eliFolderBad);
    }
    // Reached even when folders were skipped or failed; those show only in the log. False means
    // cancelled.
    return true;
}
