// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "systemcritical.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

// The sleep guard of a Linux desktop: while a run is active the program
// holds an inhibitor lock of the login manager ("sleep:idle", blocking),
// which keeps the system from suspending on idle; the lock is the file
// descriptor the manager returns, and closing it releases the lock. The
// request is asynchronous, so a missing or slow service never holds up the
// window; without the bus or the service the guard does nothing, silently.
class SystemCriticalDBus : public TSystemCritical {
public:
    // The login manager lives on the system bus; tests pass a bus of their own.
    explicit SystemCriticalDBus(const QDBusConnection& bus = QDBusConnection::systemBus());
    ~SystemCriticalDBus() override;

    // The lock is held at this moment.
    bool holdsLock() const { return m_lock.isValid(); }

protected:
    void ApplyExecutionState(bool Value) override;

private:
    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_lock;
    // Replies are matched to the request still wanted; a reply that comes
    // after the run has ended is dropped, which closes its descriptor.
    quint64 m_request = 0;
    QObject m_context;
};
