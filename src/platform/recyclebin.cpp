// SPDX-License-Identifier: GPL-3.0-or-later
#include "recyclebin.h"

#include "xdgfolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Qt places the trash under the generic data location, so the folder made
// here is the one it uses. Desktops create it on first use; a fresh account
// may not have it yet, and it holds deleted files, so only the user may read it.
bool ensureHomeTrashExists()
{
    // Qt takes a relative $XDG_DATA_HOME as it stands, which would put the
    // trash under the current folder: then nothing is trashed.
    const QString dataHome = xdgFolder(XdgFolder::DataHome);
    if (dataHome.isEmpty() || QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) != dataHome
        || !QDir().mkpath(dataHome))
        return false;
    const QString trash = dataHome + QStringLiteral("/Trash");
    QDir dir(dataHome);
    if (!dir.exists(QStringLiteral("Trash"))
        && !dir.mkdir(QStringLiteral("Trash"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    return QFileInfo(trash).isDir();
}

// The trash's record of where an entry came from must hold the path
// percent-encoded; some Qt versions write it as it is, so a blank or a "%"
// restores to another place and a line break in a name adds lines of its
// own. The record is written again in the proper form beside the entry.
void rewriteTrashInfo(const QString& pathInTrash, const QString& originalPath)
{
    const QFileInfo trashed(pathInTrash);
    QDir trash = trashed.dir();
    if (!trash.cdUp())
        return;
    const QString info = trash.filePath(QStringLiteral("info/") + trashed.fileName() + QStringLiteral(".trashinfo"));
    struct stat st {};
    if (::lstat(QFile::encodeName(info).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    QSaveFile file(info);
    const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(originalPath, "/") + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1()
                            + '\n';
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}

}  // namespace

bool RecycleBinDelete(const QString& strFileName, bool bFolder)
{
    QString path = strFileName;
    if (bFolder) {
        while (path.endsWith(u'/'))
            path.chop(1);
    }
    if (path.isEmpty())
        return false;

    // A name that is not valid UTF-8 has no exact QString spelling; Qt would
    // turn it into a different name, possibly one of another file.
    const QByteArray native = QFile::encodeName(path);
    if (QFile::decodeName(native) != path)
        return false;

    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode) != bFolder)
        return false;

    if (!ensureHomeTrashExists())
        return false;
    const QString original = QFileInfo(path).absoluteFilePath();
    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash))
        return false;
    // The entry has left its place either way; a record that cannot be
    // mended still names it, if not exactly.
    if (!pathInTrash.isEmpty())
        rewriteTrashInfo(pathInTrash, original);

    // A trash that copied instead of moving, or a file put back at once,
    // would leave it in place; only its absence counts as success.
    return ::lstat(native.constData(), &st) != 0 && errno == ENOENT;
}
