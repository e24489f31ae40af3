// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The keys of a settings file as read once, for tools and tests that take
// their options from such a file. Sections and keys are found ignoring
// letter case, as the settings file's own reader does; the first of two
// equal keys wins. Anything malformed reads as the caller's default.
class IniValues {
public:
    // Files larger than this are refused rather than read.
    static constexpr qsizetype maxFileSize = 4 * 1024 * 1024;

    static IniValues fromText(QByteArrayView text);
    // Empty, with the reason in errorText, when the file cannot be read.
    // Only a regular file is read; a FIFO or device is refused without
    // waiting on it.
    static std::optional<IniValues> fromFile(const QString& path, QString* errorText = nullptr);

    // "Section/Key=Value", as the command line of a tool gives it. False
    // when the text has no "/" before its "=".
    bool applyOverride(const QString& assignment);
    // Sets (or replaces) one key.
    void setValue(const QString& section, const QString& key, const QString& value);

    bool sectionExists(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal text; anything else gives def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Stored as an integer, any value but 0 meaning true; def when not a number.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // A list stored as one delimited value (delimiter ",", quote character
    // U+00FF); def when the key is absent.
    QStringList readStringList(const QString& section, const QString& key, const QStringList& def) const;

private:
    // Sections and keys are found through hashes of their case-folded
    // names, so that a file of many sections or keys reads in linear time;
    // one hash for all keys keeps a section of one key small.
    static QString keyOf(const QString& section, const QString& key);

    QSet<QString> m_sections;          // case-folded names
    QHash<QString, QString> m_values;  // keyOf(section, key) -> value
};

// Splits one delimited list value: "," separates, and so do blanks and
// control characters outside quotes; U+00FF quotes an entry, doubled inside.
QStringList splitDelimitedList(const QString& text);
