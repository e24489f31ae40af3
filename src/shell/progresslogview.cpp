/*
 * Sets up a headerless, single-selection list whose rows ResultRowDelegate colours by their image,
 * and asks to follow the end whenever the model inserts or changes rows.
 */
#include "progresslogview.h"

#include "progresslogmodel.h"
#include "resultrowdelegate.h"

#include <QHeaderView>

ProgressLogView::ProgressLogView(QWidget* parent)
    : ResultListView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new ResultRowDelegate(ProgressLogModel::ImageRole,
                                          ResultRowDelegate::RowColours::ProgressLog, this));
    // The last column takes up the spare width, and text that is still too long is cut at its
    // right end.
    header()->setStretchLastSection(true);
}

void ProgressLogView::setLogModel(ProgressLogModel* model)
{
    setModel(model);
    // Rows change at the end only: a new row, or the last one rewritten.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ResultListView::followNewest);
    // followNewest takes no arguments, so the changed range is dropped; a rewritten row leads to
    // the end just as a new one does.
    connect(model, &QAbstractItemModel::dataChanged, this, &ResultListView::followNewest);
}
