// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "chosenentries.h"
#include "frmsfvrecheckchosenfiles.h"
#include "guihost.h"
#include "pastedlist.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "summaryview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace {

// The host name of the release database whose name/CRC lists the pasted
// validation reads.
const QString kReleaseDatabaseHost = QStringLiteral("srrdb.com");

// Patterns of a file dialog's name filter that match extensions in any
// letter case: "*.sfv" becomes "*.[sS][fF][vV]".
QStringList anyCaseFilters(const QStringList& filters)
{
    // The description in front of the patterns keeps its spelling: "Lists (*.md5)" becomes "Lists
    // (*.[mM][dD]5)".
    QStringList result;
    for (const QString& filter : filters) {
        QString anyCase;
        // The last parenthesis counts, since a description may hold one of its own. A filter
        // without any gives -1 and passes through unchanged.
        const qsizetype open = filter.lastIndexOf(u'(');
        for (qsizetype i = 0; i < filter.size(); ++i) {
            const QChar c = filter.at(i);
            // Digits, dots, asterisks and letters without a case pair are copied as they are.
            if (i > open && open >= 0 && c.isLetter() && c.toLower() != c.toUpper())
                anyCase += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
            else
                anyCase += c;
        }
        result.append(anyCase);
    }
    return result;
}

}  // namespace

// Connects the menu actions to their handlers, looking each one up by its object name.
void TZandelMainFrm::setupRecheckCommands()
{
    const auto on = [this](const char* name, void (TZandelMainFrm::*handler)()) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("pumSFVRecheckAll", &TZandelMainFrm::pumSFVRecheckAllClick);
    on("pumRecheckExistanceOfFiles", &TZandelMainFrm::pumRecheckExistanceOfFilesClick);
    on("pumSFVRecheckAllFailed", &TZandelMainFrm::pumSFVRecheckAllFailedClick);
    on("pumSFVRecheckChosenFiles", &TZandelMainFrm::pumSFVRecheckChosenFilesClick);
    on("pumReCheckselectedfile", &TZandelMainFrm::pumReCheckselectedfileClick);
    on("pumSFVValidationagainstacertainfile", &TZandelMainFrm::pumSFVValidationagainstacertainfileClick);
    // The lambda fixes the strip argument. Connected directly, the handler would receive the
    // signal's own checked flag as strip.
    connect(action(QStringLiteral("pumSFVRecheckSelected")), &QAction::triggered, this,
            [this] { pumSFVRecheckSelectedClick(false); });
    connect(action(QStringLiteral("pumSFVStripSFVFiles")), &QAction::triggered, this,
            [this] { pumSFVRecheckSelectedClick(true); });

    // The preview only displays clipboard text, so it stays disabled. Its caption is filled in
    // each time the menu is about to show.
    auto* preview = new QAction(this);
    preview->setObjectName(QStringLiteral("miClipboard"));
    preview->setEnabled(false);
    auto* srrdb = new QAction(kReleaseDatabaseHost, this);
    srrdb->setObjectName(QStringLiteral("miSVClipSrrdb"));
    // Entered under their object names, because pumSpecialValidationsClick looks up miClipboard by
    // that name.
    m_actions.insert(preview->objectName(), preview);
    m_actions.insert(srrdb->objectName(), srrdb);
    pumSpecialValidations->addAction(preview);
    pumSpecialValidations->addSeparator();
    pumSpecialValidations->addAction(srrdb);
    connect(srrdb, &QAction::triggered, this, &TZandelMainFrm::miSVClipSrrdbClick);
    connect(pumSpecialValidations, &QMenu::aboutToShow, this, &TZandelMainFrm::pumSpecialValidationsClick);
}

void TZandelMainFrm::pumSFVRecheckAllClick()
{
    if (m_engine->Running())
        return;
    prepareRequest();
    m_engine->recheckAllRows(false);
}

// Differs from pumSFVRecheckAllClick only in the flag given to recheckAllRows.
void TZandelMainFrm::pumRecheckExistanceOfFilesClick()
{
    if (m_engine->Running())
        return;
    prepareRequest();
    m_engine->recheckAllRows(true);
}

void TZandelMainFrm::pumSFVRecheckAllFailedClick()
{
    if (m_engine->Running())
        return;
    prepareRequest();
    m_engine->recheckFailedRows();
}

// Serves two menu commands, which differ only in strip. An empty selection ends here, before
// prepareRequest is called.
void TZandelMainFrm::pumSFVRecheckSelectedClick(bool strip)
{
    const QList<int> rows = ListViewSFV->selectedSourceRows();
    if (m_engine->Running() || rows.isEmpty())
        return;
    prepareRequest();
    m_engine->recheckSelectedRows(rows, strip);
}

// Works on the first selected row alone: reads its checksum file, lets the user tick entries, then
// rechecks that row.
void TZandelMainFrm::pumSFVRecheckChosenFilesClick()
{
    const QList<int> rows = ListViewSFV->selectedSourceRows();
    if (m_engine->Running() || rows.isEmpty())
        return;
    const SummaryRow& row = m_summaryModel->row(rows.first());
    // Joined without a separator, so Caption has to end in a slash: "/data/" and "a.sfv" give
    // "/data/a.sfv".
    const QString path = row.Caption + row.SubItems[0];
    // With an empty second part the path would be just the folder, so there is no checksum file to
    // open.
    if (row.SubItems[0].isEmpty() || !QFileInfo(path).isFile())
        return;
    const ChosenEntriesList list = loadChosenEntries(path);
    // A negative type or an error text means there are no usable entries to offer, and the dialog
    // is not opened.
    if (list.type < 0 || !list.errorText.isEmpty())
        return;
    QStringList names;
    for (const ChosenEntry& entry : list.entries)
        names.append(entry.name);

    TfrmSFVRecheckChosenFiles dialog(this);
    dialog.setWindowTitle(action(QStringLiteral("pumSFVRecheckChosenFiles"))->text().remove(u'&'));
    dialog.setEntries(names);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The engine is given the lines left unticked, not the ticked ones. With three entries and one
    // ticked, two lines are passed on.
    const QStringList unchosen = unchosenLines(list, dialog.checkedEntries());
    prepareRequest();
    m_engine->recheckChosenEntries(rows.first(), unchosen);
}

void TZandelMainFrm::pumReCheckselectedfileClick()
{
    // The path the run recorded for the selected row, never its text.
    const QString path = action(QStringLiteral("pumReCheckselectedfile"))->data().toString();
    // An action without data gives an empty path, and the command then does nothing.
    if (m_engine->Running() || path.isEmpty())
        return;
    prepareRequest();
    m_engine->recheckLoggedFile(path);
}

void TZandelMainFrm::pumSpecialValidationsClick()
{
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    QAction* preview = action(QStringLiteral("miClipboard"));
    // An empty clipboard hides the preview. The old caption stays on the hidden action and is
    // replaced before it is shown again.
    preview->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        preview->setText(clipboardPreviewCaption(text));
}

// Reads the clipboard again on the click, so the text used does not depend on the shortened
// preview caption.
void TZandelMainFrm::miSVClipSrrdbClick()
{
    if (m_engine->Running())
        return;
    const QList<int> rows = ListViewSFV->selectedSourceRows();
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    prepareRequest();
    // A selection is optional here: -1 tells the engine that no row was chosen.
    m_engine->validateAgainstPastedList(rows.isEmpty() ? -1 : rows.first(), text);
}

void TZandelMainFrm::pumSFVValidationagainstacertainfileClick()
{
    if (m_engine->Running())
        return;
    // The first selected row whose result entry holds the lines it was
    // checked with; its checksum type decides the dialog's filter.
    int row = -1;
    int entry = -1;
    for (const int selected : ListViewSFV->selectedSourceRows()) {
        entry = m_summaryModel->resultEntryIndex(selected, RunResults);
        // The index is tested first, since a negative one must not reach Content.
        if (entry >= 0 && !RunResults.Content[static_cast<std::size_t>(entry)].ChecksumContent.isEmpty()) {
            row = selected;
            break;
        }
    }
    // Tests row and not entry, because entry still holds the index of the last row tried even when
    // none of them qualified.
    if (row < 0)
        return;
    const tCHType& type = aCHTypes[RunResults.Content[static_cast<std::size_t>(entry)].eType];
    QFileDialog dialog(this, action(QStringLiteral("pumSFVValidationagainstacertainfile"))->text().remove(u'&'),
                       m_engine->sStartDir.isEmpty() ? QDir::homePath() : m_engine->sStartDir);
    dialog.setObjectName(QStringLiteral("LoadDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The dialog matches patterns by case on some systems, so "*.sfv" alone could hide "A.SFV".
    dialog.setNameFilters(anyCaseFilters(GuiHost::nameFilters(type.sFilter)));
    // Drops the first character of the extension, so that ".sfv" is set as "sfv".
    dialog.setDefaultSuffix(type.sExtension.mid(1));
    // The flag covers exactly the time the dialog is open and is cleared before either outcome is
    // handled.
    bCommonDialogOpen = true;
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    bCommonDialogOpen = false;
    // Cancelling, or a name that is not an existing file, ends the command before prepareRequest
    // is called.
    if (!chosen || !QFileInfo(dialog.selectedFiles().first()).isFile())
        return;
    prepareRequest();
    m_engine->validateAgainstFile(row, dialog.selectedFiles().first());
}
