// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwztnthistory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Both ends are included: prefix "x" with 1 and 3 gives x1, x2, x3. If first is greater than last
// the list is empty.
QStringList numbered(const QString& prefix, int first, int last)
{
    QStringList texts;
    for (int i = first; i <= last; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

// The main window's move-target history.
void configureAsMoveHistory(TKWZTntHistory& history)
{
    // A text already listed moves to the top, and by the second flag a new one goes there too, so
    // the latest target is always entry 0.
    history.SetIfExistsPlaceFirst(true);
    history.SetIfNotExistsPlaceLast(false);
}

TEST(TntHistory, StartsEmptyWithTenItemsAndNoPlacementFlags)
{
    // Tests that do not call configureAsMoveHistory rely on these defaults.
    TKWZTntHistory history;
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.MaxItems(), 10);
    EXPECT_FALSE(history.IfExistsPlaceFirst());
    EXPECT_FALSE(history.IfNotExistsPlaceLast());
}

TEST(TntHistory, KeepsTheTenNewestNewestFirst)
{
    TKWZTntHistory history;
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);
    // Eleven texts for ten places: /t10 goes in on top and /t0 falls off the end.
    for (const QString& text : numbered(QStringLiteral("/t"), 0, 10))
        history.AddItem(text);
    EXPECT_EQ(history.items(), QStringList({"/t10", "/t9", "/t8", "/t7", "/t6", "/t5", "/t4",
                                            "/t3", "/t2", "/t1"}));
    // One signal for each added text; the entry dropped by the last one does not add another.
    EXPECT_EQ(changes.count(), 11);
}

TEST(TntHistory, ListedTextMovesToTheTopIgnoringCase)
{
    TKWZTntHistory history;
    configureAsMoveHistory(history);
    // Added in reverse, so the list reads /a/ to /e/ and /d/ stands at index 3.
    for (const char* text : {"/e/", "/d/", "/c/", "/b/", "/a/"})
        history.AddItem(QString::fromLatin1(text));
    ASSERT_EQ(history.IndexOf(QStringLiteral("/d/")), 3);
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);
    history.AddItem(QStringLiteral("/D/"));
    // The entry moves but keeps its stored spelling: "/D/" finds "/d/" and does not replace it.
    EXPECT_EQ(history.items(), QStringList({"/d/", "/a/", "/b/", "/c/", "/e/"}));
    // The move counts as one change, not as a removal and an insertion.
    EXPECT_EQ(changes.count(), 1);
}

TEST(TntHistory, ListedTextStaysWithoutPlaceFirstButStillReportsAChange)
{
    TKWZTntHistory history;
    for (const char* text : {"c", "b", "a"})
        history.AddItem(QString::fromLatin1(text));
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);
    // Matches "c" at index 2. Without the place-first flag nothing moves, but the signal is still
    // sent, so a listener cannot take it as proof of a new order.
    history.AddItem(QStringLiteral("C"));
    EXPECT_EQ(history.items(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(changes.count(), 1);
}

TEST(TntHistory, CaseSensitiveHistoryKeepsTextsThatDifferInCase)
{
    TKWZTntHistory history;
    configureAsMoveHistory(history);
    // Must come before the adds, as the default comparison would treat the two paths as one entry.
    history.setCaseSensitivity(Qt::CaseSensitive);
    history.AddItem(QStringLiteral("/mnt/Backup/"));
    history.AddItem(QStringLiteral("/mnt/backup/"));
    EXPECT_EQ(history.items(), QStringList({"/mnt/backup/", "/mnt/Backup/"}));
    // The lookup follows the same setting as adding does.
    EXPECT_EQ(history.IndexOf(QStringLiteral("/MNT/BACKUP/")), -1);
}

TEST(TntHistory, EmptyTextChangesNothing)
{
    TKWZTntHistory history;
    history.AddItem(QStringLiteral("a"));
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);
    history.AddItem(QString());
    EXPECT_EQ(history.items(), QStringList({"a"}));
    EXPECT_EQ(changes.count(), 0);
}

TEST(TntHistory, PlaceLastMakesRoomAtTheEndThenAppends)
{
    TKWZTntHistory history;
    history.SetIfNotExistsPlaceLast(true);
    history.SetMaxItems(3);
    for (const char* text : {"a", "b", "c", "d"})
        history.AddItem(QString::fromLatin1(text));
    // The list is full at a, b, c when d arrives: the last entry c gives way and d takes its
    // place, so the oldest two stay.
    EXPECT_EQ(history.items(), QStringList({"a", "b", "d"}));
}

TEST(TntHistory, MaxItemsZero)
{
    TKWZTntHistory last;
    last.SetIfNotExistsPlaceLast(true);
    last.SetMaxItems(0);
    last.AddItem(QStringLiteral("a"));
    last.AddItem(QStringLiteral("b"));
    // Room is made before the text is appended, so the newest text remains even with a limit of
    // zero: b pushes out a.
    EXPECT_EQ(last.items(), QStringList({"b"}));

    TKWZTntHistory first;
    first.SetMaxItems(0);
    first.AddItem(QStringLiteral("a"));
    // With new texts placed at the top, the same limit leaves the list empty.
    EXPECT_EQ(first.Count(), 0);
}

TEST(TntHistory, LoweringMaxItemsDropsTheLastEntriesRaisingDropsNothing)
{
    TKWZTntHistory history;
    for (const QString& text : numbered(QStringLiteral("x"), 1, 10))
        history.AddItem(text);
    // A copy of x10 down to x1, kept to compare with after the list has been cut.
    const QStringList all = history.items();
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);

    history.SetMaxItems(5);
    EXPECT_EQ(history.items(), all.mid(0, 5));
    // Five entries go at once but one change is reported.
    EXPECT_EQ(changes.count(), 1);

    // The same limit and a higher one send no signal, and the entries dropped earlier do not come
    // back.
    history.SetMaxItems(5);
    history.SetMaxItems(8);
    EXPECT_EQ(history.items(), all.mid(0, 5));
    EXPECT_EQ(history.MaxItems(), 8);
    EXPECT_EQ(changes.count(), 1);

    // A negative limit is taken as zero, which empties the list.
    history.SetMaxItems(-4);
    EXPECT_EQ(history.MaxItems(), 0);
    EXPECT_EQ(history.Count(), 0);
}

TEST(TntHistory, IndexesOutsideTheList)
{
    TKWZTntHistory history;
    for (const char* text : {"c", "b", "a"})
        history.AddItem(QString::fromLatin1(text));
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);
    // The nearest indexes outside the valid range of 0 to 2.
    for (int index : {-1, history.Count()}) {
        try {
            history.GetItem(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Index out of bounds (" + std::to_string(index) + ")");
        }
        // Deleting by a bad index is silently ignored, unlike GetItem, which throws.
        history.DeleteItem(index);
    }
    history.DeteteItem(QStringLiteral("z"));
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(changes.count(), 0);

    // Deleting by text ignores case as well, so "B" removes "b"; an unknown text such as "z" above
    // does nothing.
    history.DeteteItem(QStringLiteral("B"));
    EXPECT_EQ(history.items(), QStringList({"a", "c"}));
    EXPECT_EQ(history.GetItem(1), QStringLiteral("c"));
    EXPECT_EQ(changes.count(), 1);
}

TEST(TntHistory, ClearReportsAChangeEvenWhenEmpty)
{
    TKWZTntHistory history;
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);
    // Unlike adding an empty text, this sends the signal even though there is nothing to remove.
    history.Clear();
    EXPECT_EQ(changes.count(), 1);
}

struct LoadCase {
    const char* name;
    // The limit as it was stored, which may lie outside the range that expectedMax allows.
    int maxCount;
    QStringList stored;  // Entry1 first
    int expectedMax;
    QStringList expected;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The limit is brought into 0 to 10, so 25 becomes 10 and -2 becomes 0. The results match adding
// the entries from last to first: in the last row /b/ goes in, then /A/, the empty one is skipped,
// and /a/ finds /A/ and keeps that spelling.
const LoadCase kLoadCases[] = {
    {"KeepsStoredOrder", 10, {"/n/", "/m/", "/o/"}, 10, {"/n/", "/m/", "/o/"}},
    {"ClampsAboveTen", 25, numbered("/f", 1, 12), 10, numbered("/f", 1, 10)},
    {"SmallLimitKeepsNewest", 3, {"/1/", "/2/", "/3/", "/4/", "/5/"}, 3, {"/1/", "/2/", "/3/"}},
    {"NegativeLimitIsZero", -2, {"/1/"}, 0, {}},
    {"SkipsEmptyAndDuplicateEntries", 10, {"/a/", "", "/A/", "/b/"}, 10, {"/A/", "/b/"}},
};

class TntHistoryLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TntHistoryLoad, RestoresStoredEntriesWithoutAChange)
{
    const LoadCase& c = GetParam();
    TKWZTntHistory history;
    configureAsMoveHistory(history);
    // Must be gone after loading, since loading replaces the list and does not add to it.
    history.AddItem(QStringLiteral("/old/"));
    // Created after the add above, so a count of zero speaks for the loading alone.
    QSignalSpy changes(&history, &TKWZTntHistory::OnChange);
    loadHistoryEntries(history, c.maxCount, c.stored);
    EXPECT_EQ(history.MaxItems(), c.expectedMax);
    EXPECT_EQ(historyEntries(history), c.expected);
    EXPECT_EQ(changes.count(), 0);

    TKWZTntHistory again;
    configureAsMoveHistory(again);
    // Saving and loading again must give the same list, or the order would flip or shift with each
    // program start.
    loadHistoryEntries(again, c.maxCount, historyEntries(history));
    EXPECT_EQ(historyEntries(again), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Stored, TntHistoryLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
