// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "linestore.h"
#include "runresults.h"
#include "systemblock.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <iterator>

// The entries of the checksum file in work. An entry read from a line is
// kept as where its file name and checksum lie in that line, the line kept
// once in the store the entries share with the result entry; its folder is
// kept once for all entries in it. Entries are read as tCSEntry values made
// on demand, so a list of many files costs a few bytes an entry beside its
// lines. Entries given as values (a creation's files, a recheck's one file)
// keep their texts in a store of their own.
class ChecksumEntries {
public:
    ChecksumEntries() = default;
    ChecksumEntries(std::initializer_list<tCSEntry> entries);
    ChecksumEntries& operator=(std::initializer_list<tCSEntry> entries);

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    tCSEntry operator[](std::size_t i) const;
    tCSEntry at(std::size_t i) const { return (*this)[i]; }
    QString fileName(std::size_t i) const;  // sFilename
    QString folder(std::size_t i) const;    // sDirname, shared by the entries in it
    QString checksum(std::size_t i) const;  // sCRC
    // sDirname, a "/" unless it ends with one, and sFilename.
    QString path(std::size_t i) const;
    // The entries' folders are numbered from 0, one number for each text.
    std::size_t folderCount() const { return static_cast<std::size_t>(m_folders.size()); }
    std::uint32_t folderNumber(std::size_t i) const { return m_items[i].folder; }

    void push_back(const tCSEntry& entry);
    void clear() { *this = ChecksumEntries(); }

    // The store later entries' lines are in; entries added before keep theirs.
    void useLines(const LineStore& lines);
    // The index of folder among the entries' folders, added when new.
    std::uint32_t folderIndex(QStringView folder);
    // An entry for each line of the store in use, each a usable line of
    // type m split as checksumLineSpans splits it, its folder MyFolder and
    // the listed folders ("\\" read as "/"). The parts of a long list are
    // split side by side.
    void appendFromLines(eChecksumType m, const QString& MyFolder);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = tCSEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = tCSEntry;

        const_iterator() = default;
        const_iterator(const ChecksumEntries* entries, std::size_t i)
            : m_entries(entries)
            , m_i(i)
        {
        }
        tCSEntry operator*() const { return (*m_entries)[m_i]; }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }

    private:
        const ChecksumEntries* m_entries = nullptr;
        std::size_t m_i = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    // An entry's line in the store in use, or with ownLine set its two
    // lines in m_own: the checksum, then the file name.
    struct Item {
        std::uint32_t line;
        std::uint32_t folder;
        std::uint32_t fileStart;
        std::uint32_t fileLength;
        std::uint32_t crcStart;
        std::uint32_t crcLength;
    };
    static constexpr std::uint32_t ownLine = std::uint32_t(1) << 31;

    QString part(const Item& item, bool file) const;

    LineStore m_lines;
    LineStore m_own;
    QStringList m_folders;
    // Views of the texts in m_folders, which never change while listed.
    QHash<QStringView, std::uint32_t> m_folderIndex;
    std::uint32_t m_lastFolder = 0;
    BlockVector<Item> m_items;
};

// The entries of the usable lines of a checksum file of type m in the
// folder MyFolder (ending with "/"), each as parseChecksumLine reads it;
// they keep lines to refer to. checksumFilePath names a single bare digest.
ChecksumEntries parseChecksumLines(eChecksumType m, const LineStore& lines, const QString& MyFolder,
                                   const QString& checksumFilePath);
