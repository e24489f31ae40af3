// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingmodel.h"
#include "badmissingview.h"
#include "checksumtypes.h"
#include "clipboardexport.h"
#include "currentmessagedialog.h"
#include "mymessagedlg.h"
#include "progresslogmodel.h"
#include "progresslogview.h"
#include "resourcestrings.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "summaryview.h"
#include "viewselection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <algorithm>

namespace {

// Copies list cells, paths, status bar texts and stored checksum lines to the clipboard, and can
// also save those lines to a file. setupClipboardCommands connects the menus and status bars to
// their handlers and runs once the actions, menus and lists exist. The column handlers read the
// current selection of a list, let helper functions build the text from the matching model, and
// pass it to putOnClipboard. A copy with nothing selected first selects the whole list, so it
// changes what the user sees. The export instead takes its data from RunResults, through the first
// selected row that has a result entry.
void putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // Only some platforms, such as X11, have a separate selection buffer for middle-click pasting.
    // Filling both there lets either way of pasting give the same text.
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

// Copies the panel texts of a status bar when it is double-clicked.
class StatusBarCopier : public QObject {
public:
    using QObject::QObject;

protected:
    // Labels leave mouse events unhandled by default, so a double-click on a panel travels up to
    // the status bar, where this filter sees it. One filter object can serve several bars because
    // it works on the watched object it is given.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            QStringList panels;
            // Only direct children count as panels, so a label nested inside another widget of the
            // bar is left out.
            for (const QLabel* label : watched->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                panels.append(label->text());
            putOnClipboard(statusPanelsText(panels));
            // Returning true ends the event here, so the status bar itself does not handle the
            // double-click.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void TZandelMainFrm::setupClipboardCommands()
{
    connect(action(QStringLiteral("pumSFVCopyAllColumns")), &QAction::triggered, this,
            [this] { CopyMBInfo(ListViewSFV); });
    connect(action(QStringLiteral("pumBMFCopyAllColumns")), &QAction::triggered, this,
            [this] { CopyMBInfo(ListViewBMF); });
    // The menu's own signal delivers the chosen action, so one handler serves all columns and
    // tells them apart by the action's Tag property.
    connect(pumCopySFVColumn, &QMenu::triggered, this, &TZandelMainFrm::CopySFVColumn);
    connect(pumCopyBMFColumn, &QMenu::triggered, this, &TZandelMainFrm::CopyBMFColumn);
    connect(pumCopySFVColumn, &QMenu::aboutToShow, this, &TZandelMainFrm::pumCopySFVColumnClick);
    // This menu only needs its items enabled or disabled. It asks for rows, not for a selection,
    // because CopyBMFColumn selects everything when nothing is selected.
    connect(pumCopyBMFColumn, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : pumCopyBMFColumn->actions())
            item->setEnabled(m_badMissingModel->rowCount() > 0);
    });

    // "Export checksum file's content to ..." is a submenu of its two targets.
    connect(action(QStringLiteral("pumExportchecksumfilescontentToClipboard")), &QAction::triggered, this,
            [this] { exportChecksumContent(false); });
    connect(action(QStringLiteral("pumExportchecksumfilescontentToFile")), &QAction::triggered, this,
            [this] { exportChecksumContent(true); });

    // The main window owns the copier, so it stays alive for the bars it is installed on and needs
    // no explicit delete.
    auto* copier = new StatusBarCopier(this);
    copier->setObjectName(QStringLiteral("StatusBarCopier"));
    StatusBarProgress->installEventFilter(copier);
    StatusBarDetails->installEventFilter(copier);
}

// Works in two steps: find the form in which the path is wanted, then put the path in that form on
// the clipboard. The form comes from the option buttons when cbAskCopy is checked and from a
// question otherwise. The list number must be a valid PathList value, as it is cast unchecked.
void TZandelMainFrm::copyPathOfRow(const QString& path, int list, bool filenameDisabled)
{
    PathForm form = PathForm::Complete;
    if (findChild<QCheckBox*>(QStringLiteral("cbAskCopy"))->isChecked()) {
        // A button that cannot be found counts as not checked, so the choice falls through to the
        // next form.
        const auto checked = [this](const char* name) {
            const auto* button = findChild<QRadioButton*>(QString::fromLatin1(name));
            return button && button->isChecked();
        };
        // The first checked button wins, and with none of the three checked the complete path is
        // copied.
        form = checked("rbCopyPathNFile")  ? PathForm::FolderAndFileName
               : checked("rbCopyFilename") ? PathForm::FileName
               : checked("rbCopyFolder")   ? PathForm::FolderName
                                           : PathForm::Complete;
    } else {
        QMessageBox box(QMessageBox::Question, resourceString(QStringLiteral("sInputNecessary")),
                        resourceString(QStringLiteral("sPleaseChooseWhatToCopyFrom")) + QStringLiteral("\n\n") + path,
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("CopyPathQuestion"));
        // Plain text keeps a path containing something like <b> readable as typed; automatic
        // detection could take it for markup.
        box.setTextFormat(Qt::PlainText);
        // The roles influence where the platform places the buttons. They do not decide the
        // result, which is found further down by comparing button pointers.
        QPushButton* complete = box.addButton(resourceString(QStringLiteral("sAddFilesColumn")), QMessageBox::YesRole);
        QPushButton* folderAndFile =
            box.addButton(resourceString(QStringLiteral("sFolderAndFilename")), QMessageBox::NoRole);
        QPushButton* fileName =
            box.addButton(resourceString(QStringLiteral("sRbCopyFilename")), QMessageBox::RejectRole);
        QPushButton* folder = box.addButton(resourceString(QStringLiteral("sRbCopyFolder")), QMessageBox::ActionRole);
        complete->setObjectName(QStringLiteral("btnCopyComplete"));
        folderAndFile->setObjectName(QStringLiteral("btnCopyPathNFile"));
        fileName->setObjectName(QStringLiteral("btnCopyFilename"));
        folder->setObjectName(QStringLiteral("btnCopyFolder"));
        fileName->setEnabled(!filenameDisabled);
        // Closing the question counts as "Filename Only".
        box.setEscapeButton(fileName);
        {
            // The inner block ends this scope object as soon as the question is answered, before
            // the answer is evaluated.
            const CurrentMessageDialogScope current(&box);
            box.exec();
        }
        // The buttons belong to the box, so the comparison has to happen while the box still
        // exists.
        const QAbstractButton* clicked = box.clickedButton();
        form = clicked == complete        ? PathForm::Complete
               : clicked == folderAndFile ? PathForm::FolderAndFileName
               : clicked == folder        ? PathForm::FolderName
                                          : PathForm::FileName;
    }
    // An empty path leaves the clipboard as it was instead of overwriting it with an empty text.
    if (path.isEmpty())
        return;
    putOnClipboard(pathInForm(path, form, static_cast<PathList>(list)));
}

// Copies one column of the selected rows, where the item's Tag is the column id. An empty list
// leaves the clipboard untouched.
void TZandelMainFrm::CopySFVColumn(QAction* item)
{
    if (m_summaryModel->rowCount() == 0)
        return;
    if (selectionOf(ListViewSFV).isEmpty())
        ListViewSFV->selectAll();
    // The selection is read again here because selectAll may just have changed it.
    putOnClipboard(columnText(*m_summaryModel, selectionOf(ListViewSFV), item->property("Tag").toInt()));
}

void TZandelMainFrm::CopyBMFColumn(QAction* item)
{
    if (m_badMissingModel->rowCount() == 0)
        return;
    if (selectionOf(ListViewBMF).isEmpty())
        ListViewBMF->selectAll();
    putOnClipboard(columnText(*m_badMissingModel, selectionOf(ListViewBMF), item->property("Tag").toInt()));
}

// Runs each time the menu opens and previews in each caption what the first selected row holds. A
// column captioned Size with the cell 12 KB becomes "Size (12 KB)", provided menuCaptionText
// leaves the cell text unchanged. Without a selection the items show the bare caption and are
// disabled.
void TZandelMainFrm::pumCopySFVColumnClick()
{
    const QList<int> rows = selectionOf(ListViewSFV);
    const bool enabled = m_summaryModel->rowCount() > 0 && !rows.isEmpty();
    for (QAction* item : pumCopySFVColumn->actions()) {
        const int id = item->property("Tag").toInt();
        const QString caption = m_summaryModel->columnCaption(id);
        item->setEnabled(enabled);
        // The cell is read only in the enabled case, since first() must not be called on an empty
        // list.
        item->setText(enabled ? caption + QStringLiteral(" (")
                                    + menuCaptionText(m_summaryModel->cellText(rows.first(), id)) + u')'
                              : caption);
    }
}

// Copies all columns of the selected rows. Whatever is not ListViewSFV is paired with the bad and
// missing model, so a further list would need its own case here.
void TZandelMainFrm::CopyMBInfo(ResultListView* source)
{
    // The casts give both branches the same type, which the conditional operator needs for two
    // different model classes.
    QAbstractItemModel* model = source == ListViewSFV ? static_cast<QAbstractItemModel*>(m_summaryModel)
                                                      : static_cast<QAbstractItemModel*>(m_badMissingModel);
    if (model->rowCount() == 0)
        return;
    if (selectionOf(source).isEmpty())
        source->selectAll();
    putOnClipboard(allColumnsText(*model, selectionOf(source)));
}

void TZandelMainFrm::exportChecksumContent(bool toFile)
{
    const QList<int> rows = selectionOf(ListViewSFV);
    int index = -1;
    // Rows without a result entry give a negative index and are passed over. If the selected rows
    // give -1, -1 and 4, entry 4 is exported; an empty selection leaves the index at -1 and
    // nothing happens.
    for (const int row : rows) {
        index = m_summaryModel->resultEntryIndex(row, RunResults);
        if (index >= 0)
            break;
    }
    if (index < 0)
        return;
    const tFREntry& entry = RunResults.Content[static_cast<std::size_t>(index)];
    if (entry.ChecksumContent.isEmpty())
        return;
    if (!toFile) {
        putOnClipboard(exportedText(entry.ChecksumContent));
        return;
    }
    const tCHType& type = aCHTypes[entry.eType];
    // The extension carries its leading dot, so a type T with extension .abc gives the filter "T
    // (*.abc)".
    const QString filter = type.sFileType + QStringLiteral(" (*") + type.sExtension + u')';
    // Lines and encoding flag are taken as local values before the dialog opens. Its event loop
    // lets other code run, and a change to RunResults could invalidate the entry reference.
    const LineStore lines = entry.ChecksumContent;
    const bool utf16 = entry.ChecksumContentUtf16;
    // The dialog asks before replacing a file, and never proposes the
    // checksum file itself: its stored lines are only the lines it kept. A
    // name typed without an extension gets the type's own.
    const QString proposed = proposedExportName(entry, QStringLiteral("Zandel"), RandomFileStr(8));
    QFileDialog dialog(this, resourceString(QStringLiteral("sExportChecksumFilesContent")), QFileInfo(proposed).path(),
                       filter);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is set without the dot, so mid(1) turns .abc into abc.
    dialog.setDefaultSuffix(type.sExtension.mid(1));
    dialog.selectFile(proposed);
    // The flag covers exactly the time the dialog is open and must be cleared on acceptance and on
    // cancel, so it is reset before the result is looked at.
    bCommonDialogOpen = true;
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    bCommonDialogOpen = false;
    // Cancelling leaves the name empty, which ends the export without a message.
    const QString fileName = accepted ? dialog.selectedFiles().constFirst() : QString();
    if (fileName.isEmpty())
        return;
    QString error;
    if (!writeExportFile(fileName, lines, utf16, &error))
        MyMessageDlg::ask(error, mtError, mbOK, this);
}
