// SPDX-License-Identifier: GPL-3.0-or-later
#include "batchedrowsproxy.h"
#include "formatsettings.h"
#include "progresslogmodel.h"
#include "rowwriters.h"
#include "summarymodel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// What a view of the proxy shows, row by row: caption and marker.
QStringList shownRows(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex index = model.index(i, 0);
        rows << index.data().toString() + (index.data(ProgressLogModel::NewestRole).toBool() ? QStringLiteral(" <") : QString());
    }
    return rows;
}

struct BatchCase {
    const char* name;
    int rowsBefore;  // rows shown before the batch
    std::function<void(ProgressLogModel&)> batch;
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

void add(ProgressLogModel& log, int count)
{
    for (int i = 0; i < count; ++i)
        log.AddToMemo(QStringLiteral("row %1").arg(log.rowCount()), QString(), QString(), QString(), true, false,
                      eliInfo);
}

const BatchCase kBatchCases[] = {
    {"NewRows", 3, [](ProgressLogModel& log) { add(log, 40); }},
    {"LastRowRewrittenAndAppendedTo",
     3,
     [](ProgressLogModel& log) {
         log.AddToMemo(QStringLiteral("checking"), QString(), QString(), QString(), false, true, eliChecking);
         log.AddToMemo(QStringLiteral(" OK"), QString(), QString(), QString(), false, false, eliFileOK);
     }},
    // Past the cap the oldest rows go at the start while new ones come at the end.
    {"TrimmedAtTheStart", ProgressLogModel::maxRowsBeforeAdd - 2, [](ProgressLogModel& log) { add(log, 30); }},
    {"TrimmedThenRewritten",
     ProgressLogModel::maxRowsBeforeAdd + 1,
     [](ProgressLogModel& log) {
         add(log, 5);
         log.AddToMemo(QStringLiteral("rewritten"), QString(), QString(), QString(), false, true, eliWarning);
     }},
    {"NewestRowRemoved",
     5,
     [](ProgressLogModel& log) {
         add(log, 2);
         log.removeLastRow();
     }},
    {"ShownRowRemovedAtTheEnd", 5, [](ProgressLogModel& log) { log.removeLastRow(); }},
    {"Cleared",
     5,
     [](ProgressLogModel& log) {
         add(log, 3);
         log.clear();
         add(log, 2);
     }},
};

class BatchedRowsProxyTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchedRowsProxyTest, ShowsExactlyTheSourceRowsAfterEachBatch)
{
    FormatSettings formats;
    ProgressLogModel log(formats);
    log.setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    BatchedRowsProxy proxy;
    proxy.setInterval(60000);  // only flush() shows anything
    proxy.setSourceModel(&log);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);

    add(log, GetParam().rowsBefore);
    proxy.flush();
    ASSERT_EQ(shownRows(proxy), shownRows(log));

    QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
    QSignalSpy shown(&proxy, &BatchedRowsProxy::batchShown);
    GetParam().batch(log);
    proxy.flush();

    EXPECT_EQ(shownRows(proxy), shownRows(log));
    // However many rows the batch wrote, the view took them in at most one
    // insertion and one removal at each end.
    EXPECT_LE(inserted.count(), 1);
    EXPECT_LE(removed.count(), 2);
    EXPECT_GE(shown.count(), 1);
    EXPECT_FALSE(proxy.pending());
}

INSTANTIATE_TEST_SUITE_P(Batches, BatchedRowsProxyTest, ::testing::ValuesIn(kBatchCases),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

TEST(BatchedRowsProxyTimingTest, ABatchWaitsForTheIntervalAndComesWithoutAFlush)
{
    FormatSettings formats;
    ProgressLogModel log(formats);
    BatchedRowsProxy proxy;
    proxy.setInterval(30);
    proxy.setSourceModel(&log);
    QSignalSpy shown(&proxy, &BatchedRowsProxy::batchShown);

    // The first row after a quiet spell comes at the next turn of the loop.
    add(log, 1);
    EXPECT_EQ(proxy.rowCount(), 0);
    ASSERT_TRUE(shown.wait(1000));
    EXPECT_EQ(proxy.rowCount(), 1);

    // Rows right after a batch wait for the next one, all together.
    add(log, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(proxy.rowCount(), 1);
    ASSERT_TRUE(shown.wait(1000));
    EXPECT_EQ(proxy.rowCount(), 21);
    EXPECT_EQ(shown.count(), 2);
}

TEST(BatchedRowsProxyTimingTest, RowsTrimmedBeforeTheBatchShowNothingStale)
{
    FormatSettings formats;
    ProgressLogModel log(formats);
    BatchedRowsProxy proxy;
    proxy.setInterval(60000);
    proxy.setSourceModel(&log);
    add(log, ProgressLogModel::maxRowsBeforeAdd + 1);
    proxy.flush();
    const QString secondRow = proxy.index(1, 0).data().toString();

    // Two rows leave at the start: the view still has them until the batch,
    // the first two read as empty and the rest keep their texts.
    add(log, 2);
    EXPECT_EQ(proxy.sourceRow(0), -1);
    EXPECT_EQ(proxy.sourceRow(1), -1);
    EXPECT_TRUE(proxy.index(1, 0).data().isNull());
    EXPECT_EQ(proxy.index(2, 0).data().toString(), log.row(0).caption());
    EXPECT_NE(secondRow, log.row(0).caption());
}

// A sort of the source reaches the view as a new order, not a reset: rows
// still pending come along, and the selection stays with its rows.
TEST(BatchedRowsProxyLayoutTest, ANewOrderKeepsTheSelectionWithItsRows)
{
    FormatSettings formats;
    SummaryModel summary(formats);
    BatchedRowsProxy proxy;
    proxy.setInterval(60000);
    proxy.setSourceModel(&summary);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QItemSelectionModel selection(&proxy);
    const auto append = [&summary](const char* caption) {
        SummaryRow row;
        row.Caption = QString::fromLatin1(caption);
        summary.appendRow(row);
    };
    append("c");
    append("a");
    proxy.flush();
    selection.select(proxy.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(proxy.index(1, 2), QItemSelectionModel::NoUpdate);
    append("b");
    QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);

    summary.sortByColumn(SummaryModel::colFilepath, false);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(proxy.rowCount(), 3);
    QStringList shown;
    for (int i = 0; i < proxy.rowCount(); ++i)
        shown << proxy.index(i, 0).data().toString();
    EXPECT_EQ(shown, (QStringList{"a", "b", "c"}));
    const QModelIndexList chosen = selection.selectedRows();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().data().toString(), QStringLiteral("c"));
    EXPECT_EQ(selection.currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("a"));
    EXPECT_EQ(selection.currentIndex().column(), 2);
}

}  // namespace
