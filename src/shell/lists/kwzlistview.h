// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeView>

// A report-style list view that tells its owner when the user has moved
// its vertical scroll bar: the owner uses it to learn whether the user has
// scrolled away from the newest row.
//
// vScroll (the list's OnVScroll) comes after the view has scrolled, for
// every action on the scroll bar itself: its arrows, its trough, dragging
// its handle, its context menu. Wheel and keyboard scrolling and the
// program's own scrolling (scrollTo, scrollToBottom) do not raise it.
class TKWZListview : public QTreeView {
    Q_OBJECT

public:
    explicit TKWZListview(QWidget* parent = nullptr);

signals:
    void vScroll();

private:
    void scrollBarAction(int action);
    void scrollBarValueChanged();

    bool m_actionPending = false;
};
