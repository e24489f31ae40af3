// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsfile.h"

#include "selectionrules.h"
#include "settingrange.h"
#include "xdgfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

// Finds and opens the program's INI file and turns its text values into typed settings and back.
// CheckIniFileLoc comes first: it takes the path from locateIniFile, publishes the folder in
// sSettingsDir and opens the TIniFile that the readers and writers below are handed. Readers
// replace unusable numbers, dates and names with defaults, so callers need no error path, while
// writers stop at the first failed write and return false, leaving the earlier writes in place.
// The per-type functions work directly on the global table aCHTypes. The catalogue only describes
// the keys; the readers and writers here do not consult it, so a changed key or default has to be
// changed in both places.
QString sSettingsDir;

namespace {

// With U+00FF as the quote, an ordinary " inside an entry needs no escaping. Writer and splitter
// must agree on both characters, or stored lists no longer read back.
constexpr QChar kListQuote = QChar(0x00FF);
constexpr QChar kListDelimiter = u',';

// Only this word changes the location. The program folder word below merely serves as the default
// when IniLocation is absent, and other values have the same effect as it.
const QString kAppDataWord = QStringLiteral("%APPDATA%");
const QString kProgramFolderWord = QStringLiteral("%$PROGRAMFOLDER");

// An empty folder would become "/", the root, so a folder that may be empty has to be tested
// before it is passed in.
QString withTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Whether a stored skip-list entry can ever match: an extension entry or a
// folder entry. An empty entry would otherwise match every file that has
// no extension.
bool usableSkipEntry(const QString& entry)
{
    // Each check returns true for an entry that is not of its kind, hence the negations: an entry
    // is dropped only when both checks return true.
    return !fCheckExt(entry) || !fCheckExtFolder(entry);
}

// Keeps the order of the entries and any duplicates.
QStringList usableSkipEntries(const QStringList& entries)
{
    QStringList kept;
    for (const QString& e : entries) {
        if (usableSkipEntry(e))
            kept.append(e);
    }
    return kept;
}

// The numbered keys prefix + index (from first) of a list section, as many
// as countKey says but never more than the section holds keys, so a huge
// count costs nothing; empty entries are passed over.
QStringList readNumberedList(const TIniFile& ini, const QString& section, const QString& countKey,
                             const QString& prefix, int first)
{
    QStringList entries;
    // A negative count becomes 0. The section's size includes the count key itself, so for a list
    // without gaps the bound never cuts off an entry: Items=3 with Item0 to Item2 makes four keys,
    // and min(3, 4) reads all three. A count of 2000000000 in that section makes four passes.
    const int count = std::min<qsizetype>(std::max(ini.ReadInteger(section, countKey, 0), 0),
                                          ini.ReadSection(section).size());
    for (int i = 0; i < count; ++i) {
        const QString entry = ini.ReadString(section, prefix + QString::number(first + i), QString());
        // An absent key reads as the empty default and is passed over like an empty one, so the
        // result closes up: "a", empty, "c" gives two entries, and an entry's place in the list
        // may differ from its number in the file.
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

// Keys prefix + a number at or above limit: entries a longer list left.
bool removeNumberedKeysFrom(TIniFile& ini, const QString& section, const QString& prefix, int limit)
{
    for (const QString& key : ini.ReadSection(section)) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const QStringView digits = QStringView(key).mid(prefix.size());
        // The number test also protects the count key: "Items" starts with "Item", but the
        // remaining "s" is no number, so the key stays.
        const int index = digits.toInt(&ok, 10);
        // toInt would accept a sign, but the writer never makes such keys, so "Item+5" is left
        // alone. With limit 3, Item3 and Item7 go and Item2 stays. DeleteKey stands last so that
        // it runs only for a key that passed the other tests, and false is returned only when a
        // deletion fails.
        if (ok && !digits.startsWith(u'+') && !digits.startsWith(u'-') && index >= limit && !ini.DeleteKey(section, key))
            return false;
    }
    return true;
}

// Writes the count, then the entries, then removes what a longer list left behind. With first = 1
// and two entries it writes Entry1 and Entry2 and removes numbers from 3 up. An empty list writes
// a count of 0 and removes every numbered entry from first on.
bool writeNumberedList(TIniFile& ini, const QString& section, const QString& countKey, const QString& prefix,
                       int first, const QStringList& entries)
{
    if (!ini.WriteInteger(section, countKey, int(entries.size())))
        return false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!ini.WriteString(section, prefix + QString::number(first + i), entries[i]))
            return false;
    }
    return removeNumberedKeysFrom(ini, section, prefix, first + int(entries.size()));
}

// Zero and negative values read as def, just like a missing key. The default itself is not
// checked, so the caller must pass a usable one.
int readPositive(const TIniFile& ini, const QString& section, const QString& key, int def)
{
    const int v = ini.ReadInteger(section, key, def);
    return v >= 1 ? v : def;
}

using enum SettingType;
using enum SettingWrite;

// Rows written at close come first, in FormClose's order; a key of a row
// with "%1" in its section is written once per checksum type or column.
constexpr SettingKey kCatalogue[] = {
    {"Form", "Top", Integer, "", true, "", AtClose},
    {"Form", "Left", Integer, "", true, "", AtClose},
    {"Form", "Heigth", Integer, "", true, "", AtClose},
    {"Form", "Width", Integer, "", true, "", AtClose},
    {"%1.Column.Index=%2", "ItemID", Integer, "", true, "%1", AtClose},
    {"%1.Column.Index=%2", "ItemWidth", Integer, "", true, "%1", AtClose},
    {"Options", "Language", Integer, "", true, "lvAvailableLanguages", AtClose},
    {"Options", "TaskPrio", Integer, "1", false, "rgTaskPrio", AtClose},
    {"Form", "WindowStateMaximized", Boolean, "0", false, "", AtClose},
    {"Options", "StartDir", Text, "", false, "", AtClose},
    {"Options", "edSpC", Text, "*.sfv", false, "edSpC", AtClose},
    {"Options", "edFolderOKCreation", Text, "ALL FILES OK - [%M MB] - [%F FILE(S)] - ALL FILES OK", false,
     "edFolderOKCreation", AtClose},
    {"Options", "cbFolderOKCreation", Boolean, "0", false, "cbFolderOKCreation", AtClose},
    {"Options", "rbFolderOKCreation", Boolean, "1", false, "rbFolderOKCreation", AtClose},
    {"Options", "AutoFileName", Boolean, "1", false, "", AtClose},
    {"Font", "Name", Text, "", true, "edFont", AtClose},
    {"Font", "CharSet", Integer, "1", false, "edFont", AtClose},
    {"Font", "Color", Colour, "", true, "edFont", AtClose},
    {"Font", "Size", Integer, "", true, "edFont", AtClose},
    {"Font", "Style", FontStyle, "", true, "edFont", AtClose},
    {"Options", "cbSpC", Boolean, "1", false, "cbSpC", AtClose},
    {"Options", "sEditChecksumFileApp", Text, "", true, "edEditChecksumFileApp", AtClose},
    {"Options", "rgMoveBadFolders", Integer, "0", false, "rgMoveBadFolders", AtClose},
    {"Options", "rgHandlingBadFiles", Integer, "0", false, "rgHandlingBadFiles", AtClose},
    {"Options", "cbAddComments", Boolean, "0", false, "cbAddComments", AtClose},
    {"Options", "cbStripComments", Boolean, "0", false, "cbStripComments", AtClose},
    {"Options", "QuitOnEscape", Boolean, "1", false, "cbQuitOnEscape", AtClose},
    {"Options", "cbAutoCheck", Boolean, "1", false, "cbAutoCheck", AtClose},
    {"Options", "AddMadeBy", Boolean, "1", false, "cbAddMadeBy", AtClose},
    {"Options", "StripCreateToLowerCase", Boolean, "0", false, "cbStripCreateToLowerCase", AtClose},
    {"Options", "cbDontAdd0ByteFiles", Boolean, "0", false, "cbDontAdd0ByteFiles", AtClose},
    {"Options", "bSaveUnicode", Boolean, "0", false, "cbSaveUnicode", AtClose},
    {"Options", "cbAskCopy", Boolean, "0", false, "cbAskCopy", AtClose},
    {"Options", "rbCopyComplete", Boolean, "1", false, "rbCopyComplete", AtClose},
    {"Options", "rbCopyPathNFile", Boolean, "0", false, "rbCopyPathNFile", AtClose},
    {"Options", "rbCopyFilename", Boolean, "0", false, "rbCopyFilename", AtClose},
    {"Options", "rbCopyFolder", Boolean, "0", false, "rbCopyFolder", AtClose},
    {"Options", "AlwaysPromptForFilename", Boolean, "1", false, "cbAlwaysPromptForFilename", AtClose},
    {"Options", "cbEnableAutoDeleteList", Boolean, "0", false, "cbEnableAutoDeleteList", AtClose},
    {"Options", "FileFailsProgressIdx", Integer, "0", false, "cmbFileFailsProgress", AtClose},
    {"Options", "WarningFileCountDifferent", Boolean, "0", false, "cbWarningFileCountDifferent", AtClose},
    {"Options", "DontAddHiddenFilesFolders", Boolean, "0", false, "cbDontAddHiddenFilesFolders", AtClose},
    {"Options", "DontCheckHiddenFilesFolders", Boolean, "0", false, "cbDontCheckHiddenFilesFolders", AtClose},
    {"Options", "PreventSleepMode", Boolean, "1", false, "cbPreventSleepMode", AtClose},
    {"Options", "BeepOnFinish", Boolean, "0", false, "cbBeepOnFinish", AtClose},
    {"Options", "ShowColumnHints", Boolean, "1", false, "cbShowColumnHints", AtClose},
    {"Options", "bColorSPC", Boolean, "0", false, "cbColorSPC", AtClose},
    {"Options", "pnlSPCColor", Colour, "12639424", false, "pnlSPCColor", AtClose},
    {"Options", "edSPCNum", Text, "1", false, "edSPCNum", AtClose},
    {"Options", "cbVergleich", Integer, "", true, "cbVergleich", AtClose},
    {"Options", "cbColumnSPC", Integer, "", true, "cbColumnSPC", AtClose},
    {"Options", "cbSizeColumnUnit", Integer, "2", false, "cbSizeColumnUnit", AtClose},
    {"Options", "cbSpeedColumnUnit", Integer, "2", false, "cbSpeedColumnUnit", AtClose},
    {"%1", "Enabled", Boolean, "1", false, "myCHType_%1", AtClose},
    {"%1", "bEnableSkipList", Boolean, "1", false, "cbEnableSkipList", AtClose},
    {"%1", "SkipList", StringList, "", true, "lbSkipFiles", AtClose},
    {"%1", "AddRegExprComment", Text, "", false, "edChecksummComment", AtClose},
    {"%1", "AddExts", Integer, "", true, "lbAddExts", AtClose},
    {"%1", "AddExt%1", Text, "", true, "lbAddExts", AtClose},
    {"AutoDeleteList", "Items", Integer, "0", false, "lbAutodeleteFiles", AtClose},
    {"AutoDeleteList", "Item%1", Text, "", false, "lbAutodeleteFiles", AtClose},
    {"Options", "cbNoRemTab", Boolean, "0", false, "cbNoRemTab", AtClose},
    {"Options", "rbLog", Boolean, "1", false, "rbLog", AtClose},
    {"Options", "rbSFV", Boolean, "0", false, "rbSFV", AtClose},
    {"Options", "rbBMF", Boolean, "0", false, "rbBMF", AtClose},
    {"Options", "rbSettings", Boolean, "0", false, "rbSettings", AtClose},
    {"Options", "MinimizeToTray", Boolean, "0", false, "cbMinimizeToTray", AtClose},
    {"Options", "AlwaysOnTop", Boolean, "0", false, "AlwaysOnTop1", AtClose},
    {"Options", "AddEmptyDirsToSFVSummary", Boolean, "0", false, "cbAddEmptyDirsToSFVSummary", AtClose},
    {"Options", "CloseAfterOKCheck", Boolean, "0", false, "cbCloseAfterOKCheck", AtClose},
    {"Options", "CloseAfterOKCreation", Boolean, "0", false, "cbCloseAfterOKCreation", AtClose},
    {"Options", "StartHidden", Boolean, "0", false, "cbStartMinimized", AtClose},
    {"Options", "ActivePageIndex", Integer, "0", false, "pcMain", AtClose},

    {"Options", "AllowMultipleInstances", Boolean, "1", false, "cbAllowmultipleInstances", AtOnce},
    {"Options", "AutoCheckDate", Date, "", true, "", AtOnce},
    {"%1", "DialogIndex", Integer, "1", false, "SaveDialog1", AtOnce},
    {"%1", "AddFilesStartDir", Text, "", false, "", AtOnce},
    {"Options", "frmAddFilesWidth", Integer, "", true, "frmAddFiles", AtOnce},
    {"Options", "frmAddFilesHeight", Integer, "", true, "frmAddFiles", AtOnce},
    {"Options", "MoveBadFilesDir%1", Text, "", true, "", AtOnce},
    {"Options", "CopyFilesDir%1", Text, "", true, "", AtOnce},
    {"MoveFoldersDestinations", "Entries", Integer, "0", false, "MoveHistory", AtOnce},
    {"MoveFoldersDestinations", "Entry%1", Text, "", false, "MoveHistory", AtOnce},

    {"Zandel", "IniLocation", Text, "%$PROGRAMFOLDER", false, "", Never},
    {"Options", "bEF", Boolean, "0", false, "pumSFVUpdateSFVFilesContent", Never},
    {"Options", "bSpNFO", Boolean, "0", false, "", Never},
    {"Options", "AutoDeleteChecksumFiles", Boolean, "0", false, "", Never},
    {"Options", "UpdateURL", Text, "", false, "", Never},
    {"MoveFoldersDestinations", "MaxCount", Integer, "10", false, "MoveHistory", Never},
    {"SkipList", "Items", Integer, "0", false, "lbSkipFiles", Never},
    {"SkipList", "Item%1", Text, "", false, "lbSkipFiles", Never},
};

}  // namespace

// ---- Location ----

bool IniLocationEnvironment::isFolderWritable(const QString& folder)
{
    // Creating or replacing a file in a folder needs both write and search permission on the
    // folder, so W_OK alone would not be enough. An empty name counts as not writable.
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// The application object must exist by now, since applicationFilePath depends on it.
// folderWritable keeps its default, the real permission check.
IniLocationEnvironment IniLocationEnvironment::current()
{
    IniLocationEnvironment env;
    env.programFilePath = QCoreApplication::applicationFilePath();
    env.configHome = xdgFolder(XdgFolder::ConfigHome);
    return env;
}

QString iniFileBesideProgram(const QString& programFilePath)
{
    const QFileInfo info(programFilePath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "tool.tar.bin" gives "tool.tar.ini". A dot in first place is
    // part of the name, so ".tool" gives ".tool.ini", and a name without a dot (index -1) is kept
    // whole.
    const QString stem = dot > 0 ? name.left(dot) : name;
    return withTrailingSlash(info.path()) + stem + QStringLiteral(".ini");
}

QString locateIniFile(const IniLocationEnvironment& env)
{
    const QString beside = iniFileBesideProgram(env.programFilePath);
    const QFileInfo besideInfo(beside);
    // Settings belong in the user's configuration folder. Only a settings
    // file that already stands beside the program, in a folder the user may
    // write, makes a portable install; a program run from where it was built
    // leaves nothing there.
    if (besideInfo.isFile() && env.folderWritable(besideInfo.path())) {
        // The file beside the program is opened here just to read this one value; the temporary
        // object is gone before the file is opened for use. A missing key yields the program
        // folder word, so a file that says nothing about its location is used where it stands.
        const QString location = TIniFile(beside, false).ReadString(QString::fromLatin1(kSectionProduct),
                                                                   QStringLiteral("IniLocation"), kProgramFolderWord);
        if (location != kAppDataWord)
            return beside;
    }
    if (env.configHome.isEmpty())
        return beside;
    const QString folder = withTrailingSlash(env.configHome) + QStringLiteral("Zandel");
    // mkpath also succeeds when the folder already exists. Each failure from here on falls back to
    // the file beside the program, so the caller gets a path in every case.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return beside;
    // The file name still comes from the program: for /opt/tool/tool.bin and a configuration
    // folder /home/u/.config the result is /home/u/.config/Zandel/tool.ini.
    return folder + u'/' + besideInfo.fileName();
}

void CheckIniFileLoc(std::unique_ptr<TIniFile>& inf, const IniLocationEnvironment& env)
{
    const QString path = locateIniFile(env);
    sSettingsDir = withTrailingSlash(QFileInfo(path).path());
    // Replaces whatever inf held and destroys the earlier object, so pointers or references to
    // that one must not be kept across this call.
    inf = std::make_unique<TIniFile>(path, true);
}

// ---- String lists ----

QString iniDelimitedText(const QStringList& list)
{
    // Joined plainly, a single empty entry would give an empty text, which splits into no entries
    // at all. Longer lists need no such mark: "a", empty, "b" becomes "a,,b" and reads back as
    // three entries.
    if (list.size() == 1 && list.front().isEmpty())
        return QString(2, kListQuote);
    QString text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString& s = list[i];
        bool quote = false;
        for (const QChar c : s) {
            // These are the characters at which the splitter ends an unquoted entry, plus the
            // quote itself, which would open a quoted entry if it came first. Without quotes "my
            // file" would read back as two entries.
            if (c.unicode() <= u' ' || c == kListQuote || c == kListDelimiter) {
                quote = true;
                break;
            }
        }
        if (i > 0)
            text += kListDelimiter;
        if (quote) {
            QString doubled = s;
            // Doubling has to come before the enclosing quotes are added, or those would be
            // doubled as well.
            doubled.replace(kListQuote, QString(2, kListQuote));
            text += kListQuote + doubled + kListQuote;
        } else {
            text += s;
        }
    }
    return text;
}

QStringList iniSplitDelimitedText(const QString& whole)
{
    // A NUL ends the text, as it ends the C string the list was once read from.
    const qsizetype nul = whole.indexOf(QChar(0));
    const QString text = nul < 0 ? whole : whole.left(nul);
    QStringList list;
    const qsizetype n = text.size();
    // Returns false at the end of the text, so the loops that skip blanks stop there without a
    // bounds test of their own.
    const auto isBlank = [&](qsizetype i) { return i < n && text[i].unicode() >= 1 && text[i].unicode() <= u' '; };
    qsizetype i = 0;
    while (isBlank(i))
        ++i;
    while (i < n) {
        QString entry;
        // The quote has a meaning only as the first character of an entry; further inside an
        // unquoted entry it is ordinary text.
        if (text[i] == kListQuote) {
            ++i;
            while (i < n) {
                // Two quotes in a row stand for one and the entry goes on; a single one ends it.
                // Blanks and commas in between are taken as they are. When the closing quote is
                // missing, the entry runs to the end of the text.
                if (text[i] == kListQuote) {
                    if (i + 1 < n && text[i + 1] == kListQuote) {
                        entry += kListQuote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        } else {
            const qsizetype start = i;
            // May stop at once when a comma stands here, which gives an empty entry. The comma is
            // then consumed below, so the outer loop still moves forward on every pass.
            while (i < n && text[i].unicode() > u' ' && text[i] != kListDelimiter)
                ++i;
            entry = text.mid(start, i - start);
        }
        list.append(entry);
        while (isBlank(i))
            ++i;
        if (i < n && text[i] == kListDelimiter) {
            // A comma as the very last character has no further pass to add the empty entry after
            // it, so it is added here: "a," gives "a" and an empty entry. When blanks follow the
            // last comma, no empty entry is added.
            if (i + 1 == n)
                list.append(QString());
            do
                ++i;
            while (isBlank(i));
        }
    }
    return list;
}

bool WriteIniStringList(TIniFile& inf, const QString& Section, const QString& Ident, const QStringList& List)
{
    return inf.WriteString(Section, Ident, iniDelimitedText(List));
}

QStringList ReadIniStringList(const TIniFile& inf, const QString& Section, const QString& Ident,
                              const QString& Default)
{
    return iniSplitDelimitedText(inf.ReadString(Section, Ident, Default));
}

// ---- Catalogue ----

std::span<const SettingKey> settingsCatalogue()
{
    return kCatalogue;
}

const SettingKey* findSettingKey(const QString& section, const QString& key)
{
    for (const SettingKey& row : kCatalogue) {
        // Compares with the patterns as they stand in the table, case included. A caller looks up
        // "%1" with "Enabled"; the real section name ".sfv" finds nothing and gives nullptr.
        if (section == QLatin1StringView(row.section) && key == QLatin1StringView(row.key))
            return &row;
    }
    return nullptr;
}

QString columnOrderSection(const QString& listName, int position)
{
    return QStringLiteral("%1.Column.Index=%2").arg(listName).arg(position);
}

// ---- Typed readers ----

int readIndexSetting(const TIniFile& ini, const QString& section, const QString& key, int def, int count)
{
    // count is one more than the highest number allowed. The key goes along because the rule for
    // numbers out of range depends on which chooser it is.
    return choiceSetting(key, ini.ReadInteger(section, key, def), def, count);
}

QDateTime readAutoCheckDate(const TIniFile& ini, const QDateTime& now)
{
    // 31 days is one more than autoCheckDue asks for, so without a usable stored date the check is
    // due at once.
    const QDateTime def = now.addDays(-31);
    const QDate stored =
        ini.ReadDate(QString::fromLatin1(kSectionOptions), QStringLiteral("AutoCheckDate"), QDate());
    // A date after today would hold the check off for years.
    if (!stored.isValid() || stored > now.date())
        return def;
    // Starting from a copy of now keeps its time zone, so that the later comparison uses the same
    // clock.
    QDateTime midnight = now;
    midnight.setDate(stored);
    midnight.setTime(QTime(0, 0));
    return midnight;
}

bool writeAutoCheckDate(TIniFile& ini, const QDate& date)
{
    return ini.WriteDate(QString::fromLatin1(kSectionOptions), QStringLiteral("AutoCheckDate"), date);
}

bool autoCheckDue(const QDateTime& lastCheck, const QDateTime& now)
{
    // Strictly later: with a last check on 1 March at midnight, 31 March 00:00 is exactly 30 days
    // on and not yet due, but a minute later is.
    return now.addDays(-30) > lastCheck;
}

QString defaultEditChecksumFileApp()
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // The fixed path keeps the result from being empty when the search path holds no xdg-open.
    return opener.isEmpty() ? QStringLiteral("/usr/bin/xdg-open") : opener;
}

QString defaultMoveTargetFolder()
{
    return withTrailingSlash(QDir::homePath());
}

// ---- Per-type sections ----

void readChecksumTypeSettings(const TIniFile& ini)
{
    const bool olderSkipList = ini.SectionExists(QString::fromLatin1(kSectionOlderSkipList));
    // The presence of the section decides, not its content: an older section without usable
    // entries gives every type an empty skip list, and the types' own SkipList values are not
    // read.
    const QStringList shared = olderSkipList ? usableSkipEntries(readOlderSkipList(ini)) : QStringList();

    // Indexed by eChT, not by the row's position. The lists are gathered for all types and handed
    // over together after the loop; the loop itself leaves the rows' AddExt untouched.
    std::array<QStringList, checksumTypeCount> stored;
    for (tCHType& row : aCHTypes) {
        const QString& section = row.sExtension;
        row.bEnabled = ini.ReadBool(section, QStringLiteral("Enabled"), true);
        row.sAddRegExprComment = ini.ReadString(section, QStringLiteral("AddRegExprComment"), QString());

        const QString defaultAddExt = aDefaultAddExt[row.eChT];
        const int defaultCount = defaultAddExt.isEmpty() ? 0 : 1;
        // The limit is exclusive, so the + 1 allows the full maxAdditionalExtensions. A type
        // without a default extension starts with a count of 0, any other with 1.
        const int count =
            readIndexSetting(ini, section, QStringLiteral("AddExts"), defaultCount, maxAdditionalExtensions + 1);
        // An absent AddExt key reads as the type's default extension, which is how a new settings
        // file yields that default as the single entry.
        for (int j = 0; j < count; ++j)
            stored[row.eChT].append(ini.ReadString(section, QStringLiteral("AddExt") + QString::number(j), defaultAddExt));

        row.bEnableSkipList = ini.ReadBool(section, QStringLiteral("bEnableSkipList"), true);
        // The last argument is the default: a type without a stored SkipList skips its own
        // extension, so the section ".sfv" starts with the one entry ".sfv".
        row.slSkiplist = olderSkipList
                             ? shared
                             : usableSkipEntries(ReadIniStringList(ini, section, QStringLiteral("SkipList"), section));
    }
    SetAdditionalExtensions(stored);
}

bool writeChecksumTypeSettings(TIniFile& ini)
{
    for (const tCHType& row : aCHTypes) {
        const QString& section = row.sExtension;
        // The || chain fixes the order of the writes and skips the rest after a failure. Rows
        // already written stay written.
        if (!ini.WriteBool(section, QStringLiteral("Enabled"), row.bEnabled)
            || !ini.WriteBool(section, QStringLiteral("bEnableSkipList"), row.bEnableSkipList)
            || !WriteIniStringList(ini, section, QStringLiteral("SkipList"), row.slSkiplist)
            || !ini.WriteString(section, QStringLiteral("AddRegExprComment"), row.sAddRegExprComment)
            || !writeNumberedList(ini, section, QStringLiteral("AddExts"), QStringLiteral("AddExt"), 0, row.AddExt))
            return false;
    }
    return true;
}

// ---- Numbered lists ----

QStringList readAutoDeleteList(const TIniFile& ini)
{
    return readNumberedList(ini, QString::fromLatin1(kSectionAutoDeleteList), QStringLiteral("Items"),
                            QStringLiteral("Item"), 0);
}

bool writeAutoDeleteList(TIniFile& ini, const QStringList& entries)
{
    return writeNumberedList(ini, QString::fromLatin1(kSectionAutoDeleteList), QStringLiteral("Items"),
                             QStringLiteral("Item"), 0, entries);
}

QStringList readOlderSkipList(const TIniFile& ini)
{
    return readNumberedList(ini, QString::fromLatin1(kSectionOlderSkipList), QStringLiteral("Items"),
                            QStringLiteral("Item"), 0);
}

MoveHistorySetting readMoveHistory(const TIniFile& ini)
{
    const QString section = QString::fromLatin1(kSectionMoveDestinations);
    MoveHistorySetting history;
    // The limit 11 is exclusive and gives 0 to 10.
    history.MaxCount = readIndexSetting(ini, section, QStringLiteral("MaxCount"), 10, 11);
    history.entries = readNumberedList(ini, section, QStringLiteral("Entries"), QStringLiteral("Entry"), 1);
    // Entries are stored newest first, so cutting at the end drops the oldest. A MaxCount of 0
    // leaves none.
    if (history.entries.size() > history.MaxCount)
        history.entries.resize(history.MaxCount);
    return history;
}

bool writeMoveHistory(TIniFile& ini, const QStringList& entries)
{
    // Numbering starts at 1 here, as in readMoveHistory; the two must match or the newest entry is
    // lost. MaxCount does not begin with "Entry", so the removal of old entries leaves it alone.
    return writeNumberedList(ini, QString::fromLatin1(kSectionMoveDestinations), QStringLiteral("Entries"),
                             QStringLiteral("Entry"), 1, entries);
}

// ---- [Form] ----

FormGeometry defaultFormGeometry(const QRect& workArea)
{
    FormGeometry g;
    // Multiplies before dividing, since 2 / 3 in whole numbers is 0. A work area of 1920 x 1080 at
    // 0,0 gives 1280 x 720 with Top 540 - 360 = 180 and Left 960 - 640 = 320. Adding the area's
    // own top and left keeps the window on a screen that does not start at 0,0.
    g.Heigth = workArea.height() * 2 / 3;
    g.Width = workArea.width() * 2 / 3;
    g.Top = workArea.top() + workArea.height() / 2 - g.Heigth / 2;
    g.Left = workArea.left() + workArea.width() / 2 - g.Width / 2;
    return g;
}

FormGeometry readFormGeometry(const TIniFile& ini, const QRect& workArea)
{
    const FormGeometry def = defaultFormGeometry(workArea);
    const QString section = QString::fromLatin1(kSectionForm);
    FormGeometry g;
    // The spelling "Heigth" is the key name in the file; changing it would lose the stored sizes.
    g.Heigth = readPositive(ini, section, QStringLiteral("Heigth"), def.Heigth);
    g.Width = readPositive(ini, section, QStringLiteral("Width"), def.Width);
    // Unlike the sizes, positions may be zero or negative, as on a screen to the left of the main
    // one, so they are taken as stored.
    g.Top = ini.ReadInteger(section, QStringLiteral("Top"), def.Top);
    g.Left = ini.ReadInteger(section, QStringLiteral("Left"), def.Left);
    return g;
}

bool writeFormGeometry(TIniFile& ini, const FormGeometry& g)
{
    const QString section = QString::fromLatin1(kSectionForm);
    return ini.WriteInteger(section, QStringLiteral("Top"), g.Top)
           && ini.WriteInteger(section, QStringLiteral("Left"), g.Left)
           && ini.WriteInteger(section, QStringLiteral("Heigth"), g.Heigth)
           && ini.WriteInteger(section, QStringLiteral("Width"), g.Width);
}

// ---- [Font] and colours ----

QColor colorFromNumber(int number)
{
    // Unsigned, so that shifting a negative number is plain bit work. The top byte is ignored:
    // 16711680 (0xFF0000) gives red 0, green 0, blue 255.
    const auto n = static_cast<quint32>(number);
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

int numberFromColor(const QColor& color)
{
    // Converts first, so that a colour held in another model, such as HSV, gives proper
    // components. Transparency is lost, and the result lies in 0..0xFFFFFF.
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

int fontStyleBits(const QFont& font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

void applyFontStyleBits(QFont& font, int style)
{
    // Sets all four attributes, so a clear bit also switches off what the font had before. Style 5
    // gives bold and underline, without italic or strike-out.
    font.setBold((style & 1) != 0);
    font.setItalic((style & 2) != 0);
    font.setUnderline((style & 4) != 0);
    font.setStrikeOut((style & 8) != 0);
}

ListFontSetting readListFont(const TIniFile& ini, const ListFontSetting& def)
{
    const QString section = QString::fromLatin1(kSectionFont);
    ListFontSetting f;
    f.Name = ini.ReadString(section, QStringLiteral("Name"), def.Name);
    // Trimming serves the test only; a name with blanks around it is kept as stored.
    if (f.Name.trimmed().isEmpty())
        f.Name = def.Name;
    f.CharSet = ini.ReadInteger(section, QStringLiteral("CharSet"), def.CharSet);
    f.Color = ini.ReadInteger(section, QStringLiteral("Color"), def.Color);
    f.Size = readPositive(ini, section, QStringLiteral("Size"), def.Size);
    // A bit set, not a range: bits it does not know make it malformed.
    const int style = ini.ReadInteger(section, QStringLiteral("Style"), def.Style);
    // The whole value is refused, not just the unknown bits: 20 (16 + 4) gives def's style, not
    // underline.
    f.Style = style >= 0 && style < 16 ? style : def.Style;
    return f;
}

bool writeListFont(TIniFile& ini, const ListFontSetting& font)
{
    const QString section = QString::fromLatin1(kSectionFont);
    return ini.WriteString(section, QStringLiteral("Name"), font.Name)
           && ini.WriteInteger(section, QStringLiteral("CharSet"), font.CharSet)
           && ini.WriteInteger(section, QStringLiteral("Color"), font.Color)
           && ini.WriteInteger(section, QStringLiteral("Size"), font.Size)
           && ini.WriteInteger(section, QStringLiteral("Style"), font.Style);
}

ListFontSetting listFontSettingOf(const QFont& font, const QColor& color)
{
    ListFontSetting s;
    s.Name = font.family();
    s.Color = numberFromColor(color);
    // A font sized in pixels reports -1 for both point sizes and is then stored as 9 points.
    s.Size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF() > 0 ? font.pointSizeF() : 9.0);
    s.Style = fontStyleBits(font);
    return s;
}

QFont fontOf(const ListFontSetting& setting, const QFont& base)
{
    // Starts from base so that properties the settings do not hold are kept. Color and CharSet are
    // not applied, as a QFont carries no colour; the caller has to set the colour separately. Size
    // must be above 0, which readListFont ensures as long as its defaults are.
    QFont font = base;
    font.setFamily(setting.Name);
    font.setPointSize(setting.Size);
    applyFontStyleBits(font, setting.Style);
    return font;
}
