// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"

#include "autodelete.h"
#include "checkaccounting.h"
#include "enginetexts.h"
#include "folderlisting.h"
#include "generalhelpers.h"
#include "nativepath.h"
#include "recyclebin.h"
#include "rowwriters.h"
#include "runcontrol.h"
#include "runvalues.h"
#include "safefileops.h"
#include "selectionrules.h"

#include <QDir>

#include <algorithm>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether path, which need not exist yet, stays inside the folder tree
// with the canonical root canonicalRoot: lexically below folder, and its
// nearest existing ancestor, links resolved, is the root or inside it.
bool markerInsideTree(const QString& path, const QString& folder, const QString& canonicalRoot)
{
    // Both paths are cleaned first, so that ".." parts are gone before the prefix test: with the
    // folder "/a/b/", "/a/b/../c" becomes "/a/c" and fails.
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanFolder = QDir::cleanPath(folder);
    // The added slash keeps a sibling such as "/a/bc" from passing as something below "/a/b". The
    // folder itself fails too.
    if (!cleanPath.startsWith(cleanFolder + u'/'))
        return false;
    QString ancestor = cleanPath;
    // Links can be resolved only for something that exists, so this climbs one path part at a
    // time. For "/a/b/x/y" with only "/a/b" present it tries "/a/b/x/y" and "/a/b/x" and stops at
    // "/a/b".
    while (pathKind(ancestor) == PathKind::Missing) {
        const qsizetype slash = ancestor.lastIndexOf(u'/');
        if (slash <= 0)
            return false;
        ancestor = ancestor.left(slash);
    }
    if (ancestor == cleanPath)
        return isInsideFolderTree(cleanPath, canonicalRoot);
    return liesInOrBelow(canonicalFolder(ancestor), canonicalRoot);
}

}  // namespace

// Modes 1 and 2 act on the single file, while 3 is left to DeleteBadMissingFolder. Only the first
// refusal found is logged, and the file is touched only when there is none. index must be a valid
// position in aCSEntries, as it is not tested here.
void CheckEngine::handleBadFile(const QString& path, int index, bool compared)
{
    const int mode = m_options.rgHandlingBadFiles;
    if (mode != 1 && mode != 2)
        return;
    const tCSEntry& listed = aCSEntries[static_cast<std::size_t>(index)];
    // A bad verdict from a file that could not be read, or from a line whose
    // checksum is malformed, says nothing about the file's content.
    QString refusal;
    if (!compared) {
        refusal = enginetexts::text("sLeftCorruptFileAsItIsSinceItsChecksumCould").arg(path);
    } else if (!isWellFormedDigest(fbyType, listed.sCRC)) {
        refusal = enginetexts::text("sLeftCorruptFileAsItIsSinceItsExpected")
                      .arg(aCHTypes[fbyType].sDescription, path);
    } else if (m_hashedStamp) {
        // Lines are checked in sorted order: a later line that names the
        // same file may well be the right one.
        const std::map<FileKey, int>& named = listedNames().exactly;
        const auto it = named.find(FileKey(m_hashedStamp->device, m_hashedStamp->inode));
        if (it != named.end() && it->second > index)
            refusal = enginetexts::text("sLeftCorruptFileAsItIsSinceALaterLineOfIts")
                          .arg(path);
    }
    if (refusal.isEmpty())
        refusal = badFileRefusal(path, m_hashedStamp);
    if (!refusal.isEmpty()) {
        memo(refusal, path, eliWarning);
        return;
    }
    if (mode == 1)
        renameBadFile(path);
    else
        deleteBadFile(path);
}

// An empty result means the file may be touched, otherwise it is the finished log text.
// handleBadFile asks before it acts on one file and DeleteBadMissingFolder asks before it removes
// a whole folder, so a rule changed here changes both.
QString CheckEngine::badFileRefusal(const QString& path, const std::optional<FileStamp>& hashed) const
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused here even when it points to a
    // regular file.
    if (::lstat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return enginetexts::text("sLeftCorruptFileAsItIsSinceItIsNoRegularFile").arg(path);
    if (!isInsideFolderTree(path, m_facts.canonicalRoot))
        return enginetexts::text("sLeftCorruptFileAsItIsSinceItLiesOutsideThe")
            .arg(path);
    // Device and inode identify the file itself, so a hard link or another spelling of the path is
    // recognised as well.
    const FileKey key(st.st_dev, st.st_ino);
    if (m_runFiles.checksumFiles.count(key) > 0)
        return enginetexts::text("sLeftCorruptFileAsItIsSinceItIsAChecksumFile").arg(path);
    if (m_runFiles.takenUp.value(key))
        return enginetexts::text("sLeftCorruptFileAsItIsSinceAnotherLineOfThis").arg(path);
    // Last, so that as little time as possible passes before the action.
    if (!hashed || !(*hashed == FileStamp::of(st)))
        return enginetexts::text("sLeftCorruptFileAsItIsSinceItChangedDuring").arg(path);
    return QString();
}

// Works like badFileRefusal, but takes the root and the stamp that m_comparedBad holds for this
// path instead of m_facts and the stamp of the file in work. The path must also still be among the
// bad files of a listed result.
QString CheckEngine::badFileCommandRefusal(const QString& path) const
{
    const auto compared = m_comparedBad.constFind(path);
    // The count is held between 0 and the size of Content, so that the search cannot run past the
    // end: an iaFileLen of 5 with 3 entries searches 3, and a negative one searches none.
    const std::size_t used = std::min(static_cast<std::size_t>(std::max(RunResults.iaFileLen, 0)),
                                      RunResults.Content.size());
    const bool listedBad = std::any_of(RunResults.Content.cbegin(), RunResults.Content.cbegin() + used,
                                       [&path](const tFREntry& e) { return e.sBadFilenames.contains(path); });
    // This has to come before the uses of compared below, which would otherwise read through an
    // end iterator.
    if (compared == m_comparedBad.cend() || !listedBad)
        return enginetexts::text("sLeftCorruptFileAsItIsSinceNoCheckOfThis").arg(path);
    struct stat st {};
    if (::lstat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return enginetexts::text("sLeftCorruptFileAsItIsSinceItIsNoRegularFile").arg(path);
    if (!isInsideFolderTree(path, compared->first))
        return enginetexts::text("sLeftCorruptFileAsItIsSinceItLiesOutsideThe")
            .arg(path);
    if (!(compared->second == FileStamp::of(st)))
        return enginetexts::text("sLeftCorruptFileAsItIsSinceItChangedAfterThe").arg(path);
    return QString();
}

void CheckEngine::renameBadFile(const QString& path)
{
    QString target = path + QStringLiteral(".bad");
    // The names tried are ".bad", then ".01.bad" up to ".98.bad", with the number padded to two
    // digits. The loop stops at ".98.bad" even if that is taken, so a clash there, or one that
    // arises after the test, is left to renameNoReplace.
    for (int k = 1; FileExistsNotDir(target) && k <= 98; ++k)
        target = path + u'.' + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')) + QStringLiteral(".bad");
    if (renameNoReplace(path, target) == 0)
        memo(enginetexts::text("sSuccessfullyRenamedCorruptFile").arg(path), path, eliWarning);
    else
        memo(enginetexts::text("sFailedPrefix") + enginetexts::text("sCouldNotRenameCorruptFile").arg(path), path,
             eliWarning);
}

void CheckEngine::deleteBadFile(const QString& path)
{
    // Cleared so that an error left over from some earlier call is not logged as the reason for
    // this failure.
    errno = 0;
    if (RecycleBinDelete(path, false)) {
        memo(QStringLiteral("- OK -") + enginetexts::text("sSuccessfullyDeletedCorruptFile").arg(path), path,
             eliWarning);
        return;
    }
    // Saved at once, because the calls that build the message may change errno. If it is still 0,
    // the general trash message is used.
    const int error = errno;
    const QString reason = error != 0 ? QString::fromLocal8Bit(systemErrorText(error))
                                      : enginetexts::text("sTheFileCouldNotBeMovedToTheTrash");
    memo(enginetexts::text("sFailedPrefix") + enginetexts::text("sCouldNotDeleteRequestedFile").arg(path)
             + QStringLiteral(" (") + reason + u')',
         path, eliWarning);
}

// Counts the files directly in verz whose extension is not on the skip list of the type. An
// unknown type or a folder that cannot be listed gives 0, the same as an empty folder, which gives
// fileCountWarning no surplus to report.
int CheckEngine::GetFileCount(const QString& verz, int myType) const
{
    if (myType < 0 || myType >= static_cast<int>(checksumTypeCount))
        return 0;
    const std::optional<std::vector<FolderEntry>> entries =
        listFolder(verz, FileSearchAttr != fileSearchWithoutHidden, FolderEntryDetail::Kind);
    if (!entries)
        return 0;
    const QStringList& skipList = aCHTypes[static_cast<std::size_t>(myType)].slSkiplist;
    int count = 0;
    for (const FolderEntry& entry : *entries) {
        if (!entry.isFolder && !skipListHoldsExtension(skipList, entry.name))
            ++count;
    }
    return count;
}

void CheckEngine::fileCountWarning(tFREntry& entry)
{
    // A recheck of chosen entries covers only part of the checksum file, so its totals cannot be
    // compared with the folder.
    if (!m_options.cbWarningFileCountDifferent || (tsChoseFilesCheckList && !tsChoseFilesCheckList->isEmpty()))
        return;
    const int n = GetFileCount(folderOfPath(entry.sSFVFilename), entry.eType);
    // The left side is the number of listed files that were found. With 10 listed and 2 missing,
    // up to 8 files in the folder are fine; 9 give a warning that names 2 + 9 = 11 against 10.
    if (entry.iGesamt - entry.iMissingFiles >= n)
        return;
    const QString text =
        enginetexts::text("sTheNumberOfExpectedFileInTheDirectoryDoesnt")
            .arg(entry.iMissingFiles + n)
            .arg(entry.iGesamt);
    memo(text, QString(), eliWarning);
    SetprCurrent(prCurrent, eprWarning);
    tsWarnings.append(text);
    entry.iErr = ewiWarning;
}

// Fills in the marker name: with 10485760 good bytes and 12 good files, "OK_%F_%M" becomes
// "OK_12_10". The name is appended directly to the folder, and an index out of range gives an
// empty string.
QString CheckEngine::fGetFolderName(int _idx) const
{
    if (_idx < 0 || _idx >= RunResults.iaFileLen || static_cast<std::size_t>(_idx) >= RunResults.Content.size())
        return QString();
    const tFREntry& entry = RunResults.Content[static_cast<std::size_t>(_idx)];
    QString name = m_options.edFolderOKCreation;
    name.replace(QStringLiteral("%M"), QString::number(entry.iBytesGood / 1024 / 1024), Qt::CaseInsensitive);
    name.replace(QStringLiteral("%F"), QString::number(entry.iOKFiles), Qt::CaseInsensitive);
    return folderOfPath(entry.sSFVFilename) + name;
}

// Asks by bare file name first and then by device and inode, which also finds a file listed under
// another name. stat follows links here, since what matters is the file the path leads to. A path
// that stat cannot reach counts as not listed.
bool CheckEngine::listedInThisRun(const QString& path) const
{
    if (FileNameInChecksumEntries(path.mid(path.lastIndexOf(u'/') + 1)))
        return true;
    struct stat st {};
    if (::stat(nativePath(path).c_str(), &st) != 0)
        return false;
    const FileKey key(st.st_dev, st.st_ino);
    return m_runFiles.takenUp.contains(key) || m_runFiles.checksumFiles.count(key) > 0;
}

void CheckEngine::createOKMarker(const tFREntry& entry)
{
    // A marker needs at least one good file and no bad, missing or skipped one.
    if (!m_options.cbFolderOKCreation || m_options.edFolderOKCreation.isEmpty() || entry.iOKFiles <= 0
        || entry.iBadFiles + entry.iMissingFiles + entry.iSkippedFiles != 0)
        return;
    const QString folder = folderOfPath(entry.sSFVFilename);
    // The name is built from the result at CurrentResultIndex and not from entry, so the caller
    // has to pass that same result.
    const QString marker = fGetFolderName(CurrentResultIndex);
    // A name such as "." leads back to the checked folder, which must not be treated as its own
    // marker.
    if (marker == folder || QDir::cleanPath(marker) == QDir::cleanPath(folder))
        return;
    // With a trailing slash the system would follow a link of that name, and pathKind could not
    // report the link itself.
    const QString target = trimTrailingSlashes(marker);
    if (!markerInsideTree(target, folder, m_facts.canonicalRoot)) {
        memo(enginetexts::text("sTheOKMarkerWasNotMadeSinceItWouldLieOutside")
                 .arg(marker),
             marker, eliWarning);
        return;
    }
    const PathKind kind = pathKind(target);
    const auto refuse = [&]() {
        memo(enginetexts::text("sTheOKMarkerWasNotMadeSinceSomethingThatIs")
                 .arg(marker),
             marker, eliWarning);
    };
    if (m_options.rbFolderOKCreation) {
        if (kind == PathKind::RegularFile) {
            if (!isEmptyRegularFile(target)) {
                refuse();
                return;
            }
            // An empty file may be the marker of the other kind, left by an
            // earlier check, but never one that a checksum file lists.
            if (listedInThisRun(target)) {
                memo(enginetexts::text("sTheOKMarkerWasNotMadeSinceAChecksumFile")
                         .arg(marker),
                     marker, eliWarning);
                return;
            }
            ::unlink(nativePath(target).c_str());
        } else if (kind == PathKind::SymbolicLink || kind == PathKind::Other) {
            refuse();
            return;
        }
        // mkpath also makes missing parents and accepts a folder that is already there, so neither
        // case needs a branch above.
        QDir().mkpath(target);
        return;
    }
    if (kind == PathKind::Folder) {
        // Only an empty folder goes; one that holds anything stays, and then
        // no marker file can be made either.
        ::rmdir(nativePath(target).c_str());
    } else if (kind == PathKind::RegularFile) {
        // An empty file already is the marker, so there is nothing left to make.
        if (!isEmptyRegularFile(target))
            refuse();
        return;
    } else if (kind != PathKind::Missing) {
        refuse();
        return;
    }
    createEmptyFileExclusive(target);
}

void CheckEngine::DeleteBadMissingFolder(int idx, const QString& sFolder)
{
    if (m_options.rgHandlingBadFiles != 3)
        return;
    if (idx < 0 || idx >= RunResults.iaFileLen || static_cast<std::size_t>(idx) >= RunResults.Content.size())
        return;
    const tFREntry& entry = RunResults.Content[static_cast<std::size_t>(idx)];
    const int mode = m_options.rgMoveBadFolders;
    // Mode 0 looks at bad files, 1 at missing ones and 2 at both. With mode 1, three bad files and
    // none missing leave the folder alone.
    const bool byBad = (mode == 0 || mode == 2) && entry.iBadFiles > 0;
    const bool byMissing = (mode == 1 || mode == 2) && entry.iMissingFiles > 0;
    if (!byBad && !byMissing)
        return;

    const QString folder = trimTrailingSlashes(sFolder);
    if (pathKind(folder) == PathKind::Missing) {
        memo(enginetexts::text("sDirectoryToBeDeletedCouldNotBeFound").arg(sFolder), sFolder, eliError);
        return;
    }

    // The whole folder goes only for failures that a valid checksum
    // established, on bad files that no other line of the run found good
    // and that are still what was hashed, and only when it is the checksum
    // file's own, real folder.
    const auto establishedBad = [this] {
        for (const auto& [path, hashed] : m_facts.verifiedBad) {
            if (badFileRefusal(path, hashed).isEmpty())
                return true;
        }
        return false;
    };
    // One missing file with a well-formed checksum is enough. The bad files, which have to be
    // looked at on disk again, are examined only when that does not settle it.
    const bool established = (byMissing && m_facts.wellFormedMissing > 0) || (byBad && establishedBad());
    QString refusal;
    if (!established)
        refusal = enginetexts::text("sLeftFolderAsItIsSinceNoValidChecksum");
    else if (pathKind(folder) != PathKind::Folder)
        refusal = enginetexts::text("sLeftFolderAsItIsSinceItIsNoRealFolder");
    else if (m_facts.canonicalRoot.isEmpty() || canonicalFolder(folder) != m_facts.canonicalRoot
             || m_facts.canonicalRoot == QStringLiteral("/"))
        refusal = enginetexts::text("sLeftFolderAsItIsSinceItIsNotTheFolderOfThe");
    if (!refusal.isEmpty()) {
        memo(refusal.arg(sFolder), sFolder, eliWarning);
        return;
    }

    if (RecycleBinDelete(sFolder, true))
        memo(enginetexts::text("sSuccessfullyDeletedTheFollowingFolderToThe").arg(sFolder), sFolder,
             eliWarning);
    else
        memo(enginetexts::text("sCouldNotDeleteTheFollowingFolder").arg(sFolder), sFolder, eliError);
}

void CheckEngine::autoDeleteInFolder(const QString& MyFolder, int& iDeleted)
{
    // The list is made on first use with a copy of the options, so later changes to m_options do
    // not reach it for as long as this object is kept.
    if (!m_autoDelete) {
        AutoDeleteOptions options;
        options.cbEnableAutoDeleteList = m_options.cbEnableAutoDeleteList;
        options.lbAutodeleteFiles = m_options.lbAutodeleteFiles;
        options.bAutoDeleteChecksumFiles = m_options.bAutoDeleteChecksumFiles;
        m_autoDelete = std::make_unique<AutoDeleteList>(options, m_rows, *m_autoDeleteSink);
    }
    m_autoDelete->AutoDeleteFiles(MyFolder, MyFolder, iDeleted, false);
}
