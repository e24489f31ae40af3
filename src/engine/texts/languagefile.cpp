// SPDX-License-Identifier: GPL-3.0-or-later
#include "languagefile.h"

#include "crc32.h"
#include "enginetexts.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace languagefile {

namespace {

// Turns the bytes of a language file into checked name-to-text entries. readBounded fetches at
// most kMaxFileBytes from a regular file; parse decodes such bytes and puts each entry through
// unescape, hasForbiddenCharacter, samePlaceholders and looksLikeMarkup. A fault in the whole file
// ends parse with accepted false, while a fault in one line only adds to refusals and the loop
// goes on. formatEntry goes the other way and writes a line whose text unescape restores.
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// One pass from left to right takes an escape as a pair, so the second backslash of a doubled one
// cannot start another escape: the characters \\n give a backslash and an n, not a line break. A
// lone backslash at the end is kept.
QString unescape(QStringView raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            if (raw[i + 1] == u'n') {
                text += u'\n';
                ++i;
                continue;
            }
            if (raw[i + 1] == u'\\') {
                text += u'\\';
                ++i;
                continue;
            }
        }
        text += raw[i];
    }
    return text;
}

bool hasForbiddenCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        if (c == u'\t' || c == u'\n')
            return false;
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator
               || c == QChar::ParagraphSeparator;
    });
}

}  // namespace

std::optional<QByteArray> readBounded(const QString& path, QString& error)
{
    // Non-blocking, so a FIFO put where a language file should be cannot
    // stall the start; only regular files are read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(errno);
        return std::nullopt;
    }
    struct stat info {};
    // The check is made on the open descriptor, not on the path, so the file examined is the one
    // that gets read even if the path changes meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = enginetexts::text("sLangFileNotRegular");
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    // One byte more than the cap tells a file of exactly that size from a larger one: with a cap
    // of 1048576, a total of 1048577 means refusal, and the rest is not read.
    bytes.resize(kMaxFileBytes + 1);
    qint64 total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = systemError(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    if (total > kMaxFileBytes) {
        error = enginetexts::text("sLargerThanBytes").arg(kMaxFileBytes);
        return std::nullopt;
    }
    bytes.truncate(total);
    return bytes;
}

std::uint32_t crc32Of(const QByteArray& bytes)
{
    return UpdateCrc32(0xFFFFFFFFu, bytes.constData(), bytes.size()) ^ 0xFFFFFFFFu;
}

bool samePlaceholders(const QString& english, const QString& translated)
{
    // A doubled percent sign matches as a unit, so %%d counts as a literal percent sign and a
    // letter, not as %d.
    static const QRegularExpression placeholder(QStringLiteral("%(%|\\d{1,2}|[-+ #0]*\\d*(?:\\.\\d+)?[a-zA-Z])"));
    const auto collect = [](const QString& text, QStringList& numbered, QStringList& lettered) {
        for (auto it = placeholder.globalMatch(text); it.hasNext();) {
            const QString token = it.next().captured(1);
            if (token == QLatin1String("%"))
                continue;
            (token.front().isDigit() ? numbered : lettered).append(token);
        }
        // Numbered tokens are sorted because arg() fills them by number: "%1 of %2" and "%2 of %1"
        // both give 1, 2. Lettered ones are filled by position, so their order is left alone and
        // compared.
        numbered.sort();
    };
    QStringList englishNumbered, englishLettered, translatedNumbered, translatedLettered;
    collect(english, englishNumbered, englishLettered);
    collect(translated, translatedNumbered, translatedLettered);
    return englishNumbered == translatedNumbered && englishLettered == translatedLettered;
}

Contents parse(const QByteArray& bytes, const EnglishLookup& english)
{
    Contents result;
    if (bytes.size() > kMaxFileBytes) {
        result.refusals << enginetexts::text("sTheFileIsLargerThanBytes").arg(kMaxFileBytes);
        return result;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        result.refusals << enginetexts::text("sTheFileIsNotValidUTF8Text");
        return result;
    }
    // A mark left in place would join the first line and hide its "#" or make its name unknown.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    if (lines.size() > kMaxLines) {
        result.refusals << enginetexts::text("sTheFileHasMoreThanLines").arg(kMaxLines);
        return result;
    }
    result.accepted = true;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QStringView line = lines[index];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const auto refuse = [&](const QString& why) {
            // The reason goes in last, so a placeholder quoted inside it is not filled with the
            // line number.
            result.refusals << enginetexts::text("sLangFileLineProblem").arg(index + 1).arg(why);
        };
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) {
            refuse(enginetexts::text("sNotANameTextLine"));
            continue;
        }
        const QString name = line.left(equals).trimmed().toString();
        const std::optional<QString> englishText = english(name);
        if (!englishText) {
            refuse(enginetexts::text("sUnknownName").arg(name.left(64)));
            continue;
        }
        if (line.size() - equals - 1 > kMaxTextChars) {
            refuse(enginetexts::text("sTheTextOfIsLongerThanCharacters").arg(name).arg(kMaxTextChars));
            continue;
        }
        const QString value = unescape(line.mid(equals + 1));
        if (hasForbiddenCharacter(value)) {
            refuse(enginetexts::text("sTheTextOfHoldsControlCharacters").arg(name));
            continue;
        }
        if (!samePlaceholders(*englishText, value)) {
            // The two-argument arg() fills both places in one pass, so a "%1" inside the quoted
            // English text stays as it is.
            refuse(enginetexts::text("sTheTextOfDoesNotKeepThePlaceholdersOf")
                       .arg(name, englishText->left(200)));
            continue;
        }
        if (looksLikeMarkup(value) && !looksLikeMarkup(*englishText)) {
            refuse(enginetexts::text("sTheTextOfLooksLikeMarkup").arg(name));
            continue;
        }
        // Here refuse only leaves a note: without a continue, the insert below replaces the
        // earlier text. A repeat that failed a check above never gets this far, and the earlier
        // text stands.
        if (result.texts.contains(name))
            refuse(enginetexts::text("sIsGivenAgainTheLaterTextIsUsed").arg(name));
        result.texts.insert(name, value);
    }
    return result;
}

bool looksLikeMarkup(const QString& text)
{
    static const QRegularExpression markup(
        QStringLiteral("<\\s*/?\\s*[A-Za-z!][^<>]*>|&(?:#\\d+|#x[0-9A-Fa-f]+|[A-Za-z]+);"));
    return markup.match(text).hasMatch();
}

QString formatEntry(const QString& name, const QString& text)
{
    QString escaped = text;
    // Backslashes must be doubled first; in the other order the backslash written for a line break
    // would be doubled too and read back as a plain backslash and an n.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    return name + u'=' + escaped;
}

}  // namespace languagefile
