// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resultlistview.h"

class ProgressLogModel;

// The progress log (ListViewProgress): one line per event with its image
// and row colour, and the marker on the newest row; no column headers, one
// selected row at a time (Ctrl+A selects them all). New rows reach the view
// in batches and scroll into view unless the user has scrolled up.
class ProgressLogView : public ResultListView {
    Q_OBJECT

public:
    explicit ProgressLogView(QWidget* parent = nullptr);

    void setLogModel(ProgressLogModel* model);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
