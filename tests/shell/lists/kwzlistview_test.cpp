// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwzlistview.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Shows a 300 by 200 view over 500 rows, far more than fit, so that its vertical scroll bar has a
// range to move in. A failed assertion in SetUp keeps the test body from running.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<QStandardItemModel>(500, 2);
        for (int row = 0; row < 500; ++row)
            model->setItem(row, 0, new QStandardItem(QString::number(row)));
        view = std::make_unique<TKWZListview>();
        view->setModel(model.get());
        view->resize(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        bar = view->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
    }

    // Where the view stood each time it reported a scroll.
    QList<int> reportedTopRows()
    {
        return m_reported;
    }

    // Stores the top row at the moment the signal arrives. The connection is direct, so the row
    // read is the one the view shows while it is still emitting. Call this before the action under
    // test.
    void recordReports()
    {
        QObject::connect(view.get(), &TKWZListview::vScroll, view.get(),
                         [this] { m_reported << view->indexAt(QPoint(1, 1)).row(); });
    }

    // Rebuilds the style option from the bar's public state, because QScrollBar's own
    // initStyleOption is protected, and returns the middle of one part in the bar's coordinates,
    // ready for a mouse click.
    QPoint scrollBarPoint(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
    }

    std::unique_ptr<QStandardItemModel> model;
    // Declared after the model, so it is destroyed first and does not outlive the rows it shows.
    std::unique_ptr<TKWZListview> view;
    QScrollBar* bar = nullptr;

private:
    QList<int> m_reported;
};

struct ScrollBarActionCase {
    const char* name;
    std::function<void(QScrollBar*)> act;
};

void PrintTo(const ScrollBarActionCase& c, std::ostream* os)
{
    *os << c.name;
}

const ScrollBarActionCase kScrollBarActions[] = {
    {"ArrowDown", [](QScrollBar* b) { b->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
    {"PageDown", [](QScrollBar* b) { b->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
    {"ToBottom", [](QScrollBar* b) { b->triggerAction(QAbstractSlider::SliderToMaximum); }},
    {"DragHandle",
     [](QScrollBar* b) {
         // With tracking on, the new position triggers one slider action at once. On release the
         // position already equals the value, so letting go adds no second one, and the drag
         // reports once like the other actions.
         b->setSliderDown(true);
         b->setSliderPosition(b->maximum() / 2);
         b->setSliderDown(false);
     }},
};

class ListViewScrollBarAction : public ListViewTest,
                                public ::testing::WithParamInterface<ScrollBarActionCase> {};

TEST_P(ListViewScrollBarAction, ReportsOnceAfterTheViewHasScrolled)
{
    recordReports();
    GetParam().act(bar);
    ASSERT_EQ(reportedTopRows().size(), 1);
    // QAbstractSlider announces an action before its value changes, so a report passed straight on
    // would still see row 0. A top row above 0 that equals the final one shows that the report
    // came after the scroll.
    EXPECT_GT(reportedTopRows().first(), 0);
    EXPECT_EQ(reportedTopRows().first(), view->indexAt(QPoint(1, 1)).row());
}

INSTANTIATE_TEST_SUITE_P(Actions, ListViewScrollBarAction, ::testing::ValuesIn(kScrollBarActions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, MouseOnTheScrollBarReports)
{
    QSignalSpy scrolls(view.get(), &TKWZListview::vScroll);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, scrollBarPoint(QStyle::SC_ScrollBarAddLine));
    EXPECT_GE(scrolls.count(), 1);
    EXPECT_GT(bar->value(), 0);

    scrolls.clear();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, scrollBarPoint(QStyle::SC_ScrollBarAddPage));
    EXPECT_GE(scrolls.count(), 1);
}

TEST_F(ListViewTest, ActionAtTheEndStillReports)
{
    // The value is set before the spy starts. The step then cannot move the bar any further, so a
    // report tied to a change of value would be missed here.
    bar->setValue(bar->maximum());
    QSignalSpy scrolls(view.get(), &TKWZListview::vScroll);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(scrolls.count(), 1);
}

TEST_F(ListViewTest, WheelKeysAndTheProgramsOwnScrollingDoNotReport)
{
    QSignalSpy scrolls(view.get(), &TKWZListview::vScroll);

    const QPoint inside(10, 10);
    QWheelEvent wheel(inside, view->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    // One notch down, -120, must really move the list; otherwise the final count of 0 would prove
    // nothing.
    const int afterWheel = bar->value();
    EXPECT_GT(afterWheel, 0);

    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    view->scrollToBottom();
    EXPECT_EQ(bar->value(), bar->maximum());
    view->scrollTo(model->index(3, 0));
    bar->setValue(bar->maximum() / 3);

    EXPECT_EQ(scrolls.count(), 0);
}

}  // namespace
