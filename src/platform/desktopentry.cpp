// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopentry.h"

#include <QList>

#include <functional>

namespace {

// Quotes program paths and shell words, and edits the default applications in the text of a
// mimeapps.list without touching any file. An edit splits the text into lines that remember their
// own endings, finds the defaults group, changes lines in place and joins them again. Text that
// fails to split gives no value, and the edit is then never run. Lookups and edits share the same
// splitting and group search, so they agree on which lines count.
const QByteArray kDefaultsGroup = QByteArrayLiteral("[Default Applications]");

// Characters after which the Desktop Entry rules want an argument quoted.
bool isReserved(QChar c)
{
    return QStringLiteral(" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// text followed by end gives back the exact bytes of the line, which lets untouched lines survive
// an edit unchanged.
struct Line {
    QByteArray text;  // without its line end
    QByteArray end;   // "\n", "\r\n" or nothing at the end of the file
};

// Empty content gives an empty list, not a failure, so a default can be added to a file that has
// no text yet. A final line break does not produce an extra empty line.
std::optional<QList<Line>> splitLines(const QByteArray& content)
{
    if (content.size() > mimeAppsListMaxBytes)
        return std::nullopt;
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype nl = content.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.text = content.mid(start);
            start = content.size();
        } else {
            line.text = content.mid(start, nl - start);
            line.end = QByteArrayLiteral("\n");
            start = nl + 1;
        }
        // The "\r" moves into end, so replacing text later keeps the line's CRLF ending.
        if (line.text.endsWith('\r')) {
            line.text.chop(1);
            line.end.prepend('\r');
        }
        const QByteArray t = line.text.trimmed();
        // The "=" must have something before it: "=x" counts as unknown and makes the whole text
        // be refused.
        const bool known = t.isEmpty() || t.startsWith('#') || (t.startsWith('[') && t.endsWith(']'))
                           || t.indexOf('=') > 0;
        if (!known)
            return std::nullopt;
        lines.append(line);
    }
    return lines;
}

// Empty when the line has no key. A comment such as "#a/b=c" yields "#a/b", which does not equal
// the type "a/b".
QByteArray keyOf(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    return eq > 0 ? line.left(eq).trimmed() : QByteArray();
}

QByteArray valueOf(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    return eq > 0 ? line.mid(eq + 1).trimmed() : QByteArray();
}

// The desktop ids of a value ("a.desktop;b.desktop;"), in order.
QList<QByteArray> idsOf(const QByteArray& value)
{
    QList<QByteArray> ids = value.split(';');
    ids.removeAll(QByteArray());
    return ids;
}

QByteArray joined(const QList<Line>& lines)
{
    QByteArray out;
    for (const Line& line : lines)
        out += line.text + line.end;
    return out;
}

// The first and one-past-the-last line of the defaults group; -1 when absent.
std::pair<qsizetype, qsizetype> defaultsGroup(const QList<Line>& lines)
{
    qsizetype begin = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray t = lines[i].text.trimmed();
        if (t.startsWith('[')) {
            if (begin >= 0)
                return {begin, i};
            if (t == kDefaultsGroup)
                begin = i + 1;
        }
    }
    return {begin, begin >= 0 ? lines.size() : -1};
}

// Parses the list, lets edit change the lines of the defaults group (from
// begin to end; both -1 when the file has none) and joins them again.
std::optional<QByteArray> editedDefaults(const QByteArray& content,
                                         const std::function<void(QList<Line>&, qsizetype, qsizetype)>& edit)
{
    std::optional<QList<Line>> parsed = splitLines(content);
    if (!parsed)
        return std::nullopt;
    const auto [begin, end] = defaultsGroup(*parsed);
    // begin and end describe the lines before the edit; an edit that inserts or removes lines must
    // adjust its own indices.
    edit(*parsed, begin, end);
    return joined(*parsed);
}

}  // namespace

std::optional<QString> desktopExecArgument(const QString& program)
{
    if (program.isEmpty() || program.contains(u'%') || program.contains(u'\n') || program.contains(u'\r'))
        return std::nullopt;
    QString arg = program;
    // A path without reserved characters stays unquoted. "/opt/a$b" first becomes "/opt/a\$b"
    // inside quotes, and the doubling below writes it as "/opt/a\\$b".
    if (std::any_of(program.cbegin(), program.cend(), isReserved)) {
        arg.clear();
        for (const QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                arg += u'\\';
            arg += c;
        }
        arg = u'"' + arg + u'"';
    }
    // Must follow the quoting, because the backslashes added there need doubling too.
    arg.replace(u'\\', QStringLiteral("\\\\"));
    return arg;
}

QString shellSingleQuoted(const QString& text)
{
    QString quoted = text;
    // Closes the quotes, adds an escaped quote and opens them again: a'b becomes 'a'\''b'. Empty
    // text still gives a word, ''.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

std::optional<QByteArray> withMimeDefault(const QByteArray& mimeappsList, const QStringList& mimeTypes,
                                          const QString& desktopId)
{
    return editedDefaults(mimeappsList, [&](QList<Line>& lines, qsizetype begin, qsizetype end) {
        if (begin < 0) {
            // Without this line break the new header would be glued to the file's unfinished last
            // line.
            if (!lines.isEmpty() && lines.last().end.isEmpty())
                lines.last().end = QByteArrayLiteral("\n");
            lines.append({kDefaultsGroup, QByteArrayLiteral("\n")});
            // Both indices now point past the new header, which makes an empty group at the end of
            // the file.
            begin = end = lines.size();
        }
        for (const QString& type : mimeTypes) {
            const QByteArray key = type.toUtf8();
            const QByteArray entry = key + '=' + desktopId.toUtf8();
            bool found = false;
            for (qsizetype i = begin; i < end; ++i) {
                if (keyOf(lines[i].text) == key) {
                    // Replaces the whole value, so any programs listed there before are gone,
                    // while the line's ending stays. The search stops at the first match, the same
                    // line that mimeDefaultIs reads.
                    lines[i].text = entry;
                    found = true;
                    break;
                }
            }
            if (found)
                continue;
            // New keys go after the group's last key, before its blank lines.
            qsizetype at = end;
            while (at > begin && lines[at - 1].text.trimmed().isEmpty())
                --at;
            // at - 1 may be the group header itself when the group has no keys; it needs a line
            // break too if the file ended there.
            if (at > 0 && lines[at - 1].end.isEmpty())
                lines[at - 1].end = QByteArrayLiteral("\n");
            lines.insert(at, {entry, QByteArrayLiteral("\n")});
            // Keeps the inserted line inside the group, so the next type goes after it and a type
            // given twice finds its own entry.
            ++end;
        }
    });
}

std::optional<QByteArray> withoutMimeDefault(const QByteArray& mimeappsList, const QStringList& mimeTypes,
                                             const QString& desktopId)
{
    const QByteArray id = desktopId.toUtf8();
    return editedDefaults(mimeappsList, [&](QList<Line>& lines, qsizetype begin, qsizetype end) {
        // Runs backwards so that removing a line does not shift those still to be visited. With no
        // group both bounds are -1, the loop starts at -2 and does nothing.
        for (qsizetype i = end - 1; i >= begin; --i) {
            const QByteArray key = keyOf(lines[i].text);
            if (!mimeTypes.contains(QString::fromUtf8(key)))
                continue;
            QList<QByteArray> ids = idsOf(valueOf(lines[i].text));
            // Lines that do not name the id are skipped before any rewriting, so their bytes stay
            // as they were.
            if (!ids.contains(id))
                continue;
            // Takes out repeated mentions as well: removing a from "t=a;b;a;" leaves "t=b;".
            ids.removeAll(id);
            if (ids.isEmpty())
                lines.removeAt(i);
            else
                lines[i].text = key + '=' + ids.join(';') + ';';
        }
    });
}

bool mimeDefaultIs(const QByteArray& mimeappsList, const QString& mimeType, const QString& desktopId)
{
    const std::optional<QList<Line>> parsed = splitLines(mimeappsList);
    if (!parsed)
        return false;
    const auto [begin, end] = defaultsGroup(*parsed);
    // The i >= 0 test ends the loop at once when the group is absent and begin is -1.
    for (qsizetype i = begin; i >= 0 && i < end; ++i) {
        // The first line with this key decides, even if a later one names desktopId. value(0)
        // gives an empty array when the line lists no program.
        if (keyOf((*parsed)[i].text) == mimeType.toUtf8())
            return idsOf(valueOf((*parsed)[i].text)).value(0) == desktopId.toUtf8();
    }
    return false;
}
