// SPDX-License-Identifier: GPL-3.0-or-later
#include "logimages.h"

#include "rowwriters.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

// Every glyph is drawn on a 16 by 16 grid and scaled, so the larger sizes
// stay sharp on dense screens.
constexpr int gridSize = 16;

// Paints the log images on a small grid and hands them out as cached icons. drawImage() combines
// pages, folders, badges and signs for an image number, renderOnGrid() scales the grid to a pixel
// size, and icon() and markedIcon() render four sizes at the first request. The pieces cover one
// another, so their order counts: page or folder, then badge, then the mark in it. Each piece sets
// the pen it needs, as others leave theirs changed. The caches have no lock and hold pixmaps, so
// they belong to the GUI thread.
const QColor outline(0x5e, 0x5c, 0x64);
const QColor good(0x26, 0xa2, 0x69);
const QColor bad(0xe0, 0x1b, 0x24);
const QColor question(0x1c, 0x71, 0xd8);
const QColor warningFill(0xf6, 0xd3, 0x2d);
const QColor warningEdge(0x9c, 0x6e, 0x03);

void drawPage(QPainter& p)
{
    // Corners lie on half units so that a pen one unit wide fills whole grid squares: the edge at
    // 3.5 covers 3 to 4 and stays crisp at 16 pixels.
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
}

void drawFolder(QPainter& p)
{
    const QColor edge(0x98, 0x6a, 0x44);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0xcd, 0xab, 0x8f));
    // The tab reaches down to 5.5 and is drawn first, so the body, which starts at 4.5, covers its
    // lower edge.
    p.drawRect(QRectF(1.5, 2.5, 5, 3));
    p.setBrush(QColor(0xe5, 0xa5, 0x0a));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
}

// A round mark in the lower right corner, over a page or a folder.
void drawBadge(QPainter& p, const QColor& fill)
{
    // The white rim sets the mark off from the picture beneath. The circle spans 7.3 to 15.7 both
    // ways, the same square in which drawQuestion() centres its letter.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(fill);
    p.drawEllipse(QPointF(11.5, 11.5), 4.2, 4.2);
}

void drawTick(QPainter& p)
{
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(9.4, 11.6), QPointF(11.0, 13.2), QPointF(13.7, 9.9)}));
}

void drawCross(QPainter& p, QPointF centre, qreal half, qreal width)
{
    // half is the reach of each arm from the centre: 1.8 around 11.5 runs from 9.7 to 13.3, inside
    // the badge.
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

void drawQuestion(QPainter& p)
{
    QFont font;
    // The font size is in grid units and grows with the painter's scale: 8 becomes 24 pixels in a
    // 48 pixel image.
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(7.3, 7.3, 8.4, 8.4), Qt::AlignCenter, QStringLiteral("?"));
}

void drawMagnifier(QPainter& p, QPointF offset, qreal scale)
{
    // Saved and restored so that the offset and scale do not reach what is drawn next. With offset
    // 3 and scale 0.8 the handle's end at 14 lands at 14.2, still on the grid.
    p.save();
    p.translate(offset);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(0x3d, 0x38, 0x46), 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle goes first so that the lens covers its rounded inner end.
    p.drawLine(QPointF(10.0, 10.0), QPointF(14.0, 14.0));
    p.setPen(QPen(QColor(0x3d, 0x38, 0x46), 1.5));
    p.setBrush(QColor(0x99, 0xc1, 0xf1));
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    p.restore();
}

void drawRoundSign(QPainter& p, const QColor& fill, const QColor& letterColour, const QString& letter)
{
    // darker(130) divides the brightness by 1.3, so the rim follows from whatever fill is passed.
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
    QFont font(QStringLiteral("serif"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(letterColour);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, letter);
}

void drawSmiley(QPainter& p)
{
    p.setPen(QPen(warningEdge, 1));
    p.setBrush(warningFill);
    p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3d, 0x38, 0x46));
    p.drawEllipse(QPointF(5.8, 6.3), 1.0, 1.2);
    p.drawEllipse(QPointF(10.2, 6.3), 1.0, 1.2);
    p.setPen(QPen(QColor(0x3d, 0x38, 0x46), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. From 200
    // degrees over 140 the arc ends at 340, passing the bottom at 270, which makes the smile.
    p.drawArc(QRectF(4.2, 4.5, 7.6, 7.0), 200 * 16, 140 * 16);
}

void drawWarning(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15, 14.3);
    triangle.lineTo(1, 14.3);
    triangle.closeSubpath();
    p.setPen(QPen(warningEdge, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(warningFill);
    p.drawPath(triangle);
    p.setPen(QPen(QColor(0x3d, 0x38, 0x46), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 9.6));
    // A point drawn with a round cap is a dot as wide as the pen.
    p.drawPoint(QPointF(8, 12.2));
}

void drawImage(QPainter& p, int image)
{
    switch (image) {
    case eliCheckingAlt:
        drawPage(p);
        drawMagnifier(p, QPointF(3, 3), 0.8);
        break;
    case eliWarning:
        drawWarning(p);
        break;
    case eliInfo:
        drawRoundSign(p, QColor(0x35, 0x84, 0xe4), Qt::white, QStringLiteral("i"));
        break;
    case eliFileOK:
        drawPage(p);
        drawBadge(p, good);
        drawTick(p);
        break;
    case eliFolderBad:
        drawFolder(p);
        drawBadge(p, bad);
        drawCross(p, QPointF(11.5, 11.5), 1.8, 1.5);
        break;
    case eliFolderGood:
        drawFolder(p);
        drawBadge(p, good);
        drawTick(p);
        break;
    case eliFileMissing:
        drawPage(p);
        drawBadge(p, question);
        drawQuestion(p);
        break;
    case eliError:
        p.setPen(QPen(bad.darker(130), 1));
        p.setBrush(bad);
        p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
        drawCross(p, QPointF(8, 8), 2.8, 2.0);
        break;
    // Nothing is painted, but the transparent pixmap still gives a non-null icon that takes up its
    // room and is cached.
    case eliBlank:
        break;
    case eliFileExists:
        drawPage(p);
        break;
    case eliFolderIncomplete:
        drawFolder(p);
        drawBadge(p, question);
        drawQuestion(p);
        break;
    case eliFolderGone:
        drawFolder(p);
        drawBadge(p, outline);
        drawCross(p, QPointF(11.5, 11.5), 1.8, 1.5);
        break;
    case eliChecking:
        drawMagnifier(p, QPointF(0, 0), 1.0);
        break;
    case eliFileBad:
        drawPage(p);
        drawBadge(p, bad);
        drawCross(p, QPointF(11.5, 11.5), 1.8, 1.5);
        break;
    case eliFileKeptGood:
        drawPage(p);
        drawBadge(p, good);
        drawTick(p);
        p.setPen(Qt::NoPen);
        p.setBrush(good);
        // The dots are centred at 1.6, 3.8 and 6.0; the last ends at 6.8, left of the badge, which
        // starts at 7.3.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(1.6 + 2.2 * i, 15.0), 0.8, 0.8);
        break;
    case eliNote:
        drawRoundSign(p, warningFill, QColor(0x3d, 0x38, 0x46), QStringLiteral("i"));
        break;
    case eliAllOK:
        drawSmiley(p);
        break;
    // Reached by numbers without an image, such as the value count that markedIcon() passes for
    // them.
    default:
        break;
    }
}

// The state image of the newest log row: an arrow pointing right, in a box.
void drawMarker(QPainter& p)
{
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    QPainterPath arrow;
    arrow.moveTo(4, 6.5);
    arrow.lineTo(8, 6.5);
    arrow.lineTo(8, 3.5);
    arrow.lineTo(12.5, 8);
    arrow.lineTo(8, 12.5);
    arrow.lineTo(8, 9.5);
    arrow.lineTo(4, 9.5);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(question);
    p.drawPath(arrow);
}

// A pixmap of columns grid squares side by side, size pixels high.
template <typename Draw>
QPixmap renderOnGrid(int columns, int size, Draw draw)
{
    QPixmap pixmap(columns * size, size);
    // A new pixmap has undefined contents; unpainted parts would otherwise show them.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The cast matters: 24 / 16 in integers would give 1 instead of 1.5.
    p.scale(qreal(size) / gridSize, qreal(size) / gridSize);
    draw(p);
    return pixmap;
}

QPixmap render(int image, int size)
{
    return renderOnGrid(1, size, [image](QPainter& p) { drawImage(p, image); });
}

QPixmap renderMarked(int image, bool marker, int size)
{
    return renderOnGrid(2, size, [image, marker](QPainter& p) {
        if (marker)
            drawMarker(p);
        // The shift is in grid units and happens with or without the marker, so images line up in
        // all rows.
        p.translate(gridSize, 0);
        drawImage(p, image);
    });
}

}  // namespace

QIcon LogImages::icon(int image)
{
    if (image < 0 || image >= count)
        return {};
    static std::array<QIcon, count> icons;
    QIcon& cached = icons[static_cast<std::size_t>(image)];
    // An entry is null only until its first pixmap is added, so each image is rendered once.
    if (cached.isNull()) {
        for (const int size : {16, 24, 32, 48})
            cached.addPixmap(render(image, size));
    }
    return cached;
}

QIcon LogImages::markedIcon(int image, bool marker)
{
    // Values outside the list draw nothing and share one entry.
    const int slot = image >= 0 && image < count ? image : count;
    // The first index tells whether the marker is drawn; the extra slot at the end is for values
    // outside the list.
    static std::array<std::array<QIcon, count + 1>, 2> icons;
    QIcon& cached = icons[marker ? 1 : 0][static_cast<std::size_t>(slot)];
    if (cached.isNull()) {
        for (const int size : {16, 24, 32, 48})
            cached.addPixmap(renderMarked(slot, marker, size));
    }
    return cached;
}
