// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "checkoptions.h"
#include "droprules.h"
#include "folderbrowser.h"
#include "frmaddfiles.h"
#include "guihost.h"
#include "mymessagedlg.h"
#include "progresslogmodel.h"
#include "resourcestrings.h"
#include "resultmodelswriter.h"
#include "runvalues.h"
#include "summarymodel.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTimer>

namespace {

// Removes each accelerator mark, so a button text of "&No" would read "No" in a table cell. The
// pending summary rows use it as their last text.
QString noText()
{
    return resourceString(QStringLiteral("sMsgDlgNo")).remove(u'&');
}

}  // namespace

// Puts the engine into a fresh state for a run. The three abort flags are cleared first, because a
// stop left over from an earlier run would otherwise end the new one. The options are then read
// from the controls at this moment, so settings changed since the last run take effect.
void TZandelMainFrm::prepareRequest()
{
    m_engine->bAbort = false;
    m_engine->bAbortFolder = false;
    m_engine->bAbortProgress = false;
    RunStartTick = m_host->tickCount();
    const CheckOptions options = checkOptionsFromControls();
    bCloseAfterOKCheck = options.bCloseAfterOKCheck;
    m_engine->setOptions(options);
}

// Calls the creation directly, before returning. The callers rely on this, since their lambdas
// hold references to local items, jobs and plans.
void TZandelMainFrm::runCreationRequest(const std::function<void()>& creation)
{
    prepareRequest();
    // A copy, taken after the controls were read and before the creation runs. Changes the
    // creation makes to the engine's options therefore do not show in it, and writeDialogIndexes
    // gets the state from before.
    const CheckOptions before = m_engine->options();
    creation();
    writeDialogIndexes(before);
}

void TZandelMainFrm::logMissingPaths(const QStringList& paths)
{
    for (const QString& path : paths) {
        m_rows->AddToMemo(resourceString(QStringLiteral("sPathDoesNotExist")) + u' ' + path, path, QString(),
                          QString(), true, false, eliError);
    }
    // No run may follow to refresh the log's commands: the rows can be saved.
    if (!paths.isEmpty())
        EnableDisableProgressLogButtons();
}

// Starts a run over one path, and does nothing while another run is on. A path that is neither a
// folder nor a file ends here silently, though the request state has been reset by then.
void TZandelMainFrm::checkPath(const QString& path)
{
    if (m_engine->Running())
        return;
    prepareRequest();
    switch (probePath(path)) {
    case PathKind::Folder:
        // A folder can hold several checksum files, so no single summary row stands for it; -1
        // means no row.
        iCurSummaryRow = -1;
        // The first two arguments mark the first and the last call of a run, as in dropForChecks.
        // A lone path is both at once.
        m_engine->GetSFVfiles(true, true, withTrailingDelimiter(path), true, false, false, false, false);
        break;
    case PathKind::File:
        m_engine->GetSFVfiles(true, true, path, true, false, false, false, false);
        break;
    case PathKind::Nothing:
        break;
    }
}

// The rows, the folder list and the current index are reset together, since an index kept from
// before would point at a row that is gone.
void TZandelMainFrm::clearSummaryList()
{
    m_summaryModel->clear();
    SummaryFolderList.clear();
    iCurSummaryRow = -1;
}

// Adds a row with all its counts at zero and the pending state. It only enters the item in the
// list and starts no run.
void TZandelMainFrm::addPendingSummaryRow(const QString& sSFV)
{
    m_rows->AddToMemoSFV(ewiNull, sSFV, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, eliPending, noText(), false);
}

void TZandelMainFrm::bringToFront()
{
    // Raising alone does not restore a minimized window, so it is shown at its normal size first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TZandelMainFrm::SelectDirectory1Click()
{
    if (m_engine->Running())
        return;
    // A reference into the engine: both the home folder default and the path chosen below are
    // stored there without a further call.
    QString& sStartDir = m_engine->sStartDir;
    if (sStartDir.isEmpty())
        sStartDir = QDir::homePath();
    // A folder is walked for its checksum files; a chosen checksum file is checked alone.
    TFolderBrowser picker(this, QString(), sStartDir, true, true);
    // Set only while the picker is up, and lowered before the result is looked at, so the return
    // after a cancel cannot leave it set.
    bCommonDialogOpen = true;
    const bool chosen = picker.Execute();
    bCommonDialogOpen = false;
    if (!chosen)
        return;
    const QString path = picker.SelectedItem();
    // Probed before anything is cleared: if the chosen path is gone by now, the log and the
    // summary of the last run stay as they are. checkPath probes once more for itself.
    const PathKind kind = probePath(path);
    if (kind == PathKind::Nothing)
        return;
    // The picker shows files: a chosen file is preselected next time.
    sStartDir = path;
    m_logModel->clear();
    clearSummaryList();
    checkPath(path);
}

void TZandelMainFrm::RescanDirectory1Click()
{
    if (m_engine->Running() || m_engine->rescanItem().isEmpty())
        return;
    m_logModel->clear();
    clearSummaryList();
    // Reads the controls again, so the rescan repeats the last item with the settings of now, not
    // those of the first run.
    prepareRequest();
    m_engine->rescanLastItem();
}

// The type serves both as an index into aCHTypes and as an eChecksumType, so the table and the
// enum must keep the same order. An index outside the table is ignored.
void TZandelMainFrm::CreateChecksumFileClick(int type)
{
    if (m_engine->Running() || type < 0 || type >= static_cast<int>(checksumTypeCount))
        return;
    const tCHType& checksumType = aCHTypes[static_cast<std::size_t>(type)];
    SetbyType(static_cast<eChecksumType>(type));
    // The dialog is built on first use and kept after a cancel. Only a confirmed one is given up,
    // further down, and then the next click builds a new one.
    if (!frmAddFiles) {
        frmAddFiles = new TfrmAddFiles(this);
        frmAddFiles->setRunningCheck([this] { return m_engine->Running(); });
    }
    const auto text = [](const char* name) { return resourceString(QString::fromLatin1(name)); };
    TfrmAddFiles::Texts texts;
    texts.caption = action(QStringLiteral("mi") + checksumType.sFileType)->toolTip().remove(u'&');
    texts.addFolder = text("sAddFilesSelectFileFolder");
    texts.ok = text("sMsgDlgOK");
    texts.cancel = text("sMsgDlgCancel");
    texts.fileMenu = File1->title();
    texts.selectAll = text("sAddFilesSelectAll");
    texts.remove = text("sAddFilesRemove");
    texts.column = text("sAddFilesColumn");
    texts.browseCaption = text("sBrowseForFilesOrFolders");
    texts.lineBreakNotice = text("sAddFilesLineBreakNames");
    // Set at each opening, not just when the dialog is built, so a kept dialog follows a change of
    // language.
    frmAddFiles->setTexts(texts);
    frmAddFiles->setStartDirStore(MyIniFile.get(), checksumType.sExtension);

    // The saved size, never beyond the screen nor below the dialog's minimum.
    const QString options = QStringLiteral("Options");
    QSize size(MyIniFile->ReadInteger(options, QStringLiteral("frmAddFilesWidth"), frmAddFiles->width()),
               MyIniFile->ReadInteger(options, QStringLiteral("frmAddFilesHeight"), frmAddFiles->height()));
    const QSize room = screen() ? screen()->availableGeometry().size() : QSize(4096, 4096);
    // The minimum is applied last and so wins over the screen. With a saved 5000 x 100, a room of
    // 1920 x 1040 and a minimum of 400 x 300, the result is 1920 x 300.
    size = size.boundedTo(room).expandedTo(frmAddFiles->minimumSize());
    frmAddFiles->resize(size);

    // An item left behind by a drop is offered here once: it is cleared after the dialog closes,
    // whether confirmed or cancelled.
    if (!sPendingAddItem.isEmpty())
        frmAddFiles->AddItem(sPendingAddItem);
    frmAddFiles->ValidateItems();
    bCommonDialogOpen = true;
    const int result = frmAddFiles->exec();
    bCommonDialogOpen = false;
    sPendingAddItem.clear();
    // The size is stored before the result is tested, so resizing a dialog and then cancelling it
    // still counts.
    MyIniFile->WriteInteger(options, QStringLiteral("frmAddFilesWidth"), frmAddFiles->width());
    MyIniFile->WriteInteger(options, QStringLiteral("frmAddFilesHeight"), frmAddFiles->height());
    if (result != QDialog::Accepted)
        return;
    const QStringList items = frmAddFiles->takenItems();
    // A confirmed dialog starts empty next time; a cancelled one keeps its entries.
    frmAddFiles->deleteLater();
    // deleteLater frees the dialog only later, from the event loop. The pointer is reset at once
    // so that no later click reuses a dialog waiting for deletion.
    frmAddFiles = nullptr;
    runCreationRequest([this, type, &items] {
        m_engine->createChecksumFileForItems(static_cast<eChecksumType>(type), items,
                                             CheckEngine::CreationRoot::FolderOfFirstItem);
    });
}

// Acts once on the program's start parameters; the timer is stopped first so that it does not fire
// again.
void TZandelMainFrm::timerSHTimer()
{
    timerSH->stop();
    const QStringList& params = m_start.params;
    if (params.isEmpty())
        return;
    iCurSummaryRow = -1;
    const JobDecision job = startupJob(params);
    // These rows survive the run below, because dropForChecks does not clear the log as
    // WMDropFiles does.
    logMissingPaths(job.missing);
    switch (job.action) {
    case JobAction::Check:
        // As if the items were dropped on the log page: one run over all.
        if (!m_engine->Running())
            dropForChecks(job.items, Qt::NoModifier);
        break;
    case JobAction::Create:
        // The engine takes the first item as its start folder.
        runCreationRequest([this, &job] { m_engine->createChecksumFileForItems(job.type, job.items); });
        break;
    case JobAction::None:
        break;
    }
    sCmdLinePath.clear();
}

void TZandelMainFrm::handOverReceived(int code, const QByteArrayList& params)
{
    if (code == WM_REMOTECOMMANDLINE)
        WMRemoteCommandLine(handOverParameters(params));
    else if (code == WM_RESTOREINSTANCE)
        WMRestoreInstance();
}

// A handed-over command line is turned down during a run, when several instances are allowed, or
// while another form is open.
bool TZandelMainFrm::refusesRemoteCommandLine() const
{
    return m_engine->Running() || fAllowmultipleInstances || IsOtherFormVisible();
}

// Decides on the job and stores it, but leaves the work to TimerLoadTimer, so this handler returns
// before a run begins. Missing paths are logged even when nothing remains to be done.
void TZandelMainFrm::WMRemoteCommandLine(const QStringList& params)
{
    // The second start always showed the window it found, taken or not.
    if (!isVisible())
        show();
    bringToFront();
    if (refusesRemoteCommandLine())
        return;
    tsHandOverParams = params;
    m_handOverJob = handOverJob(params);
    if (m_handOverJob.clearSummary)
        clearSummaryList();
    logMissingPaths(m_handOverJob.missing);
    if (m_handOverJob.action == JobAction::None)
        return;
    TimerLoad->start();
}

void TZandelMainFrm::TimerLoadTimer()
{
    TimerLoad->stop();
    bringToFront();
    // Tested again, because a run may have begun between the hand-over and this tick. The waiting
    // job is then dropped.
    if (m_engine->Running())
        return;
    // A copy, so a later hand-over that overwrites the member cannot change the job in progress.
    const JobDecision job = m_handOverJob;
    RunStartTick = m_host->tickCount();
    RunResults.Content.clear();
    RunResults.iaFileLen = 0;
    BackupRunResults = tFR{};
    if (job.action == JobAction::Create) {
        // The row count before adding is the index an appended row takes: with rows 0 to 2 present
        // this gives 3. The count for ChecksumFileCount is read after adding, so it includes the
        // new row.
        iCurSummaryRow = m_summaryModel->rowCount();
        addPendingSummaryRow(job.path);
        ChecksumFileCount = m_summaryModel->rowCount();
        prCurrent = eprNone;
        // Only the type is passed here; the job's path went into the pending summary row above,
        // which must therefore exist before this call.
        runCreationRequest([this, &job] { m_engine->ReCreateChecksumFiles(job.type); });
    } else if (job.action == JobAction::Check) {
        prCurrent = eprNone;
        dropForChecks(job.items, Qt::NoModifier);
    }
}

void TZandelMainFrm::WMRestoreInstance()
{
    // The second start shows the window it found in any case: a hidden one
    // is shown, a visible one comes to the top.
    if (fAllowmultipleInstances) {
        if (!isVisible())
            showFromTray();
        else
            raise();
        return;
    }
    if (!isVisible()) {
        showFromTray();
    } else if (!IsOtherFormVisible()) {
        // Skipped while another form is open, so the main window does not come up over it.
        bringToFront();
    }
}

// Qt delivers a drop only if the drag was accepted here, so refusing it during a run keeps the
// drop out altogether.
void TZandelMainFrm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_engine->Running() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TZandelMainFrm::dropEvent(QDropEvent* event)
{
    // The event and its data are valid only inside this handler, so the paths and modifier keys
    // are copied out for the delayed call.
    const QStringList items = droppedPaths(event->mimeData()->urls());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    event->acceptProposedAction();
    // The drop's source waits until this handler returns; the work starts
    // after that, so a long check never holds the other program up.
    QTimer::singleShot(0, this, [this, items, modifiers] { WMDropFiles(items, modifiers); });
}

// Runs after the drop handler has returned, hence the new test for a run. The target depends on
// the page: a focused box on the settings page takes the item as text, the summary page queues the
// items, and elsewhere the work starts at once.
void TZandelMainFrm::WMDropFiles(const QStringList& items, Qt::KeyboardModifiers modifiers)
{
    if (m_engine->Running() || items.isEmpty())
        return;
    if (pcMain->currentWidget() == tsSettings) {
        QWidget* focused = QApplication::focusWidget();
        const bool box = focused && tsSettings->isAncestorOf(focused)
                         && (qobject_cast<QLineEdit*>(focused) || qobject_cast<QListWidget*>(focused));
        if (box) {
            dropOnSettingsPage(items.first());
            return;
        }
    }
    m_logModel->clear();
    // Reset here as well, because the summary page's branch does not go through prepareRequest.
    m_engine->bAbort = false;
    m_engine->bAbortFolder = false;
    m_engine->bAbortProgress = false;
    RunStartTick = m_host->tickCount();
    if (pcMain->currentWidget() == tsSFV) {
        dropOnSummaryPage(items);
    } else {
        // Off the summary page a drop starts a new summary, check or creation alike.
        clearSummaryList();
        dropForChecks(items, modifiers);
    }
}

void TZandelMainFrm::dropOnSettingsPage(const QString& item)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    // The box's Tag tells droppedItemText how to shape the value; a box without one reads as 0.
    // Only a line edit takes the shaped value, while a list gets the item as dropped.
    const int tag = focused->property("Tag").toInt();
    const QString value = droppedItemText(item, tag);
    if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
        edit->setText(value);
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(focused))
        dropOnListEditor(list, item);
}

// Queues the dropped items as pending rows without starting a run. If rows exist already, the
// user's answer decides whether they are replaced or added to.
void TZandelMainFrm::dropOnSummaryPage(const QStringList& items)
{
    if (m_summaryModel->rowCount() > 0) {
        bringToFront();
        if (!bDontAskClearOnDrop) {
            bool dontAskAgain = false;
            bool dontAddDuplicates = bDontAddDuplicates;
            const int answer = MyMessageDlg::ask(resourceString(QStringLiteral("sClearListBeforeDropping")),
                                                 mtConfirmation, mbYes | mbNo, 0, true, true, dontAskAgain,
                                                 dontAddDuplicates, 0, this);
            bDontAskClearOnDrop = dontAskAgain;
            bDontAddDuplicates = dontAddDuplicates;
            // Kept in a member, so that once the user has chosen not to be asked again, later
            // drops follow the last answer. An answer other than Yes keeps the rows.
            m_lastDropClearAnswer = answer == mrYes;
        }
        if (m_lastDropClearAnswer) {
            m_engine->bNewBadMissing = false;
            prCurrent = eprOK;
            clearSummaryList();
            RunResults.Content.clear();
            RunResults.iaFileLen = 0;
            BackupRunResults = tFR{};
            ChecksumFileCount = 0;
        } else {
            m_engine->UpdateAFileArray(eUTFAAll);
        }
    } else {
        clearSummaryList();
    }

    // The existing rows are gathered before the first new one is added, so the whole drop is
    // planned against the list as it was.
    QList<SummaryRowFacts> rows;
    for (int row = 0; row < m_summaryModel->rowCount(); ++row)
        rows.append(m_rows->summaryRow(row));
    for (const PendingSummaryRow& pending : planSummaryDrop(items, rows, bDontAddDuplicates)) {
        iCurSummaryRow = pending.row;
        // After the loop this holds the last item queued, which the dialog for adding files then
        // offers as an entry.
        sPendingAddItem = items.value(pending.itemIndex);
        addPendingSummaryRow(pending.sSFV);
    }
    EnableDisableSFVSummaryButtons();
    // Sorted only after the loop, since the planned row numbers refer to the unsorted order.
    sortSummaryList();
}

// Carries out the plan made from the items and the modifier keys: either one SFV creation for a
// folder, or a series of checks that form a single run.
void TZandelMainFrm::dropForChecks(const QStringList& items, Qt::KeyboardModifiers modifiers)
{
    const DropPlan plan = planDrop(items, modifiers);
    if (!plan.sfvFolder.isEmpty()) {
        runCreationRequest([this, &plan] { m_engine->createChecksumFileForItems(ecsSFV, {plan.sfvFolder}); });
        return;
    }
    prepareRequest();
    prCurrent = eprOK;
    for (const DropCheckCall& call : plan.checks) {
        iCurSummaryRow = call.itemIndex;
        sPendingAddItem = items.value(call.itemIndex);
        // The flag was cleared above, so a stop seen here was asked for during this run. Leaving
        // early can skip the call marked as last, so the running state is ended here.
        if (m_engine->bAbort) {
            SetRunning(false);
            break;
        }
        if (call.isFolder)
            iCurSummaryRow = -1;
        // Time, errors and warnings start afresh only at a call the plan marks; at the others they
        // carry on from the calls before.
        if (call.announceStart) {
            RunStartTick = m_host->tickCount();
            m_engine->tsErrors.clear();
            m_engine->tsWarnings.clear();
            m_rows->AddToMemo(m_sAppTitle + resourceString(QStringLiteral("sStartingPressEsc")), QString(), QString(),
                              QString(), true, false, eliInfo);
        }
        m_engine->GetSFVfiles(call.bFirstLoop, call.bLastLoop, call.path, call.bClearBMF, false, false, false, false);
    }
}
