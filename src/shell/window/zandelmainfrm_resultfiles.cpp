// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badfilecommands.h"
#include "badmissingmodel.h"
#include "badmissingview.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "enginetexts.h"
#include "guihost.h"
#include "inifile.h"
#include "kwztnthistory.h"
#include "movedirs.h"
#include "mymessagedlg.h"
#include "progresslogmodel.h"
#include "resourcestrings.h"
#include "resultmodelswriter.h"
#include "runvalues.h"
#include "savedlists.h"
#include "summarymodel.h"
#include "summaryselection.h"
#include "summaryview.h"
#include "viewselection.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QUrl>

#include <algorithm>

namespace {

// First part of the file name proposed when a list is saved.
const QString kProductName = QStringLiteral("Zandel");
QString summaryFilter()
{
    return resourceString(QStringLiteral("sZandelSFVSummaryfilesZdl"));
}

QString badMissingFilter()
{
    return resourceString(QStringLiteral("sZandelBMFSummaryfilesVqx"));
}

QString selectTarget()
{
    return resourceString(QStringLiteral("sSelectTargetfolder"));
}


// The six parents of the target history: their list, the settings prefix
// of their stored target, and what their entries do.
struct MoveParent {
    // Object name of the parent action. It also begins the object names of the submenu and its
    // entries, and moveSubentryClicked finds the parent again from it.
    const char* name;
    // The name is appended to form the settings key, as in
    // "CopyFilesDirpumSFVCopySelectedFolders", so each parent keeps a target of its own.
    const char* iniPrefix;
    int iType;
    // Set for the four parents that work on selected rows, and clear for the two that move folders
    // with bad files.
    bool bMoveAll;
    bool bCopyMode;
    // Selects the good rows before the transfer and removes the selected rows from the list after
    // it succeeds.
    bool selectGoodFirst;
};

// MoveDirs builds its key from bCopyMode while AddMoveContext uses iniPrefix. The two must agree:
// "CopyFilesDir" where bCopyMode is true, "MoveBadFilesDir" where it is false. Otherwise the
// stored target would never be found for the submenu.
const MoveParent kMoveParents[] = {
    {"pumSFVMoveFoldersWithBadMissingFiles", "MoveBadFilesDir", 1, false, false, false},
    {"pumSFVMoveSelectedFolders", "MoveBadFilesDir", 1, true, false, false},
    {"pumSFVCopySelectedFolders", "CopyFilesDir", 1, true, true, false},
    {"SelectGoodFoldersMoveAndDeleteFromList1", "MoveBadFilesDir", 1, true, false, true},
    {"SelectGoodFoldersCopyAndDeleteFromList1", "CopyFilesDir", 1, true, true, true},
    {"pumBMFMoveAllBadFolders", "MoveBadFilesDir", 2, false, false, false},
};

// Returns a pointer into the static table, or null for a name that is not in it.
const MoveParent* moveParent(const QString& name)
{
    for (const MoveParent& parent : kMoveParents) {
        if (name == QLatin1String(parent.name))
            return &parent;
    }
    return nullptr;
}

// A stored or remembered target: absolute, of sane length, an existing folder.
bool usableTarget(const QString& folder)
{
    // The cheap text tests come first, so the file system is asked only about an absolute path of
    // acceptable length.
    return folder.size() >= 1 && folder.size() <= 4096 && folder.startsWith(u'/') && QFileInfo(folder).isDir();
}

}  // namespace

void TZandelMainFrm::setupResultFileCommands()
{
    // Created before the connections below, because most of the handlers call through this
    // pointer.
    m_badFileCommands = std::make_unique<BadFileCommands>(*m_engine, *m_host, *m_rows, *m_summaryModel,
                                                          *m_badMissingModel);
    const std::pair<const char*, void (TZandelMainFrm::*)()> handlers[] = {
        {"pumSFVSaveList", &TZandelMainFrm::pumSFVSaveListClick},
        {"pumSFVLoadList", &TZandelMainFrm::pumSFVLoadListClick},
        {"pumBMFSaveList", &TZandelMainFrm::pumBMFSaveListClick},
        {"pumBMFLoadList", &TZandelMainFrm::pumBMFLoadListClick},
        {"pumBMFDeleteFile", &TZandelMainFrm::pumBMFDeleteFileClick},
        {"pumBMFDeleteFolder", &TZandelMainFrm::pumBMFDeleteFolderClick},
        {"pumBMFDeleteAllFiles", &TZandelMainFrm::pumDeleteAllFilesClick},
        {"pumBMFMoveBadMissingFiles", &TZandelMainFrm::pumBMFMoveBadMissingFilesClick},
        {"pumBMFTryToFindAndRenameMissingFiles", &TZandelMainFrm::pumBMFTryToFindAndRenameMissingFilesClick},
        {"pumSFVDeleteSelectedFolders1", &TZandelMainFrm::pumSFVDeleteSelectedFolders1Click},
        {"pumSFVDeleteAllBadFoldersIntoRecycleBin", &TZandelMainFrm::pumSFVDeleteAllBadFoldersIntoRecycleBinClick},
        {"pumBMFFileProperties", &TZandelMainFrm::pumBMFFilePropertiesClick},
        {"pumSFVFileProperties", &TZandelMainFrm::pumSFVFilePropertiesClick},
    };
    for (const auto& [name, handler] : handlers)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);

    // The six parents of the target history open a submenu each.
    MoveHistory = new TKWZTntHistory(this);
    MoveHistory->setObjectName(QStringLiteral("MoveHistory"));
    MoveHistory->SetIfExistsPlaceFirst(true);
    for (const MoveParent& parent : kMoveParents) {
        const QString name = QString::fromLatin1(parent.name);
        QAction* item = action(name);
        auto* sub = new QMenu(this);
        // AddMoveContext cuts this suffix off again to get the parent's name, so both places must
        // use the same one.
        sub->setObjectName(name + QStringLiteral("_Menu"));
        item->setMenu(sub);
        // Only move submenus recheck their targets when they open. For the two copy parents the
        // handler does nothing.
        const bool move = !parent.bCopyMode;
        connect(sub, &QMenu::aboutToShow, this, [this, sub, move] {
            if (move)
                CheckMoveLocs(sub);
        });
    }
}

// ---- Saved lists ----

namespace {

// The list file the user chooses for a save (with the question before
// existing files are replaced, which names each of them, into replaced) or
// a load; empty when there is none. A typed name without an extension gets
// the list's own, so that the load dialog's filter shows the file. The
// dialog opens in the folder used last.
QString chooseListFile(QWidget* parent, bool& dialogOpen, bool save, QString& lastFolder, const QString& startDir,
                       const QString& extension, const QString& filter, QStringList* replaced = nullptr)
{
    // Tried in this order: the folder used last, the engine's start folder, then the home folder
    // if the result is empty or no longer exists.
    QString start = lastFolder.isEmpty() ? startDir : lastFolder;
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    QFileDialog dialog(parent,
                       resourceString(save ? QStringLiteral("sSaveSummarylist") : QStringLiteral("sLoadSummarylist"))
                           .remove(u'&'),
                       start, filter);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("LoadDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's own question is switched off, because it would ask about the chosen file only. The
    // question further down can name the side file as well.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(extension);
    // Proposes a name such as "Zandel.", eight generated characters and ".zdl", so that two saves
    // are unlikely to suggest the same file.
    if (save)
        dialog.selectFile(QDir(start).filePath(kProductName + u'.' + RandomFileStr(8) + u'.' + extension));
    // Refers to the caller's bCommonDialogOpen, which is true only while the dialog runs.
    dialogOpen = true;
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    dialogOpen = false;
    if (!accepted)
        return QString();
    const QString fileName = dialog.selectedFiles().constFirst();
    if (fileName.isEmpty())
        return QString();
    // Remembered before the question about replacing files, so the folder is kept even if the user
    // then cancels the save.
    lastFolder = QFileInfo(fileName).absolutePath();
    // A load needs a file that exists. A name that is gone by now counts as no choice.
    if (!save)
        return QFileInfo::exists(fileName) ? fileName : QString();
    // A summary list replaces its side file too.
    const QStringList present = extension == QLatin1String("zdl")
                                    ? filesReplacedBySave(fileName)
                                    : (QFileInfo::exists(fileName) ? QStringList{fileName} : QStringList());
    // Asked only if something would be replaced. Any answer other than Yes gives an empty name,
    // which the callers treat as a cancelled save.
    if (!present.isEmpty()
        && MyMessageDlg::ask(resourceString(QStringLiteral("sOverwriteFile")) + QStringLiteral("\r\n\r\n")
                                 + present.join(QStringLiteral("\r\n")),
                             mtWarning, mbYes | mbCancel, parent)
               != mrYes)
        return QString();
    // Hands the caller the files the user agreed to replace. It is left untouched on every path
    // that returns without a name to save to.
    if (replaced)
        *replaced = present;
    return fileName;
}

// An error does not suppress the count: after a rejected file the user sees the error first and
// then how many items were imported. Refused rows are added to that second message and turn it
// into a warning.
void reportLoad(QWidget* parent, int count, const QString& error, const QString& extension, int refusedRows = 0)
{
    if (!error.isEmpty())
        MyMessageDlg::ask(resourceString(QStringLiteral("sNotAProperFileRejected")).arg(extension)
                              + QStringLiteral("\n\n") + error,
                          mtError, mbOK, parent);
    QString imported = resourceString(QStringLiteral("sItemHaveBeenImported")).arg(count);
    if (refusedRows > 0)
        imported += QStringLiteral("\n\n") + enginetexts::text("sListRowsNotInTheirFolder").arg(refusedRows);
    MyMessageDlg::ask(imported, refusedRows > 0 ? mtWarning : mtInformation, mbOK, parent);
}

}  // namespace

// There is no test for a running check here, unlike in the load commands. Cancelling leaves the
// name empty, and neither a save nor a message follows.
void TZandelMainFrm::pumSFVSaveListClick()
{
    QStringList replaced;
    const QString fileName = chooseListFile(this, bCommonDialogOpen, true, m_resultDialogFolder, m_engine->sStartDir,
                                            QStringLiteral("zdl"), summaryFilter(), &replaced);
    QString error;
    // The agreed files go along with the save, so it can tell them from files the user was never
    // asked about.
    if (!fileName.isEmpty() && !SaveListviewItems(fileName, *m_summaryModel, RunResults, &error, replaced))
        MyMessageDlg::ask(error, mtError, mbOK, this);
}

void TZandelMainFrm::pumBMFSaveListClick()
{
    // An empty list has nothing to save, so no dialog is opened.
    if (m_badMissingModel->rowCount() == 0)
        return;
    // An existing selection is left alone. Only when there is none are all rows selected.
    if (selectionOf(ListViewBMF).isEmpty())
        ListViewBMF->selectAll();
    const QString fileName = chooseListFile(this, bCommonDialogOpen, true, m_resultDialogFolder, m_engine->sStartDir,
                                            QStringLiteral("vqx"), badMissingFilter());
    QString error;
    if (!fileName.isEmpty() && !SaveListviewItems(fileName, *m_badMissingModel, &error))
        MyMessageDlg::ask(error, mtError, mbOK, this);
}

void TZandelMainFrm::pumSFVLoadListClick()
{
    // Loading fills the same model and RunResults that a check works with, so it has to wait until
    // none is running.
    if (m_engine->Running())
        return;
    const QString fileName = chooseListFile(this, bCommonDialogOpen, false, m_resultDialogFolder, m_engine->sStartDir,
                                            QStringLiteral("zdl"), summaryFilter());
    if (!fileName.isEmpty()) {
        QString error;
        int refusedRows = 0;
        const int count = LoadListviewItems(fileName, *m_summaryModel, RunResults, &error, &refusedRows);
        reportLoad(this, count, error, QStringLiteral("zdl"), refusedRows);
    }
    SummaryFolderList.clear();
    EnableDisableSFVSummaryButtons();
    ListViewResize(ListViewSFV);
}

void TZandelMainFrm::pumBMFLoadListClick()
{
    if (m_engine->Running())
        return;
    const QString fileName = chooseListFile(this, bCommonDialogOpen, false, m_resultDialogFolder, m_engine->sStartDir,
                                            QStringLiteral("vqx"), badMissingFilter());
    if (!fileName.isEmpty()) {
        QString error;
        const int count = LoadListviewItems(fileName, *m_badMissingModel, RunResults, &error);
        reportLoad(this, count, error, QStringLiteral("vqx"));
    }
    // Reached after a cancelled dialog too, where it merely refreshes the buttons and columns.
    EnableDisableBadFilesButtons();
    ListViewResize(ListViewBMF);
}

// ---- Actions on bad files and result folders ----

void TZandelMainFrm::pumBMFDeleteFileClick()
{
    if (m_engine->Running())
        return;
    // The whole selection is handed over, in contrast to the folder command below, which takes the
    // first selected row.
    m_badFileCommands->pumBMFDeleteFileClick(selectionOf(ListViewBMF));
    EnableDisableBadFilesButtons();
}

void TZandelMainFrm::pumBMFDeleteFolderClick()
{
    const QList<int> rows = selectionOf(ListViewBMF);
    if (m_engine->Running() || rows.isEmpty())
        return;
    m_badFileCommands->pumBMFDeleteFolderClick(rows.first());
}

void TZandelMainFrm::pumDeleteAllFilesClick()
{
    if (m_engine->Running())
        return;
    m_badFileCommands->pumDeleteAllFilesClick();
    EnableDisableBadFilesButtons();
}

void TZandelMainFrm::pumBMFMoveBadMissingFilesClick()
{
    if (m_engine->Running())
        return;
    // Two steps can stop the move: first the confirmation, then the choice of a folder. No file is
    // touched before both have succeeded.
    if (MyMessageDlg::ask(resourceString(QStringLiteral("sThisWillMoveAllCorruptFilesContinue")), mtConfirmation,
                          mbOK | mbCancel, this)
        != mrOk)
        return;
    QString target;
    // The target starts out empty, so the folder dialog opens in the home folder.
    if (!SelectTargetFolder(selectTarget(), target) || !QFileInfo(target).isDir())
        return;
    m_badFileCommands->moveAllBadFiles(target);
    EnableDisableBadFilesButtons();
}

void TZandelMainFrm::pumBMFTryToFindAndRenameMissingFilesClick()
{
    // Guards against starting a second search from within the first, using the command's own flag
    // and not the engine's running state.
    if (m_badFileCommands->bRenamingMissingFiles())
        return;
    // Cleared before the search starts, so that an abort left over from an earlier command does
    // not count for this one.
    m_engine->bAbort = false;
    // Offered again once it has ended.
    action(QStringLiteral("pumBMFTryToFindAndRenameMissingFiles"))->setEnabled(false);
    {
        // A command started inside another leaves ESC to the outer one.
        const QScopedValueRollback active(m_resultCommandActive, true);
        m_badFileCommands->pumBMFTryToFindAndRenameMissingFilesClick(selectionOf(ListViewBMF), m_engine->bAbort);
    }
    EnableDisableBadFilesButtons();
}

void TZandelMainFrm::pumSFVDeleteSelectedFolders1Click()
{
    if (m_engine->Running())
        return;
    // The last argument separates this command from the one for all bad folders, which passes
    // true.
    m_badFileCommands->deleteSummaryFolders(selectionOf(ListViewSFV), false);
    EnableDisableSFVSummaryButtons();
}

void TZandelMainFrm::pumSFVDeleteAllBadFoldersIntoRecycleBinClick()
{
    if (m_engine->Running())
        return;
    // The failed rows are selected, so the user sees what the question means.
    SelectAllBadFolders();
    // Disabled while the command runs, so the user cannot change the selection that was just made.
    ListViewSFV->setEnabled(false);
    m_badFileCommands->deleteSummaryFolders(selectionOf(ListViewSFV), true);
    ListViewSFV->setEnabled(true);
    EnableDisableSFVSummaryButtons();
}

void TZandelMainFrm::PropertiesDialog(const QString& Filename)
{
    // The file manager shows its own property sheet; without one nothing happens.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // The interface takes a list of file URLs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(Filename).toString()} << QString();
    // Sent without waiting for a reply, so a missing or slow file manager does not block the
    // window.
    QDBusConnection::sessionBus().send(call);
}

void TZandelMainFrm::pumBMFFilePropertiesClick()
{
    const QList<int> rows = selectionOf(ListViewBMF);
    // In this list Caption alone is the path. The summary list needs Caption and the first sub
    // item together.
    if (!rows.isEmpty())
        PropertiesDialog(m_badMissingModel->row(rows.first()).Caption);
}

void TZandelMainFrm::pumSFVFilePropertiesClick()
{
    const QList<int> rows = selectionOf(ListViewSFV);
    if (rows.isEmpty())
        return;
    const SummaryRow& row = m_summaryModel->row(rows.first());
    const QString path = row.Caption + row.SubItems[0];
    if (!row.SubItems[0].isEmpty() && QFileInfo(path).isFile())
        PropertiesDialog(path);
}

// ---- Folder copy and move with the target history ----

bool TZandelMainFrm::SelectTargetFolder(const QString& caption, QString& folder)
{
    bCommonDialogOpen = true;
    const QString chosen = QFileDialog::getExistingDirectory(this, caption, usableTarget(folder) ? folder : QDir::homePath());
    bCommonDialogOpen = false;
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

QString TZandelMainFrm::storedTargetFolder(const QString& key) const
{
    // A missing key reads as an empty string, which usableTarget refuses, so the home folder is
    // returned.
    const QString stored = MyIniFile->ReadString(QStringLiteral("Options"), key, QString());
    return usableTarget(stored) ? stored : QDir::homePath() + u'/';
}

// Runs a whole copy or move: collects the folders, asks, settles the target, remembers it and
// starts the transfer. An empty sFolder means the user still has to choose. The result is false
// for every step that ends it early.
bool TZandelMainFrm::MoveDirs(int iType, bool bMoveAll, const QString& sFolder, const QString& miName, bool bCopyMode)
{
    if (m_engine->Running())
        return false;
    // A copy or move is a running state like a check: the running-state
    // rules keep every other command away until it ends, and ESC stops it.
    m_engine->SetRunning(true);
    ListViewSFV->setEnabled(false);
    // Undoes both settings on every way out, including the early returns below. Without it a
    // cancelled question would leave the list disabled and the engine marked as running.
    const auto enableAgain = qScopeGuard([this] {
        ListViewSFV->setEnabled(true);
        m_engine->SetRunning(false);
    });

    int leftOut = 0;
    // Collected before the question, because the question is built from these folders and from the
    // number left out.
    const QStringList folders =
        collectMoveFolders(iType, bMoveAll, *m_summaryModel, selectionOf(ListViewSFV), RunResults,
                           checkOptionsFromControls().rgMoveBadFolders, &leftOut,
                           [this](const QString& path) { return m_engine->badVerdictCompared(path); });
    if (MyMessageDlg::ask(moveDirsQuestion(iType == 1 && bMoveAll, bCopyMode, folders, leftOut), mtConfirmation,
                          mbOK | mbCancel, this)
        != mrOk)
        return false;

    // Built as in "MoveBadFilesDirpumBMFMoveAllBadFolders". AddMoveContext must arrive at the same
    // key to mark the stored target.
    const QString key = (bCopyMode ? QStringLiteral("CopyFilesDir") : QStringLiteral("MoveBadFilesDir")) + miName;
    QString target = sFolder;
    // The "select" entry carries no folder, so the dialog opens at the target this parent used
    // last.
    if (target.isEmpty()) {
        target = storedTargetFolder(key);
        if (!SelectTargetFolder(selectTarget(), target))
            return false;
    } else if (!usableTarget(target)) {
        // A remembered folder may have disappeared since the menu was built. The move then ends
        // without falling back to the dialog.
        return false;
    }
    // "/data/out" becomes "/data/out/", so the settings and the history hold one form and can be
    // compared as plain text.
    if (!target.endsWith(u'/'))
        target += u'/';
    // Written before the history changes, because the submenus rebuilt on that change read this
    // key to pick their default entry. It is also kept if the transfer later fails or is stopped.
    MyIniFile->WriteString(QStringLiteral("Options"), key, target);
    MoveHistory->AddItem(target);
    SaveHistory();

    pcMain->setCurrentWidget(tsLog);
    // Cleared only after the dialogs are done, directly before the transfer that it can stop.
    m_engine->bAbort = false;
    const QScopedValueRollback active(m_resultCommandActive, true);
    return moveFoldersInto(folders, target, bCopyMode, *m_host, *m_rows, m_engine->bAbort);
}

// Rebuilds one submenu from scratch: the entry for choosing a folder, a separator, then one entry
// for each remembered target. Clearing the menu deletes the old actions it owns, so pointers to
// them must not be kept.
void TZandelMainFrm::AddMoveContext(QMenu* mi, const QString& IniSection)
{
    if (!mi)
        return;
    const QString parentName = mi->objectName().chopped(int(qstrlen("_Menu")));
    const QString stored = MyIniFile->ReadString(QStringLiteral("Options"), IniSection + parentName, QString());
    mi->clear();
    // Gets no data, and moveSubentryClicked therefore passes an empty target, which makes MoveDirs
    // open the folder dialog.
    QAction* select = mi->addAction(selectTarget());
    select->setObjectName(parentName + QStringLiteral("_Subentry_Select"));
    if (parentName == QLatin1String("pumSFVMoveFoldersWithBadMissingFiles"))
        select->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_M));
    else if (parentName == QLatin1String("pumBMFMoveAllBadFolders"))
        select->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    // Limits the key to the widget that owns the action. The menu still displays it, but the
    // action does not claim it for the whole window.
    select->setShortcutContext(Qt::WidgetShortcut);
    connect(select, &QAction::triggered, this, [this, select] { moveSubentryClicked(select); });
    mi->addSeparator();
    const QStringList entries = MoveHistory->items();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction* entry = mi->addAction(entries.at(i));
        // The number only keeps the names distinct. The click handler reads everything before
        // "_Subentry_" and ignores the rest.
        entry->setObjectName(parentName + QStringLiteral("_Subentry_") + QString::number(i));
        // The path is stored apart from the text, since a menu reads "&" in a text as a mnemonic
        // mark.
        entry->setData(entries.at(i));
        entry->setStatusTip(entries.at(i));
        // The comparison is exact, including the final slash that MoveDirs adds before storing.
        if (entries.at(i) == stored)
            mi->setDefaultAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { moveSubentryClicked(entry); });
    }
}

// Name and target are copied out before MoveDirs runs, because adding to the history can rebuild
// the submenus and delete item. It must not be used after that call.
void TZandelMainFrm::moveSubentryClicked(QAction* item)
{
    const QString name = item->objectName();
    // "pumBMFMoveAllBadFolders_Subentry_2" is cut to "pumBMFMoveAllBadFolders", which the table
    // then resolves.
    const MoveParent* parent = moveParent(name.left(name.indexOf(QStringLiteral("_Subentry_"))));
    if (!parent)
        return;
    const QString target = item->data().toString();
    const QString parentName = QString::fromLatin1(parent->name);
    // The good folders as "All Good Folders" selects them, from the rows'
    // own cells, so a loaded list is served as well.
    if (parent->selectGoodFirst)
        selectSummaryRowsBy(static_cast<int>(SummarySelection::AllGood));
    const bool done = MoveDirs(parent->iType, parent->bMoveAll, target, parentName, parent->bCopyMode);
    // Rows leave the list only after a transfer that reported success, whether it was a copy or a
    // move.
    if (done && parent->selectGoodFirst) {
        const QList<int> rows = selectionOf(ListViewSFV);
        // Goes from the last row to the first, relying on selectionOf giving ascending rows. With
        // 2, 5 and 7, removing 2 first would shift 5 to 4 and the wrong row would follow.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            m_summaryModel->removeRows(*it, 1);
        EnableDisableSFVSummaryButtons();
    }
}

// Every submenu shows the same history, so one change rebuilds all of them. They differ in the
// stored target marked as default.
void TZandelMainFrm::MoveHistoryChange()
{
    for (const MoveParent& parent : kMoveParents) {
        if (QAction* item = action(QString::fromLatin1(parent.name)))
            AddMoveContext(item->menu(), QString::fromLatin1(parent.iniPrefix));
    }
}

void TZandelMainFrm::ReloadHistory()
{
    // Disconnected while entries are loaded, so the submenus are rebuilt once at the end and not
    // for each entry. Connecting again without this would also make the handler run twice per
    // change.
    disconnect(MoveHistory, &TKWZTntHistory::OnChange, this, nullptr);
    const MoveHistorySetting stored = readMoveHistory(*MyIniFile);
    QStringList entries;
    for (const QString& entry : stored.entries) {
        // Existence is not tested here. A folder on a drive that is not mounted stays in the
        // history, and CheckMoveLocs only disables its entry.
        if (entry.size() <= 4096 && entry.startsWith(u'/'))
            entries.append(entry);
    }
    loadHistoryEntries(*MoveHistory, stored.MaxCount, entries);
    connect(MoveHistory, &TKWZTntHistory::OnChange, this, &TZandelMainFrm::MoveHistoryChange);
    // Called directly, since changes made during loading were not reported to this window.
    MoveHistoryChange();
}

void TZandelMainFrm::SaveHistory()
{
    writeMoveHistory(*MyIniFile, historyEntries(*MoveHistory));
}

void TZandelMainFrm::CheckMoveLocs(QMenu* mi)
{
    for (QAction* item : mi->actions()) {
        const QString target = item->data().toString();
        // The "select" entry and the separator have no data and are left as they are. The minimum
        // of three characters admits "/a/" but not the root folder "/". An entry is enabled again
        // once its folder is back.
        if (!target.isEmpty())
            item->setEnabled(target.size() >= 3 && usableTarget(target));
    }
}
