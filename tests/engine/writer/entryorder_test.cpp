// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryorder.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Test names and failures show a locale by its name.
static void PrintTo(const QLocale& locale, std::ostream* os)
{
    *os << locale.name().toStdString();
}

namespace {

// The order SFV lines had before the weights: the collator ignoring case,
// exact order between lines equal that way.
bool collatorLess(const QCollator& collator, const std::string& a, const std::string& b)
{
    const QString left = QString::fromStdString(a);
    const QString right = QString::fromStdString(b);
    const int folded = collator.compare(left, right);
    return folded != 0 ? folded < 0 : left.compare(right) < 0;
}

// Names built from pieces that collations treat differently: punctuation
// that sorts before or after letters, letters in both cases, digits,
// contractions of some locales ("ch", "aa", "cs", "ll"), dots, blanks, and
// characters outside ASCII, so that some lines take the weights and some the
// collator.
std::vector<std::string> trickyLines()
{
    static const char* const pieces[] = {"_", "[", "]", "a", "A", "B", "b", "z", "Z", "0", "1", "9", ".", "-",
                                         " ", "~", "!", "'", "ch", "CH", "aa", "Aa", "cs", "ll", "i", "I", "v",
                                         "w", "\xC3\xA9", "\xC3\x84", "\xC3\x9F", "\xC4\xB1", "\t", "^", "`", "{"};
    std::vector<std::string> lines = {"", "a", "A", "_", "[", "a b", "a_b", "a[b", "ab", "aB", "Ab", "AB",
                                      "a.b", "a-b", "file1", "file10", "file2", "File1", "x 0000", "x 000A"};
    QRandomGenerator random(20240301);
    for (int i = 0; i < 400; ++i) {
        std::string name;
        const int count = static_cast<int>(random.bounded(1, 6));
        for (int k = 0; k < count; ++k)
            name += pieces[random.bounded(static_cast<int>(std::size(pieces)))];
        if (random.bounded(2) == 0)
            name += " 0123ABCD";
        lines.push_back(name);
    }
    return lines;
}

class EntryOrderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EntryOrderTest, OrdersAsTheCollatorWithExactTieBreak)
{
    const QLocale locale(QString::fromLatin1(GetParam()));
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const EntryOrder order(locale);
    const std::vector<std::string> lines = trickyLines();
    for (const std::string& a : lines) {
        for (const std::string& b : lines)
            ASSERT_EQ(order.less(a, b), collatorLess(collator, a, b)) << '"' << a << "\" < \"" << b << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, EntryOrderTest,
                         ::testing::Values("C", "en_US", "de_DE", "fr_FR", "da_DK", "cs_CZ", "hu_HU", "sv_SE",
                                           "tr_TR", "es_ES", "cy_GB", "ja_JP", "lt_LT", "et_EE"),
                         [](const auto& info) { return std::string(info.param); });

// Every locale the system knows, once each.
std::vector<QLocale> everyLocale()
{
    std::vector<QLocale> locales;
    QStringList names;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (!names.contains(locale.name())) {
            names << locale.name();
            locales.push_back(locale);
        }
    }
    return locales;
}

// Sets of plain ASCII lines (the lines the weights order), each aimed at a
// way a collation can part from one weight per character.
struct LineSet {
    const char* name;
    std::vector<std::string> (*lines)();
};

void PrintTo(const LineSet& set, std::ostream* os)
{
    *os << set.name;
}

const LineSet kLineSets[] = {
    // A letter that sorts as another one and tells only after the rest of
    // the line ("y" as "i" in some Baltic collations), as names and as SFV
    // lines.
    {"LettersEqualAtFirstSight",
     [] {
         std::vector<std::string> lines;
         for (const char* name : {"y", "ia", "Yb", "ic", "i", "Y", "iz", "yz", "y0", "I b", "v", "w", "wa", "vb",
                                  "ij", "ja", "aa", "ab", "ch", "ci", "cz", "d", "oe", "ou", "ss", "th", "u"}) {
             lines.emplace_back(name);
             lines.push_back(std::string(name) + " 352441C2");
         }
         return lines;
     }},
    // Every printable character alone, before and after letters and digits.
    {"EveryCharacterAmongLetters",
     [] {
         std::vector<std::string> lines;
         for (char c = 0x20; c <= 0x7E; ++c) {
             const std::string one(1, c);
             for (const std::string& line : {one, one + "a", one + "Z", "a" + one, "a" + one + "b", "Y" + one})
                 lines.push_back(line);
         }
         return lines;
     }},
    {"MixedNames",
     [] {
         std::vector<std::string> lines;
         for (const std::string& line : trickyLines()) {
             if (EntryOrder::isPlainAscii(line) && lines.size() < 200)
                 lines.push_back(line);
         }
         return lines;
     }},
};

// The order of plain lines under a locale, as the writer uses it and as the
// collator gives it. The weights must agree with the collator wherever the
// order takes them: sorted by the collator, every line comes before its
// successor by the weights too, and since the weights order plain lines
// totally, that settles every pair.
class EntryOrderEveryLocaleTest : public ::testing::TestWithParam<std::tuple<QLocale, LineSet>> {
protected:
    // Opening a collator costs far more than a comparison: one of each kind
    // per locale serves every line set.
    static const EntryOrder& orderOf(const QLocale& locale)
    {
        static std::map<QString, std::unique_ptr<EntryOrder>> orders;
        auto& order = orders[locale.name()];
        if (!order)
            order = std::make_unique<EntryOrder>(locale);
        return *order;
    }
    static const QCollator& collatorOf(const QLocale& locale)
    {
        static std::map<QString, std::unique_ptr<QCollator>> collators;
        auto& collator = collators[locale.name()];
        if (!collator) {
            collator = std::make_unique<QCollator>(locale);
            collator->setCaseSensitivity(Qt::CaseInsensitive);
        }
        return *collator;
    }
};

TEST_P(EntryOrderEveryLocaleTest, OrdersPlainLinesAsTheCollator)
{
    const auto& [locale, set] = GetParam();
    const EntryOrder& order = orderOf(locale);
    const QCollator& collator = collatorOf(locale);
    std::vector<std::string> lines = set.lines();
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::sort(lines.begin(), lines.end(),
              [&collator](const std::string& a, const std::string& b) { return collatorLess(collator, a, b); });
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& a = lines[i - 1];
        const std::string& b = lines[i];
        ASSERT_TRUE(order.less(a, true, b, true) && !order.less(b, true, a, true))
            << '"' << a << "\" < \"" << b << "\" by the collator, not by the "
            << (order.usesAsciiWeights() ? "weights" : "collator");
    }
}

std::string localeTestName(const QLocale& locale)
{
    std::string name = locale.name().toStdString();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Locales, EntryOrderEveryLocaleTest,
                         ::testing::Combine(::testing::ValuesIn(everyLocale()), ::testing::ValuesIn(kLineSets)),
                         [](const auto& info) {
                             return localeTestName(std::get<0>(info.param)) + '_' + std::get<1>(info.param).name;
                         });

TEST(EntryOrderTest, UsesWeightsWhereLettersCollateOneByOne)
{
    // Whether it takes the weights is what makes it fast; the order above
    // is what makes it right. English collates letters one by one, Danish
    // reads "aa" as one letter.
    EXPECT_TRUE(EntryOrder(QLocale(QStringLiteral("en_US"))).usesAsciiWeights());
    EXPECT_FALSE(EntryOrder(QLocale(QStringLiteral("da_DK"))).usesAsciiWeights());
}

}  // namespace
