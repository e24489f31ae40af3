#include "zandelmainfrm.h"

#include "checkengine.h"
#include "logimages.h"
#include "progressdisplay.h"
#include "resourcestrings.h"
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
    action(QStringLiteral("Show3"))
        ->setText(resourceString(!isVisible() || isMinimized() ? QStringLiteral("sShow") : QStringLiteral("sHide")));
    // After a hidden start the last item says what it does to the work.
    if (!m_startup.bStartedVisible)
        action(QStringLiteral("Exit3"))
            ->setText(resourceString(running ? QStringLiteral("sCancel1") : QStringLiteral("sExitTray")));
    action(QStringLiteral("miPause"))->setEnabled(running);
    action(QStringLiteral("miPauseaftercurrentfile"))->setEnabled(running && !paused);
    action(QStringLiteral("miPauseaftercurrentchecksumfilecomplete"))->setEnabled(running && !paused);
    action(QStringLiteral("miSetCurrentStateOK"))->setEnabled(running && m_engine->bNewBadMissing);
    action(QStringLiteral("miPause"))->setText(m_engine->GetPauseState());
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
    if (!isVisible())
        return;
    bHidingToTray = true;
    SavedWindowState = windowState() & ~Qt::WindowMinimized;
    // Without a tray host a hidden window could not be reached again:
    // it is minimized instead and stays in the window list.
    if (trayHostAvailable())
        hide();
    else if (!isMinimized())
        showMinimized();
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
