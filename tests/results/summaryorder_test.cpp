// SPDX-License-Identifier: GPL-3.0-or-later
#include "badmissingmodel.h"
#include "colourrule.h"
#include "formatsettings.h"
#include "modelcheck.h"
#include "rowsort.h"
#include "rowwriters.h"
#include "runresults.h"
#include "summarymodel.h"
#include "summaryselection.h"

#include <QPersistentModelIndex>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

namespace {

// ---- Comparing cells ----

struct CompareCase {
    const char* name;
    // The cases below use 0 for text that ignores case, 1 for integers and 2 for decimals.
    int kind;
    const char* s1;
    const char* s2;
    // Expected sign of s1 against s2: -1 when s1 sorts first, 0 when they tie, 1 when s1 sorts
    // last.
    int sign;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the struct as raw bytes.
void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << c.name;
}

class CellCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CellCompareTest, GivesTheSignOfTheOrder)
{
    const CompareCase& c = GetParam();
    // The fixed C locale keeps the decimal point and digit grouping independent of the machine
    // that runs the test.
    const CellComparer comparer(c.kind, QLocale::c());
    const int result = comparer.compare(QString::fromUtf8(c.s1), QString::fromUtf8(c.s2));
    // Reduces the result to -1, 0 or 1, so the comparer is free to return any magnitude.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    // Swapped operands give the opposite sign.
    const int swapped = comparer.compare(QString::fromUtf8(c.s2), QString::fromUtf8(c.s1));
    EXPECT_EQ((swapped > 0) - (swapped < 0), -c.sign);
}

// In the case at the ends of the range, 2147483647 minus -2147483648 is 4294967295, which wraps to
// -1 in 32 bits and would claim the larger value sorts first. The case beyond 32 bits needs a
// wider type even to hold its operands.
const CompareCase kCompareCases[] = {
    {"IntegersByValue", 1, "3", "10", -1},
    // A subtraction of the two would overflow and give the wrong sign.
    {"IntegersAtTheEndsOfTheRange", 1, "2147483647", "-2147483648", 1},
    {"IntegersBeyond32Bits", 1, "9000000000", "-9000000000", 1},
    {"TextBeforeIntegers", 1, "x", "5", -1},
    {"TextsInIntegerColumnByText", 1, "b", "A", 1},
    {"EqualIntegers", 1, "007", "7", 0},
    {"DecimalsByValue", 2, "3000000000.00", "1.00", 1},
    {"TextBeforeDecimals", 2, "n/a", "0.00", -1},
    {"InfinityIsNoNumber", 2, "inf", "1.00", -1},
    {"TextIgnoresCase", 0, "b", "A", 1},
    {"TextEqualButForCase", 0, "abc", "ABC", 0},
};

// The names become part of the test names, so each must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, CellCompareTest, ::testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Base for the tests that need a filled summary. Members are initialised in the order they are
// declared, so formats has to stand before summary, and summary before checked, which takes its
// address.
class SortTest : public ::testing::Test {
protected:
    SortTest()
        : formats(QLocale::c())
        , summary(formats)
        , checked(&summary)
    {
    }

    // Runs after each test of this fixture and of those derived from it, so anything the checker
    // recorded during sorts, moves or removals fails the test that caused it. A derived class that
    // overrides this must call it too.
    void TearDown() override
    {
        EXPECT_TRUE(checked.failures().isEmpty()) << checked.failures().join(u'\n').toStdString();
    }

    // Builds a row whose unnamed cells keep their defaults. The folder needs its trailing slash,
    // because the key is plain concatenation: "/a/" gives "/a/f.sfv". Distinct folders therefore
    // give distinct keys.
    static SummaryRow row(const QString& folder, int bad, int missing, int checked, int state, int marker = -1,
                          const QString& spc = QStringLiteral("0"))
    {
        SummaryRow r;
        r.Caption = folder;
        r.SubItems[0] = QStringLiteral("f.sfv");
        // Column 0 is the caption, so the cell of column n lives in SubItems[n - 1].
        r.SubItems[SummaryModel::colChecked - 1] = QString::number(checked);
        r.SubItems[SummaryModel::colBad - 1] = QString::number(bad);
        r.SubItems[SummaryModel::colMissing - 1] = QString::number(missing);
        r.SubItems[SummaryModel::colSpC - 1] = spc;
        r.StateIndex = state;
        // The default of -1 means the row has no marker.
        r.ImageIndex = marker;
        r.ResultKey = folder + QStringLiteral("f.sfv");
        return r;
    }

    QStringList captions() const
    {
        QStringList list;
        for (int i = 0; i < summary.rowCount(); ++i)
            list.append(summary.row(i).Caption);
        return list;
    }

    FormatSettings formats;
    SummaryModel summary;
    CheckedModel checked;
};

// A mix of numbers and texts, in an integer column, must sort to one order
// whatever order the rows came in: the comparison is a strict weak order.
TEST_F(SortTest, MixedCellsSortToOneOrderFromAnyStart)
{
    // No two of these nine values compare equal, so only identical strings can tie and the sorted
    // list of cells has a single correct form, whether or not the sort is stable.
    const QStringList cells = {QStringLiteral("12"), QStringLiteral("-3"), QStringLiteral("x"), QStringLiteral(""),
                               QStringLiteral("2147483647"), QStringLiteral("-2147483648"), QStringLiteral("B"),
                               QStringLiteral("a"), QStringLiteral("9000000000")};
    std::vector<SummaryRow> rows;
    for (int i = 0; i < 200; ++i) {
        SummaryRow r = row(QStringLiteral("/r%1/").arg(i), 0, 0, 0, eliFolderGood);
        // Cycles through the values: 200 rows over 9 cells give 22 of each, plus one more of the
        // first two. The many ties put more strain on the comparison than distinct values would.
        r.SubItems[SummaryModel::colFiles - 1] = cells.at(i % cells.size());
        rows.push_back(r);
    }
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 shuffle(251);
    QStringList firstOrder;
    for (int round = 0; round < 2; ++round) {
        std::shuffle(rows.begin(), rows.end(), shuffle);
        summary.clear();
        for (const SummaryRow& r : rows)
            summary.appendRow(r);
        summary.sortByColumn(SummaryModel::colFiles, false);
        QStringList order;
        for (int i = 0; i < summary.rowCount(); ++i)
            order.append(summary.row(i).SubItems[SummaryModel::colFiles - 1]);
        // The first round records its order; the second, started from another shuffle, has to
        // match it.
        if (round == 0)
            firstOrder = order;
        else
            EXPECT_EQ(order, firstOrder);
    }
    // Texts first (by text), then the numbers by value.
    const QStringList distinct = [&] {
        QStringList d;
        for (const QString& c : firstOrder) {
            // Drops only adjacent repeats, so a value that ended up in two separate places would
            // appear twice and fail the comparison below. The empty check comes first because
            // last() needs an element.
            if (d.isEmpty() || d.last() != c)
                d.append(c);
        }
        return d;
    }();
    EXPECT_EQ(distinct, (QStringList{"", "a", "B", "x", "-2147483648", "-3", "12", "2147483647", "9000000000"}));
}

TEST_F(SortTest, SortKeepsEveryRowWithItsResultEntryAndSelection)
{
    for (const char* folder : {"/c/", "/a/", "/b/"})
        summary.appendRow(row(QString::fromLatin1(folder), 0, 0, 1, eliFolderGood));
    tFR results;
    for (const char* key : {"/a/f.sfv", "/b/f.sfv", "/c/f.sfv"}) {
        tFREntry entry;
        entry.sSFVFilename = QString::fromLatin1(key);
        results.Content.push_back(entry);
    }
    // The entries were pushed into Content directly, so the count has to be set by hand to match.
    results.iaFileLen = 3;
    // Pins a cell of "/c/", which starts in row 0. Qt leaves it to the model to update persistent
    // indexes when it reorders rows, so this one reaches row 2 after the ascending sort only if
    // the model does that.
    const QPersistentModelIndex rowOfC(summary.index(0, 3));

    // The second argument asks for descending order.
    summary.sortByColumn(SummaryModel::colFilepath, true);
    EXPECT_EQ(captions(), (QStringList{"/c/", "/b/", "/a/"}));
    summary.sortByColumn(SummaryModel::colFilepath, false);
    EXPECT_EQ(captions(), (QStringList{"/a/", "/b/", "/c/"}));
    EXPECT_EQ(rowOfC.row(), 2);
    EXPECT_EQ(rowOfC.column(), 3);
    // The results keep their own order while the rows are sorted, so the lookup has to lead each
    // row back to the entry with its key.
    for (int i = 0; i < summary.rowCount(); ++i)
        EXPECT_EQ(results.Content[summary.resultEntryIndex(i, results)].sSFVFilename, summary.row(i).ResultKey);
}

TEST(ListSortStateTest, ArrowAndDirectionFollowTheClicks)
{
    struct Click {
        int column;
        bool running;
        // Expected return value: whether the caller should sort now.
        bool sorts;
        bool descending;
        bool arrowUp;
    };
    // Another column twice: ascending with the down arrow, then descending
    // with the up arrow; a third column: ascending, the arrow stays up.
    // During a run the arrow moves but nothing sorts.
    const Click clicks[] = {
        {3, false, true, false, false}, {3, false, true, true, true}, {5, false, true, false, true},
        {5, true, false, false, false}, {5, false, true, true, true},
    };
    // One state lives through all the clicks, so each expectation depends on the clicks before it
    // and the array cannot be reordered.
    ListSortState state;
    int n = 0;
    for (const Click& click : clicks) {
        EXPECT_EQ(state.columnClicked(click.column, click.running), click.sorts) << "click " << n;
        // The column is taken over even by a click during a run, although that click returns
        // false.
        EXPECT_EQ(state.iSortColumn, click.column) << "click " << n;
        // The direction is compared only for clicks that sort; the click during a run says nothing
        // about it.
        if (click.sorts) {
            EXPECT_EQ(state.bSortDescending, click.descending) << "click " << n;
        }
        EXPECT_EQ(state.bSortArrowUp, click.arrowUp) << "click " << n;
        ++n;
    }
}

// A new state behaves as if column 0 were already sorted ascending, so the first click there acts
// like a second one. On column 3, the test above gets ascending order from its first click.
TEST(ListSortStateTest, FirstClickOnTheFolderColumnSortsDescendingWithTheUpArrow)
{
    ListSortState state;
    EXPECT_TRUE(state.columnClicked(0, false));
    EXPECT_TRUE(state.bSortDescending);
    EXPECT_TRUE(state.bSortArrowUp);
}

TEST(BadMissingSortTest, FoldsOnlyAsciiLettersAndKeepsEqualRowsInOrder)
{
    EXPECT_EQ(CompareText(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    // The two strings are a lower and an upper case umlaut in UTF-8. They differ because folding
    // stops at the ASCII letters.
    EXPECT_NE(CompareText(QString::fromUtf8("\xc3\xa4"), QString::fromUtf8("\xc3\x84")), 0);
    EXPECT_LT(CompareText(QStringLiteral("ab"), QStringLiteral("abc")), 0);

    BadMissingModel list;
    CheckedModel checked(&list);
    list.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("B.txt"), QString(), QString(), ebmfMissing, QString());
    list.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("a.txt"), QString(), QString(), ebmfFailed, QString());
    list.AddToMemoBMF(QStringLiteral("/d/"), QStringLiteral("A.txt"), QString(), QString(), ebmfFailed, QString());
    // "a.txt" and "A.txt" tie here, so only a stable sort keeps them in the order they were added.
    // A sort by character code would give A, B, a instead.
    list.sortByColumn(BadMissingModel::colFilepath, false);
    EXPECT_EQ(list.row(0).Caption, QStringLiteral("/d/a.txt"));
    EXPECT_EQ(list.row(1).Caption, QStringLiteral("/d/A.txt"));
    EXPECT_EQ(list.row(2).Caption, QStringLiteral("/d/B.txt"));
    // A column the list does not have leaves the order alone.
    list.sortByColumn(12, true);
    EXPECT_EQ(list.row(2).Caption, QStringLiteral("/d/B.txt"));
    // The writer still finds every row after the sort.
    EXPECT_EQ(list.FindListItemByColumn(QStringLiteral("/d/B.txt"), 0), 2);
    // This test has no fixture to look at the checker's findings, so it does so itself.
    EXPECT_TRUE(checked.failures().isEmpty()) << checked.failures().join(u'\n').toStdString();
}

// ---- Selection, moves and removals ----

class SelectionTest : public SortTest {
protected:
    // Each caption starts with its row's index. The expected lists below and the row count of 6
    // used in several places rely on these rows, so a row added here means changing them too.
    void SetUp() override
    {
        // Bad, Missing, Checked, state, marker, SpC.
        summary.appendRow(row(QStringLiteral("/0-bad/"), 2, 0, 5, eliFolderBad));
        summary.appendRow(row(QStringLiteral("/1-good/"), 0, 0, 5, eliFolderGood));
        summary.appendRow(row(QStringLiteral("/2-warned/"), 0, 0, 5, eliFolderGood, eliWarning, QStringLiteral("3")));
        summary.appendRow(row(QStringLiteral("/3-missing/"), 0, 1, 0, eliFolderIncomplete, -1, QStringLiteral("")));
        summary.appendRow(row(QStringLiteral("/4-empty/"), 0, 0, 0, eliFolderGone));
        summary.appendRow(row(QStringLiteral("/5-noted/"), 0, 0, 2, eliFolderGood, eliNote, QStringLiteral("n/a")));
    }

    // Turns row numbers into one flag per row. Each number must be below count, which has to equal
    // the model's rows for a comparison to succeed.
    static QList<bool> flags(std::initializer_list<int> rows, int count = 6)
    {
        QList<bool> f(count, false);
        for (const int r : rows)
            f[r] = true;
        return f;
    }
};

struct SelectCase {
    const char* name;
    SummarySelection kind;
    // Rows selected before the command runs.
    QList<int> before;
    // Rows expected afterwards, in ascending order, because the test collects them from the first
    // flag to the last.
    QList<int> after;
};

void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << c.name;
}

// SelectionTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class SelectCommandTest : public SelectionTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectCommandTest, SelectsTheRowsOfItsCaption)
{
    const SelectCase& c = GetParam();
    QList<bool> before(6, false);
    for (const int r : c.before)
        before[r] = true;
    // The commands listed below have fixed results, so an unseeded random source does no harm
    // here.
    const QList<bool> result = selectSummaryRows(c.kind, summary, before, *QRandomGenerator::global());
    QList<int> rows;
    for (int i = 0; i < result.size(); ++i) {
        if (result[i])
            rows.append(i);
    }
    EXPECT_EQ(rows, c.after);
}

// AllGood takes rows 1, 2 and 5 by their state; leaving out warnings also drops row 2 with its
// warning and row 5 with its note. For SpC, rows 0, 1 and 4 hold "0", while row 3 has an empty
// cell and stays only because it was selected before.
const SelectCase kSelectCases[] = {
    {"AllFailedDropsEarlierSelection", SummarySelection::AllFailed, {1}, {0, 3}},
    {"AllGood", SummarySelection::AllGood, {}, {1, 2, 5}},
    {"AllGoodWithoutWarnings", SummarySelection::AllGoodWithoutWarnings, {0}, {1}},
    {"AllAdds", SummarySelection::All, {2}, {0, 1, 2, 3, 4, 5}},
    // Only cells that hold the number 0; an empty or foreign cell is not 0.
    {"SpCZeroAddsToEarlierSelection", SummarySelection::AllWithSpC0, {3}, {0, 1, 3, 4}},
    {"Invert", SummarySelection::Invert, {0, 4}, {1, 2, 3, 5}},
};

INSTANTIATE_TEST_SUITE_P(Commands, SelectCommandTest, ::testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, BadFoldersNeedBadFilesOrMissingFilesOfACheckedFolder)
{
    // Row 3 has a missing file but nothing checked, so it does not count here, though AllFailed
    // does select it.
    EXPECT_EQ(SelectAllBadFolders(summary), flags({0}));
    // Two missing files with three checked: this row counts as bad without any bad file.
    summary.appendRow(row(QStringLiteral("/6-missing-checked/"), 0, 2, 3, eliFolderIncomplete));
    EXPECT_EQ(SelectAllBadFolders(summary), flags({0, 6}, 7));
}

TEST_F(SelectionTest, RandomLimitedSelectsExactlyTheNumberAsked)
{
    QRandomGenerator random(7);
    for (int n = 1; n <= 6; ++n) {
        const QList<bool> chosen = selectRandomRows(6, n, random);
        // Counts distinct rows, so drawing the same row twice would leave the total short of n.
        EXPECT_EQ(chosen.count(true), n) << n;
    }
    // Asking for more rows than exist selects none instead of all six.
    EXPECT_EQ(selectRandomRows(6, 7, random).count(true), 0);
    EXPECT_EQ(selectRandomRows(6, 0, random).count(true), 0);
}

TEST_F(SelectionTest, MovesCarryWholeRowsAndTheirResultEntries)
{
    tFR results;
    // Fills the results in reverse, so row i starts with entry 5 - i. A lookup by position instead
    // of key would fail.
    for (int i = 5; i >= 0; --i) {
        tFREntry entry;
        entry.sSFVFilename = summary.row(i).ResultKey;
        results.Content.push_back(entry);
    }
    results.iaFileLen = 6;

    // Rows 0 and 1 selected, Ctrl+Up: row 0 stays, row 1 takes its place
    // and alone stays selected.
    QList<bool> selected = flags({0, 1});
    // The call returns the rows to swap with the one above and also rewrites the selection to fit
    // the result. Here that is row 1 alone, as a swap for row 0 would reach row -1.
    for (const int i : MoveSFVItemUp(selected))
        summary.exchangeRows(i, i - 1);
    EXPECT_EQ(selected, flags({0}));
    EXPECT_EQ(captions().mid(0, 2), (QStringList{"/1-good/", "/0-bad/"}));

    // Two rows down at once; the last row never moves.
    selected = flags({3, 5});
    // Row 3 trades places with row 4, while row 5 has nothing below it; the selection therefore
    // becomes 4 and 5.
    for (const int i : MoveSFVItemDown(selected))
        summary.exchangeRows(i, i + 1);
    EXPECT_EQ(selected, flags({4, 5}));
    EXPECT_EQ(captions(), (QStringList{"/1-good/", "/0-bad/", "/2-warned/", "/4-empty/", "/3-missing/", "/5-noted/"}));

    for (int i = 0; i < summary.rowCount(); ++i) {
        const int entry = summary.resultEntryIndex(i, results);
        // Stops the test before a negative index could reach Content.
        ASSERT_GE(entry, 0);
        // The expected name is built from the caption, so this also shows that caption and key
        // moved together.
        EXPECT_EQ(results.Content[entry].sSFVFilename, summary.row(i).Caption + QStringLiteral("f.sfv"));
    }
    // State and marker have to travel with the caption: "/0-bad/" is now in row 1, while
    // "/2-warned/" is still in row 2.
    EXPECT_EQ(summary.row(1).StateIndex, eliFolderBad);
    EXPECT_EQ(summary.row(2).ImageIndex, eliWarning);
}

TEST_F(SelectionTest, RemovalsTakeTheirRowsAndTheFolderListFollows)
{
    // A second empty folder at the end makes the removal take two rows that are not adjacent, 4
    // and 6.
    summary.appendRow(row(QStringLiteral("/6-empty/"), 0, 0, 0, eliFolderGone));
    summary.removeRowsWhere(isEmptyFolderRow);
    EXPECT_EQ(summaryFolderList(summary),
              (QStringList{"/0-bad/", "/1-good/", "/2-warned/", "/3-missing/", "/5-noted/"}));
    // With true, good rows that carry a marker are spared, so only "/1-good/" goes. With false,
    // the warned and the noted row go as well.
    summary.removeRowsWhere([](const SummaryRow& r) { return isGoodFolderRow(r, true); });
    EXPECT_EQ(captions(), (QStringList{"/0-bad/", "/2-warned/", "/3-missing/", "/5-noted/"}));
    summary.removeRowsWhere([](const SummaryRow& r) { return isGoodFolderRow(r, false); });
    EXPECT_EQ(captions(), (QStringList{"/0-bad/", "/3-missing/"}));
}

// ---- Colours ----

struct RuleCase {
    const char* name;
    // Operators by number, as the cases use them: 0 greater, 1 at least, 2 less, 3 at most, 4
    // differs, 5 equal, 6 contains. 7 matches none and never holds.
    int op;
    const char* operand;
    const char* cell;
    bool holds;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColourRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ColourRuleTest, HoldsAsItsOperatorSays)
{
    const RuleCase& c = GetParam();
    SummaryColourRule rule;
    rule.enabled = true;
    rule.column = SummaryModel::colSpC;
    rule.op = c.op;
    rule.locale = QLocale::c();
    rule.setOperand(QString::fromUtf8(c.operand));
    EXPECT_EQ(rule.holds(QString::fromUtf8(c.cell)), c.holds);
    // A good folder without a marker has no colour of its own, so the result depends on the rule
    // alone.
    EXPECT_EQ(summaryRowColour(eliFolderGood, -1, QString::fromUtf8(c.cell), rule),
              c.holds ? SummaryRowColour::Rule : SummaryRowColour::None);
}

// What replaces a value that is no number depends on the operator. "abc" is less than 1, yet for
// "at most" it counts as 1 and so fails against 0. Equality compares numbers by value, which makes
// "3" and "3.0" equal.
const RuleCase kRuleCases[] = {
    {"GreaterNumber", 0, "2", "3", true},
    {"GreaterText", 0, "2", "abc", false},
    {"GreaterEmptyOperand", 0, "", "1", true},
    // An empty operand counts as 1 for ">=".
    {"AtLeastEmptyOperandOne", 1, "", "1", true},
    {"AtLeastEmptyOperandZero", 1, "", "0", false},
    {"LessNumber", 2, "2.5", "2", true},
    {"LessText", 2, "1", "abc", true},
    // A text cell counts as 1 for "<=".
    {"AtMostText", 3, "1", "abc", true},
    {"AtMostTextBelow", 3, "0", "abc", false},
    {"DiffersNumber", 4, "3", "4", true},
    {"DiffersTextAndEmpty", 4, "", "abc", false},
    {"EqualNumber", 5, "3", "3.0", true},
    // A text operand: the cell's text decides.
    {"EqualText", 5, "No", "No", true},
    {"EqualOtherText", 5, "No", "Yes", false},
    {"ContainsAnyTerm", 6, "foo bar;baz", "xbazx", true},
    {"ContainsIsCaseSensitive", 6, "foo", "FOO", false},
    {"ContainsEmptyOperand", 6, "", "anything", false},
    {"UnknownOperator", 7, "1", "1", false},
};

INSTANTIATE_TEST_SUITE_P(Operators, ColourRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourRuleOrderTest, FailuresThenWarningsThenTheRule)
{
    SummaryColourRule rule;
    rule.enabled = true;
    rule.column = 0;
    rule.op = SummaryColourRule::Contains;
    // Operand and cell are both "x", so the enabled rule would hold in each call; a different
    // colour shows that something else took precedence.
    rule.setOperand(QStringLiteral("x"));
    EXPECT_EQ(summaryRowColour(eliFolderBad, eliWarning, QStringLiteral("x"), rule), SummaryRowColour::Failure);
    // A note is enough for the warning colour, just like a warning.
    EXPECT_EQ(summaryRowColour(eliFolderGood, eliNote, QStringLiteral("x"), rule), SummaryRowColour::Warning);
    EXPECT_EQ(summaryRowColour(eliFolderGood, -1, QStringLiteral("x"), rule), SummaryRowColour::Rule);
    rule.enabled = false;
    EXPECT_EQ(summaryRowColour(eliFolderGood, -1, QStringLiteral("x"), rule), SummaryRowColour::None);
}

TEST(SplitToStringsTest, SplitsAtTheDelimiterBlanksAndOutsideQuotes)
{
    EXPECT_EQ(SplitToStrings(u';', QStringLiteral("foo bar;baz")), (QStringList{"foo", "bar", "baz"}));
    // Quotes protect the blank in "a b", a doubled quote inside them yields one quote, and the two
    // delimiters in a row add no empty entry.
    EXPECT_EQ(SplitToStrings(u';', QStringLiteral("\"a b\";\"say \"\"hi\"\"\";;c")),
              (QStringList{"a b", "say \"hi\"", "c"}));
    EXPECT_EQ(SplitToStrings(u';', QStringLiteral(" ;\t; ")), QStringList());
    // The operand is capped in length and in terms.
    SummaryColourRule rule;
    rule.setOperand(QString(5000, u'a'));
    EXPECT_EQ(rule.operand.size(), SummaryColourRule::maxOperandLength);
    QStringList many;
    for (int i = 0; i < 100; ++i)
        many.append(QString::number(i));
    // The joined text has 289 characters, 190 digits and 99 delimiters, so the length limit must
    // leave room for maxTerms terms for this to hold.
    rule.setOperand(many.join(u';'));
    EXPECT_EQ(rule.terms.size(), SummaryColourRule::maxTerms);
}

}  // namespace
