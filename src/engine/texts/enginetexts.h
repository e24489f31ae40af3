// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The texts the engine and the result lists show (log lines, questions,
// refusals), by resource name, so a language file reaches them as it
// reaches the window's texts. The table starts with the built-in English
// texts. The window's string table passes the names it does not hold itself
// on to this one, and this one passes its unknown names on to the platform
// layer's table.
namespace enginetexts {

// The current text of a name; an unknown name comes back as itself.
QString text(const char* name);
QString text(const QString& name);
// Replaces the text of a known name; unknown names are refused (false).
bool set(const QString& name, const QString& text);
// The built-in English text of a name; nothing for an unknown name.
std::optional<QString> english(const QString& name);
QStringList names();
void reset();

}  // namespace enginetexts
