// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"
#include "runresults.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// The texts the result lists put on the clipboard, and the export of a
// checksum file's stored lines. Rows may come from a loaded list; nothing
// here touches the disk but the export's own file.

// Which list a path comes from: the summary list names a folder and its
// file name like "folder/name" even in the root, the other two lists give
// the path relative to the parent of the file's folder.
enum class PathList { Summary, BadMissing, Log };

// The four forms of a path the copy commands offer.
enum class PathForm { Complete, FolderAndFileName, FileName, FolderName };

QString pathInForm(const QString& path, PathForm form, PathList list);

// Column id of the selected rows (ascending), each followed by CR LF; empty
// for a column the model does not have.
QString columnText(const QAbstractItemModel& model, const QList<int>& rows, int id);

// Every column of the selected rows in id order, hidden ones included: each
// cell followed by a TAB, each row by CR LF.
QString allColumnsText(const QAbstractItemModel& model, const QList<int>& rows);

// A cell text shown inside a menu caption: "&" doubled, control characters
// as blanks, at most about 80 characters.
QString menuCaptionText(const QString& text);

// The panel texts of a status bar, joined by "|".
QString statusPanelsText(const QStringList& panels);

// The file name proposed for exporting an entry's lines: beside the
// checksum file as <name>.export<ext>, never the checksum file itself; for
// pasted lines (sSFVFilename names a folder) a new name in that folder.
QString proposedExportName(const tFREntry& entry, const QString& productName, const QString& randomPart);

// The stored lines, each followed by LF.
QString exportedText(const LineStore& lines);

// Writes the stored lines to path (LF) whole or not at all: in UTF-16 LE
// with its byte-order mark when utf16, else in UTF-8.
bool writeExportFile(const QString& path, const LineStore& lines, bool utf16, QString* errorText);
