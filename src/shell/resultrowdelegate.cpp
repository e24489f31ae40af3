#include "resultrowdelegate.h"

#include "logimages.h"
#include "rowwriters.h"

#include <QStyleOptionViewItem>

ResultRowDelegate::ResultRowDelegate(int imageRole, RowColours colours, QObject* parent, int markerRole)
    : QStyledItemDelegate(parent)
    , m_imageRole(imageRole)
    , m_colours(colours)
    , m_markerRole(markerRole)
{
}

QColor ResultRowDelegate::logRowColour(int image)
{
    switch (image) {
    case eliWarning:
        return QColor(0xff, 0xff, 0x00);
    case eliFolderBad:
    case eliFileMissing:
    case eliError:
    case eliFileBad:
        return QColor(0xff, 0x00, 0x00);
    case eliNote:
        return QColor(0xff, 0xff, 0x80);
    default:
        return {};
    }
}

void ResultRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int image = index.siblingAtColumn(0).data(m_imageRole).toInt();
    if (index.column() == 0) {
        if (m_markerRole >= 0) {
            // Every row keeps the room for the marker, so the texts stay aligned.
            option->icon = LogImages::markedIcon(image, index.data(m_markerRole).toBool());
            option->decorationSize = QSize(2 * LogImages::size, LogImages::size);
        } else {
            // Rows without an image keep the room for one, so the texts stay aligned.
            QIcon icon = LogImages::icon(image);
            if (icon.isNull())
                icon = LogImages::icon(eliBlank);
            option->icon = icon;
            option->decorationSize = QSize(LogImages::size, LogImages::size);
        }
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
    if (m_colours == RowColours::ProgressLog) {
        const QColor colour = logRowColour(image);
        if (colour.isValid()) {
            option->backgroundBrush = colour;
            // The fixed light backgrounds need dark text also under a dark theme.
            option->palette.setColor(QPalette::Text, Qt::black);
        }
    }
}
