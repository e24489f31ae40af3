// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopintegration.h"

#include "desktopentry.h"
#include "platformtexts.h"
#include "xdgfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts the program's desktop entry, MIME package, icon, file-manager actions and command link into
// the user's folders, and takes them out again. No record of what was installed is kept: later
// calls read the files back and know them by a marker line, Thunar's actions by their unique id
// and the command link by its target. The public methods that change files ask refusal() first,
// then check that a target may be replaced before writing it. Methods returning QString give an
// error text or nothing, and callers stop at the first error. The icon is provided after the
// entries that name it and dropped after they are gone.
const QString kDesktopId = QStringLiteral("zandel.desktop");
const QString kIconPath = QStringLiteral("/icons/hicolor/scalable/apps/zandel.svg");
// The files read back are the program's own, but the user may have put
// anything under these names.
constexpr qint64 kMaxReadBytes = 1 << 20;

// A missing file reads as empty, while one that is too large or cannot be opened gives no value.
// Callers rely on the difference: a missing list may be started afresh, but an unreadable one must
// not be overwritten as if it were empty.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (file.size() > kMaxReadBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(kMaxReadBytes);
}

// Creates the missing parent folders, writes to a temporary file and renames it over path on
// commit, so a failure leaves the former content in place. Returns an empty string on success.
QString writeAtomically(const QString& path, const QByteArray& content, bool executable)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return platformtexts::text("sCannotCreateTheFolder").arg(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return platformtexts::text("sCannotWrite").arg(path, file.errorString());
    // The result needs no check here: QSaveFile remembers a failed write and commit() then fails.
    file.write(content);
    // The permissions are set before the commit, so a script never stands under its final name
    // without its executable bits.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    if (!file.commit())
        return platformtexts::text("sCannotWrite").arg(path, file.errorString());
    return {};
}

// Whether path is a regular file of the program's own: not a link, of a
// sane size, with the marker line (in a script after "# ", in an XML file
// as a comment of its own).
bool carriesMarker(const QString& path, const QByteArray& marker)
{
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a FIFO under this name from
    // hanging the program. The later checks use the open descriptor, so they concern the very file
    // that is read, even if the name is given to another one meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxReadBytes
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    for (const QByteArray& line : file.read(kMaxReadBytes).split('\n')) {
        QByteArray t = line.trimmed();
        if (t.startsWith("# "))
            t = t.mid(2);
        else if (t.startsWith("<!-- ") && t.endsWith(" -->"))
            t = t.mid(5).chopped(4);
        // The whole line has to match, not just its beginning: the marker of the id "a" must not
        // be found in a file that carries "X-Zandel-Entry=a-b".
        if (t == marker)
            return true;
    }
    return false;
}

// The types a desktop entry's MimeType key names.
QStringList mimeTypesOf(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9).trimmed()).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

// Whether the program may write path in place of what stands there:
// nothing at all (not even a dangling link), or a file of its own. Anything
// else is the user's or another program's, whatever its kind.
bool mayReplace(const QString& path, const QByteArray& marker)
{
    struct stat st {};
    // lstat looks at a link itself, so a dangling one counts as something that stands there.
    // Errors other than a missing path, such as a denied search permission, answer no, since what
    // is there is then unknown.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return carriesMarker(path, marker);
}

QString desktopKeyValue(const QString& text)
{
    // Desktop entry strings escape line breaks and backslashes.
    QString escaped = text;
    // Backslashes have to be doubled first. The other way round, the backslash put in for a line
    // break would be doubled too and the break would come out as a literal "\n".
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
    return escaped;
}

QString fileNameOf(const QString& caption)
{
    // A slash would make a subfolder of the part before it, so the caption "Check/verify" becomes
    // the file name "Check-verify".
    QString name = caption;
    name.replace(u'/', u'-');
    return name.trimmed();
}

QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The user's Thunar actions file with the actions whose unique id begins
// with idPrefix taken out and the blocks in added put in before its end.
// Every other byte stays. No value when the file has no action list.
std::optional<QByteArray> mergedThunarActions(const QByteArray& content, const QByteArray& idPrefix,
                                              const QByteArray& added)
{
    // An absent or empty file starts as a list without actions, so the insertion below needs no
    // case of its own.
    QByteArray out = content.isEmpty() ? QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n")
                                       : content;
    qsizetype from = 0;
    while (true) {
        // The closing bracket in the search text keeps the outer "<actions>" tag from being taken
        // for an action.
        const qsizetype begin = out.indexOf("<action>", from);
        if (begin < 0)
            break;
        const qsizetype end = out.indexOf("</action>", begin);
        // An action without an end makes the file unfit for editing as text; giving no value
        // leaves it to the caller to keep the file unchanged.
        if (end < 0)
            return std::nullopt;
        // The 9 is the length of "</action>", so stop is the first byte after the block.
        qsizetype stop = end + 9;
        const QByteArray block = out.mid(begin, stop - begin);
        if (block.contains("<unique-id>" + idPrefix)) {
            // The line break after the block goes with it.
            if (stop < out.size() && out[stop] == '\n')
                ++stop;
            out.remove(begin, stop - begin);
            // After the removal the following text has moved up to begin, so the search goes on
            // there; going on from stop would skip actions.
            from = begin;
        } else {
            from = stop;
        }
    }
    // The last closing tag is taken, and the new blocks go right before it, after the actions the
    // user already has.
    const qsizetype close = out.lastIndexOf("</actions>");
    if (close < 0)
        return std::nullopt;
    out.insert(close, added);
    return out;
}

}  // namespace

DesktopPlaces DesktopPlaces::current()
{
    DesktopPlaces places;
    places.home = QDir::homePath();
    places.dataHome = xdgFolder(XdgFolder::DataHome);
    places.configHome = xdgFolder(XdgFolder::ConfigHome);
    places.dataDirs = xdgFolders(XdgFolderList::DataDirs);
    places.configDirs = xdgFolders(XdgFolderList::ConfigDirs);
    return places;
}

// Besides the ids of file-manager entries, "application" marks the per-user desktop entry and
// "mime" the MIME package. The text has the form of a key with the "X-" prefix, which desktop
// entries allow for extensions, so it can stand in them as an ordinary line.
QByteArray entryMarker(const QString& id)
{
    return "X-Zandel-Entry=" + id.toUtf8();
}

DesktopIntegration::DesktopIntegration(DesktopPlaces places, QString programPath)
    : m_places(std::move(places))
    , m_program(std::move(programPath))
{
}

// Either may be empty. Without a desktop entry a built-in text serves as the per-user one, and
// without an icon none is written or removed.
void DesktopIntegration::setOwnFiles(QByteArray desktopEntry, QByteArray icon)
{
    m_desktopEntry = std::move(desktopEntry);
    m_icon = std::move(icon);
}

bool DesktopIntegration::desktopEntryInstalled() const
{
    for (const QString& folder : m_places.dataDirs) {
        // The user's own data folder may be listed among the data dirs. It is skipped, or the
        // per-user entry would pass for an installed one and registerFileType would delete it.
        // Cleaning the paths makes "/a/share/" and "/a/share" equal.
        if (QDir::cleanPath(folder) != QDir::cleanPath(m_places.dataHome)
            && QFileInfo(folder + QStringLiteral("/applications/") + kDesktopId).isFile())
            return true;
    }
    return false;
}

QString DesktopIntegration::dolphinFile(const QString& id) const
{
    return m_places.dataHome + QStringLiteral("/kio/servicemenus/zandel-") + id + QStringLiteral(".desktop");
}

// Each action has a file of its own: id "folder" and key "check" give
// "zandel-folder-check.nemo_action". markedFiles searches by this pattern, so the two must change
// together.
QString DesktopIntegration::nemoFile(const QString& id, const QString& actionKey) const
{
    return m_places.dataHome + QStringLiteral("/nemo/actions/zandel-") + id + u'-' + actionKey
           + QStringLiteral(".nemo_action");
}

QString DesktopIntegration::nautilusFolder() const
{
    return m_places.dataHome + QStringLiteral("/nautilus/scripts/Zandel");
}

QString DesktopIntegration::desktopEntryFile() const
{
    return m_places.dataHome + QStringLiteral("/applications/") + kDesktopId;
}

QString DesktopIntegration::thunarActionsFile() const
{
    return m_places.configHome + QStringLiteral("/Thunar/uca.xml");
}

QString DesktopIntegration::mimeappsListFile() const
{
    return m_places.configHome + QStringLiteral("/mimeapps.list");
}

QString DesktopIntegration::iconFile() const
{
    return m_places.dataHome + kIconPath;
}

QString DesktopIntegration::commandLinkPath() const
{
    return m_places.home + QStringLiteral("/.local/bin/zandel");
}

QString DesktopIntegration::refusal() const
{
    // Files that root writes into a user's home would belong to root there.
    struct stat home {};
    // Root working in its own home is let through; only a home that belongs to another user is
    // refused. When the home cannot be examined, this check does not object and the writing itself
    // has to fail.
    if (::geteuid() == 0 && ::stat(QFile::encodeName(m_places.home).constData(), &home) == 0 && home.st_uid != 0)
        return platformtexts::text("sZandelRunsAsRootItDoesNotWriteIntoTheHome")
            .arg(m_places.home);
    return {};
}

// Gives the program's path, the switches and "%F", the place where the launcher puts all selected
// files. error is set on failure but not cleared on success, so callers have to pass in an empty
// string.
QString DesktopIntegration::execLine(const QStringList& switches, QString& error) const
{
    const std::optional<QString> program = desktopExecArgument(m_program);
    if (!program) {
        error = platformtexts::text("sTheProgramsPathCannotBeWrittenIntoADesktop").arg(m_program);
        return {};
    }
    QString line = *program;
    for (const QString& s : switches)
        line += u' ' + desktopExecArgument(s).value_or(QString());
    return line + QStringLiteral(" %F");
}

// ---- File types ----

bool DesktopIntegration::fileTypeRegistered(const QString& mimeType) const
{
    const std::optional<QByteArray> list = readSmallFile(mimeappsListFile());
    // A list that cannot be read counts as not registered.
    return list && mimeDefaultIs(*list, mimeType, kDesktopId);
}

QString DesktopIntegration::registerFileType(const QString& mimeType, const QStringList& mimeTypes,
                                             const QByteArray& mimePackage)
{
    if (QString r = refusal(); !r.isEmpty())
        return r;
    // With an installed entry only the default is set; no package, icon or per-user entry is
    // written.
    if (desktopEntryInstalled()) {
        // A per-user entry would hide the installed one from every launcher.
        if (QString e = removeOwnDesktopEntry(); !e.isEmpty())
            return e;
        return setMimeDefault(mimeType);
    }
    const QString mimeFolder = m_places.dataHome + QStringLiteral("/mime");
    const QString package = mimeFolder + QStringLiteral("/packages/zandel.xml");
    const std::optional<QByteArray> present = readSmallFile(package);
    // A missing package reads as empty and thus differs from the one to write. An identical one is
    // left alone, which also saves the database update.
    const bool writePackage = !present || *present != mimePackage;
    // This check comes before the first write, so a foreign package stops the registration with
    // nothing changed. The package is later written exactly as passed in, so it has to contain the
    // "mime" marker itself to be replaceable next time.
    if (writePackage && !mayReplace(package, entryMarker(QStringLiteral("mime"))))
        return platformtexts::text("sExistsAndIsNotZandelsItIsLeftAsItIs").arg(package);
    // The desktop entry is written when it is missing or the program's own;
    // one the user made under this name stays.
    const QString entryPath = desktopEntryFile();
    if (mayReplace(entryPath, entryMarker(QStringLiteral("application")))) {
        QString error;
        const QString entry = perUserDesktopEntry(mimeTypes, error);
        if (!error.isEmpty())
            return error;
        if (QString e = writeAtomically(entryPath, entry.toUtf8(), false); !e.isEmpty())
            return e;
    }
    if (QString e = provideIcon(); !e.isEmpty())
        return e;
    if (writePackage) {
        if (QString e = writeAtomically(package, mimePackage, false); !e.isEmpty())
            return e;
        // Without the tool the package waits for the next update of the
        // database; the default is set all the same.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        // The tool takes the mime folder, not the packages folder below it. The call waits until
        // the tool ends, and its result is not looked at.
        if (!tool.isEmpty())
            QProcess::execute(tool, {mimeFolder});
    }
    // The default comes last, so that an earlier failure leaves the user's list of defaults as it
    // was.
    return setMimeDefault(mimeType);
}

QString DesktopIntegration::setMimeDefault(const QString& mimeType)
{
    const QString listPath = mimeappsListFile();
    const std::optional<QByteArray> list = readSmallFile(listPath);
    // Going on with an empty list here would wipe out the defaults of all other programs.
    if (!list)
        return platformtexts::text("sCannotRead").arg(listPath);
    const std::optional<QByteArray> merged = withMimeDefault(*list, {mimeType}, kDesktopId);
    if (!merged)
        return platformtexts::text("sCannotBeReadAsAListOfDefaultApplicationsIt").arg(listPath);
    return writeAtomically(listPath, *merged, false);
}

QString DesktopIntegration::unregisterFileType(const QString& mimeType)
{
    if (QString r = refusal(); !r.isEmpty())
        return r;
    const QString listPath = mimeappsListFile();
    if (!QFile::exists(listPath))
        return {};
    const std::optional<QByteArray> list = readSmallFile(listPath);
    if (!list)
        return platformtexts::text("sCannotRead").arg(listPath);
    const std::optional<QByteArray> merged = withoutMimeDefault(*list, {mimeType}, kDesktopId);
    if (!merged)
        return platformtexts::text("sCannotBeReadAsAListOfDefaultApplicationsIt").arg(listPath);
    // An unchanged list is not written again.
    if (*merged != *list) {
        if (QString e = writeAtomically(listPath, *merged, false); !e.isEmpty())
            return e;
    }
    // The per-user entry goes once no type opens with it any more.
    const std::optional<QByteArray> entry = readSmallFile(desktopEntryFile());
    // A missing entry reads as empty, and one without the marker is the user's; both end the work
    // here.
    if (!entry || entry->isEmpty() || !carriesMarker(desktopEntryFile(), entryMarker(QStringLiteral("application"))))
        return {};
    // The entry itself tells which types it was made for. If it names two types and only one was
    // taken out, the other one's default in the merged list keeps the entry in place.
    for (const QString& type : mimeTypesOf(*entry)) {
        if (mimeDefaultIs(*merged, type, kDesktopId))
            return {};
    }
    if (QString e = removeOwnDesktopEntry(); !e.isEmpty())
        return e;
    // This has to follow the removal, because dropUnusedIcon keeps the icon as long as the marked
    // desktop entry stands.
    dropUnusedIcon();
    return {};
}

// Builds the text from the installed entry when setOwnFiles supplied one, else from a built-in
// minimum. mimeTypes is used only in the second case; in the first the model's own MimeType line
// is kept.
QString DesktopIntegration::perUserDesktopEntry(const QStringList& mimeTypes, QString& error) const
{
    const QString exec = execLine({}, error);
    if (!error.isEmpty())
        return {};
    const QString marker = QString::fromUtf8(entryMarker(QStringLiteral("application")));
    if (m_desktopEntry.isEmpty()) {
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=Zandel\n"
                              "Comment=Check and create checksum files\nExec=")
               + exec + QStringLiteral("\nIcon=zandel\nTerminal=false\nCategories=Utility;\nMimeType=")
               + mimeTypes.join(u';') + QStringLiteral(";\n") + marker + u'\n';
    }
    // The installed entry's keys, with the program's own path to start.
    QString entry;
    for (const QString& line : QString::fromUtf8(m_desktopEntry).split(u'\n')) {
        if (line.isEmpty())
            continue;
        // Every Exec line is replaced, also those in action groups.
        entry += (line.startsWith(QStringLiteral("Exec=")) ? QStringLiteral("Exec=") + exec : line) + u'\n';
        // The marker goes straight below the main group's header, because at the end of the text
        // it would belong to whatever group comes last.
        if (line == QStringLiteral("[Desktop Entry]"))
            entry += marker + u'\n';
    }
    return entry;
}

QString DesktopIntegration::removeOwnDesktopEntry()
{
    const QString path = desktopEntryFile();
    // Nothing to remove, or a file the user made, counts as success.
    if (!QFile::exists(path) || !carriesMarker(path, entryMarker(QStringLiteral("application"))))
        return {};
    if (!QFile::remove(path))
        return platformtexts::text("sCannotRemove").arg(path);
    return {};
}

QString DesktopIntegration::provideIcon()
{
    if (m_icon.isEmpty())
        return {};
    // An icon in one of the data dirs is found by its name already, so the user's folder needs no
    // copy.
    for (const QString& folder : m_places.dataDirs) {
        if (QFileInfo(folder + kIconPath).isFile())
            return {};
    }
    const QFileInfo icon(iconFile());
    // One that stands there already, the program's or the user's, stays.
    if (icon.exists() || icon.isSymLink())
        return {};
    return writeAtomically(iconFile(), m_icon, false);
}

void DesktopIntegration::dropUnusedIcon()
{
    // The icon stays while any Dolphin menu or the per-user desktop entry needs it. Looking at
    // Dolphin's files is enough for the file-manager entries, since addEntry writes such a file
    // for each of them first.
    if (m_icon.isEmpty() || !presentEntryWithPrefix(QString()).isEmpty()
        || carriesMarker(desktopEntryFile(), entryMarker(QStringLiteral("application"))))
        return;
    const QFileInfo icon(iconFile());
    // Only the program's own icon goes, never a file the user put there.
    if (!icon.isSymLink() && readSmallFile(iconFile()) == m_icon)
        QFile::remove(iconFile());
}

// ---- File-manager entries ----

QStringList DesktopIntegration::markedFiles(const QString& id) const
{
    const QByteArray marker = entryMarker(id);
    QStringList files;
    if (carriesMarker(dolphinFile(id), marker))
        files.append(dolphinFile(id));
    const QDir nemo(m_places.dataHome + QStringLiteral("/nemo/actions"));
    // The pattern for the id "folder" also matches files of an id such as "folder-all"; the marker
    // check sorts those out.
    for (const QString& name :
         nemo.entryList({QStringLiteral("zandel-") + id + QStringLiteral("-*.nemo_action")}, QDir::Files)) {
        if (carriesMarker(nemo.filePath(name), marker))
            files.append(nemo.filePath(name));
    }
    for (const QString& folder : {nautilusFolder(), nautilusFolder() + QStringLiteral("/Folder")}) {
        const QDir nautilus(folder);
        // The scripts are named after captions, which do not tell the id, so every file in both
        // folders is examined.
        for (const QString& name : nautilus.entryList(QDir::Files)) {
            if (carriesMarker(nautilus.filePath(name), marker))
                files.append(nautilus.filePath(name));
        }
    }
    return files;
}

// Any one marked file is enough, so an entry written only in part counts as present. Thunar's
// actions are not looked at.
bool DesktopIntegration::entryPresent(const QString& id) const
{
    return !markedFiles(id).isEmpty();
}

// Returns the bare id, not the marker line, or an empty string when there is none. An empty prefix
// asks for any entry. The id from the file name must agree with the marker inside, so a renamed
// file does not count.
QString DesktopIntegration::presentEntryWithPrefix(const QString& prefix) const
{
    const QDir dolphin(m_places.dataHome + QStringLiteral("/kio/servicemenus"));
    for (const QString& name : dolphin.entryList({QStringLiteral("zandel-") + prefix + u'*'}, QDir::Files)) {
        const QString id = name.mid(7).chopped(8);  // "zandel-" ... ".desktop"
        if (carriesMarker(dolphin.filePath(name), entryMarker(id)))
            return id;
    }
    return {};
}

QString DesktopIntegration::scriptFile(const ShellEntry& entry, const ShellAction& action) const
{
    // That file manager cannot offer a script for folders alone: folder
    // entries get a submenu of their own, apart from those for any
    // selection.
    return nautilusFolder() + (entry.foldersOnly ? QStringLiteral("/Folder/") : QStringLiteral("/"))
           + fileNameOf(action.caption);
}

// Checks every target, then writes the Dolphin menu, the Nemo actions and scripts, Thunar's list
// and the icon. A write that fails midway leaves the earlier files in place; they carry the
// marker, so a new call may replace them and removeEntry finds them.
QString DesktopIntegration::addEntry(const ShellEntry& entry)
{
    if (QString r = refusal(); !r.isEmpty())
        return r;
    // A file of the same name that is not the program's own stays, whatever
    // it is; then nothing of the entry is written.
    QStringList targets{dolphinFile(entry.id)};
    for (const ShellAction& action : entry.actions)
        targets << nemoFile(entry.id, action.key) << scriptFile(entry, action);
    for (const QString& target : std::as_const(targets)) {
        if (!mayReplace(target, entryMarker(entry.id)))
            return platformtexts::text("sExistsAndIsNotZandelsItIsLeftAsItIs").arg(target);
    }
    const QString marker = QString::fromUtf8(entryMarker(entry.id));
    const QString mime = entry.foldersOnly ? QStringLiteral("inode/directory;") : QStringLiteral("all/all;");

    QString service = QStringLiteral("[Desktop Entry]\nType=Service\nMimeType=") + mime + QStringLiteral("\nActions=");
    // With the keys "a" and "b" and a separator after the first, the line becomes
    // "Actions=a;_SEPARATOR_;b;".
    for (qsizetype i = 0; i < entry.actions.size(); ++i) {
        service += entry.actions[i].key + u';';
        if (i == 0 && entry.separatorAfterFirst)
            service += QStringLiteral("_SEPARATOR_;");
    }
    service += u'\n';
    if (entry.actions.size() > 1)
        service += QStringLiteral("X-KDE-Submenu=") + desktopKeyValue(entry.submenu) + u'\n';
    // The marker has to come before the first action group, or it would become a key of that
    // group.
    service += marker + u'\n';
    for (const ShellAction& action : entry.actions) {
        QString error;
        const QString exec = execLine(action.switches, error);
        if (!error.isEmpty())
            return error;
        service += QStringLiteral("\n[Desktop Action ") + action.key + QStringLiteral("]\nName=")
                   + desktopKeyValue(action.caption) + QStringLiteral("\nIcon=zandel\nExec=") + exec + u'\n';
    }
    // Recent file managers run only user service menus that are executable.
    if (QString e = writeAtomically(dolphinFile(entry.id), service.toUtf8(), true); !e.isEmpty())
        return e;

    for (const ShellAction& action : entry.actions) {
        QString error;
        // The error is not examined again: the same switches and program path went through
        // execLine in the loop above, before anything was written.
        const QString exec = execLine(action.switches, error);
        const QString nemo = QStringLiteral("[Nemo Action]\nName=") + desktopKeyValue(action.caption)
                             + QStringLiteral("\nComment=") + desktopKeyValue(action.caption) + QStringLiteral("\nExec=")
                             + exec + QStringLiteral("\nIcon-Name=zandel\nSelection=Any\nExtensions=")
                             + (entry.foldersOnly ? QStringLiteral("dir;") : QStringLiteral("any;")) + u'\n' + marker
                             + u'\n';
        if (QString e = writeAtomically(nemoFile(entry.id, action.key), nemo.toUtf8(), false); !e.isEmpty())
            return e;

        // The script file manager hands over names relative to the current
        // folder: a file named "-m" must not become a switch.
        QString script = QStringLiteral("#!/bin/sh\n# ") + marker + QStringLiteral("\nn=$#\nwhile [ \"$n\" -gt 0 ]; do\n"
                                                                              "    f=$1\n    shift\n"
                                                                              "    case $f in /*) ;; *) f=$PWD/$f ;; esac\n"
                                                                              "    set -- \"$@\" \"$f\"\n"
                                                                              "    n=$((n - 1))\ndone\nexec ")
                         + shellSingleQuoted(m_program);
        // The loop in the script takes each name from the front and puts it back at the end as an
        // absolute path. In /tmp, "-m" and "/x/y" become "/tmp/-m" and "/x/y": after two rounds
        // the order is the old one. The program's own switches are quoted one by one and stand
        // before these paths.
        for (const QString& s : action.switches)
            script += u' ' + shellSingleQuoted(s);
        script += QStringLiteral(" \"$@\"\n");
        if (QString e = writeAtomically(scriptFile(entry, action), script.toUtf8(), true); !e.isEmpty())
            return e;
    }
    if (QString e = updateThunarActions(entry.id, &entry); !e.isEmpty())
        return e;
    return provideIcon();
}

// A null entry means removal: no blocks are built, and those of the id are only taken out.
QString DesktopIntegration::updateThunarActions(const QString& id, const ShellEntry* entry)
{
    // Thunar runs its commands through shell quoting rules.
    QByteArray added;
    for (const ShellAction& action : entry ? entry->actions : QList<ShellAction>{}) {
        QString command = shellSingleQuoted(m_program);
        for (const QString& s : action.switches)
            command += u' ' + shellSingleQuoted(s);
        command += QStringLiteral(" %F");
        // The command is quoted for the shell first and escaped for XML second, because the XML
        // reader undoes its layer before the command is parsed.
        added += (QStringLiteral("<action>\n\t<icon>zandel</icon>\n\t<name>") + xmlEscaped(action.caption)
                  + QStringLiteral("</name>\n\t<unique-id>zandel-") + id + QStringLiteral("--") + action.key
                  + QStringLiteral("</unique-id>\n\t<command>") + xmlEscaped(command)
                  + QStringLiteral("</command>\n\t<description>") + xmlEscaped(action.caption)
                  + QStringLiteral("</description>\n\t<patterns>*</patterns>\n")
                  + (entry->foldersOnly ? QStringLiteral("\t<directories/>\n")
                                        : QStringLiteral("\t<directories/>\n\t<audio-files/>\n\t<image-files/>\n"
                                                         "\t<other-files/>\n\t<text-files/>\n\t<video-files/>\n"))
                  + QStringLiteral("</action>\n"))
                     .toUtf8();
    }
    const QString path = thunarActionsFile();
    // A removal does not create the file, whereas an added entry starts a new one when it is
    // missing.
    if (!entry && !QFile::exists(path))
        return {};
    const std::optional<QByteArray> content = readSmallFile(path);
    if (!content)
        return platformtexts::text("sCannotRead").arg(path);
    // The double dash ends the id. Without it, removing "folder" would also take out the actions
    // of "folder-all", whose unique ids begin with "zandel-folder-all--".
    const std::optional<QByteArray> merged = mergedThunarActions(*content, ("zandel-" + id + QStringLiteral("--")).toUtf8(), added);
    if (!merged)
        return platformtexts::text("sCannotBeReadAsAListOfActionsItIsLeftAsItIs").arg(path);
    if (*merged == *content)
        return {};
    return writeAtomically(path, *merged, false);
}

QString DesktopIntegration::removeEntry(const QString& id)
{
    if (QString r = refusal(); !r.isEmpty())
        return r;
    for (const QString& path : markedFiles(id)) {
        if (!QFile::remove(path))
            return platformtexts::text("sCannotRemove").arg(path);
    }
    if (QString e = updateThunarActions(id, nullptr); !e.isEmpty())
        return e;
    // The scripts' folders go with their last script.
    QDir().rmdir(nautilusFolder() + QStringLiteral("/Folder"));
    // rmdir removes only empty folders, so one that still holds the user's scripts stays and the
    // failure is ignored. The inner folder had to go first, or this one would not be empty.
    QDir().rmdir(nautilusFolder());
    dropUnusedIcon();
    return {};
}

// ---- The command link ----

bool DesktopIntegration::commandLinkPresent() const
{
    const QFileInfo link(commandLinkPath());
    // A regular file under this name, or a link to another program, does not count as present.
    return link.isSymLink() && QFileInfo(link.symLinkTarget()) == QFileInfo(m_program);
}

QString DesktopIntegration::addCommandLink()
{
    if (QString r = refusal(); !r.isEmpty())
        return r;
    const QString path = commandLinkPath();
    // Whatever stands there already is the user's.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return platformtexts::text("sExistsAlreadyItIsLeftAsItIs").arg(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !QFile::link(m_program, path))
        return platformtexts::text("sCannotCreateTheLink").arg(path);
    return {};
}

QString DesktopIntegration::removeCommandLink()
{
    if (QString r = refusal(); !r.isEmpty())
        return r;
    // No link, or one that leads elsewhere, is left alone and reported as success.
    if (!commandLinkPresent())
        return {};
    // This removes the link itself, not the program it points to.
    if (!QFile::remove(commandLinkPath()))
        return platformtexts::text("sCannotRemoveTheLink").arg(commandLinkPath());
    return {};
}
