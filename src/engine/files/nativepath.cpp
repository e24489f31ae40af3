// SPDX-License-Identifier: GPL-3.0-or-later
#include "nativepath.h"

#include <climits>
#include <unistd.h>

namespace {

// Turns file system bytes into QString text and back without loss. pathFromNative decodes valid
// UTF-8 and maps each byte that does not decode to escapeBase plus that byte, which gives U+DC80
// to U+DCFF; appendNativePath turns that same range back into single bytes. Both sides must agree
// on the range, or such names could no longer be opened. nativePath adds the refusal of U+0000 to
// the append, and absolutePath decodes the current folder in the same way.
constexpr char16_t escapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at s[i], or 0.
std::size_t validSequenceLength(std::string_view s, std::size_t i, char32_t& cp)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t len = 0;
    char32_t min = 0;
    // C0 and C1 could only begin an overlong form and bytes above F4 would pass U+10FFFF, so they
    // fall through to the 0 below, as does a stray continuation byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms fail here: E0 80 AF decodes to 0x2F, below the minimum 0x800, and so does not
    // turn into a slash. Encoded surrogates must fail too: ED B2 80 would decode to U+DC80 and be
    // written back as the single byte 80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

QString pathFromNative(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = validSequenceLength(bytes, i, cp);
        if (len == 0) {
            // Just one byte is consumed, so a valid sequence right after a bad byte is still
            // decoded.
            out += QChar(static_cast<char16_t>(escapeBase + b));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string nativePath(const QString& path)
{
    // Every POSIX call would stop at the NUL and act on the path before it.
    // A name longer than any path is refused by each call, also when a
    // caller joins more to it.
    if (path.contains(QChar(u'\0')))
        return std::string(PATH_MAX, 'x');
    std::string out;
    appendNativePath(out, path);
    return out;
}

void appendNativePath(std::string& out, const QString& path)
{
    out.reserve(out.size() + static_cast<std::size_t>(path.size()));
    const auto put = [&out](char32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    // Most paths are ASCII throughout, which maps one to one; both loops
    // are written so that the compiler can vectorize them.
    const auto* units = reinterpret_cast<const char16_t*>(path.constData());
    const auto size = static_cast<std::size_t>(path.size());
    // The OR of all units is below 0x80 exactly when each unit is. An empty path leaves it at 0
    // and appends nothing.
    char16_t bits = 0;
    for (std::size_t k = 0; k < size; ++k)
        bits |= units[k];
    if (bits < 0x80) {
        const std::size_t start = out.size();
        out.resize(start + size);
        char* bytes = out.data() + start;
        for (std::size_t k = 0; k < size; ++k)
            bytes[k] = static_cast<char>(units[k]);
        return;
    }
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // A pair is consumed whole, because its low half may lie in the escape range and would
        // then be written as a raw byte.
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && QChar::isLowSurrogate(path[i + 1].unicode())) {
            put(QChar::surrogateToUcs4(c, path[i + 1].unicode()));
            ++i;
        } else if (c >= escapeBase + 0x80 && c <= escapeBase + 0xFF) {
            out += static_cast<char>(c - escapeBase);
        } else if (QChar::isSurrogate(c)) {
            // A lone surrogate outside the escape range has no UTF-8 form; it becomes the
            // replacement character and does not convert back.
            put(0xFFFD);
        } else {
            put(c);
        }
    }
}

QString absolutePath(const QString& path)
{
    if (path.startsWith(u'/'))
        return path;
    std::string buffer(PATH_MAX, '\0');
    // Without a current folder the path comes back as it was, so a result may still be relative.
    if (!::getcwd(buffer.data(), buffer.size()))
        return path;
    QString cwd = pathFromNative(buffer.c_str());
    if (!cwd.endsWith(u'/'))
        cwd += u'/';
    // In "/srv" an empty path gives "/srv/" and "a" gives "/srv/a".
    return path.isEmpty() ? cwd : cwd + path;
}
