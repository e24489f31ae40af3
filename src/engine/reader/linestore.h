// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "systemblock.h"

#include <QSharedData>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

// Lines of text kept compactly: every line in one buffer, found by its
// start offset, one byte a character when every character of the lines is
// below U+0100 and two bytes otherwise. A line is read as a QString made on
// demand. A checksum file of many lines costs little more than its own size
// here, where a list of strings costs four times that and more.
// Copies share the buffer until one of them changes (implicit sharing), so
// a store is a plain value like a QStringList.
class LineStore {
public:
    LineStore();
    LineStore(const QStringList& lines);  // NOLINT: stands in for a QStringList
    LineStore(std::initializer_list<QString> lines);

    qsizetype size() const { return d->count; }
    bool isEmpty() const { return d->count == 0; }
    // Whether the lines take two bytes a character.
    bool isWide() const { return d->wide; }
    // Characters of all lines together.
    qsizetype characterCount() const { return d->count == 0 ? 0 : d->starts[static_cast<std::size_t>(d->count)]; }

    qsizetype lineLength(qsizetype i) const { return start(i + 1) - start(i); }
    QString at(qsizetype i) const;
    QString first() const { return at(0); }
    QString last() const { return at(size() - 1); }
    // Line i into out, whose room is used again: a loop over many lines
    // reads them without a new string for each.
    void lineInto(qsizetype i, QString& out) const;
    // The characters of line i: Latin-1 in a narrow store, UTF-16 in a wide one.
    QLatin1StringView narrowLine(qsizetype i) const;
    QStringView wideLine(qsizetype i) const;

    void append(QStringView line);
    void append(QLatin1StringView line);
    // A line given as UTF-8; one of plain ASCII is taken byte for byte.
    void appendUtf8(std::string_view line);
    // Room for lines more lines of characters more characters in all.
    void reserve(qsizetype lines, qsizetype characters);
    // Makes the store `lines` lines of `characters` characters in all, two
    // bytes a character when wide, for the caller to write in place: the
    // characters at chars, and where line i begins at starts[i], up to
    // starts[lines] == characters. Parts of a long list are written side
    // by side this way, each at its own place.
    struct Room {
        std::byte* chars;
        std::uint32_t* starts;
    };
    Room assignInPlace(qsizetype lines, qsizetype characters, bool wide);
    // Keeps the lines whose flag is set, in their order.
    void keepOnly(const std::vector<bool>& keep);
    // Gives back room reserved beyond the lines.
    void squeeze();
    void clear();

    QStringList toStringList() const;
    QString join(QStringView separator) const;

    bool operator==(const LineStore& other) const;
    bool operator!=(const LineStore& other) const { return !(*this == other); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;

        const_iterator() = default;
        const_iterator(const LineStore* store, qsizetype i)
            : m_store(store)
            , m_i(i)
        {
        }
        QString operator*() const { return m_store->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_i;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }

    private:
        const LineStore* m_store = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    struct Data : QSharedData {
        SystemBlock chars;
        // starts[i] is where line i begins; starts[count] ends the last.
        BlockVector<std::uint32_t> starts;
        qsizetype count = 0;
        qsizetype capacity = 0;  // characters chars has room for
        bool wide = false;
    };

    static Data* emptyData();
    qsizetype start(qsizetype i) const { return d->starts[static_cast<std::size_t>(i)]; }
    void makeRoom(qsizetype characters);
    void widen();
    void endLine(qsizetype length);

    QSharedDataPointer<Data> d;
};
