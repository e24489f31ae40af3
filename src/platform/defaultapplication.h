// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktopintegration.h"

#include <QString>
#include <QStringList>

// The application a desktop opens a type of file with, found as the
// freedesktop rules on MIME applications give it: the defaults of the
// mimeapps.list files (those of the current desktops first) in the config
// and data folders, in their order of precedence; then their added
// associations; then the applications that announce the type
// (mimeinfo.cache). A desktop id in passedOver is never chosen, nor one
// whose entry file is not installed, nor one that a list of higher
// precedence removed. Returns the entry file's path, empty when none is
// left.
QString defaultApplicationEntry(const DesktopPlaces& places, const QString& mimeType, const QStringList& passedOver,
                                const QStringList& currentDesktops);

// The names of $XDG_CURRENT_DESKTOP, lower-cased, as mimeapps.list files
// of a desktop are named.
QStringList currentDesktopNames();

// Starts the application of a desktop entry file on path, as a launcher
// would (through gio). Returns false when it could not be started.
bool launchDesktopEntry(const QString& entryFile, const QString& path);
