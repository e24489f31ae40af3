// SPDX-License-Identifier: GPL-3.0-or-later
#include "badfilecommands.h"

#include "badmissingmodel.h"
#include "checkengine.h"
#include "enginetexts.h"
#include "nativepath.h"
#include "recyclebin.h"
#include "rowwriters.h"
#include "runcontrol.h"
#include "runhost.h"
#include "runvalues.h"
#include "safefileops.h"
#include "summarymodel.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Carries out the commands that trash, move or rename what stands behind the result rows. Commands
// on bad files take each path through pathKind and the engine's refusal first; folder commands go
// through folderRefusal, and renaming stays inside the checksum file's folder tree. The commands
// share RunResults, whose entries hold the bad and missing names, and the two list models, from
// which rows are dropped when their file or folder is gone. Commands on single rows answer in
// dialogs, while those on many write to the log. Disk state is looked at again after a question,
// since it may have changed meanwhile.
QString continueQuestion()
{
    return enginetexts::text("sContinueQuestion");
}
const QString kCrLf = QStringLiteral("\r\n");

QString counter(int j, int n)
{
    return u'(' + QString::number(j) + u'/' + QString::number(n) + QStringLiteral(") ");
}

QString errorText(int error)
{
    // A failure that left no error number is shown as EIO, so the message never gives the text for
    // "success" as its reason.
    return QString::fromLocal8Bit(systemErrorText(error != 0 ? error : EIO));
}

std::size_t usedEntries()
{
    // Clamps the recorded length to what the container holds: a length of 5 with 3 entries gives
    // 3, a negative one gives 0. Loops bounded by this cannot index past the end.
    return std::min(static_cast<std::size_t>(std::max(RunResults.iaFileLen, 0)), RunResults.Content.size());
}

// An entry that a check of this session wrote: a list loaded from a file
// rebuilds entries that parsed no line.
bool checkedHere(const tFREntry& entry)
{
    return entry.iGesamt > 0;
}

// The entry of this session that lists path as bad or missing, or none.
const tFREntry* entryListing(const QString& path)
{
    for (std::size_t i = 0; i < usedEntries(); ++i) {
        const tFREntry& e = RunResults.Content[i];
        // Entries that came from a loaded list are passed over even if they name the path. The
        // pointer leads into RunResults.Content, so use it before anything can change that
        // container.
        if (checkedHere(e) && (e.sBadFilenames.contains(path) || e.sMissingFilenames.contains(path)))
            return &e;
    }
    return nullptr;
}

}  // namespace

BadFileCommands::BadFileCommands(CheckEngine& engine, RunHost& host, ResultRowWriter& log, SummaryModel& summary,
                                 BadMissingModel& badMissing)
    : m_engine(engine), m_host(host), m_log(log), m_summary(summary), m_badMissing(badMissing)
{
}

int BadFileCommands::ask(const QString& text, int type, unsigned buttons)
{
    return m_host.askQuestion(text, static_cast<TMsgDlgType>(type), buttons, false);
}

void BadFileCommands::memo(const QString& text, const QString& path, int image)
{
    m_log.AddToMemo(text, path, QString(), QString(), true, false, image);
}

QString BadFileCommands::ParentFolderOf(const QString& path)
{
    QString p = path;
    if (p.endsWith(u'/'))
        p.chop(1);
    return folderOfPath(p);
}

QString BadFileCommands::badFileDestination(const QString& target, const QString& path)
{
    const QString folder = folderOfPath(path);
    // What the folder has beyond its parent is its own name with the "/". For "/data/set/x.bin"
    // and target "/out/": folder "/data/set/", parent "/data/", own folder "set/", result
    // "/out/set/x.bin".
    QString ownFolder = folder.mid(ParentFolderOf(folder).size());
    // For a file directly in the root the own folder is a bare "/", which would double the slash
    // that target ends with.
    if (ownFolder == u"/")
        ownFolder.clear();
    return target + ownFolder + path.mid(folder.size());
}

QString BadFileCommands::withFolderList(const QString& question, const QStringList& folders)
{
    QString text = question + u' ' + continueQuestion();
    // 19 folders are still listed by name; from 20 on the question stands without them.
    if (folders.size() < 20) {
        text += kCrLf;
        for (const QString& folder : folders)
            text += kCrLf + folder;
    }
    return text;
}

void BadFileCommands::forgetBadFile(const QString& path)
{
    for (std::size_t i = 0; i < usedEntries(); ++i) {
        QStringList& bad = RunResults.Content[i].sBadFilenames;
        const qsizetype at = bad.indexOf(path);
        if (at >= 0) {
            bad.removeAt(at);
            return;
        }
    }
}

void BadFileCommands::pumBMFDeleteFileClick(const QList<int>& selectedRows)
{
    if (selectedRows.isEmpty())
        return;
    memo(QString(), QString(), eliBlank);
    QList<int> rows = selectedRows;
    // Worked from the bottom up, so that removing a row leaves the smaller row numbers still to
    // come valid: with rows 2 and 5 chosen, 5 goes first and 2 still means the same file.
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= m_badMissing.rowCount())
            continue;
        // A copy, because the row is already removed when forgetBadFile needs the path.
        const QString path = m_badMissing.row(*it).Caption;
        if (pathKind(path) == PathKind::Missing) {
            ask(enginetexts::text("sCorruptFileNotFound").arg(kCrLf + kCrLf + path), mtError, mbOK);
            continue;
        }
        // A refusal skips this file only; the loop goes on with the next row.
        QString refusal = m_engine.badFileCommandRefusal(path);
        if (!refusal.isEmpty()) {
            ask(refusal, mtError, mbOK);
            continue;
        }
        // Any answer but OK ends the whole command, not just this file. Files trashed in earlier
        // passes stay trashed.
        if (ask(enginetexts::text("sThisWillDeleteTheCorruptFile").arg(kCrLf + path + kCrLf) + continueQuestion(),
                mtConfirmation, mbOK | mbCancel)
            != mrOk)
            return;
        // The file may have changed while the question was open.
        refusal = m_engine.badFileCommandRefusal(path);
        if (!refusal.isEmpty()) {
            ask(refusal, mtError, mbOK);
            continue;
        }
        // Cleared so that a failure which sets no errno is not explained by a stale value from an
        // earlier call; errorText then falls back to EIO.
        errno = 0;
        if (RecycleBinDelete(path, false)) {
            m_log.AddToMemo(enginetexts::text("sSuccessfullyDeletedCorruptFile").arg(path), QString(), QString(),
                            QString(), true, false, eliWarning);
            m_badMissing.removeRows(*it, 1);
            // Keeps the run results in step with the list, so that the commands working from the
            // results do not meet this path again.
            forgetBadFile(path);
        } else {
            // Saved before the message is built, since the calls that build it may change errno.
            const int error = errno;
            ask(enginetexts::text("sCouldNotDeleteRequestedFile")
                    .arg(kCrLf + kCrLf + path + kCrLf + kCrLf + u'(' + errorText(error) + u')'),
                mtError, mbOK);
        }
    }
}

void BadFileCommands::forEachBadFile(const std::function<void(tFREntry&, const QString&, const QString&)>& act)
{
    for (std::size_t i = 0; i < usedEntries(); ++i) {
        // A copy of the names: path refers into it, so the loop and its count stay valid even if
        // act changes the entry's own list.
        const QStringList bad = RunResults.Content[i].sBadFilenames;
        const int n = static_cast<int>(bad.size());
        for (int j = 1; j <= n; ++j) {
            // j counts from 1 for the display, hence the shift. The counter runs over the names of
            // one entry and starts again with the next; skipped names keep their number, so with
            // three names and the second one missing the log still shows (1/3), (2/3), (3/3).
            const QString& path = bad.at(j - 1);
            if (path.isEmpty())
                continue;
            if (pathKind(path) == PathKind::Missing) {
                memo(counter(j, n) + enginetexts::text("sCorruptFileNotFound").arg(path), path, eliFileMissing);
                continue;
            }
            const QString refusal = m_engine.badFileCommandRefusal(path);
            if (!refusal.isEmpty()) {
                memo(counter(j, n) + refusal, path, eliWarning);
                continue;
            }
            // The entry is passed by reference, so act can change its state in the run results.
            act(RunResults.Content[i], path, counter(j, n));
        }
    }
}

void BadFileCommands::forgetRow(const QString& path)
{
    const int row = m_badMissing.FindListItemByColumn(path, 0);
    if (row >= 0)
        m_badMissing.removeRows(row, 1);
}

void BadFileCommands::pumDeleteAllFilesClick()
{
    // The only question of this command: from here on each outcome, good or bad, goes to the log,
    // and a failure does not stop the files after it.
    if (ask(enginetexts::text("sThisWillDeleteAllCorruptFiles") + u' ' + continueQuestion(), mtConfirmation,
            mbOK | mbCancel)
        != mrOk)
        return;
    forEachBadFile([this](tFREntry& entry, const QString& path, const QString& number) {
        errno = 0;
        if (RecycleBinDelete(path, false)) {
            memo(number + enginetexts::text("sSuccessfullyDeletedCorruptFile").arg(path), path, eliWarning);
            // Marks the checksum file's entry itself, as its files on disk no longer match what
            // the check found.
            entry.iErr = ewiWarning;
            forgetRow(path);
        } else {
            const int error = errno;
            memo(number + enginetexts::text("sCouldNotDeleteRequestedFile").arg(path) + QStringLiteral(" (")
                     + errorText(error) + u')',
                 path, eliFileBad);
        }
    });
}

void BadFileCommands::moveAllBadFiles(const QString& targetFolder)
{
    QString target = targetFolder;
    // badFileDestination joins its parts without adding a separator, so target must end with "/".
    if (!target.endsWith(u'/'))
        target += u'/';
    forEachBadFile([this, &target](tFREntry& entry, const QString& path, const QString& number) {
        const QString destination = badFileDestination(target, path);
        // mkpath tells only success or failure, so EACCES stands for whatever went wrong. The
        // later steps then need to handle just one error number, with 0 for success.
        int error = QDir().mkpath(folderOfPath(destination)) ? 0 : EACCES;
        // Two bad files can get the same destination: "/a/set/x" and "/b/set/x" both map to
        // "set/x" below target. The move must therefore not replace; the second file then stays
        // where it is and is logged as failed.
        if (error == 0)
            error = moveFileNoReplace(path, destination);
        if (error == 0) {
            memo(number + enginetexts::text("sSuccessfullyMovedCorruptFileTo").arg(path, destination), path,
                 eliWarning);
            entry.iErr = ewiWarning;
            forgetRow(path);
        } else {
            memo(number + enginetexts::text("sCouldNotMoveRequestedFileTo").arg(path, destination)
                     + QStringLiteral(" (") + errorText(error) + u')',
                 path, eliFileBad);
        }
    });
}

QString BadFileCommands::findRenameCandidate(const QString& expected)
{
    const QString folder = folderOfPath(expected);
    const QString name = expected.mid(folder.size());
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    // Only the last dot counts: "a.tar.gz" splits into "a.tar" and ".gz". A name like ".profile"
    // is all extension with an empty stem, so the search below never starts and no candidate is
    // found.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - ext.size());

    // The folder's regular files, for the exact look-up and the unique
    // match that ignores letter case.
    QStringList files;
    const std::string native = nativePath(trimTrailingSlashes(folder));
    // A folder that cannot be opened leaves the list empty, which ends in "no candidate" rather
    // than an error.
    if (DIR* dir = ::opendir(native.c_str())) {
        while (const dirent* d = ::readdir(dir)) {
            const QString entry = pathFromNative(d->d_name);
            // Leaves out subfolders, "." and "..", so that only a regular file can become a
            // candidate.
            if (pathKind(folder + entry) == PathKind::RegularFile)
                files.append(entry);
        }
        ::closedir(dir);
    }
    // Drops one character from the end of the stem per pass, so the longest match wins: for
    // "report12.txt" it tries "report1.txt", then "report.txt", down to "r.txt". The expected name
    // itself is not tried, as the first cut comes before the first comparison.
    while (!stem.isEmpty()) {
        stem.chop(1);
        // Stops before the bare extension would be tried: ".txt" is no shortened form of a name.
        if (stem.isEmpty())
            break;
        const QString wanted = stem + ext;
        if (files.contains(wanted))
            return folder + wanted;
        QString unique;
        int matches = 0;
        for (const QString& file : files) {
            if (file.compare(wanted, Qt::CaseInsensitive) == 0) {
                unique = file;
                ++matches;
            }
        }
        // An exact name was preferred above. Ignoring case, one match is clear, but with
        // "Report.txt" and "REPORT.txt" both present neither is taken and the search goes on with
        // a shorter stem.
        if (matches == 1)
            return folder + unique;
    }
    return QString();
}

void BadFileCommands::pumBMFTryToFindAndRenameMissingFilesClick(const QList<int>& selectedRows, bool& bAbort)
{
    // m_renaming keeps the command from starting a second time while ProcessMessages or a question
    // lets events run. Each way out below this point must set it back to false, or the command
    // stays blocked.
    if (selectedRows.isEmpty() || m_renaming)
        return;
    m_renaming = true;
    int renamed = 0;
    int failed = 0;
    int lastAnswer = mrNone;
    QList<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    // Rows are read by path: events run between them and may change the list.
    QStringList expectedPaths;
    QStringList checksumFiles;
    for (const int row : rows) {
        if (row >= 0 && row < m_badMissing.rowCount()) {
            expectedPaths.append(m_badMissing.row(row).Caption);
            // Sub-item k is the column with ID k + 1, hence the - 1. Both lists grow together, so
            // index k means the same row in each.
            checksumFiles.append(m_badMissing.row(row).SubItems[BadMissingModel::colSFVFile - 1]);
        }
    }
    for (qsizetype k = 0; k < expectedPaths.size(); ++k) {
        // Gives the cancel key a chance to set bAbort before each file.
        m_host.ProcessMessages();
        if (bAbort) {
            m_log.AddToMemo(enginetexts::text("sOperationRenamingFilesWasCancelledByUser"), QString(), QString(),
                            QString(), false, false, eliWarning);
            // The request is used up here, so that it does not also cancel what runs next. Leaving
            // by break rather than return still brings up the closing question for files already
            // renamed.
            bAbort = false;
            break;
        }
        const QString& expected = expectedPaths.at(k);
        // Something exists under the expected name by now, so there is nothing to rename.
        if (pathKind(expected) != PathKind::Missing)
            continue;
        // Only inside the folder tree of the row's checksum file.
        if (!isInsideFolderTree(expected, canonicalFolder(folderOfPath(checksumFiles.at(k)))))
            continue;
        const QString candidate = findRenameCandidate(expected);
        if (candidate.isEmpty())
            continue;
        // lastAnswer outlives the pass: after "Yes to all" no further question is asked, while
        // after a plain "Yes" or "No" the next file gets its own.
        if (lastAnswer != mrYesToAll) {
            lastAnswer = ask(enginetexts::text("sRenameTheFollowingFileToTheChecksumFile")
                                     .arg(kCrLf + candidate + kCrLf, expected)
                                 + kCrLf + kCrLf + continueQuestion(),
                             mtConfirmation, mbYes | mbNo | mbCancel | mbYesToAll);
        }
        if (lastAnswer == mrNo)
            continue;
        // Cancel, or any other answer, ends the command at once and skips the closing question.
        // Renames already done stay done.
        if (lastAnswer != mrYes && lastAnswer != mrYesToAll) {
            m_renaming = false;
            return;
        }
        // The candidate is looked at again, as it may have gone or changed while the question was
        // open. A file that has appeared under the expected name meanwhile must not be replaced,
        // which is left to the rename call itself.
        if (pathKind(candidate) == PathKind::RegularFile && renameNoReplace(candidate, expected) == 0) {
            memo(enginetexts::text("sSuccessfullyRenamedTo").arg(candidate, expected), QString(), eliFileOK);
            ++renamed;
        } else {
            memo(enginetexts::text("sCouldNotRenameTo").arg(candidate, expected), QString(), eliFileBad);
            ++failed;
        }
    }
    if (renamed > 0
        && ask(enginetexts::text("sSuccessfullyRenamedFileRenamingFailedTime")
                   .arg(QString::number(renamed), kCrLf, QString::number(failed), kCrLf),
               mtConfirmation, mbOK | mbCancel)
               == mrOk) {
        // Row numbers are looked up afresh by path, because the ones from the start may no longer
        // fit after the events and questions in between.
        QList<int> current;
        for (const QString& path : expectedPaths) {
            for (int row = 0; row < m_badMissing.rowCount(); ++row) {
                if (m_badMissing.row(row).Caption == path && !current.contains(row))
                    current.append(row);
            }
        }
        // Gets the rows of all expected paths, not just the renamed ones: RemoveSelectedBMFs
        // itself keeps those whose file is still absent.
        m_badMissing.RemoveSelectedBMFs(current);
    }
    m_renaming = false;
}

bool BadFileCommands::hasComparedBadFile(const tFREntry& entry) const
{
    // The count alone is not enough: at least one name still in the list needs a verdict reached
    // by comparison, so an entry whose files merely could not be read does not qualify.
    return entry.iBadFiles > 0
           && std::any_of(entry.sBadFilenames.cbegin(), entry.sBadFilenames.cend(),
                          [this](const QString& path) { return m_engine.badVerdictCompared(path); });
}

QString BadFileCommands::folderRefusal(const QString& folder, const QString& checksumFile) const
{
    // Without its trailing slash a symbolic link is named as such; by POSIX path rules a "/" at
    // the end would lead on to the folder it points to.
    const QString bare = trimTrailingSlashes(folder);
    if (pathKind(bare) != PathKind::Folder)
        return enginetexts::text("sLeftFolderAsItIsSinceItIsNoRealFolder").arg(folder);
    if (isProtectedFolder(bare))
        return enginetexts::text("sLeftFolderAsItIsSinceItHoldsTheHomeFolder")
            .arg(folder);
    // Both sides are made canonical before they are compared, so differently spelled paths to one
    // folder still match. For "/data/set/a.sfv" the folders "/data/set" and "/data/set/cd1" pass,
    // but "/data" is refused. An empty root is refused as well, since nothing can be measured
    // against it.
    const QString root = canonicalFolder(folderOfPath(checksumFile));
    if (root.isEmpty() || !liesInOrBelow(canonicalFolder(bare), root))
        return enginetexts::text("sLeftFolderAsItIsSinceItIsNotTheFolderOfThe").arg(folder);
    return QString();
}

void BadFileCommands::pumBMFDeleteFolderClick(int row)
{
    if (row < 0 || row >= m_badMissing.rowCount())
        return;
    const QString path = m_badMissing.row(row).Caption;
    const QString folder = folderOfPath(path);
    if (pathKind(trimTrailingSlashes(folder)) == PathKind::Missing) {
        ask(enginetexts::text("sDirectoryToBeDeletedCouldNotBeFound").arg(kCrLf + kCrLf + folder), mtError,
            mbOK);
        return;
    }
    // A row alone is no proof, as it may come from a saved list. Without an entry checked in this
    // session the refusal is set straight away, and folderRefusal is not asked.
    const tFREntry* entry = entryListing(path);
    QString refusal = entry ? folderRefusal(folder, entry->sSFVFilename)
                            : enginetexts::text("sLeftFolderAsItIsSinceNoCheckOfThisSession").arg(folder);
    // A file that could not be read, or changed while it was, says nothing
    // against its folder.
    if (refusal.isEmpty() && m_badMissing.row(row).StateIndex == eliFileBad && !m_engine.badVerdictCompared(path))
        refusal = enginetexts::text("sLeftFolderAsItIsSinceNoValidChecksum").arg(folder);
    if (!refusal.isEmpty()) {
        ask(refusal, mtError, mbOK);
        return;
    }
    if (ask(enginetexts::text("sThisWillDeleteTheFolder").arg(folder + kCrLf) + u' ' + continueQuestion(),
            mtConfirmation, mbOK | mbCancel)
        != mrOk)
        return;
    errno = 0;
    if (RecycleBinDelete(folder, true)) {
        ask(enginetexts::text("sSuccessfullyDeletedTheFollowingFolderToThe").arg(kCrLf + kCrLf + folder),
            mtInformation, mbOK);
    } else {
        const int error = errno;
        ask(enginetexts::text("sCouldNotDeleteTheFollowingFolder")
                .arg(kCrLf + kCrLf + folder + kCrLf + kCrLf + u'(' + errorText(error) + u')'),
            mtError, mbOK);
    }
}

void BadFileCommands::deleteSummaryFolders(const QList<int>& rows, bool onlyFailed)
{
    // The rows to act on, by their checksum files: rows move when others go.
    QStringList keys;
    QStringList folders;
    for (const int row : rows) {
        // A negative index means that no result entry belongs to the row, so it is left out of the
        // question as well.
        const int index = m_summary.resultEntryIndex(row, RunResults);
        if (index < 0)
            continue;
        const tFREntry& entry = RunResults.Content[static_cast<std::size_t>(index)];
        if (!checkedHere(entry))
            continue;
        // Missing files count only if the entry also has files: 3 missing with iFiles 0 does not
        // qualify, since such a folder may simply not be the one the checksum file describes.
        if (onlyFailed && !hasComparedBadFile(entry) && (entry.iMissingFiles == 0 || entry.iFiles == 0))
            continue;
        // The two lists run in parallel: folders.at(k) belongs to keys.at(k).
        keys.append(m_summary.row(row).ResultKey);
        folders.append(m_summary.row(row).Caption);
    }
    const QString question = onlyFailed ? enginetexts::text("sThisWillDeleteAllFoldersWithBadAndOrMissing")
                                        : enginetexts::text("sThisWillDeleteAllSelectedFolders");
    if (ask(withFolderList(question, folders), mtConfirmation, mbOK | mbCancel) != mrOk)
        return;
    for (qsizetype k = keys.size() - 1; k >= 0; --k) {
        const QString& folder = folders.at(k);
        // Passed over without a log line; the folder may have gone along with one trashed earlier
        // in this loop.
        if (pathKind(trimTrailingSlashes(folder)) == PathKind::Missing)
            continue;
        // Tested after the question and per folder, so the answer fits the disk as it is just
        // before the delete. A refused folder is logged and the others go on.
        const QString refusal = folderRefusal(folder, keys.at(k));
        if (!refusal.isEmpty()) {
            memo(refusal, QString(), eliWarning);
            continue;
        }
        if (RecycleBinDelete(folder, true)) {
            memo(enginetexts::text("sSuccessfullyDeletedTheFollowingFolderToThe").arg(folder),
                 QString(), eliWarning);
            // Looked up by key at this moment, since rows removed in earlier passes have shifted
            // the numbers.
            const int row = m_summary.rowOfChecksumFile(keys.at(k));
            if (row >= 0)
                m_summary.removeRows(row, 1);
        } else {
            memo(enginetexts::text("sCouldNotDeleteTheFollowingFolder").arg(folder), QString(), eliFolderBad);
        }
    }
}
