// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runhost.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QWidget;

// The engine's host inside the running program. A check or creation runs on
// the window's thread from its first step to its last, so this host keeps
// the window alive during it: it lets pending events run at most every
// 10 ms (every time while a run is paused, when nothing else happens), waits
// without freezing the window, and asks questions with the program's
// dialogs. What the window itself must do for the engine (status bars, run
// state, caption) reaches it through this object's signals, connected
// directly, so they run inside the engine's call.
class GuiHost : public QObject, public RunHost {
    Q_OBJECT

public:
    explicit GuiHost(QWidget* window = nullptr, QObject* parent = nullptr);

    // The main window: parent of the questions, target of alert and close.
    void setWindow(QWidget* window) { m_window = window; }
    QWidget* window() const { return m_window; }

    void ProcessMessages() override;
    void Sleep(unsigned milliseconds) override;
    qint64 tickCount() override;
    int askQuestion(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, bool standardDialog) override;
    // The save dialog SaveDialog1; the engine asks about overwriting itself.
    std::optional<QString> askSavePath(const SaveDialogRequest& request, int& FilterIndex) override;
    void beep() override;
    void alert() override;
    void closeApplication() override;
    void UpdateStatusbar() override;
    void runningChanged(bool running) override;
    void pausedChanged(bool paused) override;
    void resetCaption() override;

    // The run asked the program to end; the window closes as soon as the
    // run has unwound to the event loop.
    bool closeRequested() const { return m_closeRequested; }
    // The save dialog is open (part of bCommonDialogOpen).
    bool saveDialogOpen() const { return m_saveDialogOpen; }

    // A "description|mask|description|mask" filter as name filters of a Qt
    // file dialog: "sfv files (*.sfv)".
    static QStringList nameFilters(const QString& Filter);

signals:
    void statusbarUpdateRequested();
    void runningStateChanged(bool running);
    void pausedStateChanged(bool paused);
    void captionResetRequested();
    // Emitted once the close request reaches the event loop, just before the
    // window is asked to close.
    void applicationCloseRequested();

private:
    void pump();

    QPointer<QWidget> m_window;
    QElapsedTimer m_clock;
    QElapsedTimer m_sincePump;
    bool m_paused = false;
    bool m_closeRequested = false;
    bool m_saveDialogOpen = false;
};
