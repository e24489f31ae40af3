// SPDX-License-Identifier: GPL-3.0-or-later
#include "checksumwriter.h"

#include "checksumfileio.h"
#include "enginetexts.h"
#include "entryorder.h"

#include "formatsettings.h"
#include "nativepath.h"

#include <runcontrol.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    QStringList parts;
    for (const QString& part : withoutLongPathPrefix(path).split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // At the root there is nothing left to remove, so ".." stays there: "/../a" gives "a",
            // and "/a/../b" gives "b".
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
    // The delimiter at the end makes a prefix test match whole folder names: "/data/" is no prefix
    // of "/database/x". The root is a case of its own, as joining no parts would give "//".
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
    // i runs up to path.size() so that the last part, which has no delimiter after it, is tested
    // like the others. A path that ends in "/" or equals the folder yields a part of length 0 and
    // is refused.
    for (qsizetype i = start; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != u'/')
            continue;
        const qsizetype length = i - partStart;
        if (length == 0)
            return std::nullopt;
        // Names that merely begin with dots, such as ".a" or "...", pass; just the exact parts "."
        // and ".." need the slower way through pathComponents.
        if (path.at(partStart) == u'.' && (length == 1 || (length == 2 && path.at(partStart + 1) == u'.')))
            return std::nullopt;
        partStart = i + 1;
    }
    return path.sliced(start);
}

bool startsWithComponents(const QStringList& path, const QStringList& folder)
{
    // std::equal reads as many parts of path as folder has, so a shorter path must be turned away
    // first. An empty folder, the root, matches every path.
    if (folder.size() > path.size())
        return false;
    return std::equal(folder.begin(), folder.end(), path.begin());
}

// The path of target seen from folder: "../" for every folder of folder
// that target does not share, then the rest of target.
QString relativePath(const QStringList& folder, const QStringList& target)
{
    // With folder a/b/c and target a/d/x one part is shared; b and c each give "../", and the
    // result is "../../d/x".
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
    // stat follows symbolic links, so a link to a folder counts as a folder. Every failure counts
    // as Missing, also a dangling link or a folder that may not be searched.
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
        // The length is tested before the next unit is read, since a high surrogate may end the
        // text. A complete pair is skipped as a whole; a low surrogate met on its own falls
        // through to false.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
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
        // The first other digit ends the loop, so zeros inside the number stay: "0012003" becomes
        // two blanks and "12003". A field of nothing but zeros becomes all blank.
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
    // mkostemp creates its file for the owner alone, so the mode an ordinary new file would get is
    // worked out here and set in commit. A mask of 022 gives 0644.
    return 0666 & ~mask;
}

// Writes the file at path: into a temporary file beside it, then one rename
// into place, so that path holds either its old content or all of the new.
// An existing regular file keeps its permission bits; a symbolic link is
// replaced by the file, never written through. Given up (the temporary file
// removed) unless committed.
class AtomicFile {
public:
    AtomicFile() = default;
    // A copy would hold the same descriptor and temporary name, and both destructors would close
    // and unlink them.
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile()
    {
        // An open descriptor means that the temporary file exists and was not committed. discard
        // and commit set m_fd to -1, after which nothing is left to do here.
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temporary.c_str());
        }
    }

    bool open(const QString& path, QString& errorText)
    {
        m_target = nativePath(path);
        m_mode = newFileMode();
        struct stat st {};
        // lstat looks at a link itself instead of its target, in keeping with the rename, which
        // replaces the link. For a link, m_mode stays that of a new file.
        if (::lstat(m_target.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode)) {
                // The mask drops the file-type bits of st_mode and keeps the permission, set-id
                // and sticky bits.
                m_mode = st.st_mode & 07777;
            } else if (!S_ISLNK(st.st_mode)) {
                errorText = enginetexts::text("sNotARegularFile");
                return false;
            }
        } else if (errno != ENOENT) {
            // ENOENT is the normal case of a new file. After another error it is unknown what
            // stands at the path, so nothing is created.
            errorText = systemMessage(errno);
            return false;
        }
        // The temporary file goes into the target's own folder because rename cannot move a file
        // to another file system. The folder part keeps its slash; a bare name yields an empty
        // part, the current folder.
        const std::size_t slash = m_target.rfind('/');
        m_temporary = (slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1))
                      + createTemporaryPrefix + "XXXXXX";
        // mkostemp replaces the X's inside m_temporary, which from then on holds the real name for
        // rename and unlink. On failure m_fd is -1, so the destructor does not remove anything.
        m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
        if (m_fd < 0) {
            errorText = systemMessage(errno);
            return false;
        }
        return true;
    }

    bool write(std::string_view data, QString& errorText)
    {
        // write may take fewer bytes than it was given, so the loop goes on from done until all
        // are written. A call interrupted by a signal before it wrote anything is simply repeated.
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t put = ::write(m_fd, data.data() + done, data.size() - done);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return discard(errno, errorText);
            }
            done += static_cast<std::size_t>(put);
        }
        return true;
    }

    bool commit(QString& errorText)
    {
        // The content is forced to disk before the rename, so that after a power loss the name
        // does not lead to data that was never stored.
        if (::fchmod(m_fd, m_mode) != 0 || ::fsync(m_fd) != 0)
            return discard(errno, errorText);
        // m_fd is given up before close, because a descriptor must not be closed a second time
        // even when close reports an error. From here on the destructor does nothing, so the
        // failure branches remove the temporary file themselves.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0) {
            // Saved first, as unlink may overwrite errno.
            const int error = errno;
            ::unlink(m_temporary.c_str());
            errorText = systemMessage(error);
            return false;
        }
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            const int error = errno;
            ::unlink(m_temporary.c_str());
            errorText = systemMessage(error);
            return false;
        }
        return true;
    }

private:
    // The error comes in as a value because close and unlink may change errno before the message
    // is made. The result is false in every case, so a caller can return it directly.
    bool discard(int error, QString& errorText)
    {
        ::close(std::exchange(m_fd, -1));
        ::unlink(m_temporary.c_str());
        errorText = systemMessage(error);
        return false;
    }

    std::string m_target;
    std::string m_temporary;
    mode_t m_mode = 0;
    int m_fd = -1;
};

// The file is written in pieces of about this size, each turned into the
// file's encoding on its own, so that the whole text never exists twice.
constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

void appendUtf8(std::string& out, const QString& text)
{
    // Names are nearly always ASCII, which needs no encoder.
    const qsizetype size = text.size();
    const QChar* chars = text.constData();
    qsizetype i = 0;
    const std::size_t start = out.size();
    // One byte per character is enough as long as all are ASCII. The loop fills these places and
    // stops at the first other character.
    out.resize(start + static_cast<std::size_t>(size));
    for (; i < size && chars[i].unicode() < 0x80; ++i)
        out[start + static_cast<std::size_t>(i)] = static_cast<char>(chars[i].unicode());
    if (i == size)
        return;
    // The places that were not filled are cut off before the encoder's bytes follow. For "aé" two
    // places are made, one is kept, and two bytes are appended, three in all.
    out.resize(start + static_cast<std::size_t>(i));
    const QByteArray rest = QStringView(chars + i, size - i).toUtf8();
    out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
}

void lowerAscii(char* begin, char* end)
{
    for (char* c = begin; c != end; ++c) {
        // Bytes of a multi-byte UTF-8 character all lie outside the ASCII range, so this test
        // cannot hit one and the text stays valid.
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c + ('a' - 'A'));
    }
}

void appendUtf16LE(std::string& out, std::string_view utf8)
{
    // The piece must end on a whole character, or its cut sequence would be decoded wrongly;
    // writeText passes pieces that end with a line break.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    out.reserve(out.size() + static_cast<std::size_t>(text.size()) * 2);
    for (const QChar c : text) {
        // Low byte first, whatever the byte order of the machine, to match the mark that writeText
        // puts at the start of the file.
        out.push_back(static_cast<char>(c.unicode() & 0xFF));
        out.push_back(static_cast<char>(c.unicode() >> 8));
    }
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

// An empty result means that the name can be written. name is the entry's whole relative path, so
// folder names in it are tested as well.
QString entryNameRefusal(eChecksumType type, const QString& name)
{
    if (holdsLineBreak(name))
        return enginetexts::text("sTheNameHoldsALineBreak");
    if (!isValidUnicode(name))
        return enginetexts::text("sTheNameIsNotValidUTF8");
    if (name.contains(u'\\'))
        return enginetexts::text("sTheNameHoldsAWhichAChecksumFileReadsAsA");
    if (type == ecsSFV) {
        // In an SFV line the name comes first, so its first character is what matters: ";a" is
        // refused and "a;b" is not. In the other types the name follows the digest, so there the
        // separator is looked for in the whole name.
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
    return type == ecsSFV || type == ecsMD5 ? digest.toUpper() : asciiLower(digest);
}

QString crcText(quint32 crc)
{
    // Padded with zeros to eight digits: 0x1A2B gives "00001A2B".
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

bool survivesAnsiRoundTrip(const QString& text)
{
    // A lone surrogate has no UTF-8 form and comes back as a different character, so the
    // comparison fails for it.
    return QString::fromUtf8(text.toUtf8()) == text;
}

ChecksumWriter::ChecksumWriter(FormatSettings& formats)
    : m_formats(formats)
{
}

// Must run before the entries of a file are added: it drops all that an earlier file left and
// settles the two folders names are measured from, the target's folder for entries and the base
// for comments.
void ChecksumWriter::startChecksumFile(eChecksumType type, const QString& targetPath, const QString& sStartDir,
                                       const QStringList& tsCreateList, const ChecksumWriterOptions& options)
{
    m_type = type;
    m_options = options;
    m_targetPath = withoutLongPathPrefix(targetPath);
    QStringList targetFolder = pathComponents(m_targetPath);
    // The last part is the checksum file's own name. removeLast may not be called on an empty
    // list, hence the test.
    if (!targetFolder.isEmpty())
        targetFolder.removeLast();
    m_targetFolder = folderText(targetFolder);
    releaseEntries();
    m_checksumContent.clear();
    m_currentPath.clear();
    m_entryNamePath.clear();
    m_currentFileName.clear();
    m_lastCommentTime = dateScaleStart();
    m_pathAdjusted = false;
    m_nonAnsiText.clear();
    m_nonAnsiTextFound = false;
    if (options.cbAddComments)
        m_formats.useChecksumCommentFormats();

    // Cleared before setStartDir, since updateBasePrefix prefers a common root and would otherwise
    // work with that of the previous file.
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
        // The creation root is a file, so the folder holding it is the place to start from.
        root = pathComponents(m_startDir);
        root.removeLast();
        break;
    case PathType::Missing:
        // Without an existing creation root there is no climbing; names stay relative to
        // m_startDir as given.
        haveRoot = false;
        break;
    }
    m_commonRoot.clear();
    if (!haveRoot)
        return;
    // With root /a/b and an item /a/c/x, root shrinks to /a and stays there for the items after
    // it. The loop ends at the latest when root is empty, as that matches everything.
    for (const QString& item : tsCreateList) {
        const QStringList itemParts = pathComponents(item);
        while (!startsWithComponents(itemParts, root))
            root.removeLast();
    }
    // m_commonRoot stays empty while the creation root itself serves; relativeToBase then takes
    // m_startDir.
    if (root != pathComponents(m_startDir))
        m_commonRoot = folderText(root);
    // setStartDir made the prefix before the common root was known, so it has to be made again.
    updateBasePrefix();
}

void ChecksumWriter::setStartDir(const QString& sStartDir)
{
    m_startDir = withoutLongPathPrefix(sStartDir);
    updateBasePrefix();
    // The remembered name was measured from the old base. The entry name's memory can stay, as it
    // depends on the target folder alone.
    m_currentPath.clear();
}

void ChecksumWriter::updateBasePrefix()
{
    const QString& base = m_commonRoot.isEmpty() ? m_startDir : m_commonRoot;
    // An empty prefix makes plainPathBelow refuse, which sends relativeToBase to its general way.
    m_basePrefix = base.isEmpty() ? QString() : folderText(pathComponents(base));
}

QString ChecksumWriter::relativeToBase(const QString& path) const
{
    if (std::optional<QString> plain = plainPathBelow(m_basePrefix, path))
        return *std::move(plain);
    const QString& base = m_commonRoot.isEmpty() ? m_startDir : m_commonRoot;
    const QStringList parts = pathComponents(path);
    // With no base the whole path is given without its leading delimiter: "/a/b" becomes "a/b".
    if (base.isEmpty())
        return parts.join(u'/');
    return relativePath(pathComponents(base), parts);
}

const QString& ChecksumWriter::setCurrentFile(const QString& FileName)
{
    // The run names the file, asks whether it may be added and adds it:
    // its names are worked out once.
    if (m_currentPath.isEmpty() || FileName != m_currentPath) {
        m_currentFileName = relativeToBase(FileName);
        m_currentPath = FileName;
    }
    return m_currentFileName;
}

const QString& ChecksumWriter::cachedEntryName(const QString& FileName) const
{
    // An empty m_entryNamePath means that nothing is remembered, so even an empty FileName is not
    // answered with an old name. The returned reference shows the next file's name once another
    // file is asked for.
    if (m_entryNamePath.isEmpty() || FileName != m_entryNamePath) {
        m_entryName = entryName(FileName);
        m_entryNamePath = FileName;
    }
    return m_entryName;
}

QString ChecksumWriter::entryName(const QString& FileName) const
{
    // Measured from the checksum file's folder, not the creation root: for a target in /a, the
    // file /a/b/c becomes "b/c" and /d/e becomes "../d/e".
    if (std::optional<QString> plain = plainPathBelow(m_targetFolder, FileName))
        return *std::move(plain);
    return relativePath(pathComponents(m_targetFolder), pathComponents(FileName));
}

QString ChecksumWriter::refusalReason(const QString& FileName) const
{
    const QString refusal = entryNameRefusal(m_type, cachedEntryName(FileName));
    if (!refusal.isEmpty() || !m_options.cbAddComments)
        return refusal;
    // A comment line carries a second name, measured from the base, whose "../" or folder parts
    // can differ from the entry's, so it is tested too. It is worked out afresh because this const
    // method does not change the current file.
    const QString current = relativeToBase(FileName);
    if (holdsLineBreak(current))
        return enginetexts::text("sTheNameHoldsALineBreak");
    if (!isValidUnicode(current))
        return enginetexts::text("sTheNameIsNotValidUTF8");
    return QString();
}

QString ChecksumWriter::addEntry(const QString& FileName, const QString& digest)
{
    // Comes first because the tests and the comment line below use m_currentFileName.
    setCurrentFile(FileName);
    const QString& name = cachedEntryName(FileName);
    // An empty result tells the caller that nothing was added. The tests of refusalReason are
    // repeated here, so a name with a line break cannot split a line even when the caller did not
    // ask first.
    if (!entryNameRefusal(m_type, name).isEmpty())
        return QString();
    if (m_options.cbAddComments && (holdsLineBreak(m_currentFileName) || !isValidUnicode(m_currentFileName)))
        return QString();
    const QString written = digestAsWritten(m_type, digest);
    const QString& separation = aCHTypes[m_type].sSeparation;
    m_scratch.clear();
    // Counts the digest's bytes, the one part of an entry line that writeText may turn to lower
    // case; the name must keep its letters to be found again.
    std::uint32_t changeable = 0;
    if (m_type == ecsSFV) {
        appendUtf8(m_scratch, name);
        appendUtf8(m_scratch, separation);
        const std::size_t digestStart = m_scratch.size();
        appendUtf8(m_scratch, written);
        changeable = static_cast<std::uint32_t>(m_scratch.size() - digestStart);
    } else {
        appendUtf8(m_scratch, written);
        changeable = static_cast<std::uint32_t>(m_scratch.size());
        appendUtf8(m_scratch, separation);
        appendUtf8(m_scratch, name);
    }
    Line line = m_lines.add(m_scratch);
    line.changeable = changeable;
    // Found out once per line, as sortEntries hands it to every comparison.
    line.plainAscii = EntryOrder::isPlainAscii(m_scratch);
    m_entries.push_back(line);
    // True when the entry's name differs from the name seen from the base, or climbs out of the
    // target folder. With root /a, file /a/f and a target in /a/sub, "../f" stands against "f".
    if (name != m_currentFileName || name.startsWith(u"../"))
        m_pathAdjusted = true;

    if (m_options.cbAddComments) {
        struct stat st {};
        qint64 size = 0;
        // When stat fails the size is 0 and the time is that of the last file that could be read,
        // or day 0 if there was none.
        if (::stat(nativePath(withoutLongPathPrefix(FileName)).c_str(), &st) == 0) {
            size = static_cast<qint64>(st.st_size);
            m_lastCommentTime = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec));
        }
        QString sizeField = QStringLiteral("%1").arg(size, 13, 10, QLatin1Char('0'));
        BlankLeadingZeros(sizeField);
        const QString lead = aCHTypes[m_type].CommentChar + sizeField + QStringLiteral("  ")
            + m_formats.formatTime(m_lastCommentTime.time()) + u' ' + m_formats.formatDate(m_lastCommentTime.date())
            + u' ';
        m_scratch.clear();
        appendUtf8(m_scratch, lead);
        const auto leadBytes = static_cast<std::uint32_t>(m_scratch.size());
        appendUtf8(m_scratch, m_currentFileName);
        Line comment = m_commentLines.add(m_scratch);
        // Everything before the name may change its letter case; the name itself may not.
        comment.changeable = leadBytes;
        m_comments.push_back(comment);
    }
    // The digest in its normal letter case. Lower case by option is applied later, on the way into
    // the file.
    return written;
}

void ChecksumWriter::noteAnsiRoundTrip(const QString& FileName, const QString& noticeName)
{
    // The first such file is enough for the notice, so later calls return before the costly
    // conversion.
    if (m_nonAnsiTextFound || survivesAnsiRoundTrip(FileName))
        return;
    m_nonAnsiTextFound = true;
    m_nonAnsiText = noticeName;
}

void ChecksumWriter::sortEntries()
{
    // Just the small Line records are moved; their texts stay in the blocks. Comment lines are not
    // sorted and keep the order of adding.
    const EntryOrder order(m_formats.locale());
    const LineBlocks& lines = m_lines;
    // Two names that differ only in letter case are two files here; the
    // exact comparison orders them so that every run writes the same text.
    std::stable_sort(m_entries.begin(), m_entries.end(), [&order, &lines](const Line& a, const Line& b) {
        return order.less(lines.text(a), a.plainAscii, lines.text(b), b.plainAscii);
    });
}

void ChecksumWriter::releaseEntries()
{
    m_lines.clear();
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<Line>().swap(m_entries);
    m_commentLines.clear();
    std::vector<Line>().swap(m_comments);
    std::string().swap(m_scratch);
}

QStringList ChecksumWriter::headerLines() const
{
    const QString commentChar = aCHTypes[m_type].CommentChar;
    // The clock is read once, so that a header made around midnight cannot pair one day's date
    // with the next day's time.
    const QDateTime now = QDateTime::currentDateTime();
    return {QStringLiteral("%1 Generated by %2 on %3 at %4")
                .arg(commentChar, m_options.sAppTitle, m_formats.formatDate(now.date()),
                     m_formats.formatTime(now.time())),
            commentChar};
}

bool ChecksumWriter::writeText(const QStringList& header, QString& errorText) const
{
    AtomicFile file;
    if (!file.open(m_targetPath, errorText))
        return false;
    const bool lowerCase = m_options.cbStripCreateToLowerCase;
    const bool sfv = m_type == ecsSFV;
    std::string piece;
    std::string encoded;
    // The spare room is for the line that carries the piece past its limit, since a piece is
    // written after a whole line was added.
    piece.reserve(kPieceBytes + 4096);
    bool markPending = m_options.cbSaveUnicode;
    const auto flush = [&](bool last) {
        // A piece that is not full yet counts as success. The last call writes whatever is left,
        // however short.
        if (piece.size() < kPieceBytes && !last)
            return true;
        bool written = false;
        if (m_options.cbSaveUnicode) {
            encoded.clear();
            // The little-endian byte-order mark goes out once, before the first piece; exchange
            // switches it off for the pieces that follow.
            if (std::exchange(markPending, false))
                encoded.append("\xFF\xFE");
            appendUtf16LE(encoded, piece);
            written = file.write(encoded, errorText);
        } else {
            written = file.write(piece, errorText);
        }
        piece.clear();
        return written;
    };
    const auto addLine = [&](std::string_view line, std::size_t changeableFrom, std::size_t changeableTo) {
        // The range is given relative to the line, so the line's start in the piece is added to
        // it. Lowering works on this copy and leaves the kept lines as they were.
        const std::size_t at = piece.size();
        piece.append(line);
        if (lowerCase)
            lowerAscii(piece.data() + at + changeableFrom, piece.data() + at + changeableTo);
        piece.append("\n");
        return flush(false);
    };

    for (const QString& line : header) {
        // A header line is lowered as a whole here, so its range for addLine is empty.
        const QByteArray bytes = (lowerCase ? asciiLower(line) : line).toUtf8();
        if (!addLine(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0, 0))
            return false;
    }
    for (const Line& comment : m_comments) {
        if (!addLine(m_commentLines.text(comment), 0, comment.changeable))
            return false;
    }
    for (const Line& entry : m_entries) {
        // The digest ends an SFV line and begins the others. With size 20 and changeable 8 the
        // range is 12 to 20 for SFV and 0 to 8 otherwise.
        const std::size_t from = sfv ? entry.size - entry.changeable : 0;
        const std::size_t to = sfv ? entry.size : entry.changeable;
        if (!addLine(m_lines.text(entry), from, to))
            return false;
    }
    // commit is reached only when the last piece was written. After a failure the target keeps its
    // old content.
    return flush(true) && file.commit(errorText);
}

ChecksumSaveOutcome ChecksumWriter::save(bool bAbort)
{
    ChecksumSaveOutcome outcome;
    // Nothing to write or a cancelled run: the target is not touched and the outcome keeps its
    // default values.
    if (m_entries.empty() || bAbort) {
        releaseEntries();
        return outcome;
    }
    if (m_type == ecsSFV)
        sortEntries();
    outcome.pathAdjusted = m_pathAdjusted;
    // Made once, so the file and the kept content show the same time.
    const QStringList header = m_options.cbAddMadeBy ? headerLines() : QStringList();

    // A failure does not end the method: the lines are kept below in either case, and the entries
    // are released.
    if (writeText(header, outcome.errorText))
        outcome.result = ChecksumSaveOutcome::Result::Saved;
    else
        outcome.result = ChecksumSaveOutcome::Result::Failed;

    // Kept as the lines were written, straight from their blocks: a list
    // of strings would cost several times the file's size at its peak.
    const auto bytesOf = [](const std::vector<Line>& kept) {
        qsizetype bytes = 0;
        for (const Line& line : kept)
            bytes += static_cast<qsizetype>(line.size);
        return bytes;
    };
    // Bytes serve as an upper limit for characters, because UTF-8 text has at least as many bytes
    // as UTF-16 units.
    qsizetype characters = bytesOf(m_comments) + bytesOf(m_entries);
    for (const QString& line : header)
        characters += line.size();
    m_checksumContent = LineStore();
    m_checksumContent.reserve(header.size() + static_cast<qsizetype>(m_comments.size() + m_entries.size()),
                              characters);
    for (const QString& line : header)
        m_checksumContent.append(QStringView(line));
    for (const Line& comment : m_comments)
        m_checksumContent.appendUtf8(m_commentLines.text(comment));
    // Given back before the entries are copied, to keep the peak low.
    m_commentLines.clear();
    // Lines in the order they were added lie in the blocks in that order:
    // each block is given back once its lines are kept.
    const bool inAddingOrder = m_type != ecsSFV;
    for (const Line& entry : m_entries) {
        // After sorting, a later SFV line may lie in an earlier block, so its blocks have to stay
        // until the end.
        if (inAddingOrder)
            m_lines.releaseBefore(entry.block);
        m_checksumContent.appendUtf8(m_lines.text(entry));
    }
    m_checksumContent.squeeze();
    // With the entries gone, a second call of save takes the early return and writes nothing.
    releaseEntries();
    return outcome;
}
