// SPDX-License-Identifier: GPL-3.0-or-later
#include "summaryselection.h"

#include "rowwriters.h"
#include "summarymodel.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

// Turns the rows of the summary list into flag lists, one flag per row, and tells single rows
// apart by their counters and image indexes. The row tests read counter cells through
// summaryCounter, where a cell without a number counts as 0; the SpC test parses its cell itself,
// to tell a real 0 from that. The selecting functions build a new list and leave the model alone,
// while the two move functions rewrite the caller's flags and return the swaps to apply in that
// order.
int summaryCounter(const SummaryRow& row, int columnId)
{
    // Column ids count from 1, so id 1 reads SubItems[0]; an id outside the range reads as 0
    // instead of running off the array.
    if (columnId < 1 || columnId > SummaryRow::subItemCount)
        return 0;
    bool ok = false;
    const int value = row.SubItems[static_cast<std::size_t>(columnId - 1)].trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool hasWarningMarker(const SummaryRow& row)
{
    return row.ImageIndex == eliWarning || row.ImageIndex == eliNote;
}

namespace {

bool isFailed(const SummaryRow& row)
{
    return summaryCounter(row, SummaryModel::colBad) > 0 || summaryCounter(row, SummaryModel::colMissing) > 0;
}

bool isGood(const SummaryRow& row)
{
    // Checked must not be 0, so a row whose cells are still empty (0, 0, 0) is neither good nor
    // failed.
    return summaryCounter(row, SummaryModel::colBad) == 0 && summaryCounter(row, SummaryModel::colMissing) == 0
        && summaryCounter(row, SummaryModel::colChecked) != 0;
}

// Only a cell that really holds the number 0: the selection feeds the
// delete and move commands, so an empty or foreign cell is not taken for it.
bool hasSpCZero(const SummaryRow& row)
{
    bool ok = false;
    const int value = row.SubItems[SummaryModel::colSpC - 1].trimmed().toInt(&ok);
    return ok && value == 0;
}

}  // namespace

QList<bool> selectSummaryRows(SummarySelection kind, const SummaryModel& model, const QList<bool>& current,
                              QRandomGenerator& random)
{
    const int rows = model.rowCount();
    QList<bool> selected(rows, false);
    // These kinds build on the present flags; the others set each flag anew and so drop the old
    // selection.
    const bool adds = kind == SummarySelection::All || kind == SummarySelection::AllWithSpC0
                   || kind == SummarySelection::Invert;
    if (adds) {
        // current may differ in length from the model: rows without a flag start unselected,
        // surplus flags are ignored.
        for (int i = 0; i < rows && i < current.size(); ++i)
            selected[i] = current[i];
    }
    for (int i = 0; i < rows; ++i) {
        const SummaryRow& row = model.row(i);
        switch (kind) {
        case SummarySelection::AllFailed:
            selected[i] = isFailed(row);
            break;
        case SummarySelection::AllGood:
            selected[i] = isGood(row);
            break;
        case SummarySelection::AllGoodWithoutWarnings:
            selected[i] = isGood(row) && !hasWarningMarker(row);
            break;
        case SummarySelection::Random:
            // The draw is 0 to 19, ten of them odd, hence one half.
            selected[i] = random.bounded(20) % 2 == 1;
            break;
        case SummarySelection::All:
            selected[i] = true;
            break;
        case SummarySelection::AllWithSpC0:
            selected[i] = selected[i] || hasSpCZero(row);
            break;
        case SummarySelection::Invert:
            selected[i] = !selected[i];
            break;
        }
    }
    return selected;
}

QList<bool> SelectAllBadFolders(const SummaryModel& model)
{
    QList<bool> selected(model.rowCount(), false);
    for (int i = 0; i < model.rowCount(); ++i) {
        const SummaryRow& row = model.row(i);
        // Narrower than AllFailed for missing files: Missing = 3 with Checked = 0 is selected
        // there but not here.
        selected[i] = summaryCounter(row, SummaryModel::colBad) != 0
                   || (summaryCounter(row, SummaryModel::colMissing) != 0
                       && summaryCounter(row, SummaryModel::colChecked) != 0);
    }
    return selected;
}

QList<bool> selectRandomRows(int rows, int n, QRandomGenerator& random)
{
    QList<bool> selected(std::max(rows, 0), false);
    // Also catches rows <= 0, so bounded() below gets at least 1.
    if (n < 1 || n > rows)
        return selected;
    // A partial shuffle: n distinct rows in n draws.
    QList<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; ++i) {
        // Picks among the places not yet drawn. With 5 rows, i = 0 and a draw of 3, order becomes
        // 3, 1, 2, 0, 4; the next pick starts at place 1, so row 3 cannot come twice.
        const int pick = i + static_cast<int>(random.bounded(rows - i));
        std::swap(order[i], order[pick]);
        selected[order[i]] = true;
    }
    return selected;
}

QList<int> MoveSFVItemUp(QList<bool>& selected)
{
    QList<int> swaps;
    // Ascending order keeps a block together: flags 0, 1, 1 give swaps 1, 2 and end as 1, 1, 0.
    // Descending, the two marks would merge into one.
    for (int i = 1; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        swaps.append(i);
        selected[i - 1] = true;
        selected[i] = false;
    }
    return swaps;
}

QList<int> MoveSFVItemDown(QList<bool>& selected)
{
    QList<int> swaps;
    // Runs from the end for the same reason; with fewer than two rows it starts below 0 and does
    // nothing.
    for (int i = static_cast<int>(selected.size()) - 2; i >= 0; --i) {
        if (!selected[i])
            continue;
        swaps.append(i);
        selected[i + 1] = true;
        selected[i] = false;
    }
    return swaps;
}

bool isGoodFolderRow(const SummaryRow& row, bool withoutWarnings)
{
    return row.StateIndex == eliFolderGood && !(withoutWarnings && hasWarningMarker(row));
}

bool isEmptyFolderRow(const SummaryRow& row)
{
    return row.StateIndex == eliFolderGone;
}

QStringList summaryFolderList(const SummaryModel& model)
{
    QStringList folders;
    folders.reserve(model.rowCount());
    for (int i = 0; i < model.rowCount(); ++i)
        folders.append(model.row(i).Caption);
    return folders;
}
