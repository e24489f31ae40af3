#include "resultlistview.h"

#include <QHeaderView>
#include <QScrollBar>

ResultListView::ResultListView(QWidget* parent)
    : TKWZListview(parent)
{
    connect(this, &TKWZListview::vScroll, this, &ResultListView::noteUserScroll);
}

void ResultListView::followNewest()
{
    if (!m_scrolledUp)
        scrollToBottom();
}

void ResultListView::followRow(int row)
{
    if (m_scrolledUp || !model() || row < 0 || row >= model()->rowCount())
        return;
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
    const int room = viewport()->width() - others;
    if (room > 0)
        header()->resizeSection(first, room);
}

void ResultListView::wheelEvent(QWheelEvent* event)
{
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
    m_scrolledUp = bar->value() < bar->maximum();
}
