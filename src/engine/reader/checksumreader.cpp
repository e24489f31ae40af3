// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumreader.h"

#include "checksumfileio.h"
#include "coreparts.h"
#include "enginetexts.h"
#include "linegrammar.h"
#include "readersink.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "systemblock.h"
#include "textencoding.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

void newRow(ReaderSink& sink, const QString& text, const QString& path, int image)
{
    sink.AddToMemo(text, path, QString(), QString(), true, false, image);
}

// The result entry in work; a caller that set no valid CurrentResultIndex
// gets a scratch entry rather than a write out of bounds.
tFREntry& entryInWork(tFREntry& scratch)
{
    if (CurrentResultIndex >= 0 && static_cast<std::size_t>(CurrentResultIndex) < RunResults.Content.size())
        return RunResults.Content[static_cast<std::size_t>(CurrentResultIndex)];
    return scratch;
}

QString tooManyLinesText()
{
    return enginetexts::text("sChecksumFileTooManyLines").arg(maxChecksumLines);
}

QByteArray encodeStrippedText(const QString& text, bool unicode)
{
    // This platform's system encoding for written text is UTF-8 without mark.
    if (!unicode)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.append("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

char16_t foldCase(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return QChar::toCaseFolded(c);
}

// A case-insensitive order of text units (UTF-16, or bytes of an ASCII
// text), each folded on its own, with ASCII folded inline: the lines of a
// large checksum file are sorted without a folded copy of each.
template <class Unit>
int compareFoldingCase(const Unit* x, qsizetype xSize, const Unit* y, qsizetype ySize)
{
    const qsizetype common = std::min(xSize, ySize);
    // Sorted neighbours share long beginnings (a folder path, or a digest's
    // first digits); those are passed eight bytes at a time.
    constexpr qsizetype step = sizeof(std::uint64_t) / sizeof(Unit);
    qsizetype i = 0;
    for (; i + step <= common; i += step) {
        std::uint64_t wx;
        std::uint64_t wy;
        std::memcpy(&wx, x + i, sizeof wx);
        std::memcpy(&wy, y + i, sizeof wy);
        if (wx != wy)
            break;
    }
    for (; i < common; ++i) {
        if (x[i] == y[i])
            continue;
        const char16_t fx = foldCase(x[i]);
        const char16_t fy = foldCase(y[i]);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return xSize == ySize ? 0 : (xSize < ySize ? -1 : 1);
}

// The order of the lines: ignoring case, then exactly.
bool linesInOrder(QStringView a, QStringView b)
{
    const int folded = compareFoldingCase(a.utf16(), a.size(), b.utf16(), b.size());
    return folded != 0 ? folded < 0 : a.compare(b) < 0;
}

bool linesInOrder(QLatin1StringView a, QLatin1StringView b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    const int folded = compareFoldingCase(x, a.size(), y, b.size());
    if (folded != 0)
        return folded < 0;
    const int exact = std::memcmp(x, y, static_cast<std::size_t>(std::min(a.size(), b.size())));
    return exact != 0 ? exact < 0 : a.size() < b.size();
}

// Whether every byte is an ASCII character but NUL: such a text reads the
// same in every encoding a checksum file may have without a mark, one
// character a byte.
bool isPlainAscii(QByteArrayView bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    const unsigned parts = partsFor(size / charactersPerLine);
    std::vector<char> plain(parts, 0);
    eachPartOnCores(parts, [&](unsigned part) {
        const std::size_t from = partBegin(size, parts, part);
        const std::size_t to = partBegin(size, parts, part + 1);
        // Two reductions the compiler does many bytes at a time.
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        unsigned char all = 0;
        unsigned char least = 0xFF;
        for (std::size_t i = from; i < to; ++i) {
            all |= data[i];
            least = std::min(least, data[i]);
        }
        plain[part] = all < 0x80 && least > 0;
    });
    return std::all_of(plain.begin(), plain.end(), [](char p) { return p != 0; });
}

// The number of items of the merge of the sorted runs a and b (a's first
// among equal ones) that come from a, among its first k.
template <class It, class Less>
std::size_t takenFromFirst(It a, std::size_t aSize, It b, std::size_t bSize, std::size_t k, Less less)
{
    std::size_t low = k > bSize ? k - bSize : 0;
    std::size_t high = std::min(k, aSize);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (!less(b[k - middle - 1], a[middle]))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Sorts on the cores the run may use: the lines of a list of many small
// files are sorted before any of them is hashed, while the workers wait.
// Each core sorts a part; the parts are then merged pairwise into a second
// array and back, each round on all cores, every core writing an even
// share of the merged items. The order is a total one, so the result is
// that of one sort.
template <class T, class Less>
void sortOnCores(BlockVector<T>& items, Less less)
{
    const std::size_t count = items.size();
    const unsigned parts = partsFor(count);
    std::vector<std::size_t> bounds;
    for (unsigned i = 0; i <= parts; ++i)
        bounds.push_back(partBegin(count, parts, i));
    eachPartOnCores(parts, [&](unsigned part) {
        std::sort(items.data() + bounds[part], items.data() + bounds[part + 1], less);
    });
    if (bounds.size() <= 2)
        return;
    BlockVector<T> other;
    other.resize(count);
    T* from = items.data();
    T* to = other.data();
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        eachPartOnCores(parts, [&](unsigned part) {
            const std::size_t outFrom = partBegin(count, parts, part);
            const std::size_t outTo = partBegin(count, parts, part + 1);
            // The pairs of runs whose merged items overlap this part; an
            // odd last run is a pair with an empty second run.
            for (std::size_t pair = 0; 2 * pair < runs; ++pair) {
                const std::size_t begin = bounds[2 * pair];
                const std::size_t middle = bounds[2 * pair + 1];
                const std::size_t end = bounds[std::min(2 * pair + 2, runs)];
                if (end <= outFrom || begin >= outTo)
                    continue;
                const std::size_t low = std::max(outFrom, begin) - begin;
                const std::size_t high = std::min(outTo, end) - begin;
                const T* a = from + begin;
                const T* b = from + middle;
                const std::size_t aSize = middle - begin;
                const std::size_t bSize = end - middle;
                const std::size_t aLow = takenFromFirst(a, aSize, b, bSize, low, less);
                const std::size_t aHigh = takenFromFirst(a, aSize, b, bSize, high, less);
                std::merge(a + aLow, a + aHigh, b + (low - aLow), b + (high - aHigh), to + begin + low, less);
            }
        });
        std::vector<std::size_t> merged;
        for (std::size_t i = 0; i < bounds.size(); i += 2)
            merged.push_back(bounds[i]);
        if (bounds.size() % 2 == 0)
            merged.push_back(bounds.back());
        bounds = std::move(merged);
        std::swap(from, to);
    }
    if (from != items.data())
        std::swap(items, other);
}

}  // namespace

QString StripAmpersands(const QString& s)
{
    QString result;
    result.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'&') {
            ++i;
            if (i == s.size())
                break;
        }
        result.append(s.at(i));
    }
    return result;
}

void ForceLongDirName(QString& s)
{
    if (s.size() > 254 && !s.startsWith(u"\\\\"))
        s.prepend(u"\\\\?\\");
}

namespace {

const unsigned char* unitsOf(QLatin1StringView text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

const char16_t* unitsOf(QStringView text)
{
    return text.utf16();
}

// Calls add(start, length) for each line of the text that begins in
// [from, to), in order, until add returns false; false then. Every line end
// is a CR, an LF or both, and a line end at the end of the text starts no
// further line, so that each line begins in exactly one of the parts a
// text is cut into.
template <class Unit, class Add>
bool eachLineBeginningIn(const Unit* text, qsizetype size, qsizetype from, qsizetype to, Add add)
{
    qsizetype start = 0;
    if (from > 0) {
        // The first line beginning at or after from: the one after the
        // first line end from from - 1 on; a CR followed by an LF is not one.
        qsizetype i = from - 1;
        while (i < size && text[i] != u'\n' && !(text[i] == u'\r' && (i + 1 == size || text[i + 1] != u'\n')))
            ++i;
        start = i + 1;
    }
    while (start < to && start < size) {
        qsizetype i = start;
        while (i < size && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        if (!add(start, i - start))
            return false;
        if (i + 1 < size && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return true;
}

// The sorted lines into lines, each once: equal lines stand side by side.
// Each part counts the lines and characters it keeps, then writes them at
// their place in the store.
template <class Text>
void fillStore(const BlockVector<Text>& sorted, LineStore& lines)
{
    const std::size_t count = sorted.size();
    const unsigned parts = partsFor(count);
    struct PartSize {
        qsizetype lines = 0;
        qsizetype characters = 0;
        char16_t all = 0;  // every character of the part's lines or'ed
    };
    std::vector<PartSize> sizes(parts + 1);
    const auto kept = [&sorted](std::size_t i) { return i == 0 || !(sorted[i] == sorted[i - 1]); };
    eachPartOnCores(parts, [&](unsigned part) {
        PartSize size;
        for (std::size_t i = partBegin(count, parts, part); i < partBegin(count, parts, part + 1); ++i) {
            if (!kept(i))
                continue;
            ++size.lines;
            size.characters += sorted[i].size();
            if constexpr (std::is_same_v<Text, QStringView>) {
                for (const char16_t c : std::u16string_view(sorted[i].utf16(), sorted[i].size()))
                    size.all |= c;
            }
        }
        sizes[part + 1] = size;
    });
    bool wide = false;
    for (unsigned part = 0; part < parts; ++part) {
        sizes[part + 1].lines += sizes[part].lines;
        sizes[part + 1].characters += sizes[part].characters;
        wide = wide || sizes[part + 1].all >= 0x100;
    }
    const PartSize& total = sizes[parts];
    const LineStore::Room room = lines.assignInPlace(total.lines, total.characters, wide);
    if (total.lines == 0)
        return;
    eachPartOnCores(parts, [&](unsigned part) {
        qsizetype line = sizes[part].lines;
        auto at = static_cast<std::uint32_t>(sizes[part].characters);
        for (std::size_t i = partBegin(count, parts, part); i < partBegin(count, parts, part + 1); ++i) {
            if (!kept(i))
                continue;
            room.starts[line++] = at;
            const auto* from = unitsOf(sorted[i]);
            const auto length = static_cast<std::size_t>(sorted[i].size());
            if (wide)
                std::copy_n(from, length, reinterpret_cast<char16_t*>(room.chars) + at);
            else
                std::copy_n(from, length, reinterpret_cast<unsigned char*>(room.chars) + at);
            at += static_cast<std::uint32_t>(length);
        }
    });
    room.starts[total.lines] = static_cast<std::uint32_t>(total.characters);
}

// The lines of a text, each once, in their order (see sortedChecksumLines);
// Text is a view of UTF-16 text or of an ASCII text.
template <class Text>
bool sortedLines(Text text, LineStore& lines, qsizetype maxLines)
{
    lines.clear();
    const auto* units = unitsOf(text);
    const qsizetype size = text.size();
    const unsigned parts = partsFor(static_cast<std::size_t>(size) / charactersPerLine);
    // The lines beginning in each part are counted, then taken side by side
    // into one array, each part at its place.
    std::vector<qsizetype> firstLine(parts + 1, 0);
    const auto partFrom = [size, parts](unsigned part) {
        return static_cast<qsizetype>(partBegin(static_cast<std::size_t>(size), parts, part));
    };
    eachPartOnCores(parts, [&](unsigned part) {
        qsizetype count = 0;
        eachLineBeginningIn(units, size, partFrom(part), partFrom(part + 1), [&count](qsizetype, qsizetype) {
            ++count;
            return true;
        });
        firstLine[part + 1] = count;
    });
    for (unsigned part = 0; part < parts; ++part)
        firstLine[part + 1] += firstLine[part];
    const qsizetype lineCount = firstLine[parts];
    const auto order = [](Text a, Text b) { return linesInOrder(a, b); };

    // The views are written in place, with no value set before.
    BlockVector<Text> unique;
    if (lineCount <= maxLines) {
        // Within the limit even if every line differs: the duplicates are
        // dropped once the lines are sorted, where they stand side by side.
        unique.resize(static_cast<std::size_t>(lineCount));
        eachPartOnCores(parts, [&](unsigned part) {
            auto next = static_cast<std::size_t>(firstLine[part]);
            eachLineBeginningIn(units, size, partFrom(part), partFrom(part + 1),
                                [&](qsizetype start, qsizetype length) {
                                    unique[next++] = text.sliced(start, length);
                                    return true;
                                });
        });
        sortOnCores(unique, order);
    } else {
        // Duplicates are dropped as the lines are met, so that a file of
        // many repeated or empty lines costs no memory for them.
        QSet<Text> seen;
        // Room for the lines of a usual list at once, so that neither grows
        // step by step; a file of repeated lines still reserves little.
        constexpr qsizetype reserveCap = qsizetype(1) << 16;
        const qsizetype expected = std::min({lineCount, maxLines + 1, reserveCap});
        unique.reserve(static_cast<std::size_t>(expected));
        seen.reserve(expected);
        const bool withinLimit = eachLineBeginningIn(units, size, 0, size, [&](qsizetype start, qsizetype length) {
            const Text line = text.sliced(start, length);
            if (seen.contains(line))
                return true;
            if (static_cast<qsizetype>(unique.size()) >= maxLines)
                return false;
            seen.insert(line);
            unique.push_back(line);
            return true;
        });
        if (!withinLimit)
            return false;
        seen.clear();
        sortOnCores(unique, order);
    }
    fillStore(unique, lines);
    return true;
}

// What a line of a checksum file is to the reader.
enum class LineVerdict : unsigned char {
    Usable,
    Ignored,     // a comment or an empty line
    Incomplete,  // neither: reported
};

LineVerdict verdictOf(bool usable, bool isComment, const QString& line)
{
    if (usable)
        return LineVerdict::Usable;
    return isComment || line.isEmpty() ? LineVerdict::Ignored : LineVerdict::Incomplete;
}

// The verdict on each line of a checksum file of a type without comment
// expression: fTextPosOK then keeps to the line, so the parts of a long
// list are judged side by side.
std::vector<LineVerdict> judgeLines(eChecksumType m, const LineStore& lines)
{
    const auto count = static_cast<std::size_t>(lines.size());
    std::vector<LineVerdict> verdicts(count);
    const unsigned parts = partsFor(count);
    eachPartOnCores(parts, [&](unsigned part) {
        QString line;
        for (std::size_t i = partBegin(count, parts, part); i < partBegin(count, parts, part + 1); ++i) {
            lines.lineInto(static_cast<qsizetype>(i), line);
            bool isComment = false;
            const bool usable = fTextPosOK(m, line, isComment);
            verdicts[i] = verdictOf(usable, isComment, line);
        }
    });
    return verdicts;
}

}  // namespace

bool sortedChecksumLines(QStringView text, LineStore& lines, qsizetype maxLines)
{
    return sortedLines(text, lines, maxLines);
}

ChecksumFileLines loadChecksumFileLines(const QString& path)
{
    ChecksumFileLines result;
    FileReadResult file = readRegularFile(path, maxChecksumFileSize);
    if (!file.ok) {
        result.errorText = file.errorText;
        return result;
    }
    result.identity = file.identity;
    // Most lists are plain ASCII: their lines are taken from the bytes as
    // they are, without a decoded copy of the whole text beside them.
    if (isPlainAscii(file.data)) {
        if (!sortedLines(QLatin1StringView(file.data), result.lines, maxChecksumLines))
            result.errorText = tooManyLinesText();
        return result;
    }
    // A text yields no line exactly when it is empty; such a text is read
    // once more as Windows-1252.
    DecodedText decoded = decodeChecksumText(file.data, false);
    if (decoded.text.isEmpty() && !decoded.hadMark && decoded.encoding != TextEncoding::Windows1252)
        decoded = decodeChecksumText(file.data, true);
    file.data = QByteArray();
    result.lossy = decoded.lossy;
    result.utf16 = decoded.encoding == TextEncoding::Utf16LE || decoded.encoding == TextEncoding::Utf16BE;
    if (!sortedChecksumLines(decoded.text, result.lines))
        result.errorText = tooManyLinesText();
    return result;
}

bool readChecksumFile(const QString& MyFolder, const QString& myFile, eChecksumType byType,
                      const ReaderOptions& options, ReaderSink& sink, const QStringList* tsChoseFilesCheckList,
                      const QStringList* ClipboardContent)
{
    tFREntry scratch;
    tFREntry& entry = entryInWork(scratch);
    const tCHType& type = aCHTypes[byType];
    const QString fullPath = MyFolder + myFile;
    const QString number = QStringLiteral("(=%1=) ").arg(CurrentResultIndex + 1);

    if (ClipboardContent) {
        newRow(sink,
               number + enginetexts::text("sParsingClipboardsContentAgainst") + fullPath + QStringLiteral(" ... "),
               fullPath, eliInfo);
    } else {
        const QString shown = ExplicitChecksumFile.isEmpty() ? fullPath : ExplicitChecksumFile;
        newRow(sink,
               number + enginetexts::text("sParsingTheFollowing") + u' ' + type.sFileType + QStringLiteral(": ") + shown
                   + QStringLiteral(" ... "),
               fullPath, eliInfo);
    }

    ChecksumLines.clear();
    aCSEntries.clear();
    QString sourcePath;
    FileIdentity sourceIdentity;
    bool lossy = false;
    bool utf16 = false;
    QString readError;
    if (ClipboardContent) {
        if (!sortedChecksumLines(ClipboardContent->join(u'\n'), ChecksumLines))
            readError = tooManyLinesText();
    } else {
        sourcePath = ExplicitChecksumFile.isEmpty() ? fullPath : ExplicitChecksumFile;
        ExplicitChecksumFile.clear();
        ChecksumFileLines read = loadChecksumFileLines(sourcePath);
        readError = read.errorText;
        sourceIdentity = read.identity;
        lossy = read.lossy;
        utf16 = read.utf16;
        ChecksumLines = std::move(read.lines);
    }
    if (!readError.isEmpty()) {
        const QString path = ClipboardContent ? fullPath : sourcePath;
        newRow(sink,
               enginetexts::text("sErrorTheRequestedFileCouldNotBeRead").arg(path) + QStringLiteral(" (")
                   + readError + u')',
               path, eliError);
        sink.checksumFileUnreadable(CurrentResultIndex);
        sink.SetprCurrent(eprError);
        ChecksumLines.clear();
        return false;
    }

    // Lines the user left out of a recheck of chosen entries.
    bool unchosenDropped = false;
    if (tsChoseFilesCheckList && !tsChoseFilesCheckList->isEmpty()) {
        const QSet<QString> unchosen(tsChoseFilesCheckList->begin(), tsChoseFilesCheckList->end());
        std::vector<bool> chosen(static_cast<std::size_t>(ChecksumLines.size()), true);
        QString line;
        for (qsizetype i = 0; i < ChecksumLines.size(); ++i) {
            ChecksumLines.lineInto(i, line);
            if (unchosen.contains(line)) {
                chosen[static_cast<std::size_t>(i)] = false;
                unchosenDropped = true;
            }
        }
        if (unchosenDropped)
            ChecksumLines.keepOnly(chosen);
    }

    CommentRegExFailed = false;
    if (!type.sAddRegExprComment.isEmpty())
        CommentRegEx = QRegularExpression(type.sAddRegExprComment, QRegularExpression::DotMatchesEverythingOption);

    // A text that lost characters when it was decoded is treated like one
    // with a corrupt line: it is never written back, and the entries after
    // a cut may be missing, so the check cannot end all good.
    bool corrupt = lossy;
    if (lossy) {
        const QString text = enginetexts::text("sFoundTextThatCouldNotBeReadANULCharacterOr");
        newRow(sink, text, sourcePath, eliWarning);
        sink.SetprCurrent(eprWarning);
        entry.iErr = ewiWarning;
        sink.addToWarnings(text);
    }
    int ignored = 0;
    int quotedIncomplete = 0;
    int moreIncomplete = 0;
    // A comment expression reports the lines it takes as they are judged,
    // so such a list is judged here line by line; the lines of any other
    // list are judged side by side beforehand.
    const bool withExpression = !type.sAddRegExprComment.isEmpty();
    const std::vector<LineVerdict> verdicts =
        withExpression ? std::vector<LineVerdict>() : judgeLines(byType, ChecksumLines);
    std::vector<bool> kept(static_cast<std::size_t>(ChecksumLines.size()), false);
    QString line;
    for (qsizetype i = ChecksumLines.size() - 1; i >= 0; --i) {
        LineVerdict verdict;
        if (withExpression) {
            ChecksumLines.lineInto(i, line);
            bool isComment = false;
            const bool usable = fTextPosOK(byType, line, isComment, &sink);
            verdict = verdictOf(usable, isComment, line);
        } else {
            verdict = verdicts[static_cast<std::size_t>(i)];
        }
        if (verdict == LineVerdict::Usable) {
            kept[static_cast<std::size_t>(i)] = true;
            continue;
        }
        if (verdict == LineVerdict::Ignored) {
            ++ignored;
            continue;
        }
        corrupt = true;
        sink.SetprCurrent(eprWarning);
        entry.iErr = ewiWarning;
        if (quotedIncomplete < maxIncompleteLineRows) {
            ++quotedIncomplete;
            if (!withExpression)
                ChecksumLines.lineInto(i, line);
            const QString text =
                enginetexts::text("sFoundAnIncompleteLineMaybeChecksumFileIs")
                    .arg(QString::number(i + 1), quoteLineForLog(line));
            newRow(sink, text, QString(), eliWarning);
            sink.addToWarnings(text);
        } else {
            ++moreIncomplete;
        }
    }
    if (moreIncomplete > 0) {
        const QString text =
            enginetexts::text("sFoundMoreIncompleteLineMaybeChecksumFileIs").arg(moreIncomplete);
        newRow(sink, text, QString(), eliWarning);
        sink.addToWarnings(text);
    }
    if (std::find(kept.begin(), kept.end(), false) != kept.end())
        ChecksumLines.keepOnly(kept);
    kept = std::vector<bool>();

    aCSEntries = parseChecksumLines(byType, ChecksumLines, MyFolder, CurrentChecksumFile);
    resetCalculatedChecksumFile();

    QString note = ignored > 0 ? QStringLiteral(", ") + enginetexts::text("sIgnoredLineOfCrap").arg(ignored) + u'.'
                               : QStringLiteral(".");

    // Only a checksum file read for itself is ever rewritten, and only when
    // every line it holds was seen: pasted lines, a file read in place of
    // another one and a recheck of chosen entries leave every file alone.
    const bool mayRewrite = !ClipboardContent && !unchosenDropped && sourcePath == fullPath;
    if (ignored > 0 && options.cbStripComments && mayRewrite) {
        if (corrupt) {
            newRow(sink,
                   enginetexts::text("sSavingTheStrippedFileCancelledSinceThereWas"),
                   QString(), eliWarning);
            entry.iErr = ewiWarning;
        } else {
            QString text;
            for (qsizetype i = 0; i < ChecksumLines.size(); ++i) {
                ChecksumLines.lineInto(i, line);
                text += line + u'\n';
            }
            NonAnsiTextFound = QString::fromUtf8(text.toUtf8()) != text;
            // Digests only: two names equal but for case are two files. The
            // entries keep the lines as read.
            if (options.cbStripCreateToLowerCase) {
                text.clear();
                LineStore lowered;
                for (qsizetype i = 0; i < ChecksumLines.size(); ++i) {
                    ChecksumLines.lineInto(i, line);
                    lowered.append(lowerCaseDigest(byType, line, IsSingleHashOnly(ChecksumLines, i)));
                    text += lowered.last() + u'\n';
                }
                ChecksumLines = std::move(lowered);
            }
            note.clear();
            newRow(sink,
                   enginetexts::text("sRemovedLineOfCrap").arg(ignored)
                       + enginetexts::text("sSavingTheStrippedFileNow"),
                   sourcePath, eliInfo);
            const QByteArray bytes = encodeStrippedText(text, options.cbSaveUnicode || NonAnsiTextFound);
            if (replaceFileAtomically(sourcePath, bytes, sourceIdentity, nullptr)) {
                entry.sStripped = StripAmpersands(options.yesText);
            } else {
                newRow(sink,
                       enginetexts::text("sErrorWhileSavingTheStrippedFile")
                           .arg(QFileInfo(sourcePath).fileName()),
                       sourcePath, eliWarning);
                entry.iErr = ewiWarning;
            }
        }
    }

    newRow(sink, enginetexts::text("sParsedLineOfFilenameChecksumInfo").arg(aCSEntries.size()) + note, QString(),
           eliInfo);
    entry.iGesamt = static_cast<int>(aCSEntries.size());
    entry.ChecksumContent = ChecksumLines;
    entry.ChecksumContentUtf16 = utf16;
    ChecksumLines.clear();
    return true;
}
