// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checkoptions.h"
#include "checksumtypes.h"
#include "filekeytable.h"
#include "heldfolders.h"
#include "runresults.h"

#include "digestpool.h"
#include "filestamp.h"
#include "readahead.h"
#include "runcontrol.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AutoDeleteList;
class AutoDeleteSink;
class ChecksumWriter;
struct CreationRun;
class FormatSettings;
struct stat;
class ReaderSink;
class ResultRowWriter;
class RunHost;
class TargetNaming;

// The digest text of a whole file by the routine of `type` (the CRC-32 as
// 8 hexadecimal digits); any thread, under that thread's run control.
std::string fileDigestText(eChecksumType type, const std::string& native, bool& ok, const TFileHashProgress& progress);

// The check engine: the part of the main window that verifies checksum
// files and steers a running check. It holds the window's run state that a
// check reads and writes, reports through the row writers and asks and
// waits through the host. Everything runs on one thread, but for the
// hashing ahead of the files to come (the digest pool's workers, or the
// reading ahead of small files); user commands reach a running check from
// inside the host's ProcessMessages.
class CheckEngine : public HashRunControl {
public:
    CheckEngine(RunHost& host, ResultRowWriter& rows, FormatSettings& formats);
    ~CheckEngine() override;
    CheckEngine(const CheckEngine&) = delete;
    CheckEngine& operator=(const CheckEngine&) = delete;

    // The options snapshot of the request in work; set it before a request.
    const CheckOptions& options() const { return m_options; }
    void setOptions(const CheckOptions& options) { m_options = options; }

    // Run state.
    bool Running() const { return fRunning; }
    void SetRunning(bool Value);
    bool Paused() const { return m_runFlags.fPaused; }
    void SetPaused(bool Value);
    eChecksumType byType() const { return fbyType; }
    void SetbyType(eChecksumType Value) { fbyType = Value; }
    void SetNothingToCheck(bool) {}
    const QString& sLastError() const { return fLastError; }
    void SetLastError(const QString& Value);

    // The requests that steer a run. The whole-file routines read these
    // three through flags().
    bool& bAbort = m_runFlags.bAbort;
    bool& bSkipFile = m_runFlags.bSkipFile;
    bool bAbortFolder = false;
    bool bAbortProgress = false;
    bool bAbortReadErr = false;
    // 0 none, 1 pause now, 2 pause before the next listed file, 3 pause
    // when the current check item is finished.
    int PauseRequest = 0;
    bool AutoClosePending = false;

    float prozFile = 0;  // percentage of the file being hashed
    QStringList tsWarnings;
    QStringList tsErrors;
    bool bNewBadMissing = false;
    // Lines of the checksum file in work that the user did not choose for a
    // recheck; absent outside such a recheck.
    const QStringList* tsChoseFilesCheckList = nullptr;

    // A request over several items, as dropped on the window: each existing
    // folder is walked, each existing file checked as a checksum file, as
    // one run. Items that do not exist are left out. Refused while a run is
    // active.
    void checkItems(const QStringList& items);

    // One item of a check request; see the run driver.
    void GetSFVfiles(bool bFirstLoop, bool bLastLoop, const QString& mask, bool bClearBMF, bool bReCheck,
                     bool bReCheckFailed, bool bScanCheckSumFilesOnly, bool bOnlyCheckExistance);
    // Verifies the checksum file MyFolder + myFile of type byType().
    void myFileCheck(const QString& MyFolder, const QString& myFile, bool bCountOnly, bool bFirstLoop,
                     bool bReCheck, bool bReCheckFailed, bool bScanCheckSumFilesOnly, bool bOnlyCheckExistance);

    // Creating checksum files.
    QStringList tsCreateList;  // the items of the next checksum file, full paths
    // The creation root, and the window's start folder (StartDir): one value,
    // so the folder pickers and the saved setting follow the last creation.
    QString sStartDir;
    // During a re-create, no call has started the request yet.
    bool bCreateFirstPending = false;
    // One checksum file of type ecsT for tsCreateList; the request's first
    // call starts the run, its last one closes it. myIndex is the file's
    // result entry.
    void CreateCheckSumFile(bool bFirstLoop, bool bLastLoop, int myIndex, eChecksumType ecsT);
    // One checksum file of type for items. The command line and the
    // hand-over take the first item as the creation root (FirstItem); the
    // add-files dialog takes the folder the first item lies in, or the first
    // item itself when it is a folder (FolderOfFirstItem). Refused while a
    // run is active.
    enum class CreationRoot { FirstItem, FolderOfFirstItem };
    void createChecksumFileForItems(eChecksumType type, const QStringList& items,
                                    CreationRoot root = CreationRoot::FirstItem);
    // Files the last creation request left out of its checksum files, and
    // checksum files it could not save.
    int creationFailures() const;
    // The re-create command: one checksum file of type ecsT for the folder
    // of every summary row.
    void ReCreateChecksumFiles(eChecksumType ecsT);
    // The naming step with the request's answers (LastOverwriteAnswer,
    // SkippedChecksumFiles) and the writer of the checksum file in work.
    TargetNaming& targetNaming();
    const ChecksumWriter& checksumWriter() const;

    // Accounting helpers.
    void HashProgressCallback(qint64 Position, qint64 Total);
    QString fSize(const QString& Filename) const;
    // The file's size in bytes; 0 when it is not found, is no regular file,
    // or is hidden while hidden files are left out.
    qint64 FileSizeByName(const QString& Filename) const;
    void UpdateStatusbar();

    // Run control commands.
    void Cancel1Click();
    void mmiPauseClick();
    void miPauseaftercurrentfileClick();
    void miPauseaftercurrentchecksumfilecompleteClick();
    void tbSkipClick();
    void AbortProgress(bool bAddLine);
    QString GetPauseState() const;  // caption of the pause command
    void SetStateOK();
    // ESC: stops a count-down, else cancels a running check. False when
    // neither was in progress (the window may then close).
    bool escapePressed();
    bool autoCloseCountingDown() const { return m_countingDown; }

    // ---- Recheck commands ----
    // What "Rescan Last Directory" checks again: the folder or the file the
    // last check asked for while it exists, else nothing.
    QString rescanItem() const;
    // Checks rescanItem() again as a request of its own, after clearing the
    // progress log. Refused while a run is active.
    void rescanLastItem();
    // Every summary row again from fresh results; with bOnlyCheckExistance
    // only the existence of the listed files.
    void recheckAllRows(bool bOnlyCheckExistance);
    // The rows in a failed state, hashing only what failed before.
    void recheckFailedRows();
    // The given rows in ascending order; strip checks them in strip/syntax
    // mode. A folder row takes up the first checksum file of each enabled
    // type in that folder.
    void recheckSelectedRows(const QList<int>& rows, bool strip);
    // Row `row` without the lines unchosen of its checksum file.
    void recheckChosenEntries(int row, const QStringList& unchosen);
    // The file at path, as recorded by a row of the progress log, against
    // the entry of the present results whose checksum file lists it.
    void recheckLoggedFile(const QString& path);
    // Narrows RunResults to the entries of the rows to be rechecked (rows
    // holds the selected rows for eUTFASelected). Rows and entries are
    // paired through the checksum file a row was written for.
    void UpdateAFileArray(eUpdateTypeFileArray byType, const QList<int>& rows = {});
    // Ends a recheck of summary rows, also when no call carried the last mark.
    void AfterCheckRoutine();
    void mySingleFileCheck(const QString& MyFolder, const QString& sFileToCheck);

    // ---- Validation against another list ----
    // The folder of row `row` against name/CRC lines pasted as text.
    void validateAgainstPastedList(int row, const QString& text);
    // Row `row` with the lines of checksumFile in place of its own
    // checksum file's; neither file is changed.
    void validateAgainstFile(int row, const QString& checksumFile);

    // Actions after a check.
    QString fGetFolderName(int _idx) const;
    int GetFileCount(const QString& verz, int myType) const;
    void DeleteBadMissingFolder(int idx, const QString& sFolder);
    // Why the commands on bad files must leave the file at path as it is;
    // empty when it may be trashed or moved. Only a bad file of the current
    // results that this session compared against a well-formed checksum
    // qualifies, and only while it is still the regular file that was
    // hashed, inside the tree of its checksum file.
    QString badFileCommandRefusal(const QString& path) const;
    // Whether the bad verdict on the file at path came from a comparison of
    // its digest: a file that could not be read, or changed while it was,
    // was never compared, and no command acts on it or on its folder for it.
    bool badVerdictCompared(const QString& path) const { return m_comparedBad.contains(path); }

    // HashRunControl: the whole-file routines' view of the run.
    const RunFlags& flags() const override { return m_runFlags; }
    std::int64_t FileSizeByName(const std::string& Filename) override;
    void SetLastError(const std::string& Value) override;
    void ProcessMessages() override;
    void Sleep(unsigned milliseconds) override;
    void fileOpened(const std::string& Filename, const FileStamp& stamp) override;
    void fileChangedWhileRead(const std::string& Filename) override;

    // Test seams of hashing ahead on worker threads: nullopt turns it off,
    // as ZANDEL_THREADS=1 does; the pool, once a run started it; a call
    // made when the run's turn at a listed file or a file to add has come,
    // before the run looks at the file.
    void useDigestPool(const std::optional<DigestPool::Limits>& limits);
    DigestPool* digestPoolInUse() const { return m_pool.get(); }
    // The read-ahead of a run without the pool, once a run started it.
    const ReadAhead* readAheadInUse() const { return m_readAhead.get(); }
    void setBeforeTurnHook(std::function<void(const QString& path)> hook) { m_beforeTurn = std::move(hook); }
    void setRotationalProbeForTest(DigestPool::IsRotational probe) { m_rotationalProbe = std::move(probe); }

private:
    class RunSink;

    // A file as the file system knows it: device and inode.
    using FileKey = std::pair<std::uint64_t, std::uint64_t>;

    // Hashing ahead across the checksum files of a folder walk: the files of
    // those that follow the one in work are read early and announced once
    // every file of the one in work is, so that no checksum file starts
    // with idle workers.
    struct ListsAhead {
        struct Planned {
            QString path;
            eChecksumType type = ecsSFV;
        };
        struct Announced {
            std::size_t planIndex = 0;
            bool known = false;              // its files could be read early
            std::vector<std::string> files;  // native paths, in the order they are checked
            std::size_t count = 0;           // of those, announced so far
        };
        std::vector<Planned> plan;            // every checksum file the counting pass found, in order
        std::optional<std::size_t> inWork;    // the plan's checksum file in work
        std::deque<Announced> announced;      // of those after it, in order
    };

    // What the walk of one GetSFVfiles call reads from its driver.
    struct WalkState {
        bool bFirstLoop = false;
        bool bReCheckFailed = false;
        bool bScanCheckSumFilesOnly = false;
        bool bOnlyCheckExistance = false;
        bool rowRecheck = false;  // a summary row is being rechecked
        std::set<std::pair<std::uint64_t, std::uint64_t>> visited;
        // The real path of the folder the user asked to check, or of the
        // folder of the checksum file asked for: nothing outside it is
        // walked or changed.
        QString requestedRoot;
        QStringList skippedLinks;  // folder links the counting pass left out
        // Folder links inside the requested folder, walked after the rest
        // of the tree, so that a folder is walked under its real name.
        QStringList linkedFolders;
        bool walking = false;  // inside the outermost call of the walk
        // Folders the counting pass could not list, search or reach: the
        // warning and the folder.
        QList<std::pair<QString, QString>> unreadableFolders;
        ListsAhead listsAhead;
    };

    // The files a run has met so far, over all its checksum files.
    struct RunFiles {
        // Each file an entry hashed or found, flagged when an entry found its
        // checksum right.
        FileKeyTable takenUp;
        std::set<FileKey> checksumFiles;  // the checksum files of the run
    };

    // How the entries of the checksum file in work name their files.
    struct ListedNames {
        // For every existing file an entry names exactly, the last such entry.
        std::map<FileKey, int> exactly;
        // How many entries not found under their exact names list each
        // path, case-folded: those would look for a stand-in.
        QHash<QString, int> foldedCount;
    };

    // The checksum file in work: its canonical folder (empty when nothing
    // in it may be changed) and which failures were established by a real
    // comparison against a well-formed value.
    struct ChecksumFileFacts {
        QString canonicalRoot;
        // Each bad file so established, with the file as it was hashed.
        std::vector<std::pair<QString, FileStamp>> verifiedBad;
        int wellFormedMissing = 0;
        // Made when first needed.
        std::optional<ListedNames> listedNames;
    };

    // Where a listed entry was found.
    struct ListedFile {
        QString path;
        bool exists = false;  // something that is not a folder, links followed
        qint64 size = 0;      // as FileSizeByName gives it
        FileKey key;
        FileStamp stamp;      // from the same look
    };

    qint64 tick();
    void memo(const QString& text, const QString& path, int image);
    void memoAppend(const QString& text, int image, const QString& path = QString());
    void memoReplace(const QString& text, const QString& path, int image, const QString& calculated = QString(),
                     const QString& expected = QString());
    void refreshRunTimeText();

    // Walk and driver.
    void ScanFolderForChecksumFiles(const QString& folder, bool bCountOnly, bool bReCheck);
    void pauseNowWait();
    // A folder link that leads outside the folder asked for is not walked.
    void reportSkippedLink(const QString& folder);
    // A folder the walk could not list, search or reach (error: an errno
    // value) keeps the run from ending all good: a warning names it and
    // the reason. The counting pass notes it for the checking pass.
    void noteUnreadableFolder(const QString& folder, int error, bool bCountOnly);
    // A stop the user or a setting asked for (Cancel, or a failed file with
    // the folder or the whole run to be given up): the outcome becomes a
    // warning and the stop's note joins the warnings. False when none was.
    bool noteStopRequest();
    void writeTotalsLine(const QString& prefix, int image, qint64 elapsed);
    void closingSteps(bool bLastLoop);
    void runAutoCloseCountDown(int image, const QString& caption);

    // Verification. sLastError() then tells why ok is false, when it is
    // known, and m_hashedChanged whether the file changed while it was read.
    QString computeDigest(const QString& path, qint64 size, bool& ok);
    // The same, for a path whose native form the caller has at hand.
    QString computeDigest(const std::string& native, qint64 size, bool& ok);
    // The read-ahead of the files to be hashed next, started on first use;
    // nullptr when ZANDEL_NO_READAHEAD=1 turns it off.
    ReadAhead* readAhead();
    // Announces to the read-ahead, in order and each once, the files that
    // follow file `current` of `count`; `next` is the first not announced
    // yet, and pathOf gives an empty text for one that will not be hashed.
    void announceUpcoming(int current, int count, int& next, const std::function<QString(int)>& pathOf);
    // The pool that hashes ahead on worker threads, started on first use;
    // nullptr when it is off (ZANDEL_THREADS=1, or a single core).
    DigestPool* digestPool();
    // The digest a worker computed for the file in turn, when it is still
    // the file the worker read; nullopt when it is to be hashed here.
    std::optional<std::string> digestHashedAhead(const std::string& native, bool& ok,
                                                 const TFileHashProgress& progress);
    // Whether a worker is done with the file at `path`, the run's next
    // turn; a look at the file made after this serves to tell whether the
    // worker's digest still stands for it (lookedAfterHashing).
    bool hashedAheadAlready(const std::string& native);
    void lookedAfterHashing(const std::string& native, const FileStamp& stamp);
    // Ends hashing ahead: what was announced and not taken is given up.
    void forgetHashedAhead();
    // A creation announces the files its counting pass listed, across
    // folders.
    void announcePlannedFiles();
    // The counting pass of a walk notes a checksum file it found.
    void planChecksumFile(const QString& path);
    // At the start of checksum file `path`, its `count` entries read: how
    // many of them were announced while the one before was in work (0 when
    // what was announced is not what was read now; it is given up).
    int announcedBeforeItsTurn(const QString& path, int count, const std::function<QString(int)>& pathOf);
    // Announces files of the checksum files after the one in work.
    void announceFollowingLists();
    // At the end of a checksum file: what was announced of those after it
    // stays for them, unless the walk stops here.
    void endOfListAhead();
    // The file entry `index` of aCSEntries, `entry`, names, from one
    // look-up when it is there under its exact name, `exact` (in native form
    // `exactNative`): the entry's folder and name joined.
    ListedFile resolveListedPath(const QString& MyFolder, int index, const tCSEntry& entry, const QString& exact,
                                 const std::string& exactNative);
    // Whether an entry other than `index` names the file exactly, or an
    // entry of this run took it up already: then it cannot stand in for
    // entry `index` under another letter case.
    bool claimedByOtherEntry(const FileKey& key, int index);
    const ListedNames& listedNames();
    static qint64 sizeFromStat(const QString& Filename, const struct stat& st);
    void countSpecialFiles(const QString& MyFolder, tFREntry& entry);
    void finishChecksumFile(const QString& MyFolder, int index, bool bScanCheckSumFilesOnly);
    // Counts, sizes and notice of a verification that starts; the skipped
    // size, checks, deletions and name lists are left to the caller.
    static void resetEntryCounters(tFREntry& entry);
    // One row of a recheck of all or of the failed rows: checked unless its
    // folder has gone, with the first mark while none was started yet.
    void recheckRow(int i, bool bLastLoop, int& started, bool bReCheckFailed, bool bOnlyCheckExistance);
    // The image and "- OK - " or "- ERROR - " prefix of a checksum file's
    // result line; failed when it has bad, missing or skipped files.
    struct Outcome {
        int image = 0;
        QString prefix;
        bool failed = false;
    };
    Outcome outcomeOf(const tFREntry& entry, bool bScanCheckSumFilesOnly) const;
    QString directoryResultText(const QString& prefix, const tFREntry& entry, qint64 elapsed) const;
    // The words of a bad file's row whose digest was not compared.
    QString notComparedText();
    // What follows a file's digest in its log row: size, time and speed.
    QString timingText(qint64 size, bool ok, bool skipped, qint64 elapsed) const;
    // The first used entry of RunResults whose checksum file, read again
    // from disk, lists exactly path; -1 when none does.
    int resultEntryListing(const QString& path, tCSEntry& listed) const;

    // Actions after a check.
    void handleBadFile(const QString& path, int index, bool compared);
    // Why the bad file at path, hashed as `hashed`, must be left as it is;
    // empty when it may be renamed, trashed or counted against its folder.
    QString badFileRefusal(const QString& path, const std::optional<FileStamp>& hashed) const;
    void renameBadFile(const QString& path);
    void deleteBadFile(const QString& path);
    void fileCountWarning(tFREntry& entry);
    void createOKMarker(const tFREntry& entry);
    // Whether an entry of the checksum file in work lists the file at path
    // (FileNameInChecksumEntries), or it is a file or checksum file that
    // this run took up.
    bool listedInThisRun(const QString& path) const;
    void autoDeleteInFolder(const QString& MyFolder, int& iDeleted);

    // Creation.
    void CollectFilesForChecksum(const QString& item, bool bCounting);
    void collectFolder(const QString& D, bool bCounting);
    // size: the file's size as the walk found it.
    bool AddFileToChecksumList(const QString& FileName, eChecksumType type, qint64 size);
    // The start of a file's turn in the adding pass, before the run looks
    // at it: the pool learns what follows.
    void beginFileTurn(const QString& FileName);
    // The adding pass's one look at a file at its turn, from the folder
    // held open; false when nothing is found there. size receives a
    // regular file's size. When a worker had finished the file before it,
    // the look also tells whether the worker's digest still stands.
    bool lookAtTurn(const QString& FileName, bool& regular, qint64& size);
    void countForChecksum(const QString& folder, const QString& name);
    void addAndAccount(const QString& FileName, qint64 size, bool singleItem);
    void creationWarning(bool bCounting, const QString& text, const QString& path);
    void logPendingCreationWarnings();
    tFREntry& creationEntry();
    void saveChecksumFile();
    void endOfChecksumFile(bool bLastLoop);
    void writeCreationTotals();
    void closeCreationRequest();
    void creationPauseWait();
    QString speedSuffix(qint64 kilobytes, qint64 elapsed) const;

    RunHost& m_host;
    ResultRowWriter& m_rows;
    FormatSettings& m_formats;
    CheckOptions m_options;

    RunFlags m_runFlags;
    bool fRunning = false;
    eChecksumType fbyType = ecsSFV;
    QString fLastError;

    std::unique_ptr<RunSink> m_sink;
    ReaderSink* m_readerSink = nullptr;
    AutoDeleteSink* m_autoDeleteSink = nullptr;
    std::unique_ptr<AutoDeleteList> m_autoDelete;  // one per request
    std::unique_ptr<CreationRun> m_creation;

    std::string m_hashedFile;  // the file in work of a whole-file routine, and its size
    qint64 m_hashedFileSize = 0;
    std::optional<FileStamp> m_hashedStamp;  // that file as the routine opened it
    bool m_hashedChanged = false;            // and found it changed at its end
    // When the row of the list in work last showed its counts (tick()).
    qint64 m_summaryShownTick = 0;
    static constexpr qint64 kSummaryIntervalMs = 100;
    std::unique_ptr<ReadAhead> m_readAhead;
    std::unique_ptr<DigestPool> m_pool;
    std::optional<std::optional<DigestPool::Limits>> m_poolLimits;  // set by the test seam
    bool m_hashAhead = false;  // the files in work now are announced to the pool
    std::optional<std::pair<std::string, FileStamp>> m_lookAfterHashing;
    std::function<void(const QString&)> m_beforeTurn;
    DigestPool::IsRotational m_rotationalProbe;

    // Pasted lines the reader takes in place of a checksum file.
    const QStringList* m_clipboardContent = nullptr;
    // A checksum file read once in place of m_explicitTarget, or, when that
    // is a folder (ending in "/"), of the first checksum file of that folder.
    QString m_explicitChecksumFile;
    QString m_explicitTarget;

    bool m_countingDown = false;
    WalkState m_walk;
    RunFiles m_runFiles;
    ChecksumFileFacts m_facts;
    // The folders of the entries of the checksum file in work, for the look
    // at each listed file; dropped when the checksum file is done, a few
    // times a second, and before anything of the run renames, moves or
    // deletes files or a pause lets the user do so.
    HeldFolders m_heldFolders;
    // Every bad verdict of this session that a real comparison established:
    // the file as it was hashed and the canonical root of its checksum file.
    QHash<QString, std::pair<QString, FileStamp>> m_comparedBad;
};
