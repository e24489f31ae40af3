// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwzlistview.h"

#include <QScrollBar>

TKWZListview::TKWZListview(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);

    // actionTriggered comes before the scroll bar takes its new value; the
    // notice waits for the value, so a handler sees the scrolled view. An
    // action that leaves the value as it is (the arrow at the end) is
    // reported at once.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            &TKWZListview::scrollBarAction);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            &TKWZListview::scrollBarValueChanged);
}

void TKWZListview::scrollBarAction(int action)
{
    const QScrollBar* bar = verticalScrollBar();
    // The wheel moves the slider with the same action as dragging, but
    // without holding the handle down.
    if (action == QAbstractSlider::SliderMove && !bar->isSliderDown())
        return;
    if (bar->sliderPosition() == bar->value()) {
        emit vScroll();
        return;
    }
    m_actionPending = true;
}

void TKWZListview::scrollBarValueChanged()
{
    if (!m_actionPending)
        return;
    m_actionPending = false;
    emit vScroll();
}
