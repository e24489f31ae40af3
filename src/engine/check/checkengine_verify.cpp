// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"
#include "enginetexts.h"

#include "checkaccounting.h"
#include "checksumreader.h"
#include "filemask.h"
#include "folderlisting.h"
#include "formatsettings.h"
#include "nativepath.h"
#include "pathtext.h"
#include "rowwriters.h"
#include "runhost.h"
#include "runvalues.h"
#include "safefileops.h"

#include "filehash.h"

#include <QStringBuilder>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace {

bool pathExists(const QString& path)
{
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0;
}

// The one entry of folder whose name equals name ignoring case
// (foldedFileName) and that usable lets stand in, when there is exactly one.
QString uniqueCaseInsensitiveMatch(const QString& folder, const QString& name,
                                   const std::function<bool(const FolderEntry&)>& usable)
{
    const std::optional<std::vector<FolderEntry>> entries = listFolder(folder, true);
    if (!entries)
        return QString();
    const QString folded = foldedFileName(name);
    QString found;
    for (const FolderEntry& entry : *entries) {
        if (foldedFileName(entry.name) == folded && usable(entry)) {
            if (!found.isNull())
                return QString();
            found = entry.name;
        }
    }
    return found;
}

// text.toUpper(), for the expected digest of an entry: a digest is
// ASCII, which is mapped here directly rather than through the Unicode case
// tables.
QString upperCaseDigest(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.toUpper();
        if (u >= u'a' && u <= u'z')
            c = QChar(static_cast<char16_t>(u - (u'a' - u'A')));
    }
    return upper;
}

// digest == upperCaseDigest(listed), without making the capitals for every
// good file.
bool sameDigest(const QString& digest, const QString& listed)
{
    if (digest.size() != listed.size())
        return false;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        char16_t u = listed.at(i).unicode();
        if (u >= 0x80)
            return digest == upperCaseDigest(listed);
        if (u >= u'a' && u <= u'z')
            u = static_cast<char16_t>(u - (u'a' - u'A'));
        if (digest.at(i).unicode() != u)
            return false;
    }
    return true;
}

}  // namespace

CheckEngine::ListedFile CheckEngine::resolveListedPath(const QString& MyFolder, int index, const tCSEntry& entry,
                                                       const QString& exact, const std::string& exactNative)
{
    ListedFile file;
    // The exact name is looked up in its folder held open; a stand-in under
    // another letter case is looked for rarely, by its whole path.
    const auto look = [&file, &entry, index, this](const QString& path, const std::string& native, bool exactName) {
        struct stat st {};
        const bool there = exactName ? m_heldFolders.look(aCSEntries.folderNumber(static_cast<std::size_t>(index)),
                                                          entry.sDirname, native, st)
                                     : ::stat(native.c_str(), &st) == 0;
        file.path = path;
        file.exists = there && !S_ISDIR(st.st_mode);
        file.size = file.exists ? sizeFromStat(path, st) : 0;
        file.key = there ? FileKey(st.st_dev, st.st_ino) : FileKey();
        file.stamp = there ? FileStamp::of(st) : FileStamp();
        return there;
    };
    if (look(exact, exactNative, true) || !entry.sDirname.startsWith(MyFolder))
        return file;
    const ListedFile notFound = file;
    // Names in checksum files made on systems that ignore letter case may
    // differ in case from the files; a unique match ignoring case stands
    // in. A file with an entry of its own is never taken for another one:
    // hashed against the other entry's checksum, a good file would be
    // reported bad. Nor is one that several entries would look for.
    if (listedNames().foldedCount.value(foldedFileName(exact)) > 1)
        return notFound;
    QString resolved = MyFolder;
    const QStringList parts = (entry.sDirname.mid(MyFolder.size()) + entry.sFilename).split(u'/', Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QString& part = parts[k];
        QString next = withSlash(resolved) + part;
        if (part != QStringLiteral(".") && part != QStringLiteral("..") && !pathExists(next)) {
            const bool lastPart = k == parts.size() - 1;
            const QString match = uniqueCaseInsensitiveMatch(resolved, part, [&](const FolderEntry& candidate) {
                return !lastPart || !claimedByOtherEntry(FileKey(candidate.device, candidate.inode), index);
            });
            if (match.isEmpty())
                return notFound;
            next = withSlash(resolved) + match;
        }
        resolved = next;
    }
    look(resolved, nativePath(resolved), false);
    if (file.exists && claimedByOtherEntry(file.key, index))
        return notFound;
    return file;
}

bool CheckEngine::claimedByOtherEntry(const FileKey& key, int index)
{
    if (m_runFiles.takenUp.contains(key))
        return true;
    const std::map<FileKey, int>& named = listedNames().exactly;
    const auto it = named.find(key);
    return it != named.end() && it->second != index;
}

const CheckEngine::ListedNames& CheckEngine::listedNames()
{
    if (!m_facts.listedNames) {
        ListedNames names;
        for (std::size_t j = 0; j < aCSEntries.size(); ++j) {
            const QString path = aCSEntries.path(j);
            struct stat st {};
            if (::stat(nativePath(path).c_str(), &st) != 0)
                ++names.foldedCount[foldedFileName(path)];
            else if (!S_ISDIR(st.st_mode))
                names.exactly[FileKey(st.st_dev, st.st_ino)] = static_cast<int>(j);
        }
        m_facts.listedNames = std::move(names);
    }
    return *m_facts.listedNames;
}

ReadAhead* CheckEngine::readAhead()
{
    // Read once, so that a run compares like with like.
    static const bool disabled = [] {
        const char* value = std::getenv("ZANDEL_NO_READAHEAD");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!disabled && !m_readAhead) {
        m_readAhead = std::make_unique<ReadAhead>();
        if (m_runFlags.fPaused)
            m_readAhead->setPaused(true);
    }
    return m_readAhead.get();
}

void CheckEngine::announceUpcoming(int current, int count, int& next, const std::function<QString(int)>& pathOf)
{
    next = std::max(next, current + 1);
    if (m_hashAhead) {
        DigestPool* pool = digestPool();
        // In batches, so that the workers are woken once for many files.
        if (next >= count || pool->room() < std::min(pool->batch(), static_cast<std::size_t>(count - next)))
            return;
        for (; next < count; ++next) {
            const QString path = pathOf(next);
            if (!path.isEmpty() && !pool->announce(nativePath(path), fbyType))
                break;
        }
        pool->wake();
        return;
    }
    ReadAhead* ahead = readAhead();
    if (!ahead)
        return;
    while (next < count) {
        const QString path = pathOf(next);
        if (!path.isEmpty() && !ahead->announce(nativePath(path)))
            return;  // the queue is full; the rest follows as files are taken
        ++next;
    }
}

QString CheckEngine::computeDigest(const QString& path, qint64 size, bool& ok)
{
    return computeDigest(nativePath(path), size, ok);
}

QString CheckEngine::computeDigest(const std::string& native, qint64 size, bool& ok)
{
    ScopedHashRunControl control(*this);
    const ScopedReadAhead readAheadScope(m_readAhead.get());
    // The routines ask for the size of the file in work again and again for
    // their progress; one look-up per file serves them all.
    m_hashedFile = native;
    m_hashedFileSize = size;
    m_hashedStamp.reset();
    m_hashedChanged = false;
    fLastError.clear();
    const struct ForgetSize {
        CheckEngine& engine;
        ~ForgetSize() { engine.m_hashedFile.clear(); }
    } forget{*this};
    const TFileHashProgress progress = [this](std::int64_t position, std::int64_t total) {
        HashProgressCallback(position, total);
    };
    ok = false;
    if (m_hashAhead) {
        if (const std::optional<std::string> ahead = digestHashedAhead(native, ok, progress))
            return QString::fromLatin1(ahead->data(), static_cast<qsizetype>(ahead->size()));
    }
    // The routines give upper-case hexadecimal text.
    const std::string digest = fileDigestText(fbyType, native, ok, progress);
    return QString::fromLatin1(digest.data(), static_cast<qsizetype>(digest.size()));
}

void CheckEngine::countSpecialFiles(const QString& MyFolder, tFREntry& entry)
{
    if (!m_options.cbSpC || m_options.edSpC.isEmpty())
        return;
    const std::optional<std::vector<FolderEntry>> entries =
        listFolder(MyFolder, FileSearchAttr != fileSearchWithoutHidden, FolderEntryDetail::Kind);
    if (!entries)
        return;

    const QString checksumName = fileNameOf(entry.sSFVFilename);
    QString folderName = MyFolder;
    while (folderName.endsWith(u'/'))
        folderName.chop(1);
    folderName = fileNameOf(folderName);
    const qsizetype dot = checksumName.lastIndexOf(u'.');
    const QString nfoName = (dot > 0 ? checksumName.left(dot) : checksumName) + QStringLiteral(".nfo");
    const bool nfoRule = m_options.bSpNFO;
    const bool nfoMask = m_options.edSpC == QStringLiteral("*.nfo");

    for (const FolderEntry& found : *entries) {
        if (!fileNameMatchesMask(found.name, m_options.edSpC))
            continue;
        if (!nfoRule) {
            ++entry.iSpC;
            continue;
        }
        if (!nfoMask)
            continue;
        const qsizetype foundDot = found.name.lastIndexOf(u'.');
        const QString baseName = foundDot >= 0 ? found.name.left(foundDot) : found.name;
        if (found.name.size() == checksumName.size() || baseName.size() == folderName.size()
            || found.name.compare(QStringLiteral("00-") + nfoName, Qt::CaseInsensitive) == 0
            || found.name.compare(QStringLiteral("000-") + nfoName, Qt::CaseInsensitive) == 0)
            ++entry.iSpC;
    }
}

void CheckEngine::myFileCheck(const QString& MyFolder, const QString& myFile, bool bCountOnly, bool bFirstLoop,
                              bool bReCheck, bool bReCheckFailed, bool bScanCheckSumFilesOnly,
                              bool bOnlyCheckExistance)
{
    const QString fullPath = MyFolder + myFile;

    if (MyStringListIndexOf(SummaryFolderList, fullPath, true) >= 0 && iCurSummaryRow < 0)
        return;
    if (iCurSummaryRow > m_rows.summaryRowCount() - 1)
        iCurSummaryRow = m_rows.summaryRowCount() - 1;

    {
        struct stat st {};
        if (::stat(nativePath(fullPath).c_str(), &st) == 0)
            m_runFiles.checksumFiles.insert(FileKey(st.st_dev, st.st_ino));
    }

    const int index = findOrAddResultEntry(RunResults, fullPath, fbyType);
    {
        tFREntry& entry = RunResults.Content[index];
        CurrentChecksumFile = entry.sSFVFilename;
        resetEntryCounters(entry);
        entry.iBytesSkipped = 0;
        entry.ChecksumContent.clear();
        // A full verification decides every verdict anew; names kept from an
        // earlier one would send files now good to the bad-file commands.
        if (!bReCheckFailed) {
            entry.sBadFilenames.clear();
            entry.sMissingFilenames.clear();
            entry.sSkippedFilenames.clear();
        }
        if (entry.sStripped.isEmpty())
            entry.sStripped = StripAmpersands(enginetexts::text("sStrippedNo"));
        CurrentResultIndex = index;
    }

    if (bCountOnly) {
        planChecksumFile(fullPath);
        if (bFirstLoop) {
            const int found = bRecheckAllRows ? ChecksumFileCount : RunResults.iaFileLen;
            memoReplace(enginetexts::text("sLogCountingFiles").arg(found), QString(),
                        eliChecking);
        }
        return;
    }

    m_facts = ChecksumFileFacts{};
    m_facts.canonicalRoot = canonicalFolder(MyFolder);
    // Nothing outside what the user asked to check is changed, whatever
    // links led the walk there.
    if (!m_walk.requestedRoot.isEmpty() && !liesInOrBelow(m_facts.canonicalRoot, m_walk.requestedRoot))
        m_facts.canonicalRoot.clear();

    ReaderOptions readerOptions;
    readerOptions.cbStripComments = m_options.cbStripComments && !m_facts.canonicalRoot.isEmpty();
    readerOptions.cbStripCreateToLowerCase = m_options.cbStripCreateToLowerCase;
    readerOptions.cbSaveUnicode = m_options.cbSaveUnicode;
    // A file chosen to stand in for a row's checksum file stands in for
    // that one file only, and once; for a row that stands for a folder, for
    // the first checksum file its recheck takes up in that folder.
    const bool explicitTarget = !m_explicitTarget.isEmpty()
                                && (fullPath == m_explicitTarget
                                    || (m_explicitTarget.endsWith(u'/') && MyFolder == m_explicitTarget));
    ExplicitChecksumFile = explicitTarget ? std::exchange(m_explicitChecksumFile, QString()) : QString();
    if (!readChecksumFile(MyFolder, myFile, fbyType, readerOptions, *m_readerSink, tsChoseFilesCheckList,
                          m_clipboardContent))
        return;

    if (aCSEntries.empty()) {
        const QString text = enginetexts::text("sLogNothingToCheck");
        memoAppend(text, eliError);
        SetprCurrent(prCurrent, eprError);
        tsErrors.append(text);
    } else if (bOnlyCheckExistance) {
        memoAppend(enginetexts::text("sLogCheckingExistance"), eliInfo);
    } else if (!bScanCheckSumFilesOnly) {
        memoAppend(enginetexts::text("sLogCheckingFilesNow"), eliInfo);
    }

    m_rows.AddToMemoSFV(ewiNull, fullPath, static_cast<int>(aCSEntries.size()), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        eliChecking, StripAmpersands(enginetexts::text("sStrippedNo")), false);

    ChecksumFileStartTick = tick();
    m_runFiles.takenUp.reserve(m_runFiles.takenUp.size() + aCSEntries.size());
    countSpecialFiles(MyFolder, RunResults.Content[index]);
    if (!m_facts.canonicalRoot.isEmpty())
        autoDeleteInFolder(MyFolder, RunResults.Content[index].iDeleted);

    const int count = static_cast<int>(aCSEntries.size());
    const QString countText = QString::number(count);
    const QString description = aCHTypes[fbyType].sDescription;

    // The listed files are read ahead under the names they are listed by,
    // which is what a file found in the exact spelling is hashed under; a
    // name resolved otherwise only costs a read that is not used. Nothing
    // is read ahead for a run that hashes nothing.
    const bool readsAhead = !bScanCheckSumFilesOnly && !bOnlyCheckExistance && !bReCheckFailed;
    const auto listedPathOf = [](int k) { return aCSEntries.path(static_cast<std::size_t>(k)); };
    m_hashAhead = readsAhead && digestPool();
    // Files announced while the checksum file before was in work.
    int nextAnnounced = m_hashAhead ? announcedBeforeItsTurn(fullPath, count, listedPathOf) : 0;
    const struct ForgetUpcoming {
        CheckEngine& engine;
        ReadAhead* readAhead;
        ~ForgetUpcoming()
        {
            engine.endOfListAhead();
            if (readAhead)
                readAhead->clear();
        }
    } forgetUpcoming{*this, readsAhead && !m_hashAhead ? readAhead() : nullptr};

    {
        std::vector<int> entriesIn(aCSEntries.folderCount());
        for (std::size_t k = 0; k < aCSEntries.size(); ++k)
            ++entriesIn[aCSEntries.folderNumber(k)];
        m_heldFolders.plan(std::move(entriesIn));
    }
    for (int i = 0; i < count; ++i) {
        // The entry is re-fetched after every call that lets messages run.
        const auto entry = [index]() -> tFREntry& { return RunResults.Content[index]; };
        const tCSEntry listed = aCSEntries[static_cast<std::size_t>(i)];
        // The texts written for every file are joined with % (QStringBuilder),
        // which sizes each text once instead of growing it part by part.
        const QString position = QStringLiteral("(") % ZeroPadNumber(i + 1, count) % u'/' % countText
                                 % QStringLiteral(") ");
        // The expected digest in capitals, made only for the rows that show it.
        const auto expected = [&listed] { return upperCaseDigest(listed.sCRC); };

        if (!bReCheck && RunResults.iaFileLen > ChecksumFileCount)
            ChecksumFileCount = RunResults.iaFileLen;
        prozFile = 0;
        ChecksumFilePercent = ChecksumFileCount == 0
                                  ? static_cast<float>(CurrentResultIndex) * 100.0f
                                  : static_cast<float>(CurrentResultIndex) * 100.0f / static_cast<float>(ChecksumFileCount);
        EntryPercent = static_cast<float>(i) * 100.0f / static_cast<float>(count);
        ++entry().iFiles;

        ProcessMessages();
        if (bAbort || bAbortFolder || bAbortProgress)
            break;

        // A Pause handled between two files holds here, before the next file
        // is opened, until Continue: lifting it would undo the press, and the
        // run would go on to the end of the checksum file.
        while ((PauseRequest == 2 || (PauseRequest == 1 && m_runFlags.fPaused)) && !bAbort) {
            m_heldFolders.clear();
            UpdateStatusbar();
            SetPaused(true);
            Sleep(100);
            ProcessMessages();
        }
        SetPaused(false);

        if (readsAhead && !bAbort) {
            announceUpcoming(i, count, nextAnnounced, listedPathOf);
            if (m_hashAhead && nextAnnounced >= count)
                announceFollowingLists();
        }

        // The path and its native form are made once, for every use below.
        const QString listedPath = entryPath(listed.sDirname, listed.sFilename);
        const std::string listedNative = nativePath(listedPath);
        if (m_beforeTurn)
            m_beforeTurn(listedPath);
        // A worker's digest is checked against the run's own look at the
        // file when the worker was done before it.
        const bool hashedAhead = hashedAheadAlready(listedNative);
        // FileExists of the original platform: something that is not a
        // folder, links followed.
        const ListedFile found = resolveListedPath(MyFolder, i, listed, listedPath, listedNative);
        if (hashedAhead && found.exists && found.path == listedPath)
            lookedAfterHashing(listedNative, found.stamp);
        const QString& path = found.path;
        const bool exists = found.exists;
        const qint64 size = found.size;
        CurrentFilePath = path;
        FileStartTick = tick();

        const auto checkingRow = [&] {
            memo(position % enginetexts::text("sCheckingFileStart") % listed.sFilename % QStringLiteral(" ..."), path,
                 eliChecking);
        };
        const auto existsRow = [&] {
            memo(position + enginetexts::text("sLogFileExists").arg(listed.sFilename), path, eliFileExists);
        };
        // Cancelled while holding before this file: the file in turn shows
        // that the check stopped at it, and is neither hashed nor counted.
        if (bAbort) {
            if (exists && !bScanCheckSumFilesOnly) {
                bOnlyCheckExistance ? existsRow() : checkingRow();
                memoAppend(enginetexts::text("sLogAborting"), eliWarning, path);
            }
            bSkipFile = false;
            break;
        }
        if (exists && !bScanCheckSumFilesOnly)
            m_runFiles.takenUp.add(found.key);

        bool wasBad = false;
        bool wasMissing = false;
        bool staleName = false;
        if (bReCheckFailed) {
            const auto walk = [&](QStringList& names, bool& flag) {
                for (QString& name : names) {
                    if (name.isEmpty())
                        continue;
                    if (name == listedPath) {
                        name.clear();
                        flag = true;
                        return;
                    }
                    staleName = !FileNameInChecksumEntries(fileNameOf(name));
                }
            };
            walk(entry().sBadFilenames, wasBad);
            walk(entry().sMissingFilenames, wasMissing);
        }

        const auto fileSize = [&size]() { return size; };
        int image = -1;
        bool ok = false;
        bool digestAsked = false;
        QString digest;
        bool aborted = false;

        if (exists && bReCheckFailed && !wasBad && !wasMissing && !staleName && entry().iChecks != 0) {
            image = eliFileKeptGood;
            memo(position + enginetexts::text("sCheckingFileSkippedSinceThePreviousCheck")
                                .arg(listed.sFilename),
                 path, image);
            ++entry().iOKFiles;
            entry().iBytesGood += fileSize();
        } else if (exists && !bScanCheckSumFilesOnly) {
            if (bOnlyCheckExistance) {
                image = eliFileExists;
                existsRow();
                if (bAbort) {
                    memoAppend(enginetexts::text("sLogAborting"), eliWarning, path);
                    aborted = true;
                }
            } else {
                checkingRow();
                digestAsked = true;
                digest = found.path == listedPath ? computeDigest(listedNative, fileSize(), ok)
                                                  : computeDigest(path, fileSize(), ok);
                if (bAbort) {
                    memoAppend(enginetexts::text("sLogAborting"), eliWarning, path);
                    aborted = true;
                } else {
                    if (ok && sameDigest(digest, listed.sCRC)) {
                        image = eliFileOK;
                        m_runFiles.takenUp.set(m_hashedStamp ? FileKey(m_hashedStamp->device, m_hashedStamp->inode)
                                                            : found.key);
                        ++entry().iOKFiles;
                        entry().iBytesGood += fileSize();
                        memoReplace(QStringLiteral("- OK - ") % position % listed.sFilename % QStringLiteral(" (")
                                        % description % u' ' % digest % u')',
                                    path, image, digest, digest);
                    } else {
                        IncBadMissFiles(CurrentResultIndex, i, false, bSkipFile);
                        if (bSkipFile) {
                            image = eliFileMissing;
                            entry().iBytesSkipped += fileSize();
                            m_rows.AddToMemoBMF(listed.sDirname, listed.sFilename, expected(), QString(), ebmfSkipped);
                        } else {
                            image = eliFileBad;
                            entry().iBytesBad += fileSize();
                            if (ok) {
                                memoReplace(QStringLiteral("- ERROR -") + u' ' + position + listed.sFilename
                                                + QStringLiteral(" (") + description + u' ' + digest
                                                + QStringLiteral(" [") + enginetexts::text("sBadFileTargetFile") + QStringLiteral("] <> ") + expected()
                                                + QStringLiteral(" [") + enginetexts::text("sBadFileExpected") + QStringLiteral("])"),
                                            path, image, digest, expected());
                            } else {
                                digest.clear();
                                memoReplace(QStringLiteral("- ERROR -") + u' ' + position + listed.sFilename + u' '
                                                + description + notComparedText(),
                                            path, image, QString(), expected());
                            }
                            bAbortFolder = m_options.cmbFileFailsProgress == 1;
                            bAbortProgress = m_options.cmbFileFailsProgress == 2;
                        }
                    }
                }
            }
        } else if (!exists) {
            IncBadMissFiles(CurrentResultIndex, i, true, bSkipFile);
            image = eliFileMissing;
            const QString text = bOnlyCheckExistance
                                     ? QStringLiteral("- ERROR -") + u' ' + position
                                           + enginetexts::text("sFileDoesNotExist").arg(listed.sFilename)
                                     : QStringLiteral("- ERROR -") + u' ' + position
                                           + enginetexts::text("sFileCouldNotBeFoundExpectedChecksum")
                                                 .arg(listed.sFilename, expected());
            m_rows.AddToMemo(text, path, QString(), expected(), true, false, image);
            m_rows.AddToMemoBMF(listed.sDirname, listed.sFilename, expected(), QString(), ebmfMissing);
            tsErrors.append(text);
            if (isWellFormedDigest(fbyType, listed.sCRC))
                ++m_facts.wellFormedMissing;
            bAbortFolder = m_options.cmbFileFailsProgress == 1;
            bAbortProgress = m_options.cmbFileFailsProgress == 2;
        }

        if (aborted) {
            // One Skip affects one file, also when Cancel ends the loop here.
            bSkipFile = false;
            break;
        }

        if (ok && !bOnlyCheckExistance && !bSkipFile) {
            addCalculatedBytes(fileSize());
        }

        // The clock is slow to read on some machines: the file's end serves
        // the summary's pace below too, unless an action on a bad file came
        // between.
        qint64 now = tick();
        const qint64 elapsed = std::max<qint64>(now - FileStartTick, 0);

        if (digestAsked)
            memoAppend(timingText(fileSize(), ok, bSkipFile, elapsed), image, path);

        bSkipFile = false;
        if (image == eliFileBad && ok && isWellFormedDigest(fbyType, listed.sCRC) && m_hashedStamp) {
            m_facts.verifiedBad.emplace_back(path, *m_hashedStamp);
            if (!m_facts.canonicalRoot.isEmpty())
                m_comparedBad.insert(path, {m_facts.canonicalRoot, *m_hashedStamp});
        } else if (digestAsked && !m_comparedBad.isEmpty()) {
            // A verdict of an earlier check no longer holds.
            m_comparedBad.remove(path);
        }
        if (!bAbort && !bAbortFolder && !bAbortProgress && RunResults.iaFileLen > 0 && image == eliFileBad) {
            m_rows.AddToMemoBMF(listed.sDirname, listed.sFilename, expected(), digest, ebmfFailed);
            m_heldFolders.clear();
            handleBadFile(path, i, ok);
            now = tick();
        }
        // The list's row shows its counts as they grow, a few times a second:
        // more often nobody could read them, and on a list of many small
        // files each update would cost as much as the file. The row gets its
        // final counts when the list is done.
        if (now < m_summaryShownTick || now - m_summaryShownTick >= kSummaryIntervalMs) {
            m_summaryShownTick = now;
            // Folders held open are opened anew about as often, so that one
            // renamed or replaced from outside while the list is checked is
            // soon seen as a look by its path would see it.
            m_heldFolders.refresh();
            iCheckingImage = iCheckingImage == eliChecking ? 0 : eliChecking;
            const tFREntry& e = entry();
            m_rows.AddToMemoSFV(e.iErr, e.sSFVFilename, e.iGesamt, e.iFiles, e.iOKFiles, e.iBadFiles,
                                e.iMissingFiles, e.iSkippedFiles, e.iSpC, e.iDeleted, e.iBytesGood, e.iBytesBad,
                                e.iBytesSkipped, now - ChecksumFileStartTick, -1, e.sStripped, false);
        }
    }
    m_heldFolders.reset();

    finishChecksumFile(MyFolder, index, bScanCheckSumFilesOnly);
}

void CheckEngine::resetEntryCounters(tFREntry& entry)
{
    entry.iOKFiles = 0;
    entry.iBytesGood = 0;
    entry.iFiles = 0;
    entry.iBadFiles = 0;
    entry.iSkippedFiles = 0;
    entry.iMissingFiles = 0;
    entry.iBytesBad = 0;
    entry.iSpC = 0;
    entry.iErr = ewiNull;
}

QString CheckEngine::notComparedText()
{
    // Why the digest could not be compared: the file changed while it was
    // read, or the system's reason it could not be read, when there is one.
    QString text;
    if (m_hashedChanged)
        text = enginetexts::text("sWrongMissingFileChangedWhileItWasChecked");
    else if (fLastError.isEmpty())
        text = enginetexts::text("sWrongMissingFileAccessError");
    else
        text = enginetexts::text("sWrongMissingFileAccessError") + QStringLiteral(" (") + fLastError + u')';
    SetLastError(QString());
    return text;
}

QString CheckEngine::timingText(qint64 size, bool ok, bool skipped, qint64 elapsed) const
{
    const QString sizeWords = sizeText(size, m_formats);
    if (ok && elapsed > 0) {
        const double speed = static_cast<double>(size / 1024) / static_cast<double>(elapsed);
        return QStringLiteral(", ") % sizeWords % enginetexts::text("sCalculatedIn") % fctFormatTime(elapsed, 0)
               % QStringLiteral(" [") % m_formats.formatFloat(speed, 1, 2) % u' ' % m_options.speedUnitLogLabel
               % QStringLiteral("].");
    }
    if (ok)
        return QStringLiteral(", ") % sizeWords % enginetexts::text("sCalculatedIn") % fctFormatTime(0, 0) % u'.';
    if (skipped)
        return QStringLiteral(", ") + sizeWords + enginetexts::text("sShouldNotBeCalculatedFileWasSkipped");
    return QStringLiteral(", ") + sizeWords + enginetexts::text("sCouldNotBeCalculated");
}

CheckEngine::Outcome CheckEngine::outcomeOf(const tFREntry& entry, bool bScanCheckSumFilesOnly) const
{
    Outcome outcome;
    outcome.image = eliWarning;
    if (bAbort) {
        outcome.image = eliWarning;
    } else if (entry.iBadFiles + entry.iMissingFiles + entry.iSkippedFiles == 0) {
        if (entry.iOKFiles > 0) {
            outcome.image = eliFolderGood;
            outcome.prefix = QStringLiteral("- OK -") + u' ';
        } else if (bScanCheckSumFilesOnly) {
            outcome.image = entry.iErr == ewiWarning ? eliWarning : eliFileOK;
        } else {
            outcome.image = eliFolderIncomplete;
        }
    } else {
        outcome.image = entry.iBadFiles == 0 ? eliFolderIncomplete : eliFolderBad;
        outcome.prefix = QStringLiteral("- ERROR -") + u' ';
        outcome.failed = true;
    }
    return outcome;
}

QString CheckEngine::directoryResultText(const QString& prefix, const tFREntry& e, qint64 elapsed) const
{
    QString result = prefix
                     + enginetexts::text("sResultDirectoryGOODFileBADFileMISSINGFile")
                           .arg(e.iOKFiles)
                           .arg(e.iBadFiles)
                           .arg(e.iMissingFiles)
                           .arg(e.iSkippedFiles)
                     + QStringLiteral(", ") + fTotalSize(KBChecksumFile, m_formats) + enginetexts::text("sCalculatedIn")
                     + fctFormatTime(elapsed, 0);
    if (elapsed > 0)
        result += QStringLiteral(" [")
                  + m_formats.formatFloat(static_cast<double>(KBChecksumFile) / static_cast<double>(elapsed), 1, 2)
                  + u' ' + m_options.speedUnitLogLabel + QStringLiteral("].");
    else
        result += u'.';
    return result;
}

void CheckEngine::finishChecksumFile(const QString& MyFolder, int index, bool bScanCheckSumFilesOnly)
{
    const auto entry = [index]() -> tFREntry& { return RunResults.Content[index]; };

    const Outcome outcome = outcomeOf(entry(), bScanCheckSumFilesOnly);
    const int image = outcome.image;
    if (outcome.failed) {
        SetprCurrent(prCurrent, eprError);
        entry().iErr = ewiError;
    }

    const qint64 elapsed = std::max<qint64>(tick() - ChecksumFileStartTick, 0);

    fileCountWarning(entry());

    if (!bAbort)
        ++entry().iChecks;
    else
        entry().iErr = ewiAbort;

    createOKMarker(entry());

    if (bAbortFolder)
        memo(enginetexts::text("sAbortFolderSetting"), QString(), eliNote);
    else if (bAbortProgress)
        memo(enginetexts::text("sAbortProgressSetting"), QString(), eliNote);

    const tFREntry& e = entry();
    memo(directoryResultText(outcome.prefix, e, elapsed), QString(), image);

    m_rows.AddToMemoSFV(e.iErr, e.sSFVFilename, e.iGesamt, e.iFiles, e.iOKFiles, e.iBadFiles, e.iMissingFiles,
                        e.iSkippedFiles, e.iSpC, e.iDeleted, e.iBytesGood, e.iBytesBad, e.iBytesSkipped, elapsed, image,
                        e.sStripped, false);

    // Verdicts from pasted names (cut at their first blank, or for another
    // release) never take a whole folder away.
    if (!m_clipboardContent)
        DeleteBadMissingFolder(CurrentResultIndex, MyFolder);

    memo(QString(), QString(), eliBlank);
}
