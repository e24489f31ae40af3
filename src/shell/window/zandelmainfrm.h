// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checksumtypes.h"
#include "commandline.h"
#include "formatsettings.h"
#include "rowsort.h"
#include "settingsfile.h"

#include <QByteArrayList>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <QPointer>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

class BadFileCommands;
class BadMissingModel;
class BadMissingView;
class CheckEngine;
class DesktopIntegration;
struct ShellEntry;
class GuiHost;
class ProgressDisplay;
class ProgressLogModel;
class ProgressLogView;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QShortcut;
class QStatusBar;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWindow;
class ResultListView;
class ResultModelsWriter;
class RunStateController;
class SummaryModel;
class TfrmAbout;
class TfrmUpdate;
class UpdateChecker;
enum class UpdateOutcome;
class SummaryView;
class TIniFile;
class QTreeWidgetItem;
class TfrmAddFiles;
class TKWZTntHistory;
class TSystemCritical;
struct CheckOptions;
struct SummaryRow;

// The program's main window: menus and tool bars, the four pages (progress
// log, summary, bad and missing files, settings), both status bars, and the
// owner of the check engine with its models, host, run state and progress
// display. It is created once per program; FormCreate runs in the
// constructor, FormClose when the window closes.
class TZandelMainFrm : public QMainWindow {
    Q_OBJECT

public:
    // What the window is started with. The settings file is located by the
    // environment's rule; tests point it into a folder of their own.
    struct StartParameters {
        QStringList params;  // the command line after the program, made absolute
        IniLocationEnvironment iniLocation = IniLocationEnvironment::current();
        TSystemCritical* sleepGuard = nullptr;  // the program's sleep guard, or none
        QString languageFolder;                 // the language files' folder; empty: the program's
        // Whether a tray host shows the icon now; by default Qt's answer.
        std::function<bool()> trayAvailable;
        // How a thread's nice value is set and read; by default the system's.
        std::function<int(int tid, int nice)> setThreadNice;
        std::function<int(int tid)> getThreadNice;
        // How the window manager is asked to move the window; by default Qt's.
        std::function<bool(QWindow*)> startSystemMove;
    };

    explicit TZandelMainFrm(StartParameters start, QWidget* parent = nullptr);
    ~TZandelMainFrm() override;

    // ---- What the program and the tests reach ----
    CheckEngine& engine() { return *m_engine; }
    RunStateController& runState() { return *m_runState; }
    ProgressDisplay& progressDisplay() { return *m_progress; }
    ProgressLogModel& progressLogModel() { return *m_logModel; }
    SummaryModel& summaryModel() { return *m_summaryModel; }
    BadMissingModel& badMissingModel() { return *m_badMissingModel; }
    TIniFile& settings() { return *MyIniFile; }

    QString sAppTitle() const { return m_sAppTitle; }
    // The window is shown by the start; false for a hidden start.
    bool bStartedVisible() const { return m_startup.bStartedVisible; }
    // The options of the next request, taken from the settings controls.
    CheckOptions checkOptionsFromControls() const;

    // ---- Life cycle ----
    bool IsOtherFormVisible() const;
    void EnableDisableMainButtons();
    // The system asks the program to end (a termination signal): the window
    // closes without asking, a running check stops and the settings are
    // written.
    void terminationRequested();
    bool bClosing() const { return m_bClosing; }

    // ---- Run state (the run-state controller holds the window's side) ----
    void SetRunning(bool Value);
    void SetPaused(bool Value);
    void SetbyType(eChecksumType Value);
    void SetNothingToCheck(bool Value);
    void SetLastError(const QString& Value);
    void SetBadMissingTotal(int Value);
    void SetAlwaysOnTop(bool Value);
    void SetAllowmultipleInstances(bool Value);

    // ---- Job entry points ----
    // A message of a second start: WM_REMOTECOMMANDLINE with its parameters,
    // or WM_RESTOREINSTANCE.
    void handOverReceived(int code, const QByteArrayList& params);
    // WM_REMOTECOMMANDLINE would be dropped now: a run is active, multiple
    // instances are allowed, or one of the program's dialogs is open.
    bool refusesRemoteCommandLine() const;
    // Files and folders dropped on the window, with the keys held.
    void WMDropFiles(const QStringList& items, Qt::KeyboardModifiers modifiers);
    // A check of one file, or one folder (walked), as a request of its own.
    void checkPath(const QString& path);

    // ---- Tray icon and window presence ----
    // Shows the window as the start asks: normally, or for a hidden start
    // left to the tray icon, or minimized when no tray host is there.
    void showAtStart();
    bool trayHostAvailable() const;
    void HideToTray1Click();
    void Show3Click();
    void pumTrayPopup();

signals:
    // The window has closed and written its settings: the program may end.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- Life cycle ----
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormShortCutEscape();
    QAction* popupShortcut(const QKeyEvent& key) const;
    void FormResize();
    void pcMainChange(int index);
    void Exit1Click();
    void AlwaysOnTop1Click();

    // ---- Menus and tool bars ----
    QAction* makeAction(const QString& name, const QString& textName, const QKeySequence& shortcut = {},
                        const QString& iconName = {}, int fallbackIcon = -1);
    QAction* action(const QString& name) const;
    void setupMainMenu();
    void setupMainToolBar();
    void createTypeItems();
    void setupTrayMenu();
    void copyPauseItems();
    void setupLogMenu();
    void setupSummaryMenu();
    void setupBadMissingMenu();
    void CreateButtons(QMenu* source, QToolBar* target);
    void EnableDisableProgressLogButtons();
    void EnableDisableSFVSummaryButtons();
    void EnableDisableBadFilesButtons();
    void FillMenu(QMenu* visibilityMenu, QMenu* copyMenu, QListWidget* checkList, ResultListView* view,
                  const QString& listName);
    void ShowHideColumn(ResultListView* view, QListWidget* checkList, QMenu* visibilityMenu, int position,
                        bool visible);
    void ListViewResize(ResultListView* target);
    void openPath(const QString& path);
    bool CheckEditFileAppPath();
    void editChecksumFile(const QString& path);
    void mmiPauseMainClick();
    void File1Click();
    void SetSendTo(bool Value);
    void SetSendToCreate(bool Value);
    void SetAppPath(bool Value);

    // ---- Sorting, colours, selection and order of the result lists ----
    void setupSummaryCommands();
    void ListViewSFVColumnClick(int column);
    void ListViewBMFColumnClick(int column);
    // Sorts the summary list as the last header click asked, unless a run is active.
    void sortSummaryList();
    void selectSummaryRowsBy(int kind);
    void SelectAllBadFolders();
    void RandomFoldersLimited1Click();
    bool MyInputQuery(const QString& ACaption, const QString& APrompt, QString& Value);
    void MoveSFVItemUp();
    void MoveSFVItemDown();
    void moveSummaryRows(int step);
    void removeSummaryRows(const std::function<bool(const SummaryRow&)>& drop);
    void cbShowColumnHintsClick();
    void updateColourRule();

    // ---- Pages ----
    void setupPages();
    void setupLogPage();
    void setupSummaryPage();
    void setupBadMissingPage();
    void setupSettingsPages();
    void startWindowMove();
    QWidget* setupVisualPage();
    QWidget* setupTabsheetsPage();
    QWidget* setupSkiplistTypesPage();
    QWidget* setupLanguagesPage();
    QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& textName);
    QGroupBox* makeRadioGroup(QWidget* parent, const QString& name, const QString& titleName,
                              const QStringList& itemNames);
    void DynCheckBoxCaptions();
    void FillColumnBox();
    void TypesToCheckClick(int index);
    void cbSkipListTypesChange();
    void cbAddExtsChange();
    void cbChecksummCommentChange();
    void SetListviewFont(const QFont& font, const QColor& colour);
    void edFontClick();
    void pnlSPCColorClick();
    void setSPCColor(const QColor& colour);

    // ---- Desktop integration ----
    void setupDesktopIntegration();
    void refreshDesktopIntegrationState();
    void reportDesktopResult(const QString& error);
    void toggleShellEntry(const ShellEntry& entry);
    void cbReggedTypesClick(int type);
    void sbAddRemoveContextClick();
    void sbAddRemoveContextCheckClick();
    void sbAddToAppPathClick();
    void sbAddToContextClick();
    void sbAddCreateToContextClick();

    // ---- Settings page handlers ----
    void setupSettingsHandlers();
    void btnSetEditChecksumFileAppClick();
    void rgTaskPrioClick(int item, bool interactive);
    void applyTaskPrioAtStart();
    void lblIniLocClick();
    void showSettingsLocation();
    void edSpCChange();

    // ---- Tray icon ----
    void setupTrayIcon();
    void showTrayIcon();
    void trayIconChanged(const QIcon& icon, const QString& toolTip);
    void ZandelTrayIconClick();
    void Exit3Click();
    void updateTrayHostCommands();
    void showFromTray();
    void SetMinimizeToTray(bool Value);

    // ---- Skip-list, additional-extension and auto-delete editors ----
    void setupListEditors();
    void showEntryError(const QString& message);
    bool AddToListBox(QListWidget* lb, const QString& newItem);
    void UpdateSkipContent();
    void updateAddExtContent();
    void EditSkipFileChange();
    void addEditedEntry(QLineEdit* edit, QListWidget* list, const QString& refusal);
    void selectLastEntry(QListWidget* list);
    void btnAddSKIPClick();
    void btnDeleteSKIPClick();
    void lbSkipFilesClick();
    void btnSkiplistCopyClick();
    void btnSkiplistPasteClick();
    void btnAddExtsClick();
    void btnDelExtsClick();
    void btnAddAutodeleteFileClick();
    void DeleteItem(QListWidget* list);
    void dropOnListEditor(QListWidget* list, const QString& item);

    // ---- Settings ----
    void readTypeSettings();
    void readOptionSettings();
    void readListOptionSettings();
    void readFormGeometry();
    void applyStartPage();
    bool writeSettings();
    bool writeControlSetting(const SettingKey& key);
    void writeDialogIndexes(const CheckOptions& before);
    void LoadColumnsOrder(ResultListView* view, const QString& listName);
    bool SaveColumnsOrder(ResultListView* view, const QString& listName);
    QWidget* controlByName(const QString& name) const;

    // ---- Jobs ----
    void SelectDirectory1Click();
    void RescanDirectory1Click();
    void CreateChecksumFileClick(int type);
    void timerSHTimer();
    void TimerLoadTimer();
    void WMRemoteCommandLine(const QStringList& params);
    void WMRestoreInstance();
    void bringToFront();
    void prepareRequest();
    void runCreationRequest(const std::function<void()>& creation);
    void logMissingPaths(const QStringList& paths);
    void addPendingSummaryRow(const QString& sSFV);
    void clearSummaryList();
    void dropOnSettingsPage(const QString& item);
    void dropOnSummaryPage(const QStringList& items);
    void dropForChecks(const QStringList& items, Qt::KeyboardModifiers modifiers);

    // ---- Languages, update check, about box and help ----
public:
    void MyLanguageClick(int index);
    int iActiveLanguageIndex() const { return m_language; }
    UpdateChecker& updateChecker() { return *m_updateChecker; }
    void Cbec1Click();
    void About1Click();
    TfrmAbout* aboutBox() const;
    TfrmUpdate* updateForm() const;
    // The update description's address; empty: no contact at all.
    QUrl updateAddress() const;

private:
    void setupLanguages();
    void fillLanguageMenuAndList();
    void retranslateWindow();
    void refreshToolButtonHints();
    void RefreshButtons(QMenu* source, QToolBar* target);
    void tsLanguagesShow();
    void lvAvailableLanguagesSelectItem();
    void ChooseLanguage1Click();
    void ContactTheAuthor1Click();
    void pumLanguagesPopup();
    void setupHelpMenu();
    void miHelpAndInfoClick();
    void miVisitWebsiteClick();
    void CallCheckForNewVersion(bool userStarted);
    void autoCheckForNewVersion();
    void ShowUpdateResult(UpdateOutcome outcome);
    void ShowUpdateForm();
    QString websiteAddress() const;

    // ---- Recheck commands and validations against another list ----
    void setupRecheckCommands();
    void pumSFVRecheckAllClick();
    void pumRecheckExistanceOfFilesClick();
    void pumSFVRecheckAllFailedClick();
    void pumSFVRecheckSelectedClick(bool strip);
    void pumSFVRecheckChosenFilesClick();
    void pumReCheckselectedfileClick();
    void pumSpecialValidationsClick();
    void miSVClipSrrdbClick();
    void pumSFVValidationagainstacertainfileClick();

    // ---- Result files: saved lists, actions on bad files, folder moves ----
    void setupResultFileCommands();
    void pumSFVSaveListClick();
    void pumSFVLoadListClick();
    void pumBMFSaveListClick();
    void pumBMFLoadListClick();
    void pumBMFDeleteFileClick();
    void pumBMFDeleteFolderClick();
    void pumDeleteAllFilesClick();
    void pumBMFMoveBadMissingFilesClick();
    void pumBMFTryToFindAndRenameMissingFilesClick();
    void pumSFVDeleteSelectedFolders1Click();
    void pumSFVDeleteAllBadFoldersIntoRecycleBinClick();
    void pumBMFFilePropertiesClick();
    void pumSFVFilePropertiesClick();
    void PropertiesDialog(const QString& Filename);
    bool SelectTargetFolder(const QString& caption, QString& folder);
    bool MoveDirs(int iType, bool bMoveAll, const QString& sFolder, const QString& miName, bool bCopyMode);
    void AddMoveContext(QMenu* mi, const QString& IniSection);
    void MoveHistoryChange();
    void ReloadHistory();
    void SaveHistory();
    void CheckMoveLocs(QMenu* mi);
    void moveSubentryClicked(QAction* item);
    // A folder setting of the move targets, or home when it is none.
    QString storedTargetFolder(const QString& key) const;

    // ---- Clipboard export ----
    void setupClipboardCommands();
    void copyPathOfRow(const QString& path, int list, bool filenameDisabled);
    void CopySFVColumn(QAction* item);
    void CopyBMFColumn(QAction* item);
    void pumCopySFVColumnClick();
    void CopyMBInfo(ResultListView* source);
    void exportChecksumContent(bool toFile);

    // ---- Owned parts ----
    StartParameters m_start;
    FormatSettings m_formats;
    ProgressLogModel* m_logModel = nullptr;
    SummaryModel* m_summaryModel = nullptr;
    BadMissingModel* m_badMissingModel = nullptr;
    std::unique_ptr<ResultModelsWriter> m_rows;
    std::unique_ptr<GuiHost> m_host;
    std::unique_ptr<CheckEngine> m_engine;
    std::unique_ptr<RunStateController> m_runState;
    std::unique_ptr<ProgressDisplay> m_progress;
    std::unique_ptr<TIniFile> MyIniFile;
    std::unique_ptr<DesktopIntegration> m_desktop;

    // ---- Layout ----
    QHash<QString, QAction*> m_actions;
    QTabWidget* pcMain = nullptr;
    QWidget* tsLog = nullptr;
    QWidget* tsSFV = nullptr;
    QWidget* tsTree = nullptr;
    QWidget* tsSettings = nullptr;
    QTabWidget* pcSettings = nullptr;
    ProgressLogView* ListViewProgress = nullptr;
    SummaryView* ListViewSFV = nullptr;
    BadMissingView* ListViewBMF = nullptr;
    QToolBar* tbMain = nullptr;
    QToolBar* tbProgress = nullptr;
    QToolBar* tbSummary = nullptr;
    QToolBar* tbBMF = nullptr;
    QStatusBar* StatusBarDetails = nullptr;
    QStatusBar* StatusBarProgress = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Create1 = nullptr;
    QMenu* mmiPauseMain = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* miChecksumHashSummaryColumns = nullptr;
    QMenu* miBadMissingFilesColumns = nullptr;
    QMenu* Registry1 = nullptr;
    QMenu* Language1 = nullptr;
    QMenu* miHelpAndInfo = nullptr;
    QMenu* pumCTC = nullptr;
    QMenu* pumSFVSummary = nullptr;
    QMenu* pumBMF = nullptr;
    QMenu* pumTray = nullptr;
    QSystemTrayIcon* ZandelTrayIcon = nullptr;
    QTimer* m_trayHostTimer = nullptr;
    QImage m_trayImageShown;
    // What the tray menu last showed of the engine's state.
    bool m_trayMenuPaused = false;
    bool m_trayMenuNewBadMissing = false;
    Qt::WindowStates SavedWindowState = Qt::WindowNoState;
    bool bHidingToTray = false;
    QMenu* miPauseMain = nullptr;
    QMenu* pumCopySFVColumn = nullptr;
    QMenu* pumCopyBMFColumn = nullptr;
    QMenu* pumSFVReCreateChecksumFiles = nullptr;
    QMenu* Select1 = nullptr;
    QMenu* pumSpecialValidations = nullptr;
    QShortcut* m_escape = nullptr;
    QTimer* timerSH = nullptr;
    QTimer* TimerLoad = nullptr;
    TfrmAddFiles* frmAddFiles = nullptr;
    std::unique_ptr<BadFileCommands> m_badFileCommands;
    TKWZTntHistory* MoveHistory = nullptr;
    // A long result command runs and lets events through: ESC stops it.
    bool m_resultCommandActive = false;
    // The folder the list and export dialogs used last; empty at first.
    QString m_resultDialogFolder;

    // Settings pages: the controls the code reads besides their names.
    QGroupBox* kwzGBTypes = nullptr;
    QGroupBox* kwzGBReggedTypes = nullptr;
    QGroupBox* gbSkiplist = nullptr;
    QGroupBox* gbAddExts = nullptr;
    QGroupBox* gbAutodeleteList = nullptr;
    QGroupBox* gbAdditional = nullptr;
    QGroupBox* gbLanguages = nullptr;
    QList<QCheckBox*> m_typeBoxes;
    QList<QCheckBox*> m_reggedTypeBoxes;
    QComboBox* cbSkipListTypes = nullptr;
    QCheckBox* cbEnableSkipList = nullptr;
    QListWidget* lbSkipFiles = nullptr;
    QComboBox* cbAddExts = nullptr;
    QListWidget* lbAddExts = nullptr;
    QComboBox* cbChecksummComment = nullptr;
    QLineEdit* edChecksummComment = nullptr;
    QListWidget* lbAutodeleteFiles = nullptr;
    QLineEdit* EditSkipFile = nullptr;
    QLineEdit* EditAddExts = nullptr;
    QLineEdit* edAutoDeletefilename = nullptr;
    QListWidget* clbSFVColumns = nullptr;
    QListWidget* clbBMFColumns = nullptr;
    QLabel* lblSFVColumns = nullptr;
    QLabel* lblBMFColumns = nullptr;
    QComboBox* cbSizeColumnUnit = nullptr;
    QComboBox* cbSpeedColumnUnit = nullptr;
    QComboBox* cbColumnSPC = nullptr;
    QComboBox* cbVergleich = nullptr;
    QComboBox* cmbFileFailsProgress = nullptr;
    QAbstractButton* edFont = nullptr;
    QWidget* pnlSPCColor = nullptr;
    QLabel* lblIniLoc = nullptr;
    QTreeWidget* lvAvailableLanguages = nullptr;
    QMenu* pumLanguages = nullptr;
    QLabel* lblLangContact = nullptr;

    // ---- Values of the window ----
    QString m_sAppTitle;
    QString sAppClassName;
    StartupCommandLine m_startup;
    int iCmdLineCreateType = -1;
    QString sCmdLinePath;
    bool bStartHidden = false;
    QStringList tsHandOverParams;
    JobDecision m_handOverJob;
    bool fAllowmultipleInstances = false;
    bool fAlwaysOnTop = false;
    bool fSendTo = false;
    bool fSendToCreate = false;
    bool fAppPath = false;
    bool fMinimizeToTray = false;
    bool bCloseAfterOKCreation = false;
    bool bAutoFileName = true;
    bool bEF = false;
    bool bSpNFO = false;
    bool bAutoDeleteChecksumFiles = false;
    int m_language = 0;  // iActiveLanguageIndex
    std::array<bool, 7> m_languageUsable{};
    std::array<QHash<QString, QString>, 7> m_languageTexts;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    QPointer<TfrmAbout> frmAbout;
    QPointer<TfrmUpdate> frmUpdate;
    MoveHistorySetting m_moveHistory;
    bool m_maximizedAtStart = false;
    bool m_bClosing = false;
    bool bCommonDialogOpen = false;
    bool bFirstShowDone = false;
    bool bFirstPaintDone = false;
    bool m_settingsWritten = false;
    bool m_closeConfirmed = false;
    bool m_lastDropClearAnswer = false;
    ListSortState m_sort;
    // The clipboard's text length, noted when the clipboard changes: reading
    // it whenever the menus are refreshed would wait on its owner each time.
    qsizetype m_clipboardTextLength = 0;
};
