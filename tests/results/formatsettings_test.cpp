#include "formatsettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

struct FloatCase {
    const char* name;
    QLocale::Language language;
    double value;
    int minDecimals;
    int maxDecimals;
    const char* expected;
};

void PrintTo(const FloatCase& row, std::ostream* os)
{
    *os << row.name;
}

const FloatCase kFloatCases[] = {
    {"TwoDecimalsPadded", QLocale::C, 1.5, 2, 2, "1.50"},
    {"LargeNumberWithoutGrouping", QLocale::English, 3000000000.0, 2, 2, "3000000000.00"},
    {"GermanCommaWithoutGrouping", QLocale::German, 1234567.5, 2, 2, "1234567,50"},
    {"RoundsHalfUp", QLocale::C, 0.125, 2, 2, "0.13"},
    {"OptionalDecimalDropped", QLocale::C, 1.5, 1, 2, "1.5"},
    {"RequiredDecimalKept", QLocale::C, 2.0, 1, 2, "2.0"},
    {"OptionalDecimalKept", QLocale::C, 2.0 / 3.0, 1, 2, "0.67"},
    {"GermanOptionalDecimal", QLocale::German, 0.5, 1, 2, "0,5"},
    {"TinyNegativeHasNoSign", QLocale::C, -0.001, 2, 2, "0.00"},
    {"NotANumberIsZero", QLocale::C, std::numeric_limits<double>::quiet_NaN(), 2, 2, "0.00"},
    {"NoDecimalsAtAll", QLocale::C, 7.4, 0, 0, "7"},
};

class FormatFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloat, FollowsPictureAndLocale)
{
    const FloatCase& row = GetParam();
    const FormatSettings formats{QLocale(row.language)};
    EXPECT_EQ(formats.formatFloat(row.value, row.minDecimals, row.maxDecimals), QString::fromLatin1(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Pictures, FormatFloat, ::testing::ValuesIn(kFloatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatSettings, StartsWithTheLocaleFormatsWithoutTimeZone)
{
    const FormatSettings formats{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(formats.formatDate(QDate(2024, 3, 1)), QStringLiteral("01.03.24"));
    EXPECT_EQ(formats.formatTime(QTime(14, 3, 10)), QStringLiteral("14:03:10"));
}

TEST(FormatSettings, CommentFormatsStayOnceSwitched)
{
    FormatSettings formats{QLocale(QLocale::German, QLocale::Germany)};
    formats.useChecksumCommentFormats();
    EXPECT_EQ(formats.formatDate(QDate(2024, 3, 1)), QStringLiteral("2024-03-01"));
    EXPECT_EQ(formats.formatTime(QTime(14, 3, 10)), QStringLiteral("14-03.10"));
    EXPECT_EQ(formats.formatTime(QTime(9, 5, 7)), QStringLiteral("09-05.07"));
    // The decimal separator is not part of the switch.
    EXPECT_EQ(formats.formatFloat(1.5, 2, 2), QStringLiteral("1,50"));
}

}  // namespace
