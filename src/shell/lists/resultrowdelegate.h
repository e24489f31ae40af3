// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

struct SummaryColourRule;

// Paints the rows of the three result lists: the row's state image (an
// eLogImage value from the model) before the text of the model's first
// column and, for the progress log, the row colour that its image calls for
// and the marker (an arrow) before the image of the newest row.
// The models hold plain values; the choice of images and colours is made here.
class ResultRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class RowColours {
        None,
        ProgressLog,  // warnings yellow, failures red, notes light yellow
        Summary,      // failures red, warnings yellow, else the user's rule
    };

    // markerRole: a Boolean role that is true on the row that carries the
    // marker; -1 for a list without one.
    ResultRowDelegate(int imageRole, RowColours colours, QObject* parent = nullptr, int markerRole = -1);

    // The background of a log row with that image; invalid for the list's own colours.
    static QColor logRowColour(int image);

    // The summary colours: the row facts come from these roles of the
    // model, the rule and its colour from the window, which keeps them.
    void setSummaryColours(int warningMarkerRole, const SummaryColourRule* rule, const QColor* ruleColour);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_imageRole;
    RowColours m_colours;
    int m_markerRole;
    int m_warningMarkerRole = -1;
    const SummaryColourRule* m_rule = nullptr;
    const QColor* m_ruleColour = nullptr;
};
