// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"
#include "enginetexts.h"

#include "autodelete.h"
#include "checkaccounting.h"
#include "checksumfileio.h"
#include "creationrun.h"
#include "filemask.h"
#include "folderlisting.h"
#include "formatsettings.h"
#include "nativepath.h"
#include "rowwriters.h"
#include "runhost.h"
#include "runvalues.h"
#include "selectionrules.h"

#include <runcontrol.h>

#include <QDateTime>
#include <QStringBuilder>

#include <filestamp.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString withoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The folder part of a path, with its trailing "/".
QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

enum class ItemKind { Missing, Folder, RegularFile, Other };

// What a path is, links followed; size receives a regular file's size.
ItemKind itemKind(const QString& path, qint64* size = nullptr)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).c_str(), &st) != 0)
        return ItemKind::Missing;
    if (S_ISDIR(st.st_mode))
        return ItemKind::Folder;
    if (!S_ISREG(st.st_mode))
        return ItemKind::Other;
    if (size)
        *size = static_cast<qint64>(st.st_size);
    return ItemKind::RegularFile;
}

bool isSymbolicLink(const QString& path)
{
    struct stat st {};
    return ::lstat(nativePath(withoutSlash(path)).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Names in case-insensitive order, the exact order deciding between names
// that differ only in case, so that every run walks a folder the same way.
bool walkOrder(const FolderEntry& a, const FolderEntry& b)
{
    // ASCII letters fold to lower case; anything else is left to Qt's
    // folding, which sees the same equal start.
    const qsizetype common = std::min(a.name.size(), b.name.size());
    const QChar* x = a.name.constData();
    const QChar* y = b.name.constData();
    int folded = 0;
    qsizetype i = 0;
    for (; i < common && folded == 0; ++i) {
        char16_t cx = x[i].unicode();
        char16_t cy = y[i].unicode();
        if (cx >= 0x80 || cy >= 0x80)
            break;
        if (cx >= u'A' && cx <= u'Z')
            cx = static_cast<char16_t>(cx + (u'a' - u'A'));
        if (cy >= u'A' && cy <= u'Z')
            cy = static_cast<char16_t>(cy + (u'a' - u'A'));
        folded = int(cx) - int(cy);
    }
    if (folded == 0)
        folded = i < common ? a.name.compare(b.name, Qt::CaseInsensitive)
                            : int(a.name.size() > b.name.size()) - int(a.name.size() < b.name.size());
    return folded != 0 ? folded < 0 : a.name < b.name;
}

// Holds the folder whose files the adding pass takes open for that time, in
// fd (the caller's fd is kept and put back).
class AddingFolder {
public:
    AddingFolder(int& fd, const QString& folder)
        : m_fd(fd)
        , m_outer(fd)
    {
        fd = ::open(nativePath(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    AddingFolder(const AddingFolder&) = delete;
    AddingFolder& operator=(const AddingFolder&) = delete;
    ~AddingFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = m_outer;
    }

private:
    int& m_fd;
    int m_outer;
};

QString noRegularFileText(const QString& path)
{
    return enginetexts::text("sWarningSkippedSinceItIsNoRegularFileAFIFO").arg(path);
}

}  // namespace

TargetNaming& CheckEngine::targetNaming()
{
    return m_creation->naming;
}

const ChecksumWriter& CheckEngine::checksumWriter() const
{
    return m_creation->writer;
}

tFREntry& CheckEngine::creationEntry()
{
    const auto needed = static_cast<std::size_t>(m_creation->myIndex) + 1;
    if (RunResults.Content.size() < needed)
        RunResults.Content.resize((needed + 99) / 100 * 100);
    return RunResults.Content[static_cast<std::size_t>(m_creation->myIndex)];
}

QString CheckEngine::speedSuffix(qint64 kilobytes, qint64 elapsed) const
{
    if (elapsed <= 0)
        return QStringLiteral(".");
    return QStringLiteral(" [")
           + m_formats.formatFloat(static_cast<double>(kilobytes) / static_cast<double>(elapsed), 1, 2) + u' '
           + m_options.speedUnitLogLabel + QStringLiteral("].");
}

void CheckEngine::creationPauseWait()
{
    // A pause after the current file holds here too: between two files of
    // a folder is the next place a creation can stop.
    while ((PauseRequest == 1 || PauseRequest == 2) && !bAbort) {
        Sleep(100);
        SetPaused(true);
        ProcessMessages();
    }
    if (m_runFlags.fPaused)
        SetPaused(false);
}

void CheckEngine::CreateCheckSumFile(bool bFirstLoop, bool bLastLoop, int myIndex, eChecksumType ecsT)
{
    if (tsCreateList.isEmpty())
        return;
    CreationRun& run = *m_creation;
    if (bFirstLoop) {
        // Nothing of a new request happens inside a running one, not even
        // its dialogs.
        if (fRunning)
            return;
        bAbort = false;
        bAbortFolder = false;
        bAbortProgress = false;
        RunStartTick64 = tick();
        // The entries a creation writes replace what a narrowing kept.
        BackupRunResults = tFR{};
        run.started = false;
        run.closed = false;
        run.savedChecksumFiles = 0;
        run.savedFiles = 0;
        run.failures = 0;
        run.startedAtSeconds = QDateTime::currentSecsSinceEpoch();
    }
    run.lastSaved = false;

    SetbyType(ecsT);
    applyHiddenFilesOption(m_options.cbDontAddHiddenFilesFolders);

    TargetNamingOptions namingOptions;
    namingOptions.AutoFileName = m_options.AutoFileName;
    namingOptions.cbAlwaysPromptForFilename = m_options.cbAlwaysPromptForFilename;
    namingOptions.cbDontAddHiddenFilesFolders = m_options.cbDontAddHiddenFilesFolders;
    namingOptions.DialogIndex = m_options.DialogIndex[ecsT];
    const TargetNamingOutcome named = run.naming.nameTarget(ecsT, sStartDir, tsCreateList, namingOptions);
    if (named.DialogIndex)
        m_options.DialogIndex[ecsT] = *named.DialogIndex;
    if (named.decision != TargetDecision::Write) {
        if (named.decision == TargetDecision::Cancel)
            bAbort = true;
        endOfChecksumFile(bLastLoop);
        return;
    }

    if (bFirstLoop) {
        bCreateFirstPending = false;
        // Requests left over from an earlier run must not steer this one.
        PauseRequest = 0;
        bSkipFile = false;
        SetRunning(true);
        ChecksumFilePercent = 0;
        NonAnsiTextFound = false;
        RunStartTick = tick();
        RunStartTick64 = RunStartTick;
        resetCalculatedTotal();
        TotalGood = 0;
        const auto used = std::min<std::size_t>(static_cast<std::size_t>(std::max(RunResults.iaFileLen, 0)),
                                                RunResults.Content.size());
        for (std::size_t i = 0; i < used; ++i)
            RunResults.Content[i] = tFREntry{};
        m_autoDelete.reset();
        run.started = true;
    }
    EntryPercent = 0;
    resetCalculatedChecksumFile();

    for (QString& item : tsCreateList) {
        if (itemKind(item) == ItemKind::Folder)
            item = withSlash(item);
    }

    if (bFirstLoop) {
        m_rows.clearProgressLog();
        RunStartTick = tick();
        tsErrors.clear();
        tsWarnings.clear();
        memo(m_options.sAppTitle + enginetexts::text("sLogStarting"), QString(), eliInfo);
        memo(QString(), QString(), eliBlank);
    }

    run.myIndex = myIndex;
    run.type = ecsT;
    run.targetName = fileNameOf(LastCheckedFile);
    run.pendingWarnings.clear();
    run.texts = CreationTexts{enginetexts::text("sCountingRelevantFilesFirstAlreadyFoundFile"),
                              enginetexts::text("sLogAddingFile"),
                              enginetexts::text("sAddedWithChecksum"),
                              enginetexts::text("sCalculatedIn"),
                              enginetexts::text("sErrorAddingTheFollowingFile"),
                              enginetexts::text("sLogSkippingZeroByteFile")};
    creationEntry() = tFREntry{};
    creationEntry().eType = ecsT;
    aCSEntries.clear();
    run.writer.startChecksumFile(ecsT, LastCheckedFile, sStartDir, tsCreateList,
                                 ChecksumWriterOptions{m_options.cbAddComments, m_options.cbAddMadeBy,
                                                       m_options.cbStripCreateToLowerCase, m_options.cbSaveUnicode,
                                                       m_options.sAppTitle});
    run.active = true;

    // Counting pass.
    memo(enginetexts::text("sLogCountingRelevantFiles"), QString(), eliInfo);
    run.visited.clear();
    for (const QString& item : std::as_const(tsCreateList)) {
        if (bAbort)
            break;
        run.treeRoot = item;
        CollectFilesForChecksum(item, true);
    }

    bool haveFiles = false;
    if (!bAbort) {
        if (RunResults.iaFileLen > 0 && creationEntry().iFiles > 0) {
            memoReplace(enginetexts::text("sLogCountedRelevantFiles").arg(creationEntry().iFiles),
                        QString(), eliInfo);
            haveFiles = true;
        } else {
            const QString text = enginetexts::text("sLogNoRelevantFiles");
            memo(text, QString(), eliError);
            SetprCurrent(prCurrent, eprError);
            tsErrors.append(text);
        }
        logPendingCreationWarnings();
    }

    if (haveFiles) {
        CurrentChecksumFile = withSlash(sStartDir);
        ChecksumFileStartTick = tick();

        if (m_options.cbSpC && !m_options.edSpC.isEmpty()) {
            const auto listing = listFolder(folderPart(LastCheckedFile), FileSearchAttr != fileSearchWithoutHidden,
                                            FolderEntryDetail::Kind);
            if (listing) {
                for (const FolderEntry& entry : *listing) {
                    if (fileNameMatchesMask(entry.name, m_options.edSpC))
                        ++creationEntry().iSpC;
                }
            }
        }

        // Adding pass. It takes the files in the order the counting pass
        // listed them (aCSEntries), which the pool is given across folders.
        run.visited.clear();
        run.nextAnnounced = 0;
        m_hashAhead = digestPool() != nullptr;
        for (const QString& item : std::as_const(tsCreateList)) {
            if (bAbort)
                break;
            run.treeRoot = item;
            CollectFilesForChecksum(item, false);
        }
        forgetHashedAhead();
        // The walk's file list has served; the save below needs room for
        // the list it writes.
        aCSEntries.clear();

        if (creationEntry().iGesamt > 0 && !bAbort) {
            const qint64 elapsed = std::max<qint64>(tick() - ChecksumFileStartTick, 0);
            memo(enginetexts::text("sResultFile").arg(creationEntry().iOKFiles)
                     + fTotalSize(KBChecksumFile, m_formats) + enginetexts::text("sCalculatedIn")
                     + fctFormatTime(elapsed, 0) + speedSuffix(KBChecksumFile, elapsed),
                 QString(), eliFolderGood);
            iCheckingImage = iCheckingImage == eliChecking ? 0 : eliChecking;
            const tFREntry& e = creationEntry();
            int image = eliFolderBad;
            if (e.iBadFiles == 0 && e.iMissingFiles == 0 && e.iSkippedFiles == 0)
                image = e.iOKFiles > 0 ? eliFolderGood : eliFolderIncomplete;
            else if (e.iBadFiles == 0)
                image = eliFolderIncomplete;
            m_rows.AddToMemoSFV(e.iErr, e.sSFVFilename, e.iGesamt, e.iFiles, e.iOKFiles, e.iBadFiles,
                                e.iMissingFiles, e.iSkippedFiles, e.iSpC, e.iDeleted, e.iBytesGood, e.iBytesBad,
                                e.iBytesSkipped, elapsed, image, e.sStripped, true);
            CurrentResultIndex = myIndex;
            UpdateStatusbar();
            saveChecksumFile();
        }
    }

    memo(QString(), QString(), eliBlank);
    // Whatever was not saved is discarded here.
    run.writer.save(true);
    run.active = false;
    endOfChecksumFile(bLastLoop);
}

void CheckEngine::logPendingCreationWarnings()
{
    for (const auto& [text, path] : m_creation->pendingWarnings) {
        memo(text, path, eliWarning);
        SetprCurrent(prCurrent, eprWarning);
        tsWarnings.append(text);
    }
    m_creation->pendingWarnings.clear();
}

void CheckEngine::creationWarning(bool bCounting, const QString& text, const QString& path)
{
    // The adding pass meets the same entries again; they were reported once.
    if (bCounting)
        m_creation->pendingWarnings.emplace_back(text, path);
}

void CheckEngine::CollectFilesForChecksum(const QString& item, bool bCounting)
{
    ProcessMessages();
    creationEntry();
    qint64 size = 0;
    switch (itemKind(item, &size)) {
    case ItemKind::RegularFile:
        // A file given as an item goes in whatever the selection rules say.
        if (bCounting) {
            countForChecksum(folderPart(item), fileNameOf(item));
        } else {
            m_creation->writer.setStartDir(folderPart(item));
            beginFileTurn(item);
            addAndAccount(item, size, true);
        }
        return;
    case ItemKind::Other:
        creationWarning(bCounting, noRegularFileText(item), item);
        return;
    case ItemKind::Missing:
        creationWarning(bCounting, enginetexts::text("sWarningSkippedSinceItDoesNotExist").arg(item), item);
        return;
    case ItemKind::Folder:
        collectFolder(withSlash(item), bCounting);
        return;
    }
}

void CheckEngine::collectFolder(const QString& D, bool bCounting)
{
    CreationRun& run = *m_creation;
    if (bCounting) {
        if (!m_autoDelete) {
            AutoDeleteOptions options;
            options.cbEnableAutoDeleteList = m_options.cbEnableAutoDeleteList;
            options.lbAutodeleteFiles = m_options.lbAutodeleteFiles;
            options.bAutoDeleteChecksumFiles = m_options.bAutoDeleteChecksumFiles;
            m_autoDelete = std::make_unique<AutoDeleteList>(options, m_rows, *m_autoDeleteSink);
        }
        m_autoDelete->AutoDeleteFiles(D, run.treeRoot, creationEntry().iDeleted, true);
    }

    // Each folder is walked once per pass: a link leading back up the tree,
    // or an item inside another item, would list its files again.
    if (const auto identity = folderIdentity(D); identity && !run.visited.insert(*identity).second) {
        creationWarning(bCounting,
                        isSymbolicLink(D)
                            ? enginetexts::text("sWarningSkippedFolderSinceItsLinkLeadsBackTo")
                                  .arg(D)
                            : enginetexts::text("sWarningSkippedFolderSinceItWasAlreadyWalked").arg(D),
                        D);
        return;
    }

    // Both passes need only names and kinds here; the adding pass looks at
    // each file once, at its turn (lookAtTurn).
    errno = 0;
    std::optional<std::vector<FolderEntry>> listing =
        listFolder(D, FileSearchAttr != fileSearchWithoutHidden, FolderEntryDetail::Kind, DanglingLinks::Listed);
    if (!listing) {
        const int error = errno != 0 ? errno : ENOENT;
        creationWarning(bCounting,
                        enginetexts::text("sWarningFolderCouldNotBeRead")
                            .arg(D, QString::fromStdString(systemErrorText(error))),
                        D);
        return;
    }
    std::vector<FolderEntry>& entries = *listing;
    std::sort(entries.begin(), entries.end(), walkOrder);

    std::optional<AddingFolder> addingFolder;
    if (!bCounting)
        addingFolder.emplace(run.addingFolderFd, D);
    const tCHType& type = aCHTypes[run.type];
    // A folder entry of the skip list leaves out every file of the folder.
    const bool folderSkipped = SkipListExcludes(type, QString(), D);
    const int fileCount = static_cast<int>(entries.size());
    int nextAnnounced = 0;
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder)
            continue;
        if (bAbort)
            break;
        creationPauseWait();
        if (bAbort)
            break;
        // The read-ahead takes the files of one folder at a time.
        if (!bCounting && !m_hashAhead)
            announceUpcoming(static_cast<int>(&entry - entries.data()), fileCount, nextAnnounced,
                             [&entries, &D](int k) {
                                 const FolderEntry& upcoming = entries[static_cast<std::size_t>(k)];
                                 return upcoming.isRegularFile ? D + upcoming.name : QString();
                             });
        const QString F = D + entry.name;
        if (entry.isDanglingLink) {
            creationWarning(bCounting, enginetexts::text("sWarningSkippedSinceItDoesNotExist").arg(F), F);
            continue;
        }
        if (!entry.isRegularFile) {
            creationWarning(bCounting, noRegularFileText(F), F);
            continue;
        }
        if (isOwnTemporaryName(entry.name)) {
            // One that a run is writing now is none of this run's business;
            // one older than the run was left by an interrupted one.
            struct stat st {};
            if (::stat(nativePath(F).c_str(), &st) == 0 && st.st_mtime < run.startedAtSeconds)
                creationWarning(bCounting,
                                enginetexts::text("sWarningSkippedATemporaryFileLeftByAn")
                                    .arg(F),
                                F);
            continue;
        }
        if (folderSkipped || (type.bEnableSkipList && skipListHoldsExtension(type.slSkiplist, entry.name)))
            continue;
        if (entry.name.compare(run.targetName, Qt::CaseInsensitive) == 0)
            continue;
        if (bCounting) {
            countForChecksum(D, entry.name);
            ProcessMessages();
        } else {
            beginFileTurn(F);
            // A file gone or no longer a regular file at its turn still goes
            // on to be hashed, which fails and reports it as failing.
            bool regular = false;
            qint64 size = 0;
            const bool found = lookAtTurn(F, regular, size);
            if (m_options.cbDontAdd0ByteFiles && found && regular && size == 0) {
                memo(run.texts.zeroByte.arg(entry.name), QString(), eliWarning);
                continue;
            }
            const tFREntry& e = creationEntry();
            if (e.iGesamt <= 1)
                m_rows.AddToMemoSFV(e.iErr, e.sSFVFilename, e.iFiles, e.iOKFiles, e.iOKFiles, e.iBadFiles,
                                    e.iFiles - e.iOKFiles, e.iSkippedFiles, e.iSpC, e.iDeleted, e.iBytesGood,
                                    e.iBytesBad, e.iBytesSkipped, e.iTime, -1, e.sStripped, true);
            addAndAccount(F, size, false);
        }
        prozFile = 0;
    }
    // What was read ahead and not hashed (a file left out, a run stopped)
    // would only hold the queue.
    if (!bCounting && m_readAhead)
        m_readAhead->clear();
    addingFolder.reset();

    for (const FolderEntry& entry : entries) {
        if (!entry.isFolder)
            continue;
        ProcessMessages();
        creationPauseWait();
        if (bAbort)
            break;
        const QString sub = D + entry.name + u'/';
        if (isTrashFolder(sub))
            continue;
        CollectFilesForChecksum(sub, bCounting);
    }
}

void CheckEngine::countForChecksum(const QString& folder, const QString& name)
{
    CreationRun& run = *m_creation;
    tFREntry& e = creationEntry();
    if (RunResults.iaFileLen <= run.myIndex)
        RunResults.iaFileLen = run.myIndex + 1;
    ChecksumFileCount = std::max(ChecksumFileCount, RunResults.iaFileLen);
    e.sSFVFilename = LastCheckedFile;
    ++e.iFiles;
    if (e.iFiles <= 10 || e.iFiles % 10 == 0)
        memoReplace(run.texts.counting.arg(e.iFiles), QString(), eliInfo);
    // The folder's text is shared by all its files.
    aCSEntries.push_back(tCSEntry{name, folder, QString()});
}

void CheckEngine::addAndAccount(const QString& FileName, qint64 size, bool singleItem)
{
    FileStartTick = tick();
    const bool ok = AddFileToChecksumList(FileName, m_creation->type, size);
    tFREntry& e = creationEntry();
    if (ok) {
        ++e.iOKFiles;
    } else {
        ++e.iBadFiles;
        ++m_creation->failures;
    }
    ++e.iGesamt;
    EntryPercent = aCSEntries.empty()
                       ? 0.0f
                       : static_cast<float>(e.iOKFiles) * 100.0f / static_cast<float>(aCSEntries.size());
    iCheckingImage = iCheckingImage == eliChecking ? 0 : eliChecking;
    if (e.iGesamt <= 10 || e.iGesamt % 10 == 0) {
        if (singleItem)
            m_rows.AddToMemoSFV(e.iErr, e.sSFVFilename, e.iGesamt, e.iFiles, e.iOKFiles, e.iBadFiles,
                                e.iMissingFiles, e.iSkippedFiles, e.iSpC, e.iDeleted, e.iBytesGood, e.iBytesBad,
                                e.iBytesSkipped, e.iTime, -1, e.sStripped, false);
        else
            m_rows.AddToMemoSFV(e.iErr, e.sSFVFilename, e.iFiles, e.iOKFiles, e.iOKFiles, e.iBadFiles,
                                e.iFiles - e.iOKFiles, e.iSkippedFiles, e.iSpC, e.iDeleted, e.iBytesGood,
                                e.iBytesBad, e.iBytesSkipped, e.iTime, -1, e.sStripped, true);
    }
    prozFile = 0;
}

bool CheckEngine::AddFileToChecksumList(const QString& FileName, eChecksumType type, qint64 size)
{
    CreationRun& run = *m_creation;
    const QString name = run.writer.setCurrentFile(FileName);
    addToCalculatedTotal(size);

    ProcessMessages();
    memo(run.texts.adding.arg(name), FileName, eliFileExists);

    bool ok = false;
    QString digest;
    // A name the checksum file cannot hold is not hashed at all: the line
    // would be read back as another file, or not at all.
    const QString refusal = run.writer.refusalReason(FileName);
    if (refusal.isEmpty()) {
        SetbyType(type);
        digest = computeDigest(FileName, size, ok);
    } else {
        SetLastError(refusal);
    }
    if (bAbort) {
        bSkipFile = false;
        return false;
    }

    const qint64 elapsed = std::max<qint64>(tick() - FileStartTick, 0);
    QString written;
    if (ok) {
        written = run.writer.addEntry(FileName, digest);
        ok = !written.isEmpty();
    }
    if (!ok) {
        QString text = run.texts.errorAdding.arg(name);
        if (!fLastError.isEmpty())
            text += QStringLiteral(" (") + fLastError + u')';
        memoReplace(text, FileName, eliFileBad);
        SetLastError(QString());
        m_rows.AddToMemoBMF(QString(), FileName, QString(), QString(), ebmfFailed);
        // One Skip affects one file: the next one is hashed whole.
        bSkipFile = false;
        return false;
    }

    tFREntry& e = creationEntry();
    // One pass over the text: the numbers hold no "%", so this is what
    // replacing them one at a time gives.
    memoReplace(run.texts.added.arg(QString::number(e.iOKFiles + 1), QString::number(e.iFiles), name, written,
                                    sizeText(size, m_formats))
                    % run.texts.calculatedIn % fctFormatTime(elapsed, 0) % speedSuffix(size / 1024, elapsed),
                FileName, eliFileOK, written, written);
    e.iBytesGood += size;
    e.iTime += elapsed;
    const int row = m_rows.summaryRowOfChecksumFile(e.sSFVFilename);
    if (row >= 0) {
        m_rows.setSummaryTotalTime(row, e.iTime);
        m_rows.AddOrUpdateSubItems(row, 12, fctFormatTime(e.iTime, 1));
    }
    addToCalculatedChecksumFile(size);
    return true;
}

void CheckEngine::beginFileTurn(const QString& FileName)
{
    if (m_hashAhead)
        announcePlannedFiles();
    if (m_beforeTurn)
        m_beforeTurn(FileName);
}

bool CheckEngine::lookAtTurn(const QString& FileName, bool& regular, qint64& size)
{
    regular = false;
    size = 0;
    const std::string native = nativePath(FileName);
    // Asked before the look, so that a worker counted as done was done
    // before it: the look then also tells whether its digest still stands,
    // which spares the hashing a look of its own down the whole path.
    const bool hashedAhead = hashedAheadAlready(native);
    const int folderFd = m_creation->addingFolderFd;
    struct stat st {};
    // The name's native form ends the path's: the name holds no "/".
    const int looked = folderFd >= 0 ? ::fstatat(folderFd, native.c_str() + native.rfind('/') + 1, &st, 0)
                                     : ::stat(native.c_str(), &st);
    if (looked != 0)
        return false;
    if (hashedAhead)
        lookedAfterHashing(native, FileStamp::of(st));
    regular = S_ISREG(st.st_mode);
    if (regular)
        size = static_cast<qint64>(st.st_size);
    return true;
}

void CheckEngine::saveChecksumFile()
{
    CreationRun& run = *m_creation;
    const ChecksumSaveOutcome outcome = run.writer.save(bAbort);
    if (outcome.result == ChecksumSaveOutcome::Result::NothingToSave)
        return;
    tFREntry& e = creationEntry();
    e.ChecksumContent = run.writer.ChecksumContent();
    e.ChecksumContentUtf16 = run.writer.writesUtf16();
    const QString& fileType = aCHTypes[run.type].sFileType;
    if (outcome.pathAdjusted) {
        const QString text = changedFilepathWarningText();
        memo(text, QString(), eliWarning);
        SetprCurrent(prCurrent, eprWarning);
        tsWarnings.append(text);
    }
    if (outcome.result == ChecksumSaveOutcome::Result::Saved) {
        memo(successfullyCreatedText(fileType, run.targetName), LastCheckedFile, eliFolderGood);
        ++run.savedChecksumFiles;
        run.savedFiles += e.iOKFiles;
        run.lastSaved = true;
        TotalGood = run.savedFiles;
        return;
    }
    ++run.failures;
    tsErrors.append(outcome.errorText);
    SetprCurrent(prCurrent, eprError);
    e.iErr = ewiError;
    const int row = m_rows.summaryRowOfChecksumFile(e.sSFVFilename);
    if (row >= 0)
        m_rows.setSummaryStateImage(row, eliError);
    memo(savingAbortedText(fileType), LastCheckedFile, eliError);
}

void CheckEngine::endOfChecksumFile(bool bLastLoop)
{
    if (bAbort)
        AbortProgress(true);
    else if (bLastLoop)
        writeCreationTotals();

    while (PauseRequest == 3 && !bAbort) {
        UpdateStatusbar();
        SetPaused(true);
        Sleep(100);
        ProcessMessages();
    }

    if (bLastLoop)
        closeCreationRequest();
}

void CheckEngine::writeCreationTotals()
{
    const CreationRun& run = *m_creation;
    const qint64 requestTime = std::max<qint64>(tick() - RunStartTick64, 0);
    const double speed = requestTime > 0 ? static_cast<double>(KBTotal) / static_cast<double>(requestTime) : 0.0;
    // The totals count what really went into saved checksum files.
    TotalGood = run.savedFiles;
    memo(enginetexts::text("sResultTotalFileCreatedChecksumFile")
                 .arg(run.savedFiles)
                 .arg(run.savedChecksumFiles)
             + QStringLiteral(", ") + fTotalSize(KBTotal, m_formats) + enginetexts::text("sCalculatedIn")
             + fctFormatTime(requestTime, 0) + QStringLiteral(" [") + m_formats.formatFloat(speed, 1, 2) + u' '
             + m_options.speedUnitLogLabel + QStringLiteral("]."),
         QString(), eliInfo);
    memo(enginetexts::text("sLogFinished"), QString(), eliInfo);
    for (const QString& line : std::as_const(tsWarnings))
        memo(line, QString(), eliInfo);
    for (const QString& line : std::as_const(tsErrors))
        memo(line, QString(), eliInfo);
}

void CheckEngine::closeCreationRequest()
{
    CreationRun& run = *m_creation;
    run.closed = true;
    prozFile = 100;
    ChecksumFilePercent = 100;
    EntryPercent = 100;
    UpdateStatusbar();
    SetRunning(false);
    UpdateStatusbar();
    if (m_options.cbBeepOnFinish)
        m_host.beep();

    // Only a request whose last checksum file was saved and that lost no
    // file closes the program: a file that could not be added, a failed
    // save, a skipped or empty last checksum file or a cancel keep it open
    // for the user to see.
    AutoClosePending = m_options.bCloseAfterOKCreation && !bAbort && run.lastSaved && run.failures == 0;
    if (AutoClosePending) {
        runAutoCloseCountDown(eliInfo, m_options.cbCloseAfterOKCreationCaption);
        if (AutoClosePending) {
            m_host.closeApplication();
            return;
        }
    }
    bAbort = false;
    bAbortFolder = false;
    bAbortProgress = false;
    m_host.resetCaption();
}
