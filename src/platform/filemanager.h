// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Shows a file in the desktop's file manager, selected, through
// org.freedesktop.FileManager1 on the session bus. A file that does not
// exist yet has its folder shown instead; without a file manager service the
// folder is opened with the desktop's default handler.
// Returns false when nothing could show it.
bool showItemInFileManager(const QString& path);
