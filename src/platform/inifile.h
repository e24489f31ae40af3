// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A settings file in the INI form: "[Section]" lines, each followed by
// "Key=Value" lines. Section and key names are found ignoring letter case
// and keep the case they were first written with; values are text.
//
// The whole file is held in memory, line by line, so that a save changes
// nothing but the lines whose values were written: comments, blank lines,
// spacing, the byte-order mark and the line ends of the file stay as they
// were, and a file saved without changes is the same file byte for byte.
//
// With autoSave on, every write reaches the disk at once; with it off, the
// writes collect in memory until save(). Either way the file is replaced
// atomically, so a crash or a full disk never leaves half a settings file.
//
// Other programs may change the file meanwhile: another instance, or the
// user by hand. Every read and write first takes up a file that changed on
// disk since it was last read or saved, and a save reads the file afresh
// and writes back only what this object changed since its last save, so
// nothing another writer stored is lost unless this object wrote the same
// key since.
//
// The file is outside input: malformed lines are kept but never read, a file
// larger than maxFileSize is not read at all, and text that is not UTF-8 is
// read as Windows-1252.
class TIniFile {
public:
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;
    // A file changed within the last two seconds and at most this large is
    // also compared by content at each look-up (see refresh).
    static constexpr qint64 maxComparedSize = 256 * 1024;

    // Reads the file when it exists. A missing file is no error: it comes
    // into being with the first save.
    explicit TIniFile(const QString& fileName, bool autoSave = true);

    const QString& FileName() const { return m_fileName; }

    bool autoSave() const { return m_autoSave; }
    // Switching autoSave on does not save what is pending; call save().
    void setAutoSave(bool on) { m_autoSave = on; }

    // Whether something was written since the last save.
    bool isModified() const { return !m_changes.isEmpty(); }

    // Writes the file when something changed. False with errorString() set
    // when the file could not be written; the changes stay pending then.
    bool save();

    // Why the file could not be read or written last; empty when it could.
    const QString& errorString() const { return m_errorString; }

    // The file's text as save() writes it.
    QByteArray toText() const;

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // The section names, each once, in file order.
    QStringList ReadSections() const;
    // The key names of a section, each once, in file order.
    QStringList ReadSection(const QString& Section) const;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Decimal text with an optional sign, or hexadecimal after "$" or "0x"
    // (up to 8 digits, as a 32-bit pattern); anything else gives Default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // Stored as an integer, any number but 0 meaning true; Default when the
    // value is not a number.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    // Stored as "yyyy-MM-dd"; Default when the value is not a valid date in
    // that form.
    QDate ReadDate(const QString& Section, const QString& Ident, const QDate& Default) const;

    // Each write returns false when the name cannot be stored (empty, or
    // holding a line break, a "]" in a section name, a "=" in a key name) or,
    // with autoSave on, when saving fails. A line break in a value is written
    // as a blank, since a value is one line. A value whose outer blanks or
    // quotes the reading would remove is written in double quotes, so it
    // reads back exactly.
    bool WriteString(const QString& Section, const QString& Ident, const QString& Value);
    bool WriteInteger(const QString& Section, const QString& Ident, int Value);
    bool WriteBool(const QString& Section, const QString& Ident, bool Value);
    bool WriteDate(const QString& Section, const QString& Ident, const QDate& Value);

    // Removes every section of that name with all its lines.
    bool EraseSection(const QString& Section);
    bool DeleteKey(const QString& Section, const QString& Ident);

private:
    enum class LineKind { Other, Section, Key };

    struct Line {
        QString text;       // as read, without its line end
        QString lineEnd;    // "\n", "\r\n", "\r", or empty for a last line without one
        LineKind kind = LineKind::Other;
        QString name;       // section or key name as written
        QString value;      // a key's value as it reads
    };

    // A section's header (absent for the lines before the first section)
    // and the lines up to the next header.
    struct Section {
        bool hasHeader = false;
        bool reachable = false;  // a well-formed header with a name
        Line header;
        QList<Line> lines;
        bool indexed = false;                // keyIndex holds the keys (a long section)
        QHash<QString, qsizetype> keyIndex;  // folded key name -> first line
    };

    // A change as written, kept until it is saved so that it can be made
    // again on the file as it is then.
    struct Change {
        enum class Kind { Write, EraseSection, DeleteKey } kind;
        QString section;
        QString ident;
        QString value;
    };

    // What identifies a version of the file on disk.
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& fileName);

    // Takes up the file when it changed on disk, with this object's
    // unsaved changes made again on it.
    void refresh() const;
    void reloadKeepingChanges();
    bool apply(const Change& change);
    bool applyWrite(const QString& Section, const QString& Ident, const QString& value);
    bool applyErase(const QString& Section);
    bool applyDelete(const QString& Section, const QString& Ident);
    bool record(Change change);

    void load();
    void parse(const QString& text);
    void rebuildIndex();
    // Sections of at most this many lines are searched line by line.
    static constexpr qsizetype maxUnindexedLines = 16;

    static void indexKeys(Section& section);
    // The first line of section holding the key Ident, or -1.
    static qsizetype findKeyLine(const Section& section, const QString& Ident);
    static QString fold(const QString& name) { return name.toCaseFolded(); }

    const Line* findKey(const QString& Section, const QString& Ident) const;
    Line* findKey(const QString& Section, const QString& Ident);
    Section& appendSection(const QString& Section);
    QString m_fileName;
    bool m_autoSave = true;
    QList<Change> m_changes;  // since the last save, in order
    FileStamp m_stamp;        // of the file as last read or saved
    size_t m_contentHash = 0;  // of its bytes
    bool m_hadBom = false;
    QString m_newLineEnd = QStringLiteral("\n");
    QString m_errorString;
    QList<Section> m_sections;                    // [0] holds the lines before the first header
    QHash<QString, QList<qsizetype>> m_sectionIndex;  // folded name -> reachable sections, in order
};
