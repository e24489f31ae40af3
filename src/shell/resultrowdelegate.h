#pragma once

#include <QStyledItemDelegate>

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
    };

    // markerRole: a Boolean role that is true on the row that carries the
    // marker; -1 for a list without one.
    ResultRowDelegate(int imageRole, RowColours colours, QObject* parent = nullptr, int markerRole = -1);

    // The background of a log row with that image; invalid for the list's own colours.
    static QColor logRowColour(int image);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_imageRole;
    RowColours m_colours;
    int m_markerRole;
};
