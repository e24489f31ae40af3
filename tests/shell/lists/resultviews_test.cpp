// SPDX-License-Identifier: GPL-3.0-or-later
#include "badmissingmodel.h"
#include "badmissingview.h"
#include "batchedrowsproxy.h"
#include "formatsettings.h"
#include "progresslogmodel.h"
#include "progresslogview.h"
#include "resultrowdelegate.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "summaryview.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The rows written reach a view with its next batch.
void waitForBatch(const ResultListView& view)
{
    // On a time-out the assertion leaves only this helper; the calling test goes on with the
    // failure recorded. The events processed afterwards let the view act on the rows the batch
    // brought.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.batcher()->pending(); }, 2000));
    QApplication::processEvents();
}

// A log view only 120 pixels high, so a few dozen rows overflow it and the scroll bar's position
// tells whether it follows new rows.
class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.setLogModel(&m_model);
        m_view.resize(300, 120);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    void addRows(int count)
    {
        for (int i = 0; i < count; ++i)
            m_model.AddToMemo(QStringLiteral("row %1").arg(m_model.rowCount()), QString(), QString(), QString(), true,
                              false, eliInfo);
        waitForBatch();
    }

    void waitForBatch() { ::waitForBatch(m_view); }

    bool atEnd() const
    {
        const QScrollBar* bar = m_view.verticalScrollBar();
        // Where every row fits, value and maximum are both 0; the first condition keeps that from
        // counting as the end.
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    }

    // The order matters: the model is built from the formats, and the view, declared last, is
    // destroyed first.
    FormatSettings m_formats;
    ProgressLogModel m_model{m_formats};
    ProgressLogView m_view;
};

TEST_F(LogViewTest, NewRowsScrollIntoViewUntilTheUserScrollsUp)
{
    addRows(50);
    EXPECT_TRUE(atEnd());
    EXPECT_FALSE(m_view.scrolledUp());

    // The user pages up with the scroll bar: new rows stay out of view.
    m_view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QApplication::processEvents();
    EXPECT_TRUE(m_view.scrolledUp());
    const int kept = m_view.verticalScrollBar()->value();
    addRows(10);
    // Rows are appended below, so only the maximum grows; an unchanged value means the same rows
    // stay on show.
    EXPECT_EQ(m_view.verticalScrollBar()->value(), kept);
    EXPECT_FALSE(atEnd());

    // Back at the end, the view follows again.
    m_view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    EXPECT_FALSE(m_view.scrolledUp());
    addRows(10);
    EXPECT_TRUE(atEnd());
}

TEST_F(LogViewTest, ARewrittenLastRowKeepsTheEndInView)
{
    addRows(50);
    m_view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QApplication::processEvents();
    // A new run forgets where the user left the list.
    m_view.setScrolledUp(false);
    // The flags false, true, where addRows passes true, false, rewrite the last row. No row is
    // added, so following must also work on a changed row.
    m_model.AddToMemo(QStringLiteral("rewritten"), QString(), QString(), QString(), false, true, eliChecking);
    waitForBatch();
    EXPECT_TRUE(atEnd());
}

TEST_F(LogViewTest, ManyRowsReachTheViewInFewBatches)
{
    QSignalSpy inserted(m_view.model(), &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 2000; ++i)
        m_model.AddToMemo(QStringLiteral("row %1").arg(i), QString(), QString(), QString(), true, false, eliInfo);
    waitForBatch();
    EXPECT_EQ(m_view.model()->rowCount(), 2000);
    // The loop above does not return to the event loop, so the 2000 rows gather into one batch and
    // the view's model signals one insertion.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_TRUE(atEnd());
}

// The marker column holds the arrow on the newest row only; the other rows
// keep the room empty.
TEST_F(LogViewTest, TheNewestRowShowsTheMarker)
{
    addRows(3);
    // Counts the pixels in the first 14 columns of a row that differ from its background. grab
    // paints the row on the spot, so the count does not depend on a pending repaint.
    const auto markerArea = [this](int row) {
        const QRect rect = m_view.visualRect(m_view.model()->index(row, 0));
        const QImage shot = m_view.viewport()->grab(rect).toImage();
        // The background is sampled at the right edge, halfway down, where the short texts of this
        // test do not reach.
        const QColor background = shot.pixelColor(shot.width() - 1, shot.height() / 2);
        int differing = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < std::min(shot.width(), 14); ++x) {
                if (shot.pixelColor(x, y) != background)
                    ++differing;
            }
        }
        return differing;
    };
    EXPECT_GT(markerArea(2), 20);
    EXPECT_EQ(markerArea(1), 0);

    // A new row takes the marker over.
    addRows(1);
    EXPECT_GT(markerArea(3), 20);
    EXPECT_EQ(markerArea(2), 0);
}

TEST_F(LogViewTest, CtrlASelectsEveryRowButShiftCtrlADoesNot)
{
    // With 30 rows the list has followed to its end, so row 29 is in view for the click below.
    addRows(30);
    m_view.setFocus();
    // Tried first, while nothing is selected, so an empty selection proves that the combination
    // did nothing.
    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_view.selectionModel()->selectedRows().isEmpty());
    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_view.selectionModel()->selectedRows().size(), 30);
    // A click goes back to one row.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, m_view.visualRect(m_view.model()->index(29, 0)).center());
    EXPECT_EQ(m_view.selectionModel()->selectedRows().size(), 1);
}

TEST(ResultRowDelegateTest, LogRowsShowTheirImageAndColour)
{
    FormatSettings formats;
    ProgressLogModel model(formats);
    model.AddToMemo(QStringLiteral("bad"), QString(), QString(), QString(), true, false, eliFileBad);
    model.AddToMemo(QStringLiteral("info"), QString(), QString(), QString(), true, false, eliInfo);
    ProgressLogView view;
    view.setLogModel(&model);
    ASSERT_NE(qobject_cast<ResultRowDelegate*>(view.itemDelegate()), nullptr);

    // initStyleOption is protected; the probe makes it callable, so image and colour can be read
    // without painting. It is built with the role and the colours of the log.
    struct Probe : ResultRowDelegate {
        Probe()
            : ResultRowDelegate(ProgressLogModel::ImageRole, RowColours::ProgressLog)
        {
        }
        using ResultRowDelegate::initStyleOption;
    } probe;
    QStyleOptionViewItem bad;
    probe.initStyleOption(&bad, model.index(0));
    EXPECT_FALSE(bad.icon.isNull());
    EXPECT_EQ(bad.backgroundBrush.color(), QColor(0xff, 0x00, 0x00));
    QStyleOptionViewItem info;
    probe.initStyleOption(&info, model.index(1));
    EXPECT_FALSE(info.icon.isNull());
    EXPECT_EQ(info.backgroundBrush.style(), Qt::NoBrush);
}

TEST(SummaryViewTest, ARefreshedRowIsBroughtIntoView)
{
    FormatSettings formats;
    SummaryModel model(formats);
    SummaryView view;
    view.setSummaryModel(&model);
    view.resize(400, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    SummaryWriteState state;
    for (int i = 0; i < 40; ++i) {
        // -1 asks for a new row; it is set on each pass so that nothing the previous call left in
        // the state matters.
        state.iCurSummaryRow = -1;
        model.AddToMemoSFV(state, ewiNull, QStringLiteral("/r/%1/a.sfv").arg(i), 1, 1, 1, 0, 0, 0, 0, 0, 10, 0, 0, 1,
                           eliFolderGood, QStringLiteral("No"), false);
    }
    waitForBatch(view);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    // The first row is written again: it comes into view.
    state.iCurSummaryRow = 0;
    model.AddToMemoSFV(state, ewiNull, QStringLiteral("/r/0/a.sfv"), 1, 1, 1, 0, 0, 0, 0, 0, 10, 0, 0, 1, -1,
                       QStringLiteral("No"), false);
    waitForBatch(view);
    // The view stood at its maximum, so a value of 0 can only come from following the rewritten
    // row.
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    // Captions are never cut at the start.
    EXPECT_GE(view.header()->sectionSize(SummaryModel::colGoodSize),
              view.header()->sectionSizeHint(SummaryModel::colGoodSize));
}

TEST(BadMissingViewTest, FollowsNewRowsOnlyOutsideASummaryRow)
{
    BadMissingModel model;
    BadMissingView view;
    view.setBadMissingModel(&model);
    view.resize(400, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // This is a global of the program, not a member of the view; -1 stands for no current summary
    // row.
    iCurSummaryRow = -1;
    for (int i = 0; i < 40; ++i)
        model.AddToMemoBMF(QStringLiteral("/r/"), QStringLiteral("f%1").arg(i), QString(), QString(), ebmfMissing,
                           QStringLiteral("/r/a.sfv"));
    waitForBatch(view);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    view.scrollToTop();
    // From the top, following the new row would give a value above 0; with a summary row current
    // the list must stay put.
    iCurSummaryRow = 0;
    model.AddToMemoBMF(QStringLiteral("/r/"), QStringLiteral("g"), QString(), QString(), ebmfMissing,
                       QStringLiteral("/r/a.sfv"));
    waitForBatch(view);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    // Put back for the tests that run later in this process.
    iCurSummaryRow = -1;
}

}  // namespace
