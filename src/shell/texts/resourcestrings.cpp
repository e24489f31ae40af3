// SPDX-License-Identifier: GPL-3.0-or-later
#include "resourcestrings.h"

#include "enginetexts.h"
#include "texttable.h"

#include <algorithm>

namespace {

// The built-in English texts, grouped by the part of the program that
// shows them. Add new texts to their group.
constexpr DefaultText kDefaultTexts[] = {
    // Message dialog: captions by dialog type.
    {"sMsgDlgWarning", "Warning"},
    {"sMsgDlgError", "Error"},
    {"sMsgDlgInformation", "Information"},
    {"sMsgDlgConfirm", "Confirm"},
    // Message dialog: button captions. An ampersand marks the accelerator.
    {"sMsgDlgOK", "OK"},
    {"sMsgDlgCancel", "Cancel"},
    {"sMsgDlgAbort", "&Abort"},
    {"sMsgDlgRetry", "&Retry"},
    {"sMsgDlgIgnore", "&Ignore"},
    {"sMsgDlgYes", "&Yes"},
    {"sMsgDlgNo", "&No"},
    {"sMsgDlgAll", "&All"},
    {"sMsgDlgNoToAll", "N&o to All"},
    {"sMsgDlgYesToAll", "Yes to &All"},
    {"sMsgDlgHelp", "&Help"},
    {"sMsgDlgClose", "&Close"},
    // Message dialog: the optional check boxes.
    {"sDontShowDialogAgain", "Don't Show This Dialog Again In Current Session"},
    {"sDontAddDuplicates", "Don't Add Duplicates When Adding ..."},
    // Progress display: status bars, caption and tray icon.
    {"sStatusGood", "GOOD"},
    {"sStatusBad", "BAD"},
    {"sStatusMissing", "MISSING"},
    {"sStatusCurrentDirectory", "Current Directory"},
    {"sStatusFileProgress", "File Progress"},
    {"sStatusProgress", "Progress"},
    {"sStatusTotalProgress", "Total Progress"},
    {"sStatusTime", "Time"},
    {"sProgressFile", "File"},
    {"sProgressTotal", "Total"},
    {"sPaused", " - PAUSED! -"},
    {"sFinishedWithWarnings", "Finished With Warnings!"},
    {"sFinishedWithErrors", "Finished With Errors!"},
    {"sFinishedOK", "Finished OK!"},
    // Main commands: the hint of the rescan tool button.
    {"sRescanLastDirectoryOrFile", "rescan the last directory/file ..."},
    {"sRescanLastDirectory", "rescan the last directory ..."},
    // Main window: menus and the main tool bar.
    {"sFile1", "&File"},
    {"sSelectDirectory1", "Select Directory"},
    {"sRescanDirectory1", "Rescan Last Directory"},
    {"sCreate1", "&Create"},
    {"sCreateFileWord", "File"},
    {"sPauseMain", "Pause"},
    {"sPauseAfterCurrentFile", "Pause after current file has been checked"},
    {"sPauseAfterCurrentChecksumFile", "Pause after current checksum file complete"},
    {"sCancel1", "Cancel"},
    {"sExit1", "E&xit"},
    {"sOptions1", "&Options"},
    {"sAlwaysOnTop1", "Always On Top"},
    {"sSummaryColumnsVisibility", "SFV/Hash Summary Columns Visibility"},
    {"sBadMissingColumnsVisibility", "Bad/Missing Files Columns Visibility"},
    {"sCheckForNewVersion", "Check For A New Version"},
    {"sRegistry1", "Desktop Integration"},
    {"sLanguage1", "Languages"},
    {"sHelp1", "&Help"},
    {"sAbout1", "About ..."},
    {"sAddSendTo", "Add \"Check With Zandel\" To The File Managers' Context Menu"},
    {"sRemoveSendTo", "Remove \"Check With Zandel\" From The File Managers' Context Menu"},
    {"sAddSendToCreate", "Add Zandel (Create) To The File Managers' Context Menu"},
    {"sRemoveSendToCreate", "Remove Zandel (Create) From The File Managers' Context Menu"},
    {"sAddAppPath", "Add The Command \"zandel\" To ~/.local/bin"},
    {"sRemoveAppPath", "Remove The Command \"zandel\" From ~/.local/bin"},
    {"sAddCreateMenu", "Add Zandel's cascaded menu to the file managers' folder menu"},
    {"sRemoveCreateMenu", "Remove Zandel's cascaded menu from the file managers' folder menu"},
    {"sAddCheckFolder", "Add \"Check Folder with Zandel\" To The File Managers' Folder Menu"},
    {"sRemoveCheckFolder", "Remove \"Check Folder with Zandel\" From The File Managers' Folder Menu"},
    {"sCheckFolderWith", "Check Folder with Zandel ..."},
    {"sCheckWith", "Check with Zandel ..."},
    {"sCreateTypeFile", "Create %1-File ..."},
    {"sCreateLinkForContextMenu", "Create Link For Context Menu: SFV/MD5/SHA1/SHA256/SHA512 ..."},
    {"sKwzGBReggedTypes", "Registered Filetypes"},
    {"sMainToolBar", "Main Tool Bar"},
    {"sHintSelectDirectory", "Select A Directory/File To Be Checked ..."},
    {"sHintRescanDirectory", "Rescans The Last Selected Directory ..."},
    {"sHintPause", "Pauses Current Check ..."},
    {"sHintSkip", "Skips The Current File ..."},
    {"sHintCancel", "Cancels Current Check ..."},
    // Main window: the tray menu.
    {"sShow", "Show"},
    {"sHide", "Hide"},
    {"sSetCurrentStateOK", "Set current state to: OK"},
    {"sQuit", "Quit"},
    {"sExitTray", "Exit"},
    {"sHideToTray1", "Hide To Tray"},
    {"sTerminationStopped", "Program Termination Stopped By User ..."},
    // Main window: pages, status-bar hints and questions.
    {"sTabLog", "Progress && &Log Output"},
    {"sTabSummary", "&Checksum/Hash Summary"},
    {"sTabBadMissing", "&Bad && Missing File(s)"},
    {"sTabSettings", "S&ettings"},
    {"sHintCurrentFileProgress", "Current File Progress ..."},
    {"sHintChecksumFileProgress", "Current Checksum File Progress ..."},
    {"sHintTotalProgress", "Total Progress ..."},
    {"sHintTimeUsed", "Time Used For Calculation ..."},
    {"sHintChecksumFilesCount", "The Number Of Checksum Files To Be Checked ..."},
    {"sHintGoodFiles", "The Number Of Good Files ..."},
    {"sHintBadFiles", "The Number Of Bad Files ..."},
    {"sHintMissingFiles", "The Number of Missing Files ..."},
    {"sHintCurrentDirectory", "The Current Directory Being Checked ..."},
    {"sReallyStopAndQuit", "Do You Really Want To Stop The Check And Quit Zandel?"},
    {"sClearListBeforeDropping", "Clear The List Before Dropping New Files?"},
    {"sStartingPressEsc", " Starting ... Press ESC To Cancel!"},
    {"sSettingsStoredHere", "Settings are stored here:"},
    {"sLocationOfSettings", "Location Of Your Stored Settings:"},
    {"sClickToOpenSettingsFolder", "Click To Open The Folder In The File Manager ..."},
    {"sLogFiles", "Log Files"},
    {"sPathDoesNotExist", "The Given Path Does Not Exist!"},
    {"sPathCouldNotBeOpened", "The Given Path Could Not Be Opened!"},
    {"sEditAppDoesNotExist", "The Path To The \"Edit File\"-Application Doesn't Exist! Do You Want To Configure It?"},
    {"sEditAppCouldNotStart", "The \"Edit File\"-Application Could Not Be Started!"},
    {"sNoApplicationOpensPlainText",
     "No Application Opens Plain Text On This Desktop! Choose One As The \"Edit File\"-Application In The Settings."},
    // Progress log: the pop-up menu.
    {"sLaunchFile", "Launch File%1"},
    {"sOpenFileLocation", "Open File Location%1"},
    {"sOpenFolderLocation", "Open Folder Location%1"},
    {"sCopyTargetfileChecksum", "Copy Targetfile Checksum%1"},
    {"sCopyExpectedChecksum", "Copy Expected Checksum%1"},
    {"sFileProperties", "File Properties"},
    {"sReCheckSelectedFile", "(Re)Check Selected File"},
    {"sSaveLog", "Save Log Output To A File"},
    {"sClearLog", "Clear The Last Check"},
    {"sCopyLineToClipboard", "Copy Line To Clipboard"},
    {"sCopyFolderFilenameToClipboard", "Copy Folder/Filename To Clipboard"},
    // Summary and bad-and-missing lists: the pop-up menus.
    {"sOpenSelectedEntrysFolder", "Open Selected Entry's Folder"},
    {"sEditSelectedEntrysChecksumFile", "Edit Selected Entry's Checksum File"},
    {"sRecheckSelectedEntries", "(Re)Check Selected Entries"},
    {"sRecheckAllEntries", "(Re)Check All Entries"},
    {"sRecheckAllFailedEntries", "(Re)Check All Failed Entries"},
    {"sRecheckRandomFolders", "(Re)Check A Limited Number Of Random Folders"},
    {"sRecheckChosenFiles", "(Re)check a selection of files within current entry"},
    {"sRecheckExistanceOfFiles", "(Re)Check Existence Of Files"},
    {"sSpecialValidations", "Special validation against clipboard"},
    {"sValidationAgainstCertainFile", "Validation against a certain file on a different location ..."},
    {"sExportChecksumFilesContent", "Export checksum file's content to ..."},
    {"sReCreateChecksumFiles", "(Re)Create Checksum File(s)"},
    {"sStripSFVFiles", "Strip Comments From Checksum File(s) / Check Syntax"},
    {"sUpdateSFVFilesContent", "Update SFV-File(s) Content"},
    {"sDeleteSelectedFolders", "Delete Selected Folder(s) (Into Trash) "},
    {"sDeleteAllBadFolders", "Delete All Bad Folder(s) (Into Trash)"},
    {"sRemoveSelectedFolders", "Remove Selected Folder(s) From The List"},
    {"sRemoveGoodFolders", "Remove good folder(s) (including folders with warnings) from List"},
    {"sRemoveGoodFoldersWithoutWarnings", "Remove good folder(s) (excluding folders with warnings) from List"},
    {"sRemoveEmptyFolders", "Remove Empty Folder(s) From List"},
    {"sMoveFoldersWithBadMissingFiles", "Move Folder(s) With Bad/Missing File(s)"},
    {"sMoveSelectedFolders", "Move All Selected Folder(s)"},
    {"sCopySelectedFolders", "Copy All Selected Folder(s)"},
    {"sSelectGoodFoldersMove", "Select Good Folder(s), Move And Delete From List"},
    {"sSelectGoodFoldersCopy", "Select Good Folder(s), Copy And Delete From List"},
    {"sSelect", "Select"},
    {"sExportToClipboard", "clipboard"},
    {"sExportToFile", "a different location"},
    {"sSelectAllFailed", "All Failed Folders"},
    {"sSelectAllGood", "All Good Folders"},
    {"sSelectAllGoodWithoutWarnings", "All Good Folders Without Warnings"},
    {"sSelectRandom", "Random Folders"},
    {"sSelectAll", "All Folders"},
    {"sSelectAllSpC0", "All Folders With SpC=0"},
    {"sSelectInvert", "Invert"},
    {"sMaxRandomFolders", "Enter The Maximum Numbers Of Folders To Be Selected ..."},
    {"sValuePrompt", "Value:"},
    {"sSelectedRandomFolders", "Selected %1 Random Folders, Starting To Check Now ..."},
    {"sLoadSummarylist", "Load Summarylist"},
    {"sSaveSummarylist", "Save Summarylist"},
    {"sHintLoadSummarylist", "load summarylist ..."},
    {"sHintSaveSummarylist", "save summarylist ..."},
    {"sCopyColumnsContent", "Copy Column's Content"},
    {"sCopyAllColumns", "Copy All Columns"},
    {"sCopyFilepathToClipboard", "Copy Filepath To Clipboard"},
    {"sTryToFindAndRenameMissingFiles", "Try To Find And Rename Missing File(s)"},
    {"sRemoveSelectedEntriesFromList", "Remove Selected Entrie(s) From List"},
    {"sDeleteSelectedBadFiles", "Delete Selected Bad File(s)"},
    {"sDeleteFolder", "Delete Folder"},
    {"sDeleteAllBadFiles", "Delete All Bad Files"},
    {"sMoveAllBadFiles", "Move all bad file(s)"},
    {"sCopyDirFilenameToClipboard", "Copy Dir/Filename To Clipboard"},
    // Add-files dialog and folder picker.
    {"sAddFilesSelectFileFolder", "Select File/Folder ..."},
    {"sAddFilesSelectAll", "Select All"},
    {"sAddFilesRemove", "Remove"},
    {"sAddFilesColumn", "Complete Filepath"},
    {"sBrowseForFilesOrFolders", "Browse For Files Or Folders"},
    {"sAddFilesLineBreakNames",
     "These names hold a line break, which a checksum file cannot list; they were left out:"},
    // Settings pages: pages, groups and controls (captions of a control are
    // "s" and its name with a capital first letter).
    {"sTabVisual", "&Visual && Behaviour"},
    {"sTabTabsheets", "&Tabsheets"},
    {"sTabSkiplistTypes", "Skiplist && Filet&ypes"},
    {"sTabLanguages", "Lan&guages"},
    {"sGbVisual", "Visual Settings"},
    {"sGbBehaviour", "Behaviour"},
    {"sGbCopyPath", "Copy Filepath To Clipboard"},
    {"sGbActiveTabsheet", "Active Tabsheet"},
    {"sGbVisibleColumns", "Visible Columns"},
    {"sKwzGBTypes", "Types To Check"},
    {"sHintTypesToCheck", "The Checksum File Types %1 Looks For ..."},
    {"sGbSkiplist", "Skiplist"},
    {"sGbAddExts", "Additional Extensions"},
    {"sGbAutodeleteList", "Auto Delete"},
    {"sGbChecksumComment", "Add. File Comment"},
    {"sGbAdditional", "Additional"},
    {"sGbLanguages", "Languages"},
    {"sNoLanguageFiles", "No language files are installed."},
    {"sCbMinimizeToTray", "Minimize To Tray When Minimizing"},
    {"sCbStartMinimized", "Zandel Starts Minimized When Started With A Path (zandel PATH...)"},
    {"sCbShowColumnHints", "Show Column Hints"},
    {"sEdFont", "Font"},
    {"sCbQuitOnEscape", "Enable \"Quit On Escape\""},
    {"sCbAutoCheck", "Automatically Check For A New Version Once A Month"},
    {"sLblEditChecksumFileApp", "Open/Edit Checksum Files With The Following Application"},
    {"sRgTaskPrio", " Taskpriority "},
    {"sTaskPrioIdle", "idle"},
    {"sTaskPrioNormal", "normal"},
    {"sTaskPrioHigh", "high"},
    {"sTaskPrioRefused", "The Task Priority \"%1\" Could Not Be Set (%2); It Stays \"%3\"."},
    {"sCbAllowmultipleInstances", "Allow Multiple Instances"},
    {"sCbBeepOnFinish", "Beep When Finished"},
    {"sCbPreventSleepMode", "Prevent System's Sleep Mode While Checking/Creating"},
    {"sCbAskCopy", "Never Ask, Always Copy:"},
    {"sRbCopyComplete", "Complete Filepath"},
    {"sRbCopyPathNFile", "Folder And Filename Only"},
    {"sRbCopyFilename", "Filename Only"},
    {"sRbCopyFolder", "Foldername Only"},
    {"sCbNoRemTab", "don't restore the last active tabsheet, always start with tabsheet ..."},
    {"sRbLog", "Progress && Log Output"},
    {"sRbSFV", "Checksum/Hash Summary"},
    {"sRbBMF", "Bad && Missing File(s)"},
    {"sRbSettings", "Settings"},
    {"sLblSizeColumnUnit", "Unit of size column:"},
    {"sLblSpeedColumnUnit", "Unit of speed column:"},
    {"sHintSkipListTypes", "Choose A Checksum Type And Configure The Corresponding Skiplist ..."},
    {"sHintSkipFiles", "These Files Will Be Skipped When Creating %1's ..."},
    {"sEnableThisList", "Enable This List"},
    {"sHintEditSkipFile", "enter extensions or /folders/ here ... and add them"},
    {"sHintEditAddExts", "enter extension here ... and add them"},
    {"sHintEdAutoDeletefilename", "enter filenames or wildcards ..."},
    {"sHintAddExts", "These Additional Extensions Will Be Treated Like An %1 File ..."},
    {"sBtnAdd", "Add"},
    {"sBtnDelete", "Delete"},
    {"sBtnCopy", "Copy"},
    {"sBtnPaste", "Paste"},
    {"sCbDontAdd0ByteFiles", "Don't Add 0 Byte Files To The Checksum Files"},
    {"sCbAddEmptyDirsToSFVSummary", "Add directories without checksum-file(s) to summary log"},
    {"sCbSaveUnicode", "Always save checksum-file(s) as unicode (UCS-2 LE Format)"},
    {"sCbAddComments", "Add comments to checksum file(s) > ; size date time ..."},
    {"sCbAddMadeBy", "Add \"created by\" comment to checksum file(s) ..."},
    {"sCbStripCreateToLowerCase", "Change checksum file(s) content to lowercase when stripping/creating ..."},
    {"sCbCloseAfterOKCheck", "Autoclose after checksum-check reports: OK"},
    {"sCbCloseAfterOKCreation", "Autoclose after checksum-creation reports: OK"},
    {"sCbAlwaysPromptForFilename", "Always Prompt For Filename When Generating Checksum Filenames "},
    {"sCbWarningFileCountDifferent", "Warning In Case File Count Of The Directory Doesn't Match Checksum File."},
    {"sCbStripComments", "Strip Comments From And Save The Checksum File Afterwards On Check."},
    {"sCbDontCheckHiddenFilesFolders", "Don't Include Hidden Files Or Folders While Checking ..."},
    {"sCbDontAddHiddenFilesFolders", "Don't Add Hidden Files Or Folders To The Checksum Files"},
    {"sCbSpC", "Last SFV-Summary Column Counts:"},
    {"sHintSpC", "Filetype or Foldername"},
    {"sCbColorSPC", "Colorize An SFV-Summary Line With "},
    {"sContains", "contains"},
    {"sCbFolderOKCreation", "Create"},
    {"sRbFolderOKCreation", " A Subfolder"},
    {"sRbFileOKCreation", " A File After A Check Has Reported OK:"},
    {"sHintFolderOKCreation", "You Can Use %M For Size, %F For File Count Here ..."},
    {"sLblFileFailsProgress", "When a file check fails, then"},
    {"sFileFailsContinue", "just  continue"},
    {"sFileFailsSkipFolder", "skip corresponding folder"},
    {"sFileFailsCancelScan", "cancel complete scan"},
    {"sRgHandlingBadFiles", "Handling Bad File(s) ..."},
    {"sHandlingDoNothing", "Do Nothing"},
    {"sHandlingRename", "Rename The File(s)"},
    {"sHandlingDelete", "Delete The File(s)"},
    {"sHandlingDeleteFolder", "Delete the bad folder(s) to trash right afterwards"},
    {"sRgMoveBadFolders", " When Moving Folder(s) With Bad/Missing File(s) ... "},
    {"sMoveBadOnly", "move folder(s) with bad file(s) only"},
    {"sMoveMissingOnly", "move folder(s) with missing file(s) only"},
    {"sMoveBoth", "move folder(s) with both bad and missing file(s)"},
    // Languages: names, the languages page and the shortcut words.
    {"sLangEnglish", "English"},
    {"sLangGerman", "German"},
    {"sLangSwedish", "Swedish"},
    {"sLangTraditionalChinese", "Traditional Chinese"},
    {"sLangRussian", "Russian"},
    {"sLangPolish", "Polish"},
    {"sLangUkrainian", "Ukrainian"},
    {"sColLanguage", "Language"},
    {"sColAuthor", "Author"},
    {"sColDate", "Date"},
    {"sColUrlEmail", "URL/Email"},
    {"sHintAvailableLanguages", "double click on a language to activate it, or use the context menu ..."},
    {"sChooseLanguage", "Choose Language"},
    {"sContactTheAuthor", "Contact The Author"},
    {"sLangContact", "Feel Free To Contact Us (Or The Author Of The Translation) If You Find Errors In One Of Them!"},
    {"Ctrl+", "Ctrl+"},
    {"Shift+", "Shift+"},
    // Update check: the menu, the dialog and the result messages.
    {"sVisitWebsite", "Visit Website"},
    {"sUpdateAnnounce", "Update Announce"},
    {"sNewerVersionAvailable", "There Is A Newer Version Available!"},
    {"sLocalVersion", "Local Version:"},
    {"sLatestRelease", "Latest Release:"},
    {"sUpdateNoFile",
     "Update Has Failed. There Is No Updatefile Available\nAt The Moment. Maybe Zandel's Homepage Has Moved, "
     "So\nConsider Using A Search Engine To Look For It ..."},
    {"sUpdateBetaPleaseUpdate", "You Are Using A Beta Version. Please\nUpdate To The Official Release Of Zandel!"},
    {"sUpdateLatest",
     "You Already Use The Latest Version Of Zandel. There Is\nNo Update Available At Present, Please Try Again "
     "Later!"},
    {"sUpdateBetaInformation",
     "INFORMATION: You're Using A Beta Version ...\nThis Version Has Not Been Released Officially Yet.\nDon't Give "
     "That Version To Anyone Else, Please!"},
    {"sUpdateInternetProblem",
     "Update Failed. Probably An Internet Problem ...\n\na) Check Your Internet Connection: Connected?\nb) Check "
     "Your Firewall: You Must Not Block Zandel!"},
    // About box and help documents.
    {"sHelpAndInfo", "Help && Info"},
    {"sCopyText", "Copy Text"},
    {"sAboutLicense", "Licence: see license.txt in the help documents."},
    {"sAboutCopyright", "Copyright (C) 2026 the Zandel developers"},
    // About box: the purpose and release lines, and the pre-release mark.
    {"sPurposeRecursiveFileCheckChecksumCreation", "purpose: recursive file check & checksum creation."},
    {"sAboutCompiled", "compiled: %1."},
    {"sAboutCompiledAndReleased", "compiled and released: %1."},
    {"sAboutBeta", "BETA"},
    // Recheck of chosen files: the selection menu.
    {"sInvertSelection", "Invert Selection"},
    // Help documents: the missing document.
    {"sHelpFileMissing",
     "Could not locate the requested helpfile '%1' among the program's documents. Make sure all files were installed "
     "into the program folder!"},
    // The sleep guard: the reason shown by the session.
    {"sInhibitReason", "Checking files"},
    // Update check and contact: why a check failed, the mail subject.
    {"sTranslationNeedsAdjustments", "Your %1 Translation Needs Adjustments ..."},
    {"sTheServerTookTooLongToAnswer", "The server took too long to answer."},
    {"sTheAddressIsRefusedOnlyHttpsAddressesAre", "The address %1 is refused: only https addresses are fetched."},
    {"sTheUpdateDescriptionIsLargerThanBytes", "The update description is larger than %1 bytes."},
    {"sTheServerRedirectedToWhichIsRefused", "The server redirected to %1, which is refused."},
    {"sTheServerAnsweredWithStatus", "The server answered with status %1."},
    // Clipboard: the question what to copy.
    {"sInputNecessary", "Input Necessary!"},
    {"sPleaseChooseWhatToCopyFrom", "Please Choose What To Copy From ..."},
    {"sFolderAndFilename", "Folder+Filename"},
    // Languages: refused files and addresses that cannot be opened.
    {"sLangFileNotUsed", "%1 is not used: %2"},
    {"sLangFileRefusal", "Language file %1"},
    {"sTheAddressCannotBeOpened", "The address %1 cannot be opened."},
    // Start-up: the class name check.
    {"sClassnameMismatch", "Classname <> Const Value. Change And Recompile!"},
    // Result files: filters, the target folder and the import messages.
    {"sZandelSFVSummaryfilesZdl", "Zandel SFV-Summaryfiles (*.zdl)"},
    {"sZandelBMFSummaryfilesVqx", "Zandel BMF-Summaryfiles (*.vqx)"},
    {"sSelectTargetfolder", "Select Targetfolder ..."},
    {"sNotAProperFileRejected", "Not A Proper *.%1 File: Rejected!"},
    {"sItemHaveBeenImported", "%1 Item(s) Have Been Imported."},
    {"sThisWillMoveAllCorruptFilesContinue", "This Will Move All Corrupt Files. Continue?"},
};

// Gives the one TextTable that the six functions below share: each call returns a reference to the
// same object, so what setResourceString writes and what resourceString reads is one state.
// Because the object is built inside a function, it exists by its first use, even when that use
// comes from the constructor of a static object in another source file, where the order of
// construction is not fixed.
TextTable& table()
{
    // Constructed on the first call only. The whole array is passed with no count beside it, so a
    // new row in kDefaultTexts needs no change here. The array is constant and has static storage,
    // so it lasts as long as the program runs and pointers into it would stay valid. The language
    // makes concurrent first calls wait until construction is done, but it guards nothing after
    // that, and no lock is taken here for later reads and writes.
    static TextTable texts(kDefaultTexts);
    // The same non-const reference serves the lookups and the two functions that change texts,
    // setResourceString and resetResourceStrings. It is valid until static objects are destroyed
    // at program exit, so a destructor that may run later than that must not ask for a text.
    return texts;
}

}  // namespace

// Looks a name up in two places in a fixed order: the table built from kDefaultTexts first, then
// enginetexts. Nothing is filled in here, so markers are still in the result. For example,
// sHelpAndInfo starts out as "Help && Info", where a Qt menu shows the doubled ampersand as one,
// and sLangFileNotUsed as "%1 is not used: %2", where the caller has to fill both places with arg.
// The QString is returned by value: a caption fetched earlier does not change when the text is
// replaced later and has to be fetched again.
QString resourceString(const QString& name)
{
    // The optional keeps "no such name in this table" apart from a text that is there but empty.
    // The answer is kept in a variable, so the test and the value used below come from one and the
    // same lookup.
    const std::optional<QString> text = table().text(name);
    // Tests the optional, not the string: an empty text found in the table is returned as it is
    // and does not fall through to enginetexts. For sPaused the table answers and enginetexts is
    // not asked; a name without a row in kDefaultTexts goes on to it. What a name unknown to both
    // gives is decided by enginetexts::text, so a caller that must tell the difference asks
    // hasResourceString first.
    return text ? *text : enginetexts::text(name);
}

// Replaces the text of one name and leaves the others alone, so texts from earlier calls stay in
// force until they are replaced or reset. True means that one of the two places accepted the text,
// false that neither did. The text is passed on without a look at its markers: a replacement for
// sTaskPrioRefused has to keep %1, %2 and %3, because QString::arg finds no place to fill in a
// text without them and the value would be missing from the message.
bool setResourceString(const QString& name, const QString& text)
{
    // The || stops at the first success. For sStatusGood the table takes the text and enginetexts
    // is not called; the name is offered to enginetexts only after the table has returned false.
    // The order matches the one in resourceString. If a name were in both places and enginetexts
    // were asked first, the new text would land where the lookup does not see it, and the old one
    // would still be shown.
    return table().set(name, text) || enginetexts::set(name, text);
}

// Uses the same two lookups as defaultResourceString, not the current text, so true here means
// that the other function has an entry to return, even if that entry is empty. This separates a
// known name with an empty text from an unknown name, which the string returned by
// defaultResourceString cannot do when it is merely tested with isEmpty.
bool hasResourceString(const QString& name)
{
    // Each optional counts as true when it holds a value, whatever that value is, so an empty text
    // is still present. sQuit is settled by the table alone; a name that the table lacks goes on
    // to enginetexts, and false comes back only when both are without it.
    return table().english(name) || enginetexts::english(name);
}

// Gives the built-in text, whatever setResourceString has put in its place: once sQuit has been
// given another text, resourceString returns that one, while this function still returns "Quit". A
// name that neither place knows gives a null QString and no error, so a caller that must notice a
// misspelt name has to ask hasResourceString.
QString defaultResourceString(const QString& name)
{
    // Read it from the inside out: the enginetexts value, or a null QString, is the fallback for
    // the table's value. The argument of value_or is worked out before the outer call runs, so
    // enginetexts is asked even when the table has the name, unlike with the || and ?: in the
    // functions above, which skip the second lookup. The result is still the table's text if both
    // places have one.
    return table().english(name).value_or(enginetexts::english(name).value_or(QString()));
}

// Returns the keys, not the texts, of both places as one sorted list, with no mark of which place
// a name came from. The list is built anew on each call, so the caller may change it freely, and a
// loop should fetch it once rather than on each pass.
QStringList resourceStringNames()
{
    // The + makes a new list, so the sort below works on that one and leaves the lists of the
    // table and of enginetexts in their own order. Duplicates are not removed: a name present in
    // both places would appear twice here, while resourceString would show only the table's text
    // for it. A new row in kDefaultTexts therefore needs a name that enginetexts does not use.
    QStringList names = table().names() + enginetexts::names();
    // The rows of kDefaultTexts are grouped by use, so without this the joined list would not be
    // in name order. QString compares by character code, not by the rules of a language, so the
    // order does not depend on the locale. Capitals come before small letters: Ctrl+ and Shift+
    // stand before the names that start with s, and sReCheckSelectedFile before
    // sReallyStopAndQuit, as C has a lower code than a. A name comes before a longer one that
    // begins with it, such as sAddSendTo before sAddSendToCreate.
    std::sort(names.begin(), names.end());
    return names;
}

// Takes back what setResourceString has changed, in both places. As that function replaces single
// names, a caller that goes from one set of texts to another has to reset in between; otherwise a
// name that the second set leaves out keeps the text of the first. Strings returned earlier are
// separate values and stay as they are, so labels already on the screen have to be given their
// texts again.
void resetResourceStrings()
{
    // Both places are reset because setResourceString may have stored a text in either one. With
    // only the table reset, sQuit would be back to its built-in text while a replaced text in
    // enginetexts stayed, and the program would show two languages side by side. The table object
    // itself remains, so a reference obtained from table() is still valid afterwards.
    table().reset();
    enginetexts::reset();
}
