// SPDX-License-Identifier: GPL-3.0-or-later
#include "textencoding.h"

#include "checksumfileio.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Windows-1252 at 0x80..0x9F, after the Unicode Consortium's mapping table
// for code page 1252; every other byte is Latin-1. 0x81, 0x8D, 0x8F, 0x90
// and 0x9D are unassigned there and stay the C1 controls of their value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool startsWithBytes(QByteArrayView bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    return std::equal(mark.begin(), mark.end(), reinterpret_cast<const unsigned char*>(bytes.data()));
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian, bool& lossy)
{
    const qsizetype units = bytes.size() / 2;
    if (bytes.size() % 2 != 0)
        lossy = true;
    QString text(units, Qt::Uninitialized);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char first = b[2 * i];
        const unsigned char second = b[2 * i + 1];
        out[i] = bigEndian ? static_cast<char16_t>(first << 8 | second)
                           : static_cast<char16_t>(second << 8 | first);
    }
    return text;
}

QString decodeUtf8(QByteArrayView bytes, bool& lossy)
{
    // Stateless: an incomplete sequence at the end is an error, not a wait
    // for more input. A second mark after the first one is kept as text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        lossy = true;
    return text;
}

// The text ends at its first NUL character. Anything but more NULs after it
// is lost.
void cutAtNul(QString& text, bool& lossy)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul < 0)
        return;
    for (qsizetype i = nul + 1; i < text.size(); ++i) {
        if (text.at(i) != QChar(u'\0')) {
            lossy = true;
            break;
        }
    }
    text.truncate(nul);
}

}  // namespace

bool isUnicodeText(QByteArrayView head)
{
    const QByteArrayView bytes = head.first(std::min(head.size(), unicodeTestLength));
    if (startsWithBytes(bytes, {0xEF, 0xBB, 0xBF}) || startsWithBytes(bytes, {0xFE, 0xFF})
        || startsWithBytes(bytes, {0xFF, 0xFE}) || startsWithBytes(bytes, {0x00, 0x00, 0xFE, 0xFF})
        || startsWithBytes(bytes, {0x2B, 0x2F, 0x76}))
        return true;

    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype pairs = 0;
    qsizetype strays = 0;
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        if ((b[i] & 0xC0) != 0x80)
            continue;
        if ((b[i - 1] & 0xC0) == 0xC0)
            ++pairs;
        else if (b[i - 1] < 0x80)
            ++strays;
    }
    return pairs > strays;
}

std::optional<bool> IsUnicodeTextFile(const QString& FileName)
{
    const FileReadResult head = readRegularFileStart(FileName, unicodeTestLength);
    if (!head.ok)
        return std::nullopt;
    return isUnicodeText(head.data);
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = b[i];
        out[i] = (c >= 0x80 && c < 0xA0) ? kWindows1252High[c - 0x80] : static_cast<char16_t>(c);
    }
    return text;
}

DecodedText decodeChecksumText(QByteArrayView bytes, bool ansiDefault)
{
    DecodedText result;
    if (startsWithBytes(bytes, {0xEF, 0xBB, 0xBF})) {
        result.hadMark = true;
        result.encoding = TextEncoding::Utf8;
        result.text = decodeUtf8(bytes.sliced(3), result.lossy);
    } else if (startsWithBytes(bytes, {0xFF, 0xFE})) {
        result.hadMark = true;
        result.encoding = TextEncoding::Utf16LE;
        result.text = decodeUtf16(bytes.sliced(2), false, result.lossy);
    } else if (startsWithBytes(bytes, {0xFE, 0xFF})) {
        result.hadMark = true;
        result.encoding = TextEncoding::Utf16BE;
        result.text = decodeUtf16(bytes.sliced(2), true, result.lossy);
    } else {
        // In an 8-bit text a zero byte is always the NUL character, so the
        // text is judged and decoded only up to it.
        const qsizetype nul = bytes.indexOf('\0');
        const QByteArrayView body = nul < 0 ? bytes : bytes.first(nul);
        if (nul >= 0) {
            const QByteArrayView rest = bytes.sliced(nul);
            result.lossy = std::any_of(rest.begin(), rest.end(), [](char c) { return c != '\0'; });
        }
        if (!ansiDefault && (body.isValidUtf8() || isUnicodeText(bytes))) {
            result.encoding = TextEncoding::Utf8;
            result.text = decodeUtf8(body, result.lossy);
        } else {
            result.encoding = TextEncoding::Windows1252;
            result.text = decodeWindows1252(body);
        }
        return result;
    }
    cutAtNul(result.text, result.lossy);
    return result;
}
