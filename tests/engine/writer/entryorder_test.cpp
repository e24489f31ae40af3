#include "entryorder.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(EntryOrderTest, UsesWeightsWhereLettersCollateOneByOne)
{
    // Whether it takes the weights is what makes it fast; the order above
    // is what makes it right. English collates letters one by one, Danish
    // reads "aa" as one letter.
    EXPECT_TRUE(EntryOrder(QLocale(QStringLiteral("en_US"))).usesAsciiWeights());
    EXPECT_FALSE(EntryOrder(QLocale(QStringLiteral("da_DK"))).usesAsciiWeights());
}

}  // namespace
