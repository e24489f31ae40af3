// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumtypes.h"

#include <algorithm>

namespace {

// The window library's shortcut values: modifier bits over the key code.
constexpr std::uint16_t scShift = 0x2000;
constexpr std::uint16_t scCtrl = 0x4000;

// The letter must be upper case, as the key code of a letter key is its upper-case ASCII value:
// 'S' is 0x53, which gives 0x4000 | 0x2000 | 0x53 = 0x6053.
constexpr std::uint16_t ctrlShift(char letter)
{
    return scCtrl | scShift | static_cast<std::uint16_t>(letter);
}

// Holds plain pointers and numbers, so kInitialRows is ready before any constructor runs and
// aCHTypes can be filled from it during static initialisation.
struct InitialRow {
    const char* extension;
    const char* description;
    const char* fileType;
    const char* filter;
    const char* argument;
    int imageIndex;
    int startAddress;
    std::uint16_t shortcut;
    char commentChar;
    const char* separation;
    const char* secondSeparation;
};

// Rows in eChecksumType order. The MD4 switch really is "-CreateRipeMD4",
// and the HAVAL filter offers "*.haval*" so that ".haval256" files show.
const InitialRow kInitialRows[checksumTypeCount] = {
    {".sfv", "CRC", "SFV", "sfv files (*.sfv)|*.sfv|crc files (*.crc)|*.crc|all files (*.*)|*.*",
     "-CreateSFV", 26, 1, ctrlShift('S'), ';', " ", ""},
    {".md4", "MD4", "MD4", "md4 files (*.md4)|*.md4|all files (*.*)|*.*",
     "-CreateRipeMD4", 40, 35, ctrlShift('F'), '#', " *", "  "},
    {".md5", "MD5", "MD5", "md5 files (*.md5)|*.md5|all files (*.*)|*.*",
     "-CreateMD5", 27, 35, ctrlShift('M'), '#', " *", ""},
    {".sha1", "SHA1", "SHA1", "sha files (*.sha1)|*.sha1|all files (*.*)|*.*",
     "-CreateSHA1", 28, 43, ctrlShift('H'), '#', " *", "  "},
    {".sha256", "SHA256", "SHA256", "sha256 files (*.sha256)|*.sha256|all files (*.*)|*.*",
     "-CreateSHA256", 29, 67, ctrlShift('A'), '#', " *", "  "},
    {".sha512", "SHA512", "SHA512", "sha512 files (*.sha512)|*.sha512|all files (*.*)|*.*",
     "-CreateSHA512", 30, 131, ctrlShift('B'), '#', " *", "  "},
    {".tiger192", "Tiger192", "Tiger192", "tiger192 files (*.tiger192)|*.tiger192|all files (*.*)|*.*",
     "-CreateTiger192", 37, 50, ctrlShift('C'), '#', " *", "  "},
    {".ripemd128", "RIPEMD-128", "RIPEMD128", "ripemd128 files (*.ripemd128)|*.ripemd128|all files (*.*)|*.*",
     "-CreateRipeMD128", 38, 35, ctrlShift('D'), '#', " *", "  "},
    {".ripemd160", "RIPEMD-160", "RIPEMD160", "ripemd160 files (*.ripemd160)|*.ripemd160|all files (*.*)|*.*",
     "-CreateRipeMD160", 39, 43, ctrlShift('E'), '#', " *", "  "},
    {".haval256", "HAVAL", "HAVAL", "haval files (*.haval)|*.haval*|all files (*.*)|*.*",
     "-CreateHaval", 41, 67, ctrlShift('G'), '#', " *", "  "},
};

}  // namespace

// Defined before aCHTypes: the table's initial fill reads it, and objects of
// one file are initialised in the order of their definitions.
const std::array<QString, checksumTypeCount> aDefaultAddExt = {
    QStringLiteral(".crc"), QString(), QString(), QStringLiteral(".sha"), QString(),
    QString(), QString(), QString(), QString(), QString(),
};

// Static initialisers in other files must not read this table, since the order of initialisation
// between files is not fixed.
std::array<tCHType, checksumTypeCount> aCHTypes = initialChecksumTypeTable();

std::array<tCHType, checksumTypeCount> initialChecksumTypeTable()
{
    std::array<tCHType, checksumTypeCount> table;
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        const InitialRow& row = kInitialRows[i];
        tCHType& t = table[i];
        t.sExtension = QString::fromLatin1(row.extension);
        t.sDescription = QString::fromLatin1(row.description);
        t.sFileType = QString::fromLatin1(row.fileType);
        t.sFilter = QString::fromLatin1(row.filter);
        t.sArgument = QString::fromLatin1(row.argument);
        t.ImageIndex = row.imageIndex;
        t.StartAddress = row.startAddress;
        // The row number becomes the type, which is right only while kInitialRows keeps the order
        // of the enum.
        t.eChT = static_cast<eChecksumType>(i);
        t.bEnabled = true;
        t.Shortcut = row.shortcut;
        t.CommentChar = QChar::fromLatin1(row.commentChar);
        t.sAddRegExprComment.clear();
        t.sSeparation = QString::fromLatin1(row.separation);
        t.s2ndSeparation = QString::fromLatin1(row.secondSeparation);
        // Without this test a type with no default would get a list holding one empty string
        // instead of an empty list.
        if (!aDefaultAddExt[i].isEmpty())
            t.AddExt = QStringList{aDefaultAddExt[i]};
        t.bEnableSkipList = true;
        t.slSkiplist = QStringList{t.sExtension};
    }
    return table;
}

// Assigns over the whole array, so every change to the rows is lost, while references to the rows
// stay valid and show the initial values.
void resetChecksumTypeTable()
{
    aCHTypes = initialChecksumTypeTable();
}

int IndexOfExtension(const QString& s, const QStringList& list, int high)
{
    // The smaller bound wins: high 5 with two entries gives 1, and an empty list gives -1, so the
    // loop does not run.
    const int last = std::min<qsizetype>(high, list.size() - 1);
    for (int i = 0; i <= last; ++i) {
        if (!list[i].isEmpty() && list[i] == s)
            return i;
    }
    return -1;
}

bool FileExtMatchesChecksumFileType(const QString& sFileExt)
{
    // Needed because sExtension is compared directly below; IndexOfExtension skips empty entries
    // by itself.
    if (sFileExt.isEmpty())
        return false;
    return std::any_of(aCHTypes.begin(), aCHTypes.end(), [&](const tCHType& t) {
        return t.sExtension == sFileExt
            || IndexOfExtension(sFileExt, t.AddExt, static_cast<int>(t.AddExt.size()) - 1) >= 0;
    });
}

namespace {

// The extension of a file name, from its last dot, dot included, in lower
// case: the form the table holds its extensions in.
QString lowerExtensionOf(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A missing slash or dot counts as -1. "a.d/list" has its dot at 1 and its slash at 3 and
    // yields nothing; "a/list.MD5" has them at 6 and 1 and yields ".md5". With neither, -1 > -1 is
    // false and the result is empty.
    return dot > slash ? name.mid(dot).toLower() : QString();
}

}  // namespace

int checksumTypeOfFile(const QString& name)
{
    const QString extension = lowerExtensionOf(name);
    if (extension.isEmpty())
        return -1;
    // Row order settles an extension that two types share; as disabled rows are passed over, a
    // later enabled one can still take it.
    for (const tCHType& row : aCHTypes) {
        if (row.bEnabled
            && (row.sExtension == extension
                || IndexOfExtension(extension, row.AddExt, static_cast<int>(row.AddExt.size()) - 1) >= 0))
            return row.eChT;
    }
    return -1;
}

// A file of a disabled type passes here although checksumTypeOfFile may return -1 for it, so true
// does not promise a usable type.
bool IsValidChecksumFile(const QString& s)
{
    return FileExtMatchesChecksumFileType(lowerExtensionOf(s));
}

int digestTextLength(eChecksumType type)
{
    // Two digits per digest byte: SHA-1 has 160 bits, or 20 bytes, hence 40. There is no default
    // label, so a compiler can warn about an enumerator left out; the 0 below is for values
    // outside the enumerators.
    switch (type) {
    case ecsSFV: return 8;
    case ecsMD4:
    case ecsMD5:
    case ecsRipe128: return 32;
    case ecsSHA1:
    case ecsRipe160: return 40;
    case ecsTiger192: return 48;
    case ecsSHA256:
    case ecsHaval: return 64;
    case ecsSHA512: return 128;
    }
    return 0;
}

bool isHexDigitChar(QChar c)
{
    const char16_t u = c.unicode();
    // Plain ASCII ranges, since QChar::isDigit would also accept the decimal digits of other
    // scripts.
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool isHexText(QStringView s)
{
    // all_of is true for an empty range, hence the separate test. The length is not compared with
    // digestTextLength here.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isHexDigitChar);
}
