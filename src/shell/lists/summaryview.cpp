// SPDX-License-Identifier: GPL-3.0-or-later
#include "summaryview.h"

#include "resultrowdelegate.h"
#include "summarymodel.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The widths the columns start with, by column ID.
int designWidth(int id)
{
    if (id == SummaryModel::colFilepath)
        return 200;
    if (id >= SummaryModel::colChecked && id <= SummaryModel::colMissing)
        return 40;
    if (id == SummaryModel::colGoodSize || id == SummaryModel::colBadSize)
        return 60;
    return 50;
}

}  // namespace

SummaryView::SummaryView(QWidget* parent)
    : ResultListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* delegate =
        new ResultRowDelegate(SummaryModel::StateImageRole, ResultRowDelegate::RowColours::Summary, this);
    // The delegate gets the addresses of the two members, so setColourRule only has to assign them
    // and repaint.
    delegate->setSummaryColours(SummaryModel::WarningMarkerRole, &m_rule, &m_ruleColour);
    setItemDelegate(delegate);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
}

void SummaryView::setSummaryModel(SummaryModel* model)
{
    // The model comes first, because the header has no sections to resize until the view has its
    // columns. The resizes that follow also pass through noteSectionResized and so count as chosen
    // widths. A colChecked column whose caption needs 55 pixels starts at 55, not 40.
    setSourceModel(model);
    // The design widths suit a small font; a caption never starts cut off.
    for (int id = 0; id < SummaryModel::columnCountValue; ++id)
        header()->resizeSection(id, std::max(designWidth(id), header()->sectionSizeHint(id)));
    connect(model, &SummaryModel::rowWritten, this, [this](int row, bool added) {
        if (added)
            followNewest();
        else
            followRow(row);
    });
}

void SummaryView::setColourRule(const SummaryColourRule& rule, const QColor& colour)
{
    m_rule = rule;
    m_ruleColour = colour;
    viewport()->update();
}

void SummaryView::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+Up sends no signal. The signal goes out
    // before the base class handles the key, so a directly connected slot still sees the old
    // current row.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        emit moveKeyPressed(event->key() == Qt::Key_Up ? -1 : 1);
    ResultListView::keyPressEvent(event);
}
