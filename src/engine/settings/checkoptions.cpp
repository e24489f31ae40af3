// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkoptions.h"

#include "buildinfo.h"
#include "checksumtypes.h"
#include "inivalues.h"
#include "selectionrules.h"
#include "settingrange.h"

#include <algorithm>

namespace {

const QString kOptions = QStringLiteral("Options");

// A chooser's index under the settings file's one rule for numbers out of range.
int readChoice(const IniValues& ini, const QString& key, int def, int itemCount)
{
    // def serves both as the value for the read and as the default given to the range rule.
    return choiceSetting(key, ini.readInteger(kOptions, key, def), def, itemCount);
}

// Lists stored as a count and numbered items; a count beyond any sensible
// list is malformed input, not a reason to loop for a long time.
constexpr int maxStoredItems = 10000;

QStringList readNumberedItems(const IniValues& ini, const QString& section, const QString& countKey,
                              const QString& itemPrefix)
{
    QStringList items;
    // A negative count becomes 0 and 50000 becomes 10000, so the loop below stays bounded whatever
    // the file says.
    const int count = std::clamp(ini.readInteger(section, countKey, 0), 0, maxStoredItems);
    for (int i = 0; i < count; ++i) {
        // Numbering starts at 0, and empty items are dropped without ending the list: with a count
        // of 3 and an empty Item1, the result is Item0 followed by Item2.
        const QString item = ini.readString(section, itemPrefix + QString::number(i), QString());
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

}  // namespace

QString CheckOptions::defaultAppTitle()
{
    QString version;
    bool preRelease = false;
    qint64 number = 0;
    // The call hands back its results through the last three arguments; the title uses only the
    // version text.
    GetFileVersionText(QStringLiteral("%d.%d.%d"), 3, version, preRelease, number);
    return QStringLiteral("Zandel v") + version;
}

std::array<int, checksumTypeCount> CheckOptions::defaultDialogIndexes()
{
    std::array<int, checksumTypeCount> indexes{};
    // The same 1 is the fallback for DialogIndex in fromIni, so the two must be changed together.
    indexes.fill(1);
    return indexes;
}

CheckOptions CheckOptions::fromIni(const IniValues& ini)
{
    // o starts with the defaults from its declaration, and most reads below pass the member's
    // current value as the fallback. A default is thus changed at the member, except for the
    // choosers and DialogIndex, whose fallbacks are written out here. The key texts belong to the
    // settings file and often differ from the member names, as bSaveUnicode does for
    // cbSaveUnicode; renaming a key would lose the stored value.
    CheckOptions o;
    // The last two numbers are the default index and the number of items, so this chooser has the
    // indexes 0 to 2 and starts at 0.
    o.cmbFileFailsProgress = readChoice(ini, QStringLiteral("FileFailsProgressIdx"), 0, 3);
    o.rgHandlingBadFiles = readChoice(ini, QStringLiteral("rgHandlingBadFiles"), 0, 4);
    o.rgMoveBadFolders = readChoice(ini, QStringLiteral("rgMoveBadFolders"), 0, 3);
    o.cbSpC = ini.readBool(kOptions, QStringLiteral("cbSpC"), o.cbSpC);
    o.edSpC = ini.readString(kOptions, QStringLiteral("edSpC"), o.edSpC);
    o.bSpNFO = ini.readBool(kOptions, QStringLiteral("bSpNFO"), o.bSpNFO);
    o.cbWarningFileCountDifferent =
        ini.readBool(kOptions, QStringLiteral("WarningFileCountDifferent"), o.cbWarningFileCountDifferent);
    o.cbFolderOKCreation = ini.readBool(kOptions, QStringLiteral("cbFolderOKCreation"), o.cbFolderOKCreation);
    o.rbFolderOKCreation = ini.readBool(kOptions, QStringLiteral("rbFolderOKCreation"), o.rbFolderOKCreation);
    o.edFolderOKCreation = ini.readString(kOptions, QStringLiteral("edFolderOKCreation"), o.edFolderOKCreation);
    o.cbBeepOnFinish = ini.readBool(kOptions, QStringLiteral("BeepOnFinish"), o.cbBeepOnFinish);
    o.bCloseAfterOKCheck = ini.readBool(kOptions, QStringLiteral("CloseAfterOKCheck"), o.bCloseAfterOKCheck);
    o.cbAddEmptyDirsToSFVSummary =
        ini.readBool(kOptions, QStringLiteral("AddEmptyDirsToSFVSummary"), o.cbAddEmptyDirsToSFVSummary);
    o.cbDontCheckHiddenFilesFolders =
        ini.readBool(kOptions, QStringLiteral("DontCheckHiddenFilesFolders"), o.cbDontCheckHiddenFilesFolders);
    o.cbStripComments = ini.readBool(kOptions, QStringLiteral("cbStripComments"), o.cbStripComments);
    o.cbStripCreateToLowerCase =
        ini.readBool(kOptions, QStringLiteral("StripCreateToLowerCase"), o.cbStripCreateToLowerCase);
    o.cbSaveUnicode = ini.readBool(kOptions, QStringLiteral("bSaveUnicode"), o.cbSaveUnicode);
    o.cbEnableAutoDeleteList =
        ini.readBool(kOptions, QStringLiteral("cbEnableAutoDeleteList"), o.cbEnableAutoDeleteList);
    o.bAutoDeleteChecksumFiles =
        ini.readBool(kOptions, QStringLiteral("AutoDeleteChecksumFiles"), o.bAutoDeleteChecksumFiles);
    // The patterns are taken as stored, without autoDeletePatternAccepted, so AutoDeleteFiles
    // cannot rely on that rule having been applied. With no stored items the list is empty and
    // AutoDeleteFiles returns at once.
    o.lbAutodeleteFiles =
        readNumberedItems(ini, QStringLiteral("AutoDeleteList"), QStringLiteral("Items"), QStringLiteral("Item"));
    o.cbDontAdd0ByteFiles = ini.readBool(kOptions, QStringLiteral("cbDontAdd0ByteFiles"), o.cbDontAdd0ByteFiles);
    o.cbDontAddHiddenFilesFolders =
        ini.readBool(kOptions, QStringLiteral("DontAddHiddenFilesFolders"), o.cbDontAddHiddenFilesFolders);
    o.cbAddComments = ini.readBool(kOptions, QStringLiteral("cbAddComments"), o.cbAddComments);
    o.cbAddMadeBy = ini.readBool(kOptions, QStringLiteral("AddMadeBy"), o.cbAddMadeBy);
    o.AutoFileName = ini.readBool(kOptions, QStringLiteral("AutoFileName"), o.AutoFileName);
    o.cbAlwaysPromptForFilename =
        ini.readBool(kOptions, QStringLiteral("AlwaysPromptForFilename"), o.cbAlwaysPromptForFilename);
    o.bCloseAfterOKCreation = ini.readBool(kOptions, QStringLiteral("CloseAfterOKCreation"), o.bCloseAfterOKCreation);
    // Each type has a section named after its extension. The slot is chosen by eChT, so the order
    // of the table's rows does not matter.
    for (const tCHType& row : aCHTypes)
        o.DialogIndex[row.eChT] = ini.readInteger(row.sExtension, QStringLiteral("DialogIndex"), 1);
    o.cbSizeColumnUnit = readChoice(ini, QStringLiteral("cbSizeColumnUnit"), 2, 5);
    o.cbSpeedColumnUnit = readChoice(ini, QStringLiteral("cbSpeedColumnUnit"), 2, 15);
    return o;
}

void applyChecksumTypeSettings(const IniValues& ini)
{
    // The presence of the section decides, not its contents: an empty SkipList section gives every
    // type an empty list and hides the lists in the types' own sections.
    const bool sharedSkipList = ini.sectionExists(QStringLiteral("SkipList"));
    const QStringList shared =
        sharedSkipList ? readNumberedItems(ini, QStringLiteral("SkipList"), QStringLiteral("Items"),
                                           QStringLiteral("Item"))
                       : QStringList();
    // The extensions are gathered for all types first and applied after the loop, because whether
    // one is accepted depends on what the other types hold.
    std::array<QStringList, checksumTypeCount> storedAddExt;
    for (tCHType& row : aCHTypes) {
        const QString& section = row.sExtension;
        // The fallback is the row's present value, so a missing key leaves the table as it is. On
        // a second call that is the value from the earlier load, not the built-in one.
        row.bEnabled = ini.readBool(section, QStringLiteral("Enabled"), row.bEnabled);
        row.sAddRegExprComment = ini.readString(section, QStringLiteral("AddRegExprComment"), row.sAddRegExprComment);

        const QString defaultAddExt = aDefaultAddExt[row.eChT];
        // A type with a default extension counts as having one item when AddExts is missing, so
        // the loop below runs once and picks that default up. A stored 0 turns the default off.
        const int defaultCount = defaultAddExt.isEmpty() ? 0 : 1;
        const int count = settingInRange(u"AddExts", ini.readInteger(section, QStringLiteral("AddExts"), defaultCount),
                                         defaultCount, 0, maxAdditionalExtensions);
        // Every missing item falls back to the default extension. With AddExts at 2 and only
        // AddExt0 stored, the second item is that default; SetAdditionalExtensions later removes
        // repeats and refuses empty texts.
        for (int j = 0; j < count; ++j)
            storedAddExt[row.eChT].append(
                ini.readString(section, QStringLiteral("AddExt") + QString::number(j), defaultAddExt));

        // The switch stays separate for each type even when the list itself is shared.
        row.bEnableSkipList = ini.readBool(section, QStringLiteral("bEnableSkipList"), row.bEnableSkipList);
        // Without a shared or stored list, a type skips its own extension, so that a creation with
        // the list switched on leaves out checksum files of the kind it is making.
        row.slSkiplist = sharedSkipList
                             ? shared
                             : ini.readStringList(section, QStringLiteral("SkipList"), QStringList{row.sExtension});
    }
    // This replaces the additional extensions of all rows. It relies on the sExtension values and
    // on the table order, which settles who keeps an extension claimed twice.
    SetAdditionalExtensions(storedAddExt);
}
