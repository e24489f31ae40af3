// SPDX-License-Identifier: GPL-3.0-or-later
#include "enginetexts.h"

#include "platformtexts.h"
#include "texttable.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <cstdint>

namespace enginetexts {

namespace {

// The built-in English texts of the log, grouped by the run that writes
// them. "%1".."%n" are filled in by the engine; a translation keeps them.
constexpr DefaultText kDefaultTexts[] = {
    // Checks: start, count, progress and end.
    {"sLogStarting", " Starting ... Press ESC To Cancel!"},
    {"sLogCountingFiles", "Counting Files: %1 Checksum/Hash File(s) Found."},
    {"sLogCheckingAllFound", " Checking All Found Checksum/Hash File(s) Now ..."},
    {"sLogNothingToCheck", "Nothing To Check!"},
    {"sLogCheckingExistance", " Checking File(s) Existence Now ..."},
    {"sLogCheckingFilesNow", " Checking The File(s) Now ..."},
    {"sLogFileExists", "File %1 Exists ..."},
    {"sLogAborting", "Aborting ..."},
    {"sLogFinished", "Finished!"},
    {"sLogCancelled", "Cancelled!"},
    // Creations.
    {"sLogCountingRelevantFiles", "Counting Relevant Files First ..."},
    {"sLogCountedRelevantFiles", "Counted %1 Relevant File(s) ... Starting To Add ..."},
    {"sLogNoRelevantFiles", "No Relevant File(s) Found ..."},
    {"sLogAddingFile", "Adding The Following File: %1 ..."},
    {"sLogSkippingZeroByteFile", "Skipping 0 Byte File: %1"},
    {"sLogPressEscToCancel", "Press ESC To Cancel This ..."},
    // The kind column of the bad-and-missing list.
    {"sKindFailed", "Failed"},
    {"sKindMissing", "Missing"},
    {"sKindSkipped", "Skipped"},
    // Run state: pause, abort and the user's abort settings.
    {"sUserAborted", "User Aborted"},
    {"sAbortFolderSetting", "Usersetting: abort progressing folder when file check has failed"},
    {"sAbortProgressSetting", "Usersetting: abort progress when file check has failed"},
    {"sPauseCommand", "Pause ..."},
    {"sContinueCommand", "Continue ..."},
    // Creations: the question before a file is replaced.
    {"sOverwriteFile", "The File Already Exists! Overwrite The File?"},
    // Words inside log lines: sizes, the failed mark, the stripped column.
    {"sUnitByte", "byte(s)"},
    {"sUnitKByte", "kByte(s)"},
    {"sUnitMByte", "MByte(s)"},
    {"sUnitGByte", "GByte(s)"},
    {"sUnitTByte", "TByte(s)"},
    {"sPerSecond", "/s"},
    {"sPerMinute", "/min"},
    {"sPerHour", "/hr"},
    {"sUnitKbyteTotal", "kbyte(s)"},
    {"sUnitHours", "hr(s)"},
    {"sUnitMinutes", "min(s)"},
    {"sUnitSeconds", "sec(s)"},
    {"sUnitMilliseconds", "msec(s)"},
    {"sFailedPrefix", "Failed"},
    {"sStrippedNo", "&No"},
    // Summary list: column captions; "%s" is the unit of sizes or speed.
    {"sSumColFilepath", "Filepath"},
    {"sSumColFilename", "Filename"},
    {"sSumColFiles", "Files"},
    {"sSumColChecked", "Checked"},
    {"sSumColGood", "Good"},
    {"sSumColBad", "Bad"},
    {"sSumColMissing", "Missing"},
    {"sSumColGoodSize", "Good (%s)"},
    {"sSumColBadSize", "Bad (%s)"},
    {"sSumColSpeed", "Speed (%s)"},
    {"sSumColSpC", "SpC"},
    {"sSumColDeletedFiles", "Deleted Files"},
    {"sSumColStripped", "Checksum File Stripped"},
    {"sSumColTime", "Time (hh:mm:ss:msec)"},
    {"sSumColSkipped", "Skipped"},
    {"sSumColSkippedSize", "Skipped (%s)"},
    // Bad-and-missing list: column captions.
    {"sBmfColFilepath", "Filepath"},
    {"sBmfColExtension", "Extension"},
    {"sBmfColCalculated", "Calculated"},
    {"sBmfColExpected", "Expected"},
    {"sBmfColSfvFile", "SFV-File"},
    {"sBmfColKind", "Failed/Missing"},
    // The bad-file row of the log: the two digests it sets side by side.
    {"sBadFileTargetFile", "TargetFile"},
    {"sBadFileExpected", "Expected"},
    // Result lists: questions and the cells of yes/no columns.
    {"sContinueQuestion", "Continue?"},
    {"sTrue", "True"},
    {"sFalse", "False"},
    // Auto-delete: the files that match the list.
    {"sTheFileMatchedTheAutodeleteCriteriaButIs",
     "The File %1 Matched The Autodelete Criteria %2, But Is Included In Checksum File And Will Be Skipped!"},
    {"sTheFileMatchedTheAutodeleteCriteriaButIsNot",
     "The File %1 Matched The Autodelete Criteria %2, But Is Not A Regular File And Will Be Skipped!"},
    {"sTheFileMatchedTheAutodeleteCriteriaButLies",
     "The File %1 Matched The Autodelete Criteria %2, But Lies Outside The Checked Folder Tree And Will Be Skipped!"},
    {"sTheFileMatchedTheAutodeleteCriteriaAnd",
     "The File %1 Matched The Autodelete Criteria %2, And Therefore Got Deleted!"},
    {"sTheFileMatchedTheAutodeleteCriteriaBut",
     "The File %1 Matched The Autodelete Criteria %2, But Couldn't Be Deleted!"},
    // Bad files, OK markers and folders after a check.
    {"sLeftCorruptFileAsItIsSinceItsChecksumCould",
     "Left Corrupt File As It Is, Since Its Checksum Could Not Be Calculated: %1"},
    {"sLeftCorruptFileAsItIsSinceItsExpected",
     "Left Corrupt File As It Is, Since Its Expected Checksum Is No Valid %1 Value: %2"},
    {"sLeftCorruptFileAsItIsSinceALaterLineOfIts",
     "Left Corrupt File As It Is, Since A Later Line Of Its Checksum File Lists It Too: %1"},
    {"sLeftCorruptFileAsItIsSinceItIsNoRegularFile", "Left Corrupt File As It Is, Since It Is No Regular File: %1"},
    {"sLeftCorruptFileAsItIsSinceItLiesOutsideThe",
     "Left Corrupt File As It Is, Since It Lies Outside The Folder Of Its Checksum File: %1"},
    {"sLeftCorruptFileAsItIsSinceItIsAChecksumFile",
     "Left Corrupt File As It Is, Since It Is A Checksum File Of This Check: %1"},
    {"sLeftCorruptFileAsItIsSinceAnotherLineOfThis",
     "Left Corrupt File As It Is, Since Another Line Of This Check Found It Good: %1"},
    {"sLeftCorruptFileAsItIsSinceItChangedDuring", "Left Corrupt File As It Is, Since It Changed During The Check: %1"},
    {"sLeftCorruptFileAsItIsSinceNoCheckOfThis",
     "Left Corrupt File As It Is, Since No Check Of This Session Found It Bad: %1"},
    {"sLeftCorruptFileAsItIsSinceItChangedAfterThe",
     "Left Corrupt File As It Is, Since It Changed After The Check: %1"},
    {"sSuccessfullyRenamedCorruptFile", "Successfully Renamed Corrupt File: %1"},
    {"sCouldNotRenameCorruptFile", "Could Not Rename Corrupt File: %1"},
    {"sSuccessfullyDeletedCorruptFile", "Successfully Deleted Corrupt File: %1"},
    {"sTheFileCouldNotBeMovedToTheTrash", "the file could not be moved to the trash"},
    {"sCouldNotDeleteRequestedFile", "Could Not Delete Requested File: %1"},
    {"sTheNumberOfExpectedFileInTheDirectoryDoesnt",
     "The Number Of (Expected) File(s) In The Directory Doesn't Match Checksum's File Count: %1 vs. %2!"},
    {"sTheOKMarkerWasNotMadeSinceItWouldLieOutside",
     "The OK Marker %1 Was Not Made, Since It Would Lie Outside The Folder Of The Checksum File!"},
    {"sTheOKMarkerWasNotMadeSinceSomethingThatIs",
     "The OK Marker %1 Was Not Made, Since Something That Is Not Empty Has That Name!"},
    {"sTheOKMarkerWasNotMadeSinceAChecksumFile",
     "The OK Marker %1 Was Not Made, Since A Checksum File Lists A File Of That Name!"},
    {"sDirectoryToBeDeletedCouldNotBeFound", "Directory To Be Deleted Could Not Be Found: %1!"},
    {"sLeftFolderAsItIsSinceNoValidChecksum",
     "Left Folder As It Is, Since No Valid Checksum Established Its Failures: %1"},
    {"sLeftFolderAsItIsSinceItIsNoRealFolder", "Left Folder As It Is, Since It Is No Real Folder: %1"},
    {"sLeftFolderAsItIsSinceItIsNotTheFolderOfThe",
     "Left Folder As It Is, Since It Is Not The Folder Of The Checksum File: %1"},
    {"sSuccessfullyDeletedTheFollowingFolderToThe", "Successfully Deleted The Following Folder To The Trash: %1"},
    {"sCouldNotDeleteTheFollowingFolder", "Could Not Delete The Following Folder: %1"},
    // Run control: skip, pause and the closing note.
    {"sSkipCurrentFile", "Skip current file (%1)?"},
    {"sApplicationWillBeTerminatedInAFewSeconds",
     "Application Will Be Terminated In A Few Seconds, Since %1 Is Enabled!"},
    // Creations: skipped items, added files and the result lines.
    {"sWarningSkippedSinceItIsNoRegularFileAFIFO",
     "Warning: Skipped %1, Since It Is No Regular File (A FIFO, Socket Or Device)!"},
    {"sResultFile", "Result: %1 File(s), "},
    {"sCalculatedIn", " calculated in "},
    {"sWarningSkippedSinceItDoesNotExist", "Warning: Skipped %1, Since It Does Not Exist!"},
    {"sWarningSkippedFolderSinceItsLinkLeadsBackTo",
     "Warning: Skipped Folder %1, Since Its Link Leads Back To A Folder Already Walked!"},
    {"sWarningSkippedFolderSinceItWasAlreadyWalked", "Warning: Skipped Folder %1, Since It Was Already Walked!"},
    {"sWarningFolderCouldNotBeRead", "Warning: Folder %1 Could Not Be Read (%2)!"},
    {"sWarningSkippedATemporaryFileLeftByAn", "Warning: Skipped %1, A Temporary File Left By An Interrupted Run!"},
    {"sCountingRelevantFilesFirstAlreadyFoundFile", "Counting Relevant Files First ... Already Found %1 File(s) ..."},
    {"sErrorAddingTheFollowingFile", "Error Adding The Following File: %1!"},
    {"sAddedWithChecksum", "Added: (%1/%2) %3 With Checksum %4, %5"},
    {"sResultTotalFileCreatedChecksumFile", "Result (Total): %1 file(s), created %2 checksum file(s)"},
    // Creations: one checksum file per folder.
    {"sCreatingSFVFileForFolder", "Creating SFV File(s) For %1 Folder(s) ..."},
    {"sProcessingTheFollowingEntry", "Processing The Following Entry: %1"},
    // Rechecks of the summary list.
    {"sRecheckingAllFolders", "Rechecking All Folders ..."},
    {"sRecheckingAllFailedFolders", "Rechecking All Failed Folders ..."},
    {"sNoFilesFoundSeemsTheresNothingToDo", "No Files Found, Seems There's Nothing To Do!"},
    {"sCheckingFile", "Checking File %1 ..."},
    {"sWrongMissingFileAccessError", " Wrong/Missing (File Access Error)"},
    {"sWrongMissingFileChangedWhileItWasChecked", " Wrong/Missing (File Changed While It Was Checked)"},
    {"sTheFileChangedWhileItWasRead", "The File Changed While It Was Read"},
    {"sFileCouldNotBeFoundExpectedChecksum", "File %1 Could Not Be Found! Expected Checksum: %2"},
    // Checks against a pasted list.
    {"sThePastedTextIsTooLongToCheckMoreThan", "The Pasted Text Is Too Long To Check (More Than %1 Characters)!"},
    {"sRefusedPastedLineSinceTheirNamesLeadOutside",
     "Refused %1 Pasted Line(s), Since Their Names Lead Outside The Folder!"},
    {"sThePastedTextHoldsTooManyLinesToCheckMore", "The Pasted Text Holds Too Many Lines To Check (More Than %1)!"},
    {"sRemovedLineOfCrap", "Removed %1 Line(s) Of Crap"},
    // Checks: one file and the result of a folder.
    {"sCheckingFileStart", "Checking File "},
    {"sCheckingFileSkippedSinceThePreviousCheck",
     "Checking File %1 Skipped, Since The Previous Check Already Reported A Good Status!"},
    {"sFileDoesNotExist", "File %1 Does Not Exist ..."},
    {"sShouldNotBeCalculatedFileWasSkipped", " Should Not Be Calculated (File Was Skipped)."},
    {"sCouldNotBeCalculated", " Could Not Be Calculated."},
    {"sResultDirectoryGOODFileBADFileMISSINGFile",
     "Result (Directory): %1 GOOD File(s), %2 BAD File(s), %3 MISSING File(s), %4 SKIPPED File(s)"},
    // Checks: the folder walk and the total result.
    {"sSkippedFolderLinkSinceItLeadsOutsideThe", "Skipped Folder Link, Since It Leads Outside The Checked Folder: %1"},
    {"sResultTotalGOODFileBADFileMISSINGFile",
     "Result (Total): %1 GOOD file(s), %2 BAD file(s), %3 MISSING file(s), %4 SKIPPED File(s), checked %5 checksum "
     "file(s)"},
    // Reading and writing checksum files: why a file is refused.
    {"sFileTooLargeTheLimitIsMiB", "File too large, the limit is %1 MiB"},
    {"sNotARegularFile", "Not a regular file"},
    {"sTheFileIsASymbolicLink", "The file is a symbolic link"},
    {"sTheFileChangedAfterItWasRead", "The file changed after it was read"},
    // Reading checksum files: parsing and stripping.
    {"sChecksumFileTooManyLines", "More than %1 lines"},
    {"sParsingClipboardsContentAgainst", "Parsing clipboard's content against "},
    {"sParsingTheFollowing", "Parsing The Following"},
    {"sErrorTheRequestedFileCouldNotBeRead", "Error, the requested file %1 could not be read ..."},
    {"sFoundTextThatCouldNotBeReadANULCharacterOr",
     "Found Text That Could Not Be Read (A NUL Character Or An Invalid Byte Sequence), Maybe Checksum File is "
     "Corrupt!"},
    {"sFoundAnIncompleteLineMaybeChecksumFileIs",
     "Found An Incomplete Line, Maybe Checksum File is Corrupt! (Line %1: %2)"},
    {"sFoundMoreIncompleteLineMaybeChecksumFileIs",
     "Found %1 More Incomplete Line(s), Maybe Checksum File is Corrupt!"},
    {"sIgnoredLineOfCrap", "Ignored %1 Line(s) Of Crap"},
    {"sSavingTheStrippedFileCancelledSinceThereWas",
     "Saving The Stripped File Cancelled, Since There Was At Least One Corrupt Line ..."},
    {"sSavingTheStrippedFileNow", ", Saving The Stripped File Now ..."},
    {"sErrorWhileSavingTheStrippedFile", "Error While Saving The Stripped File %1 ..."},
    {"sParsedLineOfFilenameChecksumInfo", "Parsed %1 Line(s) Of Filename/Checksum Info"},
    // Writing checksum files: refused names and the saved file.
    {"sWarningYouveChangedTheDefaultFilepathThe",
     "Warning: You've Changed The Default Filepath, The Checksum File Was Adjusted! You Might (Re)Check The "
     "Resulting File!"},
    {"sSuccessfullyCreated", "%1 Successfully Created: %2."},
    {"sErrorSavingOfAbortedTheFileMightBeWrite", "Error, Saving Of %1 Aborted - The File Might Be Write Protected ..."},
    {"sTheNameHoldsALineBreak", "the name holds a line break"},
    {"sTheNameIsNotValidUTF8", "the name is not valid UTF-8"},
    {"sTheNameHoldsAWhichAChecksumFileReadsAsA",
     "the name holds a \"\\\", which a checksum file reads as a folder delimiter"},
    {"sAnSFVNameCannotBeginWithOneOfOrABlank", "an SFV name cannot begin with one of ; \" * < > ? | or a blank"},
    {"sTheNameHoldsWhichSeparatesDigestAndName", "the name holds \" *\", which separates digest and name"},
    // Language files: why a file or an entry is refused.
    {"sLangFileNotRegular", "not a regular file"},
    {"sLargerThanBytes", "larger than %1 bytes"},
    {"sTheFileIsLargerThanBytes", "the file is larger than %1 bytes"},
    {"sTheFileIsNotValidUTF8Text", "the file is not valid UTF-8 text"},
    {"sTheFileHasMoreThanLines", "the file has more than %1 lines"},
    {"sLangFileLineProblem", "line %1: %2"},
    {"sNotANameTextLine", "not a \"name=text\" line"},
    {"sUnknownName", "unknown name \"%1\""},
    {"sTheTextOfIsLongerThanCharacters", "the text of \"%1\" is longer than %2 characters"},
    {"sTheTextOfHoldsControlCharacters", "the text of \"%1\" holds control characters"},
    {"sTheTextOfDoesNotKeepThePlaceholdersOf", "the text of \"%1\" does not keep the placeholders of \"%2\""},
    {"sTheTextOfLooksLikeMarkup", "the text of \"%1\" looks like markup"},
    {"sIsGivenAgainTheLaterTextIsUsed", "\"%1\" is given again; the later text is used"},
    {"sItsCRC32IsNotTheOneThisVersionExpects", "its CRC-32 is not the one this version expects"},
    // Reading checksum files: comment lines and regular expressions.
    {"sTheFollowingRegExErrorOccurred", "The following RegEx-error occurred: %1"},
    {"sRemovedTheFollowingLineSinceItMatchesYour",
     "Removed The Following Line, Since It Matches Your Regular Expression (%1): %2"},
    // Settings: checks of the extension lists.
    {"sPleaseEnterValidExtensionsExtOrFolders", "Please enter valid extensions (.ext) or folders (/folders/)!"},
    {"sDoNotUseAnExtensionWhichIsAlreadyUsedFor",
     "Do not use an extension, which is already used for other checksumtypes (e.g. %1 with %2)!"},
    // Creations: the target file name.
    {"sFileCreationSkippedRequestedByUser", "File creation skipped, requested by user (%1) ..."},
    // Bad-and-missing list: delete, move and rename commands.
    {"sCorruptFileNotFound", "Corrupt File Not Found: %1!"},
    {"sThisWillDeleteTheCorruptFile", "This Will Delete The Corrupt File: %1"},
    {"sThisWillDeleteAllCorruptFiles", "This Will Delete All Corrupt Files."},
    {"sSuccessfullyMovedCorruptFileTo", "Successfully moved corrupt file: %1 to %2"},
    {"sCouldNotMoveRequestedFileTo", "Could not move requested File: %1 to %2"},
    {"sOperationRenamingFilesWasCancelledByUser", "Operation \"Renaming Files\" Was Cancelled By User!"},
    {"sRenameTheFollowingFileToTheChecksumFile", "Rename The Following File: %1 To The Checksum File: %2"},
    {"sSuccessfullyRenamedTo", "Successfully Renamed %1 to %2."},
    {"sCouldNotRenameTo", "Could Not Rename %1 To %2."},
    {"sSuccessfullyRenamedFileRenamingFailedTime",
     "Successfully Renamed: %1 File(s).%2Renaming Failed %3 Time(s).%4Delete Successfully Renamed File(s) From The "
     "List?"},
    {"sLeftFolderAsItIsSinceItHoldsTheHomeFolder",
     "Left Folder As It Is, Since It Holds The Home Folder, The Settings Or The Trash: %1"},
    {"sLeftFolderAsItIsSinceNoCheckOfThisSession",
     "Left Folder As It Is, Since No Check Of This Session Listed Its File: %1"},
    {"sThisWillDeleteTheFolder", "This Will Delete The Folder %1"},
    {"sThisWillDeleteAllFoldersWithBadAndOrMissing", "This Will Delete All Folders With Bad And/Or Missing Files."},
    {"sThisWillDeleteAllSelectedFolders", "This Will Delete All Selected Folders."},
    // Summary list: moving and copying folders.
    {"sThisWillCopyAllSelectedFolders", "This Will Copy All Selected Folders."},
    {"sThisWillMoveAllSelectedFolders", "This Will Move All Selected Folders."},
    {"sThisWillMoveAllFoldersContainingBadMissing", "This Will Move All Folders Containing Bad/Missing Files."},
    {"sOperationMovingDirectoriesWasCancelled", "Operation \"Moving Directories\" Was Cancelled!"},
    {"sSkippingRequestedFolderSeemsToBeAPartOf",
     "Skipping Requested Folder %1, Seems To Be A Part Of Multiple-CD Subdirs ..."},
    {"sCouldNotCopyTheRequestedFolder", "Could Not Copy The Requested Folder %1!"},
    {"sCouldNotMoveTheRequestedFolder", "Could Not Move The Requested Folder %1!"},
    {"sSuccessfullyCopiedRequestedFolderFromTo", "Successfully Copied Requested Folder From %1 To %2."},
    {"sSuccessfullyMovedRequestedFolderFromTo", "Successfully Moved Requested Folder From %1 To %2."},
    {"sLeftOutAFileThatIsNoRegularFile", "Left Out A File That Is No Regular File: %1"},
    {"sCouldNotCopyTheRequestedFolderMaybeThe",
     "Could Not Copy The Requested Folder %1, Maybe The Folder Has Been Moved?"},
    {"sCouldNotMoveTheRequestedFolderMaybeThe",
     "Could Not Move The Requested Folder %1, Maybe The Folder Has Already Been Moved?"},
    // Saved lists: why a line or a file is refused.
    {"sListTooManyLines", "more than %1 lines"},
    {"sListLineQuoteNotClosed", "line %1: a quote is not closed"},
    {"sListLineTooLong", "line %1 is too long"},
    {"sListLine", "line %1"},
    {"sListLineHoldsNul", "line %1 holds a NUL character"},
    {"sListNotReplacedWithoutConsent", "%1 exists and was not named in the question: nothing was saved."},
    {"sRowsLeftOutNoCheckEstablishedThem",
     "%1 Row(s) Or File(s) Left Out, Since No Check Since The Program Started Established Them."},
    {"sListRowsNotInTheirFolder",
     "%1 Row(s) Name A Folder That Is Not The Folder Of Their Checksum File: No Command Acts On Them."},
    {"sListTooManyLinesAfter", ": more than %1 lines"},
};

// The one table behind all functions of this namespace that look up or change a text. Callers get
// a reference, so a change made through set() or reset() is made to the same object that text()
// reads.
TextTable& table()
{
    // A local static is built on the first call, and the language guarantees that this happens
    // once even when several threads arrive together. It also makes the table usable from the
    // initialisation of other static objects, whatever order they are built in.
    static TextTable texts(kDefaultTexts);
    return texts;
}

// Counts the changes of the tables; a cached text from before a change is
// not used, so a language switch shows at once on every thread.
std::atomic<std::uint64_t> changes{0};

// The texts a thread asked for last, by the address of their name. A check
// asks for the same few texts for every file, and a table look-up each time
// (a QString made of the name, hashed and compared) cost more than writing
// the row. The name itself is compared too, so a name in a buffer that is
// reused for another name is never taken for the one before.
struct CachedText {
    // Null in a slot that was not filled yet. The address picks the set and is only compared,
    // never read through, so the slot does not need the caller's buffer to live on.
    const char* address = nullptr;
    // The value of the change counter when the look-up for this slot began. A slot with another
    // number than the current one counts as out of date, even though its text is still held.
    std::uint64_t change = 0;
    // A copy of the characters, not a view of them: if it pointed into the caller's buffer, a
    // reused buffer would be compared with itself and would match.
    QByteArray name;
    // The finished answer of text(const QString&), which may also be the name itself when no text
    // was found. Handing it out shares the string's data, so a hit copies no characters.
    QString text;
};

// 16 sets of 4: a name may share its set with three others and still stay.
constexpr std::size_t kWays = 4;
// Tied to the shift in setOf(), which yields 16 different values. With more sets than that the
// additional ones would never be used unless the shift is changed too. The cache holds at most 16
// * 4 = 64 texts per thread.
constexpr std::size_t kSets = 16;

// All sets lie in one flat array, one after the other: set 5 has the slots 5 * 4 = 20 to 23. A
// name is looked for in the four slots of its own set and nowhere else.
struct TextCache {
    std::array<CachedText, kWays * kSets> entries;
    // For each set the slot, 0 to 3, that the next new name takes. It moves on only when a new
    // name comes in, not on a hit, so the name that came in first is replaced first, however often
    // it is asked for.
    std::array<std::uint8_t, kSets> nextVictim{};
};

// Gives the calling thread its own cache. The slots can be read and written without a lock because
// no other thread looks at them; the reference must therefore not be passed to another thread.
TextCache& textCache()
{
    // Built when a thread first asks for a text and destroyed when that thread ends. Since set()
    // and reset() cannot reach the caches of other threads, they move the counter instead, and
    // each thread finds its old slots out of date by itself.
    thread_local TextCache cache;
    return cache;
}

// Uses the address alone and not the characters, which keeps a hit cheap. The same name at two
// addresses may thus take two slots; that costs room but gives the same text.
std::size_t setOf(const char* name)
{
    // Fibonacci hashing: the top bits of the product depend on every bit
    // of the address.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name));
    // Shifting a 64-bit product right by 60 leaves its top four bits, a number from 0 to 15. The
    // multiplication may overflow, which is defined for unsigned numbers and simply drops the
    // upper part. With 16 sets the remainder changes nothing; it keeps the index inside the array
    // if kSets is made smaller.
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 60) % kSets;
}

}  // namespace

// Gives the same text as the overload for a QString, but tries the calling thread's cache first.
// It is meant for names that stay at one address, such as string literals; a name built anew in
// changing places gives the right text too, but gains little from the cache. The name must end
// with a NUL, since it is compared and copied as a C string.
QString text(const char* name)
{
    // Read before the look-up and not after it. If a change comes in between, the slot gets the
    // old number and is looked up again next time; read afterwards, the new number could be put on
    // an old text, which would then stay until the next change. The acquire order pairs with the
    // release in set() and reset(): a thread that sees the new number also sees the table writes
    // made before it.
    const std::uint64_t change = changes.load(std::memory_order_acquire);
    TextCache& cache = textCache();
    const std::size_t set = setOf(name);
    // The first of the four slots of this set; set is at most 15, so the last slot touched is 15 *
    // 4 + 3 = 63, the end of the array.
    CachedText* const ways = cache.entries.data() + set * kWays;
    for (std::size_t way = 0; way < kWays; ++way) {
        CachedText& slot = ways[way];
        // The two cheap comparisons come first, and the characters are compared only when both
        // hold. All three are needed: the address finds the slot, the number rules out a text from
        // before a change, and the name rules out a buffer that now holds something else.
        if (slot.address == name && slot.change == change && slot.name == name)
            return slot.text;
    }
    // The conversion to QString selects the other overload; passing name as it is would call this
    // function again without end. The names are read as Latin-1, which covers the plain ASCII
    // names of the table.
    QString found = text(QString::fromLatin1(name));
    // A name already kept, but from before a change, is refreshed in place.
    std::size_t way = 0;
    // Compares the address alone, so this also finds a slot whose buffer has since been filled
    // with another name. Reusing that slot keeps each address in at most one slot of the cache;
    // otherwise outdated copies would push out names still in use.
    while (way < kWays && ways[way].address != name)
        ++way;
    // No slot belongs to this address, so one is taken in turn. In a new set the turns are 0, 1,
    // 2, 3, which fills the empty slots first; the fifth name then replaces the one in slot 0.
    if (way == kWays) {
        way = cache.nextVictim[set];
        // Wraps round after the last slot: (3 + 1) % 4 is 0. The value stays below kWays, so the
        // cast to eight bits loses nothing.
        cache.nextVictim[set] = static_cast<std::uint8_t>((way + 1) % kWays);
    }
    CachedText& slot = ways[way];
    // The four members are written together, since a slot that kept its former name or text beside
    // a new address would be wrong or never match.
    slot.address = name;
    // The number loaded at the start, not a fresh one, so that a change made during the look-up
    // leaves this slot out of date.
    slot.change = change;
    slot.name = QByteArray(name);
    slot.text = found;
    return found;
}

// Asks the table of this file first, then platformtexts, and gives the name back when neither has
// it. A name held by both is therefore answered from the first. This overload does not use the
// cache and does the full look-up on each call; the cached overload relies on it for every miss.
QString text(const QString& name)
{
    if (std::optional<QString> found = table().text(name))
        return *found;
    // An unknown name shows up as itself in the log or on screen instead of leaving a gap. The
    // cached overload keeps such an answer like any other, and it goes out of date in the same way
    // when a text is set.
    return platformtexts::find(name).value_or(name);
}

// Offers the text to both tables and returns whether one of them took it. A reader of a language
// file can use the result to tell an unknown name from a known one.
bool set(const QString& name, const QString& value)
{
    // The order is that of text(): platformtexts is asked only when the first table returns false,
    // so one call does not change both when the first accepts the name.
    const bool known = table().set(name, value) || platformtexts::set(name, value);
    // Must follow the write. If the number moved first, another thread could load the new number,
    // still read the old text and keep it as current. It moves even when no table knew the name;
    // that costs one more look-up per kept text but does no harm. A call that loaded the number
    // before this line may still return the old text; the next one does not.
    changes.fetch_add(1, std::memory_order_release);
    return known;
}

// Asks the two tables in the same order as text(), but does not fall back to the name, so a caller
// can tell a missing text from a found one. The cache plays no part, as it holds only the answers
// of text().
std::optional<QString> english(const QString& name)
{
    if (std::optional<QString> found = table().english(name))
        return found;
    return platformtexts::english(name);
}

QStringList names()
{
    // The names of this file's table come first, then those of platformtexts. The lists are joined
    // as they are, without sorting or removing duplicates, so a caller that needs either has to do
    // it.
    return table().names() + platformtexts::names();
}

// Resets both tables, as set() may have changed either one. The caches are not emptied: their
// texts stay in memory until a slot is reused or its thread ends, but they no longer match.
void reset()
{
    table().reset();
    platformtexts::reset();
    // Comes after both resets for the same reason as in set(), and once is enough for the two. The
    // counter only grows, and 64 bits do not wrap in practice; going back to an earlier number
    // would make slots from that time valid again.
    changes.fetch_add(1, std::memory_order_release);
}

}  // namespace enginetexts
