#pragma once

#include "kwzlistview.h"

// A result list that keeps its newest rows in view while the user has not
// scrolled away from them. Once the user scrolls up (scroll bar, wheel or
// keys), new rows leave the view alone until the user scrolls back to the
// end or a new run starts.
class ResultListView : public TKWZListview {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent = nullptr);

    bool scrolledUp() const { return m_scrolledUp; }
    void setScrolledUp(bool value) { m_scrolledUp = value; }

    // The program's own scrolling; neither changes scrolledUp.
    void followNewest();    // to the end, unless the user scrolled up
    void followRow(int row);  // brings the row into view, unless the user scrolled up

    // The first visible column, in screen order, takes the width that the
    // columns after it leave; nothing changes when no column is visible or
    // the others already fill the list.
    void fitFirstVisibleColumn();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void noteUserScroll();

    bool m_scrolledUp = false;
};
