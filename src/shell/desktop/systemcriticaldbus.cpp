// SPDX-License-Identifier: GPL-3.0-or-later
#include "systemcriticaldbus.h"

#include "resourcestrings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

// Takes and releases the login manager's inhibitor lock over D-Bus. ApplyExecutionState sends the
// request without waiting, and the reply handler stores the descriptor in m_lock only if its
// request number is still the latest and the run still critical. Switching on, switching off and
// destruction each advance that number.
SystemCriticalDBus::SystemCriticalDBus(const QDBusConnection& bus)
    : m_bus(bus)
{
}

SystemCriticalDBus::~SystemCriticalDBus()
{
    ++m_request;
    m_lock = QDBusUnixFileDescriptor();
}

void SystemCriticalDBus::ApplyExecutionState(bool Value)
{
    // Raised before the branch, so switching off also outdates a request under way: request 1,
    // then off makes the number 2, and reply 1 is dropped.
    const quint64 request = ++m_request;
    if (!Value) {
        m_lock = QDBusUnixFileDescriptor();
        return;
    }
    if (!m_bus.isConnected() || m_lock.isValid())
        return;

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Zandel") << resourceString(QStringLiteral("sInhibitReason"))
         << QStringLiteral("block");
    // m_context is both the watcher's parent and the connection's receiver, so the handler cannot
    // run once this object is gone.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), &m_context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                     [this, request](QDBusPendingCallWatcher* finished) {
                         QDBusUnixFileDescriptor lock;
                         {
                             // The inner block ends this copy of the reply before the watcher's
                             // own is replaced below.
                             const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                             if (reply.isValid())
                                 lock = reply.value();
                         }
                         // Every copy of the descriptor holds the lock, the
                         // reply's too; a watcher deleted only when a run
                         // has unwound must not keep it that long.
                         static_cast<QDBusPendingCall&>(*finished) =
                             QDBusPendingCall::fromCompletedCall(QDBusMessage());
                         finished->deleteLater();
                         if (request == m_request && IsCritical() && lock.isValid())
                             m_lock = lock;
                     });
}
