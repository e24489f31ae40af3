// SPDX-License-Identifier: GPL-3.0-or-later
#include "formplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Computes window positions on plain rectangles and applies them to real widgets. The two Rect
// functions decide where a frame goes without changing its size; KeepFormOnScreen and
// CenterFormOverForm gather the screen areas and frames, call them and move the form to the
// resulting corner.
QRect keepFormOnScreenRect(const QRect& form, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return form;
    QRect virtualScreen;
    for (const QRect& screen : screens)
        virtualScreen = virtualScreen.united(screen);
    QRect r = form;
    // One past the last pixel, unlike QRect::right(). With a right end of 1920, a form 800 wide
    // whose left edge is at 1895 moves to 1120, while one at 1894 stays.
    const int right = virtualScreen.x() + virtualScreen.width();
    const int bottom = virtualScreen.y() + virtualScreen.height();
    if (r.left() >= right - 25)
        r.moveLeft(right - r.width());
    if (r.top() >= bottom - 25)
        r.moveTop(bottom - r.height());
    // Checked after the right and bottom edges, so a form larger than the virtual screen ends with
    // its top left corner in view.
    if (r.left() < virtualScreen.left())
        r.moveLeft(virtualScreen.left());
    if (r.top() < virtualScreen.top())
        r.moveTop(virtualScreen.top());

    // Some of the caption strip must lie on a screen, as much as the rule
    // above leaves, or the window cannot be grabbed and moved.
    const QRect caption(r.left(), r.top(), r.width(), std::min(r.height(), 30));
    for (const QRect& screen : screens) {
        const QRect shared = screen.intersected(caption);
        // 26 columns are what a left edge at 1894 leaves of a 1920 pixel screen; a narrower form
        // must show its whole width.
        if (shared.width() >= std::min(caption.width(), 26) && shared.height() > 0)
            return r;
    }
    r.moveTopLeft(screens.first().topLeft());
    return r;
}

QRect centerFormOverFormRect(const QRect& owner, const QRect& form, const QRect& workArea)
{
    QRect r = form;
    // An owner at 100, 800 wide, and a form 400 wide give 100 + 400 - 200 = 300.
    r.moveLeft(owner.left() + owner.width() / 2 - form.width() / 2);
    r.moveTop(owner.top() + owner.height() / 2 - form.height() / 2);
    if (r.left() < workArea.left())
        r.moveLeft(workArea.left());
    if (r.left() + r.width() > workArea.left() + workArea.width())
        r.moveLeft(workArea.left() + workArea.width() - r.width());
    if (r.top() < workArea.top())
        r.moveTop(workArea.top());
    if (r.top() + r.height() > workArea.top() + workArea.height())
        r.moveTop(workArea.top() + workArea.height() - r.height());
    return r;
}

void KeepFormOnScreen(QWidget* form)
{
    if (!form)
        return;
    QList<QRect> screens;
    // The primary screen first: a lost window lands there.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    // pos() and move() both count from the window frame, so the frame's size belongs with them
    // rather than the client size.
    const QRect frame(form->pos(), form->frameGeometry().size());
    const QRect placed = keepFormOnScreenRect(frame, screens);
    if (placed.topLeft() != frame.topLeft())
        form->move(placed.topLeft());
}

void CenterFormOverForm(const QWidget* owner, QWidget* form)
{
    if (!owner || !form)
        return;
    // The owner's screen is preferred, so the form opens on the same monitor; the fixed area
    // serves only when no screen is known.
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect placed = centerFormOverFormRect(owner->frameGeometry(), QRect(form->pos(), form->frameGeometry().size()),
                                                workArea);
    form->move(placed.topLeft());
}
