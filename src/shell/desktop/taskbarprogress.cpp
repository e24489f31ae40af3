// SPDX-License-Identifier: GPL-3.0-or-later
#include "taskbarprogress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEvent>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>

TaskbarProgress::TaskbarProgress(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    if (window)
        window->installEventFilter(this);
}

void TaskbarProgress::setPosition(int value)
{
    m_position = std::clamp(value, 0, 100);
    publish();
}

void TaskbarProgress::setShowInTaskbar(bool value)
{
    m_showInTaskbar = value;
    publish();
}

void TaskbarProgress::setOverlayImageIndex(int value)
{
    m_overlay = value;
    // A result that appears under the user's eyes needs no attention call.
    m_overlaySeen = m_window && m_window->isActiveWindow();
    publish();
}

bool TaskbarProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate && m_overlay >= 0 && !m_overlaySeen) {
        // The user has seen the result: the dock stops asking for attention.
        m_overlaySeen = true;
        publish();
    }
    return QObject::eventFilter(watched, event);
}

void TaskbarProgress::publish()
{
    const double progress = m_position / 100.0;
    const bool visible = m_showInTaskbar;
    const bool urgent = m_overlay >= 0 && !m_overlaySeen;
    // The status timer sets the same values twice a second; docks are told
    // only of changes.
    if (m_published && progress == m_sentProgress && visible == m_sentVisible && urgent == m_sentUrgent)
        return;

    if (m_noBus)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // A desktop without a session bus has no dock to tell.
        m_noBus = true;
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(launcherEntryPath(), launcherEntryInterface(), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), progress);
    properties.insert(QStringLiteral("progress-visible"), visible);
    properties.insert(QStringLiteral("urgent"), urgent);
    signal << applicationUri() << properties;
    if (!bus.send(signal))
        return;
    m_published = true;
    m_sentProgress = progress;
    m_sentVisible = visible;
    m_sentUrgent = urgent;
}
