/*
 * Turns a stream of follow requests into single scrolls and tracks whether the user has left the
 * end of the list. followNewest and followRow only record a target in m_followRow; serveFollow
 * carries it out when the proxy reports a batch or the zero-length timer fires. Scroll bar, wheel
 * and key input meets in noteUserScroll, whose flag blocks new requests and cancels a waiting one.
 */
#include "resultlistview.h"

#include "batchedrowsproxy.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

ResultListView::ResultListView(QWidget* parent)
    : TKWZListview(parent)
    , m_batcher(new BatchedRowsProxy(this))
{
    connect(m_batcher, &BatchedRowsProxy::batchShown, this, &ResultListView::serveFollow);
    connect(this, &TKWZListview::vScroll, this, &ResultListView::noteUserScroll);
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(0);
    connect(&m_followTimer, &QTimer::timeout, this, &ResultListView::serveFollow);
    connect(header(), &QHeaderView::sectionResized, this, &ResultListView::noteSectionResized);
}

void ResultListView::setSourceModel(QAbstractItemModel* source)
{
    m_batcher->setSourceModel(source);
    // The view is attached to the proxy once; a later call only changes the source behind it.
    if (model() != m_batcher)
        setModel(m_batcher);
}

void ResultListView::followNewest()
{
    if (m_scrolledUp)
        return;
    // Scrolling lays out every row first: once per batch, not once per row
    // written.
    m_followRow = -1;
    // A pending batch ends in batchShown, which serves the request after the new rows are in the
    // view. The timer is needed only when no batch is due.
    if (!m_batcher->pending() && !m_followTimer.isActive())
        m_followTimer.start();
}

void ResultListView::followRow(int row)
{
    if (m_scrolledUp || row < 0)
        return;
    // This overwrites an earlier request, even one for the end: followNewest and then followRow(3)
    // leads to row 3.
    m_followRow = row;
    if (!m_batcher->pending() && !m_followTimer.isActive())
        m_followTimer.start();
}

void ResultListView::serveFollow()
{
    m_followTimer.stop();
    const int row = m_followRow;
    // The request is cleared before scrolling, so one made during the scroll is kept for the next
    // turn.
    m_followRow = -2;
    // The flag is tested again because the user may have scrolled since the request was made.
    if (m_scrolledUp || row == -2 || !model())
        return;
    if (row == -1)
        scrollToBottom();
    else if (row < model()->rowCount())
        scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
}

void ResultListView::fitFirstVisibleColumn()
{
    const QHeaderView* head = header();
    int first = -1;
    int others = 0;
    for (int visual = 0; visual < head->count(); ++visual) {
        const int logical = head->logicalIndex(visual);
        if (head->isSectionHidden(logical) || head->sectionSize(logical) <= 0)
            continue;
        if (first < 0)
            first = logical;
        else
            others += head->sectionSize(logical);
    }
    if (first < 0)
        return;
    // A wider window gives the column more room; a narrow one never takes
    // away the width that was chosen for it.
    const int width = std::max(viewport()->width() - others, chosenWidth(first));
    // With a viewport of 600, other columns of 450 and a chosen width of 200, the column gets
    // max(150, 200) = 200; at 900 it gets 450.
    if (width > 0 && width != head->sectionSize(first)) {
        // resizeSection reports the new size before it returns. Without the flag,
        // noteSectionResized would store the fitted width as the chosen one, and the column could
        // not shrink again.
        m_fitting = true;
        header()->resizeSection(first, width);
        m_fitting = false;
    }
}

int ResultListView::chosenWidth(int logical) const
{
    if (header()->isSectionHidden(logical))
        return 0;
    // A column whose resizing was never recorded answers with its present size.
    return m_chosenWidths.value(logical, header()->sectionSize(logical));
}

void ResultListView::noteSectionResized(int logical, int, int newSize)
{
    if (!m_fitting)
        m_chosenWidths.insert(logical, newSize);
}

void ResultListView::wheelEvent(QWheelEvent* event)
{
    // The base class must move the scroll bar first, since noteUserScroll judges by where the bar
    // ended up.
    TKWZListview::wheelEvent(event);
    noteUserScroll();
}

void ResultListView::keyPressEvent(QKeyEvent* event)
{
    TKWZListview::keyPressEvent(event);
    noteUserScroll();
}

void ResultListView::noteUserScroll()
{
    const QScrollBar* bar = verticalScrollBar();
    // At the maximum the user is at the end and following resumes. A list that fits the view has
    // value and maximum equal, so it counts as not scrolled.
    m_scrolledUp = bar->value() < bar->maximum();
}
