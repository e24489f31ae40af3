#pragma once

#include "resultlistview.h"

class ProgressLogModel;

// The progress log (ListViewProgress): one line per event with its image
// and row colour, no column headers, one selected row at a time. New rows
// scroll into view unless the user has scrolled up.
class ProgressLogView : public ResultListView {
    Q_OBJECT

public:
    explicit ProgressLogView(QWidget* parent = nullptr);

    void setLogModel(ProgressLogModel* model);
};
