// SPDX-License-Identifier: GPL-3.0-or-later
#include "unitconversion.h"
#include "units.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

// Checks how byte counts, millisecond counts and speeds are turned into numbers for a chosen unit,
// and how times and unit names are written as text. The size, time and speed tables each feed one
// parameterized test, which passes a row's unit and amount to the function and compares the result
// with the row's expected value. Rows with a unit outside the known range pin the fallback:
// megabytes, seconds, or megabytes per second. The constants below keep the expected speeds
// readable.
constexpr double KiB = 1024.0;
constexpr double MiB = KiB * 1024;
constexpr double GiB = MiB * 1024;
constexpr double TiB = GiB * 1024;

// The name becomes part of the test's name, so it must be unique in its table and hold letters,
// digits or underscores only.
struct SizeCase {
    const char* name;
    int unit;
    qint64 bytes;
    double expected;
};

// GoogleTest finds this overload by the row's type and prints the name when a row fails, rather
// than the bytes of the struct.
void PrintTo(const SizeCase& row, std::ostream* os)
{
    *os << row.name;
}

const SizeCase kSizeCases[] = {
    {"Bytes", efsByte, 1536, 1536},
    {"KiloBytes", efsKByte, 1536, 1.5},
    {"MegaBytes", efsMByte, 3 * 1048576LL, 3},
    {"GigaBytes", efsGByte, 5 * 1073741824LL, 5},
    {"TeraBytes", efsTByte, 1099511627776LL / 4, 0.25},
    {"UnsetChooserIsMegaBytes", -1, 1048576, 1},
    {"UnknownUnitIsMegaBytes", 5, 2097152, 2},
    // Single precision would give 3000000000 and 16777216 here.
    {"BytesKeepTheLastDigit", efsByte, 3000000001LL, 3000000001.0},
    {"KiloBytesKeepTheLastDigit", efsKByte, 16777217LL * 1024, 16777217},
};

class FctSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FctSize, ConvertsBytesInPowersOf1024)
{
    EXPECT_DOUBLE_EQ(fctSize(GetParam().unit, GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Units, FctSize, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimeCase {
    const char* name;
    int unit;
    qint64 milliseconds;
    double expected;
};

void PrintTo(const TimeCase& row, std::ostream* os)
{
    *os << row.name;
}

// All but the first and last rows expect 1.5, which a whole-number division would cut to 1:
// 129600000 / 86400000 is 1.5 days.
const TimeCase kTimeCases[] = {
    {"Milliseconds", etMSecs, 1500, 1500},
    {"Seconds", etSecs, 1500, 1.5},
    {"Minutes", etMins, 90000, 1.5},
    {"Hours", etHours, 5400000, 1.5},
    {"Days", etDays, 129600000, 1.5},
    {"UnknownUnitIsSeconds", 9, 2500, 2.5},
};

class FctTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FctTime, ConvertsMilliseconds)
{
    EXPECT_DOUBLE_EQ(fctTime(GetParam().unit, GetParam().milliseconds), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Units, FctTime, ::testing::ValuesIn(kTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 1.5 MiB good and 0.5 MiB bad in two seconds: 1 MiB per second.
struct SpeedCase {
    const char* name;
    int unit;
    double expected;
};

void PrintTo(const SpeedCase& row, std::ostream* os)
{
    *os << row.name;
}

// An item number is the size's index plus five times the time's index: 7 is 1 * 5 + 2, megabytes
// per minute, so 1 MiB per second gives 60.
const SpeedCase kSpeedCases[] = {
    {"BytesPerSecond", 0, MiB},
    {"KiloBytesPerSecond", 1, KiB},
    {"MegaBytesPerSecond", 2, 1},
    {"GigaBytesPerSecond", 3, 1 / KiB},
    {"TeraBytesPerSecond", 4, 1 / MiB},
    {"BytesPerMinute", 5, MiB * 60},
    {"KiloBytesPerMinute", 6, KiB * 60},
    {"MegaBytesPerMinute", 7, 60},
    {"GigaBytesPerMinute", 8, 60 / KiB},
    {"TeraBytesPerMinute", 9, 60 / MiB},
    {"BytesPerHour", 10, MiB * 3600},
    {"KiloBytesPerHour", 11, KiB * 3600},
    {"MegaBytesPerHour", 12, 3600},
    {"GigaBytesPerHour", 13, 3600 / KiB},
    {"TeraBytesPerHour", 14, 3600 / MiB},
    {"UnsetChooserIsMegaBytesPerSecond", -1, 1},
    {"UnknownItemIsMegaBytesPerSecond", 15, 1},
};

class FctSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(FctSpeed, DividesBothSizesByTheTimeInTheItemsUnits)
{
    // 1572864 + 524288 is 2097152 bytes, and over 2000 ms that makes 1048576 bytes per second.
    // Leaving out either size would change the result.
    EXPECT_DOUBLE_EQ(fctSpeed(GetParam().unit, 1572864, 524288, 2000), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Units, FctSpeed, ::testing::ValuesIn(kSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FctSpeedLimits, ZeroTimeGivesZero)
{
    // The range takes in the unset chooser, -1, and one item past the last.
    for (int unit = -1; unit <= speedUnitCount; ++unit)
        EXPECT_EQ(fctSpeed(unit, 1048576, 1, 0), 0.0) << unit;
}

TEST(FctSpeedLimits, SizesNearTheLimitDoNotWrap)
{
    const qint64 big = std::numeric_limits<qint64>::max();
    // The sum of both sizes does not fit a qint64, so it has to be formed in floating point; over
    // one second it is itself the result.
    EXPECT_DOUBLE_EQ(fctSpeed(0, big, big, 1000), 2.0 * static_cast<double>(big));
}

TEST(ClockTimeText, WritesHoursMinutesSecondsAndMilliseconds)
{
    EXPECT_EQ(clockTimeText(0), QStringLiteral("00:00:00:000"));
    // 3723004 is 3600000 + 2 * 60000 + 3 * 1000 + 4.
    EXPECT_EQ(clockTimeText(3723004), QStringLiteral("01:02:03:004"));
    EXPECT_EQ(clockTimeText(59999), QStringLiteral("00:00:59:999"));
    // More than 49.7 days, beyond a 32-bit millisecond count.
    EXPECT_EQ(clockTimeText(360000000LL * 15), QStringLiteral("1500:00:00:000"));
    // A negative time is written as zero, not with a minus sign.
    EXPECT_EQ(clockTimeText(-5), QStringLiteral("00:00:00:000"));
}

TEST(UnitTexts, SpeedItemsPairSizesWithSecondsMinutesAndHours)
{
    const QStringList speeds = speedUnitTexts();
    // A wrong count ends the test here, before at() could reach past the list.
    ASSERT_EQ(speeds.size(), speedUnitCount);
    EXPECT_EQ(speeds.at(0), QStringLiteral("byte(s)/s"));
    EXPECT_EQ(speeds.at(2), QStringLiteral("MByte(s)/s"));
    EXPECT_EQ(speeds.at(6), QStringLiteral("kByte(s)/min"));
    EXPECT_EQ(speeds.at(14), QStringLiteral("TByte(s)/hr"));
    EXPECT_EQ(sizeUnitTexts(),
              (QStringList{"byte(s)", "kByte(s)", "MByte(s)", "GByte(s)", "TByte(s)"}));
}

}  // namespace
