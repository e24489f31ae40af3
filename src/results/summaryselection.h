// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

class QRandomGenerator;
class SummaryModel;
struct SummaryRow;

// The selection commands of the summary list, over one flag per row.
enum class SummarySelection {
    AllFailed,               // Bad > 0 or Missing > 0
    AllGood,                 // Bad = 0, Missing = 0 and Checked not 0
    AllGoodWithoutWarnings,  // the same without the warning marker
    Random,                  // each row with probability 1/2
    All,                     // every row, added to the selection
    AllWithSpC0,             // rows whose SpC cell is the number 0, added to the selection
    Invert,                  // every row's flag toggled
};

// A counter cell as an integer; text that is no number reads as 0.
int summaryCounter(const SummaryRow& row, int columnId);
bool hasWarningMarker(const SummaryRow& row);

QList<bool> selectSummaryRows(SummarySelection kind, const SummaryModel& model, const QList<bool>& current,
                              QRandomGenerator& random);
// The rows "Delete All Bad Folder(s)" works on: Bad not 0, or Missing and
// Checked both not 0.
QList<bool> SelectAllBadFolders(const SummaryModel& model);
// n rows drawn at random, nothing else: the command checks at most the
// number of folders asked for. Nothing is selected unless 1 <= n <= rows.
QList<bool> selectRandomRows(int rows, int n, QRandomGenerator& random);

// Row moves by one place for the selected rows: the positions i whose row
// swaps with row i - 1 (up) or i + 1 (down), in the order to apply them.
// selected is updated as the rows move: the first row never moves up, the
// last never down, and a moved row's former place loses its mark.
QList<int> MoveSFVItemUp(QList<bool>& selected);
QList<int> MoveSFVItemDown(QList<bool>& selected);

// Rows the removal commands take out.
bool isGoodFolderRow(const SummaryRow& row, bool withoutWarnings);
bool isEmptyFolderRow(const SummaryRow& row);
// The summary folder list for the rows as they stand: every caption in row order.
QStringList summaryFolderList(const SummaryModel& model);
