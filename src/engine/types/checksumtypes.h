// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

// The ten checksum types. The order is the row order of aCHTypes and of
// every per-type menu item, tool button, check box and settings section,
// and it selects the whole-file routine, so it must never change.
enum eChecksumType : std::uint8_t {
    ecsSFV,
    ecsMD4,
    ecsMD5,
    ecsSHA1,
    ecsSHA256,
    ecsSHA512,
    ecsTiger192,
    ecsRipe128,
    ecsRipe160,
    ecsHaval,
};

inline constexpr std::size_t checksumTypeCount = 10;

// One row of the checksum-type table: how files of the type are named,
// read, written and offered in the interface.
struct tCHType {
    QString sExtension;    // with its dot; also the settings section and default skip entry
    QString sDescription;  // algorithm word of the "- OK -" and "- ERROR -" log lines
    QString sFileType;     // type word of captions, component names and the status bar
    QString sFilter;       // open/save dialog filter, "description|mask" pairs
    QString sArgument;     // command-line switch that creates a file of the type
    int ImageIndex = 0;
    int StartAddress = 0;  // kept with the row; nothing reads it
    eChecksumType eChT = ecsSFV;
    bool bEnabled = true;  // the type takes part in checks
    std::uint16_t Shortcut = 0;  // Ctrl 0x4000 | Shift 0x2000 | the letter's key code
    QChar CommentChar;
    QString sAddRegExprComment;  // lines matching it count as comments
    QString sSeparation;
    QString s2ndSeparation;
    QStringList AddExt;  // lower case, each with its dot
    bool bEnableSkipList = true;
    QStringList slSkiplist;
};

// The most additional extensions a type reads from the settings file.
inline constexpr int maxAdditionalExtensions = 256;

// The checksum-type table, indexed by eChecksumType. Filled with its
// initial values when the program starts; the settings then adjust it.
extern std::array<tCHType, checksumTypeCount> aCHTypes;

// The default additional extension per type (".crc" for SFV, ".sha" for
// SHA-1, empty for the others).
extern const std::array<QString, checksumTypeCount> aDefaultAddExt;

// The table as it stands before any setting is applied.
std::array<tCHType, checksumTypeCount> initialChecksumTypeTable();

// Puts aCHTypes back to its initial values.
void resetChecksumTypeTable();

// The first index in 0..high whose entry is not empty and equals s exactly;
// -1 when there is none or high is negative. Indexes past the end of the
// list are not looked at.
int IndexOfExtension(const QString& s, const QStringList& list, int high);

// Whether sFileExt is the extension, or one of the additional extensions,
// of any type, enabled or not. The comparison is exact: callers pass
// extensions in lower case.
bool FileExtMatchesChecksumFileType(const QString& sFileExt);

// The type of the checksum file named name, by its extension ignoring
// letter case: the first enabled type whose extension or additional
// extension it has, or -1.
int checksumTypeOfFile(const QString& name);

// Whether the name has the extension, or an additional extension, of any
// type, enabled or not, ignoring letter case.
bool IsValidChecksumFile(const QString& s);

// How many hexadecimal digits a digest of the type has when written.
int digestTextLength(eChecksumType type);

// Whether c is a hexadecimal digit, in either case.
bool isHexDigitChar(QChar c);
// Whether s is not empty and holds hexadecimal digits only.
bool isHexText(QStringView s);
