#pragma once

#include "resultlistview.h"

class SummaryModel;

// The summary list (ListViewSFV): one row per checksum file with its state
// image, columns that the user may drag and hide, several rows selectable.
// An appended row scrolls into view, a refreshed row is brought into view,
// unless the user has scrolled up.
class SummaryView : public ResultListView {
    Q_OBJECT

public:
    explicit SummaryView(QWidget* parent = nullptr);

    void setSummaryModel(SummaryModel* model);
};
