// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The help documents of the "Help && Info" menu, in menu order.
QStringList helpDocumentNames();

// Where the help documents are: the installed documentation folder next to
// the program's folder, else the source folder of a build tree.
QString helpFolder();

// The program a setting names, as an absolute path: an absolute path to an
// executable regular file, or a command name found on PATH; empty for
// anything else. Never a shell command line.
QString resolveEditor(const QString& setting);

// Whether an editor setting leaves the choice of program to the desktop:
// empty, or the built-in default, which may not be installed.
bool editorLeftToDesktop(const QString& editorSetting);

// Whether the help items can open a document with this editor setting: the
// editor resolves, or the setting leaves the choice to the desktop (empty,
// or the built-in default, which may not be installed).
bool helpItemsEnabled(const QString& editorSetting);

enum class HelpOpenResult { Started, Missing, StartFailed };

// Opens a help document: with the editor as one argument (no shell, so
// blanks in the path stay in it), or through the desktop when the setting
// leaves the choice to it. Only a regular file is opened.
HelpOpenResult openHelpDocument(const QString& path, const QString& editorSetting);

// OpenHelpFile: opens the document and, with bShowResult, tells the user
// why it could not be opened.
void OpenHelpFile(const QString& filetoopen, const QString& editorSetting, bool bShowResult, QWidget* parent);

// The fixed message for a document that is not there.
QString missingHelpFileMessage(const QString& fileName);
