// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// How many bytes from the start of a file the encoding test looks at.
inline constexpr qsizetype unicodeTestLength = 4096;

// The encoding test over the first unicodeTestLength bytes of head: True
// when they begin with a Unicode mark (UTF-8, UTF-16 BE or LE, UTF-32 BE,
// UTF-7), or when continuation bytes (0x80..0xBF) follow lead bytes
// (0xC0..0xFF) strictly more often than they follow ASCII bytes. A text
// without bytes above 0x7F is not Unicode.
bool isUnicodeText(QByteArrayView head);

// The same test on the start of a file. Empty when the file cannot be
// opened as a regular file or read.
std::optional<bool> IsUnicodeTextFile(const QString& FileName);

// Windows-1252, the code page of text that is not valid UTF-8. The five
// bytes the code page leaves undefined map to the C1 controls of the same
// value, as the system's own conversion does.
QString decodeWindows1252(QByteArrayView bytes);

enum class TextEncoding : std::uint8_t {
    Utf8,
    Utf16LE,
    Utf16BE,
    Windows1252,
};

struct DecodedText {
    QString text;  // ends before the first NUL character
    TextEncoding encoding = TextEncoding::Utf8;
    bool hadMark = false;  // a byte-order mark chose the encoding and was dropped
    // Decoding lost something: invalid sequences were replaced, a UTF-16
    // text had an odd byte at its end, or characters followed a NUL. Such a
    // text must never be written back in place of its file.
    bool lossy = false;
};

// Decodes the bytes of a checksum file. A byte-order mark of UTF-8, UTF-16
// LE or UTF-16 BE decides the encoding. Without one: with ansiDefault the
// text is Windows-1252; otherwise a text that is valid UTF-8 as a whole is
// UTF-8, else the encoding test picks UTF-8 or Windows-1252.
DecodedText decodeChecksumText(QByteArrayView bytes, bool ansiDefault);
