// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The program's per-user entries on the desktop: its desktop entry and MIME
// package with the user's default applications, file-manager actions for
// folders and for any selection (Dolphin service menus, Nemo actions,
// Nautilus scripts, Thunar's actions, recognised there by their unique id),
// and the command link ~/.local/bin/zandel. Every file it
// writes carries the marker line "X-Zandel-Entry=<id>"; its state is read
// back from those files and it deletes only files that carry its marker.
// Nothing is written outside the user's data, config and home folders.

struct DesktopPlaces {
    QString dataHome;    // $XDG_DATA_HOME
    QString configHome;  // $XDG_CONFIG_HOME
    QString home;        // $HOME
    QStringList dataDirs;    // $XDG_DATA_DIRS: where an installed program's files lie
    QStringList configDirs;  // $XDG_CONFIG_DIRS
    static DesktopPlaces current();
};

// One command of a file-manager entry: its caption and the switches before
// the selected paths.
struct ShellAction {
    QString key;  // letters and digits: part of file and action names
    QString caption;
    QStringList switches;
};

// A file-manager entry that is switched on and off as a whole.
struct ShellEntry {
    QString id;           // letters, digits and "-": the marker and file names
    bool foldersOnly = true;
    QString submenu;      // the submenu holding several actions
    QList<ShellAction> actions;
    bool separatorAfterFirst = false;  // in menus that can show one
};

class DesktopIntegration {
public:
    DesktopIntegration(DesktopPlaces places, QString programPath);

    // The installed program's desktop entry, the model of a per-user one,
    // and its icon, which entries name and which is put into the user's
    // icons while the program is not installed.
    void setOwnFiles(QByteArray desktopEntry, QByteArray icon);
    // Whether a desktop entry of the program lies in one of the data dirs.
    bool desktopEntryInstalled() const;

    // ---- File types ----
    // Whether this program is the user's default for mimeType.
    bool fileTypeRegistered(const QString& mimeType) const;
    // Makes the program the default for mimeType. While no desktop entry of
    // the program is installed, its per-user entry (for mimeTypes) and the
    // MIME package are written first when they are missing; an installed
    // entry is never shadowed by a per-user one, and one of the program's
    // own left from before goes. Returns an error text, empty on success.
    QString registerFileType(const QString& mimeType, const QStringList& mimeTypes, const QByteArray& mimePackage);
    // Takes the program out of mimeType's defaults; other programs' stay.
    // The per-user entry goes with the program's last default.
    QString unregisterFileType(const QString& mimeType);

    // ---- File-manager entries ----
    bool entryPresent(const QString& id) const;
    // The marker of the first present entry whose id begins with prefix.
    QString presentEntryWithPrefix(const QString& prefix) const;
    QString addEntry(const ShellEntry& entry);
    QString removeEntry(const QString& id);

    // ---- The command link ----
    QString commandLinkPath() const;
    bool commandLinkPresent() const;
    QString addCommandLink();
    QString removeCommandLink();

    // The files this object would write for an entry, for tests and removal.
    QString dolphinFile(const QString& id) const;
    QString nemoFile(const QString& id, const QString& actionKey) const;
    QString nautilusFolder() const;
    QString thunarActionsFile() const;
    QString scriptFile(const ShellEntry& entry, const ShellAction& action) const;
    QString desktopEntryFile() const;
    QString mimeappsListFile() const;
    QString iconFile() const;

private:
    QString refusal() const;
    QString execLine(const QStringList& switches, QString& error) const;
    QStringList markedFiles(const QString& id) const;
    // Puts the entry's actions into Thunar's actions file in place of those
    // of the id; none for a removal.
    QString updateThunarActions(const QString& id, const ShellEntry* entry);
    QString setMimeDefault(const QString& mimeType);
    QString perUserDesktopEntry(const QStringList& mimeTypes, QString& error) const;
    QString removeOwnDesktopEntry();
    // The icon goes into the user's icons with the first entry that names
    // it, unless the program is installed, and goes with the last.
    QString provideIcon();
    void dropUnusedIcon();

    DesktopPlaces m_places;
    QString m_program;
    QByteArray m_desktopEntry;
    QByteArray m_icon;
};

// The marker line of an entry.
QByteArray entryMarker(const QString& id);
