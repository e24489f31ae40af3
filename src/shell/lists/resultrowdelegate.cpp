// SPDX-License-Identifier: GPL-3.0-or-later
#include "resultrowdelegate.h"

#include "colourrule.h"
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

// An invalid colour is the answer for every image not listed here, and initStyleOption takes it as
// the sign to leave the row's background and text colour alone.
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

// Only the pointers are kept, so the rule and the colour must outlive their use by this delegate.
// A change to either shows at the next painting without another call. With a null rule, Summary
// rows get no colour at all.
void ResultRowDelegate::setSummaryColours(int warningMarkerRole, const SummaryColourRule* rule,
                                          const QColor* ruleColour)
{
    m_warningMarkerRole = warningMarkerRole;
    m_rule = rule;
    m_ruleColour = ruleColour;
}

void ResultRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Every cell asks column 0 for the image, so all the cells of a row arrive at the same colour.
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
        // The base class sets this flag only when the model supplies a decoration itself. Without
        // it the style would not draw the icon chosen above.
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
    QColor colour;
    if (m_colours == RowColours::ProgressLog) {
        colour = logRowColour(image);
    } else if (m_colours == RowColours::Summary && m_rule) {
        const int marker = index.siblingAtColumn(0).data(m_warningMarkerRole).toInt();
        // The cell text is fetched only for an enabled rule with a column of 0 or more; otherwise
        // the rule is given an empty text.
        const QString cell =
            m_rule->enabled && m_rule->column >= 0 ? index.siblingAtColumn(m_rule->column).data().toString() : QString();
        switch (summaryRowColour(image, marker, cell, *m_rule)) {
        case SummaryRowColour::Failure:
            colour = QColor(0xff, 0x00, 0x00);
            break;
        case SummaryRowColour::Warning:
            colour = QColor(0xff, 0xff, 0x00);
            break;
        case SummaryRowColour::Rule:
            // Without a colour pointer the colour stays invalid, and a row that matches the rule
            // looks like an uncoloured one.
            colour = m_ruleColour ? *m_ruleColour : QColor();
            break;
        case SummaryRowColour::None:
            break;
        }
    }
    if (colour.isValid()) {
        option->backgroundBrush = colour;
        // The fixed light backgrounds need dark text also under a dark theme.
        option->palette.setColor(QPalette::Text, Qt::black);
    }
}
