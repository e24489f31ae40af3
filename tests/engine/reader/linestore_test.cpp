// SPDX-License-Identifier: GPL-3.0-or-later
#include "linegrammar.h"
#include "linestore.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

namespace {

// Feeds the same lists of lines to LineStore by three routes, line by line, from a whole
// QStringList and as UTF-8, and expects the same content, width and equality from each. The cases
// then go through keepOnly with several patterns, followed by an append, to show that a store
// stays usable after lines are dropped. A last test changes one of two copies and checks that the
// other keeps its lines and width. The QStringList in each case is the reference for what comes
// back.
struct StoreCase {
    const char* name;
    QStringList lines;
    bool wide;  // the lines take two bytes a character
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

std::vector<StoreCase> storeCases()
{
    const QString longest(maxChecksumLineLength, u'x');
    QStringList many;
    for (int i = 0; i < 30'000; ++i)
        many.append(QStringLiteral("%1  dir/f%2.bin").arg(i, 32, 16, QLatin1Char('0')).arg(i));
    QStringList manyThenWide = many;
    // The single Cyrillic letter comes last, so a store filled line by line has to change width
    // with 30,000 lines already in it, and those must still read back unchanged.
    manyThenWide.append(QString::fromUtf8("d41d8cd98f00b204e9800998ecf8427e  \xD1\x84.bin"));
    return {
        {"Empty", {}, false},
        {"OneEmptyLine", {QString()}, false},
        {"EmptyLinesAround", {QString(), QStringLiteral("a"), QString()}, false},
        {"Latin1UpToFF", {QString::fromUtf8("caf\xC3\xA9 \xC3\xBF"), QStringLiteral("b")}, false},
        {"FirstCharacterPastLatin1", {QStringLiteral("a"), QString(QChar(0x100))}, true},
        {"WideLineFirst", {QString::fromUtf8("\xD0\xB4.bin 0A1B2C3D"), QStringLiteral("e.bin 0A1B2C3D")}, true},
        {"SurrogatePair", {QString::fromUtf8("\xF0\x9F\x98\x80 x"), QStringLiteral("y")}, true},
        {"LongestLine", {longest, QStringLiteral("z"), longest}, false},
        // Past the size that comes straight from the system.
        {"ManyLines", many, false},
        {"ManyLinesThenOneWide", manyThenWide, true},
    };
}

class LineStoreCases : public ::testing::TestWithParam<StoreCase> {};

TEST_P(LineStoreCases, GivesBackTheLinesAppendedOrConverted)
{
    const StoreCase& c = GetParam();
    LineStore appended;
    for (const QString& line : c.lines)
        appended.append(line);
    const LineStore converted(c.lines);
    LineStore fromUtf8;
    for (const QString& line : c.lines) {
        const QByteArray bytes = line.toUtf8();
        fromUtf8.appendUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    const LineStore* const stores[] = {&appended, &converted, &fromUtf8};
    for (const LineStore* store : stores) {
        EXPECT_EQ(store->toStringList(), c.lines);
        EXPECT_EQ(store->size(), c.lines.size());
        EXPECT_EQ(store->isEmpty(), c.lines.isEmpty());
        EXPECT_EQ(store->isWide(), c.wide);
        EXPECT_EQ(store->join(u"\r\n"), c.lines.join(QStringLiteral("\r\n")));
        // A buffer used before, longer and shorter than the lines.
        QString line = QString(maxChecksumLineLength + 5, u'#');
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            // The same buffer goes from line to line, so lineInto has to set its length as well as
            // its characters. A leftover # or the tail of a longer line would fail the comparison.
            store->lineInto(i, line);
            // ASSERT leaves the test at the first wrong line, where EXPECT could report tens of
            // thousands of failures for the long cases.
            ASSERT_EQ(line, c.lines.at(i)) << i;
            ASSERT_EQ(store->lineLength(i), c.lines.at(i).size()) << i;
        }
    }
    EXPECT_TRUE(appended == converted);
    EXPECT_TRUE(fromUtf8 == converted);
}

TEST_P(LineStoreCases, KeepsTheChosenLinesInTheirOrder)
{
    const StoreCase& c = GetParam();
    const std::vector<std::vector<bool>> patterns = [&c] {
        const auto n = static_cast<std::size_t>(c.lines.size());
        // With no lines these are all empty. With one line, first, last and all are the same
        // pattern, and odd equals none.
        std::vector<bool> none(n, false), all(n, true), first(n, false), last(n, false), odd(n, false);
        if (n > 0) {
            first[0] = true;
            last[n - 1] = true;
        }
        for (std::size_t i = 1; i < n; i += 2)
            odd[i] = true;
        // The empty pattern at the end is shorter than any list that has lines. Lines past the end
        // of a pattern count as not kept, so it must empty the store.
        return std::vector<std::vector<bool>>{none, all, first, last, odd, {}};
    }();
    for (const std::vector<bool>& keep : patterns) {
        LineStore store(c.lines);
        const LineStore before = store;
        store.keepOnly(keep);
        QStringList expected;
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            if (static_cast<std::size_t>(i) < keep.size() && keep[static_cast<std::size_t>(i)])
                expected.append(c.lines.at(i));
        }
        EXPECT_EQ(store.toStringList(), expected);
        // A copy taken before is not changed with it.
        EXPECT_EQ(before.toStringList(), c.lines);
        // Appending after the removal shows that the end of the store was moved back too: the new
        // line must follow the last kept one, or be the first if none was kept.
        store.append(u"after");
        expected.append(QStringLiteral("after"));
        EXPECT_EQ(store.toStringList(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineStoreCases, ::testing::ValuesIn(storeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineStore, CopiesShareUntilOneChanges)
{
    LineStore first{QStringLiteral("a.bin 00000000")};
    const LineStore second = first;
    // The new line needs two bytes a character, so first changes width as well as content, while
    // second must stay narrow.
    first.append(QString::fromUtf8("\xD0\xB4.bin 11111111"));
    EXPECT_EQ(second.toStringList(), QStringList{QStringLiteral("a.bin 00000000")});
    EXPECT_FALSE(second.isWide());
    EXPECT_TRUE(first.isWide());
    first.clear();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second.size(), 1);
}

}  // namespace
