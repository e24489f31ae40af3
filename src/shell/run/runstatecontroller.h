// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "runresults.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CheckEngine;
class GuiHost;
class ProgressDisplay;
class QAbstractButton;
class QAction;
class QWidget;
class TSystemCritical;

// The main window's part of the run state. The engine keeps the state a run
// reads and writes (running, paused, the requests, the outcome); this class
// holds the window's side of it: which commands a run enables and disables,
// the sleep guard, the acceptance of dropped files, and the taskbar and
// caption changes of starting, ending and pausing a run. It follows the
// engine through the host, so a run that sets its own state is shown
// exactly as one the window sets.
class RunStateController : public QObject {
    Q_OBJECT

public:
    // The engine's state changes reach the controller through host.
    RunStateController(CheckEngine& engine, GuiHost& host, QWidget* window, QObject* parent = nullptr);
    ~RunStateController() override;

    // ---- Designed setters ----
    bool Running() const;
    void SetRunning(bool Value);
    bool Paused() const;
    void SetPaused(bool Value);
    // Merges prNew into the outcome: eprOK always wins; a warning and an
    // error together give eprWarningPlusError, which only eprOK changes.
    static void SetprCurrent(eProgressResult& prCurrentValue, eProgressResult prNew);
    eChecksumType byType() const;
    void SetbyType(eChecksumType Value);
    // The flag stays False: nothing reads a True value.
    bool bNothingToCheck() const { return false; }
    void SetNothingToCheck(bool) {}
    QString sLastError() const;
    void SetLastError(const QString& Value);
    int iBadMissingTotal() const { return fBadMissingTotal; }
    // Raises bNewBadMissing when the total rises above 0 or changes;
    // stores the total in any case.
    void SetBadMissingTotal(int Value);

    // ---- The run's notes ----
    QStringList& tsWarnings();
    QStringList& tsErrors();
    // A note goes to its list and merges its kind into the outcome.
    void addWarning(const QString& text);
    void addError(const QString& text);
    // A request starting afresh.
    void clearNotes();

    // ---- Commands the run state enables ----
    // Each object is a QAction or a QWidget. A widget disabled while a run
    // is active may be a whole group of settings: Qt disables its children
    // with it and gives them back their own state afterwards, so a control
    // that its own switch keeps disabled stays disabled after the run.
    void addDisabledWhileRunning(QObject* command);
    void addEnabledWhileRunning(QObject* command);             // tbPause, tbCancel
    void addEnabledWhileRunningNotPaused(QObject* command);    // tbSkip
    // RescanDirectory1 with its tool button: enabled between runs while the
    // last checked folder or file exists; the tool button's hint names it.
    void setRescanCommand(QAction* RescanDirectory1, QWidget* tbRescanDirectory);
    // The enabling routines of the result lists, run after the main
    // buttons in this order whenever the run state changes.
    struct ListCommandRefresh {
        std::function<void()> EnableDisableProgressLogButtons;
        std::function<void()> EnableDisableSFVSummaryButtons;
        std::function<void()> EnableDisableBadFilesButtons;
    };
    void setListCommandRefresh(ListCommandRefresh refresh) { m_listRefresh = std::move(refresh); }

    void EnableDisableMainButtons();
    // The main buttons, then those of the three lists.
    void refreshCommandStates();

    // ---- Sleep guard ----
    // Held while a run is active and cbPreventSleepMode is checked.
    void setSleepGuard(TSystemCritical* guard) { m_sleepGuard = guard; }
    void setPreventSleepSwitch(QAbstractButton* cbPreventSleepMode);

    // The display whose caption, tray icon and taskbar button follow the
    // run state; ProgressDisplay registers itself.
    void setProgressDisplay(ProgressDisplay* display);

    // The window's part of the engine's SetRunning and SetPaused; the host
    // calls them on every change the engine makes.
    void runningChanged(bool running);
    void pausedChanged(bool paused);

private:
    CheckEngine& m_engine;
    QPointer<QWidget> m_window;
    QPointer<ProgressDisplay> m_display;
    TSystemCritical* m_sleepGuard = nullptr;
    QPointer<QAbstractButton> m_preventSleep;

    QList<QPointer<QObject>> m_disabledWhileRunning;
    QList<QPointer<QObject>> m_enabledWhileRunning;
    QList<QPointer<QObject>> m_enabledWhileRunningNotPaused;
    QPointer<QAction> m_rescan;
    QPointer<QWidget> m_rescanButton;
    ListCommandRefresh m_listRefresh;

    bool m_running = false;  // as last shown
    bool m_paused = false;
    int fBadMissingTotal = 0;
};
