// SPDX-License-Identifier: GPL-3.0-or-later
#include "linestore.h"

#include <algorithm>
#include <limits>

namespace {

// Keeps lines of text back to back in one character buffer, beside a table of 32-bit start
// offsets, so the character total is bounded by what an offset can hold. Appending turns a narrow
// store wide at the first character from U+0100 up, makes room, copies the characters to the end
// and then records the new end offset. Copies share one Data; changing methods reach it through
// the non-const d, which detaches a shared one first.
constexpr qsizetype mostCharacters = std::numeric_limits<std::uint32_t>::max();

// ORs all code units together, so one comparison at the end tells whether any had a bit above the
// low eight: 0x41 | 0xE9 stays below 0x100, while 0x20AC does not. An empty line counts as narrow.
bool allNarrow(QStringView line)
{
    char16_t all = 0;
    for (const QChar c : line)
        all |= c.unicode();
    return all < 0x100;
}

}  // namespace

LineStore::Data* LineStore::emptyData()
{
    // Default stores share one empty buffer: result entries come in
    // hundreds, most of them never holding a line. The extra reference
    // keeps it for the program's life.
    static Data* const empty = [] {
        auto* data = new Data;
        data->ref.ref();
        return data;
    }();
    return empty;
}

LineStore::LineStore()
    : d(emptyData())
{
}

LineStore::LineStore(const QStringList& lines)
    : LineStore()
{
    qsizetype characters = 0;
    bool narrow = true;
    for (const QString& line : lines) {
        characters += line.size();
        narrow = narrow && allNarrow(line);
    }
    // Choosing the width while the store is still empty just sets the flag; a wide line met later
    // would mean enlarging the buffer and moving every character already stored.
    if (!narrow)
        widen();
    reserve(lines.size(), characters);
    for (const QString& line : lines)
        append(line);
}

LineStore::LineStore(std::initializer_list<QString> lines)
    : LineStore()
{
    for (const QString& line : lines)
        append(line);
}

QString LineStore::at(qsizetype i) const
{
    if (d->wide)
        return wideLine(i).toString();
    return QString(narrowLine(i));
}

void LineStore::lineInto(qsizetype i, QString& out) const
{
    const qsizetype length = lineLength(i);
    out.resize(length);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    if (d->wide) {
        std::copy_n(reinterpret_cast<const char16_t*>(d->chars.data()) + start(i), length, to);
        return;
    }
    // A Latin-1 byte has the same value as its UTF-16 code unit, so widening is a plain
    // assignment.
    const auto* from = reinterpret_cast<const unsigned char*>(d->chars.data()) + start(i);
    for (qsizetype k = 0; k < length; ++k)
        to[k] = from[k];
}

QLatin1StringView LineStore::narrowLine(qsizetype i) const
{
    return QLatin1StringView(reinterpret_cast<const char*>(d->chars.data()) + start(i), lineLength(i));
}

QStringView LineStore::wideLine(qsizetype i) const
{
    return QStringView(reinterpret_cast<const char16_t*>(d->chars.data()) + start(i), lineLength(i));
}

void LineStore::makeRoom(qsizetype characters)
{
    const qsizetype used = characterCount();
    // Compared by subtraction so that the sum cannot overflow before it is checked.
    if (characters > mostCharacters - used)
        throw std::bad_alloc();
    const qsizetype needed = used + characters;
    if (needed <= d->capacity)
        return;
    // Grows by half to keep repeated appends cheap: a full store of 100 characters that needs 1
    // more gets room for 150. From capacity 0 the room is exactly what was asked for.
    const qsizetype grown = std::min(mostCharacters, std::max(needed, d->capacity + d->capacity / 2));
    d->chars.resize(static_cast<std::size_t>(grown) * (d->wide ? 2 : 1));
    d->capacity = grown;
}

void LineStore::widen()
{
    if (d->wide)
        return;
    const qsizetype used = characterCount();
    // Capacity counts characters, not bytes, so it stays the same while the bytes double.
    if (d->capacity > 0)
        d->chars.resize(static_cast<std::size_t>(d->capacity) * 2);
    d->wide = true;
    // From the end, so that no character is overwritten before it is moved.
    auto* bytes = reinterpret_cast<const unsigned char*>(d->chars.data());
    auto* wide = reinterpret_cast<char16_t*>(d->chars.data());
    for (qsizetype k = used - 1; k >= 0; --k)
        wide[k] = bytes[k];
}

// Records the end of a line whose characters are already in the buffer; until then
// characterCount() still gives the position they are copied to. Lines "ab" and "cde" leave starts
// as 0, 2, 5.
void LineStore::endLine(qsizetype length)
{
    Data& data = *d;
    // An empty store has no offsets at all, so the first line also needs the leading 0.
    if (data.count == 0) {
        data.starts.reserve(2);
        data.starts.resize(1);
        data.starts[0] = 0;
    }
    data.starts.push_back(static_cast<std::uint32_t>(data.starts[static_cast<std::size_t>(data.count)] + length));
    ++data.count;
}

// The view must not point into this store's own buffer, which widen and makeRoom can move.
void LineStore::append(QStringView line)
{
    if (!d->wide && !allNarrow(line))
        widen();
    makeRoom(line.size());
    const qsizetype at = characterCount();
    if (d->wide) {
        std::copy_n(line.utf16(), line.size(), reinterpret_cast<char16_t*>(d->chars.data()) + at);
    } else {
        auto* to = reinterpret_cast<unsigned char*>(d->chars.data()) + at;
        for (qsizetype k = 0; k < line.size(); ++k)
            to[k] = static_cast<unsigned char>(line.at(k).unicode());
    }
    endLine(line.size());
}

// Needs no width check: Latin-1 ends at U+00FF, so the bytes fit a narrow store unchanged.
void LineStore::append(QLatin1StringView line)
{
    makeRoom(line.size());
    const qsizetype at = characterCount();
    const auto* from = reinterpret_cast<const unsigned char*>(line.data());
    if (d->wide)
        std::copy_n(from, line.size(), reinterpret_cast<char16_t*>(d->chars.data()) + at);
    else
        std::copy_n(from, line.size(), reinterpret_cast<unsigned char*>(d->chars.data()) + at);
    endLine(line.size());
}

void LineStore::appendUtf8(std::string_view line)
{
    // Bytes from 0x80 up belong to multi-byte sequences and must be decoded first. A decoded line
    // can still be stored narrow: "é" is two bytes in UTF-8 but one character, U+00E9.
    const auto plainAscii = [](std::string_view text) {
        unsigned char all = 0;
        for (const char c : text)
            all |= static_cast<unsigned char>(c);
        return all < 0x80;
    };
    if (plainAscii(line))
        append(QLatin1StringView(line.data(), static_cast<qsizetype>(line.size())));
    else
        append(QStringView(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))));
}

void LineStore::reserve(qsizetype lines, qsizetype characters)
{
    makeRoom(characters);
    // One more than the lines, for the offset that ends the last one.
    d->starts.reserve(static_cast<std::size_t>(d->count + lines + 1));
}

// The characters and offsets handed out are uninitialised: the caller must fill all of them,
// starts[0] and starts[lines] included, before the store is read. With no lines both pointers are
// null and the store stays empty.
LineStore::Room LineStore::assignInPlace(qsizetype lines, qsizetype characters, bool wide)
{
    clear();
    if (characters > mostCharacters)
        throw std::bad_alloc();
    if (lines == 0)
        return Room{nullptr, nullptr};
    Data& data = *d;
    data.wide = wide;
    data.chars.resize(static_cast<std::size_t>(characters) * (wide ? 2 : 1));
    data.capacity = characters;
    data.starts.resize(static_cast<std::size_t>(lines) + 1);
    data.count = lines;
    return Room{data.chars.data(), data.starts.data()};
}

// Compacts in place. With starts 0, 2, 5, 6 and the first line dropped, the second moves from 2 to
// 0 and the third from 5 to 3, leaving 0, 3, 4. Lines beyond the end of keep are dropped.
void LineStore::keepOnly(const std::vector<bool>& keep)
{
    Data& data = *d;
    const std::size_t unit = data.wide ? 2 : 1;
    std::byte* chars = data.chars.data();
    qsizetype kept = 0;
    std::uint32_t to = 0;
    for (qsizetype i = 0; i < data.count; ++i) {
        if (static_cast<std::size_t>(i) >= keep.size() || !keep[static_cast<std::size_t>(i)])
            continue;
        const std::uint32_t from = data.starts[static_cast<std::size_t>(i)];
        const std::uint32_t length = data.starts[static_cast<std::size_t>(i) + 1] - from;
        // Source and target can overlap, hence memmove; lines before the first dropped one stay
        // put.
        if (from != to)
            std::memmove(chars + to * unit, chars + from * unit, length * unit);
        // kept is at most i, so this overwrites no offset that a later round still reads.
        data.starts[static_cast<std::size_t>(kept)] = to;
        to += length;
        ++kept;
    }
    if (data.count > 0)
        data.starts[static_cast<std::size_t>(kept)] = to;
    data.count = kept;
    data.starts.resize(kept == 0 ? 0 : static_cast<std::size_t>(kept) + 1);
    squeeze();
}

void LineStore::squeeze()
{
    Data& data = *d;
    // Goes back to the shared empty buffer, which also makes the store narrow again.
    if (data.count == 0) {
        clear();
        return;
    }
    const qsizetype used = characterCount();
    if (used < data.capacity) {
        data.chars.resize(static_cast<std::size_t>(used) * (data.wide ? 2 : 1));
        data.capacity = used;
    }
    data.starts.squeeze();
}

void LineStore::clear()
{
    *this = LineStore();
}

QStringList LineStore::toStringList() const
{
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(at(i));
    return lines;
}

QString LineStore::join(QStringView separator) const
{
    QString text;
    // The maximum keeps an empty store from counting -1 separators.
    text.reserve(characterCount() + separator.size() * std::max<qsizetype>(size() - 1, 0));
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            text += separator;
        if (d->wide)
            text += wideLine(i);
        else
            text += narrowLine(i);
    }
    return text;
}

bool LineStore::operator==(const LineStore& other) const
{
    if (d == other.d)
        return true;
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        if (lineLength(i) != other.lineLength(i))
            return false;
        // Equal texts can differ in width, for instance after keepOnly removed the one line that
        // had made a store wide, so the mixed pairs are compared by character.
        const bool same = d->wide ? (other.d->wide ? wideLine(i) == other.wideLine(i) : wideLine(i) == other.narrowLine(i))
                                  : (other.d->wide ? narrowLine(i) == other.wideLine(i)
                                                   : narrowLine(i) == other.narrowLine(i));
        if (!same)
            return false;
    }
    return true;
}
