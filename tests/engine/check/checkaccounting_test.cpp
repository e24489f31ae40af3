// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkaccounting.h"
#include "checksumtypes.h"
#include "formatsettings.h"
#include "runvalues.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One call of fctFormatTime and the text it must give. With mode 0 the text is in words, with mode
// 1 it has the clock form with fixed-width fields; the same duration can be tried in both, as 0 is
// in the table below.
struct TimeCase {
    const char* name;
    qint64 milliseconds;
    int mode;
    const char* expected;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// type. With it a failing case is shown by its name; without it the row's raw bytes are printed.
void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << c.name;
}

// In words, hours, minutes and seconds that are zero are left out, but milliseconds stay: 3600005
// has no minutes or seconds part, and 2000 still ends in "0 msec(s)". 5000000000 does not fit in
// 32 bits: 1388 hours take 4996800000, and the 3200000 left over are 53 minutes and 20 seconds. In
// clock form 3723004 splits into 3600000 + 120000 + 3000 + 4, and the hours field grows past two
// digits when it must.
const TimeCase kTimeCases[] = {
    {"ZeroWords", 0, 0, "0 msec(s)"},
    {"MillisecondsOnly", 999, 0, "999 msec(s)"},
    {"MinuteSecondMillis", 61005, 0, "1 min(s), 1 sec(s), 5 msec(s)"},
    {"HourAndMillisNoEmptyParts", 3600005, 0, "1 hr(s), 5 msec(s)"},
    {"WholeSecondKeepsZeroMillis", 2000, 0, "2 sec(s), 0 msec(s)"},
    {"NegativeCountsAsZero", -50, 0, "0 msec(s)"},
    {"HoursBeyondThirtyTwoBits", 5000000000LL, 0, "1388 hr(s), 53 min(s), 20 sec(s), 0 msec(s)"},
    {"ClockForm", 3723004, 1, "01:02:03:004"},
    {"ClockFormZero", 0, 1, "00:00:00:000"},
    {"ClockFormManyHours", 360000000, 1, "100:00:00:000"},
};

class FormatTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatTimeTest, FormatsDuration)
{
    EXPECT_EQ(fctFormatTime(GetParam().milliseconds, GetParam().mode), QString::fromLatin1(GetParam().expected));
}

// The row's name becomes the last part of the test's name, so names must be unique within the
// table and hold only letters and digits; GoogleTest refuses blanks and duplicates.
INSTANTIATE_TEST_SUITE_P(Durations, FormatTimeTest, ::testing::ValuesIn(kTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One number is read in two units, so the second text is normally one unit above the first: 1536
// is 1.50 kByte as bytes and 1.50 MByte as kilobytes.
struct SizeCase {
    const char* name;
    qint64 value;
    const char* fileSize;   // sizeText of a size in bytes
    const char* totalSize;  // fTotalSize of a size in kilobytes
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The step to the next unit comes at exactly 1024, and sizes below it, negative ones too, are
// printed without decimals. GByte is the largest unit for the totals, so 1073741824 kilobytes give
// 1024.00 GByte. The last row would read 1.50 instead of 5.50 GByte if only the low 32 bits were
// used.
const SizeCase kSizeCases[] = {
    {"Negative", -5, "-5 byte(s)", "-5 kbyte(s)"},
    {"Zero", 0, "0 byte(s)", "0 kbyte(s)"},
    {"OneDigit", 7, "7 byte(s)", "7 kbyte(s)"},
    {"BelowOneK", 1023, "1023 byte(s)", "1023 kbyte(s)"},
    {"OneK", 1024, "1.00 kByte(s)", "1.00 MByte(s)"},
    {"OneAndAHalfK", 1536, "1.50 kByte(s)", "1.50 MByte(s)"},
    {"OneM", 1048576, "1.00 MByte(s)", "1.00 GByte(s)"},
    {"OneG", 1073741824, "1.00 GByte(s)", "1024.00 GByte(s)"},
    // Beyond 32 bits: a size is never cut to its low part.
    {"FiveAndAHalfG", 5905580032LL, "5.50 GByte(s)", "5632.00 GByte(s)"},
};

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, FormatsFileAndTotalSizes)
{
    // The C locale fixes the decimal point, so the expected texts do not depend on the settings of
    // the machine that runs the test.
    const FormatSettings formats(QLocale::c());
    EXPECT_EQ(sizeText(GetParam().value, formats), QString::fromLatin1(GetParam().fileSize));
    EXPECT_EQ(fTotalSize(GetParam().value, formats), QString::fromLatin1(GetParam().totalSize));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTextTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the suite name here, because the table-driven cases are registered with
// the prefix "Sizes/". The same 1536 as in the table now gets a comma, which shows that the
// separator comes from the settings passed in.
TEST(SizeTextTest, UsesTheUsersDecimalSeparator)
{
    const FormatSettings formats(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(sizeText(1536, formats), QStringLiteral("1,50 kByte(s)"));
}

// The second argument sets the width by its number of digits, not by its value: 12 has two digits,
// so 3 becomes "03", while 9 has one and adds nothing. The minus sign of a count is not a digit,
// so -100 pads to three.
TEST(ZeroPadNumberTest, PadsToTheDigitsOfTheCount)
{
    EXPECT_EQ(ZeroPadNumber(3, 12), QStringLiteral("03"));
    EXPECT_EQ(ZeroPadNumber(3, 100), QStringLiteral("003"));
    EXPECT_EQ(ZeroPadNumber(3, 9), QStringLiteral("3"));
    EXPECT_EQ(ZeroPadNumber(12, 12), QStringLiteral("12"));
    EXPECT_EQ(ZeroPadNumber(7, -100), QStringLiteral("007"));
    EXPECT_EQ(ZeroPadNumber(0, 100), QStringLiteral("000"));
    EXPECT_EQ(ZeroPadNumber(20000, 20000), QStringLiteral("20000"));
    // A number with more digits than the count keeps them all.
    EXPECT_EQ(ZeroPadNumber(123, 12), QStringLiteral("123"));
    // The sign of the number itself does take up a place: for a width of three, "-4" gets a single
    // zero, placed after the sign.
    EXPECT_EQ(ZeroPadNumber(-4, 100), QStringLiteral("-04"));
}

// One step of the outcome merge: the value held, the value merged into it and the value that must
// result.
struct MergeCase {
    const char* name;
    eProgressResult before;
    eProgressResult merged;
    eProgressResult after;
};

void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Warning and error combine to the same value in either order, and once both are held neither of
// them alone takes the value back. eprOK is different: it replaces even the combined value, so
// merging it late discards the problems noted before.
const MergeCase kMergeCases[] = {
    {"NoneTakesWarning", eprNone, eprWarning, eprWarning},
    {"OkTakesError", eprOK, eprError, eprError},
    {"WarningThenError", eprWarning, eprError, eprWarningPlusError},
    {"ErrorThenWarning", eprError, eprWarning, eprWarningPlusError},
    {"BothStayOnWarning", eprWarningPlusError, eprWarning, eprWarningPlusError},
    {"BothStayOnError", eprWarningPlusError, eprError, eprWarningPlusError},
    {"ErrorStaysError", eprError, eprError, eprError},
    {"OkWinsOverBoth", eprWarningPlusError, eprOK, eprOK},
};

class OutcomeMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(OutcomeMergeTest, MergesByTheRule)
{
    // SetprCurrent changes its first argument in place, and the parameter is const, so the merge
    // works on a copy.
    eProgressResult value = GetParam().before;
    SetprCurrent(value, GetParam().merged);
    EXPECT_EQ(value, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomeMergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A byte takes two hex digits, so the length follows from the digest's size: 8 for CRC32, 32 for
// MD5, 48 for Tiger192, 64 for Haval and 128 for SHA512. Both letter cases are accepted.
TEST(WellFormedDigestTest, NeedsTheTypesLengthInHexDigits)
{
    EXPECT_TRUE(isWellFormedDigest(ecsSFV, QStringLiteral("352441c2")));
    // Seven digits, one short; the next line has the right length but letters that are not hex.
    EXPECT_FALSE(isWellFormedDigest(ecsSFV, QStringLiteral("352441C")));
    EXPECT_FALSE(isWellFormedDigest(ecsSFV, QStringLiteral("ZZZZZZZZ")));
    EXPECT_TRUE(isWellFormedDigest(ecsMD5, QStringLiteral("900150983CD24FB0D6963F7D28E17F72")));
    EXPECT_FALSE(isWellFormedDigest(ecsMD5, QStringLiteral("900150983CD24FB0D6963F7D28E17F7")));
    EXPECT_TRUE(isWellFormedDigest(ecsTiger192, QString(48, u'a')));
    EXPECT_TRUE(isWellFormedDigest(ecsHaval, QString(64, u'0')));
    EXPECT_TRUE(isWellFormedDigest(ecsSHA512, QString(128, u'F')));
    EXPECT_FALSE(isWellFormedDigest(ecsSHA512, QString(64, u'F')));
    EXPECT_FALSE(isWellFormedDigest(ecsSHA1, QString()));
}

// The last argument tells whether the list is sorted, and it also decides how letter case counts.
// The sorted list is in code point order, where "B" comes before "b"; the two paths that differ
// only in case are therefore separate entries, and "/A/b.sfv" matches neither.
TEST(StringListIndexOfTest, SortedListsSearchExactlyOthersIgnoreCase)
{
    const QStringList sorted{QStringLiteral("/a/B.sfv"), QStringLiteral("/a/b.sfv"), QStringLiteral("/c/x.md5")};
    EXPECT_EQ(MyStringListIndexOf(sorted, QStringLiteral("/a/b.sfv"), true), 1);
    EXPECT_EQ(MyStringListIndexOf(sorted, QStringLiteral("/A/b.sfv"), true), -1);
    const QStringList unsorted{QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("ALPHA")};
    // Two entries match when case is ignored, and the first one's index is returned.
    EXPECT_EQ(MyStringListIndexOf(unsorted, QStringLiteral("Alpha"), false), 1);
    EXPECT_EQ(MyStringListIndexOf(unsorted, QStringLiteral("beta"), false), -1);
}

// The results and the parsed entries are globals shared by the tests of the program. They are
// reset before each test, so that the entry added here gets index 0, and again afterwards, so that
// nothing is left for the next test.
class ResultAccountingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRunValues();
        findOrAddResultEntry(RunResults, QStringLiteral("/t/x.sfv"), ecsSFV);
        // The first folder ends in a delimiter and the second does not, so both ways of joining
        // folder and name are exercised.
        aCSEntries = {tCSEntry{QStringLiteral("Movie.Part1.avi"), QStringLiteral("/t/"), QStringLiteral("00000000")},
                      tCSEntry{QStringLiteral("b.bin"), QStringLiteral("/t/sub"), QStringLiteral("11111111")}};
    }
    void TearDown() override { resetRunValues(); }
};

// The arguments are the index of the result entry, the index of the parsed entry, and the flags
// for missing and skipped. With neither flag the file counts as bad. The third call sets both
// flags and raises only the skipped count, so missing stays at 1.
TEST_F(ResultAccountingTest, IncBadMissFilesRecordsFullPathsAndSkippedWins)
{
    IncBadMissFiles(0, 0, false, false);
    IncBadMissFiles(0, 1, true, false);
    IncBadMissFiles(0, 1, true, true);
    const tFREntry& e = RunResults.Content[0];
    EXPECT_EQ(e.iBadFiles, 1);
    EXPECT_EQ(e.iMissingFiles, 1);
    EXPECT_EQ(e.iSkippedFiles, 1);
    EXPECT_EQ(e.sBadFilenames, QStringList{QStringLiteral("/t/Movie.Part1.avi")});
    // A folder without its delimiter gets one.
    EXPECT_EQ(e.sMissingFilenames, QStringList{QStringLiteral("/t/sub/b.bin")});
    EXPECT_EQ(e.sSkippedFilenames, QStringList{QStringLiteral("/t/sub/b.bin")});
    // There is one result entry and there are two parsed ones, so index 3 here and index 7 in the
    // next call are out of range. Neither may change the bad count.
    IncBadMissFiles(3, 0, false, false);
    IncBadMissFiles(0, 7, false, false);
    EXPECT_EQ(RunResults.Content[0].iBadFiles, 1);
}

// Part of a name is enough for a match: "part1" is found inside "Movie.Part1.avi".
TEST_F(ResultAccountingTest, FileNameInChecksumEntriesIsASubstringTestIgnoringCase)
{
    EXPECT_TRUE(FileNameInChecksumEntries(QStringLiteral("part1")));
    EXPECT_TRUE(FileNameInChecksumEntries(QStringLiteral("MOVIE.PART1.AVI")));
    EXPECT_FALSE(FileNameInChecksumEntries(QStringLiteral("part2")));
}

TEST_F(ResultAccountingTest, RunTotalsAddUpTheEntries)
{
    RunResults.Content[0].iOKFiles = 3;
    RunResults.Content[0].iBadFiles = 1;
    const int second = findOrAddResultEntry(RunResults, QStringLiteral("/t/y.md5"), ecsMD5);
    RunResults.Content[second].iMissingFiles = 2;
    RunResults.Content[second].iSkippedFiles = 4;
    // A stale value from an earlier run. The total must come out as 3, so ResetTotalCounters has
    // to run before the entries are added up.
    TotalGood = 99;
    ResetTotalCounters();
    // The argument is the number of entries to add up, two here; good and bad come from the first,
    // missing and skipped from the second.
    addRunTotals(RunResults.iaFileLen);
    EXPECT_EQ(TotalGood, 3);
    EXPECT_EQ(TotalBad, 1);
    EXPECT_EQ(TotalMissing, 2);
    EXPECT_EQ(TotalSkipped, 4);
}

}  // namespace
