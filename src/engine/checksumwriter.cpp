/*
 * Builds a checksum file in memory, one line for each accepted file, and puts it on disk in one
 * replacing step. A run begins with startChecksumFile, which resets the state of the previous run
 * and fixes two folders: the target's own folder, from which entry names are written, and a base
 * folder, from which the names in comment lines are written. addEntry then refuses or stores one
 * file at a time, and save turns the stored entries into text, encodes it and replaces the target.
 * Saving empties the entry list, so calling save again without new entries writes nothing.
 */
#include "checksumwriter.h"

#include "checksumfileio.h"
#include "enginetexts.h"

#include "formatsettings.h"
#include "nativepath.h"

#include <runcontrol.h>

#include <QCollator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The long-path prefix never belongs to a name or reaches the file system.
QString withoutLongPathPrefix(const QString& path)
{
    return path.startsWith(u"\\\\?\\") ? path.sliced(4) : path;
}

// The folders and name of an absolute path, read without touching the file
// system: empty parts and "." are dropped, ".." removes the part before it.
QStringList pathComponents(const QString& path)
{
    // For example "/a/./b//../c" gives a, c. A ".." with nothing before it is dropped, so a path
    // cannot climb above "/". Since only the text counts, symbolic links are not resolved.
    QStringList parts;
    for (const QString& part : withoutLongPathPrefix(path).split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts;
}

QString folderText(const QStringList& components)
{
    // The result begins and ends with a slash: a, b gives "/a/b/". The closing slash keeps a
    // prefix test from taking "/a/bc" as lying below "/a/b".
    return components.isEmpty() ? QStringLiteral("/") : u'/' + components.join(u'/') + u'/';
}

// The rest of path below folderPrefix (a folder as folderText gives it) when
// path lies below it in plain form, with no empty, "." or ".." part: then
// the rest is what splitting both into components would give. A walk meets
// every file in this form, and it spares splitting each path.
std::optional<QString> plainPathBelow(const QString& folderPrefix, const QString& path)
{
    if (folderPrefix.isEmpty() || !path.startsWith(folderPrefix))
        return std::nullopt;
    const qsizetype start = folderPrefix.size();
    qsizetype partStart = start;
    // The loop runs one step past the last character so that the final part is checked too. Below
    // "/a/b/", "/a/b/c/d.txt" gives "c/d.txt", while "/a/b//d.txt" has a part of length 0 and goes
    // to the slower route through pathComponents. The folder itself also ends with an empty part
    // and gives no result.
    for (qsizetype i = start; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != u'/')
            continue;
        const qsizetype length = i - partStart;
        if (length == 0)
            return std::nullopt;
        if (path.at(partStart) == u'.' && (length == 1 || (length == 2 && path.at(partStart + 1) == u'.')))
            return std::nullopt;
        partStart = i + 1;
    }
    return path.sliced(start);
}

bool startsWithComponents(const QStringList& path, const QStringList& folder)
{
    // std::equal reads as many parts of path as folder has, so a shorter path must be turned away
    // first. An empty folder matches every path, which is what ends the climb in
    // startChecksumFile.
    if (folder.size() > path.size())
        return false;
    return std::equal(folder.begin(), folder.end(), path.begin());
}

// The path of target seen from folder: "../" for every folder of folder
// that target does not share, then the rest of target.
QString relativePath(const QStringList& folder, const QStringList& target)
{
    // From a, b, c to a, d, f.txt one part is shared, so two "../" are followed by "d/f.txt".
    qsizetype shared = 0;
    while (shared < folder.size() && shared < target.size() && folder.at(shared) == target.at(shared))
        ++shared;
    QString out;
    for (qsizetype i = shared; i < folder.size(); ++i)
        out += QStringLiteral("../");
    out += target.mid(shared).join(u'/');
    return out;
}

enum class PathType { Missing, Folder, Other };

PathType pathType(const QString& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder. Any failure, a denied
    // access included, counts as missing.
    if (path.isEmpty() || ::stat(nativePath(withoutLongPathPrefix(path)).c_str(), &st) != 0)
        return PathType::Missing;
    return S_ISDIR(st.st_mode) ? PathType::Folder : PathType::Other;
}

bool holdsLineBreak(const QString& name)
{
    return name.contains(u'\r') || name.contains(u'\n');
}

// A name read from the file system keeps its bytes that are not UTF-8 as
// lone surrogates; a valid text holds surrogates only in pairs.
bool isValidUnicode(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!QChar::isSurrogate(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // The low half was checked together with its high half. Without this step it would be
            // met again on its own and taken for a lone surrogate.
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Only the letters A to Z change, so that no other character of the text
// turns into something the reader would take differently.
QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return out;
}

// Replaces every leading "0" by a blank.
void BlankLeadingZeros(QString& s)
{
    for (QChar& c : s) {
        if (c != u'0')
            break;
        c = u' ';
    }
}

QString systemMessage(int error)
{
    return QString::fromStdString(systemErrorText(error));
}

mode_t newFileMode()
{
    // The process's file-creation mask can only be read by setting it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this gives 0644.
    return 0666 & ~mask;
}

// Writes data as the file at path: into a temporary file beside it, then one
// rename into place, so that path holds either its old content or all of
// data. An existing regular file keeps its permission bits; a symbolic link
// is replaced by the file, never written through.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString& errorText)
{
    const std::string target = nativePath(path);
    mode_t mode = newFileMode();
    struct stat st {};
    // lstat looks at the link itself, not at what it points to. A link, like a target that does
    // not exist yet, leaves the default mode in place; folders, devices and other special files
    // are refused.
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
        } else if (!S_ISLNK(st.st_mode)) {
            errorText = enginetexts::text("sNotARegularFile");
            return false;
        }
    } else if (errno != ENOENT) {
        errorText = systemMessage(errno);
        return false;
    }

    const std::size_t slash = target.rfind('/');
    // The temporary file goes in the target's own folder because rename cannot move a file from
    // one file system to another. mkostemp replaces the six X characters in this string, so it
    // holds the real name afterwards.
    std::string temporary =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + createTemporaryPrefix + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        errorText = systemMessage(errno);
        return false;
    }
    // The error code comes in by value, so the close and unlink calls cannot change the errno that
    // is reported.
    auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        errorText = systemMessage(error);
        return false;
    };
    qsizetype done = 0;
    // write may take fewer bytes than it was offered, so the loop goes on from the count reached
    // so far. An interrupted call is simply repeated.
    while (done < data.size()) {
        const ssize_t put = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return discard(errno);
        }
        done += put;
    }
    // mkostemp creates a file that only its owner can access, so the wanted mode has to be set
    // here. fsync must come before the rename, or a crash could leave the new name on data that
    // never reached the disk.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return discard(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errorText = systemMessage(error);
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errorText = systemMessage(error);
        return false;
    }
    return true;
}

QByteArray encodeUtf16LE(const QString& text)
{
    // Begins with the byte order mark FF FE, then stores each code unit with its low byte first:
    // "A" (0x0041) becomes 41 00. Characters outside the basic plane are already two units in a
    // QString and need no special case.
    QByteArray out;
    out.reserve(2 + text.size() * 2);
    out.append('\xFF');
    out.append('\xFE');
    for (const QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// Day 0 of the date scale that comment lines fall back to.
QDateTime dateScaleStart()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

}  // namespace

QString changedFilepathWarningText()
{
    return enginetexts::text("sWarningYouveChangedTheDefaultFilepathThe");
}

QString successfullyCreatedText(const QString& sFileType, const QString& fileName)
{
    return enginetexts::text("sSuccessfullyCreated").arg(sFileType, fileName);
}

QString savingAbortedText(const QString& sFileType)
{
    return enginetexts::text("sErrorSavingOfAbortedTheFileMightBeWrite").arg(sFileType);
}

// Returns the reason why a name cannot stand in a line of the given type, or an empty string when
// it can. The first matching reason wins.
QString entryNameRefusal(eChecksumType type, const QString& name)
{
    if (holdsLineBreak(name))
        return enginetexts::text("sTheNameHoldsALineBreak");
    if (!isValidUnicode(name))
        return enginetexts::text("sTheNameIsNotValidUTF8");
    if (name.contains(u'\\'))
        return enginetexts::text("sTheNameHoldsAWhichAChecksumFileReadsAsA");
    // An SFV line begins with the name, so its first character decides how the line is read. In
    // the other types the digest comes first, and there " *" is refused anywhere in the name, as
    // in "a *b".
    if (type == ecsSFV) {
        static const QString leading = QStringLiteral(";\"*<>?| ");
        if (name.isEmpty() || leading.contains(name.at(0)))
            return enginetexts::text("sAnSFVNameCannotBeginWithOneOfOrABlank");
    } else if (name.contains(u" *")) {
        return enginetexts::text("sTheNameHoldsWhichSeparatesDigestAndName");
    }
    return QString();
}

QString digestAsWritten(eChecksumType type, const QString& digest)
{
    // Digits are not affected by either change. fileText may still lower the letters of the
    // finished file.
    return type == ecsSFV || type == ecsMD5 ? digest.toUpper() : asciiLower(digest);
}

QString crcText(quint32 crc)
{
    // Pads to eight digits, so 0x1A2B gives "00001A2B".
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

bool survivesAnsiRoundTrip(const QString& text)
{
    // A lone surrogate has no UTF-8 form and is replaced in the conversion, so such a text comes
    // back different.
    return QString::fromUtf8(text.toUtf8()) == text;
}

ChecksumWriter::ChecksumWriter(FormatSettings& formats)
    : m_formats(formats)
{
}

void ChecksumWriter::startChecksumFile(eChecksumType type, const QString& targetPath, const QString& sStartDir,
                                       const QStringList& tsCreateList, const ChecksumWriterOptions& options)
{
    m_type = type;
    m_options = options;
    m_targetPath = withoutLongPathPrefix(targetPath);
    QStringList targetFolder = pathComponents(m_targetPath);
    if (!targetFolder.isEmpty())
        targetFolder.removeLast();
    m_targetFolder = folderText(targetFolder);
    m_entries.clear();
    m_comments.clear();
    m_header.clear();
    m_checksumContent.clear();
    m_currentFileName.clear();
    m_lastCommentTime = dateScaleStart();
    m_pathAdjusted = false;
    m_nonAnsiText.clear();
    m_nonAnsiTextFound = false;
    if (options.cbAddComments)
        m_formats.useChecksumCommentFormats();

    // Must be empty before setStartDir, because updateBasePrefix prefers the common root and would
    // otherwise use the one from the previous run.
    m_commonRoot.clear();
    setStartDir(sStartDir);
    // The common root starts at the creation root and climbs, one whole
    // folder at a time, until every item lies at or below it.
    QStringList root;
    bool haveRoot = true;
    switch (pathType(m_startDir)) {
    case PathType::Folder:
        root = pathComponents(m_startDir);
        break;
    case PathType::Other:
        root = pathComponents(m_startDir);
        root.removeLast();
        break;
    case PathType::Missing:
        haveRoot = false;
        break;
    }
    m_commonRoot.clear();
    if (!haveRoot)
        return;
    for (const QString& item : tsCreateList) {
        const QStringList itemParts = pathComponents(item);
        // With a creation root of /a/b and an item /a/c/x.txt, the root shrinks from a, b to a. It
        // ends at the latest when no part is left, since every path lies below the empty root.
        while (!startsWithComponents(itemParts, root))
            root.removeLast();
    }
    // The common root stays empty when the start folder already covers every item. If the climb
    // reaches the top, folderText gives "/", which is not empty and so still takes precedence over
    // m_startDir.
    if (root != pathComponents(m_startDir))
        m_commonRoot = folderText(root);
    updateBasePrefix();
}

void ChecksumWriter::setStartDir(const QString& sStartDir)
{
    m_startDir = withoutLongPathPrefix(sStartDir);
    updateBasePrefix();
}

void ChecksumWriter::updateBasePrefix()
{
    // m_basePrefix is derived from these two members and has to be refreshed whenever one of them
    // changes; otherwise relativeToBase would cut paths at the wrong folder.
    const QString& base = m_commonRoot.isEmpty() ? m_startDir : m_commonRoot;
    m_basePrefix = base.isEmpty() ? QString() : folderText(pathComponents(base));
}

QString ChecksumWriter::relativeToBase(const QString& path) const
{
    if (std::optional<QString> plain = plainPathBelow(m_basePrefix, path))
        return *std::move(plain);
    const QString& base = m_commonRoot.isEmpty() ? m_startDir : m_commonRoot;
    const QStringList parts = pathComponents(path);
    // Without a base the whole path is kept, less its leading slash: "/a/b.txt" gives "a/b.txt".
    if (base.isEmpty())
        return parts.join(u'/');
    return relativePath(pathComponents(base), parts);
}

const QString& ChecksumWriter::setCurrentFile(const QString& FileName)
{
    // The returned reference is to the member, so the next call or addEntry changes the text
    // behind it.
    m_currentFileName = relativeToBase(FileName);
    return m_currentFileName;
}

QString ChecksumWriter::entryName(const QString& FileName) const
{
    if (std::optional<QString> plain = plainPathBelow(m_targetFolder, FileName))
        return *std::move(plain);
    return relativePath(pathComponents(m_targetFolder), pathComponents(FileName));
}

QString ChecksumWriter::refusalReason(const QString& FileName) const
{
    const QString refusal = entryNameRefusal(m_type, entryName(FileName));
    if (!refusal.isEmpty() || !m_options.cbAddComments)
        return refusal;
    // The comment name starts from another folder and may hold parts that the entry name lacks.
    // With base /a/ and the target in /a/sub/, the file /a/sub/f is "f" as an entry but "sub/f" in
    // its comment, so a line break in the folder's name shows up only here.
    const QString current = relativeToBase(FileName);
    if (holdsLineBreak(current))
        return enginetexts::text("sTheNameHoldsALineBreak");
    if (!isValidUnicode(current))
        return enginetexts::text("sTheNameIsNotValidUTF8");
    return QString();
}

// Returns the digest in the letter case it is stored in, or an empty string when the name is
// refused. The current file name is updated in both cases.
QString ChecksumWriter::addEntry(const QString& FileName, const QString& digest)
{
    setCurrentFile(FileName);
    if (!refusalReason(FileName).isEmpty())
        return QString();
    const QString name = entryName(FileName);
    const QString written = digestAsWritten(m_type, digest);
    m_entries.push_back(Entry{name, written});
    // With base /a/ and the target in /a/sub/, the file /a/f.txt is "../f.txt" against "f.txt", so
    // the names differ. The second test covers a file outside both folders, where the two names
    // can be equal.
    if (name != m_currentFileName || name.startsWith(u"../"))
        m_pathAdjusted = true;

    if (m_options.cbAddComments) {
        struct stat st {};
        // A file that stat cannot reach gets size 0 and the time of the last file that could be
        // read, or day 0 of the date scale if there was none.
        qint64 size = 0;
        if (::stat(nativePath(withoutLongPathPrefix(FileName)).c_str(), &st) == 0) {
            size = static_cast<qint64>(st.st_size);
            m_lastCommentTime = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec));
        }
        // Thirteen columns wide: 1234 becomes nine blanks and "1234". A size of 0 leaves only
        // blanks.
        QString sizeField = QStringLiteral("%1").arg(size, 13, 10, QLatin1Char('0'));
        BlankLeadingZeros(sizeField);
        const QString lead = aCHTypes[m_type].CommentChar + sizeField + QStringLiteral("  ")
            + m_formats.formatTime(m_lastCommentTime.time()) + u' ' + m_formats.formatDate(m_lastCommentTime.date())
            + u' ';
        m_comments.push_back(CommentLine{lead, m_currentFileName});
    }
    return written;
}

void ChecksumWriter::noteAnsiRoundTrip(const QString& FileName, const QString& noticeName)
{
    // Only the first name that fails the test is kept, until startChecksumFile resets the flag.
    if (m_nonAnsiTextFound || survivesAnsiRoundTrip(FileName))
        return;
    m_nonAnsiTextFound = true;
    m_nonAnsiText = noticeName;
}

QString ChecksumWriter::lineText(const Entry& entry) const
{
    const QString& separation = aCHTypes[m_type].sSeparation;
    return m_type == ecsSFV ? entry.name + separation + entry.digest : entry.digest + separation + entry.name;
}

void ChecksumWriter::sortEntries()
{
    QCollator collator(m_formats.locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, Entry>> keyed;
    keyed.reserve(m_entries.size());
    // std::move is only a cast here; the entry is moved while the pair is built, after lineText
    // has already made its own string.
    for (Entry& entry : m_entries)
        keyed.emplace_back(lineText(entry), std::move(entry));
    // Two names that differ only in letter case are two files here; the
    // exact comparison orders them so that every run writes the same text.
    std::stable_sort(keyed.begin(), keyed.end(), [&collator](const auto& a, const auto& b) {
        // The key is the whole line, so the digest takes part as well: for names that differ only
        // in letter case, the digests are compared before the exact comparison is reached.
        const int folded = collator.compare(a.first, b.first);
        return folded != 0 ? folded < 0 : a.first.compare(b.first) < 0;
    });
    m_entries.clear();
    for (auto& [line, entry] : keyed)
        m_entries.push_back(std::move(entry));
}

QStringList ChecksumWriter::headerLines() const
{
    const QString commentChar = aCHTypes[m_type].CommentChar;
    const QDateTime now = QDateTime::currentDateTime();
    // Passing all values to one arg call fills the places in a single pass, so a "%3" inside the
    // title stays as it is.
    return {QStringLiteral("%1 Generated by %2 on %3 at %4")
                .arg(commentChar, m_options.sAppTitle, m_formats.formatDate(now.date()),
                     m_formats.formatTime(now.time())),
            commentChar};
}

QString ChecksumWriter::fileText(bool lowerCase) const
{
    // Applied to header, comment lead and digest but not to file names, because lowering a name
    // could make it point to another file.
    auto changeable = [lowerCase](const QString& text) { return lowerCase ? asciiLower(text) : text; };
    QString text;
    for (const QString& line : m_header)
        text += changeable(line) + QStringLiteral("\r\n");
    for (const CommentLine& comment : m_comments)
        text += changeable(comment.lead) + comment.name + QStringLiteral("\r\n");
    const QString& separation = aCHTypes[m_type].sSeparation;
    for (const Entry& entry : m_entries) {
        if (m_type == ecsSFV)
            text += entry.name + separation + changeable(entry.digest);
        else
            text += changeable(entry.digest) + separation + entry.name;
        text += QStringLiteral("\r\n");
    }
    return text;
}

ChecksumSaveOutcome ChecksumWriter::save(bool bAbort)
{
    ChecksumSaveOutcome outcome;
    // Nothing to write or an abort: the target is left untouched, and the outcome keeps its
    // initial values.
    if (m_entries.empty() || bAbort) {
        m_entries.clear();
        return outcome;
    }
    // Only the entries are sorted; comment lines keep the order in which the files were added.
    if (m_type == ecsSFV)
        sortEntries();
    outcome.pathAdjusted = m_pathAdjusted;
    m_header = m_options.cbAddMadeBy ? headerLines() : QStringList();

    // This copy keeps the original letter case, even when the text written to disk is lowered.
    m_checksumContent = m_header;
    for (const CommentLine& comment : m_comments)
        m_checksumContent.append(comment.lead + comment.name);
    for (const Entry& entry : m_entries)
        m_checksumContent.append(lineText(entry));

    const QString text = fileText(m_options.cbStripCreateToLowerCase);
    const QByteArray bytes = m_options.cbSaveUnicode ? encodeUtf16LE(text) : text.toUtf8();
    // The entries are dropped whether or not the write succeeds; the text to be written has
    // already been built from them.
    m_entries.clear();
    if (writeFileAtomically(m_targetPath, bytes, outcome.errorText))
        outcome.result = ChecksumSaveOutcome::Result::Saved;
    else
        outcome.result = ChecksumSaveOutcome::Result::Failed;
    return outcome;
}
