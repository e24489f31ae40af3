// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "eventhook.h"
#include "filemanager.h"
#include "inifile.h"
#include "logimages.h"
#include "mymessagedlg.h"
#include "processpriority.h"
#include "resourcestrings.h"
#include "resultmodelswriter.h"
#include "summarymodel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cstring>

// lblIniLoc is dereferenced at once, so the form's widgets have to exist before this runs.
void TZandelMainFrm::setupSettingsHandlers()
{
    auto* priority = findChild<QButtonGroup*>(QStringLiteral("rgTaskPrioItems"));
    // A click emits idClicked but setChecked() does not, so the correction made in
    // rgTaskPrioClick() cannot call it again.
    connect(priority, &QButtonGroup::idClicked, this, [this](int item) { rgTaskPrioClick(item, true); });

    lblIniLoc->setCursor(Qt::PointingHandCursor);
    new EventHook(lblIniLoc, [this](QEvent* event) {
        // The type is tested first because the cast to QMouseEvent is valid only for a mouse
        // event.
        if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        lblIniLocClick();
        return true;
    });

}

// Both texts are put together from translated strings and the present file name, so a change of
// either shows only after another call.
void TZandelMainFrm::showSettingsLocation()
{
    const QString file = MyIniFile->FileName();
    lblIniLoc->setText(resourceString(QStringLiteral("sSettingsStoredHere")) + u'\n' + file);
    lblIniLoc->setToolTip(resourceString(QStringLiteral("sLocationOfSettings")) + u'\n' + file + u'\n'
                          + resourceString(QStringLiteral("sClickToOpenSettingsFolder")));
}

void TZandelMainFrm::btnSetEditChecksumFileAppClick()
{
    auto* editor = findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"));
    // The label's text may carry a mnemonic ampersand, which has no use in a window title.
    QFileDialog dialog(this, resourceString(QStringLiteral("sLblEditChecksumFileApp")).remove(u'&'));
    dialog.setObjectName(QStringLiteral("LoadDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Executable | QDir::AllDirs);
    const QFileInfo current(editor->text());
    // A field holding /opt/tools/edit opens the dialog in /opt/tools. A bare name or an empty
    // field names no folder, so the dialog opens in /usr/bin.
    dialog.setDirectory(current.isAbsolute() ? current.path() : QStringLiteral("/usr/bin"));
    // The flag is up just while exec() runs its nested event loop, and it has to drop before the
    // early return below.
    bCommonDialogOpen = true;
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    bCommonDialogOpen = false;
    if (!chosen)
        return;
    // Only a program that can run is taken: launching it comes later, when
    // a failure would no longer point at this choice.
    const QFileInfo program(dialog.selectedFiles().first());
    // isFile() is needed beside isExecutable(), since a folder usually has execute permission too.
    // A choice that fails leaves the field as it was.
    if (program.isAbsolute() && program.isFile() && program.isExecutable())
        editor->setText(program.absoluteFilePath());
}

// The request is made first and the button set from its result, so after a refusal the group shows
// the priority in force and not the item clicked.
void TZandelMainFrm::rgTaskPrioClick(int item, bool interactive)
{
    const PriorityResult result = applyPriorityItem(item, m_start.setThreadNice, m_start.getThreadNice);
    auto* group = findChild<QButtonGroup*>(QStringLiteral("rgTaskPrioItems"));
    if (QAbstractButton* inForce = group->button(result.itemInForce)) {
        // Only the group is silenced; the button still emits its own signals.
        const QSignalBlocker blocker(group);
        inForce->setChecked(true);
    }
    if (result.ok)
        return;
    // The order matches the item numbers: 0 idle, 1 normal, 2 high. The requested item is clamped,
    // so 5 would read as high, but itemInForce indexes the array as it comes and has to be 0 to 2.
    const QString names[] = {resourceString(QStringLiteral("sTaskPrioIdle")),
                             resourceString(QStringLiteral("sTaskPrioNormal")),
                             resourceString(QStringLiteral("sTaskPrioHigh"))};
    const QString message = resourceString(QStringLiteral("sTaskPrioRefused"))
                                .arg(names[std::clamp(item, 0, 2)], QString::fromLocal8Bit(std::strerror(result.error)),
                                     names[result.itemInForce]);
    if (interactive)
        MyMessageDlg::ask(message, mtError, mbOK, this);
    else
        m_rows->AddToMemo(message, QString(), QString(), QString(), true, false, eliError);
}

void TZandelMainFrm::applyTaskPrioAtStart()
{
    // checkedId() is -1 when no button is checked, and then the priority is left alone.
    const int item = findChild<QButtonGroup*>(QStringLiteral("rgTaskPrioItems"))->checkedId();
    // The layout's item is normal, which every process starts with.
    if (item != 1 && item >= 0)
        rgTaskPrioClick(item, false);
}

void TZandelMainFrm::lblIniLocClick()
{
    showItemInFileManager(MyIniFile->FileName());
}

void TZandelMainFrm::edSpCChange()
{
    auto* spcMask = findChild<QLineEdit*>(QStringLiteral("edSpC"));
    auto* spc = findChild<QCheckBox*>(QStringLiteral("cbSpC"));
    // The mask is a file mask shown as it stands, never an expression.
    m_summaryModel->setSpCCaption(spcMask->text());
    // An empty mask cannot stay switched on. The box is unchecked before FillColumnBox() runs, so
    // that call meets the final state.
    if (spc->isChecked() && spcMask->text().isEmpty())
        spc->setChecked(false);
    FillColumnBox();
}
