// SPDX-License-Identifier: GPL-3.0-or-later
#include "xdgfolders.h"

#include <QDir>

namespace {

// Turns environment variables into absolute base folders, reading them afresh on each call: the
// single-folder look-up falls back to a path below the home folder, the list look-up to fixed
// system folders, and both accept only text that begins with "/".
QString withoutTrailingSlashes(QString path)
{
    // The size test keeps the root folder: "/a//" becomes "/a", but "/" stays "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

}  // namespace

QString xdgFolder(XdgFolder which)
{
    const char* variable = nullptr;
    const char* fallback = nullptr;
    switch (which) {
    case XdgFolder::DataHome: variable = "XDG_DATA_HOME"; fallback = "/.local/share"; break;
    case XdgFolder::ConfigHome: variable = "XDG_CONFIG_HOME"; fallback = "/.config"; break;
    case XdgFolder::CacheHome: variable = "XDG_CACHE_HOME"; fallback = "/.cache"; break;
    case XdgFolder::StateHome: variable = "XDG_STATE_HOME"; fallback = "/.local/state"; break;
    case XdgFolder::RuntimeDir: variable = "XDG_RUNTIME_DIR"; break;
    }
    const QString value = qEnvironmentVariable(variable);
    if (value.startsWith(u'/'))
        return withoutTrailingSlashes(value);
    // Only RuntimeDir leaves fallback null, so without a usable value it ends here.
    if (!fallback)
        return QString();
    const QString home = QDir::homePath();
    if (!home.startsWith(u'/'))
        return QString();
    return withoutTrailingSlashes(home) + QLatin1String(fallback);
}

QStringList xdgFolders(XdgFolderList which)
{
    const bool data = which == XdgFolderList::DataDirs;
    QString list = qEnvironmentVariable(data ? "XDG_DATA_DIRS" : "XDG_CONFIG_DIRS");
    // The default replaces only an empty variable: a list of nothing but relative entries gives an
    // empty result.
    if (list.isEmpty())
        list = data ? QStringLiteral("/usr/local/share:/usr/share") : QStringLiteral("/etc/xdg");
    QStringList folders;
    for (const QString& folder : list.split(u':', Qt::SkipEmptyParts)) {
        if (folder.startsWith(u'/'))
            folders.append(QDir::cleanPath(folder));
    }
    return folders;
}
