// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "taskbarprogress.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class CheckEngine;
class GuiHost;
class QLabel;
class QStatusBar;
class QTimer;
class QWidget;
class RunStateController;

// The five places where the main window shows a run's progress: the lower
// status bar StatusBarDetails (type and position, good, bad and missing
// counts, current folder), the upper status bar StatusBarProgress (file,
// checksum-file and total percentages, elapsed time), the caption, the
// taskbar button and the notification-area icon, drawn on the fly. The
// timer tStatusUpdate refreshes them twice a second while a run works, and
// makes the tray icon blink after a run with warnings and errors.
class ProgressDisplay : public QObject {
    Q_OBJECT

public:
    // The images of ImageListLog by eLogImage index, 16 x 16.
    using LogImageSource = std::function<QPixmap(int index)>;

    static constexpr int detailsPanelCount = 5;
    static constexpr int progressPanelCount = 4;

    // Builds the panels in the two bars and starts tStatusUpdate; registers
    // itself with runState, whose pause changes rewrite the caption, and
    // follows the engine's status requests through host.
    ProgressDisplay(CheckEngine& engine, GuiHost& host, RunStateController& runState, QWidget* window,
                    QStatusBar* StatusBarDetails, QStatusBar* StatusBarProgress, QObject* parent = nullptr);
    ~ProgressDisplay() override;

    // "Zandel v" and the version; the caption between runs.
    QString sAppTitle() const { return m_appTitle; }
    void setAppTitle(const QString& title) { m_appTitle = title; }
    // "Zandel"; the first line of the tray tooltip during a run.
    QString sProductName() const { return m_productName; }
    void setProductName(const QString& name) { m_productName = name; }

    void setLogImages(LogImageSource images);
    // The tray icon when no run is active and none has a result to show:
    // the program's own picture; without one, the plain page of the log.
    void setIdleImage(const QImage& image);
    // Image 0 of ImageListBtnsEnabled.
    void setPauseGlyph(const QPixmap& glyph) { m_pauseGlyph = glyph; }

    // Recomputes the percentages and the run totals and refreshes the
    // status bars, caption, taskbar button and tray icon.
    void UpdateStatusbar();
    // Draws the tray icon and its tooltip for the run state; nothing unless
    // the tray icon is active.
    void UpdateTrayIcon();
    // The caption of a paused run: title, progress text and the pause mark.
    void showPausedCaption();
    // Caption and application title back to the title.
    void resetCaption();

    // The tray icon component (shown by the window) switches the drawing on.
    bool trayIconActive() const { return m_trayActive; }
    void setTrayIconActive(bool active) { m_trayActive = active; }
    QImage trayImage() const { return m_trayImage; }
    QIcon trayIcon() const { return m_trayIcon; }
    QString trayToolTip() const { return m_trayToolTip; }

    float CurrentChecksumFileProgress() const { return m_checksumFileProgress; }
    float TotalProgress() const { return m_totalProgress; }
    float TotalProgressMax() const { return m_totalProgressMax; }
    void setTotalProgressMax(float value) { m_totalProgressMax = value; }
    QString CaptionProgressText() const { return m_captionProgressText; }
    // The title the taskbar would show for the application as a whole; on
    // this platform the window's caption does that, so it is only kept.
    QString applicationTitle() const { return m_applicationTitle; }

    QLabel* detailsPanel(int index) const;
    QLabel* progressPanel(int index) const;
    // dwTbProcInd and dwOverlayIcon.
    TaskbarProgress& taskbar() { return m_taskbar; }
    QTimer* statusTimer() const { return m_tStatusUpdate; }

    // "000.0" and "00.0" of the display: at least that many digits before
    // the decimal separator, one after it.
    static QString formatPercent(float value, int integerDigits);

signals:
    // The tray icon to show, with its tooltip (lines separated by "\n").
    void trayIconChanged(const QIcon& icon, const QString& toolTip);

private:
    void tStatusUpdateTimer();
    void setCaption(const QString& caption, bool alsoApplicationTitle);
    void AutoSizeStatusPanels();
    void showTrayImage(const QImage& image);
    QImage logImage(int index) const;

    CheckEngine& m_engine;
    GuiHost& m_host;
    RunStateController& m_runState;
    QPointer<QWidget> m_window;
    QPointer<QStatusBar> m_detailsBar;
    QPointer<QStatusBar> m_progressBar;
    std::array<QLabel*, detailsPanelCount> m_details{};
    std::array<QLabel*, progressPanelCount> m_progress{};
    QTimer* m_tStatusUpdate = nullptr;
    int m_blinkTag = 0;
    TaskbarProgress m_taskbar;

    QString m_appTitle;
    QString m_productName = QStringLiteral("Zandel");
    LogImageSource m_logImages;
    QImage m_idleImage;
    QPixmap m_pauseGlyph;

    float m_checksumFileProgress = 0;
    float m_totalProgress = 0;
    float m_totalProgressMax = 0;
    QString m_captionProgressText;
    QString m_applicationTitle;

    // A run is on, or has ended and its final values are not shown yet.
    bool m_runActive = false;
    bool m_runEnded = false;
    // The values the status bars show after their words, once a run set them.
    QString m_shownDirectory;
    QString m_shownTime;

    bool m_trayActive = false;
    QImage m_trayImage;
    QIcon m_trayIcon;
    QString m_trayToolTip;
};
