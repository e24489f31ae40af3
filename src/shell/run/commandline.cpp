// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "nativepath.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Holds the parameters without the program name, so parameter 1 is at index 0.
QStringList g_commandLineParameters;

bool isSwitch(const QString& param)
{
    return isHiddenSwitch(param) || creationSwitchType(param) >= 0;
}

// Drops every hidden switch and keeps the order of the rest, so that the tests for a first or last
// parameter in the job functions do not depend on where the switch stood.
QStringList withoutHiddenSwitch(const QStringList& params)
{
    QStringList out;
    out.reserve(params.size());
    for (const QString& param : params) {
        if (!isHiddenSwitch(param))
            out.append(param);
    }
    return out;
}

QString checkTarget(const QString& path, PathKind kind)
{
    return kind == PathKind::Folder ? withTrailingDelimiter(path) : path;
}

// Parameters without a creation switch: each names something to check.
JobDecision checkOf(const QStringList& paths, const PathProbe& probe)
{
    // Existing paths and missing ones are sorted into separate lists, so one bad name does not
    // stop the others. With /a present and /b gone, the job checks /a and reports /b as missing.
    JobDecision job;
    for (const QString& path : paths) {
        if (probe(path) == PathKind::Nothing)
            job.missing.append(path);
        else
            job.items.append(path);
    }
    // When nothing was found the action keeps its initial value, but the missing names still reach
    // the caller.
    if (!job.items.isEmpty())
        job.action = JobAction::Check;
    return job;
}

}  // namespace

QStringList commandLineParameters(int argc, const char* const* argv)
{
    QStringList params;
    // Starts at 1 to skip the program name. A null entry becomes an empty string instead of being
    // dropped, so later parameters keep their positions.
    for (int i = 1; i < argc; ++i)
        params.append(argv[i] ? pathFromNative(argv[i]) : QString());
    return params;
}

void setCommandLineParameters(const QStringList& params)
{
    g_commandLineParameters = params;
}

int CommandLineParamCount()
{
    return static_cast<int>(g_commandLineParameters.size());
}

QString CommandLineParamStr(int Index)
{
    if (Index == 0)
        return QCoreApplication::applicationFilePath();
    // An index equal to the size is valid, because the list is read at Index - 1. With two
    // parameters, 2 gives the last one and 3 an empty string.
    if (Index < 0 || Index > g_commandLineParameters.size())
        return {};
    return g_commandLineParameters.at(Index - 1);
}

// Joins relative parameters to currentFolder and tidies them as text, without looking at the disk.
// In folder /home/u, "./x//y/" splits into ".", "x", "", "y" and "", keeps x and y, and becomes
// /home/u/x/y/. A ".." segment is kept as written.
QStringList absoluteParameters(const QStringList& params, const QString& currentFolder)
{
    const QString base = withTrailingDelimiter(currentFolder);
    QStringList out;
    out.reserve(params.size());
    for (const QString& param : params) {
        // A switch must pass unchanged, or the later exact comparisons would no longer recognise
        // it.
        if (param.isEmpty() || param.startsWith(u'/') || isSwitch(param)) {
            out.append(param);
            continue;
        }
        const QStringList segments = param.split(u'/');
        QStringList kept;
        for (const QString& segment : segments) {
            if (!segment.isEmpty() && segment != u'.')
                kept.append(segment);
        }
        // A trailing "/" or "/." says the name must be a folder; keep saying so.
        const bool folderOnly = segments.last().isEmpty() || segments.last() == u'.';
        QString path = base + kept.join(u'/');
        if (folderOnly)
            path = withTrailingDelimiter(path);
        out.append(path);
    }
    return out;
}

QStringList absoluteParameters(const QStringList& params)
{
    return absoluteParameters(params, absolutePath(QString()));
}

bool isHiddenSwitch(const QString& param)
{
    return param == QLatin1String("-m");
}

// Returns an index into aCHTypes that callers cast to eChecksumType, or -1. The comparison is
// exact, including case. A type with an empty sArgument is skipped, so an empty parameter cannot
// select it.
int creationSwitchType(const QString& param)
{
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        if (!aCHTypes[i].sArgument.isEmpty() && aCHTypes[i].sArgument == param)
            return static_cast<int>(i);
    }
    return -1;
}

// When several creation switches are given, the last one decides.
int cmdLineCreateType(const QStringList& params)
{
    int type = -1;
    for (const QString& param : params) {
        const int t = creationSwitchType(param);
        if (t >= 0)
            type = t;
    }
    return type;
}

StartupCommandLine scanStartupCommandLine(const QStringList& params, bool bStartHidden, const PathProbe& probe)
{
    StartupCommandLine scan;
    scan.iCmdLineCreateType = cmdLineCreateType(params);
    scan.bHiddenSwitch = std::any_of(params.begin(), params.end(), isHiddenSwitch);
    const QStringList paths = withoutHiddenSwitch(params);
    // This is the last parameter other than the hidden switch, whatever it names; it may itself be
    // a creation switch.
    if (!paths.isEmpty())
        scan.sCmdLinePath = paths.last();

    bool hidden = bStartHidden || scan.bHiddenSwitch;
    // A start that names things to work on and none of them exists would
    // leave the user with nothing but a tray icon and no sign of the
    // failure; then the window shows.
    if (hidden && !params.isEmpty()) {
        // One existing path is enough to stay hidden, and switches do not count as paths. With the
        // hidden switch, /a present and /b gone, the window stays hidden; with both gone it shows.
        hidden = std::any_of(paths.begin(), paths.end(), [&probe](const QString& param) {
            return !isSwitch(param) && probe(param) != PathKind::Nothing;
        });
    }
    scan.bStartedVisible = !hidden;
    return scan;
}

// Builds the job for the program's own start. A creation switch must come first and all the other
// parameters become items; without one, everything is passed to checkOf.
JobDecision startupJob(const QStringList& params, const PathProbe& probe)
{
    const QStringList paths = withoutHiddenSwitch(params);
    if (paths.isEmpty())
        return {};
    const int type = cmdLineCreateType(paths);
    if (type < 0)
        return checkOf(paths, probe);

    const QString& sw = aCHTypes[static_cast<std::size_t>(type)].sArgument;
    // The type comes from the last creation switch, so this also turns down two different ones:
    // for "A B /dir" with switches A and B, the type is B but the first parameter is A, and no job
    // results.
    if (paths.first() != sw)
        return {};
    QStringList items;
    for (const QString& param : paths) {
        // Each repeat of the switch is dropped, so giving it twice does no harm.
        if (param != sw)
            items.append(param);
    }
    if (items.isEmpty())
        return {};
    JobDecision job;
    job.action = JobAction::Create;
    job.type = static_cast<eChecksumType>(type);
    job.items = items;
    // The first item alone sets the path: a folder gets a trailing delimiter, anything else is
    // taken as it is. Missing items are not sorted out here, unlike in checkOf.
    job.path = checkTarget(items.first(), probe(items.first()));
    return job;
}

// An empty list only asks for the running instance to be restored. Otherwise each parameter
// travels as native bytes, which handOverParameters turns back with pathFromNative; the two
// conversions must stay a pair.
HandOverMessage handOverMessage(const QStringList& params)
{
    HandOverMessage message;
    message.code = params.isEmpty() ? WM_RESTOREINSTANCE : WM_REMOTECOMMANDLINE;
    for (const QString& param : params) {
        const std::string bytes = nativePath(param);
        message.params.append(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    return message;
}

QStringList handOverParameters(const QByteArrayList& params)
{
    QStringList out;
    out.reserve(params.size());
    for (const QByteArray& param : params)
        out.append(pathFromNative(std::string_view(param.constData(), static_cast<std::size_t>(param.size()))));
    return out;
}

// Unlike startupJob, this accepts a creation switch at any place but the last, and works on one
// folder only, the last parameter. For "A /x /y" with switch A, the job is for /y and /x is
// ignored.
JobDecision handOverJob(const QStringList& params, const PathProbe& probe)
{
    const QStringList paths = withoutHiddenSwitch(params);
    if (paths.isEmpty())
        return {};
    // The first creation switch found settles the result, because every path below it returns;
    // cmdLineCreateType would take the last.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const int type = creationSwitchType(paths.at(i));
        if (type < 0)
            continue;
        // A switch at the end leaves no folder to work on.
        if (i == paths.size() - 1)
            return {};
        const QString& folder = paths.last();
        const PathKind kind = probe(folder);
        // A file here gives an empty decision; a path that does not exist is also reported as
        // missing.
        if (kind != PathKind::Folder) {
            JobDecision nothing;
            if (kind == PathKind::Nothing)
                nothing.missing.append(folder);
            return nothing;
        }
        JobDecision job;
        job.action = JobAction::Create;
        job.type = static_cast<eChecksumType>(type);
        job.items = QStringList{folder};
        job.path = withTrailingDelimiter(folder);
        job.clearSummary = true;
        return job;
    }
    JobDecision job = checkOf(paths, probe);
    // The summary is to be cleared only when there is something to check, so a hand-over of
    // nothing but missing paths keeps the old rows.
    job.clearSummary = job.action != JobAction::None;
    return job;
}
