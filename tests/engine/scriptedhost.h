// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runhost.h"
#include "targetnaming.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// A host that records every call and plays a script: answers to questions
// come from a queue, and a callback runs at every message pump (where a real
// window would handle the user's commands). Its clock moves only when the
// run sleeps, so every time a run writes is known in advance.
class ScriptedHost : public RunHost {
public:
    void ProcessMessages() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
    }

    void Sleep(unsigned milliseconds) override
    {
        now += milliseconds;
        ++sleeps;
        calls << QStringLiteral("sleep %1").arg(milliseconds);
        // A wait that nothing in the script ends would never return.
        if (sleeps > maxSleeps && onRunaway) {
            auto runaway = std::move(onRunaway);
            onRunaway = nullptr;
            runaway();
        }
    }

    qint64 tickCount() override { return now; }

    int askQuestion(const QString& Msg, TMsgDlgType, TMsgDlgButtons, bool standardDialog) override
    {
        calls << QStringLiteral("ask%1 %2").arg(standardDialog ? QStringLiteral(" standard") : QString(), Msg);
        if (answers.empty())
            return mrNone;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // The save dialog takes the next of saveAnswers (nothing: cancelled), and
    // cancels when none is left.
    std::optional<QString> askSavePath(const SaveDialogRequest& request, int& FilterIndex) override
    {
        calls << QStringLiteral("save ") + request.FileName;
        if (saveAnswers.empty())
            return std::nullopt;
        std::optional<QString> answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (answer)
            FilterIndex = request.FilterIndex;
        return answer;
    }

    void beep() override { calls << QStringLiteral("beep"); }
    void alert() override { calls << QStringLiteral("alert"); }
    void closeApplication() override { calls << QStringLiteral("close"); }
    void UpdateStatusbar() override { calls << QStringLiteral("status"); }
    void runningChanged(bool running) override { calls << QStringLiteral("running %1").arg(running ? 1 : 0); }
    void pausedChanged(bool paused) override
    {
        if (paused != lastPaused)
            calls << QStringLiteral("paused %1").arg(paused ? 1 : 0);
        lastPaused = paused;
    }
    void resetCaption() override { calls << QStringLiteral("caption"); }

    // The recorded calls with the given prefix, in order.
    QStringList callsStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const QString& call : calls) {
            if (call.startsWith(prefix))
                found << call;
        }
        return found;
    }

    qint64 now = 1000;
    int pumps = 0;
    int sleeps = 0;
    int maxSleeps = 5000;
    bool lastPaused = false;
    QStringList calls;
    std::deque<int> answers;
    std::deque<std::optional<QString>> saveAnswers;
    std::function<void(int pump)> onPump;
    std::function<void()> onRunaway;
};
