// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badfilecommands.h"
#include "badmissingmodel.h"
#include "badmissingview.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "currentmessagedialog.h"
#include "desktopintegration.h"
#include "guihost.h"
#include "inifile.h"
#include "logimages.h"
#include "mymessagedlg.h"
#include "updatecheck.h"
#include "progressdisplay.h"
#include "progresslogmodel.h"
#include "progresslogview.h"
#include "resourcestrings.h"
#include "resultmodelswriter.h"
#include "runstatecontroller.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "summaryview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

TZandelMainFrm::TZandelMainFrm(StartParameters start, QWidget* parent)
    : QMainWindow(parent)
    , m_start(std::move(start))
{
    // Another start finds the running window by this name.
    sAppClassName = QStringLiteral("TZandelMainFrm");
    setObjectName(sAppClassName);

    m_logModel = new ProgressLogModel(m_formats, this);
    m_summaryModel = new SummaryModel(m_formats, this);
    m_badMissingModel = new BadMissingModel(this);
    m_rows = std::make_unique<ResultModelsWriter>(*m_logModel, *m_summaryModel, *m_badMissingModel);
    m_host = std::make_unique<GuiHost>(this);
    m_engine = std::make_unique<CheckEngine>(*m_host, *m_rows, m_formats);
    m_rows->setAbortRequested([this] { return m_engine->bAbort; });
    m_runState = std::make_unique<RunStateController>(*m_engine, *m_host, this);

    setupPages();
    m_progress = std::make_unique<ProgressDisplay>(*m_engine, *m_host, *m_runState, this, StatusBarDetails,
                                                   StatusBarProgress);
    setupMainMenu();
    setupMainToolBar();
    setupTrayMenu();
    setupLogMenu();
    setupSummaryMenu();
    setupBadMissingMenu();
    setupRecheckCommands();
    setupResultFileCommands();
    setupClipboardCommands();

    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setObjectName(QStringLiteral("FormShortCutEscape"));
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, this, &TZandelMainFrm::FormShortCutEscape);
    // The list menus' keys are looked up before the main menu's.
    qApp->installEventFilter(this);

    timerSH = new QTimer(this);
    timerSH->setObjectName(QStringLiteral("timerSH"));
    timerSH->setSingleShot(true);
    timerSH->setInterval(200);
    connect(timerSH, &QTimer::timeout, this, &TZandelMainFrm::timerSHTimer);
    TimerLoad = new QTimer(this);
    TimerLoad->setObjectName(QStringLiteral("TimerLoad"));
    TimerLoad->setSingleShot(true);
    TimerLoad->setInterval(100);
    connect(TimerLoad, &QTimer::timeout, this, &TZandelMainFrm::TimerLoadTimer);

    // A new run follows its newest rows again, wherever the user left the lists.
    connect(m_host.get(), &GuiHost::runningStateChanged, this, [this](bool running) {
        if (!running)
            return;
        for (ResultListView* view : std::initializer_list<ResultListView*>{ListViewProgress, ListViewSFV, ListViewBMF})
            view->setScrolledUp(false);
    });

    FormCreate();
}

TZandelMainFrm::~TZandelMainFrm() = default;

void TZandelMainFrm::FormCreate()
{
    bDontAddDuplicates = true;
    SetSendToCreate(false);
    SetSendTo(false);
    SetAppPath(false);
    setupDesktopIntegration();
    RunStartTick = m_host->tickCount();

    m_sAppTitle = CheckOptions::defaultAppTitle();
    m_progress->setAppTitle(m_sAppTitle);
    m_progress->setProductName(QStringLiteral("Zandel"));
    m_progress->setLogImages([](int index) { return LogImages::icon(index).pixmap(16, 16); });
    // The program's own picture, installed or not: the window, its dialogs
    // and the idle tray icon show it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/zandel.svg")));
    m_progress->setIdleImage(QApplication::windowIcon().pixmap(16, 16).toImage());
    if (QAction* pause = action(QStringLiteral("tbPause")))
        m_progress->setPauseGlyph(pause->icon().pixmap(16, 16));
    const std::pair<int, const char*> progressHints[] = {
        {0, "sHintCurrentFileProgress"}, {1, "sHintChecksumFileProgress"}, {2, "sHintTotalProgress"},
        {3, "sHintTimeUsed"}};
    for (const auto& [panel, hint] : progressHints) {
        if (QLabel* label = m_progress->progressPanel(panel))
            label->setToolTip(resourceString(QString::fromLatin1(hint)));
    }
    const std::pair<int, const char*> detailHints[] = {
        {0, "sHintChecksumFilesCount"}, {1, "sHintGoodFiles"}, {2, "sHintBadFiles"}, {3, "sHintMissingFiles"},
        {4, "sHintCurrentDirectory"}};
    for (const auto& [panel, hint] : detailHints) {
        if (QLabel* label = m_progress->detailsPanel(panel))
            label->setToolTip(resourceString(QString::fromLatin1(hint)));
    }

    setupSettingsHandlers();
    iCmdLineCreateType = cmdLineCreateType(m_start.params);
    createTypeItems();

    // Commands by the run state: the controller switches them on every change.
    for (const char* name : {"tbPause", "tbCancel"})
        m_runState->addEnabledWhileRunning(action(QString::fromLatin1(name)));
    m_runState->addEnabledWhileRunningNotPaused(action(QStringLiteral("tbSkip")));
    for (const char* name : {"SelectDirectory1", "tbSelectDirectory"})
        m_runState->addDisabledWhileRunning(action(QString::fromLatin1(name)));
    for (std::size_t i = 0; i < checksumTypeCount; ++i)
        m_runState->addDisabledWhileRunning(action(QStringLiteral("mi") + aCHTypes[i].sFileType));
    for (QGroupBox* group : {kwzGBTypes, gbAutodeleteList, gbAddExts, gbSkiplist, gbAdditional})
        m_runState->addDisabledWhileRunning(group);
    m_runState->setRescanCommand(action(QStringLiteral("RescanDirectory1")),
                                 tbMain->widgetForAction(action(QStringLiteral("tbRescanDirectory"))));
    m_runState->setListCommandRefresh({[this] { EnableDisableProgressLogButtons(); },
                                       [this] { EnableDisableSFVSummaryButtons(); },
                                       [this] { EnableDisableBadFilesButtons(); }});
    m_runState->setSleepGuard(m_start.sleepGuard);
    m_runState->setPreventSleepSwitch(findChild<QCheckBox*>(QStringLiteral("cbPreventSleepMode")));
    // The tool button of "Rescan" keeps its own hint, set by the run state.
    action(QStringLiteral("tbRescanDirectory"))->setToolTip(QString());

    EnableDisableProgressLogButtons();
    EnableDisableMainButtons();
    CreateButtons(pumCTC, tbProgress);
    setupSummaryCommands();
    CreateButtons(pumSFVSummary, tbSummary);
    CreateButtons(pumBMF, tbBMF);
    EnableDisableSFVSummaryButtons();
    EnableDisableBadFilesButtons();
    EnableDisableProgressLogButtons();

    m_logModel->clear();
    clearSummaryList();
    SetRunning(false);
    copyPauseItems();

    CheckIniFileLoc(MyIniFile, m_start.iniLocation);
    // Start-up collects its writes in memory; they reach the disk with the
    // settings written at close, or with the first write made at once.
    MyIniFile->setAutoSave(false);
    readTypeSettings();
    setupTrayIcon();
    m_progress->UpdateTrayIcon();
    readOptionSettings();
    applyTaskPrioAtStart();
    pcSettings->setCurrentIndex(0);

    // The built-in texts first; the start language is applied below.
    setWindowTitle(m_sAppTitle);
    DynCheckBoxCaptions();
    readListOptionSettings();
    setupHelpMenu();
    ReloadHistory();
    LoadColumnsOrder(ListViewSFV, QStringLiteral("ListViewSFV"));
    LoadColumnsOrder(ListViewBMF, QStringLiteral("ListViewBMF"));
    FillMenu(miBadMissingFilesColumns, pumCopyBMFColumn, clbBMFColumns, ListViewBMF, QStringLiteral("ListViewBMF"));
    FillMenu(miChecksumHashSummaryColumns, pumCopySFVColumn, clbSFVColumns, ListViewSFV,
             QStringLiteral("ListViewSFV"));
    updateColourRule();
    cbShowColumnHintsClick();
    showSettingsLocation();
    setupLanguages();

    const bool quitOnEscape = findChild<QCheckBox*>(QStringLiteral("cbQuitOnEscape"))->isChecked();
    action(QStringLiteral("Exit1"))->setShortcut(quitOnEscape ? QKeySequence(Qt::Key_Escape) : QKeySequence());
    connect(findChild<QCheckBox*>(QStringLiteral("cbQuitOnEscape")), &QCheckBox::toggled, this, [this](bool on) {
        action(QStringLiteral("Exit1"))->setShortcut(on ? QKeySequence(Qt::Key_Escape) : QKeySequence());
    });
    connect(findChild<QCheckBox*>(QStringLiteral("cbAllowmultipleInstances")), &QCheckBox::clicked, this,
            &TZandelMainFrm::SetAllowmultipleInstances);
    for (const char* name : {"cbCloseAfterOKCheck", "cbCloseAfterOKCreation", "cbStartMinimized", "cbMinimizeToTray"}) {
        connect(findChild<QCheckBox*>(QString::fromLatin1(name)), &QCheckBox::toggled, this, [this] {
            bCloseAfterOKCheck = findChild<QCheckBox*>(QStringLiteral("cbCloseAfterOKCheck"))->isChecked();
            bCloseAfterOKCreation = findChild<QCheckBox*>(QStringLiteral("cbCloseAfterOKCreation"))->isChecked();
            bStartHidden = findChild<QCheckBox*>(QStringLiteral("cbStartMinimized"))->isChecked();
            SetMinimizeToTray(findChild<QCheckBox*>(QStringLiteral("cbMinimizeToTray"))->isChecked());
        });
    }

    m_startup = scanStartupCommandLine(m_start.params, bStartHidden);
    sCmdLinePath = m_startup.sCmdLinePath;
    showTrayIcon();

    readFormGeometry();
    if (m_maximizedAtStart)
        setWindowState(windowState() | Qt::WindowMaximized);
    applyStartPage();

    MyIniFile->setAutoSave(true);
    // The start's own writes (among them AllowMultipleInstances) make the
    // file on a first start, so that a second start finds it.
    MyIniFile->save();
    timerSH->start();
}

void TZandelMainFrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!bFirstShowDone)
        FormShow();
}

// timerSH gives the window the time to appear before the command line's
// job starts. Once it has painted (or, at a visible start, once it is
// shown), that time is spent: the job starts at once instead of waiting out
// the rest of the interval. A hidden start never paints and keeps the
// interval.
void TZandelMainFrm::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (bFirstPaintDone)
        return;
    bFirstPaintDone = true;
    // Queued, so the painted window reaches the screen before the job runs.
    QTimer::singleShot(0, this, [this] {
        if (timerSH->isActive())
            timerSHTimer();
    });
}

void TZandelMainFrm::FormShow()
{
    // Making the window stay on top shows it once more; that is no first showing.
    bFirstShowDone = true;
    SetAlwaysOnTop(MyIniFile->ReadBool(QString::fromLatin1(kSectionOptions), QStringLiteral("AlwaysOnTop"), false));
    setWindowTitle(m_sAppTitle);
    autoCheckForNewVersion();
    if (QString::fromLatin1(metaObject()->className()) != sAppClassName) {
        QMessageBox::critical(this, m_sAppTitle, resourceString(QStringLiteral("sClassnameMismatch")));
        m_engine->AutoClosePending = true;
        close();
        return;
    }
    m_engine->UpdateStatusbar();
    ListViewResize(ListViewSFV);
    ListViewResize(ListViewBMF);
}

bool TZandelMainFrm::FormCloseQuery()
{
    if (m_engine->Running() && !m_closeConfirmed) {
        bringToFront();
        if (MyMessageDlg::ask(resourceString(QStringLiteral("sReallyStopAndQuit")), mtConfirmation, mbOK | mbCancel,
                              this)
            != mrOk) {
            m_engine->SetPaused(false);
            return false;
        }
    }
    m_engine->bAbort = true;
    m_engine->SetPaused(false);
    m_engine->AutoClosePending = false;
    return true;
}

void TZandelMainFrm::terminationRequested()
{
    // Nobody may be there to answer a question, as when the session ends.
    m_closeConfirmed = true;
    close();
}

void TZandelMainFrm::closeEvent(QCloseEvent* event)
{
    if (m_settingsWritten) {
        event->accept();
        return;
    }
    // A close that the program itself asks for while the left button alone
    // is held (a drag in progress) is refused; the window manager's close box
    // is not held back.
    const bool dragging =
        !m_closeConfirmed && !event->spontaneous() && QGuiApplication::mouseButtons() == Qt::LeftButton;
    if (dragging || !FormCloseQuery()) {
        m_bClosing = false;
        event->ignore();
        return;
    }
    m_bClosing = true;
    FormClose();
    event->accept();
    emit closed();
}

void TZandelMainFrm::FormClose()
{
    timerSH->stop();
    TimerLoad->stop();
    m_updateChecker->cancel();
    // A settings file that cannot be written is left as it was: the first
    // failure ends the writing, without a word.
    writeSettings();
    m_settingsWritten = true;
}

void TZandelMainFrm::FormShortCutEscape()
{
    if (m_resultCommandActive) {
        m_engine->bAbort = true;
        return;
    }
    if (m_engine->autoCloseCountingDown() || m_engine->Running()) {
        m_engine->escapePressed();
        return;
    }
    if (findChild<QCheckBox*>(QStringLiteral("cbQuitOnEscape"))->isChecked())
        close();
}

namespace {

// The digit key under a shifted symbol. X11 and Wayland report Shift+1 as
// "!" (on a US layout): the key's position tells the digit, its keycodes 10
// to 19 standing for 1 to 9 and 0; elsewhere the US layout's symbols do.
Qt::Key digitUnderShift(const QKeyEvent& key)
{
    if (!(key.modifiers() & Qt::ShiftModifier) || (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9))
        return Qt::Key_unknown;
    const QString platform = QGuiApplication::platformName();
    const quint32 code = key.nativeScanCode();
    if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) && code >= 10
        && code <= 19)
        return code == 19 ? Qt::Key_0 : Qt::Key(Qt::Key_1 + int(code - 10));
    static const char16_t shifted[] = u")!@#$%^&*(";
    for (int digit = 0; digit < 10; ++digit) {
        if (key.key() == int(shifted[digit]))
            return Qt::Key(Qt::Key_0 + digit);
    }
    return Qt::Key_unknown;
}

}  // namespace

QAction* TZandelMainFrm::popupShortcut(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    const Qt::Key digit = digitUnderShift(key);
    const QKeySequence pressedDigit =
        digit == Qt::Key_unknown ? QKeySequence() : QKeySequence(QKeyCombination(key.modifiers(), digit));
    // The lists' menus take their keys on every page, so Ctrl+S saves the
    // log from the summary page too. Only a key without Ctrl or Alt (Del)
    // stays with the menu of the list that is shown: pressed in another
    // list, it must not remove rows the user cannot even see.
    const bool plainKey = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const std::pair<const QMenu*, const QWidget*> menus[] = {{pumCTC, tsLog}, {pumSFVSummary, tsSFV}, {pumBMF, tsTree}};
    for (const auto& [menu, page] : menus) {
        if (plainKey && pcMain->currentWidget() != page)
            continue;
        QList<QAction*> items = menu->actions();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QAction* item = items[i];
            if (item->menu()) {
                items.append(item->menu()->actions());
                continue;
            }
            if (!item->isSeparator() && item->isEnabled() && !item->shortcut().isEmpty()
                && (item->shortcut() == pressed || (!pressedDigit.isEmpty() && item->shortcut() == pressedDigit)))
                return item;
        }
    }
    return nullptr;
}

bool TZandelMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Each pop-up menu of the lists, in turn, may take a key before the main
    // menu does; but an edit box keeps its keys. The menus' own shortcuts
    // are bound to nothing that takes the focus, so the same key in the main
    // menu is never ambiguous.
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        // A dialog of the program opens or closes: the tray menu follows.
        // Queued, so that it sees the dialog's end once its caller has
        // taken its answer.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget->inherits("QDialog"))
            QTimer::singleShot(0, this, &TZandelMainFrm::pumTrayPopup);
        return QMainWindow::eventFilter(watched, event);
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A key the edit box leaves unused travels on to its parents: the focus
    // tells where it was pressed.
    if (!widget || widget->window() != this || qobject_cast<QLineEdit*>(widget)
        || qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        return QMainWindow::eventFilter(watched, event);
    QAction* item = popupShortcut(*static_cast<QKeyEvent*>(event));
    if (!item)
        return QMainWindow::eventFilter(watched, event);
    event->accept();
    if (type == QEvent::KeyPress)
        item->trigger();
    return true;
}

void TZandelMainFrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TZandelMainFrm::FormResize()
{
    if (!ListViewSFV)
        return;
    ListViewResize(ListViewSFV);
    ListViewResize(ListViewBMF);
    ListViewProgress->followNewest();
    ListViewSFV->followNewest();
}

void TZandelMainFrm::pcMainChange(int index)
{
    QWidget* page = pcMain->widget(index);
    if (page == tsLog) {
        ListViewProgress->followNewest();
    } else if (page == tsSFV) {
        ListViewResize(ListViewSFV);
        ListViewSFV->followNewest();
    } else if (page == tsTree) {
        ListViewResize(ListViewBMF);
        ListViewBMF->followNewest();
    } else if (page == tsSettings) {
        FillMenu(miChecksumHashSummaryColumns, pumCopySFVColumn, clbSFVColumns, ListViewSFV,
                 QStringLiteral("ListViewSFV"));
    }
}

bool TZandelMainFrm::IsOtherFormVisible() const
{
    const QDialog* message = qobject_cast<const QDialog*>(CurrentMessageDialog());
    return bCommonDialogOpen || (message && message->isVisible()) || QApplication::activeModalWidget() != nullptr;
}

void TZandelMainFrm::EnableDisableMainButtons()
{
    m_runState->EnableDisableMainButtons();
}

void TZandelMainFrm::SetRunning(bool Value)
{
    m_runState->SetRunning(Value);
}

void TZandelMainFrm::SetPaused(bool Value)
{
    m_runState->SetPaused(Value);
}

void TZandelMainFrm::SetbyType(eChecksumType Value)
{
    m_runState->SetbyType(Value);
}

void TZandelMainFrm::SetNothingToCheck(bool Value)
{
    m_runState->SetNothingToCheck(Value);
}

void TZandelMainFrm::SetLastError(const QString& Value)
{
    m_runState->SetLastError(Value);
}

void TZandelMainFrm::SetBadMissingTotal(int Value)
{
    m_runState->SetBadMissingTotal(Value);
}

void TZandelMainFrm::SetAlwaysOnTop(bool Value)
{
    fAlwaysOnTop = Value;
    action(QStringLiteral("AlwaysOnTop1"))->setChecked(Value);
    if (Value == windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flag hides the window; show it again where it was.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, Value);
    if (visible) {
        show();
        bringToFront();
    }
}

void TZandelMainFrm::Exit1Click()
{
    close();
}

void TZandelMainFrm::AlwaysOnTop1Click()
{
    SetAlwaysOnTop(!fAlwaysOnTop);
}

