// SPDX-License-Identifier: GPL-3.0-or-later
#include "melweblabel.h"

#include "updatecheck.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {

// Turns a left click on the label into opening its address, with openAddress as the gate: an
// address must pass openableAddress before it is handed on. This pointer is shared by all labels;
// while it is null, QDesktopServices does the opening.
TmelWebLabel::Opener g_opener = nullptr;

}  // namespace

TmelWebLabel::TmelWebLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
}

bool TmelWebLabel::openAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!openableAddress(url))
        return false;
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

void TmelWebLabel::setOpenerForTests(Opener opener)
{
    g_opener = opener;
}

void TmelWebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Copied before the signal, so a slot that changes or deletes the label cannot affect the
    // address opened.
    const QString address = FUrlOrEmail;
    emit clicked();
    if (!address.isEmpty())
        openAddress(address);
}
