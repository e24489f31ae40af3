// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runhost.h"

#include <QElapsedTimer>

// A host without a user: it answers no question, cancels every save dialog,
// never sleeps and has no window to show. Tools and tests use it; a scripted
// test host builds on it.
class HeadlessHost : public RunHost {
public:
    HeadlessHost();

    void ProcessMessages() override {}
    void Sleep(unsigned) override {}
    qint64 tickCount() override;
    int askQuestion(const QString&, TMsgDlgType, TMsgDlgButtons, bool) override { return mrNone; }
    // Nobody chooses a name: the dialog counts as cancelled.
    std::optional<QString> askSavePath(const SaveDialogRequest&, int&) override { return std::nullopt; }
    void beep() override {}
    void alert() override {}
    void closeApplication() override { m_closeRequested = true; }
    void UpdateStatusbar() override {}
    void runningChanged(bool) override {}
    void pausedChanged(bool) override {}
    void resetCaption() override {}

    // The run asked to close the program (the auto-close count-down ran out).
    bool closeRequested() const { return m_closeRequested; }

private:
    QElapsedTimer m_clock;
    bool m_closeRequested = false;
};
