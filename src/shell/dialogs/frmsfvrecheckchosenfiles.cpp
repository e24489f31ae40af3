// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmsfvrecheckchosenfiles.h"

#include "resourcestrings.h"


#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a dialog with one checkable row per entry and reports the check marks back by row
// position. setEntries replaces the rows, OK and Cancel only close the dialog with accept or
// reject, and checkedEntries reads the marks straight from the list widget, which is the only
// place the choice is held. The two menu actions change check marks, not the highlighted rows.
TfrmSFVRecheckChosenFiles::TfrmSFVRecheckChosenFiles(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSFVRecheckChosenFiles"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(442, 337);

    cblSFVFileList = new QListWidget(this);
    cblSFVFileList->setObjectName(QStringLiteral("cblSFVFileList"));
    cblSFVFileList->setTextElideMode(Qt::ElideMiddle);
    cblSFVFileList->setUniformItemSizes(true);
    cblSFVFileList->setContextMenuPolicy(Qt::CustomContextMenu);

    btnOK = new QPushButton(resourceString(QStringLiteral("sMsgDlgOK")), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(resourceString(QStringLiteral("sMsgDlgCancel")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    pumSelect = new QMenu(this);
    pumSelect->setObjectName(QStringLiteral("pumSelect"));
    auto* selectAll = new QAction(resourceString(QStringLiteral("sAddFilesSelectAll")), this);
    selectAll->setObjectName(QStringLiteral("miSelectAll"));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    auto* invert = new QAction(resourceString(QStringLiteral("sInvertSelection")), this);
    invert->setObjectName(QStringLiteral("InvertSelection1"));
    invert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    for (QAction* item : {selectAll, invert})
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAll, &QAction::triggered, this, &TfrmSFVRecheckChosenFiles::miSelectAllClick);
    connect(invert, &QAction::triggered, this, &TfrmSFVRecheckChosenFiles::InvertSelection1Click);
    pumSelect->addAction(selectAll);
    pumSelect->addSeparator();
    pumSelect->addAction(invert);
    // The keys work while the list has the focus, without the menu open.
    cblSFVFileList->addActions({selectAll, invert});
    // A scroll area reports this position in viewport coordinates; mapping it through the list
    // itself would shift the menu by the frame.
    connect(cblSFVFileList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pumSelect->popup(cblSFVFileList->viewport()->mapToGlobal(pos)); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cblSFVFileList, 1);
    layout->addLayout(buttons);
}

void TfrmSFVRecheckChosenFiles::setEntries(const QStringList& names)
{
    cblSFVFileList->clear();
    for (const QString& name : names) {
        // Passing the list as parent appends the item and hands over ownership, so clear() deletes
        // the rows of an earlier call.
        auto* item = new QListWidgetItem(name, cblSFVFileList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An item has no check box until a check state is set, so this creates the box as well as
        // ticking it.
        item->setCheckState(Qt::Checked);
    }
}

// Element i belongs to row i, and thus to the i-th name given to setEntries: three names with the
// second unchecked give true, false, true. Duplicate names stay distinct because no names are
// compared, and an empty list gives an empty vector.
std::vector<bool> TfrmSFVRecheckChosenFiles::checkedEntries() const
{
    std::vector<bool> checked;
    checked.reserve(static_cast<std::size_t>(cblSFVFileList->count()));
    for (int i = 0; i < cblSFVFileList->count(); ++i)
        checked.push_back(cblSFVFileList->item(i)->checkState() == Qt::Checked);
    return checked;
}

void TfrmSFVRecheckChosenFiles::miSelectAllClick()
{
    for (int i = 0; i < cblSFVFileList->count(); ++i)
        cblSFVFileList->item(i)->setCheckState(Qt::Checked);
}

void TfrmSFVRecheckChosenFiles::InvertSelection1Click()
{
    for (int i = 0; i < cblSFVFileList->count(); ++i) {
        QListWidgetItem* item = cblSFVFileList->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}
