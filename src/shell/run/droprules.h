// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pathprobe.h"
#include "rowwriters.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>

// What the window does with files and folders dropped on it, as rules over
// the dropped paths. Which page takes the drop, whether a run is active and
// the question "Clear The List Before Dropping New Files?" stay with the
// window; these rules only turn the items into work.

// The local paths among dropped URLs, in order. A name is taken from the
// URL's bytes, so a name that is not UTF-8 survives; other URLs are left out.
QStringList droppedPaths(const QList<QUrl>& urls);

// ---- Log and bad-and-missing pages (and the settings page off its boxes) ----

// One call of GetSFVfiles for one dropped item.
struct DropCheckCall {
    int itemIndex = 0;  // the item's place among all dropped items
    QString path;       // the file, or the folder with its trailing delimiter
    bool isFolder = false;
    bool bFirstLoop = false;
    bool bLastLoop = false;
    bool bClearBMF = false;  // the first call clears the bad-and-missing list
    // The first call is a file: before it the start time is taken, the
    // warnings and errors are emptied and the log shows the start line.
    bool announceStart = false;

    friend bool operator==(const DropCheckCall&, const DropCheckCall&) = default;
};

struct DropPlan {
    // Set when Ctrl alone is held while exactly one item, an existing
    // folder, is dropped: an SFV file with that folder as its only item and
    // as the start folder. Then there are no checks.
    QString sfvFolder;
    // Otherwise one check per existing item, in order. The first and the
    // last existing items open and close the run, so items that name
    // nothing never leave a run unopened or unclosed.
    QList<DropCheckCall> checks;
};

DropPlan planDrop(const QStringList& items, Qt::KeyboardModifiers modifiers, const PathProbe& probe = probePath);

// ---- Summary page ----

// One pending summary row (AddToMemoSFV with eliPending) for a dropped item.
struct PendingSummaryRow {
    int itemIndex = 0;  // the item's place among all dropped items
    int row = 0;        // iCurSummaryRow for the row: the rows stay consecutive
    QString sSFV;       // the folder with its trailing delimiter, or the file

    friend bool operator==(const PendingSummaryRow&, const PendingSummaryRow&) = default;
};

// The rows that the dropped items add after the present rows. Items that
// name nothing add none. With bDontAddDuplicates a folder is left out when a
// row's caption is already that folder, and a file when a row already
// stands for it (its folder as caption and its name as file name); rows
// added by the same drop count as present.
QList<PendingSummaryRow> planSummaryDrop(const QStringList& items, const QList<SummaryRowFacts>& rows,
                                         bool bDontAddDuplicates, const PathProbe& probe = probePath);

// ---- Settings page ----

// The text a dropped item gives the focused edit box or list box by the
// box's Tag: 1 its extension (from the last dot of the name, dot included;
// empty without one), 2 its name, any other value the full path.
QString droppedItemText(const QString& item, int tag);

// The auto-delete list never takes a checksum file: an item whose extension
// (ignoring case) belongs to a checksum type.
bool refusedByAutoDeleteList(const QString& item);
