// SPDX-License-Identifier: GPL-3.0-or-later
#include "progresslogview.h"

#include "progresslogmodel.h"
#include "resultrowdelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

// Sets up a headerless log with one selectable row and ties its scrolling to the model: inserted
// or rewritten rows call followNewest(), which waits for the batch that shows them. Ctrl+A gets
// past the single selection by addressing the selection model directly.
ProgressLogView::ProgressLogView(QWidget* parent)
    : ResultListView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new ResultRowDelegate(ProgressLogModel::ImageRole, ResultRowDelegate::RowColours::ProgressLog,
                                          this, ProgressLogModel::NewestRole));
    header()->setStretchLastSection(true);
}

void ProgressLogView::setLogModel(ProgressLogModel* model)
{
    // Must come before the connections below: slots run in the order of connection, so the proxy
    // has the change pending when followNewest() asks.
    setSourceModel(model);
    // Rows change at the end only: a new row, or the last one rewritten.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ResultListView::followNewest);
    connect(model, &QAbstractItemModel::dataChanged, this, &ResultListView::followNewest);
}

void ProgressLogView::keyPressEvent(QKeyEvent* event)
{
    // The log selects one row at a time, but Ctrl+A takes them all.
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        if (model() && model()->rowCount() > 0 && selectionModel()) {
            // model() is the batching proxy, so rows still waiting for a batch are not selected.
            const QItemSelection all(model()->index(0, 0),
                                     model()->index(model()->rowCount() - 1, model()->columnCount() - 1));
            selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        event->accept();
        return;
    }
    ResultListView::keyPressEvent(event);
}
