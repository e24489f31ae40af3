// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "checksumtypes.h"
#include "droprules.h"
#include "eventhook.h"
#include "resourcestrings.h"
#include "retranslate.h"
#include "selectionrules.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& textName)
{
    auto* button = new QPushButton(resourceString(textName), parent);
    button->setObjectName(name);
    return button;
}

// The placeholder is bound by its resource name, whereas makeButton looks its caption up once,
// when the button is made.
QLineEdit* makeEdit(QWidget* parent, const QString& name, const QString& hintName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    bindPlaceholder(edit, hintName);
    return edit;
}

// Returns a copy of the texts in row order, so callers may change it without touching the widget;
// UpdateSkipContent and updateAddExtContent store this copy as the type's whole list.
QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

// A combo box with nothing selected reports index -1. The test has to come before the cast to
// size_t, which would turn -1 into a huge array index.
bool validType(int type)
{
    return type >= 0 && type < static_cast<int>(checksumTypeCount);
}

}  // namespace

// Expects the three lists and their group boxes to exist already, each group with a QVBoxLayout,
// since the row helper casts the layout without checking it. Return in an edit box runs the same
// slot as its Add button, so both ways of adding obey the same checks.
void TZandelMainFrm::setupListEditors()
{
    // The text a drop gives each control: 1 the dropped item's extension.
    const auto row = [](QGroupBox* group, QLineEdit* edit, const QList<QPushButton*>& buttons) {
        auto* line = new QHBoxLayout;
        if (edit)
            line->addWidget(edit, 1);
        else
            line->addStretch(1);
        // Without an edit box the stretch takes the free width, which pushes the buttons to the
        // right edge.
        for (QPushButton* button : buttons)
            line->addWidget(button);
        static_cast<QVBoxLayout*>(group->layout())->addLayout(line);
    };

    EditSkipFile = makeEdit(gbSkiplist, QStringLiteral("EditSkipFile"), QStringLiteral("sHintEditSkipFile"));
    EditSkipFile->setProperty("Tag", 1);
    // dropOnListEditor reads this property from the list to decide which part of a dropped item
    // becomes the entry.
    lbSkipFiles->setProperty("Tag", 1);
    QPushButton* add = makeButton(gbSkiplist, QStringLiteral("btnAddSKIP"), QStringLiteral("sBtnAdd"));
    QPushButton* del = makeButton(gbSkiplist, QStringLiteral("btnDeleteSKIP"), QStringLiteral("sBtnDelete"));
    QPushButton* copy = makeButton(gbSkiplist, QStringLiteral("btnSkiplistCopy"), QStringLiteral("sBtnCopy"));
    QPushButton* paste = makeButton(gbSkiplist, QStringLiteral("btnSkiplistPaste"), QStringLiteral("sBtnPaste"));
    row(gbSkiplist, EditSkipFile, {add, del});
    row(gbSkiplist, nullptr, {copy, paste});
    connect(add, &QPushButton::clicked, this, &TZandelMainFrm::btnAddSKIPClick);
    connect(EditSkipFile, &QLineEdit::returnPressed, this, &TZandelMainFrm::btnAddSKIPClick);
    // textChanged also fires for setText and clear, so the colour follows entries put in by a
    // click, a drop or a finished add, not just typing.
    connect(EditSkipFile, &QLineEdit::textChanged, this, &TZandelMainFrm::EditSkipFileChange);
    connect(del, &QPushButton::clicked, this, &TZandelMainFrm::btnDeleteSKIPClick);
    connect(copy, &QPushButton::clicked, this, &TZandelMainFrm::btnSkiplistCopyClick);
    connect(paste, &QPushButton::clicked, this, &TZandelMainFrm::btnSkiplistPasteClick);
    connect(lbSkipFiles, &QListWidget::itemClicked, this, &TZandelMainFrm::lbSkipFilesClick);

    EditAddExts = makeEdit(gbAddExts, QStringLiteral("EditAddExts"), QStringLiteral("sHintEditAddExts"));
    EditAddExts->setProperty("Tag", 1);
    lbAddExts->setProperty("Tag", 1);
    QPushButton* addExt = makeButton(gbAddExts, QStringLiteral("btnAddExts"), QStringLiteral("sBtnAdd"));
    QPushButton* delExt = makeButton(gbAddExts, QStringLiteral("btnDelExts"), QStringLiteral("sBtnDelete"));
    row(gbAddExts, EditAddExts, {addExt, delExt});
    connect(addExt, &QPushButton::clicked, this, &TZandelMainFrm::btnAddExtsClick);
    connect(EditAddExts, &QLineEdit::returnPressed, this, &TZandelMainFrm::btnAddExtsClick);
    connect(delExt, &QPushButton::clicked, this, &TZandelMainFrm::btnDelExtsClick);
    // A click on an additional extension puts it into its own edit box.
    connect(lbAddExts, &QListWidget::itemClicked, this, [this] {
        if (lbAddExts->selectedItems().size() == 1)
            EditAddExts->setText(lbAddExts->selectedItems().first()->text());
    });

    edAutoDeletefilename = makeEdit(gbAutodeleteList, QStringLiteral("edAutoDeletefilename"),
                                    QStringLiteral("sHintEdAutoDeletefilename"));
    QPushButton* addPattern = makeButton(gbAutodeleteList, QStringLiteral("btnAddAutodeleteFile"), QStringLiteral("sBtnAdd"));
    QPushButton* delPattern =
        makeButton(gbAutodeleteList, QStringLiteral("btnDelAutodeleteFile"), QStringLiteral("sBtnDelete"));
    row(gbAutodeleteList, edAutoDeletefilename, {addPattern, delPattern});
    connect(addPattern, &QPushButton::clicked, this, &TZandelMainFrm::btnAddAutodeleteFileClick);
    connect(edAutoDeletefilename, &QLineEdit::returnPressed, this, &TZandelMainFrm::btnAddAutodeleteFileClick);
    connect(delPattern, &QPushButton::clicked, this, [this] { DeleteItem(lbAutodeleteFiles); });
    connect(lbAutodeleteFiles, &QListWidget::itemClicked, this, [this] {
        if (lbAutodeleteFiles->selectedItems().size() == 1)
            edAutoDeletefilename->setText(lbAutodeleteFiles->selectedItems().first()->text());
    });

    // The Delete key in any of the three lists deletes its selected entries,
    // on its release: the press belongs to the window's menu shortcuts.
    for (QListWidget* list : {lbSkipFiles, lbAutodeleteFiles, lbAddExts}) {
        new EventHook(list, [this, list](QEvent* event) {
            if (event->type() != QEvent::KeyRelease)
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            // Holding the key down can produce repeated releases; skipping those makes one long
            // press delete once.
            if (key->key() == Qt::Key_Delete && !key->isAutoRepeat())
                DeleteItem(list);
            return false;
        });
    }
}

void TZandelMainFrm::showEntryError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, m_sAppTitle, message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("EntryErrorDlg"));
    // Plain text keeps Qt from guessing that a message containing angle brackets is rich text and
    // swallowing part of it.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The entry is tried on a copy of the texts, so a refusal by addTypedEntry leaves the widget
// unchanged. On success the row is taken from the end of that copy, not from newItem, so the list
// shows exactly what addTypedEntry stored.
bool TZandelMainFrm::AddToListBox(QListWidget* lb, const QString& newItem)
{
    QStringList items = itemsOf(lb);
    if (!addTypedEntry(items, newItem))
        return false;
    lb->addItem(items.last());
    return true;
}

// The list box shows the skip list of one checksum type at a time. The combo index is used
// directly as the index into aCHTypes, so both must keep the same order. Call this after every
// change to the rows, or the type keeps its old list.
void TZandelMainFrm::UpdateSkipContent()
{
    const int type = cbSkipListTypes->currentIndex();
    if (validType(type))
        aCHTypes[static_cast<std::size_t>(type)].slSkiplist = itemsOf(lbSkipFiles);
}

// The type comes from this list's own combo box, which may stand on a different type than the one
// for the skip list.
void TZandelMainFrm::updateAddExtContent()
{
    const int type = cbAddExts->currentIndex();
    if (validType(type))
        aCHTypes[static_cast<std::size_t>(type)].AddExt = itemsOf(lbAddExts);
}

void TZandelMainFrm::EditSkipFileChange()
{
    QPalette palette = EditSkipFile->palette();
    // The normal colour is taken from the application's palette, because the edit box's own
    // palette may still hold the red of an earlier invalid text.
    palette.setColor(QPalette::Base, skipEntryTextIsInvalid(EditSkipFile->text())
                                         ? QColor(Qt::red)
                                         : QApplication::palette(EditSkipFile).color(QPalette::Base));
    EditSkipFile->setPalette(palette);
}

// The caller works out the refusal beforehand; an empty string means the text is acceptable. A
// refused text stays in the edit box to be corrected.
void TZandelMainFrm::addEditedEntry(QLineEdit* edit, QListWidget* list, const QString& refusal)
{
    if (!refusal.isEmpty()) {
        showEntryError(refusal);
        return;
    }
    // The result is not looked at: even when the list does not take the entry, the edit box is
    // cleared and the last row selected.
    AddToListBox(list, edit->text());
    edit->clear();
    if (list == lbSkipFiles)
        UpdateSkipContent();
    else if (list == lbAddExts)
        updateAddExtContent();
    selectLastEntry(list);
}

void TZandelMainFrm::selectLastEntry(QListWidget* list)
{
    if (list->count() == 0)
        return;
    // Older selections are dropped first, so that a following Delete does not remove them too.
    // Selecting a row from code emits no itemClicked, so the edit box just cleared stays empty.
    list->clearSelection();
    list->setCurrentRow(list->count() - 1);
}

void TZandelMainFrm::btnAddSKIPClick()
{
    addEditedEntry(EditSkipFile, lbSkipFiles, skipEntryRefusal(EditSkipFile->text()));
}

void TZandelMainFrm::btnDeleteSKIPClick()
{
    DeleteItem(lbSkipFiles);
}

void TZandelMainFrm::lbSkipFilesClick()
{
    const QList<QListWidgetItem*> selected = lbSkipFiles->selectedItems();
    // With several entries selected there is no single text to show, so the edit box is left as it
    // is.
    if (selected.size() == 1)
        EditSkipFile->setText(selected.first()->text());
}

void TZandelMainFrm::btnSkiplistCopyClick()
{
    QApplication::clipboard()->setText(skipListClipboardText(itemsOf(lbSkipFiles)));
}

void TZandelMainFrm::btnSkiplistPasteClick()
{
    QStringList entries = itemsOf(lbSkipFiles);
    const qsizetype before = entries.size();
    // Relies on new entries being appended behind the existing ones: with 3 entries before and 5
    // after, mid(3) yields the two new rows. When nothing was added, neither the widget nor the
    // type's list is touched.
    if (pasteIntoSkipList(entries, QApplication::clipboard()->text()) == 0)
        return;
    lbSkipFiles->addItems(entries.mid(before));
    UpdateSkipContent();
}

void TZandelMainFrm::btnAddExtsClick()
{
    addEditedEntry(EditAddExts, lbAddExts, additionalExtensionRefusal(EditAddExts->text()));
}

void TZandelMainFrm::btnDelExtsClick()
{
    DeleteItem(lbAddExts);
}

void TZandelMainFrm::btnAddAutodeleteFileClick()
{
    const QString t = edAutoDeletefilename->text();
    // A text of fewer than two characters stays in the box, while a longer one is cleared below
    // whether or not it was accepted.
    if (t.size() < 2)
        return;
    // A checksum file is never a pattern; the refusal is silent.
    if (autoDeletePatternAccepted(t))
        AddToListBox(lbAutodeleteFiles, t);
    edAutoDeletefilename->clear();
    selectLastEntry(lbAutodeleteFiles);
}

void TZandelMainFrm::DeleteItem(QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // takeItem hands ownership to the caller, hence the delete. The row is looked up afresh for
    // each item because removals shift the rest: with rows 1 and 3 selected, the second is at row
    // 2 once the first is gone.
    for (QListWidgetItem* item : selected)
        delete list->takeItem(list->row(item));
    if (list == lbSkipFiles) {
        UpdateSkipContent();
        // A click may have copied the deleted entry into the edit box, so its text goes as well.
        EditSkipFile->clear();
    } else if (list == lbAddExts) {
        updateAddExtContent();
    }
}

void TZandelMainFrm::dropOnListEditor(QListWidget* list, const QString& item)
{
    const QString value = droppedItemText(item, list->property("Tag").toInt());
    // On the skip and extension lists a drop adds an entry the way their own
    // Add does, so it is checked and kept with the type like a typed one.
    if (list == lbSkipFiles) {
        // The dropped value replaces whatever was being typed, and if it is refused it remains in
        // the box after the error message.
        EditSkipFile->setText(value);
        btnAddSKIPClick();
    } else if (list == lbAddExts) {
        EditAddExts->setText(value);
        // The refusal test looks at the dropped item itself, not at the value derived from it; a
        // refused drop changes nothing and shows no message.
        btnAddExtsClick();
    } else if (!(list == lbAutodeleteFiles && refusedByAutoDeleteList(item))) {
        list->addItem(value);
    }
}
