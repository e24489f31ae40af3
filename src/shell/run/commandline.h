// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "handovermessage.h"
#include "pathprobe.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

// The command line and the hand-over of a second start, as rules over the
// parameter list. The system gives the parameters already split; they are
// taken as they come, with no quote removal and no re-splitting. "-m" is a
// switch wherever it stands: it asks for a hidden start and is never a
// path, an item or "parameter 1" for the rules below. A creation switch is
// never a path either.

// ---- The parameters ----

// Parameters 1 to argc - 1 of argv, each decoded as the program holds file
// names, so that a name that is not UTF-8 reaches the file system unchanged.
QStringList commandLineParameters(int argc, const char* const* argv);

// The list that CommandLineParamCount and CommandLineParamStr read; set once
// at start-up from commandLineParameters.
void setCommandLineParameters(const QStringList& params);
int CommandLineParamCount();
// Index 0 is the program file's full path; past the end an empty text.
QString CommandLineParamStr(int Index);

// Every parameter that is not a switch and not already absolute, joined to
// currentFolder (which must be absolute), with "." segments dropped. ".."
// stays, since it means the parent of a link's target, not of the link.
// An empty parameter stays empty. Done once before any rule looks at the
// list, so the running instance reads the same paths a second start meant.
QStringList absoluteParameters(const QStringList& params, const QString& currentFolder);
// The same against the process's current folder.
QStringList absoluteParameters(const QStringList& params);

// ---- Switches ----

bool isHiddenSwitch(const QString& param);
// The type whose creation switch param is (compared exactly), or -1.
int creationSwitchType(const QString& param);
// iCmdLineCreateType: the type of the last creation switch in params, or -1.
int cmdLineCreateType(const QStringList& params);

// ---- At start-up ----

struct StartupCommandLine {
    int iCmdLineCreateType = -1;
    bool bHiddenSwitch = false;
    // The window is shown by the start: no hidden start was asked for, or it
    // was asked for while parameters were given of which none names an
    // existing file or folder. The stored StartHidden is never changed.
    bool bStartedVisible = true;
    QString sCmdLinePath;  // the last parameter that is not "-m"
};

StartupCommandLine scanStartupCommandLine(const QStringList& params, bool bStartHidden,
                                          const PathProbe& probe = probePath);

// ---- The job a parameter list asks for ----

enum class JobAction {
    None,
    Check,   // every item in order, in one run, as a drop of them
    Create,  // a checksum file of type over items
};

struct JobDecision {
    JobAction action = JobAction::None;
    eChecksumType type = ecsSFV;  // Create only
    // Create: the items of the new checksum file (tsCreateList), as given.
    // Check: the parameters that name an existing file or folder, in order.
    QStringList items;
    // Create at start-up: the start folder (sStartDir): the first item, with
    // a trailing delimiter when it is a folder.
    // Create from a hand-over: the pending summary row of the one folder,
    // with its trailing delimiter.
    QString path;
    // The summary list is cleared only for a job that will start, so a
    // hand-over that asks for nothing leaves the user's list alone.
    bool clearSummary = false;
    // Parameters that should name something to work on and name nothing:
    // the window logs each, so a mistyped path never ends in silence.
    QStringList missing;

    friend bool operator==(const JobDecision&, const JobDecision&) = default;
};

// The command line's job, run once by timerSH: without a creation switch a
// check of every parameter that names an existing file or folder, in order
// and in one run, as when they are dropped on the window (a file manager
// passes all selected folders this way); with one, a creation only when
// parameter 1 is the last switch found and items follow it (every other
// parameter, in order: CreateCheckSumFile); anything else starts nothing.
JobDecision startupJob(const QStringList& params, const PathProbe& probe = probePath);

// ---- The hand-over ----

// What a second start sends: WM_REMOTECOMMANDLINE with its parameters, or
// WM_RESTOREINSTANCE when it has none. The parameters travel as the bytes
// of their names. Give it the list after absoluteParameters.
HandOverMessage handOverMessage(const QStringList& params);
// The received parameters as the program holds file names.
QStringList handOverParameters(const QByteArrayList& params);

// The job of a received list (run by TimerLoad). The first creation switch
// decides: in the last position nothing happens; in an earlier one the last
// parameter, when it is an existing folder, becomes a pending summary row
// and the only item of one new checksum file of that type
// (ReCreateChecksumFiles). Without a switch, the parameters are checked as
// at start-up.
//
// Whether the message is taken at all (no run active, multiple instances not
// allowed, none of the program's dialogs open) is the window's test; taken or
// not, the window is shown and comes to the front, as a second start always
// showed it.
JobDecision handOverJob(const QStringList& params, const PathProbe& probe = probePath);
