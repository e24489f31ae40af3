// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Window placement rules, as pure functions of rectangles so that screen
// layouts can be tested without screens.

// Where a window whose frame is form goes so that it can be reached: moved
// back inside the virtual screen (the bounding box of all screens) when its
// left edge lies 25 pixels or less from the right edge or beyond, its top
// likewise from the bottom, or its left or top edge before the screen's.
// A window whose caption then still lies on no screen (a monitor that was
// detached, or the gap between screens of different sizes) is moved to the
// top left of the first screen. The size is kept.
QRect keepFormOnScreenRect(const QRect& form, const QList<QRect>& screens);

// form centred over owner and kept inside the work area.
QRect centerFormOverFormRect(const QRect& owner, const QRect& form, const QRect& workArea);

// The same on real windows: the screens' available areas and the form's
// frame.
void KeepFormOnScreen(QWidget* form);
void CenterFormOverForm(const QWidget* owner, QWidget* form);
