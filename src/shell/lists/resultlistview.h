// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kwzlistview.h"

#include <QHash>
#include <QTimer>

class BatchedRowsProxy;

// A result list that keeps its newest rows in view while the user has not
// scrolled away from them. Once the user scrolls up (scroll bar, wheel or
// keys), new rows leave the view alone until the user scrolls back to the
// end or a new run starts.
//
// A run writes its rows one by one, thousands a second; the view takes them
// in batches (BatchedRowsProxy), so its cost per row stays constant. Rows of
// the view are the rows of the source, except that the newest may not have
// reached it yet.
class ResultListView : public TKWZListview {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent = nullptr);

    // Shows source through the batching proxy.
    void setSourceModel(QAbstractItemModel* source);
    BatchedRowsProxy* batcher() const { return m_batcher; }

    bool scrolledUp() const { return m_scrolledUp; }
    void setScrolledUp(bool value) { m_scrolledUp = value; }

    // The program's own scrolling; neither changes scrolledUp. A run asks
    // for it after every row: the requests made until the next batch (or,
    // with no batch pending, the next turn of the event loop) are served
    // once, by the last of them.
    void followNewest();    // to the end, unless the user scrolled up
    void followRow(int row);  // brings the row into view, unless the user scrolled up

    // The first visible column, in screen order, takes the width that the
    // columns after it leave, but never less than the width chosen for it;
    // nothing changes when no column is visible.
    void fitFirstVisibleColumn();
    // The width of a column as the user (or the saved layout) chose it,
    // before any fitting; 0 for a hidden column.
    int chosenWidth(int logical) const;

    // The selected rows of the source, ascending. Rows the view does not
    // show yet are never selected.
    QList<int> selectedSourceRows() const;
    // Shows every row, then selects exactly the source rows flagged.
    void selectSourceRows(const QList<bool>& flags);
    // The source row shown at row of the view, or -1.
    int sourceRowOf(int viewRow) const;

    // Hints for the cell under the mouse: "(row) - caption - column: text".
    void setColumnHints(bool on);
    bool columnHints() const { return m_columnHints; }
    // The hint for a point of the viewport; empty over no column.
    QString hintAt(const QPoint& pos) const;
    QString currentHint() const { return m_hint; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void noteUserScroll();
    void serveFollow();
    void noteSectionResized(int logical, int oldSize, int newSize);

    BatchedRowsProxy* m_batcher = nullptr;
    bool m_scrolledUp = false;
    // -2: nothing asked; -1: the end; else the row to bring into view.
    int m_followRow = -2;
    QTimer m_followTimer;
    // Widths set by anything but the fitting, by logical column.
    QHash<int, int> m_chosenWidths;
    bool m_fitting = false;
    bool m_columnHints = false;
    QString m_hint;
};
