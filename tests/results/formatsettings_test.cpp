// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatsettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// Checks how FormatSettings turns numbers, dates and times into text. A table gives single cases
// for the decimals and the locale, and a second test compares many values with Qt's own fixed
// notation in four locales. The last two cover the date and time formats before and after the
// switch to the comment formats, which a FormatSettings object carries as its own state.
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

// formatFloat writes fixed notation itself where the locale has ASCII
// digits; Qt's own fixed notation is the reference. The values take in
// exact halves (0.125, 2.5), values just below and above a half, the largest
// and smallest magnitudes, and numbers of all sizes drawn from a fixed seed.
TEST(FormatFloatAgainstQt, WholeDecimalsMatchTheLocaleFixedNotation)
{
    std::vector<double> values = {0.0, -0.0, 0.125, 0.375, 2.5, 0.5, 1.5, 0.005, 1.005, 2.675, 9.995, 0.999999,
                                  1e15 + 0.5, 123456789.125, 1e20, 1e25, 1.7976931348623157e308,
                                  5e-324, 2.2250738585072014e-308, 1e-7, 4503599627370495.5, 9007199254740993.0,
                                  1024.0 / 1024, 1536.0 / 1024, 3221225472.0 / 1024 / 1024 / 1024};
    quint64 state = 0x5A616E64656CULL;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned overflow wraps, so this generator gives the same numbers in each run and a
        // failure can be repeated.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 53 bits, which a double holds exactly; dividing by 2 to the 53rd gives
        // a value from 0 up to but not including 1.
        const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0;
        // The exponent runs from -60 to 79, so tiny and huge values both occur.
        values.push_back(std::ldexp(mantissa, static_cast<int>((state >> 3) % 140) - 60));
    }
    for (const QLocale::Language language : {QLocale::C, QLocale::German, QLocale::French, QLocale::Arabic}) {
        QLocale reference(language);
        // formatFloat writes no group separators, so the reference must leave them out too.
        reference.setNumberOptions(reference.numberOptions() | QLocale::OmitGroupSeparator);
        const FormatSettings formats{QLocale(language)};
        for (const double value : values) {
            for (const int decimals : {0, 1, 2, 3}) {
                QString expected = reference.toString(value, 'f', decimals);
                // Negative zero also equals 0; the reference is then taken from plain zero, as
                // formatFloat gives no sign.
                if (value == 0)
                    expected = reference.toString(0.0, 'f', decimals);
                ASSERT_EQ(formats.formatFloat(value, decimals, decimals), expected)
                    << QLocale::languageToString(language).toStdString() << ' ' << value << ' ' << decimals;
            }
        }
    }
}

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
    // The switched time has a hyphen and then a dot, and keeps leading zeros, as 9:05:07 shows
    // below.
    EXPECT_EQ(formats.formatTime(QTime(14, 3, 10)), QStringLiteral("14-03.10"));
    EXPECT_EQ(formats.formatTime(QTime(9, 5, 7)), QStringLiteral("09-05.07"));
    // The decimal separator is not part of the switch.
    EXPECT_EQ(formats.formatFloat(1.5, 2, 2), QStringLiteral("1,50"));
}

}  // namespace
