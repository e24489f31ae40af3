// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "inifile.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

// The program's settings file: where it lies, the catalogue of its sections
// and keys, and the readers and writers that need no window. The window binds
// its controls to the keys through the component names of the catalogue.

// ---- Location ----

// The folder of the settings file in use, with a trailing "/"; set by
// CheckIniFileLoc. The update description is kept there too.
extern QString sSettingsDir;

// What the location rule looks at, so that tests can point it elsewhere.
struct IniLocationEnvironment {
    QString programFilePath;  // the running program's file
    QString configHome;       // $XDG_CONFIG_HOME when it is absolute, else ~/.config
    // Whether the user may create and replace files in a folder. The
    // super-user may write anywhere, so tests run by it replace this.
    bool (*folderWritable)(const QString& folder) = &isFolderWritable;

    static bool isFolderWritable(const QString& folder);
    static IniLocationEnvironment current();
};

// The settings file beside the program: the program file's path with its
// extension (if any) replaced by ".ini".
QString iniFileBesideProgram(const QString& programFilePath);

// The settings file to use. Beside the program when that file exists, the
// program's folder is writable and the file's [Zandel] IniLocation is not
// "%APPDATA%" (compared exactly): a portable install. Otherwise "Zandel/" in
// the configuration folder, created when missing, with the file named as
// beside the program. When that folder cannot be made, the file beside the
// program is used.
QString locateIniFile(const IniLocationEnvironment& env);

// Opens the located settings file into inf and sets sSettingsDir. Every
// write reaches the disk at once; the window switches autoSave off while it
// writes its settings at close, then saves once.
void CheckIniFileLoc(std::unique_ptr<TIniFile>& inf,
                     const IniLocationEnvironment& env = IniLocationEnvironment::current());

// ---- String lists ----

// One value holding a list: entries joined by ",", an entry that holds a
// blank or control character, a comma or the quote character U+00FF
// enclosed in that quote character (a quote character inside doubled). A
// list of one empty entry is two quote characters.
QString iniDelimitedText(const QStringList& list);
// Splits such a value: at commas and, outside quotes, at blanks and control
// characters; a comma at the end adds an empty entry.
QStringList iniSplitDelimitedText(const QString& text);

bool WriteIniStringList(TIniFile& inf, const QString& Section, const QString& Ident, const QStringList& List);
// Default is delimited text too, used when the key is absent.
QStringList ReadIniStringList(const TIniFile& inf, const QString& Section, const QString& Ident,
                              const QString& Default);

// ---- Catalogue ----

enum class SettingType {
    Boolean,     // 1 or 0
    Integer,     // decimal
    Text,
    Date,        // yyyy-MM-dd
    Colour,      // the colour number $00BBGGRR, in decimal
    FontStyle,   // bit set: 1 bold, 2 italic, 4 underline, 8 strike-out
    StringList,  // one delimited value (iniDelimitedText)
};

enum class SettingWrite {
    AtClose,  // by FormClose, in catalogue order
    AtOnce,   // when the value is decided
    Never,    // set by hand in the file only
};

// One key of the settings file. In a section name, "%1" stands for a
// checksum type's extension (".sfv" ...) or, in the column sections, for the
// list's name with "%2" the column position. In a key name, "%1" stands for
// an index or for a menu item's name; in a control name, for the list's
// name or the type's index (myCHType_0 ...). defaultText is empty and
// defaultComputed set where the default depends on the system, the layout
// or the row; the readers below give it.
struct SettingKey {
    const char* section;
    const char* key;
    SettingType type;
    const char* defaultText;
    bool defaultComputed;
    const char* control;  // component name of the control that shows it, or empty
    SettingWrite written;
};

// Every key, those written at close first and in the order written there.
std::span<const SettingKey> settingsCatalogue();

// The row of a key, by exact section and key pattern; nullptr when unknown.
const SettingKey* findSettingKey(const QString& section, const QString& key);

// Section names.
inline constexpr char kSectionProduct[] = "Zandel";
inline constexpr char kSectionOptions[] = "Options";
inline constexpr char kSectionForm[] = "Form";
inline constexpr char kSectionFont[] = "Font";
inline constexpr char kSectionAutoDeleteList[] = "AutoDeleteList";
inline constexpr char kSectionMoveDestinations[] = "MoveFoldersDestinations";
inline constexpr char kSectionOlderSkipList[] = "SkipList";

// "ListViewSFV.Column.Index=3" for the list's name and a column position.
QString columnOrderSection(const QString& listName, int position);

// ---- Typed readers ----

// A chooser's item index (or a number in 0..count - 1) under the settings
// file's one rule for numbers out of range (choiceSetting): the nearest
// end, or def for a destructive chooser; def when missing or malformed.
int readIndexSetting(const TIniFile& ini, const QString& section, const QString& key, int def, int count);

// The number of languages the Language index may select.
inline constexpr int languageCount = 7;

// [Options] AutoCheckDate: the stored date from its midnight, or now less 31
// days when it is missing, malformed or after today.
QDateTime readAutoCheckDate(const TIniFile& ini, const QDateTime& now);
bool writeAutoCheckDate(TIniFile& ini, const QDate& date);
// Whether the automatic update check is due: now less 30 days lies after
// the last check.
bool autoCheckDue(const QDateTime& lastCheck, const QDateTime& now);

// The editor for checksum and help files when none is set.
QString defaultEditChecksumFileApp();
// The start folder of the move and copy targets when none is stored.
QString defaultMoveTargetFolder();

// ---- Per-type sections ----

// Sets every row of aCHTypes from its section (named by its extension):
// Enabled, AddRegExprComment, AddExts with AddExt0.., bEnableSkipList and
// SkipList. While the older [SkipList] section exists, its items are every
// type's skip list instead. Additional extensions pass SetAdditionalExtensions;
// skip-list entries that are neither an extension nor a folder entry are
// dropped.
void readChecksumTypeSettings(const TIniFile& ini);

// Writes every row's section in the order FormClose writes it: Enabled,
// bEnableSkipList, SkipList, AddRegExprComment, AddExts and the AddExt
// entries (stale entries above the count are removed). False at the first
// failing write.
bool writeChecksumTypeSettings(TIniFile& ini);

// ---- Numbered lists ----

// [AutoDeleteList] Items and Item0..: the non-empty entries.
QStringList readAutoDeleteList(const TIniFile& ini);
bool writeAutoDeleteList(TIniFile& ini, const QStringList& entries);

// [SkipList] Items and Item0..: the non-empty entries.
QStringList readOlderSkipList(const TIniFile& ini);

struct MoveHistorySetting {
    int MaxCount = 10;     // 0..10; never written
    QStringList entries;   // newest first, at most MaxCount
};
// [MoveFoldersDestinations] MaxCount, Entries and Entry1.. (Entry1 newest).
MoveHistorySetting readMoveHistory(const TIniFile& ini);
bool writeMoveHistory(TIniFile& ini, const QStringList& entries);

// ---- [Form] ----

struct FormGeometry {
    int Top = 0;
    int Left = 0;
    int Heigth = 0;
    int Width = 0;
};

// Two thirds of the work area, centred in it.
FormGeometry defaultFormGeometry(const QRect& workArea);
// A missing or malformed value, or a size below 1, reads as its default.
FormGeometry readFormGeometry(const TIniFile& ini, const QRect& workArea);
bool writeFormGeometry(TIniFile& ini, const FormGeometry& g);

// ---- [Font] and colours ----

// The window library's colour number: $00BBGGRR.
QColor colorFromNumber(int number);
int numberFromColor(const QColor& color);

int fontStyleBits(const QFont& font);
void applyFontStyleBits(QFont& font, int style);

struct ListFontSetting {
    QString Name;
    int CharSet = 1;  // kept for the file's sake; fonts here carry no character set
    int Color = 0;
    int Size = 9;     // points
    int Style = 0;
};
// A missing or malformed key, an empty name or a size below 1 reads as def's.
ListFontSetting readListFont(const TIniFile& ini, const ListFontSetting& def);
bool writeListFont(TIniFile& ini, const ListFontSetting& font);
ListFontSetting listFontSettingOf(const QFont& font, const QColor& color);
QFont fontOf(const ListFontSetting& setting, const QFont& base);
