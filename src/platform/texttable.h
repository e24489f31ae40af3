// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// One built-in text: its resource name and its English text (UTF-8).
struct DefaultText {
    const char* name;
    const char* text;
};

// A table of texts by resource name: starts with the built-in English texts;
// a language replaces known names only, and reset brings English back.
class TextTable {
public:
    explicit TextTable(std::span<const DefaultText> defaults);

    // The current text; nothing for an unknown name.
    std::optional<QString> text(const QString& name) const;
    // Replaces the text of a known name; false for an unknown one.
    bool set(const QString& name, const QString& text);
    std::optional<QString> english(const QString& name) const;
    QStringList names() const { return m_defaults.keys(); }
    void reset() { m_current = m_defaults; }

private:
    QHash<QString, QString> m_defaults;
    QHash<QString, QString> m_current;
};
