// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "logimages.h"
#include "progressdisplay.h"
#include "resourcestrings.h"
#include "retranslate.h"
#include "resultmodelswriter.h"
#include "guihost.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

void TZandelMainFrm::setupTrayIcon()
{
    ZandelTrayIcon = new QSystemTrayIcon(this);
    ZandelTrayIcon->setObjectName(QStringLiteral("ZandelTrayIcon"));
    ZandelTrayIcon->setContextMenu(pumTray);
    connect(ZandelTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            ZandelTrayIconClick();
    });
    connect(m_progress.get(), &ProgressDisplay::trayIconChanged, this, &TZandelMainFrm::trayIconChanged);
    // Tray hosts draw the menu from what was exported last and may never say
    // that it opens, so its captions and enabling follow every state change.
    connect(pumTray, &QMenu::aboutToShow, this, &TZandelMainFrm::pumTrayPopup);
    connect(m_host.get(), &GuiHost::runningStateChanged, this, &TZandelMainFrm::pumTrayPopup);
    // The engine reports its pause state before every file: the menu is
    // refreshed only when that report may change what it shows.
    connect(m_host.get(), &GuiHost::pausedStateChanged, this, [this] {
        if (m_engine->Paused() != m_trayMenuPaused || m_engine->bNewBadMissing != m_trayMenuNewBadMissing)
            pumTrayPopup();
    });

    QAction* hide = makeAction(QStringLiteral("HideToTray1"), QStringLiteral("sHideToTray1"), QKeySequence(Qt::Key_F9));
    connect(hide, &QAction::triggered, this, &TZandelMainFrm::HideToTray1Click);
    File1->insertAction(action(QStringLiteral("Exit1")), hide);
    File1->insertSeparator(action(QStringLiteral("Exit1")));

    // A tray host may come and go with the desktop's panel; the hiding
    // command is offered only while there is one.
    m_trayHostTimer = new QTimer(this);
    m_trayHostTimer->setObjectName(QStringLiteral("timerTrayHost"));
    m_trayHostTimer->setInterval(1000);
    connect(m_trayHostTimer, &QTimer::timeout, this, &TZandelMainFrm::updateTrayHostCommands);
    m_trayHostTimer->start();
    updateTrayHostCommands();
}

void TZandelMainFrm::updateTrayHostCommands()
{
    action(QStringLiteral("HideToTray1"))->setEnabled(trayHostAvailable());
}

void TZandelMainFrm::showAtStart()
{
    if (m_startup.bStartedVisible) {
        show();
        // The window is mapped: the job's first pump paints it, so the job
        // waits neither for that paint nor for the display server to take
        // the first frame (which costs the window a round trip to it).
        QTimer::singleShot(0, this, [this] {
            if (timerSH->isActive())
                timerSHTimer();
        });
    } else if (!trayHostAvailable())
        showMinimized();
    // With a tray host a hidden start leaves the window to the tray icon.
    pumTrayPopup();
}

void TZandelMainFrm::showTrayIcon()
{
    ZandelTrayIcon->setToolTip(m_sAppTitle);
    m_progress->setTrayIconActive(true);
    // The icon first: a tray icon shown without one is refused.
    m_progress->UpdateTrayIcon();
    ZandelTrayIcon->show();
    pumTrayPopup();
}

void TZandelMainFrm::trayIconChanged(const QIcon& icon, const QString& toolTip)
{
    // Every change travels to the tray host with its pixmaps; a blinking
    // icon would otherwise send one twice a second that changes nothing.
    const QImage image = icon.pixmap(16, 16).toImage();
    if (image != m_trayImageShown || m_trayImageShown.isNull()) {
        m_trayImageShown = image;
        ZandelTrayIcon->setIcon(icon);
    }
    if (toolTip != ZandelTrayIcon->toolTip())
        ZandelTrayIcon->setToolTip(toolTip);
}

bool TZandelMainFrm::trayHostAvailable() const
{
    return m_start.trayAvailable ? m_start.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TZandelMainFrm::ZandelTrayIconClick()
{
    Show3Click();
}

void TZandelMainFrm::pumTrayPopup()
{
    if (!pumTray)
        return;
    const bool running = m_engine->Running();
    const bool paused = m_engine->Paused();
    m_trayMenuPaused = paused;
    m_trayMenuNewBadMissing = m_engine->bNewBadMissing;
    // Bound, so a language switch shows the state in the new language.
    bindText(action(QStringLiteral("Show3")),
             !isVisible() || isMinimized() ? QStringLiteral("sShow") : QStringLiteral("sHide"));
    // After a hidden start the last item says what it does to the work.
    if (!m_startup.bStartedVisible)
        bindText(action(QStringLiteral("Exit3")), running ? QStringLiteral("sCancel1") : QStringLiteral("sExitTray"));
    // The tray host draws the menu itself, past any modal dialog: while one
    // of the program's dialogs is open, the menu offers nothing.
    const bool free = !IsOtherFormVisible();
    action(QStringLiteral("Show3"))->setEnabled(free);
    action(QStringLiteral("Exit3"))->setEnabled(free);
    action(QStringLiteral("miPause"))->setEnabled(free && running);
    action(QStringLiteral("miPauseaftercurrentfile"))->setEnabled(free && running && !paused);
    action(QStringLiteral("miPauseaftercurrentchecksumfilecomplete"))->setEnabled(free && running && !paused);
    action(QStringLiteral("miSetCurrentStateOK"))->setEnabled(free && running && m_engine->bNewBadMissing);
    action(QStringLiteral("miPause"))->setText(m_engine->GetPauseState());
}

void TZandelMainFrm::Exit3Click()
{
    // The menu may have been drawn before the dialog opened.
    if (IsOtherFormVisible())
        return;
    Exit1Click();
}

void TZandelMainFrm::Show3Click()
{
    if (m_engine->AutoClosePending) {
        m_engine->AutoClosePending = false;
        m_rows->AddToMemo(resourceString(QStringLiteral("sTerminationStopped")), QString(), QString(), QString(), true,
                          false, eliWarning);
    }
    if (bHidingToTray || IsOtherFormVisible())
        return;
    if (isVisible() && (fMinimizeToTray || !isMinimized()))
        HideToTray1Click();
    else
        showFromTray();
}

void TZandelMainFrm::showFromTray()
{
    setWindowState(SavedWindowState & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    pumTrayPopup();
}

void TZandelMainFrm::HideToTray1Click()
{
    // Without a tray host a hidden window could not be reached again, and a
    // minimized one neither under a window manager without a task bar.
    if (!isVisible() || !trayHostAvailable())
        return;
    bHidingToTray = true;
    SavedWindowState = windowState() & ~Qt::WindowMinimized;
    hide();
    bHidingToTray = false;
    m_progress->UpdateTrayIcon();
    pumTrayPopup();
}

void TZandelMainFrm::SetMinimizeToTray(bool Value)
{
    fMinimizeToTray = Value;
}

void TZandelMainFrm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized() && fMinimizeToTray && !bHidingToTray && trayHostAvailable()) {
        // Hiding inside the state change confuses some window managers.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                HideToTray1Click();
        });
    }
    pumTrayPopup();
}
