// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct SaveDialogRequest;

// The kinds of a message dialog; they choose its icon and caption.
enum TMsgDlgType : int {
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom,
};

// The buttons of a message dialog, as bits; they stand in this order.
enum TMsgDlgBtn : std::uint32_t {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};
using TMsgDlgButtons = std::uint32_t;

// The answer to a question, as the message dialog returns it. mrNone means
// the question was not answered (a host without a user).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// Everything the engine needs from whatever runs it: the window, a headless
// tool or a test. A run is one call chain on one thread; it lets the host's
// pending events run through ProcessMessages, and user commands reach the
// engine only from inside those calls.
class RunHost {
public:
    virtual ~RunHost() = default;

    // Lets pending events run (user commands, timers).
    virtual void ProcessMessages() = 0;
    // Hands the processor back for about that long.
    virtual void Sleep(unsigned milliseconds) = 0;
    // Milliseconds of a monotonic clock; the engine's tick count.
    virtual qint64 tickCount() = 0;

    // Asks a question and returns the answer (a TModalResult). The Skip
    // question uses the platform's plain dialog (standardDialog), every other
    // question the program's own.
    virtual int askQuestion(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                            bool standardDialog) = 0;

    // The save dialog of a creation, started as request says. Returns the
    // chosen full path, or nothing when the user cancels; FilterIndex
    // receives the filter the dialog ended with.
    virtual std::optional<QString> askSavePath(const SaveDialogRequest& request, int& FilterIndex) = 0;

    // The system's notification sound, played without waiting.
    virtual void beep() = 0;
    // Draws the user's attention to a window that is shown but not active.
    virtual void alert() = 0;
    // Closes the main window and ends the program once the run has unwound.
    virtual void closeApplication() = 0;

    // The progress display: status bars, caption, taskbar and tray.
    virtual void UpdateStatusbar() = 0;
    // The window's part of entering or leaving the running state: commands,
    // sleep guard, drop acceptance, taskbar overlay.
    virtual void runningChanged(bool running) = 0;
    // The window's part of pausing: tray icon, caption, Skip button. Called
    // on every SetPaused, also when the value is unchanged.
    virtual void pausedChanged(bool paused) = 0;
    // Caption and application title back to the program's title.
    virtual void resetCaption() = 0;
};
