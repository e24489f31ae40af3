// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badfilecommands.h"
#include "badmissingmodel.h"
#include "badmissingview.h"
#include "checkengine.h"
#include "defaultapplication.h"
#include "deferredthemeicon.h"
#include "helpfiles.h"
#include "mymessagedlg.h"
#include "progresslogmodel.h"
#include "progresslogview.h"
#include "resourcestrings.h"
#include "retranslate.h"
#include "rowwriters.h"
#include "runstatecontroller.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "summaryview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// One item of a menu built from a table: its component name, the resource
// name of its caption, its shortcut and its icon. A name of "-" is a separator.
struct MenuItemSpec {
    // Doubles as the object name and as the key in m_actions. The enabling tables and the connect
    // calls look commands up by this exact text, so a renamed entry has to be renamed in those
    // places too.
    const char* name;
    const char* textName;
    QKeyCombination shortcut;
    // Null when the item has no theme icon. QString::fromLatin1 turns null into an empty string,
    // which makeAction recognises and turns back into null for themeIcon.
    const char* iconName;
    // A QStyle::StandardPixmap value held as a plain int so that noIcon fits in the same field.
    int fallbackIcon;
};

// A key sequence built from this still holds one key, so its isEmpty() is false. Code that wants
// to know whether an item has a shortcut must look at the key's text, as CreateButtons does.
constexpr QKeyCombination noKey{};
// QStyle numbers its standard pixmaps from 0 upwards, so -1 cannot be mistaken for one of the
// icons named in the tables.
constexpr int noIcon = -1;

// The three helpers are constexpr so that the tables below can be built from them. For example,
// ctrlShift(Qt::Key_F1) is Ctrl+Shift+F1, the key of LaunchFile1.
constexpr QKeyCombination ctrlShift(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key);
}
// Modifier pair of the summary list's keys. The bad and missing files list uses ctrlAlt, so the
// same letter can serve both: Shift+Alt+O opens the folder of a summary row, Ctrl+Alt+O that of a
// bad file's row.
constexpr QKeyCombination shiftAlt(Qt::Key key)
{
    return QKeyCombination(Qt::ShiftModifier | Qt::AltModifier, key);
}
constexpr QKeyCombination ctrlAlt(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, key);
}

// The order here is the order in the menu. The captions of the first five commands hold a
// placeholder that EnableDisableProgressLogButtons fills with the target of the current row, so a
// translation of them has to keep it.
const MenuItemSpec kLogItems[] = {
    {"LaunchFile1", "sLaunchFile", ctrlShift(Qt::Key_F1), "document-open", QStyle::SP_FileIcon},
    {"OpenFileLocation1", "sOpenFileLocation", ctrlShift(Qt::Key_F2), "folder-open", QStyle::SP_DirOpenIcon},
    {"OpenFolderLocation1", "sOpenFolderLocation", ctrlShift(Qt::Key_F3), "go-up", QStyle::SP_FileDialogToParent},
    {"CopyTargetfileChecksum1", "sCopyTargetfileChecksum", ctrlShift(Qt::Key_F4), "edit-copy", QStyle::SP_FileDialogContentsView},
    {"CopyExpectedChecksum1", "sCopyExpectedChecksum", ctrlShift(Qt::Key_F5), "edit-paste", QStyle::SP_FileDialogContentsView},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumProgressFileProperties", "sFileProperties", noKey, "document-properties", QStyle::SP_FileDialogInfoView},
    {"pumReCheckselectedfile", "sReCheckSelectedFile", noKey, "view-refresh", QStyle::SP_BrowserReload},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"SaveLog1", "sSaveLog", QKeyCombination(Qt::ControlModifier, Qt::Key_S), "document-save", QStyle::SP_DialogSaveButton},
    {"ClearLog1", "sClearLog", QKeyCombination(Qt::ControlModifier, Qt::Key_U), "edit-clear", QStyle::SP_DialogResetButton},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"CopyToClipboardLog", "sCopyLineToClipboard", noKey, "edit-copy", QStyle::SP_FileDialogContentsView},
    {"CopyFolderFilenameToClipboardLog", "sCopyFolderFilenameToClipboard", noKey, nullptr, noIcon},
};

// Five of these names become submenus in setupSummaryMenu instead of plain commands:
// pumSpecialValidations, pumSFVExportchecksumfilescontent, pumSFVReCreateChecksumFiles, Select1
// and pumCopySFVColumn. That branch does not read the shortcut field, so a key entered here for
// one of them would have no effect.
const MenuItemSpec kSummaryItems[] = {
    {"pumSFVOpenFolder", "sOpenSelectedEntrysFolder", shiftAlt(Qt::Key_O), "folder-open", QStyle::SP_DirOpenIcon},
    {"pumSFVEditFile", "sEditSelectedEntrysChecksumFile", shiftAlt(Qt::Key_C), "document-edit", QStyle::SP_FileDialogDetailedView},
    {"pumSFVFileProperties", "sFileProperties", shiftAlt(Qt::Key_P), "document-properties", QStyle::SP_FileDialogInfoView},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumSFVRecheckSelected", "sRecheckSelectedEntries", shiftAlt(Qt::Key_R), "view-refresh", QStyle::SP_BrowserReload},
    {"pumSFVRecheckAll", "sRecheckAllEntries", shiftAlt(Qt::Key_A), nullptr, noIcon},
    {"pumSFVRecheckAllFailed", "sRecheckAllFailedEntries", shiftAlt(Qt::Key_F), nullptr, noIcon},
    {"RandomFoldersLimited1", "sRecheckRandomFolders", noKey, nullptr, noIcon},
    {"pumSFVRecheckChosenFiles", "sRecheckChosenFiles", noKey, nullptr, noIcon},
    {"pumRecheckExistanceOfFiles", "sRecheckExistanceOfFiles", noKey, nullptr, noIcon},
    {"pumSpecialValidations", "sSpecialValidations", noKey, nullptr, noIcon},
    {"pumSFVValidationagainstacertainfile", "sValidationAgainstCertainFile", noKey, nullptr, noIcon},
    {"pumSFVExportchecksumfilescontent", "sExportChecksumFilesContent", noKey, nullptr, noIcon},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumSFVReCreateChecksumFiles", "sReCreateChecksumFiles", noKey, "document-new", QStyle::SP_FileIcon},
    {"pumSFVStripSFVFiles", "sStripSFVFiles", noKey, nullptr, noIcon},
    {"pumSFVUpdateSFVFilesContent", "sUpdateSFVFilesContent", noKey, nullptr, noIcon},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumSFVDeleteSelectedFolders1", "sDeleteSelectedFolders", noKey, "user-trash", QStyle::SP_TrashIcon},
    {"pumSFVDeleteAllBadFoldersIntoRecycleBin", "sDeleteAllBadFolders", noKey, "user-trash-full", QStyle::SP_TrashIcon},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumSFVRemoveSelected", "sRemoveSelectedFolders", QKeyCombination(Qt::Key_Delete), "list-remove", QStyle::SP_DialogDiscardButton},
    {"pumSFVRemoveGoodFoldersFromList", "sRemoveGoodFolders", shiftAlt(Qt::Key_G), nullptr, noIcon},
    {"pumSFVRemovegoodfolderswithoutwarningsfromlist", "sRemoveGoodFoldersWithoutWarnings", noKey, nullptr, noIcon},
    {"pumSFVRemoveEmptyFoldersFromList", "sRemoveEmptyFolders", shiftAlt(Qt::Key_E), nullptr, noIcon},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumSFVMoveFoldersWithBadMissingFiles", "sMoveFoldersWithBadMissingFiles", noKey, "folder-move", QStyle::SP_DirLinkIcon},
    {"pumSFVMoveSelectedFolders", "sMoveSelectedFolders", noKey, nullptr, noIcon},
    {"pumSFVCopySelectedFolders", "sCopySelectedFolders", noKey, nullptr, noIcon},
    {"SelectGoodFoldersMoveAndDeleteFromList1", "sSelectGoodFoldersMove", noKey, nullptr, noIcon},
    {"SelectGoodFoldersCopyAndDeleteFromList1", "sSelectGoodFoldersCopy", noKey, nullptr, noIcon},
    {"Select1", "sSelect", noKey, "edit-select-all", QStyle::SP_DialogApplyButton},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumSFVLoadList", "sLoadSummarylist", shiftAlt(Qt::Key_L), "document-open", QStyle::SP_DialogOpenButton},
    {"pumSFVSaveList", "sSaveSummarylist", shiftAlt(Qt::Key_S), "document-save", QStyle::SP_DialogSaveButton},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumCopySFVColumn", "sCopyColumnsContent", noKey, nullptr, noIcon},
    {"pumSFVCopyAllColumns", "sCopyAllColumns", noKey, nullptr, noIcon},
    {"pumSFVCopyToClipboard", "sCopyFilepathToClipboard", noKey, "edit-copy", QStyle::SP_FileDialogContentsView},
};

// pumCopyBMFColumn is the one entry that becomes a submenu. Several captions are shared with the
// summary menu, such as sLoadSummarylist, so a change to such a text shows in both menus.
const MenuItemSpec kBadMissingItems[] = {
    {"pumBMFOpenFolder1", "sOpenSelectedEntrysFolder", ctrlAlt(Qt::Key_O), "folder-open", QStyle::SP_DirOpenIcon},
    {"pumBMFEditChecksumFile", "sEditSelectedEntrysChecksumFile", ctrlAlt(Qt::Key_E), "document-edit", QStyle::SP_FileDialogDetailedView},
    {"pumBMFFileProperties", "sFileProperties", ctrlAlt(Qt::Key_P), "document-properties", QStyle::SP_FileDialogInfoView},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumBMFTryToFindAndRenameMissingFiles", "sTryToFindAndRenameMissingFiles", noKey, "edit-find", QStyle::SP_FileDialogContentsView},
    {"pumBMFRemoveSelectedFilesFromList", "sRemoveSelectedEntriesFromList", noKey, "list-remove", QStyle::SP_DialogDiscardButton},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumBMFDeleteFile", "sDeleteSelectedBadFiles", ctrlAlt(Qt::Key_D), "user-trash", QStyle::SP_TrashIcon},
    {"pumBMFDeleteFolder", "sDeleteFolder", ctrlAlt(Qt::Key_F), "edit-delete", QStyle::SP_DirClosedIcon},
    {"pumBMFDeleteAllFiles", "sDeleteAllBadFiles", ctrlAlt(Qt::Key_A), "user-trash-full", QStyle::SP_TrashIcon},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumBMFMoveBadMissingFiles", "sMoveAllBadFiles", noKey, "go-jump", QStyle::SP_ArrowForward},
    {"pumBMFMoveAllBadFolders", "sMoveFoldersWithBadMissingFiles", noKey, "folder-move", QStyle::SP_DirLinkIcon},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumBMFLoadList", "sLoadSummarylist", ctrlAlt(Qt::Key_L), "document-open", QStyle::SP_DialogOpenButton},
    {"pumBMFSaveList", "sSaveSummarylist", ctrlAlt(Qt::Key_S), "document-save", QStyle::SP_DialogSaveButton},
    {"-", nullptr, noKey, nullptr, noIcon},
    {"pumCopyBMFColumn", "sCopyColumnsContent", noKey, nullptr, noIcon},
    {"pumBMFCopyAllColumns", "sCopyAllColumns", noKey, nullptr, noIcon},
    {"CopyDirFileToClipboardBMF", "sCopyDirFilenameToClipboard", ctrlShift(Qt::Key_C), "edit-copy", QStyle::SP_FileDialogContentsView},
};

// The icon of the desktop's theme, its symbolic form when the theme has
// only that, else the style's own.
QIcon themeIcon(const char* name, int fallback, const QStyle* style)
{
    // A null name is passed on as a null QString, which leaves the fallback number as the
    // remaining source of an icon.
    return deferredThemeIcon(name ? QString::fromLatin1(name) : QString(), fallback, style);
}

// Takes its argument by value and edits that copy, so the caller's text keeps its mnemonic. "&Save
// log" becomes "Save log", fit for hints, status tips and dialog titles, where an ampersand would
// be shown as a character.
QString withoutAmpersands(QString text)
{
    text.remove(u'&');
    return text;
}

// The selected rows of the list's model, in ascending order.
QList<int> selectedRows(const ResultListView* view)
{
    return view->selectedSourceRows();
}

// Enables each named command as its rule says; the command's tool button
// shares its action, so it follows.
using EnablingTable = std::initializer_list<std::pair<const char*, bool>>;
// A name that is not in m_actions is passed over without a message, and the command then keeps
// whatever state it had. When a command seems stuck, compare its spelling in the table with the
// name it was created under.
void applyEnabling(const QHash<QString, QAction*>& actions, EnablingTable table)
{
    for (const auto& [name, enabled] : table) {
        if (QAction* item = actions.value(QString::fromLatin1(name)))
            item->setEnabled(enabled);
    }
}

// QUrl::fromLocalFile treats the text as a path, so characters with a meaning in URLs survive.
// With a plain QUrl, a name such as "a#1.sfv" would be cut at the '#', which starts a fragment.
bool openLocalPath(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The path must be absolute, so a bare program name such as "editor" is refused even if it could
// be found through PATH. isFile() is needed beside isExecutable() because folders carry the
// executable bit too. An empty text fails as well.
bool isUsableProgram(const QString& path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

// Keeps the closing slash: "/d/a/x.bin" gives "/d/a/". Without any slash lastIndexOf returns -1,
// left(0) is taken and the result is empty.
QString folderPartOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

}  // namespace

// Creates a command owned by the window and files it in m_actions, where action() and
// applyEnabling find it. It joins no menu and runs nothing until the caller adds and connects it.
// A second command under the same name would replace the first in m_actions while the first stays
// in its menu.
QAction* TZandelMainFrm::makeAction(const QString& name, const QString& textName, const QKeySequence& shortcut,
                                    const QString& iconName, int fallbackIcon)
{
    auto* item = new QAction(this);
    // Has to come before the status tip, which is derived from the text set here.
    bindText(item, textName);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    // Keeps the bytes alive while themeIcon reads them through constData(); the pointer would
    // dangle if it came from a temporary that ended before the call.
    const QByteArray icon = iconName.toLatin1();
    item->setIcon(themeIcon(iconName.isEmpty() ? nullptr : icon.constData(), fallbackIcon, style()));
    item->setStatusTip(withoutAmpersands(item->text()));
    m_actions.insert(name, item);
    return item;
}

// Returns null for an unknown name. Many callers in this class use the result without a test, so
// the setup method that creates a command has to run before the code that looks it up.
QAction* TZandelMainFrm::action(const QString& name) const
{
    return m_actions.value(name);
}

// Has to run before setupMainToolBar, which reads SelectDirectory1 and RescanDirectory1, before
// createTypeItems, which fills Create1, and before copyPauseItems, which fills mmiPauseMain.
// FillMenu also needs the two column menus made here.
void TZandelMainFrm::setupMainMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    File1 = bar->addMenu(resourceString(QStringLiteral("sFile1")));
    File1->setObjectName(QStringLiteral("File1"));
    // The pause caption depends on the state of the run, so it is refreshed each time the menu is
    // about to open instead of being tracked during the run.
    connect(File1, &QMenu::aboutToShow, this, &TZandelMainFrm::File1Click);

    QAction* select = makeAction(QStringLiteral("SelectDirectory1"), QStringLiteral("sSelectDirectory1"),
                                 QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("folder-open"),
                                 QStyle::SP_DirOpenIcon);
    connect(select, &QAction::triggered, this, &TZandelMainFrm::SelectDirectory1Click);
    File1->addAction(select);

    QAction* rescan = makeAction(QStringLiteral("RescanDirectory1"), QStringLiteral("sRescanDirectory1"),
                                 QKeySequence(Qt::CTRL | Qt::Key_R), QStringLiteral("view-refresh"),
                                 QStyle::SP_BrowserReload);
    connect(rescan, &QAction::triggered, this, &TZandelMainFrm::RescanDirectory1Click);
    File1->addAction(rescan);
    File1->addSeparator();

    // Stays empty here. createTypeItems adds one entry for each checksum type.
    Create1 = File1->addMenu(resourceString(QStringLiteral("sCreate1")));
    Create1->setObjectName(QStringLiteral("Create1"));
    Create1->menuAction()->setObjectName(QStringLiteral("Create1"));
    Create1->setIcon(themeIcon("document-new", QStyle::SP_FileIcon, style()));
    File1->addSeparator();

    // Starts empty and receives its items from copyPauseItems. mmiPauseMainClick then decides,
    // each time the submenu opens, which of them can be used.
    mmiPauseMain = File1->addMenu(resourceString(QStringLiteral("sPauseMain")));
    mmiPauseMain->setObjectName(QStringLiteral("mmiPauseMain"));
    mmiPauseMain->menuAction()->setObjectName(QStringLiteral("mmiPauseMain"));
    mmiPauseMain->setIcon(themeIcon("media-playback-pause", QStyle::SP_MediaPause, style()));
    connect(mmiPauseMain, &QMenu::aboutToShow, this, &TZandelMainFrm::mmiPauseMainClick);

    // ESC belongs to the window's own key handling, which decides between
    // the count-down, the run and quitting. The menus only show the key: a
    // shortcut bound to the menu alone never fires on its own.
    QAction* cancel = makeAction(QStringLiteral("Cancel1"), QStringLiteral("sCancel1"),
                                 QKeySequence(Qt::Key_Escape), QStringLiteral("process-stop"),
                                 QStyle::SP_BrowserStop);
    cancel->setShortcutContext(Qt::WidgetShortcut);
    connect(cancel, &QAction::triggered, this, [this] { m_engine->Cancel1Click(); });
    File1->addAction(cancel);
    File1->addSeparator();

    QAction* exit = makeAction(QStringLiteral("Exit1"), QStringLiteral("sExit1"), QKeySequence(Qt::Key_Escape),
                               QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton);
    exit->setShortcutContext(Qt::WidgetShortcut);
    // On macOS, Qt moves an action with this role into the application menu. On other desktops it
    // stays where it is added below. About1 gets a role of its own for the same reason.
    exit->setMenuRole(QAction::QuitRole);
    connect(exit, &QAction::triggered, this, &TZandelMainFrm::Exit1Click);
    File1->addAction(exit);

    Options1 = bar->addMenu(resourceString(QStringLiteral("sOptions1")));
    Options1->setObjectName(QStringLiteral("Options1"));
    // Rebuilds the column entries on each opening, because columns may have been moved, resized or
    // hidden since the last time. The lambda captures only this and reads the members when it
    // fires, so it may refer to miChecksumHashSummaryColumns although that is assigned further
    // down.
    connect(Options1, &QMenu::aboutToShow, this, [this] {
        FillMenu(miChecksumHashSummaryColumns, pumCopySFVColumn, clbSFVColumns, ListViewSFV,
                 QStringLiteral("ListViewSFV"));
    });
    QAction* onTop = makeAction(QStringLiteral("AlwaysOnTop1"), QStringLiteral("sAlwaysOnTop1"));
    onTop->setCheckable(true);
    connect(onTop, &QAction::triggered, this, &TZandelMainFrm::AlwaysOnTop1Click);
    Options1->addAction(onTop);
    Options1->addSeparator();
    miChecksumHashSummaryColumns = Options1->addMenu(resourceString(QStringLiteral("sSummaryColumnsVisibility")));
    miChecksumHashSummaryColumns->setObjectName(QStringLiteral("miChecksumHashSummaryColumns"));
    miBadMissingFilesColumns = Options1->addMenu(resourceString(QStringLiteral("sBadMissingColumnsVisibility")));
    miBadMissingFilesColumns->setObjectName(QStringLiteral("miBadMissingFilesColumns"));
    Options1->addSeparator();

    // Enabled once a server address is set.
    QAction* updateCheck = makeAction(QStringLiteral("Cbec1"), QStringLiteral("sCheckForNewVersion"));
    updateCheck->setEnabled(false);
    Options1->addAction(updateCheck);

    Registry1 = Options1->addMenu(resourceString(QStringLiteral("sRegistry1")));
    Registry1->setObjectName(QStringLiteral("Registry1"));
    Registry1->menuAction()->setObjectName(QStringLiteral("Registry1"));
    // These three are made without makeAction and have no caption at this point. SetAppPath,
    // SetSendTo and SetSendToCreate bind their texts, which depend on a state, and find the items
    // through m_actions.
    for (const char* name : {"miAddToAppPath", "miAddToContext", "miAddCreateToContext"}) {
        auto* item = new QAction(this);
        item->setObjectName(QString::fromLatin1(name));
        m_actions.insert(item->objectName(), item);
        Registry1->addAction(item);
    }
    // The desktop integration has no commands of its own yet.
    Registry1->menuAction()->setEnabled(false);

    Language1 = Options1->addMenu(resourceString(QStringLiteral("sLanguage1")));
    Language1->setObjectName(QStringLiteral("Language1"));
    Language1->menuAction()->setObjectName(QStringLiteral("Language1"));

    miHelpAndInfo = bar->addMenu(resourceString(QStringLiteral("sHelp1")));
    miHelpAndInfo->setObjectName(QStringLiteral("miHelpAndInfo"));
    QAction* about = makeAction(QStringLiteral("About1"), QStringLiteral("sAbout1"), QKeySequence(Qt::Key_F1),
                                QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation);
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &TZandelMainFrm::About1Click);
    miHelpAndInfo->addAction(about);
}

// Needs setupMainMenu to have run, since it copies texts, icons and keys from commands made there.
// createTypeItems later appends its buttons to the same bar.
void TZandelMainFrm::setupMainToolBar()
{
    tbMain = addToolBar(resourceString(QStringLiteral("sMainToolBar")));
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Makes a separate action for the bar, optionally with the text and icon of a menu command.
    // The key goes into the hint only and is not set as a shortcut: two active actions with the
    // same key would be ambiguous to Qt, and neither would fire reliably. Being separate, the
    // button also does not follow the enabled state of the menu command.
    const auto addButton = [this](const QString& name, const QString& hintName, QAction* copyOf,
                                  const char* iconName, int fallback, const QKeySequence& shownKey) {
        auto* button = new QAction(copyOf ? copyOf->text() : QString(), this);
        button->setObjectName(name);
        button->setIcon(copyOf ? copyOf->icon() : themeIcon(iconName, fallback, style()));
        QString hint = resourceString(hintName);
        if (!shownKey.isEmpty())
            hint += QStringLiteral("\n(") + LocalizedShortCutToText(shownKey) + u')';
        button->setToolTip(hint);
        m_actions.insert(name, button);
        tbMain->addAction(button);
        // The bar creates the tool button while the action is being added, so widgetForAction
        // would return null if it were asked before addAction.
        tbMain->widgetForAction(button)->setObjectName(name);
        return button;
    };

    // Used without a null test for its shortcut, which is one of the places that depend on
    // setupMainMenu having come first.
    QAction* select = action(QStringLiteral("SelectDirectory1"));
    QAction* tbSelect = addButton(QStringLiteral("tbSelectDirectory"), QStringLiteral("sHintSelectDirectory"),
                                  select, nullptr, noIcon, select->shortcut());
    connect(tbSelect, &QAction::triggered, this, &TZandelMainFrm::SelectDirectory1Click);

    QAction* rescan = action(QStringLiteral("RescanDirectory1"));
    QAction* tbRescan = addButton(QStringLiteral("tbRescanDirectory"), QStringLiteral("sHintRescanDirectory"),
                                  rescan, nullptr, noIcon, rescan->shortcut());
    connect(tbRescan, &QAction::triggered, this, &TZandelMainFrm::RescanDirectory1Click);
    tbMain->addSeparator();

    // No menu command is passed, so the text stays empty and the icon comes from the theme. Ctrl+P
    // is shown here but set as a shortcut on miPause in setupTrayMenu; if one changes, the other
    // has to follow.
    QAction* tbPause = addButton(QStringLiteral("tbPause"), QStringLiteral("sHintPause"), nullptr,
                                 "media-playback-pause", QStyle::SP_MediaPause, QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(tbPause, &QAction::triggered, this, [this] { m_engine->mmiPauseClick(); });
    QAction* tbSkip = addButton(QStringLiteral("tbSkip"), QStringLiteral("sHintSkip"), nullptr,
                                "media-skip-forward", QStyle::SP_MediaSkipForward, {});
    connect(tbSkip, &QAction::triggered, this, [this] { m_engine->tbSkipClick(); });
    QAction* tbCancel = addButton(QStringLiteral("tbCancel"), QStringLiteral("sHintCancel"), nullptr,
                                  "process-stop", QStyle::SP_BrowserStop, QKeySequence(Qt::Key_Escape));
    connect(tbCancel, &QAction::triggered, this, [this] { m_engine->Cancel1Click(); });

    // Divides the run buttons from the checksum type buttons that createTypeItems appends behind
    // it.
    QAction* separator = tbMain->addSeparator();
    separator->setObjectName(QStringLiteral("ToolButton1"));
}

// One pass over aCHTypes serves three places: the Create1 menu, the main tool bar and the recreate
// submenu of the summary list. It needs setupMainMenu, setupMainToolBar and setupSummaryMenu to
// have run. Call it once: only the recreate submenu is emptied first, so another call would append
// a second set to Create1 and the bar.
void TZandelMainFrm::createTypeItems()
{
    pumSFVReCreateChecksumFiles->clear();
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        const tCHType& type = aCHTypes[i];
        const int index = static_cast<int>(i);

        auto* item = new QAction(type.sFileType + u' ' + resourceString(QStringLiteral("sCreateFileWord")), this);
        // The type name gives all object names. A type called X yields the menu item miX, the tool
        // button tbX and the recreate item miCreateX.
        item->setObjectName(QStringLiteral("mi") + type.sFileType);
        // A text-only tool button shows the action's icon text rather than its full text, so the
        // button carries just the type name while the menu shows the longer caption.
        item->setIconText(type.sFileType);
        item->setProperty("Tag", index);
        // The table's shortcut: Ctrl and Shift over the letter.
        const int letter = type.Shortcut & 0xff;
        // Only the low byte of the table's value is used, and Qt's key codes for A to Z equal the
        // ASCII codes. A low byte of 0x53, the letter S, therefore gives Ctrl+Shift+S, whatever
        // the higher bits hold. A low byte of zero means the type has no key.
        if (letter != 0)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(letter)));
        item->setIcon(themeIcon("document-new", QStyle::SP_FileIcon, style()));
        item->setToolTip(resourceString(QStringLiteral("sCreate1")).remove(u'&') + QStringLiteral(": ")
                         + item->text());
        // The index is captured by value because the loop variables are gone by the time the
        // command fires.
        connect(item, &QAction::triggered, this, [this, index] { CreateChecksumFileClick(index); });
        m_actions.insert(item->objectName(), item);
        Create1->addAction(item);

        // The bar gets the same action as the menu, unlike the buttons made in setupMainToolBar.
        // Enabling, caption and key therefore stay common to both.
        tbMain->addAction(item);
        auto* button = qobject_cast<QToolButton*>(tbMain->widgetForAction(item));
        if (button) {
            button->setObjectName(QStringLiteral("tb") + type.sFileType);
            // Overrides the bar's icon-only style for this button. The types share one icon, so
            // icons alone could not tell them apart.
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }

        // A second action is needed because it runs another command and shows only the type name.
        auto* recreate = new QAction(type.sFileType, this);
        recreate->setObjectName(QStringLiteral("miCreate") + type.sFileType);
        recreate->setProperty("Tag", index);
        connect(recreate, &QAction::triggered, this, [this, index] {
            // Tested again at the moment of the click: a run may have started after the menu's
            // enabled states were last worked out.
            if (m_engine->Running())
                return;
            // Casts the table position back to the enumeration, so the order of aCHTypes has to
            // match the values of eChecksumType.
            runCreationRequest([this, index] { m_engine->ReCreateChecksumFiles(static_cast<eChecksumType>(index)); });
        });
        m_actions.insert(recreate->objectName(), recreate);
        pumSFVReCreateChecksumFiles->addAction(recreate);
    }
}

// Creates the original pause items, from which copyPauseItems later makes the File menu's copies.
// It therefore has to run before that method.
void TZandelMainFrm::setupTrayMenu()
{
    pumTray = new QMenu(this);
    pumTray->setObjectName(QStringLiteral("pumTray"));

    QAction* show = makeAction(QStringLiteral("Show3"), QStringLiteral("sShow"));
    connect(show, &QAction::triggered, this, &TZandelMainFrm::Show3Click);
    pumTray->addAction(show);
    pumTray->addSeparator();
    QAction* stateOK = makeAction(QStringLiteral("miSetCurrentStateOK"), QStringLiteral("sSetCurrentStateOK"));
    connect(stateOK, &QAction::triggered, this, [this] {
        // The same guard as for the pause items below: the tray menu can still be used while
        // another form is open, so the command tests for that itself.
        if (IsOtherFormVisible())
            return;
        m_engine->SetStateOK();
        m_engine->UpdateStatusbar();
    });
    pumTray->addAction(stateOK);
    pumTray->addSeparator();

    miPauseMain = pumTray->addMenu(resourceString(QStringLiteral("sPauseMain")));
    miPauseMain->setObjectName(QStringLiteral("miPauseMain"));
    miPauseMain->menuAction()->setObjectName(QStringLiteral("miPauseMain"));
    QAction* pause = makeAction(QStringLiteral("miPause"), QStringLiteral("sPauseCommand"),
                                QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("media-playback-pause"),
                                QStyle::SP_MediaPause);
    miPauseMain->addAction(pause);
    // copyPauseItems carries this mark over to the matching copy in the File menu.
    miPauseMain->setDefaultAction(pause);
    miPauseMain->addSeparator();
    miPauseMain->addAction(makeAction(QStringLiteral("miPauseaftercurrentfile"),
                                      QStringLiteral("sPauseAfterCurrentFile")));
    miPauseMain->addAction(makeAction(QStringLiteral("miPauseaftercurrentchecksumfilecomplete"),
                                      QStringLiteral("sPauseAfterCurrentChecksumFile")));
    QAction* quit = makeAction(QStringLiteral("Exit3"), QStringLiteral("sQuit"), {},
                               QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton);
    connect(quit, &QAction::triggered, this, &TZandelMainFrm::Exit3Click);
    pumTray->addAction(quit);

    // The tray's pause items and their copies in the File menu run the same
    // commands; the tray's are drawn by the tray host even past a dialog.
    for (QAction* item : miPauseMain->actions()) {
        // Stays empty for the separator and for any item whose name is not listed below. Such an
        // item gets no connection, so a new pause item also needs a branch here.
        std::function<void()> command;
        if (item->objectName() == QLatin1String("miPause"))
            command = [this] { m_engine->mmiPauseClick(); };
        else if (item->objectName() == QLatin1String("miPauseaftercurrentfile"))
            command = [this] { m_engine->miPauseaftercurrentfileClick(); };
        else if (item->objectName() == QLatin1String("miPauseaftercurrentchecksumfilecomplete"))
            command = [this] { m_engine->miPauseaftercurrentchecksumfilecompleteClick(); };
        // The command is captured by copy, since the local variable ends with each turn of the
        // loop. The test for another open form runs when the item is triggered, not when it is
        // connected.
        if (command)
            connect(item, &QAction::triggered, this, [this, command] {
                if (!IsOtherFormVisible())
                    command();
            });
    }
}

// Needs both pause menus to exist already: miPauseMain with its items from setupTrayMenu and
// mmiPauseMain from setupMainMenu. An empty mmiPauseMain is what marks the first call.
void TZandelMainFrm::copyPauseItems()
{
    // Made once; later (a language switch) the copies take the items' captions.
    const QList<QAction*> items = miPauseMain->actions();
    const QList<QAction*> copies = mmiPauseMain->actions();
    if (!copies.isEmpty()) {
        // The captions are matched by position alone. With lists of different lengths that pairing
        // would put captions on the wrong items, so nothing is changed.
        if (copies.size() != items.size())
            return;
        // Separators are copied along with the commands, so an index means the same in both menus:
        // 0 is pause, 1 the separator, 2 and 3 the two delayed pauses.
        for (qsizetype i = 0; i < items.size(); ++i)
            if (!items[i]->isSeparator())
                copies[i]->setText(items[i]->text());
        return;
    }
    for (QAction* item : items) {
        if (item->isSeparator()) {
            mmiPauseMain->addSeparator();
            continue;
        }
        auto* copy = new QAction(item->text(), this);
        // Puts an m in front, so miPause becomes mmiPause. File1Click finds the copy by that name.
        copy->setObjectName(u'm' + item->objectName());
        copy->setShortcut(item->shortcut());
        copy->setIcon(item->icon());
        // The copy runs the item's command even while the tray menu, which
        // keeps the item's own enabled state, was never opened.
        connect(copy, &QAction::triggered, item, [item] { emit item->triggered(); });
        m_actions.insert(copy->objectName(), copy);
        mmiPauseMain->addAction(copy);
        if (miPauseMain->defaultAction() == item)
            mmiPauseMain->setDefaultAction(copy);
    }
}

// Sets the File menu's copies only; the tray's items keep their own state. If a run is reported as
// both running and paused, the first item stays usable so that the run can be continued, while the
// two delayed pauses are disabled because there is nothing left for them to wait for.
void TZandelMainFrm::mmiPauseMainClick()
{
    const bool running = m_engine->Running();
    const QList<QAction*> items = mmiPauseMain->actions();
    // Marks the pause or continue command by its place. It has to stay the first item that is not
    // a separator, or the looser rule would go to another command.
    bool first = true;
    for (QAction* item : items) {
        if (item->isSeparator())
            continue;
        item->setEnabled(first ? running : running && !m_engine->Paused());
        first = false;
    }
}

// One command serves both directions, so its caption names what the next click will do. The tray's
// item and its copy are set together to keep them alike. The null tests cover the time before
// either has been created.
void TZandelMainFrm::File1Click()
{
    const QString caption = resourceString(m_engine->Paused() ? QStringLiteral("sContinueCommand")
                                                              : QStringLiteral("sPauseCommand"));
    if (QAction* pause = action(QStringLiteral("miPause")))
        pause->setText(caption);
    if (QAction* copy = action(QStringLiteral("mmiPause")))
        copy->setText(caption);
}

// Builds the menu from kLogItems, then connects the commands by name. Several of them take no
// argument from the click but use what EnableDisableProgressLogButtons stored in the action, so
// that method has to run after the current row changes and before the command is used.
void TZandelMainFrm::setupLogMenu()
{
    pumCTC = new QMenu(this);
    pumCTC->setObjectName(QStringLiteral("pumCTC"));
    for (const MenuItemSpec& spec : kLogItems) {
        // Compares the characters, not the pointers: equal string literals need not share an
        // address.
        if (qstrcmp(spec.name, "-") == 0) {
            pumCTC->addSeparator();
            continue;
        }
        QAction* item = makeAction(QString::fromLatin1(spec.name), QString::fromLatin1(spec.textName),
                                   QKeySequence(spec.shortcut), QString::fromLatin1(spec.iconName), spec.fallbackIcon);
        // Restricts the key to the moment when a widget holding the action has the focus, so the
        // log's keys do not compete with the window-wide shortcuts.
        item->setShortcutContext(Qt::WidgetShortcut);
        pumCTC->addAction(item);
    }
    // These three share one handler because they differ only in the path stored as the action's
    // data: the file, its folder or the folder above.
    for (const char* name : {"LaunchFile1", "OpenFileLocation1", "OpenFolderLocation1"}) {
        QAction* item = action(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, [this, item] { openPath(item->data().toString()); });
    }
    // Here the stored data is a checksum rather than a path. Reading it at the click, not at the
    // connection, is what makes it belong to the row last examined.
    for (const char* name : {"CopyTargetfileChecksum1", "CopyExpectedChecksum1"}) {
        QAction* item = action(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this,
                [item] { QApplication::clipboard()->setText(item->data().toString()); });
    }
    connect(action(QStringLiteral("CopyToClipboardLog")), &QAction::triggered, this, [this] {
        // Reads the row directly instead of using stored data. The validity test covers an empty
        // log and a list without a current item, where data() would yield only an empty value and
        // wipe the clipboard.
        const QModelIndex current = ListViewProgress->currentIndex();
        if (current.isValid())
            QApplication::clipboard()->setText(current.data().toString());
    });
    connect(action(QStringLiteral("CopyFolderFilenameToClipboardLog")), &QAction::triggered, this, [this] {
        const QModelIndex current = ListViewProgress->currentIndex();
        if (current.isValid())
            copyPathOfRow(current.data(ProgressLogModel::PathRole).toString(), 2, false);
    });
    connect(action(QStringLiteral("ClearLog1")), &QAction::triggered, this, [this] {
        // A run in progress adds to the lists and counters reset below, so clearing waits until
        // none is active.
        if (m_engine->Running())
            return;
        m_logModel->clear();
        clearSummaryList();
        prCurrent = eprOK;
        m_engine->bAbortFolder = false;
        m_engine->bAbortProgress = false;
        m_engine->bAbort = false;
        // The status bar counts from the results; with them gone it no
        // longer shows the totals of the check just cleared.
        RunResults.Content.clear();
        RunResults.iaFileLen = 0;
        BackupRunResults = tFR{};
        ChecksumFileCount = 0;
        resetCalculatedTotal();
        // Called after the log model is emptied, so that it finds no rows and disables the save
        // and clear commands.
        EnableDisableProgressLogButtons();
        // Comes last because the totals it shows have to be the reset ones.
        m_engine->UpdateStatusbar();
    });
    connect(action(QStringLiteral("SaveLog1")), &QAction::triggered, this, [this] {
        // Marks the time during which a system dialog is open. It is reset directly after the
        // dialog returns, before the first early return, so that cancelling does not leave it set.
        bCommonDialogOpen = true;
        const QString& sStartDir = m_engine->sStartDir;
        // Proposes a name built from the current time, in the start folder of the check or, when
        // there is none, in the home folder.
        const QString proposed = QDir(sStartDir.isEmpty() ? QDir::homePath() : sStartDir)
                                     .filePath(proposedLogFileName(QDateTime::currentDateTime()));
        // The dialog's own overwrite question is switched off because the program asks with its
        // own message box below; otherwise the user would be asked twice.
        const QString fileName = QFileDialog::getSaveFileName(
            this, withoutAmpersands(action(QStringLiteral("SaveLog1"))->text()), proposed,
            resourceString(QStringLiteral("sLogFiles")) + QStringLiteral(" (*.log)"), nullptr,
            QFileDialog::DontConfirmOverwrite);
        bCommonDialogOpen = false;
        if (fileName.isEmpty())
            return;
        // Only a clear yes goes on to write. Cancelling the question or closing it ends the
        // command and leaves the existing file as it was.
        if (QFileInfo::exists(fileName)
            && MyMessageDlg::ask(resourceString(QStringLiteral("sOverwriteFile")), mtWarning, mbYes | mbCancel, this)
                   != mrYes)
            return;
        QString error;
        if (!m_logModel->WriteLogFile(fileName, &error))
            MyMessageDlg::ask(error, mtError, mbOK, this);
    });

    // The states are worked out just before the menu appears, so the entries fit the row under the
    // pointer. The position of this signal is relative to the viewport of a scrolling list, so it
    // is mapped from there; mapping from the list itself would shift the menu by the header and
    // frame.
    connect(ListViewProgress, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        EnableDisableProgressLogButtons();
        pumCTC->popup(ListViewProgress->viewport()->mapToGlobal(pos));
    });
}

// Has to run before createTypeItems, which fills the recreate submenu made here. Entries become
// either a submenu or a command from makeAction, and both kinds end up in m_actions so that they
// can be enabled by name.
void TZandelMainFrm::setupSummaryMenu()
{
    pumSFVSummary = new QMenu(this);
    pumSFVSummary->setObjectName(QStringLiteral("pumSFVSummary"));
    for (const MenuItemSpec& spec : kSummaryItems) {
        const QString name = QString::fromLatin1(spec.name);
        if (name == QLatin1String("-")) {
            pumSFVSummary->addSeparator();
            continue;
        }
        if (name == QLatin1String("pumSFVReCreateChecksumFiles") || name == QLatin1String("pumCopySFVColumn")
            || name == QLatin1String("Select1") || name == QLatin1String("pumSFVExportchecksumfilescontent")
            || name == QLatin1String("pumSpecialValidations")) {
            QMenu* sub = pumSFVSummary->addMenu(resourceString(QString::fromLatin1(spec.textName)));
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            sub->setIcon(themeIcon(spec.iconName, spec.fallbackIcon, style()));
            // Registers the action that stands for the submenu in its parent. applyEnabling can
            // then disable the whole submenu by name, just like a single command.
            m_actions.insert(name, sub->menuAction());
            // The last branch takes whatever name is left, which is pumSFVReCreateChecksumFiles. A
            // further submenu name in the condition above needs a branch of its own here, or it
            // would overwrite that pointer.
            if (name == QLatin1String("pumCopySFVColumn"))
                pumCopySFVColumn = sub;
            else if (name == QLatin1String("Select1"))
                Select1 = sub;
            else if (name == QLatin1String("pumSFVExportchecksumfilescontent")) {
                // The two export commands are also named in the enabling table of the summary
                // list, so they are enabled along with their parent entry.
                sub->addAction(makeAction(QStringLiteral("pumExportchecksumfilescontentToClipboard"),
                                          QStringLiteral("sExportToClipboard")));
                sub->addAction(makeAction(QStringLiteral("pumExportchecksumfilescontentToFile"),
                                          QStringLiteral("sExportToFile")));
            } else if (name == QLatin1String("pumSpecialValidations"))
                pumSpecialValidations = sub;
            else
                pumSFVReCreateChecksumFiles = sub;
            continue;
        }
        QAction* item = makeAction(name, QString::fromLatin1(spec.textName), QKeySequence(spec.shortcut),
                                   QString::fromLatin1(spec.iconName), spec.fallbackIcon);
        // Matters most for plain Delete, the key of pumSFVRemoveSelected: valid in the whole
        // window, it would act on this list while the user works in another one.
        item->setShortcutContext(Qt::WidgetShortcut);
        pumSFVSummary->addAction(item);
    }
    // Shown again by EnableDisableSFVSummaryButtons when bEF is set.
    action(QStringLiteral("pumSFVUpdateSFVFilesContent"))->setVisible(false);
    // These two have hints of their own, which their tool buttons show.
    action(QStringLiteral("pumSFVLoadList"))->setProperty("HintName", QStringLiteral("sHintLoadSummarylist"));
    // The property holds the name of a resource, not the text. CreateButtons looks the text up
    // when it makes the buttons.
    action(QStringLiteral("pumSFVSaveList"))->setProperty("HintName", QStringLiteral("sHintSaveSummarylist"));

    connect(action(QStringLiteral("pumSFVOpenFolder")), &QAction::triggered, this, [this] {
        // The rows come in ascending order, so with several selected the first one in the model is
        // opened and the rest are ignored.
        const QList<int> rows = selectedRows(ListViewSFV);
        if (!rows.isEmpty())
            openPath(m_summaryModel->row(rows.first()).Caption);
    });
    connect(action(QStringLiteral("pumSFVEditFile")), &QAction::triggered, this, [this] {
        const QList<int> rows = selectedRows(ListViewSFV);
        if (rows.isEmpty())
            return;
        // The folder in Caption and the file name in SubItems[0] are joined without a separator,
        // so Caption has to end with a slash. A row with an empty SubItems[0] has no checksum file
        // and is skipped; otherwise the folder itself would be passed on.
        const SummaryRow& row = m_summaryModel->row(rows.first());
        if (!row.SubItems[0].isEmpty())
            editChecksumFile(row.Caption + row.SubItems[0]);
    });
    connect(action(QStringLiteral("pumSFVRemoveSelected")), &QAction::triggered, this, [this] {
        if (m_engine->Running())
            return;
        // Removed from the last row to the first, so that the numbers still to come stay right.
        // With rows 2 and 5 selected, 5 goes first and 2 is unaffected; starting with 2 would move
        // the other row to 4, and the wrong one would be removed.
        const QList<int> rows = selectedRows(ListViewSFV);
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            m_summaryModel->removeRows(*it, 1);
        EnableDisableSFVSummaryButtons();
    });
    connect(action(QStringLiteral("pumSFVCopyToClipboard")), &QAction::triggered, this, [this] {
        const QList<int> rows = selectedRows(ListViewSFV);
        if (!rows.isEmpty()) {
            const SummaryRow& row = m_summaryModel->row(rows.first());
            copyPathOfRow(row.Caption + row.SubItems[0], 0, row.StateIndex == eliFolderGone);
        }
    });

    connect(ListViewSFV, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        EnableDisableSFVSummaryButtons();
        pumSFVSummary->popup(ListViewSFV->viewport()->mapToGlobal(pos));
    });
}

// Has to run before EnableDisableBadFilesButtons, which walks the items of pumCopyBMFColumn
// without a null test.
void TZandelMainFrm::setupBadMissingMenu()
{
    pumBMF = new QMenu(this);
    pumBMF->setObjectName(QStringLiteral("pumBMF"));
    for (const MenuItemSpec& spec : kBadMissingItems) {
        const QString name = QString::fromLatin1(spec.name);
        if (name == QLatin1String("-")) {
            pumBMF->addSeparator();
            continue;
        }
        if (name == QLatin1String("pumCopyBMFColumn")) {
            pumCopyBMFColumn = pumBMF->addMenu(resourceString(QString::fromLatin1(spec.textName)));
            pumCopyBMFColumn->setObjectName(name);
            pumCopyBMFColumn->menuAction()->setObjectName(name);
            // The submenu is filed by its menu action, as in the summary menu, so that the
            // enabling table reaches it by name.
            m_actions.insert(name, pumCopyBMFColumn->menuAction());
            continue;
        }
        QAction* item = makeAction(name, QString::fromLatin1(spec.textName), QKeySequence(spec.shortcut),
                                   QString::fromLatin1(spec.iconName), spec.fallbackIcon);
        item->setShortcutContext(Qt::WidgetShortcut);
        pumBMF->addAction(item);
    }

    connect(action(QStringLiteral("pumBMFOpenFolder1")), &QAction::triggered, this, [this] {
        // Unlike in the summary list, Caption here is the path of a file, so the name has to be
        // cut off before the folder can be opened.
        const QList<int> rows = selectedRows(ListViewBMF);
        if (!rows.isEmpty())
            openPath(folderPartOf(m_badMissingModel->row(rows.first()).Caption));
    });
    connect(action(QStringLiteral("pumBMFEditChecksumFile")), &QAction::triggered, this, [this] {
        // SubItems leaves out the first column, whose text is Caption. Column n of the list is
        // therefore found at n - 1.
        const QList<int> rows = selectedRows(ListViewBMF);
        if (!rows.isEmpty())
            editChecksumFile(m_badMissingModel->row(rows.first()).SubItems[BadMissingModel::colSFVFile - 1]);
    });
    connect(action(QStringLiteral("pumBMFRemoveSelectedFilesFromList")), &QAction::triggered, this, [this] {
        // Hands the whole selection to the model in one call, so no care for shifting row numbers
        // is needed here. There is no test for a running check, which matches the enabling rule:
        // this command needs only a selection.
        m_badMissingModel->removeSelectedRows(selectedRows(ListViewBMF));
        EnableDisableBadFilesButtons();
    });
    connect(action(QStringLiteral("CopyDirFileToClipboardBMF")), &QAction::triggered, this, [this] {
        const QList<int> rows = selectedRows(ListViewBMF);
        if (!rows.isEmpty())
            copyPathOfRow(m_badMissingModel->row(rows.first()).Caption, 1, false);
    });

    connect(ListViewBMF, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        EnableDisableBadFilesButtons();
        pumBMF->popup(ListViewBMF->viewport()->mapToGlobal(pos));
    });
}

// Existence is tested first so that the message can tell a vanished path from one the desktop
// would not open. An empty path counts as not existing.
void TZandelMainFrm::openPath(const QString& path)
{
    // Folders and files open with the desktop's own choice of program; the
    // editor setting is for editing checksum files only.
    if (!QFileInfo::exists(path)) {
        MyMessageDlg::ask(resourceString(QStringLiteral("sPathDoesNotExist")) + QStringLiteral("\n\n") + path, mtError,
                          mbOK, this);
        return;
    }
    // A true result means only that the desktop accepted the request, not that a program has
    // opened the path.
    if (!openLocalPath(path)) {
        MyMessageDlg::ask(resourceString(QStringLiteral("sPathCouldNotBeOpened")) + QStringLiteral("\n\n") + path,
                          mtError, mbOK, this);
    }
}

// Returns true at once for a usable editor. Otherwise it asks, leads the user to the setting and
// lets a program be chosen, and the final test decides the result. The caller has to read the
// setting again afterwards, since it may have changed.
bool TZandelMainFrm::CheckEditFileAppPath()
{
    auto* editor = findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"));
    if (isUsableProgram(editor->text()))
        return true;
    if (MyMessageDlg::ask(resourceString(QStringLiteral("sEditAppDoesNotExist")), mtConfirmation, mbOK | mbCancel,
                          this)
        != mrOk)
        return false;
    // The settings page is brought forward before the file dialog opens, so the user sees the
    // field in question and finds it focused if the dialog is cancelled.
    pcMain->setCurrentWidget(tsSettings);
    pcSettings->setCurrentIndex(0);
    editor->setFocus();
    bCommonDialogOpen = true;
    const QString chosen = QFileDialog::getOpenFileName(
        this, withoutAmpersands(resourceString(QStringLiteral("sLblEditChecksumFileApp"))),
        QFileInfo(editor->text()).path());
    // Reset whether or not a file was chosen. A cancelled dialog returns an empty text, which
    // fails the test below and leaves the field alone.
    bCommonDialogOpen = false;
    // A choice that is no program leaves the setting as it was.
    if (isUsableProgram(chosen))
        editor->setText(chosen);
    // Tests the field rather than the chosen file, so a cancelled choice over an unusable setting
    // gives false and stops the caller.
    return isUsableProgram(editor->text());
}

// There are two routes, chosen by the editor setting: the desktop's program for plain text, or the
// configured program. Both refuse a path that is not a file without a message, while a failed
// start is reported.
void TZandelMainFrm::editChecksumFile(const QString& path)
{
    // Left to the desktop, the file opens as plain text: the desktop's
    // default for its own type is this program, which would only check it
    // again in a second window.
    if (editorLeftToDesktop(findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"))->text())) {
        if (!QFileInfo(path).isFile())
            return;
        // Passes this program's own desktop entry separately, in line with the rule above that the
        // file must not come back to this program. An empty result means that no application was
        // found.
        const QString entry = defaultApplicationEntry(DesktopPlaces::current(), QStringLiteral("text/plain"),
                                                      {QStringLiteral("zandel.desktop")}, currentDesktopNames());
        if (entry.isEmpty())
            MyMessageDlg::ask(resourceString(QStringLiteral("sNoApplicationOpensPlainText")), mtError, mbOK, this);
        else if (!launchDesktopEntry(entry, path))
            MyMessageDlg::ask(resourceString(QStringLiteral("sEditAppCouldNotStart")) + QStringLiteral("\n\n") + entry,
                              mtError, mbOK, this);
        return;
    }
    // The editor is checked before the file, so the user may be led through the settings even if
    // the file turns out to be gone.
    if (!CheckEditFileAppPath() || !QFileInfo(path).isFile())
        return;
    // Read only now, because the check above may have put another program into the field.
    const QString editor = findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"))->text();
    // The path is passed as one list element and no shell is involved, so spaces and quotes in it
    // need no escaping. A detached editor keeps running after this window closes.
    if (!QProcess::startDetached(editor, {path})) {
        MyMessageDlg::ask(resourceString(QStringLiteral("sEditAppCouldNotStart")) + QStringLiteral("\n\n") + editor,
                          mtError, mbOK, this);
    }
}

// Gives a tool bar buttons for the menu items that have an icon. The actions themselves are
// shared, so buttons follow the enabled state, caption and data that the EnableDisable methods
// set. The menu has to be filled before the call, since later additions are not picked up.
void TZandelMainFrm::CreateButtons(QMenu* source, QToolBar* target)
{
    QAction* lead = target->addSeparator();
    lead->setObjectName(QStringLiteral("tb") + source->objectName());
    // Starts as true because a leading separator has just been added; one at the top of the menu
    // would otherwise double it.
    bool lastWasSeparator = true;
    for (QAction* item : source->actions()) {
        // A submenu's items get no buttons of their own; its button opens it.
        if (item->menu() && item->icon().isNull())
            continue;
        // Has to be tested before the check for a missing icon: separators have no icon and would
        // be dropped there.
        if (item->isSeparator()) {
            // Runs of separators collapse to one.
            if (!lastWasSeparator)
                target->addSeparator();
            // Remains true across items that get no button, so a group without any icons does not
            // leave two separators side by side.
            lastWasSeparator = true;
            continue;
        }
        // Items without an image get no button.
        if (item->icon().isNull())
            continue;
        // An item with this property shows that resource as its hint. The others use their
        // caption, cut at the first tab because menu texts may carry a key after it:
        // "Save\tCtrl+S" gives "Save".
        const QString hintName = item->property("HintName").toString();
        QString hint = withoutAmpersands(hintName.isEmpty() ? item->text().section(u'\t', 0, 0)
                                                            : resourceString(hintName));
        // An item made without a key holds a sequence of one empty key,
        // which is not empty but has no text.
        const QString key = LocalizedShortCutToText(item->shortcut());
        if (!key.isEmpty())
            hint += QStringLiteral(" (") + key + u')';
        item->setToolTip(hint);
        target->addAction(item);
        if (QWidget* button = target->widgetForAction(item)) {
            button->setObjectName(QStringLiteral("tb") + item->objectName());
            // A submenu's action runs no command of its own, so the button opens the menu on a
            // plain click instead of requiring a long press.
            if (auto* tool = qobject_cast<QToolButton*>(button); tool && item->menu())
                tool->setPopupMode(QToolButton::InstantPopup);
        }
        lastWasSeparator = false;
    }
}

// Works out which log commands apply to the current row and stores their targets in the actions.
// The row counts only if it is also selected. The handlers connected in setupLogMenu rely on this
// data.
void TZandelMainFrm::EnableDisableProgressLogButtons()
{
    const bool hasRows = m_logModel->rowCount() > 0;
    const bool running = m_engine->Running();
    action(QStringLiteral("SaveLog1"))->setEnabled(hasRows);
    action(QStringLiteral("ClearLog1"))->setEnabled(hasRows && !running);

    // A list without a model has no selection model, so the invalid index stands in and everything
    // that depends on a row is disabled.
    const QModelIndex current = ListViewProgress->selectionModel()
                                    ? ListViewProgress->selectionModel()->currentIndex()
                                    : QModelIndex();
    // The current item can outlast its selection, for example after a Ctrl click that deselects
    // it. Both conditions are needed, or commands would act on a row that is not highlighted.
    const bool selected = current.isValid() && ListViewProgress->selectionModel()->isSelected(current);
    const QString path = selected ? current.data(ProgressLogModel::PathRole).toString() : QString();
    const QString calculated = selected ? current.data(ProgressLogModel::CalculatedRole).toString() : QString();
    const QString expected = selected ? current.data(ProgressLogModel::ExpectedRole).toString() : QString();
    const QString folder = folderPartOf(path);
    QString parentFolder = folder;
    // The closing slash has to go before the second cut, which would otherwise return the same
    // folder. For "/d/a/x.bin", folder is "/d/a/", the chop leaves "/d/a" and the parent becomes
    // "/d/".
    if (parentFolder.endsWith(u'/'))
        parentFolder.chop(1);
    parentFolder = folderPartOf(parentFolder);

    // Groups what one command needs for its update, so that the five commands with a target go
    // through the same steps below.
    struct Target {
        const char* name;
        const char* textName;
        bool enabled;
        QString target;
    };
    // The disk is asked each time, as the file may have been moved or deleted since its line was
    // logged.
    const bool fileExists = !path.isEmpty() && QFileInfo(path).isFile();
    const bool folderExists = !path.isEmpty() && QFileInfo(folder).isDir();
    const Target targets[] = {
        {"LaunchFile1", "sLaunchFile", fileExists, path},
        {"OpenFileLocation1", "sOpenFileLocation", folderExists, folder},
        {"OpenFolderLocation1", "sOpenFolderLocation", folderExists, parentFolder},
        {"CopyTargetfileChecksum1", "sCopyTargetfileChecksum", !calculated.isEmpty(), calculated},
        {"CopyExpectedChecksum1", "sCopyExpectedChecksum", !expected.isEmpty(), expected},
    };
    for (const Target& t : targets) {
        QAction* item = action(QString::fromLatin1(t.name));
        // The resource is fetched afresh because the caption on the item already has its
        // placeholder filled in. With a text such as "Launch%1" the item reads "Launch
        // (/d/a/x.bin)" when enabled and just "Launch" when not.
        const QString format = resourceString(QString::fromLatin1(t.textName));
        item->setEnabled(t.enabled);
        // Emptied for a disabled command so that the target of an earlier row does not stay
        // behind.
        item->setData(t.enabled ? t.target : QString());
        item->setText(t.enabled ? format.arg(QStringLiteral(" (") + t.target + u')') : format.arg(QString()));
        item->setToolTip(withoutAmpersands(item->text()));
    }
    // Properties waits for its command.
    action(QStringLiteral("pumProgressFileProperties"))->setEnabled(false);
    QAction* recheckFile = action(QStringLiteral("pumReCheckselectedfile"));
    // Needs the file on disk and neither a running nor a paused check. The path is stored in the
    // action under the same condition.
    const bool recheckable = fileExists && !running && !m_engine->Paused();
    recheckFile->setEnabled(recheckable);
    recheckFile->setData(recheckable ? path : QString());
    action(QStringLiteral("CopyToClipboardLog"))->setEnabled(selected);
    action(QStringLiteral("CopyFolderFilenameToClipboardLog"))->setEnabled(selected && !path.isEmpty());
}

// Gathers the facts about list, selection and run first, then applies them in a single table. Call
// it after a change to the rows, the selection or the run, as the states are not updated by
// themselves.
void TZandelMainFrm::EnableDisableSFVSummaryButtons()
{
    const int rows = m_summaryModel->rowCount();
    const bool idle = !m_engine->Running();
    const QList<int> selection = selectedRows(ListViewSFV);
    // Counts as zero when the list is empty, so the rules that need a selection cannot hold
    // without rows.
    const qsizetype selCount = rows > 0 ? selection.size() : 0;
    const bool selected = selCount >= 1;
    const bool listed = rows > 0;

    bool folderExists = false;
    // Stays false without a selection. The editable rule below depends on that: it is tested first
    // there and keeps first() from being called on an empty selection.
    bool checksumFileExists = false;
    if (selected) {
        // With several rows selected, only the first decides about folder and checksum file, which
        // is also the row that opening and editing use.
        const SummaryRow& row = m_summaryModel->row(selection.first());
        folderExists = QFileInfo(row.Caption).isDir();
        checksumFileExists = !row.SubItems[0].isEmpty() && QFileInfo(row.Caption + row.SubItems[0]).isFile();
    }
    bool someFailed = false;
    // Stops at the first failed row, since one is enough to offer the recheck of failed entries.
    for (int i = 0; i < rows && !someFailed; ++i) {
        const int state = m_summaryModel->row(i).StateIndex;
        someFailed = state == eliWarning || state == eliFolderBad || state == eliFolderIncomplete;
    }
    // The entry is found through the row's own checksum file: after a sort,
    // a move or a removal, position i of the list no longer names entry i.
    int entry = -1;
    // Takes the first selected row that has an entry in RunResults. Rows without one give a
    // negative index and are passed over.
    for (const int row : selection) {
        entry = m_summaryModel->resultEntryIndex(row, RunResults);
        if (entry >= 0)
            break;
    }
    const bool hasContent = entry >= 0 && !RunResults.Content[static_cast<std::size_t>(entry)].ChecksumContent.isEmpty();
    // The checksum file in work is not handed to an editor while it is read.
    const bool editable = checksumFileExists && (idle || selection.first() != iCurSummaryRow);

    // Commands for chosen rows ask for selected, commands for the whole list ask for listed, and
    // those that change or recheck something also ask for idle. With three rows, none selected and
    // no run, pumSFVRecheckAll is enabled and pumSFVRecheckSelected is not; once a run starts,
    // both are disabled.
    applyEnabling(m_actions, {
        {"pumSFVOpenFolder", selected && folderExists},
        {"pumSFVEditFile", editable},
        {"pumSFVFileProperties", editable},
        {"pumSFVRecheckSelected", selected && idle},
        {"pumSFVRecheckAll", listed && idle},
        {"pumSFVRecheckAllFailed", someFailed && idle},
        {"RandomFoldersLimited1", rows >= 2 && idle},
        {"pumSFVRecheckChosenFiles", selCount == 1 && idle},
        {"pumRecheckExistanceOfFiles", selCount == 1 && idle},
        {"pumSpecialValidations", selected && idle && m_clipboardTextLength >= 11},
        {"pumSFVValidationagainstacertainfile", selCount == 1 && idle},
        {"pumSFVExportchecksumfilescontent", hasContent},
        {"pumExportchecksumfilescontentToClipboard", hasContent},
        {"pumExportchecksumfilescontentToFile", hasContent},
        {"pumSFVReCreateChecksumFiles", listed && idle},
        {"pumSFVStripSFVFiles", selected && idle},
        {"pumSFVUpdateSFVFilesContent", bEF && listed && idle},
        {"pumSFVDeleteSelectedFolders1", selected && idle},
        {"pumSFVDeleteAllBadFoldersIntoRecycleBin", listed && idle},
        {"pumSFVRemoveSelected", listed && idle},
        {"pumSFVRemoveGoodFoldersFromList", listed && idle},
        {"pumSFVRemovegoodfolderswithoutwarningsfromlist", listed && idle},
        {"pumSFVRemoveEmptyFoldersFromList", listed && idle},
        {"pumSFVMoveFoldersWithBadMissingFiles", listed && idle},
        {"pumSFVMoveSelectedFolders", selected && idle},
        {"pumSFVCopySelectedFolders", selected && idle},
        {"SelectGoodFoldersMoveAndDeleteFromList1", listed && idle},
        {"SelectGoodFoldersCopyAndDeleteFromList1", listed && idle},
        {"Select1", listed && idle},
        {"pumSFVLoadList", idle},
        {"pumSFVSaveList", listed && idle},
        {"pumSFVCopyAllColumns", selected},
        {"pumSFVCopyToClipboard", selected},
        {"pumCopySFVColumn", selected},
    });
    // Remembers the entry found above, so the export does not have to search for it again. The
    // value -1 stands for no content.
    action(QStringLiteral("pumSFVExportchecksumfilescontent"))->setProperty("Tag", hasContent ? entry : -1);
    action(QStringLiteral("pumSFVUpdateSFVFilesContent"))->setVisible(bEF);
}

// Works like its counterpart for the summary list, but deleting and moving selected files also
// depends on how each file came to be listed.
void TZandelMainFrm::EnableDisableBadFilesButtons()
{
    const int rows = m_badMissingModel->rowCount();
    const bool idle = !m_engine->Running();
    const QList<int> selection = selectedRows(ListViewBMF);
    const bool listed = rows > 0;
    const bool selected = listed && !selection.isEmpty();
    // Only files whose digest was compared and found wrong are offered: one
    // that could not be read, or changed while it was, is left as it is.
    bool allBad = selected;
    // Each selected row has to qualify. With two bad files and one missing file selected, the
    // missing one ends the loop and disables both deleting and moving.
    for (const int row : selection) {
        const BadMissingRow& entry = m_badMissingModel->row(row);
        if (entry.StateIndex != eliFileBad || !m_engine->badVerdictCompared(entry.Caption)) {
            allBad = false;
            break;
        }
    }
    // The properties need exactly one row whose file is on disk, so the entry of a missing file
    // does not offer them. The count is tested first, which keeps first() from meeting an empty
    // selection.
    const bool oneFile = selection.size() == 1 && QFileInfo(m_badMissingModel->row(selection.first()).Caption).isFile();
    // As in the summary list: the checksum file in work is not offered for
    // editing while the run lasts, any other is.
    const bool editable =
        selected
        && (idle
            || m_badMissingModel->row(selection.first()).SubItems[BadMissingModel::colSFVFile - 1]
                   != CurrentChecksumFile);

    // Removing rows, saving the list and copying remain possible during a run, as they do not
    // touch the files. The search for renamed files is held back while one is under way;
    // m_badFileCommands may still be null, which counts as none.
    applyEnabling(m_actions, {
        {"pumBMFOpenFolder1", selected},
        {"pumBMFEditChecksumFile", editable},
        {"pumBMFFileProperties", oneFile},
        {"pumBMFTryToFindAndRenameMissingFiles",
         selected && !(m_badFileCommands && m_badFileCommands->bRenamingMissingFiles())},
        {"pumBMFRemoveSelectedFilesFromList", selected},
        {"pumBMFDeleteFile", idle && allBad},
        {"pumBMFDeleteFolder", listed && idle},
        {"pumBMFDeleteAllFiles", listed && idle},
        {"pumBMFMoveBadMissingFiles", idle && allBad},
        {"pumBMFMoveAllBadFolders", listed && idle},
        {"pumBMFLoadList", idle},
        {"pumBMFSaveList", listed},
        {"pumCopyBMFColumn", listed},
        {"pumBMFCopyAllColumns", listed},
        {"CopyDirFileToClipboardBMF", selected},
    });
    // The items of the submenu keep states of their own, which the entry for pumCopyBMFColumn in
    // the table above does not change.
    for (QAction* item : pumCopyBMFColumn->actions())
        item->setEnabled(listed);
}

// Rebuilds up to three views of the columns from the list's header: the visibility menu, the copy
// menu and the check list in the settings. Each may be null and is then skipped. Entries are added
// in the order shown on screen, so entry number and screen position agree, which ShowHideColumn
// relies on.
void TZandelMainFrm::FillMenu(QMenu* visibilityMenu, QMenu* copyMenu, QListWidget* checkList, ResultListView* view,
                              const QString& listName)
{
    const QHeaderView* head = view->header();
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const bool summary = view == ListViewSFV;
    if (visibilityMenu) {
        // Deletes the old entries, which belong to the menu, and their connections with them.
        // Repeated calls therefore do not pile up handlers.
        visibilityMenu->clear();
        for (int position = 0; position < head->count(); ++position) {
            // The header separates the place on screen from the model's column number. If column 3
            // has been dragged to the front, position 0 gives id 3. Caption, width and visibility
            // go by id, the object name by position.
            const int id = head->logicalIndex(position);
            const QString caption = model->headerData(id, Qt::Horizontal).toString();
            QAction* item = visibilityMenu->addAction(caption);
            item->setObjectName(QStringLiteral("mi") + listName + QStringLiteral("Column") + QString::number(position));
            item->setCheckable(true);
            // A column drawn to zero width counts as hidden, since the user cannot see it either.
            item->setChecked(!head->isSectionHidden(id) && head->sectionSize(id) > 0);
            item->setProperty("Tag", id);
            // Uses triggered, not toggled: triggered comes from a user's action, so the setChecked
            // call in ShowHideColumn does not lead back here. The captured position stays right
            // only until columns are moved, which is one reason to rebuild the menu before it is
            // shown.
            connect(item, &QAction::triggered, this, [this, view, checkList, visibilityMenu, position](bool checked) {
                ShowHideColumn(view, checkList, visibilityMenu, position, checked);
                ListViewResize(view);
            });
        }
    }
    if (copyMenu) {
        copyMenu->clear();
        for (int position = 0; position < head->count(); ++position) {
            const int id = head->logicalIndex(position);
            const QString caption = model->headerData(id, Qt::Horizontal).toString();
            QAction* item = copyMenu->addAction(caption);
            item->setObjectName(QStringLiteral("mi") + listName + QStringLiteral("CopyColumn")
                                + QString::number(position));
            item->setProperty("Tag", id);
            if (id < 10) {
                // The two lists use different modifiers, so the same digit can stand for a column
                // in either: Ctrl for the summary, Shift+Alt for the other.
                const Qt::KeyboardModifiers modifiers =
                    summary ? Qt::ControlModifier : (Qt::ShiftModifier | Qt::AltModifier);
                item->setShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(Qt::Key_0 + position))));
                item->setShortcutContext(Qt::WidgetShortcut);
            }
        }
    }
    // Both labels are set whichever list is being filled, so setupMainMenu has to have created
    // both column menus. Taking the menu titles keeps the settings page and the menu in the same
    // words.
    lblSFVColumns->setText(withoutAmpersands(miChecksumHashSummaryColumns->title()));
    lblBMFColumns->setText(withoutAmpersands(miBadMissingFilesColumns->title()));
    if (checkList) {
        // Adding entries and setting their check marks would emit itemChanged, and a listener
        // would take that for ticks by the user. The signals return when the blocker leaves this
        // block.
        const QSignalBlocker blocker(checkList);
        checkList->clear();
        for (int position = 0; position < head->count(); ++position) {
            const int id = head->logicalIndex(position);
            // Passing the list as parent appends the entry and gives the list ownership, so the
            // row number equals the column's position on screen.
            auto* entry = new QListWidgetItem(model->headerData(id, Qt::Horizontal).toString(), checkList);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            entry->setCheckState(!head->isSectionHidden(id) && head->sectionSize(id) > 0 ? Qt::Checked
                                                                                        : Qt::Unchecked);
        }
    }
}

// The single place where a column's visibility changes. It sets the header first, then brings the
// check list and the menu into line, whichever of them the user clicked. The position is the one
// on screen, as FillMenu numbers its entries.
void TZandelMainFrm::ShowHideColumn(ResultListView* view, QListWidget* checkList, QMenu* visibilityMenu,
                                    int position, bool visible)
{
    QHeaderView* head = view->header();
    // A position can be out of range if the entries were made for a different set of columns; such
    // a call changes nothing.
    if (position < 0 || position >= head->count())
        return;
    // The header's calls for hiding and resizing take the model's column number, not the place on
    // screen.
    const int id = head->logicalIndex(position);
    head->setSectionHidden(id, !visible);
    // A column shown again starts narrow, whatever width it had.
    if (visible)
        head->resizeSection(id, 50);
    if (checkList && position < checkList->count()) {
        // Without this, setting the mark would report a change of the very entry that may have
        // started the call.
        const QSignalBlocker blocker(checkList);
        checkList->item(position)->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    }
    if (visibilityMenu) {
        // The menu holds one entry per column and no separators, so the position can serve as
        // index. The range test covers a menu that has not been filled yet.
        const QList<QAction*> items = visibilityMenu->actions();
        if (position < items.size())
            items[position]->setChecked(visible);
    }
}

void TZandelMainFrm::ListViewResize(ResultListView* target)
{
    target->fitFirstVisibleColumn();
}

// The caption names what a click would do: with the entry present it offers removal, otherwise
// adding. This is also where the item first gets its text, so setupMainMenu has to have created it
// before the first call.
void TZandelMainFrm::SetSendTo(bool Value)
{
    fSendTo = Value;
    bindText(action(QStringLiteral("miAddToContext")), Value ? QStringLiteral("sRemoveSendTo") : QStringLiteral("sAddSendTo"));
}

// Follows the same pattern for the second entry, with a flag and texts of its own, so the two can
// be present independently of each other.
void TZandelMainFrm::SetSendToCreate(bool Value)
{
    fSendToCreate = Value;
    bindText(action(QStringLiteral("miAddCreateToContext")),
             Value ? QStringLiteral("sRemoveSendToCreate") : QStringLiteral("sAddSendToCreate"));
}

// Records the state and rebinds the caption; nothing is added or removed on the system here.
void TZandelMainFrm::SetAppPath(bool Value)
{
    fAppPath = Value;
    bindText(action(QStringLiteral("miAddToAppPath")), Value ? QStringLiteral("sRemoveAppPath") : QStringLiteral("sAddAppPath"));
}
