// SPDX-License-Identifier: GPL-3.0-or-later
#include "resultlistview.h"

#include "batchedrowsproxy.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelection>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

// Puts a BatchedRowsProxy between a source model and the list, and adds following of new rows,
// fitting of the first column, selection by source row and cell hints. A follow request is only
// noted in m_followRow; serveFollow() carries it out after the batch that brings the row, or from
// a zero timer when none is pending. User scrolling sets m_scrolledUp, which holds such requests
// back until the list is at its end again. The selection methods speak in source rows, which
// differ from view rows while trimmed rows are still shown.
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
    // The proxy is set once; a later source arrives as a reset of it, so the view keeps its
    // selection model.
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
    // A pending batch will serve the request through batchShown. Otherwise the timer does, turning
    // several requests in one turn of the event loop into a single scroll.
    if (!m_batcher->pending() && !m_followTimer.isActive())
        m_followTimer.start();
}

void ResultListView::followRow(int row)
{
    if (m_scrolledUp || row < 0)
        return;
    // This is a view row. It is compared with the row count only when served, since the row may
    // not be shown yet.
    m_followRow = row;
    if (!m_batcher->pending() && !m_followTimer.isActive())
        m_followTimer.start();
}

void ResultListView::serveFollow()
{
    m_followTimer.stop();
    // -1 stands for the end of the list and -2 for no request. The request is taken and cleared
    // first, so it is served once and is dropped if the user has scrolled up meanwhile.
    const int row = m_followRow;
    m_followRow = -2;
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
    // Walks the columns as they appear on screen, since dragging can put any of them first.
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
    // With other columns taking 450 and a chosen width of 200, a viewport of 900 gives 450, while
    // one of 600 leaves only 150 and the column keeps 200.
    if (width > 0 && width != head->sectionSize(first)) {
        // resizeSection() reports back through noteSectionResized() at once; without the flag the
        // fitted width would count as chosen and the column could not shrink again.
        m_fitting = true;
        header()->resizeSection(first, width);
        m_fitting = false;
    }
}

int ResultListView::chosenWidth(int logical) const
{
    if (header()->isSectionHidden(logical))
        return 0;
    // A column with no recorded width falls back on its present one.
    return m_chosenWidths.value(logical, header()->sectionSize(logical));
}

void ResultListView::noteSectionResized(int logical, int, int newSize)
{
    if (!m_fitting)
        m_chosenWidths.insert(logical, newSize);
}

void ResultListView::wheelEvent(QWheelEvent* event)
{
    // The base class scrolls first, so noteUserScroll() sees the new position.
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
    // Returning to the end resumes following. If all rows fit, value and maximum are equal, which
    // counts as being at the end.
    m_scrolledUp = bar->value() < bar->maximum();
}

int ResultListView::sourceRowOf(int viewRow) const
{
    if (viewRow < 0 || viewRow >= m_batcher->rowCount())
        return -1;
    return m_batcher->sourceRow(viewRow);
}

QList<int> ResultListView::selectedSourceRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        const int row = sourceRowOf(index.row());
        // Rows the source has trimmed already give -1 and are left out.
        if (row >= 0)
            rows.append(row);
    }
    // The selection model lists rows in the order of its ranges, not by number.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ResultListView::selectSourceRows(const QList<bool>& flags)
{
    // Afterwards every source row has a view row, and no trimmed ones remain.
    m_batcher->flush();
    QItemSelection selection;
    const int rows = m_batcher->rowCount();
    for (int first = 0; first < rows; ++first) {
        const int source = m_batcher->sourceRow(first);
        if (source < 0 || source >= flags.size() || !flags[source])
            continue;
        int last = first;
        // Neighbours are joined into one range: flags 0, 1, 1, 0, 1 give rows 1 to 2 and row 4.
        // value() is false past the end of flags, so a short list ends the run.
        while (last + 1 < rows && flags.value(m_batcher->sourceRow(last + 1)))
            ++last;
        selection.select(m_batcher->index(first, 0), m_batcher->index(last, m_batcher->columnCount() - 1));
        first = last;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ResultListView::setColumnHints(bool on)
{
    m_columnHints = on;
    // Without tracking, move events come only while a button is held.
    setMouseTracking(on);
    if (!on) {
        m_hint.clear();
        QToolTip::hideText();
    }
}

QString ResultListView::hintAt(const QPoint& pos) const
{
    const QAbstractItemModel* shown = model();
    if (!shown)
        return {};
    // The header is asked instead of a cell, so the column is known below the last row too.
    const int column = header()->logicalIndexAt(pos.x());
    if (column < 0)
        return {};
    const QModelIndex cell = indexAt(pos);
    const int row = cell.isValid() ? cell.row() : -1;
    // Counted from 1; where there is no row the number is 0.
    const QString number = QString::number(row + 1);
    if (column >= 1) {
        const QString caption = shown->headerData(column, Qt::Horizontal).toString();
        if (row < 0)
            return QStringLiteral("(%1) - %2").arg(number, caption);
        // Filling all places in one call keeps a "%1" inside a file name from being taken for a
        // placeholder.
        return QStringLiteral("(%1) - %2 - %3: %4")
            .arg(number, shown->index(row, 0).data().toString(), caption, shown->index(row, column).data().toString());
    }
    if (row < 0)
        return {};
    return QStringLiteral("(%1) - %2").arg(number, shown->index(row, 0).data().toString());
}

void ResultListView::mouseMoveEvent(QMouseEvent* event)
{
    TKWZListview::mouseMoveEvent(event);
    if (!m_columnHints)
        return;
    const QString hint = hintAt(event->position().toPoint());
    // Moves within a cell whose hint is already up do not show it again.
    if (hint.isEmpty() || hint == m_hint)
        return;
    m_hint = hint;
    QToolTip::showText(event->globalPosition().toPoint(), m_hint, viewport());
}

bool ResultListView::viewportEvent(QEvent* event)
{
    // The list's own tool tip is the hint of the cell, and only with hints on.
    if (event->type() == QEvent::ToolTip) {
        if (m_columnHints) {
            auto* help = static_cast<QHelpEvent*>(event);
            // Kept in m_hint so that the next mouse move over the same cell does not show it a
            // second time.
            m_hint = hintAt(help->pos());
            if (m_hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), m_hint, viewport());
        }
        return true;
    }
    return TKWZListview::viewportEvent(event);
}
