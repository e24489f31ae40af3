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
};

class DesktopIntegration {
public:
    DesktopIntegration(DesktopPlaces places, QString programPath);

    // ---- File types ----
    // Whether this program is the user's default for mimeType.
    bool fileTypeRegistered(const QString& mimeType) const;
    // Makes the program the default for mimeType, after writing its desktop
    // entry (for mimeTypes) and the MIME package when they are missing.
    // Returns an error text, empty on success.
    QString registerFileType(const QString& mimeType, const QStringList& mimeTypes, const QByteArray& mimePackage);
    // Takes the program out of mimeType's defaults; other programs' stay.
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

private:
    QString refusal() const;
    QString execLine(const QStringList& switches, QString& error) const;
    QStringList markedFiles(const QString& id) const;
    // Puts the entry's actions into Thunar's actions file in place of those
    // of the id; none for a removal.
    QString updateThunarActions(const QString& id, const ShellEntry* entry);

    DesktopPlaces m_places;
    QString m_program;
};

// The marker line of an entry.
QByteArray entryMarker(const QString& id);
