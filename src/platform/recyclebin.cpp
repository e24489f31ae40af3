#include "recyclebin.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Qt places the trash under the generic data location, so the folder made
// here is the one it uses. Desktops create it on first use; a fresh account
// may not have it yet, and it holds deleted files, so only the user may read it.
bool ensureHomeTrashExists()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    const QString trash = dataHome + QStringLiteral("/Trash");
    QDir dir(dataHome);
    if (!dir.exists(QStringLiteral("Trash"))
        && !dir.mkdir(QStringLiteral("Trash"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    return QFileInfo(trash).isDir();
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
    if (!QFile::moveToTrash(path))
        return false;

    // A trash that copied instead of moving, or a file put back at once,
    // would leave it in place; only its absence counts as success.
    return ::lstat(native.constData(), &st) != 0 && errno == ENOENT;
}
