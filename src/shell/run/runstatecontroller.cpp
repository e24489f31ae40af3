// SPDX-License-Identifier: GPL-3.0-or-later
#include "runstatecontroller.h"

#include "checkaccounting.h"
#include "checkengine.h"
#include "guihost.h"
#include "progressdisplay.h"
#include "resourcestrings.h"
#include "retranslate.h"
#include "runvalues.h"
#include "systemcritical.h"
#include "taskbarprogress.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QWidget>

namespace {

// QAction and QWidget share no base class that offers setEnabled, so each cast is tried in turn;
// an object of another kind is left alone.
void setCommandEnabled(QObject* command, bool enabled)
{
    if (auto* action = qobject_cast<QAction*>(command))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(command))
        widget->setEnabled(enabled);
}

void setCommandsEnabled(const QList<QPointer<QObject>>& commands, bool enabled)
{
    // A command destroyed after it was registered leaves a null QPointer in its list. The entry
    // stays there and is passed over.
    for (const QPointer<QObject>& command : commands) {
        if (command)
            setCommandEnabled(command, enabled);
    }
}

}  // namespace

RunStateController::RunStateController(CheckEngine& engine, GuiHost& host, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_window(window)
{
    // Everything runningChanged and pausedChanged do starts from these two signals, whether the
    // window or the run itself set the state.
    connect(&host, &GuiHost::runningStateChanged, this, &RunStateController::runningChanged);
    connect(&host, &GuiHost::pausedStateChanged, this, &RunStateController::pausedChanged);
}

RunStateController::~RunStateController() = default;

void RunStateController::setPreventSleepSwitch(QAbstractButton* cbPreventSleepMode)
{
    m_preventSleep = cbPreventSleepMode;
    // The box acts at once both ways, but only a run holds the lock: an
    // idle program never keeps the computer awake.
    if (m_preventSleep)
        connect(m_preventSleep, &QAbstractButton::toggled, this, [this](bool checked) {
            // The guard is looked up at each toggle, so it may be set after the switch. m_running
            // is the state last reported through runningChanged, not a fresh question to the
            // engine.
            if (m_sleepGuard)
                m_sleepGuard->SetIsCritical(m_running && checked);
        });
}

void RunStateController::setProgressDisplay(ProgressDisplay* display)
{
    // Held as a QPointer: once the display is destroyed it reads as null, which the tests of
    // m_display below rely on.
    m_display = display;
}

bool RunStateController::Running() const
{
    return m_engine.Running();
}

void RunStateController::SetRunning(bool Value)
{
    // Only the engine is told here. Buttons, sleep guard and taskbar follow when the host reports
    // the change to runningChanged.
    m_engine.SetRunning(Value);
}

bool RunStateController::Paused() const
{
    return m_engine.Paused();
}

void RunStateController::SetPaused(bool Value)
{
    m_engine.SetPaused(Value);
}

// The leading :: selects the free function; without it the name would find this static member and
// the call would recurse without end.
void RunStateController::SetprCurrent(eProgressResult& prCurrentValue, eProgressResult prNew)
{
    ::SetprCurrent(prCurrentValue, prNew);
}

eChecksumType RunStateController::byType() const
{
    return m_engine.byType();
}

void RunStateController::SetbyType(eChecksumType Value)
{
    m_engine.SetbyType(Value);
}

QString RunStateController::sLastError() const
{
    return m_engine.sLastError();
}

void RunStateController::SetLastError(const QString& Value)
{
    m_engine.SetLastError(Value);
}

// The old total is compared before it is overwritten. Going from 0 to 3 or from 3 to 2 raises the
// flag; 3 to 3 or 3 to 0 leaves it as it was. Nothing here lowers a raised flag.
void RunStateController::SetBadMissingTotal(int Value)
{
    if (m_engine.bNewBadMissing || (Value >= 1 && Value != fBadMissingTotal))
        m_engine.bNewBadMissing = true;
    fBadMissingTotal = Value;
}

// This is the engine's own list, not a copy. Text appended through the reference skips the merge
// into prCurrent that addWarning does.
QStringList& RunStateController::tsWarnings()
{
    return m_engine.tsWarnings;
}

QStringList& RunStateController::tsErrors()
{
    return m_engine.tsErrors;
}

void RunStateController::addWarning(const QString& text)
{
    SetprCurrent(prCurrent, eprWarning);
    m_engine.tsWarnings.append(text);
}

void RunStateController::addError(const QString& text)
{
    SetprCurrent(prCurrent, eprError);
    m_engine.tsErrors.append(text);
}

// Empties the two lists only; the outcome in prCurrent is not reset.
void RunStateController::clearNotes()
{
    m_engine.tsWarnings.clear();
    m_engine.tsErrors.clear();
}

// Registering does not set the command's state; that happens at the next EnableDisableMainButtons.
void RunStateController::addDisabledWhileRunning(QObject* command)
{
    m_disabledWhileRunning.append(command);
}

void RunStateController::addEnabledWhileRunning(QObject* command)
{
    m_enabledWhileRunning.append(command);
}

void RunStateController::addEnabledWhileRunningNotPaused(QObject* command)
{
    m_enabledWhileRunningNotPaused.append(command);
}

void RunStateController::setRescanCommand(QAction* RescanDirectory1, QWidget* tbRescanDirectory)
{
    m_rescan = RescanDirectory1;
    m_rescanButton = tbRescanDirectory;
}

void RunStateController::EnableDisableMainButtons()
{
    // Asks the engine rather than m_running, so the result is right even when called outside a
    // state change.
    const bool running = m_engine.Running();
    setCommandsEnabled(m_enabledWhileRunning, running);
    setCommandsEnabled(m_disabledWhileRunning, !running);
    setCommandsEnabled(m_enabledWhileRunningNotPaused, running && !m_engine.Paused());

    if (m_rescan) {
        // The kind must match as well: a folder path that now names a file does not count. Either
        // a folder or a file is enough.
        const bool lastExists = (!LastCheckedFolder.isEmpty() && QFileInfo(LastCheckedFolder).isDir())
                                || (!LastCheckedFile.isEmpty() && QFileInfo(LastCheckedFile).isFile());
        const bool enabled = !running && lastExists;
        m_rescan->setEnabled(enabled);
        if (m_rescanButton) {
            m_rescanButton->setEnabled(enabled);
            QString hint;
            // The folder is named only between runs. For /data/iso the hint has three lines: the
            // text, (/data/iso) and the shortcut in parentheses.
            if (LastCheckedFolder.isEmpty() || running)
                hint = resourceString(QStringLiteral("sRescanLastDirectoryOrFile"));
            else
                hint = resourceString(QStringLiteral("sRescanLastDirectory")) + QStringLiteral("\n(")
                       + LastCheckedFolder + u')';
            hint += QStringLiteral("\n(") + LocalizedShortCutToText(m_rescan->shortcut()) + u')';
            m_rescanButton->setToolTip(hint);
        }
    }
}

void RunStateController::refreshCommandStates()
{
    EnableDisableMainButtons();
    // Calling an empty std::function throws, so a list without a routine is skipped.
    if (m_listRefresh.EnableDisableProgressLogButtons)
        m_listRefresh.EnableDisableProgressLogButtons();
    if (m_listRefresh.EnableDisableSFVSummaryButtons)
        m_listRefresh.EnableDisableSFVSummaryButtons();
    if (m_listRefresh.EnableDisableBadFilesButtons)
        m_listRefresh.EnableDisableBadFilesButtons();
}

void RunStateController::runningChanged(bool running)
{
    // A repeated report of the same state skips the taskbar and the buttons, while the sleep guard
    // and drop acceptance below are set on each call.
    if (running != m_running) {
        if (m_display) {
            // Starting: the taskbar button shows no bar until the status
            // display gives it a position, and no result of the last run.
            if (running) {
                m_display->taskbar().setShowInTaskbar(false);
                m_display->taskbar().setOverlayImageIndex(-1);
            } else {
                m_display->taskbar().setOverlayImageIndex(0);
            }
        }
        m_running = running;
        refreshCommandStates();
    }
    // The end of a run releases the guard whatever the box says; with no box set, a run does not
    // hold it.
    if (m_sleepGuard)
        m_sleepGuard->SetIsCritical(running && m_preventSleep && m_preventSleep->isChecked());
    if (m_window)
        m_window->setAcceptDrops(!running);
}

void RunStateController::pausedChanged(bool paused)
{
    // The tray icon is redrawn only on a real change; caption and bar state are written again on
    // each report.
    if (paused != m_paused) {
        m_paused = paused;
        if (m_display)
            m_display->UpdateTrayIcon();
    }
    if (m_display) {
        // Resuming writes no caption here; that is left to the display's own refresh.
        if (paused)
            m_display->showPausedCaption();
        m_display->taskbar().setProgressBarState(paused ? TaskbarProgress::pbsPaused : TaskbarProgress::pbsNormal);
    }
    // The engine must be running too, otherwise a pause lifted between runs would enable these
    // commands.
    setCommandsEnabled(m_enabledWhileRunningNotPaused, m_engine.Running() && !paused);
}
