// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resultlistview.h"

class BadMissingModel;

// The bad-and-missing list (ListViewBMF): one row per failed, missing or
// skipped file with its state image, columns that the user may drag and
// hide, several rows selectable. While no summary row is in work, new rows
// scroll into view unless the user has scrolled up.
class BadMissingView : public ResultListView {
    Q_OBJECT

public:
    explicit BadMissingView(QWidget* parent = nullptr);

    void setBadMissingModel(BadMissingModel* model);
};
