// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The folders of the XDG Base Directory rules. A variable that is unset,
// empty or relative is ignored, as those rules say: a relative value would
// send the program's files into whatever folder it was started from.
enum class XdgFolder {
    DataHome,    // $XDG_DATA_HOME, else ~/.local/share
    ConfigHome,  // $XDG_CONFIG_HOME, else ~/.config
    CacheHome,   // $XDG_CACHE_HOME, else ~/.cache
    StateHome,   // $XDG_STATE_HOME, else ~/.local/state
    RuntimeDir,  // $XDG_RUNTIME_DIR, else empty (the caller picks its fallback)
};

// The folder without a trailing "/"; empty only for an unusable runtime
// folder, or when the home folder itself is not absolute.
QString xdgFolder(XdgFolder which);

// The search lists of the same rules, in order of preference.
enum class XdgFolderList {
    DataDirs,    // $XDG_DATA_DIRS, else /usr/local/share:/usr/share
    ConfigDirs,  // $XDG_CONFIG_DIRS, else /etc/xdg
};

// The absolute entries of the list, cleaned; relative ones are passed over.
// An unset or empty variable gives the rules' default.
QStringList xdgFolders(XdgFolderList which);
