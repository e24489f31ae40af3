// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumtypes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The designed initial row of each type, written out independently of the
// table's own source.
struct TypeRow {
    // Becomes the last part of the test's name, where googletest takes letters, digits and
    // underscores; hence Ripe128 here and not RIPEMD-128. It must also be unique.
    const char* name;
    eChecksumType type;
    // The number behind the enumerator. It is written out because the enumerators serve as indexes
    // into aCHTypes and aDefaultAddExt, so a reordered enum would silently pair types with the
    // wrong rows.
    int value;
    const char* extension;
    const char* description;
    const char* fileType;
    const char* argument;
    int imageIndex;
    int startAddress;
    std::uint16_t shortcut;
    char commentChar;
    const char* separation;
    // Two blanks for the hash types except MD5, which has an empty text here as SFV does.
    const char* secondSeparation;
    const char* addExt;  // the one default additional extension, or ""
    const char* filter;
};

// Googletest finds this overload through the namespace of TypeRow, so it has to stay beside the
// type. Without it a failure would show the row as raw bytes.
void PrintTo(const TypeRow& row, std::ostream* os)
{
    *os << row.name;
}

// The rows stand in enum order, 0 to 9, and a new type needs its own row to be covered at all.
// HAVAL's extension is .haval256 although its filter shows *.haval, and SFV and SHA1 are the two
// types with an additional extension.
const TypeRow kTypeRows[] = {
    {"Sfv", ecsSFV, 0, ".sfv", "CRC", "SFV", "-CreateSFV", 26, 1, 0x6053, ';', " ", "", ".crc",
     "sfv files (*.sfv)|*.sfv|crc files (*.crc)|*.crc|all files (*.*)|*.*"},
    {"Md4", ecsMD4, 1, ".md4", "MD4", "MD4", "-CreateRipeMD4", 40, 35, 0x6046, '#', " *", "  ", "",
     "md4 files (*.md4)|*.md4|all files (*.*)|*.*"},
    {"Md5", ecsMD5, 2, ".md5", "MD5", "MD5", "-CreateMD5", 27, 35, 0x604D, '#', " *", "", "",
     "md5 files (*.md5)|*.md5|all files (*.*)|*.*"},
    {"Sha1", ecsSHA1, 3, ".sha1", "SHA1", "SHA1", "-CreateSHA1", 28, 43, 0x6048, '#', " *", "  ", ".sha",
     "sha files (*.sha1)|*.sha1|all files (*.*)|*.*"},
    {"Sha256", ecsSHA256, 4, ".sha256", "SHA256", "SHA256", "-CreateSHA256", 29, 67, 0x6041, '#', " *", "  ", "",
     "sha256 files (*.sha256)|*.sha256|all files (*.*)|*.*"},
    {"Sha512", ecsSHA512, 5, ".sha512", "SHA512", "SHA512", "-CreateSHA512", 30, 131, 0x6042, '#', " *", "  ", "",
     "sha512 files (*.sha512)|*.sha512|all files (*.*)|*.*"},
    {"Tiger192", ecsTiger192, 6, ".tiger192", "Tiger192", "Tiger192", "-CreateTiger192", 37, 50, 0x6043, '#', " *",
     "  ", "", "tiger192 files (*.tiger192)|*.tiger192|all files (*.*)|*.*"},
    {"Ripe128", ecsRipe128, 7, ".ripemd128", "RIPEMD-128", "RIPEMD128", "-CreateRipeMD128", 38, 35, 0x6044, '#',
     " *", "  ", "", "ripemd128 files (*.ripemd128)|*.ripemd128|all files (*.*)|*.*"},
    {"Ripe160", ecsRipe160, 8, ".ripemd160", "RIPEMD-160", "RIPEMD160", "-CreateRipeMD160", 39, 43, 0x6045, '#',
     " *", "  ", "", "ripemd160 files (*.ripemd160)|*.ripemd160|all files (*.*)|*.*"},
    {"Haval", ecsHaval, 9, ".haval256", "HAVAL", "HAVAL", "-CreateHaval", 41, 67, 0x6047, '#', " *", "  ", "",
     "haval files (*.haval)|*.haval*|all files (*.*)|*.*"},
};

// Every test starts from, and leaves behind, the table as the program starts with it.
class ChecksumTypeTableTest : public ::testing::Test {
protected:
    // aCHTypes is global and can be written by any test, so it is reset before a test as well as
    // after it; a test then depends neither on its predecessors nor on their clean-up.
    void SetUp() override { resetChecksumTypeTable(); }
    void TearDown() override { resetChecksumTypeTable(); }
};

// TEST_P needs a fixture built on TestWithParam, so the two reset calls are repeated here instead
// of being shared with the plain fixture above.
class ChecksumTypeRowTest : public ::testing::TestWithParam<TypeRow> {
protected:
    void SetUp() override { resetChecksumTypeTable(); }
    void TearDown() override { resetChecksumTypeTable(); }
};

TEST_P(ChecksumTypeRowTest, HoldsInitialValues)
{
    const TypeRow& row = GetParam();
    // Asserted before the lookup, since a wrong number would make the next line read another
    // type's row and bury the cause under a dozen failures.
    ASSERT_EQ(static_cast<int>(row.type), row.value);
    const tCHType& t = aCHTypes[row.type];

    EXPECT_EQ(t.sExtension, QLatin1String(row.extension));
    EXPECT_EQ(t.sDescription, QLatin1String(row.description));
    EXPECT_EQ(t.sFileType, QLatin1String(row.fileType));
    EXPECT_EQ(t.sFilter, QLatin1String(row.filter));
    EXPECT_EQ(t.sArgument, QLatin1String(row.argument));
    EXPECT_EQ(t.ImageIndex, row.imageIndex);
    EXPECT_EQ(t.StartAddress, row.startAddress);
    EXPECT_EQ(t.eChT, row.type);
    EXPECT_TRUE(t.bEnabled);
    EXPECT_EQ(t.Shortcut, row.shortcut);
    EXPECT_EQ(t.CommentChar, QLatin1Char(row.commentChar));
    EXPECT_TRUE(t.sAddRegExprComment.isEmpty());
    EXPECT_EQ(t.sSeparation, QLatin1String(row.separation));
    EXPECT_EQ(t.s2ndSeparation, QLatin1String(row.secondSeparation));
    EXPECT_TRUE(t.bEnableSkipList);
    // The skip list starts with the type's main extension alone: for SFV it is .sfv, without the
    // additional .crc.
    EXPECT_EQ(t.slSkiplist, QStringList{QLatin1String(row.extension)});

    const QString addExt = QLatin1String(row.addExt);
    EXPECT_EQ(aDefaultAddExt[row.type], addExt);
    // An empty addExt stands for an empty list, not for a list with one empty text. For SHA1 the
    // list is .sha, for MD5 it has no elements.
    EXPECT_EQ(t.AddExt, addExt.isEmpty() ? QStringList() : QStringList{addExt});
}

TEST_P(ChecksumTypeRowTest, ResetRestoresRowAfterSettingsChangedIt)
{
    const TypeRow& row = GetParam();
    // The reference is read again after the reset, so the reset has to assign to the existing rows
    // and must not replace the storage under them.
    tCHType& t = aCHTypes[row.type];
    t.bEnabled = false;
    t.sAddRegExprComment = QStringLiteral("^REM");
    // Two entries, so a reset that appended the default, or replaced just the first one, would be
    // noticed.
    t.AddExt = QStringList{QStringLiteral(".x1"), QStringLiteral(".x2")};
    t.bEnableSkipList = false;
    t.slSkiplist = QStringList{QStringLiteral(".tmp")};

    resetChecksumTypeTable();

    EXPECT_TRUE(t.bEnabled);
    EXPECT_TRUE(t.sAddRegExprComment.isEmpty());
    const QString addExt = QLatin1String(row.addExt);
    EXPECT_EQ(t.AddExt, addExt.isEmpty() ? QStringList() : QStringList{addExt});
    EXPECT_TRUE(t.bEnableSkipList);
    EXPECT_EQ(t.slSkiplist, QStringList{QLatin1String(row.extension)});
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ChecksumTypeRowTest, ::testing::ValuesIn(kTypeRows),
                         [](const ::testing::TestParamInfo<TypeRow>& info) { return std::string(info.param.name); });

struct IndexCase {
    const char* name;
    const char* s;
    QStringList list;
    // The last index to look at, inclusive, and not a length: 0 examines one entry and a negative
    // value none.
    int high;
    int expected;
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexOfExtensionTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexOfExtensionTest, FindsFirstExactNonEmptyEntryUpToHigh)
{
    const IndexCase& c = GetParam();
    EXPECT_EQ(IndexOfExtension(QLatin1String(c.s), c.list, c.high), c.expected);
}

// With .crc at index 1, a high of 1 finds it and a high of 0 gives -1. A high of 10 on a list of
// two must stop at the list's end instead of reading past it. An empty text finds nothing even
// where the list holds empty entries, and case has to match in both directions.
const IndexCase kIndexCases[] = {
    {"FirstOfTwoMatches", ".crc", {".sfv", ".crc", ".crc"}, 2, 1},
    {"MatchAtHigh", ".crc", {".sfv", ".crc"}, 1, 1},
    {"MatchBeyondHigh", ".crc", {".sfv", ".crc"}, 0, -1},
    {"UpperCaseDoesNotMatch", ".CRC", {".crc"}, 0, -1},
    {"LowerCaseDoesNotMatchUpperEntry", ".crc", {".CRC"}, 0, -1},
    {"EmptySNeverMatchesEmptyEntry", "", {"", ".crc", ""}, 2, -1},
    {"EmptyEntrySkippedBeforeMatch", ".crc", {"", ".crc"}, 1, 1},
    {"NegativeHigh", ".crc", {".crc"}, -1, -1},
    {"VeryNegativeHigh", ".crc", {".crc"}, -100, -1},
    {"HighPastEndOfList", ".sha", {".crc", ".sha"}, 10, 1},
    {"EmptyList", ".crc", {}, 3, -1},
    {"PrefixIsNoMatch", ".sha", {".sha1"}, 0, -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, IndexOfExtensionTest, ::testing::ValuesIn(kIndexCases),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

struct ExtCase {
    const char* name;
    const char* ext;
    bool expected;
};

void PrintTo(const ExtCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileExtMatchTest : public ::testing::TestWithParam<ExtCase> {
protected:
    void SetUp() override { resetChecksumTypeTable(); }
    void TearDown() override { resetChecksumTypeTable(); }
};

TEST_P(FileExtMatchTest, MatchesInitialTable)
{
    const ExtCase& c = GetParam();
    EXPECT_EQ(FileExtMatchesChecksumFileType(QLatin1String(c.ext)), c.expected);
}

// Matching is exact, dot and case included, so .SFV fails where .sfv succeeds. The .haval row
// shows that the masks of the file dialog filter play no part: just the extension .haval256 and
// the additional extensions count.
const ExtCase kExtCases[] = {
    {"Sfv", ".sfv", true},
    {"Haval256", ".haval256", true},
    {"Ripemd160", ".ripemd160", true},
    {"DefaultAddExtCrc", ".crc", true},
    {"DefaultAddExtSha", ".sha", true},
    {"UpperCaseExtension", ".SFV", false},
    {"MixedCaseExtension", ".Md5", false},
    {"UpperCaseAddExt", ".CRC", false},
    {"HavalFilterMaskIsNotTheExtension", ".haval", false},
    {"WithoutDot", "sfv", false},
    {"Empty", "", false},
    {"Unrelated", ".txt", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileExtMatchTest, ::testing::ValuesIn(kExtCases),
                         [](const ::testing::TestParamInfo<ExtCase>& info) { return std::string(info.param.name); });

TEST_F(ChecksumTypeTableTest, ExtensionsMatchWhetherTypeIsEnabledOrNot)
{
    // Disabling all the types must change nothing below: .md5 is a main extension, .md5sum one
    // added by settings, and .crc a default addition of another type.
    for (tCHType& t : aCHTypes)
        t.bEnabled = false;
    aCHTypes[ecsMD5].AddExt = QStringList{QStringLiteral(".md5sum")};

    EXPECT_TRUE(FileExtMatchesChecksumFileType(QStringLiteral(".md5")));
    EXPECT_TRUE(FileExtMatchesChecksumFileType(QStringLiteral(".md5sum")));
    EXPECT_TRUE(FileExtMatchesChecksumFileType(QStringLiteral(".crc")));
}

TEST_F(ChecksumTypeTableTest, AddExtOfLastTypeMatchesAndRemovedDefaultDoesNot)
{
    // HAVAL is the last row, so a search that stopped one row early would miss both texts. Having
    // two entries also shows that the search goes beyond the first.
    aCHTypes[ecsHaval].AddExt = QStringList{QStringLiteral(".hv"), QStringLiteral(".haval")};
    // Once removed from the row, .crc must stop matching although aDefaultAddExt still lists it;
    // the search may consult the live row alone.
    aCHTypes[ecsSFV].AddExt.clear();

    EXPECT_TRUE(FileExtMatchesChecksumFileType(QStringLiteral(".haval")));
    EXPECT_TRUE(FileExtMatchesChecksumFileType(QStringLiteral(".hv")));
    EXPECT_FALSE(FileExtMatchesChecksumFileType(QStringLiteral(".crc")));
}

TEST_F(ChecksumTypeTableTest, EmptyAddExtEntryNeverMatchesEmptyText)
{
    // One empty entry per type gives an empty text something equal to find in each row. If that
    // counted as a match, a file without an extension would pass for a checksum file.
    for (tCHType& t : aCHTypes)
        t.AddExt = QStringList{QString()};

    EXPECT_FALSE(FileExtMatchesChecksumFileType(QString()));
}

}  // namespace
