// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

class QCollator;

// The sort state that the summary list and the bad-and-missing list share:
// a header click on either list changes the sort of both.
struct ListSortState {
    int iSortColumn = 0;      // the column's ID
    int iLastSortColumn = 0;  // the column of the previous sort
    bool bSortDescending = false;
    bool bSortArrowUp = false;  // the header's arrow; moves independently of the direction

    // A click on the header of column: moves the arrow and, unless a run is
    // active, the direction. True when the list is to be sorted now.
    bool columnClicked(int column, bool running);
};

// How a column's cells compare: its sort kind (0 text, 1 integer, 2 decimal).
// Cells that are no number sort before the numbers, among themselves by
// text, so that any mix of texts gives one consistent order.
class CellComparer {
public:
    CellComparer(int sortKind, const QLocale& locale);
    ~CellComparer();
    CellComparer(const CellComparer&) = delete;
    CellComparer& operator=(const CellComparer&) = delete;

    // Negative, zero or positive.
    int compare(const QString& s1, const QString& s2) const;

private:
    int compareText(const QString& s1, const QString& s2) const;

    int m_kind;
    QLocale m_locale;
    QCollator* m_collator;
};

// The bad-and-missing list's comparison: character codes, with only the
// ASCII letters folded to upper case.
int CompareText(const QString& s1, const QString& s2);
