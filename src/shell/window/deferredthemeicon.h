// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QStyle;

// An icon from the desktop's icon theme, or the style's standard pixmap
// `fallback` when the theme has neither `name` nor its "-symbolic" form.
// The theme is searched the first time the icon is asked for anything, not
// when it is made: looking up every command's icon at start-up costs tens of
// milliseconds, while most of them are seen only when a menu opens.
QIcon deferredThemeIcon(const QString& name, int fallback, const QStyle* style);
