#include "checksumreader.h"

#include "checksumfileio.h"
#include "digestpool.h"
#include "enginetexts.h"
#include "linegrammar.h"
#include "readersink.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "textencoding.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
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
    unsigned char all = 0;
    bool nul = false;
    for (const char c : bytes) {
        all |= static_cast<unsigned char>(c);
        nul |= c == '\0';
    }
    return all < 0x80 && !nul;
}

// How many cores the run may use for work over `count` items: one for a
// small amount, where starting threads would cost more than it saves.
unsigned partsFor(std::size_t count)
{
    const unsigned cores = std::min(DigestPool::workersWanted(), 8u);
    return cores < 2 || count < (std::size_t(1) << 14) ? 1 : cores;
}

// Calls work(part) for each part in [0, parts) side by side, part 0 on the
// calling thread.
template <class Work>
void eachPartOnCores(unsigned parts, Work work)
{
    std::vector<std::jthread> threads;
    for (unsigned part = 1; part < parts; ++part)
        threads.emplace_back([&work, part] { work(part); });
    work(0u);
}

// Sorts on the cores the run may use: the lines of a list of many small
// files are sorted before any of them is hashed, while the workers wait.
// Each core sorts a part; the parts are then merged pairwise, also side by
// side. The order is a total one, so the result is that of one sort.
template <class It, class Less>
void sortOnCores(It first, It last, Less less)
{
    const auto count = last - first;
    const unsigned parts = partsFor(static_cast<std::size_t>(count));
    std::vector<It> bounds;
    for (unsigned i = 0; i <= parts; ++i)
        bounds.push_back(first + count * i / parts);
    eachPartOnCores(parts, [&bounds, &less](unsigned part) { std::sort(bounds[part], bounds[part + 1], less); });
    while (bounds.size() > 2) {
        std::vector<It> merged{bounds[0]};
        for (std::size_t i = 2; i < bounds.size(); i += 2)
            merged.push_back(bounds[i]);
        if (bounds.size() % 2 == 0)
            merged.push_back(bounds.back());  // an odd part waits for the next round
        const auto pairs = static_cast<unsigned>((bounds.size() - 1) / 2);
        eachPartOnCores(pairs, [&bounds, &less](unsigned pair) {
            std::inplace_merge(bounds[2 * pair], bounds[2 * pair + 1], bounds[2 * pair + 2], less);
        });
        bounds = std::move(merged);
    }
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

// The lines of a text, each once, in their order (see sortedChecksumLines);
// Text is a view of UTF-16 text or of an ASCII text.
template <class Text>
bool sortedLines(Text text, LineStore& lines, qsizetype maxLines)
{
    lines.clear();
    const auto breaks = static_cast<qsizetype>(std::count(text.begin(), text.end(), u'\n'));
    std::vector<Text> unique;
    auto split = [&text](auto&& add) {
        const qsizetype size = text.size();
        qsizetype start = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = text.at(i).unicode();  // QChar or QLatin1Char
            if (c != u'\r' && c != u'\n')
                continue;
            if (!add(text.sliced(start, i - start)))
                return false;
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
        return start >= size || add(text.sliced(start));
    };
    const auto order = [](Text a, Text b) { return linesInOrder(a, b); };

    // Every line end is a CR, an LF or both.
    const qsizetype mostLines = breaks + std::count(text.begin(), text.end(), u'\r') + 1;
    if (mostLines <= maxLines) {
        // Within the limit even if every line differs: the duplicates are
        // dropped once the lines are sorted, where they stand side by side.
        unique.reserve(static_cast<std::size_t>(mostLines));
        split([&unique](Text line) {
            unique.push_back(line);
            return true;
        });
        sortOnCores(unique.begin(), unique.end(), order);
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    } else {
        // Duplicates are dropped as the lines are met, so that a file of
        // many repeated or empty lines costs no memory for them.
        QSet<Text> seen;
        // Room for the lines of a usual list at once, so that neither grows
        // step by step; a file of repeated lines still reserves little.
        constexpr qsizetype reserveCap = qsizetype(1) << 16;
        const qsizetype expected = std::min({breaks + 1, maxLines + 1, reserveCap});
        unique.reserve(static_cast<std::size_t>(expected));
        seen.reserve(expected);
        const bool withinLimit = split([&](Text line) {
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
        sortOnCores(unique.begin(), unique.end(), order);
    }
    qsizetype characters = 0;
    for (const Text line : unique)
        characters += line.size();
    lines.reserve(static_cast<qsizetype>(unique.size()), characters);
    for (const Text line : unique)
        lines.append(line);
    return true;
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
    std::vector<bool> kept(static_cast<std::size_t>(ChecksumLines.size()), false);
    QString line;
    for (qsizetype i = ChecksumLines.size() - 1; i >= 0; --i) {
        ChecksumLines.lineInto(i, line);
        bool isComment = false;
        if (fTextPosOK(byType, line, isComment, &sink)) {
            kept[static_cast<std::size_t>(i)] = true;
            continue;
        }
        if (isComment || line.isEmpty()) {
            ++ignored;
            continue;
        }
        corrupt = true;
        sink.SetprCurrent(eprWarning);
        entry.iErr = ewiWarning;
        if (quotedIncomplete < maxIncompleteLineRows) {
            ++quotedIncomplete;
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
    KBChecksumFile = 0;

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
                text += line + QStringLiteral("\r\n");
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
                    text += lowered.last() + QStringLiteral("\r\n");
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
    ChecksumLines.clear();
    return true;
}
