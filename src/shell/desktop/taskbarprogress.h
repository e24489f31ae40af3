// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The progress bar and the overlay image of the program's taskbar button.
// Linux docks and task managers learn them from the LauncherEntry signal
// on the session bus: the position becomes "progress" (0..1), the shown
// state "progress-visible", and an overlay image set at the end of a run
// becomes "urgent" until the user activates the window, since docks have no
// overlay images. Without a session bus nothing is sent and nothing is said.
class TaskbarProgress : public QObject {
    Q_OBJECT

public:
    enum ProgressBarState { pbsNormal, pbsPaused };

    explicit TaskbarProgress(QWidget* window = nullptr, QObject* parent = nullptr);

    static QString launcherEntryInterface() { return QStringLiteral("com.canonical.Unity.LauncherEntry"); }
    static QString launcherEntryPath() { return QStringLiteral("/org/zandel/LauncherEntry"); }
    // The desktop entry the docks know the program by.
    static QString applicationUri() { return QStringLiteral("application://zandel.desktop"); }

    // 0..100; values outside are clamped.
    int Position() const { return m_position; }
    void setPosition(int value);
    bool ShowInTaskbar() const { return m_showInTaskbar; }
    void setShowInTaskbar(bool value);
    // Docks show no paused bar; the state is kept for the window's own use.
    ProgressBarState progressBarState() const { return m_state; }
    void setProgressBarState(ProgressBarState value) { m_state = value; }
    // -1 for none.
    int overlayImageIndex() const { return m_overlay; }
    void setOverlayImageIndex(int value);

    // What the docks were last told.
    double sentProgress() const { return m_sentProgress; }
    bool sentProgressVisible() const { return m_sentVisible; }
    bool sentUrgent() const { return m_sentUrgent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void publish();

    QPointer<QWidget> m_window;
    int m_position = 0;
    bool m_showInTaskbar = false;
    ProgressBarState m_state = pbsNormal;
    int m_overlay = -1;
    bool m_overlaySeen = false;
    bool m_noBus = false;

    bool m_published = false;
    double m_sentProgress = 0;
    bool m_sentVisible = false;
    bool m_sentUrgent = false;
};
