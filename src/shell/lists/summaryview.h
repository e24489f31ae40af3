// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colourrule.h"
#include "resultlistview.h"

#include <QColor>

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

    // The user's colour rule and its colour; rows are painted again.
    void setColourRule(const SummaryColourRule& rule, const QColor& colour);
    const SummaryColourRule& colourRule() const { return m_rule; }

signals:
    // Ctrl+Up (-1) or Ctrl+Down (1) was pressed; the key still reaches the list.
    void moveKeyPressed(int step);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SummaryColourRule m_rule;
    QColor m_ruleColour;
};
