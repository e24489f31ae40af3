// SPDX-License-Identifier: GPL-3.0-or-later
#include "texttable.h"

TextTable::TextTable(std::span<const DefaultText> defaults)
{
    m_defaults.reserve(static_cast<qsizetype>(defaults.size()));
    for (const DefaultText& entry : defaults)
        m_defaults.insert(QString::fromLatin1(entry.name), QString::fromUtf8(entry.text));
    // Two tables from here on: set changes only the current one, so english still finds the
    // built-in text afterwards.
    m_current = m_defaults;
}

std::optional<QString> TextTable::text(const QString& name) const
{
    // constFind adds no entry for an unknown name.
    const auto it = m_current.constFind(name);
    return it == m_current.constEnd() ? std::nullopt : std::optional<QString>(it.value());
}

bool TextTable::set(const QString& name, const QString& text)
{
    auto it = m_current.find(name);
    if (it == m_current.end())
        return false;
    // Only the value of an existing entry changes, so a language file cannot add names.
    it.value() = text;
    return true;
}

std::optional<QString> TextTable::english(const QString& name) const
{
    const auto it = m_defaults.constFind(name);
    return it == m_defaults.constEnd() ? std::nullopt : std::optional<QString>(it.value());
}
