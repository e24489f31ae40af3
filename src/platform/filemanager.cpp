// SPDX-License-Identifier: GPL-3.0-or-later
#include "filemanager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// Asks the file manager over the session bus to select a file, then to show its folder, and at
// last hands the folder to the default handler; each step runs only if the one before failed.
const QString kService = QStringLiteral("org.freedesktop.FileManager1");

// Returns true only for a proper reply; an error or no answer within 5000 ms gives false.
// BlockWithGui keeps handling events meanwhile, so other slots may run during the call.
bool callFileManager(const QString& method, const QString& uri)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Activatable services count too: the file manager may start for this.
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    if (!bus.interface()->isServiceRegistered(kService).value() && !activatable.contains(kService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       kService, method);
    call << QStringList{uri} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool showItemInFileManager(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && callFileManager(QStringLiteral("ShowItems"), QUrl::fromLocalFile(info.absoluteFilePath()).toString()))
        return true;
    // A folder is shown itself; for a missing "/a/b.txt" it is "/a".
    const QString folder = info.exists() && info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (callFileManager(QStringLiteral("ShowFolders"), QUrl::fromLocalFile(folder).toString()))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
