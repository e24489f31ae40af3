// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// A language file: UTF-8 text, one "name=text" per line. Blank lines and
// lines starting with "#" are comments. In a text, "\n" stands for a line
// break and "\\" for a backslash; any other backslash stays as it is.
//
// A language file is outside input. The whole file is refused when it is
// larger than the cap, not a regular file or not valid UTF-8; an entry is
// refused when its name is unknown, its text is too long, holds control
// characters, differs from the English text in its placeholders, or looks
// like rich text where the English text does not. English stays for every
// refused entry, and every refusal leaves one line in `refusals`.
namespace languagefile {

inline constexpr qint64 kMaxFileBytes = 1 << 20;
inline constexpr int kMaxLines = 20000;
inline constexpr int kMaxTextChars = 4096;

struct Contents {
    bool accepted = false;  // the file as a whole could be read
    QHash<QString, QString> texts;
    QStringList refusals;
};

// The bytes of a regular file of at most kMaxFileBytes; nothing (with the
// reason in `error`) for anything else.
std::optional<QByteArray> readBounded(const QString& path, QString& error);

// The CRC-32 of the bytes, as the release's expected values are computed.
std::uint32_t crc32Of(const QByteArray& bytes);

// The built-in English text of a name, or nothing for a name the program
// does not know.
using EnglishLookup = std::function<std::optional<QString>(const QString& name)>;

// Parses and checks the bytes against the English texts.
Contents parse(const QByteArray& bytes, const EnglishLookup& english);

// Whether a translation keeps the placeholders of its English text: the
// same "%1".."%99" (in any order) and the same "%s", "%d" and other
// lettered conversions in the same order.
bool samePlaceholders(const QString& english, const QString& translated);

// Whether a text would be taken for markup by a label that guesses: it
// holds a tag or an entity.
bool looksLikeMarkup(const QString& text);

// The line a file written by hand would hold for one entry (escapes as
// above); for writing the English file.
QString formatEntry(const QString& name, const QString& text);

}  // namespace languagefile
