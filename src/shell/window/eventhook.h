// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

// An event filter made of a function, for a control whose designed handler
// reacts to an event that has no signal (a label's click, a key released).
// The function sees each event of the watched object first; it returns true
// to keep the event from the object.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> hook)
        : QObject(watched)
        , m_hook(std::move(hook))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return m_hook(event) || QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QEvent*)> m_hook;
};
