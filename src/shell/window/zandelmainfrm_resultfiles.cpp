#include "zandelmainfrm.h"

#include "badfilecommands.h"
#include "badmissingmodel.h"
#include "badmissingview.h"
#include "checkengine.h"
#include "checkoptions.h"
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
#include <QUrl>

#include <algorithm>

namespace {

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
    const char* name;
    const char* iniPrefix;
    int iType;
    bool bMoveAll;
    bool bCopyMode;
    bool selectGoodFirst;
};

const MoveParent kMoveParents[] = {
    {"pumSFVMoveFoldersWithBadMissingFiles", "MoveBadFilesDir", 1, false, false, false},
    {"pumSFVMoveSelectedFolders", "MoveBadFilesDir", 1, true, false, false},
    {"pumSFVCopySelectedFolders", "CopyFilesDir", 1, true, true, false},
    {"SelectGoodFoldersMoveAndDeleteFromList1", "MoveBadFilesDir", 1, true, false, true},
    {"SelectGoodFoldersCopyAndDeleteFromList1", "CopyFilesDir", 1, true, true, true},
    {"pumBMFMoveAllBadFolders", "MoveBadFilesDir", 2, false, false, false},
};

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
    return folder.size() >= 1 && folder.size() <= 4096 && folder.startsWith(u'/') && QFileInfo(folder).isDir();
}

}  // namespace

void TZandelMainFrm::setupResultFileCommands()
{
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
        sub->setObjectName(name + QStringLiteral("_Menu"));
        item->setMenu(sub);
        const bool move = !parent.bCopyMode;
        connect(sub, &QMenu::aboutToShow, this, [this, sub, move] {
            if (move)
                CheckMoveLocs(sub);
        });
    }
}

// ---- Saved lists ----

namespace {

// The list file the user chooses for a save (with the question before an
// existing file is replaced) or a load; empty when there is none.
QString chooseListFile(QWidget* parent, bool& dialogOpen, bool save, const QString& startDir, const QString& extension,
                       const QString& filter)
{
    const QString start = startDir.isEmpty() ? QDir::homePath() : startDir;
    dialogOpen = true;
    const QString fileName =
        save ? QFileDialog::getSaveFileName(
                   parent, resourceString(QStringLiteral("sSaveSummarylist")).remove(u'&'),
                   QDir(start).filePath(kProductName + u'.' + RandomFileStr(8) + u'.' + extension), filter, nullptr,
                   QFileDialog::DontConfirmOverwrite)
             : QFileDialog::getOpenFileName(parent, resourceString(QStringLiteral("sLoadSummarylist")).remove(u'&'),
                                            start, filter);
    dialogOpen = false;
    if (fileName.isEmpty())
        return QString();
    if (!save)
        return QFileInfo::exists(fileName) ? fileName : QString();
    if (QFileInfo::exists(fileName)
        && MyMessageDlg::ask(resourceString(QStringLiteral("sOverwriteFile")), mtWarning, mbYes | mbCancel, parent)
               != mrYes)
        return QString();
    return fileName;
}

void reportLoad(QWidget* parent, int count, const QString& error, const QString& extension)
{
    if (!error.isEmpty())
        MyMessageDlg::ask(resourceString(QStringLiteral("sNotAProperFileRejected")).arg(extension)
                              + QStringLiteral("\n\n") + error,
                          mtError, mbOK, parent);
    MyMessageDlg::ask(resourceString(QStringLiteral("sItemHaveBeenImported")).arg(count), mtInformation, mbOK, parent);
}

}  // namespace

void TZandelMainFrm::pumSFVSaveListClick()
{
    const QString fileName = chooseListFile(this, bCommonDialogOpen, true, m_engine->sStartDir,
                                            QStringLiteral("zdl"), summaryFilter());
    QString error;
    if (!fileName.isEmpty() && !SaveListviewItems(fileName, *m_summaryModel, RunResults, &error))
        MyMessageDlg::ask(error, mtError, mbOK, this);
}

void TZandelMainFrm::pumBMFSaveListClick()
{
    if (m_badMissingModel->rowCount() == 0)
        return;
    if (selectionOf(ListViewBMF).isEmpty())
        ListViewBMF->selectAll();
    const QString fileName = chooseListFile(this, bCommonDialogOpen, true, m_engine->sStartDir,
                                            QStringLiteral("vqx"), badMissingFilter());
    QString error;
    if (!fileName.isEmpty() && !SaveListviewItems(fileName, *m_badMissingModel, &error))
        MyMessageDlg::ask(error, mtError, mbOK, this);
}

void TZandelMainFrm::pumSFVLoadListClick()
{
    if (m_engine->Running())
        return;
    const QString fileName = chooseListFile(this, bCommonDialogOpen, false, m_engine->sStartDir,
                                            QStringLiteral("zdl"), summaryFilter());
    if (!fileName.isEmpty()) {
        QString error;
        const int count = LoadListviewItems(fileName, *m_summaryModel, RunResults, &error);
        reportLoad(this, count, error, QStringLiteral("zdl"));
    }
    SummaryFolderList.clear();
    EnableDisableSFVSummaryButtons();
    ListViewResize(ListViewSFV);
}

void TZandelMainFrm::pumBMFLoadListClick()
{
    if (m_engine->Running())
        return;
    const QString fileName = chooseListFile(this, bCommonDialogOpen, false, m_engine->sStartDir,
                                            QStringLiteral("vqx"), badMissingFilter());
    if (!fileName.isEmpty()) {
        QString error;
        const int count = LoadListviewItems(fileName, *m_badMissingModel, RunResults, &error);
        reportLoad(this, count, error, QStringLiteral("vqx"));
    }
    EnableDisableBadFilesButtons();
    ListViewResize(ListViewBMF);
}

// ---- Actions on bad files and result folders ----

void TZandelMainFrm::pumBMFDeleteFileClick()
{
    if (m_engine->Running())
        return;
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
    if (MyMessageDlg::ask(resourceString(QStringLiteral("sThisWillMoveAllCorruptFilesContinue")), mtConfirmation,
                          mbOK | mbCancel, this)
        != mrOk)
        return;
    QString target;
    if (!SelectTargetFolder(selectTarget(), target) || !QFileInfo(target).isDir())
        return;
    m_badFileCommands->moveAllBadFiles(target);
    EnableDisableBadFilesButtons();
}

void TZandelMainFrm::pumBMFTryToFindAndRenameMissingFilesClick()
{
    if (m_badFileCommands->bRenamingMissingFiles())
        return;
    m_engine->bAbort = false;
    m_resultCommandActive = true;
    m_badFileCommands->pumBMFTryToFindAndRenameMissingFilesClick(selectionOf(ListViewBMF), m_engine->bAbort);
    m_resultCommandActive = false;
    EnableDisableBadFilesButtons();
}

void TZandelMainFrm::pumSFVDeleteSelectedFolders1Click()
{
    if (m_engine->Running())
        return;
    m_badFileCommands->deleteSummaryFolders(selectionOf(ListViewSFV), false);
    EnableDisableSFVSummaryButtons();
}

void TZandelMainFrm::pumSFVDeleteAllBadFoldersIntoRecycleBinClick()
{
    if (m_engine->Running())
        return;
    QList<int> all;
    for (int row = 0; row < m_summaryModel->rowCount(); ++row)
        all.append(row);
    ListViewSFV->setEnabled(false);
    m_badFileCommands->deleteSummaryFolders(all, true);
    ListViewSFV->setEnabled(true);
    EnableDisableSFVSummaryButtons();
}

void TZandelMainFrm::PropertiesDialog(const QString& Filename)
{
    // The file manager shows its own property sheet; without one nothing happens.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QUrl::fromLocalFile(Filename).toString()} << QString();
    QDBusConnection::sessionBus().send(call);
}

void TZandelMainFrm::pumBMFFilePropertiesClick()
{
    const QList<int> rows = selectionOf(ListViewBMF);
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
    const QString stored = MyIniFile->ReadString(QStringLiteral("Options"), key, QString());
    return usableTarget(stored) ? stored : QDir::homePath() + u'/';
}

bool TZandelMainFrm::MoveDirs(int iType, bool bMoveAll, const QString& sFolder, const QString& miName, bool bCopyMode)
{
    if (m_engine->Running())
        return false;
    ListViewSFV->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { ListViewSFV->setEnabled(true); });

    const QStringList folders =
        collectMoveFolders(iType, bMoveAll, *m_summaryModel, selectionOf(ListViewSFV), RunResults,
                           checkOptionsFromControls().rgMoveBadFolders,
                           [this](const QString& path) { return m_engine->badVerdictCompared(path); });
    if (MyMessageDlg::ask(moveDirsQuestion(iType == 1 && bMoveAll, bCopyMode, folders), mtConfirmation,
                          mbOK | mbCancel, this)
        != mrOk)
        return false;

    const QString key = (bCopyMode ? QStringLiteral("CopyFilesDir") : QStringLiteral("MoveBadFilesDir")) + miName;
    QString target = sFolder;
    if (target.isEmpty()) {
        target = storedTargetFolder(key);
        if (!SelectTargetFolder(selectTarget(), target))
            return false;
    } else if (!usableTarget(target)) {
        return false;
    }
    if (!target.endsWith(u'/'))
        target += u'/';
    MyIniFile->WriteString(QStringLiteral("Options"), key, target);
    MoveHistory->AddItem(target);
    SaveHistory();

    pcMain->setCurrentWidget(tsLog);
    m_engine->bAbort = false;
    m_resultCommandActive = true;
    const bool done = moveFoldersInto(folders, target, bCopyMode, *m_host, *m_rows, m_engine->bAbort);
    m_resultCommandActive = false;
    return done;
}

void TZandelMainFrm::AddMoveContext(QMenu* mi, const QString& IniSection)
{
    if (!mi)
        return;
    const QString parentName = mi->objectName().chopped(int(qstrlen("_Menu")));
    const QString stored = MyIniFile->ReadString(QStringLiteral("Options"), IniSection + parentName, QString());
    mi->clear();
    QAction* select = mi->addAction(selectTarget());
    select->setObjectName(parentName + QStringLiteral("_Subentry_Select"));
    if (parentName == QLatin1String("pumSFVMoveFoldersWithBadMissingFiles"))
        select->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_M));
    else if (parentName == QLatin1String("pumBMFMoveAllBadFolders"))
        select->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    select->setShortcutContext(Qt::WidgetShortcut);
    connect(select, &QAction::triggered, this, [this, select] { moveSubentryClicked(select); });
    mi->addSeparator();
    const QStringList entries = MoveHistory->items();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction* entry = mi->addAction(entries.at(i));
        entry->setObjectName(parentName + QStringLiteral("_Subentry_") + QString::number(i));
        entry->setData(entries.at(i));
        entry->setStatusTip(entries.at(i));
        if (entries.at(i) == stored)
            mi->setDefaultAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { moveSubentryClicked(entry); });
    }
}

void TZandelMainFrm::moveSubentryClicked(QAction* item)
{
    const QString name = item->objectName();
    const MoveParent* parent = moveParent(name.left(name.indexOf(QStringLiteral("_Subentry_"))));
    if (!parent)
        return;
    const QString target = item->data().toString();
    const QString parentName = QString::fromLatin1(parent->name);
    if (parent->selectGoodFirst) {
        // The good folders: rows whose result entry has neither bad nor missing files.
        ListViewSFV->clearSelection();
        for (int row = 0; row < m_summaryModel->rowCount(); ++row) {
            const int index = m_summaryModel->resultEntryIndex(row, RunResults);
            if (index < 0)
                continue;
            const tFREntry& entry = RunResults.Content[static_cast<std::size_t>(index)];
            if (entry.iBadFiles == 0 && entry.iMissingFiles == 0 && entry.iGesamt > 0)
                ListViewSFV->selectionModel()->select(m_summaryModel->index(row, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    const bool done = MoveDirs(parent->iType, parent->bMoveAll, target, parentName, parent->bCopyMode);
    if (done && parent->selectGoodFirst) {
        const QList<int> rows = selectionOf(ListViewSFV);
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            m_summaryModel->removeRows(*it, 1);
        EnableDisableSFVSummaryButtons();
    }
}

void TZandelMainFrm::MoveHistoryChange()
{
    for (const MoveParent& parent : kMoveParents) {
        if (QAction* item = action(QString::fromLatin1(parent.name)))
            AddMoveContext(item->menu(), QString::fromLatin1(parent.iniPrefix));
    }
}

void TZandelMainFrm::ReloadHistory()
{
    disconnect(MoveHistory, &TKWZTntHistory::OnChange, this, nullptr);
    const MoveHistorySetting stored = readMoveHistory(*MyIniFile);
    QStringList entries;
    for (const QString& entry : stored.entries) {
        if (entry.size() <= 4096 && entry.startsWith(u'/'))
            entries.append(entry);
    }
    loadHistoryEntries(*MoveHistory, stored.MaxCount, entries);
    connect(MoveHistory, &TKWZTntHistory::OnChange, this, &TZandelMainFrm::MoveHistoryChange);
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
        if (!target.isEmpty())
            item->setEnabled(target.size() >= 3 && usableTarget(target));
    }
}
