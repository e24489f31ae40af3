#pragma once

#include <QString>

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
