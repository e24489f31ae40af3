// SPDX-License-Identifier: GPL-3.0-or-later
#include "inifile.h"

#include "platformtexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Keeps an INI file in memory as sections made of lines, answers look-ups from them and writes the
// file back. load() turns the bytes into text, parse() splits it into sections and rebuildIndex()
// maps folded names to positions. Look-ups and writes first go through refresh(), which reloads
// when the disk copy differs. A write edits the lines in memory and then joins m_changes; save()
// reloads the file, replays that list in order and replaces the file. The indexes hold positions,
// so code that moves lines or sections must bring them up to date.
constexpr char kBom[] = "\xEF\xBB\xBF";

// Windows-1252 in 0x80..0x9F; the five bytes it leaves undefined keep their
// own code points, as the system's conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte becomes exactly one character, so this cannot fail. Byte 0x80 takes entry 0 of the
// table and becomes U+20AC; 0xE9 lies outside the table's range and becomes U+00E9.
QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// A lone quote is no pair, and both ends must be the same sign: a value that opens with a single
// quote and closes with a double one is not enclosed.
bool isEnclosedInQuotes(const QString& v)
{
    return v.size() >= 2 && isQuote(v.front()) && v.back() == v.front();
}

bool holdsLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// Accepts names that parse() gives back unchanged. It trims a name and ends it at the first "]",
// so "a]b" would come back as "a".
bool validSectionName(const QString& s)
{
    return !s.isEmpty() && s.trimmed() == s && !s.contains(u']') && !holdsLineBreak(s);
}

// Refuses names that parse() would read as something else: a leading "[" makes the line a header,
// ";" or "#" keeps it from being a key, and "=" would end the name early.
bool validKeyName(const QString& s)
{
    return !s.isEmpty() && s.trimmed() == s && !s.contains(u'=') && !holdsLineBreak(s) && !s.startsWith(u'[')
           && !s.startsWith(u';') && !s.startsWith(u'#');
}

QString oneLine(const QString& value)
{
    if (!holdsLineBreak(value))
        return value;
    QString v = value;
    // The pair is replaced first, so that "a\r\nb" becomes "a b" with one blank, not two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

// The reading trims a value and takes off one pair of enclosing quotes;
// such a value is written inside one more pair so that it comes back whole.
QString encodeValue(const QString& v)
{
    // Quotes inside the value need no escape, because the reading looks at the two ends alone: 'x'
    // is written as "'x'" and loses just the outer pair again.
    if (v.trimmed() != v || isEnclosedInQuotes(v))
        return u'"' + v + u'"';
    return v;
}

QString keyLineText(const QString& name, const QString& value)
{
    return name + u'=' + encodeValue(value);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Leaves *result alone when it returns false. "$1F" and "0x1F" both give 31; a bare "0x" is too
// short for the prefix test and then fails as a decimal number.
bool parseInteger(const QString& text, int* result)
{
    bool ok = false;
    QStringView digits;
    if (text.startsWith(u'$'))
        digits = QStringView(text).mid(1);
    else if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        digits = QStringView(text).mid(2);
    if (!digits.isNull()) {
        // Eight hexadecimal digits fill 32 bits exactly, so a longer text could not fit.
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        // toUInt by itself would also take a sign or a second "0x", so the digits are checked one
        // by one first.
        for (const QChar c : digits) {
            if (!isHexDigit(c))
                return false;
        }
        const uint pattern = digits.toUInt(&ok, 16);
        // The bits are kept and read as signed: "$FFFFFFFF" gives -1.
        if (ok)
            *result = static_cast<int>(pattern);
        return ok;
    }
    // toInt skips outer white space by itself. A value can still have some here if it stood in
    // quotes, and then it does not count as a number.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    const int number = text.toInt(&ok, 10);
    if (ok)
        *result = number;
    return ok;
}

// Checks the shape alone: "2023-02-30" passes here and is turned down later by ReadDate, when the
// date proves invalid.
bool isIsoDateText(const QString& text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i != 4 && i != 7 && !(text[i] >= u'0' && text[i] <= u'9'))
            return false;
    }
    return true;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName, bool autoSave)
    : m_fileName(fileName), m_autoSave(autoSave)
{
    // A failed read does not stop the construction; the object is then empty and errorString()
    // tells why.
    load();
}

namespace {

// Reads at most limit bytes of the regular file at path. A FIFO, socket or
// device is refused without waiting on it: the file is opened non-blocking
// and looked at before anything is read.
bool readRegularFileBytes(const QString& path, qint64 limit, QByteArray& data, QString& error)
{
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, and O_NOCTTY keeps a
    // terminal at this path from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    // fstat looks at the opened file rather than the path, so the answer holds even if the path is
    // replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = platformtexts::text("sIniFileNotRegular").arg(path);
        return false;
    }
    data.clear();
    char buffer[65536];
    while (data.size() < limit) {
        // A read may return fewer bytes than asked for, so the loop goes on until the end of the
        // file or the limit.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The error text is taken before the close, which may change errno.
            error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        data.append(buffer, std::min<qint64>(n, limit - data.size()));
    }
    ::close(fd);
    return true;
}

}  // namespace

// A file that cannot be looked at gives the default stamp, so two looks at a missing file compare
// equal and cause no reload.
TIniFile::FileStamp TIniFile::stampOf(const QString& fileName)
{
    FileStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

void TIniFile::refresh() const
{
    const FileStamp stamp = stampOf(m_fileName);
    if (stamp == m_stamp) {
        // File times move in steps of a few milliseconds: a file written
        // again within one step in place may keep its stamp, so a file
        // changed lately is compared by content, unless it is too large
        // to read at every look-up (no settings file of the program is).
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        // A modification time ahead of the clock gives a negative age, so such a file is compared
        // by content as well.
        if (!stamp.exists || stamp.size > maxComparedSize || nowNs - stamp.modifiedNs > 2000000000)
            return;
        QByteArray data;
        QString error;
        // The limit must be the one load() uses, because the hash covers just the bytes read. If
        // the reading fails, control falls through to the reload, which sets the error text.
        if (readRegularFileBytes(m_fileName, maxFileSize + 1, data, error) && qHash(data) == m_contentHash)
            return;
    }
    // Reading is meant to show the file as it is: taking up a change on
    // disk alters what this object holds, not what it means.
    const_cast<TIniFile*>(this)->reloadKeepingChanges();
}

// The order of the changes matters: a key written before its section was erased must end up gone,
// one written after it must stay. A change the file already shows has no effect when replayed.
void TIniFile::reloadKeepingChanges()
{
    load();
    for (const Change& change : std::as_const(m_changes))
        apply(change);
}

void TIniFile::load()
{
    // Taken before reading: a change made while the file is read shows as
    // a later stamp, and the file is read again.
    m_stamp = stampOf(m_fileName);
    m_contentHash = 0;
    m_sections.clear();
    // Section 0 has no header and exists even for an empty file, so that parse() and
    // appendSection() can rely on last().
    m_sections.append(Section{});
    m_hadBom = false;
    m_newLineEnd = QStringLiteral("\n");
    m_errorString.clear();
    const QFileInfo info(m_fileName);
    if (!info.exists()) {
        // The index still holds positions in the old section list, so the early exits rebuild it
        // too.
        rebuildIndex();
        return;
    }
    QByteArray data;
    // One byte more than allowed is asked for, so that a file of exactly maxFileSize can be told
    // from a larger one.
    if (!readRegularFileBytes(m_fileName, maxFileSize + 1, data, m_errorString)) {
        rebuildIndex();
        return;
    }
    m_contentHash = qHash(data);
    if (data.size() > maxFileSize) {
        m_errorString = platformtexts::text("sIniFileTooLarge").arg(m_fileName).arg(maxFileSize);
    } else {
        QByteArrayView bytes(data);
        m_hadBom = bytes.startsWith(kBom);
        if (m_hadBom)
            bytes = bytes.sliced(3);
        // The file's own mark is already cut off. The flag keeps a second one as text, where the
        // decoder would otherwise drop it and a save would lose it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8.decode(bytes);
        // Without a mark, a single bad sequence makes the whole text Windows-1252; with one, it
        // stays UTF-8.
        if (utf8.hasError() && !m_hadBom)
            text = fromCp1252(bytes);
        parse(text);
    }
    rebuildIndex();
}

// From the lines "[A]", "x = 'b=c'" and "; note" come a section A, a key x with the value b=c, and
// a line of kind Other. The untrimmed text of each line is kept beside what was read from it.
void TIniFile::parse(const QString& text)
{
    // New lines end like the file's first line.
    bool sawLineEnd = false;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        Line line;
        line.text = text.mid(pos, end - pos);
        if (end < n) {
            const qsizetype endLength = (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? 2 : 1;
            // Shared texts: a line end of its own for each line would cost
            // an allocation per line.
            static const QString lf = QStringLiteral("\n");
            static const QString crlf = QStringLiteral("\r\n");
            static const QString cr = QStringLiteral("\r");
            line.lineEnd = endLength == 2 ? crlf : (text[end] == u'\n' ? lf : cr);
            if (!sawLineEnd)
                m_newLineEnd = line.lineEnd;
            sawLineEnd = true;
            pos = end + endLength;
        } else {
            pos = end;
        }

        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(u'[')) {
            // A malformed header still opens a section, one that no look-up
            // finds, so that the keys below it never join the section above.
            Section section;
            section.hasHeader = true;
            line.kind = LineKind::Section;
            // The first "]" ends the name, and what follows stays in the text alone: "[A] ; note"
            // opens section A.
            const qsizetype close = trimmed.indexOf(u']');
            // A "[" without "]" gives -1 and "[ ]" gives an empty name; both leave the section
            // unreachable.
            if (close > 0) {
                line.name = trimmed.mid(1, close - 1).trimmed();
                section.reachable = !line.name.isEmpty();
            }
            section.header = line;
            m_sections.append(section);
            continue;
        }
        const qsizetype eq = trimmed.indexOf(u'=');
        // A "=" in first place leaves no name, so the line stays of kind Other. The first "="
        // divides, so a value may hold more of them.
        if (eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
            const QString name = trimmed.left(eq).trimmed();
            if (!name.isEmpty()) {
                line.kind = LineKind::Key;
                line.name = name;
                QString value = trimmed.mid(eq + 1).trimmed();
                if (isEnclosedInQuotes(value))
                    value = value.mid(1, value.size() - 2);
                line.value = value;
            }
        }
        m_sections.last().lines.append(line);
    }
}

// Must run again whenever lines of the section change position. Of several lines with the same key
// the first is kept, which matches the line-by-line search in findKeyLine.
void TIniFile::indexKeys(Section& section)
{
    section.keyIndex.clear();
    // A hash per section would cost more than it saves for the few keys
    // most sections hold, and a file of many sections would need a great
    // deal of memory for them.
    section.indexed = section.lines.size() > maxUnindexedLines;
    if (!section.indexed)
        return;
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.kind == LineKind::Key && !section.keyIndex.contains(fold(line.name)))
            section.keyIndex.insert(fold(line.name), i);
    }
}

qsizetype TIniFile::findKeyLine(const Section& section, const QString& Ident)
{
    const QString key = fold(Ident);
    if (section.indexed)
        return section.keyIndex.value(key, -1);
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.kind == LineKind::Key && fold(line.name) == key)
            return i;
    }
    return -1;
}

void TIniFile::rebuildIndex()
{
    m_sectionIndex.clear();
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        Section& section = m_sections[s];
        // Keys before the first header belong to no section and are never read.
        if (!section.reachable) {
            section.keyIndex.clear();
            section.indexed = false;
            continue;
        }
        indexKeys(section);
        m_sectionIndex[fold(section.header.name)].append(s);
    }
}

// Sections of the same name are searched in file order as if they were one: with x=1 in the first
// [A] and x=2 in a later one, the 1 is found. The pointer holds until lines or sections are next
// added, removed or reloaded.
const TIniFile::Line* TIniFile::findKey(const QString& Section, const QString& Ident) const
{
    const auto sections = m_sectionIndex.constFind(fold(Section));
    if (sections == m_sectionIndex.cend())
        return nullptr;
    for (const qsizetype s : *sections) {
        const qsizetype line = findKeyLine(m_sections[s], Ident);
        if (line >= 0)
            return &m_sections[s].lines[line];
    }
    return nullptr;
}

TIniFile::Line* TIniFile::findKey(const QString& Section, const QString& Ident)
{
    // The const comes from as_const alone, so the cast gives back access the caller already had.
    return const_cast<Line*>(std::as_const(*this).findKey(Section, Ident));
}

bool TIniFile::SectionExists(const QString& Section) const
{
    refresh();
    return m_sectionIndex.contains(fold(Section));
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    refresh();
    return findKey(Section, Ident) != nullptr;
}

QStringList TIniFile::ReadSections() const
{
    refresh();
    QStringList names;
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        // Positions under a name are in file order, so a section is listed when it is the first of
        // its name, in that section's spelling.
        if (section.reachable && m_sectionIndex.value(fold(section.header.name)).front() == s)
            names.append(section.header.name);
    }
    return names;
}

QStringList TIniFile::ReadSection(const QString& Section) const
{
    refresh();
    QStringList keys;
    QHash<QString, bool> seen;
    for (const qsizetype s : m_sectionIndex.value(fold(Section))) {
        for (const Line& line : m_sections[s].lines) {
            if (line.kind == LineKind::Key && !seen.contains(fold(line.name))) {
                seen.insert(fold(line.name), true);
                keys.append(line.name);
            }
        }
    }
    return keys;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    refresh();
    const Line* line = findKey(Section, Ident);
    return line ? line->value : Default;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    refresh();
    const Line* line = findKey(Section, Ident);
    int number = 0;
    return line && parseInteger(line->value, &number) ? number : Default;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    // ReadInteger does the refresh. Default goes through it as 1 or 0 and comes back unchanged
    // when the value is no number.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

QDate TIniFile::ReadDate(const QString& Section, const QString& Ident, const QDate& Default) const
{
    refresh();
    const Line* line = findKey(Section, Ident);
    if (!line || !isIsoDateText(line->value))
        return Default;
    const QDate date = QDate::fromString(line->value, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : Default;
}

// An empty file, or one that already ends in a blank line, gets no further blank. The returned
// reference holds until m_sections next changes.
TIniFile::Section& TIniFile::appendSection(const QString& SectionName)
{
    // A blank line between sections, as people lay out such files by hand.
    Line* last = nullptr;
    for (qsizetype s = m_sections.size() - 1; s >= 0 && !last; --s) {
        if (!m_sections[s].lines.isEmpty())
            last = &m_sections[s].lines.last();
        else if (m_sections[s].hasHeader)
            last = &m_sections[s].header;
    }
    if (last && !last->text.trimmed().isEmpty()) {
        Line blank;
        blank.lineEnd = m_newLineEnd;
        m_sections.last().lines.append(blank);
    }
    Section section;
    section.hasHeader = true;
    section.reachable = true;
    section.header.kind = LineKind::Section;
    section.header.name = SectionName;
    section.header.text = u'[' + SectionName + u']';
    section.header.lineEnd = m_newLineEnd;
    m_sections.append(section);
    m_sectionIndex[fold(SectionName)].append(m_sections.size() - 1);
    return m_sections.last();
}

bool TIniFile::WriteString(const QString& SectionName, const QString& Ident, const QString& Value)
{
    if (!validSectionName(SectionName) || !validKeyName(Ident))
        return false;
    refresh();
    const QString value = oneLine(Value);
    // A value that is already there is not recorded, so it causes no save.
    if (!applyWrite(SectionName, Ident, value))
        return true;
    return record({Change::Kind::Write, SectionName, Ident, value});
}

bool TIniFile::applyWrite(const QString& SectionName, const QString& Ident, const QString& value)
{
    if (Line* line = findKey(SectionName, Ident)) {
        if (line->value == value)
            return false;
        line->value = value;
        // The key keeps its spelling in the file, but the line is built anew: "x = 1" set to 2
        // becomes "x=2".
        line->text = keyLineText(line->name, value);
        return true;
    }
    const auto sections = m_sectionIndex.constFind(fold(SectionName));
    // When several sections share the name, the new key goes into the first.
    Section& section = sections == m_sectionIndex.cend() ? appendSection(SectionName) : m_sections[sections->front()];
    // After the section's last key, so that comments and blank lines that
    // lead into the next section stay with it.
    qsizetype at = 0;
    for (qsizetype i = section.lines.size() - 1; i >= 0; --i) {
        if (section.lines[i].kind == LineKind::Key) {
            at = i + 1;
            break;
        }
    }
    Line line;
    line.kind = LineKind::Key;
    line.name = Ident;
    line.value = value;
    line.text = keyLineText(Ident, value);
    line.lineEnd = m_newLineEnd;
    section.lines.insert(at, line);
    // The new line goes in below the last key, so the positions already indexed stay right and one
    // entry is enough.
    if (section.indexed)
        section.keyIndex.insert(fold(Ident), at);
    else if (section.lines.size() > maxUnindexedLines)
        indexKeys(section);
    return true;
}

bool TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    return WriteString(Section, Ident, QString::number(Value));
}

bool TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteDate(const QString& Section, const QString& Ident, const QDate& Value)
{
    // Other years would not fit the four digits that ReadDate asks for.
    if (!Value.isValid() || Value.year() < 1 || Value.year() > 9999)
        return false;
    return WriteString(Section, Ident, Value.toString(QStringLiteral("yyyy-MM-dd")));
}

bool TIniFile::EraseSection(const QString& SectionName)
{
    refresh();
    // A section that is not there counts as erased: the result is true and nothing is recorded.
    if (!applyErase(SectionName))
        return true;
    return record({Change::Kind::EraseSection, SectionName, QString(), QString()});
}

bool TIniFile::applyErase(const QString& SectionName)
{
    const QList<qsizetype> sections = m_sectionIndex.value(fold(SectionName));
    if (sections.isEmpty())
        return false;
    // Worked out before the removal, which changes the size.
    const bool erasesLast = sections.back() == m_sections.size() - 1;
    // Goes from the back, so the positions still to be removed stay right. Section 0 is never
    // indexed, so the list cannot become empty.
    for (auto s = sections.crbegin(); s != sections.crend(); ++s)
        m_sections.removeAt(*s);
    if (erasesLast) {
        // Otherwise the blank line that led into the erased section would
        // be left at the end of the file.
        QList<Line>& lines = m_sections.last().lines;
        while (!lines.isEmpty() && lines.last().kind == LineKind::Other && lines.last().text.trimmed().isEmpty())
            lines.removeLast();
    }
    rebuildIndex();
    return true;
}

bool TIniFile::DeleteKey(const QString& SectionName, const QString& Ident)
{
    refresh();
    if (!applyDelete(SectionName, Ident))
        return true;
    return record({Change::Kind::DeleteKey, SectionName, Ident, QString()});
}

bool TIniFile::applyDelete(const QString& SectionName, const QString& Ident)
{
    const QString key = fold(Ident);
    bool removed = false;
    // Removes repeated keys in all sections of that name; otherwise a later copy would come to
    // light as the value.
    for (const qsizetype s : m_sectionIndex.value(fold(SectionName))) {
        QList<Line>& lines = m_sections[s].lines;
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (lines[i].kind == LineKind::Key && fold(lines[i].name) == key) {
                lines.removeAt(i);
                removed = true;
            }
        }
        // The removals moved the lines below them, so the positions in the index are stale.
        indexKeys(m_sections[s]);
    }
    return removed;
}

// Uses the apply methods because the public ones would refresh and record the change a second
// time.
bool TIniFile::apply(const Change& change)
{
    switch (change.kind) {
    case Change::Kind::Write:
        return applyWrite(change.section, change.ident, change.value);
    case Change::Kind::EraseSection:
        return applyErase(change.section);
    case Change::Kind::DeleteKey:
        return applyDelete(change.section, change.ident);
    }
    return false;
}

bool TIniFile::record(Change change)
{
    // Must come before save(), which reloads the file and so keeps just those edits that are in
    // the list. After a failed save the change stays there for the next one.
    m_changes.append(std::move(change));
    return m_autoSave ? save() : true;
}

QByteArray TIniFile::toText() const
{
    QList<const Line*> lines;
    for (const Section& section : m_sections) {
        if (section.hasHeader)
            lines.append(&section.header);
        for (const Line& line : section.lines)
            lines.append(&line);
    }
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        text += lines[i]->text;
        const bool lastLine = i == lines.size() - 1;
        // A line that was last without a line end gets one when others follow; otherwise "x=1" and
        // a new "y=2" would join into "x=1y=2".
        text += (!lastLine && lines[i]->lineEnd.isEmpty()) ? m_newLineEnd : lines[i]->lineEnd;
    }
    QByteArray bytes = m_hadBom ? QByteArray(kBom) : QByteArray();
    bytes += text.toUtf8();
    return bytes;
}

bool TIniFile::save()
{
    if (m_changes.isEmpty())
        return true;
    // The file as it is now, with this object's changes made on it: what
    // others wrote meanwhile stays.
    reloadKeepingChanges();
    // QSaveFile writes to a temporary file and puts it in place at commit(), so returning before
    // that leaves the old file as it was.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorString = file.errorString();
        return false;
    }
    const QByteArray bytes = toText();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    m_changes.clear();
    // Stamp and hash now describe the bytes just written, so the next refresh() does not take this
    // object's own save for a foreign change.
    m_stamp = stampOf(m_fileName);
    m_contentHash = qHash(bytes);
    m_errorString.clear();
    return true;
}
