// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"

#include <QString>
#include <QStringList>

#include <array>

class IniValues;

// The options a check reads from the window's controls, taken once when a
// request starts so that nothing changes under a running check. Members are
// named after the controls; the defaults are those of a first start. The
// window fills it from its controls, tools and tests from a settings file.
struct CheckOptions {
    // "When a file check fails, then": 0 just continue, 1 skip the
    // corresponding folder, 2 cancel the complete scan.
    int cmbFileFailsProgress = 0;
    // "Handling Bad File(s) ...": 0 nothing, 1 rename, 2 delete, 3 delete the
    // bad folder to the trash right afterwards.
    int rgHandlingBadFiles = 0;
    // Which folders the folder action takes: 0 with bad files, 1 with
    // missing files, 2 with either.
    int rgMoveBadFolders = 0;

    bool cbSpC = true;                         // count the special files of each folder
    QString edSpC = QStringLiteral("*.sfv");   // their file mask
    bool bSpNFO = false;                       // count only the release's own .nfo files
    bool cbWarningFileCountDifferent = false;
    bool cbFolderOKCreation = false;
    bool rbFolderOKCreation = true;            // a marker folder; otherwise an empty marker file
    QString edFolderOKCreation = QStringLiteral("ALL FILES OK - [%M MB] - [%F FILE(S)] - ALL FILES OK");

    bool cbBeepOnFinish = false;
    bool bCloseAfterOKCheck = false;
    QString cbCloseAfterOKCheckCaption = QStringLiteral("Autoclose after checksum-check reports: OK");
    bool cbAddEmptyDirsToSFVSummary = false;
    bool cbDontCheckHiddenFilesFolders = false;

    // Reading and stripping checksum files.
    bool cbStripComments = false;
    bool cbStripCreateToLowerCase = false;
    bool cbSaveUnicode = false;

    // The auto-delete list.
    bool cbEnableAutoDeleteList = false;
    QStringList lbAutodeleteFiles;
    bool bAutoDeleteChecksumFiles = false;

    // The label of every speed in the log: the third item of the speed-unit
    // chooser, whatever item is chosen.
    QString speedUnitLogLabel = QStringLiteral("MByte(s)/s");
    int cbSizeColumnUnit = 2;
    int cbSpeedColumnUnit = 2;

    // Creating checksum files.
    bool cbDontAdd0ByteFiles = false;
    bool cbDontAddHiddenFilesFolders = false;
    bool cbAddComments = false;
    bool cbAddMadeBy = true;
    bool AutoFileName = true;               // name new checksum files after a folder's ".nfo" file
    bool cbAlwaysPromptForFilename = true;
    bool bCloseAfterOKCreation = false;
    QString cbCloseAfterOKCreationCaption = QStringLiteral("Autoclose after checksum-creation reports: OK");
    // The save dialog's filter index per type, from the type's section; a
    // creation keeps the index its dialog ended with here.
    std::array<int, checksumTypeCount> DialogIndex = defaultDialogIndexes();

    // The program's title, "Zandel v" and the version.
    QString sAppTitle = defaultAppTitle();

    static QString defaultAppTitle();
    static std::array<int, checksumTypeCount> defaultDialogIndexes();

    // The options as a settings file stores them in [Options],
    // [AutoDeleteList] and the types' sections (DialogIndex); keys that are missing or malformed keep their
    // defaults, item indexes are clamped to their choosers.
    static CheckOptions fromIni(const IniValues& ini);
};

// Applies the per-type sections of a settings file (".sfv", ".md5", ...) to
// aCHTypes: Enabled, AddRegExprComment, AddExts and AddExt0.., bEnableSkipList
// and SkipList, or the older shared [SkipList] section when it exists. An
// additional extension that another type uses as its own is dropped.
void applyChecksumTypeSettings(const IniValues& ini);
