// SPDX-License-Identifier: GPL-3.0-or-later
#include "defaultapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace {

// The lists are other programs' files: read with a limit.
constexpr qint64 kMaxListBytes = 1 << 20;

// The three groups of one list file, narrowed to a single MIME type; ids stay in file order, since
// the first usable one wins.
struct MimeList {
    QStringList defaults;
    QStringList added;
    QStringList removed;
};

// Trims each id and drops empty ones: "a.desktop; ;b.desktop;" gives two ids.
QStringList desktopIds(const QString& value)
{
    QStringList ids;
    for (const QString& id : value.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty())
            ids.append(trimmed);
    }
    return ids;
}

// The ids that a list names for mimeType in its groups; nothing for a file
// that is missing or too large.
std::optional<MimeList> readMimeList(const QString& path, const QString& mimeType)
{
    QFile file(path);
    // The size test turns a large file away before it is opened; the capped read below still
    // bounds one that grows in between.
    if (!file.exists() || file.size() > kMaxListBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    MimeList list;
    // Points at the member of list that the current header selects. It is null before the first
    // header and inside unknown groups, so keys there are ignored.
    QStringList* group = nullptr;
    for (const QByteArray& raw : file.read(kMaxListBytes).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            if (line == QStringLiteral("[Default Applications]"))
                group = &list.defaults;
            else if (line == QStringLiteral("[Added Associations]") || line == QStringLiteral("[MIME Cache]"))
                group = &list.added;
            else if (line == QStringLiteral("[Removed Associations]"))
                group = &list.removed;
            else
                group = nullptr;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 drops lines with no "=" or with an empty key. A commented-out entry keeps its
        // "#" in the key, so it does not match a type.
        if (!group || eq <= 0 || line.left(eq).trimmed() != mimeType)
            continue;
        *group += desktopIds(line.mid(eq + 1));
    }
    return list;
}

}  // namespace

QStringList currentDesktopNames()
{
    // An unset or empty variable gives an empty list, and then only the lists without a desktop
    // prefix are consulted.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(u':', Qt::SkipEmptyParts);
}

QString defaultApplicationEntry(const DesktopPlaces& places, const QString& mimeType, const QStringList& passedOver,
                                const QStringList& currentDesktops)
{
    // The user's folder comes first, and this order serves twice: for the lists below and for
    // finding entry files.
    QStringList applicationFolders{places.dataHome + QStringLiteral("/applications")};
    for (const QString& folder : places.dataDirs)
        applicationFolders.append(folder + QStringLiteral("/applications"));

    // The lists in order of precedence.
    QStringList lists;
    // For desktops {"a", "b"} a folder F yields F/a-mimeapps.list, F/b-mimeapps.list, then
    // F/mimeapps.list.
    const auto addListsIn = [&](const QString& folder) {
        for (const QString& desktop : currentDesktops)
            lists.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    };
    addListsIn(places.configHome);
    for (const QString& folder : places.configDirs)
        addListsIn(folder);
    for (const QString& folder : applicationFolders) {
        addListsIn(folder);
        lists.append(folder + QStringLiteral("/defaults.list"));
    }

    // Resolves an id to its installed file, or to an empty string when it may not be used.
    // Refusing "/" keeps an id from a list such as "../x.desktop" from pointing outside the
    // application folders.
    const auto entryFile = [&](const QString& id) -> QString {
        if (passedOver.contains(id) || id.contains(u'/'))
            return {};
        for (const QString& folder : applicationFolders) {
            const QFileInfo entry(folder + u'/' + id);
            if (entry.isFile())
                return entry.absoluteFilePath();
        }
        return {};
    };

    QStringList removed;
    QStringList added;
    for (const QString& path : lists) {
        const std::optional<MimeList> list = readMimeList(path, mimeType);
        if (!list)
            continue;
        // A usable default ends the search at once, so a default in a later list still beats an
        // added association in an earlier one.
        for (const QString& id : list->defaults) {
            if (removed.contains(id))
                continue;
            if (const QString file = entryFile(id); !file.isEmpty())
                return file;
        }
        for (const QString& id : list->added) {
            if (!removed.contains(id) && !added.contains(id))
                added.append(id);
        }
        // Merged only after this list's own defaults and additions are handled, so a removal
        // affects later lists and not the list that states it.
        removed += list->removed;
    }
    // The caches come last, when removed holds the ids from every list; their [MIME Cache] entries
    // arrive in the added member.
    for (const QString& folder : applicationFolders) {
        if (const std::optional<MimeList> cache = readMimeList(folder + QStringLiteral("/mimeinfo.cache"), mimeType)) {
            for (const QString& id : cache->added) {
                if (!removed.contains(id) && !added.contains(id))
                    added.append(id);
            }
        }
    }
    // Only now are the collected ids checked for an installed entry file, in the order they were
    // found.
    for (const QString& id : added) {
        if (const QString file = entryFile(id); !file.isEmpty())
            return file;
    }
    return {};
}

bool launchDesktopEntry(const QString& entryFile, const QString& path)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return false;
    // The arguments go as a list with no shell between, so spaces in a path need no quoting. True
    // means that gio started, not that the application opened the file.
    return QProcess::startDetached(gio, {QStringLiteral("launch"), entryFile, path});
}
