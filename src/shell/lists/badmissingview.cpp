// SPDX-License-Identifier: GPL-3.0-or-later
#include "badmissingview.h"

#include "badmissingmodel.h"
#include "resultrowdelegate.h"
#include "runvalues.h"

#include <QHeaderView>

#include <algorithm>

// Sets up a read-only, multi-select list whose columns can be moved and shrunk to nothing, and
// attaches its model through the batching base class. Rows written while no summary row is in work
// ask the base to scroll to the newest one.
BadMissingView::BadMissingView(QWidget* parent)
    : ResultListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ResultRowDelegate(BadMissingModel::StateImageRole, ResultRowDelegate::RowColours::None, this));
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
}

void BadMissingView::setBadMissingModel(BadMissingModel* model)
{
    // The model goes in first: without one the header has no sections to resize.
    setSourceModel(model);
    header()->resizeSection(BadMissingModel::colFilepath, 350);
    // A width hint of 64 gives 80 pixels, a hint of 112 gives 112.
    for (int id = BadMissingModel::colExtension; id < BadMissingModel::columnCountValue; ++id)
        header()->resizeSection(id, std::max(80, header()->sectionSizeHint(id)));
    connect(model, &BadMissingModel::rowWritten, this, [this] {
        // A recheck of summary rows fills the list from the top; leave it there.
        if (iCurSummaryRow < 0)
            followNewest();
    });
}
