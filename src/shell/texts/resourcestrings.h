// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's user-visible texts, looked up by their resource names.
// The table starts with the built-in English texts; a language file
// replaces them one by one through setResourceString, and
// resetResourceStrings brings the English texts back.

// The text of a resource name. An unknown name comes back as itself, so a
// missing entry shows up on screen instead of as an empty caption.
QString resourceString(const QString& name);

// Replaces the text of a known resource name. Names the program does not
// know are refused (false), so a language file cannot grow the table.
bool setResourceString(const QString& name, const QString& text);

bool hasResourceString(const QString& name);

// The built-in English text of a name; empty for an unknown name.
QString defaultResourceString(const QString& name);

// Every resource name, sorted; for the language loader and its tests.
QStringList resourceStringNames();

void resetResourceStrings();
