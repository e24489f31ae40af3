// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingmodel.h"
#include "badmissingview.h"
#include "checkengine.h"
#include "colourrule.h"
#include "progresslogmodel.h"
#include "resourcestrings.h"
#include "resultmodelswriter.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "summaryselection.h"
#include "summaryview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The two strings are read as Latin-1, and kind travels through the handler as an int that
// selectSummaryRowsBy() casts back.
struct SelectItem {
    const char* name;
    const char* textName;
    SummarySelection kind;
};

// The entries are appended to the submenu in this order, so moving a line here moves the command
// in the menu.
const SelectItem kSelectItems[] = {
    {"AllFailed1", "sSelectAllFailed", SummarySelection::AllFailed},
    {"AllGoodFolders1", "sSelectAllGood", SummarySelection::AllGood},
    {"AllGoodFoldersWithoutWarnings1", "sSelectAllGoodWithoutWarnings", SummarySelection::AllGoodWithoutWarnings},
    {"RandomFolders1", "sSelectRandom", SummarySelection::Random},
    {"AllFolders1", "sSelectAll", SummarySelection::All},
    {"AllFoldersWithSpC01", "sSelectAllSpC0", SummarySelection::AllWithSpC0},
    {"Inverse1", "sSelectInvert", SummarySelection::Invert},
};

// The header arrow: Qt paints an up arrow for a descending indicator.
Qt::SortOrder arrowOrder(bool arrowUp)
{
    return arrowUp ? Qt::DescendingOrder : Qt::AscendingOrder;
}

// Turns a list of row numbers into one flag per row: rows 0 and 2 of 4 give true, false, true,
// false. Numbers outside the table are ignored and duplicates do no harm.
QList<bool> flagsOf(const QList<int>& rows, int count)
{
    QList<bool> flags(count, false);
    for (const int row : rows) {
        if (row >= 0 && row < count)
            flags[row] = true;
    }
    return flags;
}

}  // namespace

void TZandelMainFrm::setupSummaryCommands()
{
    QClipboard* clipboard = QApplication::clipboard();
    // Only the length is kept, so that enabling the buttons need not fetch the clipboard again. It
    // is read once here because dataChanged reports later changes only.
    m_clipboardTextLength = clipboard->text().size();
    connect(clipboard, &QClipboard::dataChanged, this, [this] {
        m_clipboardTextLength = QApplication::clipboard()->text().size();
        EnableDisableSFVSummaryButtons();
    });

    for (const SelectItem& spec : kSelectItems) {
        QAction* item = makeAction(QString::fromLatin1(spec.name), QString::fromLatin1(spec.textName));
        const SummarySelection kind = spec.kind;
        // The lambda holds its own copy of kind, so each action keeps the value of its table
        // entry.
        connect(item, &QAction::triggered, this, [this, kind] { selectSummaryRowsBy(static_cast<int>(kind)); });
        Select1->addAction(item);
    }
    connect(action(QStringLiteral("RandomFoldersLimited1")), &QAction::triggered, this,
            &TZandelMainFrm::RandomFoldersLimited1Click);
    connect(action(QStringLiteral("pumSFVRemoveGoodFoldersFromList")), &QAction::triggered, this,
            [this] { removeSummaryRows([](const SummaryRow& row) { return isGoodFolderRow(row, false); }); });
    connect(action(QStringLiteral("pumSFVRemovegoodfolderswithoutwarningsfromlist")), &QAction::triggered, this,
            [this] { removeSummaryRows([](const SummaryRow& row) { return isGoodFolderRow(row, true); }); });
    connect(action(QStringLiteral("pumSFVRemoveEmptyFoldersFromList")), &QAction::triggered, this,
            [this] { removeSummaryRows(isEmptyFolderRow); });
    connect(ListViewSFV, &QAbstractItemView::doubleClicked, this, [this] {
        // The states are brought up to date first, because trigger() does nothing on a disabled
        // action.
        EnableDisableSFVSummaryButtons();
        action(QStringLiteral("pumSFVOpenFolder"))->trigger();
    });
    connect(ListViewSFV, &SummaryView::moveKeyPressed, this, [this](int step) {
        if (step < 0)
            MoveSFVItemUp();
        else
            MoveSFVItemDown();
    });
    // The commands of a context menu are enabled or disabled just before it opens, so they fit the
    // rows selected at that moment.
    connect(pumSFVSummary, &QMenu::aboutToShow, this, &TZandelMainFrm::EnableDisableSFVSummaryButtons);
    connect(pumBMF, &QMenu::aboutToShow, this, &TZandelMainFrm::EnableDisableBadFilesButtons);

    // The two views have different types, and the braced list needs one common pointer type, hence
    // the casts.
    for (ResultListView* view : {static_cast<ResultListView*>(ListViewSFV), static_cast<ResultListView*>(ListViewBMF)}) {
        view->header()->setSectionsClickable(true);
        view->header()->setSortIndicatorShown(true);
        // Section -1 is no column, so neither list shows an arrow until a header is clicked.
        view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    connect(ListViewSFV->header(), &QHeaderView::sectionClicked, this, &TZandelMainFrm::ListViewSFVColumnClick);
    connect(ListViewBMF->header(), &QHeaderView::sectionClicked, this, &TZandelMainFrm::ListViewBMFColumnClick);

    connect(findChild<QCheckBox*>(QStringLiteral("cbShowColumnHints")), &QCheckBox::toggled, this,
            &TZandelMainFrm::cbShowColumnHintsClick);
    // Whichever control changes, the whole rule is read again from the widgets, so the arguments
    // of these signals are not needed.
    connect(findChild<QCheckBox*>(QStringLiteral("cbColorSPC")), &QCheckBox::toggled, this,
            &TZandelMainFrm::updateColourRule);
    connect(cbColumnSPC, &QComboBox::currentIndexChanged, this, &TZandelMainFrm::updateColourRule);
    connect(cbVergleich, &QComboBox::currentIndexChanged, this, &TZandelMainFrm::updateColourRule);
    connect(findChild<QLineEdit*>(QStringLiteral("edSPCNum")), &QLineEdit::textChanged, this,
            &TZandelMainFrm::updateColourRule);
}

// m_sort takes the click together with the running state and answers whether to sort now. The
// arrow is set in either case, from the state m_sort is left in.
void TZandelMainFrm::ListViewSFVColumnClick(int column)
{
    if (m_sort.columnClicked(column, m_engine->Running()))
        m_summaryModel->sortByColumn(m_sort.iSortColumn, m_sort.bSortDescending);
    ListViewSFV->header()->setSortIndicator(column, arrowOrder(m_sort.bSortArrowUp));
}

// Works on the same m_sort object as the summary list, but sorts the other model.
void TZandelMainFrm::ListViewBMFColumnClick(int column)
{
    if (m_sort.columnClicked(column, m_engine->Running()))
        m_badMissingModel->sortByColumn(m_sort.iSortColumn, m_sort.bSortDescending);
    ListViewBMF->header()->setSortIndicator(column, arrowOrder(m_sort.bSortArrowUp));
}

// Applies the order held in m_sort again without counting as a click, so the direction does not
// flip. During a run the rows stay where they are.
void TZandelMainFrm::sortSummaryList()
{
    if (!m_engine->Running())
        m_summaryModel->sortByColumn(m_sort.iSortColumn, m_sort.bSortDescending);
}

void TZandelMainFrm::selectSummaryRowsBy(int kind)
{
    const int rows = m_summaryModel->rowCount();
    // The present selection is handed over as flags, since inverting it, for one, depends on what
    // is selected now.
    const QList<bool> current = flagsOf(ListViewSFV->selectedSourceRows(), rows);
    ListViewSFV->selectSourceRows(selectSummaryRows(static_cast<SummarySelection>(kind), *m_summaryModel, current,
                                                    *QRandomGenerator::global()));
    EnableDisableSFVSummaryButtons();
}

void TZandelMainFrm::SelectAllBadFolders()
{
    // The leading colons are needed: inside this method the plain name finds the member, which
    // takes no argument, and the call would not compile.
    ListViewSFV->selectSourceRows(::SelectAllBadFolders(*m_summaryModel));
    EnableDisableSFVSummaryButtons();
}

void TZandelMainFrm::RandomFoldersLimited1Click()
{
    const int rows = m_summaryModel->rowCount();
    if (m_engine->Running() || rows < 2)
        return;
    // bounded() excludes its upper limit, so with 5 rows it gives 0 to 5. The clamp lifts 0 to 1,
    // and the proposal is always a number the check below accepts.
    const int proposal = std::clamp(static_cast<int>(QRandomGenerator::global()->bounded(rows + 1)), 1, rows);
    QString value = QString::number(proposal);
    if (!MyInputQuery(resourceString(QStringLiteral("sMaxRandomFolders")), resourceString(QStringLiteral("sValuePrompt")),
                      value))
        return;
    bool ok = false;
    const int n = value.toInt(&ok);
    // The input field lets through an empty text and numbers that are too large: with 12 rows it
    // takes two digits, so 99 can be typed and is stopped here.
    if (!ok || n < 1 || n > rows)
        return;
    // A selection made before is dropped: exactly n rows are checked.
    ListViewSFV->selectSourceRows(selectRandomRows(rows, n, *QRandomGenerator::global()));
    // The blank line sets this entry apart from earlier ones and is left out when the log is
    // empty.
    if (m_logModel->rowCount() > 0)
        m_rows->AddToMemo(QString(), QString(), QString(), QString(), true, false, eliBlank);
    // The number logged is read back from the view, so it tells what is really selected.
    m_rows->AddToMemo(resourceString(QStringLiteral("sSelectedRandomFolders")).arg(ListViewSFV->selectedSourceRows().size()),
                      QString(), QString(), QString(), true, false, eliInfo);
    // This has to come before the trigger: the recheck command may still be disabled from the time
    // when nothing was selected.
    EnableDisableSFVSummaryButtons();
    action(QStringLiteral("pumSFVRecheckSelected"))->trigger();
}

// Runs a modal dialog for a whole number. Value supplies the first text and is written only on OK,
// so after a cancel the caller still has its own value.
bool TZandelMainFrm::MyInputQuery(const QString& ACaption, const QString& APrompt, QString& Value)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MyInputQuery"));
    dialog.setWindowTitle(ACaption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(APrompt, &dialog);
    // Without this the label would guess the format and could render a prompt that looks like
    // markup.
    prompt->setTextFormat(Qt::PlainText);
    layout->addWidget(prompt);
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(Value, &dialog);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The field is as long as the row count has digits: 250 rows allow three.
    edit->setMaxLength(static_cast<int>(QString::number(m_summaryModel->rowCount()).size()));
    edit->selectAll();
    row->addWidget(edit);
    auto* ok = new QPushButton(resourceString(QStringLiteral("sMsgDlgOK")), &dialog);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(resourceString(QStringLiteral("sMsgDlgCancel")), &dialog);
    cancel->setObjectName(QStringLiteral("Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    const QFontMetrics metrics(dialog.font());
    dialog.resize(metrics.averageCharWidth() * 62, dialog.sizeHint().height());
    bCommonDialogOpen = true;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    bCommonDialogOpen = false;
    if (accepted)
        Value = edit->text();
    return accepted;
}

void TZandelMainFrm::MoveSFVItemUp()
{
    moveSummaryRows(-1);
}

void TZandelMainFrm::MoveSFVItemDown()
{
    moveSummaryRows(1);
}

// step is -1 for up and 1 for down, and each swap exchanges row i with its neighbour i + step.
void TZandelMainFrm::moveSummaryRows(int step)
{
    if (m_engine->Running())
        return;
    const QList<int> chosen = ListViewSFV->selectedSourceRows();
    if (chosen.isEmpty())
        return;
    QList<bool> selected = flagsOf(chosen, m_summaryModel->rowCount());
    const QList<int> swaps = step < 0 ? ::MoveSFVItemUp(selected) : ::MoveSFVItemDown(selected);
    // Whole rows change places, so every row keeps its own result entry.
    for (const int i : swaps)
        m_summaryModel->exchangeRows(i, i + step);
    ListViewSFV->selectSourceRows(selected);
    EnableDisableSFVSummaryButtons();
}

// drop returns true for a row that has to go. Nothing is removed during a run.
void TZandelMainFrm::removeSummaryRows(const std::function<bool(const SummaryRow&)>& drop)
{
    if (m_engine->Running())
        return;
    m_summaryModel->removeRowsWhere(drop);
    // The folder list is built anew from the rows that are left, so it does not keep folders just
    // removed.
    SummaryFolderList = summaryFolderList(*m_summaryModel);
    EnableDisableSFVSummaryButtons();
}

void TZandelMainFrm::cbShowColumnHintsClick()
{
    const bool on = findChild<QCheckBox*>(QStringLiteral("cbShowColumnHints"))->isChecked();
    ListViewSFV->setColumnHints(on);
    ListViewBMF->setColumnHints(on);
}

void TZandelMainFrm::updateColourRule()
{
    SummaryColourRule rule;
    rule.enabled = findChild<QCheckBox*>(QStringLiteral("cbColorSPC"))->isChecked();
    // Column and operator are passed as positions in their combo boxes, so the order of the
    // entries there matters; an empty box gives -1.
    rule.column = cbColumnSPC->currentIndex();
    rule.op = cbVergleich->currentIndex();
    rule.setOperand(findChild<QLineEdit*>(QStringLiteral("edSPCNum"))->text());
    rule.locale = m_formats.locale();
    // The colour is kept in a property of the panel. If that property is not set, value() yields
    // an invalid QColor.
    ListViewSFV->setColourRule(rule, pnlSPCColor->property("colour").value<QColor>());
}
