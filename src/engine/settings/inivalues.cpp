// SPDX-License-Identifier: GPL-3.0-or-later
#include "inivalues.h"

#include "checksumfileio.h"

namespace {

// Opens a quoted entry only as that entry's first character; further in, an unquoted entry keeps
// it as plain text.
constexpr QChar kQuote = QChar(0x00FF);

bool isListSeparator(QChar c)
{
    return c == u',' || c.unicode() <= 32;
}

}  // namespace

IniValues IniValues::fromText(QByteArrayView text)
{
    IniValues ini;
    // The folded section name and a "\n", the start of every key in it.
    QString prefix;
    bool inSection = false;
    const QString whole = QString::fromUtf8(text);
    const QStringView all(whole);
    qsizetype start = 0;
    // Lines are looked at in place; only names and values are copied.
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        const QStringView line = all.sliced(start, end - start).trimmed();
        // A "\r\n" pair ends two lines, the second of them empty and skipped below, so both styles
        // of line end read alike. At the end of the text start becomes one more than the size,
        // which ends the loop.
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            // A "[" line without a "]" also ends the section before it, so the keys that follow
            // are dropped rather than filed under the wrong name.
            inSection = close > 0;
            if (inSection) {
                prefix = line.sliced(1, close - 1).toString().toCaseFolded();
                ini.m_sections.insert(prefix);
                prefix += u'\n';
            }
            continue;
        }
        // The first "=" splits the line, so "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq <= 0)
            continue;
        const QStringView key = line.first(eq).trimmed();
        if (key.isEmpty())
            continue;
        // The first of two equal keys wins.
        const QString full = prefix + key.toString().toCaseFolded();
        if (!ini.m_values.contains(full))
            ini.m_values.insert(full, line.sliced(eq + 1).trimmed().toString());
    }
    return ini;
}

std::optional<IniValues> IniValues::fromFile(const QString& path, QString* errorText)
{
    const FileReadResult file = readRegularFile(path, maxFileSize);
    if (!file.ok) {
        if (errorText)
            *errorText = file.errorText;
        return std::nullopt;
    }
    return fromText(file.data);
}

bool IniValues::applyOverride(const QString& assignment)
{
    const qsizetype slash = assignment.indexOf(u'/');
    const qsizetype eq = assignment.indexOf(u'=', slash + 1);
    // Section and key need at least one character each, the value does not: in "S/=1" slash is 1
    // and eq is 2, so it is refused, while "S/K=" stores an empty text.
    if (slash <= 0 || eq < 0 || eq == slash + 1)
        return false;
    setValue(assignment.left(slash), assignment.mid(slash + 1, eq - slash - 1), assignment.mid(eq + 1));
    return true;
}

QString IniValues::keyOf(const QString& section, const QString& key)
{
    // Names read from a file hold no line break, so the pair stays unique.
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

void IniValues::setValue(const QString& section, const QString& key, const QString& value)
{
    m_sections.insert(section.toCaseFolded());
    // Replaces what is there, unlike fromText(), which keeps the first value; an override applied
    // after reading therefore wins over the file.
    m_values.insert(keyOf(section, key), value);
}

bool IniValues::sectionExists(const QString& section) const
{
    return m_sections.contains(section.toCaseFolded());
}

std::optional<QString> IniValues::value(const QString& section, const QString& key) const
{
    const auto hit = m_values.constFind(keyOf(section, key));
    if (hit == m_values.cend())
        return std::nullopt;
    return *hit;
}

QString IniValues::readString(const QString& section, const QString& key, const QString& def) const
{
    // A key with nothing after its "=" gives an empty text here, not def.
    return value(section, key).value_or(def);
}

int IniValues::readInteger(const QString& section, const QString& key, int def) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return def;
    bool ok = false;
    const int number = text->toInt(&ok, 10);
    // toInt() also fails on an empty text and on a number outside the range of int, so
    // "99999999999" gives def and is not cut down.
    return ok ? number : def;
}

bool IniValues::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QStringList IniValues::readStringList(const QString& section, const QString& key, const QStringList& def) const
{
    const std::optional<QString> text = value(section, key);
    // A key that is present but empty gives an empty list, which keeps a stored empty list apart
    // from a missing one.
    return text ? splitDelimitedList(*text) : def;
}

QStringList splitDelimitedList(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].unicode() <= 32)
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text[i] == kQuote) {
            ++i;
            // Commas and blanks belong to the entry in here. A quote that is not closed runs to
            // the end of the text.
            while (i < n) {
                if (text[i] == kQuote) {
                    if (i + 1 < n && text[i + 1] == kQuote) {
                        item += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && !isListSeparator(text[i]))
                item += text[i++];
        }
        items.append(item);
        while (i < n && text[i].unicode() <= 32)
            ++i;
        // Takes one comma only, so "a b,,c" gives "a", "b", "" and "c": the second comma starts an
        // entry that ends at once. A comma at the very end adds nothing, so "a," gives just "a".
        if (i < n && text[i] == u',')
            ++i;
    }
    return items;
}
