// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The platform layer's user-visible texts (desktop integration, the settings
// file), by resource name. The engine's table passes the names it does not
// hold itself on to this one, so a language file reaches them too.
namespace platformtexts {

// The current text of a name; an unknown name comes back as itself.
QString text(const char* name);
// The current text; nothing for an unknown name.
std::optional<QString> find(const QString& name);
// Replaces the text of a known name; unknown names are refused (false).
bool set(const QString& name, const QString& text);
// The built-in English text of a name; nothing for an unknown name.
std::optional<QString> english(const QString& name);
QStringList names();
void reset();

}  // namespace platformtexts
