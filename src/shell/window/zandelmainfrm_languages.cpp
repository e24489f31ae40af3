// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingmodel.h"
#include "badmissingview.h"
#include "summaryview.h"
#include "buildinfo.h"
#include "checkengine.h"
#include "enginetexts.h"
#include "eventhook.h"
#include "inifile.h"
#include "languagetable.h"
#include "melweblabel.h"
#include "resourcestrings.h"
#include "resultmodelswriter.h"
#include "retranslate.h"
#include "summarymodel.h"
#include "updatecheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace {

// Stored in column 0 of each list row: its row in the language table. The position in the list
// will not do, because languages without a file are left out: if table row 1 has none, the second
// list entry can be table row 2.
constexpr int kRowRole = Qt::UserRole;
// Also in column 0: whether the language can be chosen. Double click, menu and caption go by this,
// not by the text shown.
constexpr int kUsableRole = Qt::UserRole + 1;

// Shown in place of the name of a language whose file cannot be used; not
// translated, so it reads the same whatever language is in force.
const char* const kIncompatibleNote =
    "this file isn't compatible with this version, please get current languagefile(s)!";

// A language's icon: its code on a coloured square, named after its file.
QIcon languageIcon(int row)
{
    // Sections count from 0, so this takes the part between the first and second dot: a value such
    // as "x.de.lng" would give "de" and the icon de.png.
    const QString suffix = QString::fromLatin1(languageRows()[static_cast<size_t>(row)].LngFilename);
    return QIcon(QStringLiteral(":/languages/icons/%1.png").arg(suffix.section(u'.', 1, 1)));
}

// Looks up the program's own text for a name, whatever language is in force, and gives nothing for
// a name it does not know. examineLanguageFile gets it as a callback.
std::optional<QString> programEnglish(const QString& name)
{
    if (!hasResourceString(name))
        return std::nullopt;
    return defaultResourceString(name);
}

}  // namespace

// Builds the languages page and its menu, picks the start language, examines the language files
// and finally switches. The order matters: the rows and the usable flags must exist before the
// first switch, which reads both.
void TZandelMainFrm::setupLanguages()
{
    // The languages page: a list of the files found, a link for corrections.
    lvAvailableLanguages->setColumnCount(4);
    lvAvailableLanguages->setHeaderHidden(false);
    lvAvailableLanguages->setHeaderLabels(
        {resourceString(QStringLiteral("sColLanguage")), resourceString(QStringLiteral("sColAuthor")),
         resourceString(QStringLiteral("sColDate")), resourceString(QStringLiteral("sColUrlEmail"))});
    lvAvailableLanguages->setColumnWidth(0, 160);
    lvAvailableLanguages->setColumnWidth(1, 220);
    lvAvailableLanguages->setColumnWidth(2, 72);
    lvAvailableLanguages->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvAvailableLanguages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy Qt would not emit customContextMenuRequested, and the menu connected
    // below would not open.
    lvAvailableLanguages->setContextMenuPolicy(Qt::CustomContextMenu);
    bindHint(lvAvailableLanguages, QStringLiteral("sHintAvailableLanguages"));
    // The -1 makes MyLanguageClick take the selected row, which the double click has just set.
    connect(lvAvailableLanguages, &QTreeWidget::itemDoubleClicked, this, [this] { MyLanguageClick(-1); });
    connect(lvAvailableLanguages, &QTreeWidget::itemSelectionChanged, this,
            &TZandelMainFrm::lvAvailableLanguagesSelectItem);
    // Shown either way: its own tab chosen, or the settings page with it.
    if (QWidget* page = findChild<QWidget*>(QStringLiteral("tsLanguages")))
        new EventHook(page, [this](QEvent* event) {
            if (event->type() == QEvent::Show)
                tsLanguagesShow();
            return false;
        });

    pumLanguages = new QMenu(this);
    pumLanguages->setObjectName(QStringLiteral("pumLanguages"));
    QAction* choose = pumLanguages->addAction(QString());
    choose->setObjectName(QStringLiteral("ChooseLanguage1"));
    bindText(choose, QStringLiteral("sChooseLanguage"));
    connect(choose, &QAction::triggered, this, &TZandelMainFrm::ChooseLanguage1Click);
    QAction* contact = pumLanguages->addAction(QString());
    contact->setObjectName(QStringLiteral("ContactTheAuthor1"));
    bindText(contact, QStringLiteral("sContactTheAuthor"));
    connect(contact, &QAction::triggered, this, &TZandelMainFrm::ContactTheAuthor1Click);
    // Entered under their object names, by which pumLanguagesPopup asks for them.
    m_actions.insert(choose->objectName(), choose);
    m_actions.insert(contact->objectName(), contact);
    connect(lvAvailableLanguages, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The commands are enabled or disabled for the present selection before the menu appears.
        pumLanguagesPopup();
        // For a scrolling view Qt reports the position relative to the viewport, not the whole
        // widget; mapping from the widget would be off by the height of the header.
        pumLanguages->popup(lvAvailableLanguages->viewport()->mapToGlobal(at));
    });

    lblLangContact = new TmelWebLabel(gbLanguages);
    lblLangContact->setObjectName(QStringLiteral("lblLangContact"));
    lblLangContact->setWordWrap(true);
    bindText(lblLangContact, QStringLiteral("sLangContact"));
    gbLanguages->layout()->addWidget(lblLangContact);
    // Keeps Qt from guessing the format, so characters such as angle brackets show as written.
    if (auto* none = findChild<QLabel*>(QStringLiteral("lblNoLanguages")))
        none->setTextFormat(Qt::PlainText);

    // The start language: the stored index held to the table, else the
    // user's locale.
    const QString options = QStringLiteral("Options");
    // Stays empty if the setting is missing or is not a number, which leaves the choice to the
    // locale. The value is read as a string to tell these cases from a real 0: " 3 " gives 3,
    // "abc" gives nothing.
    std::optional<qint64> stored;
    if (MyIniFile->ValueExists(options, QStringLiteral("Language"))) {
        bool isNumber = false;
        const qint64 value = MyIniFile->ReadString(options, QStringLiteral("Language"), QString()).trimmed().toLongLong(&isNumber);
        if (isNumber)
            stored = value;
    }
    m_language = startLanguageIndex(stored, QLocale::system());

    // A folder given at the start takes precedence over the usual one.
    const QString folder = m_start.languageFolder.isEmpty() ? languageFolder() : m_start.languageFolder;
    const bool preRelease = programFileVersion().PreRelease;
    QStringList refusals;
    for (int row = 0; row < kLanguageRows; ++row) {
        LanguageFileState state = examineLanguageFile(folder, row, preRelease, programEnglish);
        // Set before the test for a missing file, so the entry of an absent language is false as
        // well. The texts are kept with it, and a later switch need not read the file again.
        m_languageUsable[static_cast<size_t>(row)] = state.present && state.compatible;
        m_languageTexts[static_cast<size_t>(row)] = state.contents.texts;
        if (!state.present)
            continue;
        if (!state.compatible)
            refusals << resourceString(QStringLiteral("sLangFileNotUsed")).arg(languageFileName(row), state.problem);
        // Refused single entries are reported even if the file as a whole can be used.
        for (const QString& refusal : std::as_const(state.contents.refusals))
            refusals << languageFileName(row) + QStringLiteral(", ") + refusal;
        auto* item = new QAction(this);
        item->setObjectName(QStringLiteral("miLanguage_") + QString::number(row));
        // The table row, not the place in the menu; fillLanguageMenuAndList reads it back to find
        // the name. The lambda below holds its own copy of the row.
        item->setProperty("Tag", row);
        // An incompatible file still gets its entry, but a disabled one, so the user can see that
        // it was found.
        item->setEnabled(state.compatible);
        item->setIcon(languageIcon(row));
        connect(item, &QAction::triggered, this, [this, row] { MyLanguageClick(row); });
        Language1->addAction(item);

        auto* listRow = new QTreeWidgetItem(lvAvailableLanguages);
        const LanguageRecord& record = languageRows()[static_cast<size_t>(row)];
        listRow->setData(0, kRowRole, row);
        listRow->setData(0, kUsableRole, state.compatible);
        listRow->setIcon(0, languageIcon(row));
        listRow->setText(1, QString::fromUtf8(record.Author));
        // The table holds the date in ISO form and it is shown in the short form of the default
        // locale. A date that cannot be parsed leaves the cell empty.
        listRow->setText(2, QLocale().toString(QDate::fromString(QString::fromLatin1(record.Date), Qt::ISODate),
                                               QLocale::ShortFormat));
        listRow->setText(3, QString::fromUtf8(record.Email));
        if (!state.compatible)
            listRow->setToolTip(0, state.problem);
    }
    // Logged before the switch below, so these lines are in the words in force until then.
    for (const QString& refusal : std::as_const(refusals))
        m_rows->AddToMemo(resourceString(QStringLiteral("sLangFileRefusal")).arg(refusal), QString(), QString(),
                          QString(), true, false, eliWarning);

    const bool anyUsable = std::any_of(m_languageUsable.cbegin(), m_languageUsable.cend(), [](bool b) { return b; });
    const bool listed = lvAvailableLanguages->topLevelItemCount() > 0;
    gbLanguages->setVisible(listed);
    if (auto* none = findChild<QLabel*>(QStringLiteral("lblNoLanguages")))
        none->setVisible(!listed);
    Language1->menuAction()->setEnabled(listed);

    // Every caption made so far follows the switches from now on.
    bindBuiltInTexts(this);
    // Without a usable file for the start language no texts are replaced. Only the names in the
    // menu and the list are filled in, as they have been empty so far.
    if (anyUsable && m_languageUsable[static_cast<size_t>(m_language)])
        MyLanguageClick(m_language);
    else
        fillLanguageMenuAndList();
}

// Writes the language names in the words now in force and marks the current one. It runs after
// each switch, and once at the start if no switch takes place.
void TZandelMainFrm::fillLanguageMenuAndList()
{
    QFont plain = Language1->font();
    for (QAction* item : Language1->actions()) {
        const int row = item->property("Tag").toInt();
        item->setText(resourceString(QString::fromLatin1(languageRows()[static_cast<size_t>(row)].LngName)));
        // Each item starts again from the menu's own font, so the language chosen before loses its
        // bold type.
        QFont font = plain;
        font.setBold(row == m_language && item->isEnabled());
        item->setFont(font);
        item->setCheckable(true);
        // Clicking a checkable item toggles its mark by itself. Setting it here puts the mark back
        // when the current language is clicked again. A disabled item gets none, even if it is the
        // start language.
        item->setChecked(row == m_language && item->isEnabled());
    }
    for (int i = 0; i < lvAvailableLanguages->topLevelItemCount(); ++i) {
        QTreeWidgetItem* listRow = lvAvailableLanguages->topLevelItem(i);
        const int row = listRow->data(0, kRowRole).toInt();
        listRow->setText(0, listRow->data(0, kUsableRole).toBool()
                                ? resourceString(QString::fromLatin1(languageRows()[static_cast<size_t>(row)].LngName))
                                : QString::fromLatin1(kIncompatibleNote));
        // Compared by table row, so the current language is marked in the list even if its file
        // cannot be used.
        if (row == m_language)
            lvAvailableLanguages->setCurrentItem(listRow);
    }
    lvAvailableLanguages->setHeaderLabels({resourceString(QStringLiteral("sColLanguage")),
                                           resourceString(QStringLiteral("sColAuthor")),
                                           resourceString(QStringLiteral("sColDate")),
                                           resourceString(QStringLiteral("sColUrlEmail"))});
    // The designed widths, wider where a name or a date in this language's
    // form would be cut.
    const int widths[] = {160, 220, 72};
    // Takes the larger of the designed and the needed width: a name needing 190 widens the first
    // column from 160, one needing 100 leaves it. The cast is there because QTreeView makes
    // sizeHintForColumn protected while its base class has it public; the call still reaches the
    // tree's version. The last column is left alone.
    for (int column = 0; column < 3; ++column)
        lvAvailableLanguages->setColumnWidth(
            column, std::max(widths[column], static_cast<QAbstractItemView*>(lvAvailableLanguages)->sizeHintForColumn(column)));
}

// Puts a language in force: the text table is replaced first, then the window and the lists are
// renewed from it. An index outside the table or without a usable file changes nothing.
void TZandelMainFrm::MyLanguageClick(int index)
{
    // A negative index: the language of the list's selected row.
    if (index < 0) {
        QTreeWidgetItem* current = lvAvailableLanguages->currentItem();
        // An item can be current without being selected, so both are tested.
        if (!current || !current->isSelected())
            return;
        if (!current->data(0, kUsableRole).toBool())
            return;
        index = current->data(0, kRowRole).toInt();
    }
    if (index < 0 || index >= kLanguageRows || !m_languageUsable[static_cast<size_t>(index)])
        return;

    // Taken before the table changes: the rows already in the list carry the old words, and
    // relabelKinds needs these to replace them.
    const QStringList previousKinds = {BadMissingModel::kindText(ebmfFailed), BadMissingModel::kindText(ebmfMissing),
                                       BadMissingModel::kindText(ebmfSkipped)};
    m_language = index;
    // Back to the built-in texts first, so a name the new file lacks reads as the program's own
    // text and not as that of the previous language.
    resetResourceStrings();
    const QHash<QString, QString>& texts = m_languageTexts[static_cast<size_t>(index)];
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        setResourceString(it.key(), it.value());
    retranslateWindow();
    m_badMissingModel->relabelKinds(previousKinds);
    // The lists' column captions are texts of the table too.
    emit m_badMissingModel->headerDataChanged(Qt::Horizontal, 0, BadMissingModel::columnCountValue - 1);
    // The last section counts as part of the range, hence the count less one.
    emit m_summaryModel->headerDataChanged(Qt::Horizontal, 0, SummaryModel::columnCountValue - 1);
}

// Renews the captions by way of the bound texts, then redoes what is put together from several
// texts or depends on the present state. The later steps read captions, so retranslateTree has to
// come first.
void TZandelMainFrm::retranslateWindow()
{
    // Combo boxes keep their items' positions through setItemText; the
    // column list is refilled, so its selection is carried over by hand.
    const int spcColumn = cbColumnSPC->currentIndex();
    retranslateTree(this);
    fillLanguageMenuAndList();
    // With a language in force the command also takes a single file.
    bindText(action(QStringLiteral("SelectDirectory1")), QStringLiteral("sAddFilesSelectFileFolder"));
    refreshToolButtonHints();
    // Builds the button hints from the menu items' captions, so those must already be in the new
    // language.
    RefreshButtons(pumCTC, tbProgress);
    RefreshButtons(pumSFVSummary, tbSummary);
    RefreshButtons(pumBMF, tbBMF);
    ReloadHistory();
    DynCheckBoxCaptions();
    cbSkipListTypesChange();
    cbAddExtsChange();
    FillColumnBox();
    // Works because the refill is expected to keep the columns in the same order; the position is
    // carried over, not the text.
    cbColumnSPC->setCurrentIndex(spcColumn);
    // The pause item says "Continue" while paused; its copy follows it.
    pumTrayPopup();
    copyPauseItems();
    FillMenu(miBadMissingFilesColumns, pumCopyBMFColumn, clbBMFColumns, ListViewBMF, QStringLiteral("ListViewBMF"));
    FillMenu(miChecksumHashSummaryColumns, pumCopySFVColumn, clbSFVColumns, ListViewSFV,
             QStringLiteral("ListViewSFV"));
    EnableDisableProgressLogButtons();
    EnableDisableSFVSummaryButtons();
    EnableDisableBadFilesButtons();
    showSettingsLocation();
    lvAvailableLanguagesSelectItem();
    m_engine->UpdateStatusbar();
    setWindowTitle(m_sAppTitle);
}

// Puts the tool buttons' hints together from a text and a shortcut on a second line, such as
// "Cancel" with "(Esc)" below it. Pause and cancel name fixed keys, the other two the shortcut of
// their menu command. A button that is not found is passed over.
void TZandelMainFrm::refreshToolButtonHints()
{
    struct Hint {
        const char* button;
        const char* hintName;
        QKeySequence key;
    };
    const Hint hints[] = {
        {"tbSelectDirectory", "sHintSelectDirectory", action(QStringLiteral("SelectDirectory1"))->shortcut()},
        {"tbRescanDirectory", "sHintRescanDirectory", action(QStringLiteral("RescanDirectory1"))->shortcut()},
        {"tbPause", "sHintPause", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"tbCancel", "sHintCancel", QKeySequence(Qt::Key_Escape)},
    };
    for (const Hint& hint : hints)
        if (QAction* button = action(QString::fromLatin1(hint.button)))
            button->setToolTip(resourceString(QString::fromLatin1(hint.hintName)) + QStringLiteral("\n(")
                               + LocalizedShortCutToText(hint.key) + u')');
    const QString create = resourceString(QStringLiteral("sCreate1")).remove(u'&');
    const QString fileWord = resourceString(QStringLiteral("sCreateFileWord"));
    for (QAction* item : Create1->actions()) {
        if (item->iconText().isEmpty() || item->isSeparator())
            continue;
        // Built from iconText, because text is overwritten just below with the file word and the
        // shortcut. With "MD5" and the word "file" the caption is "MD5 file" and the hint "Create:
        // MD5 file".
        const QString caption = item->iconText() + u' ' + fileWord;
        item->setText(withShortcutColumn(caption, item->shortcut()));
        item->setToolTip(create + QStringLiteral(": ") + caption);
    }
}

// Returns the selection to the language in force each time the page is shown, whatever row was
// selected before, and gives the list the focus. With the list hidden there is nothing to do.
void TZandelMainFrm::tsLanguagesShow()
{
    if (!gbLanguages->isVisible())
        return;
    for (int i = 0; i < lvAvailableLanguages->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvAvailableLanguages->topLevelItem(i);
        if (row->data(0, kRowRole).toInt() == m_language) {
            lvAvailableLanguages->setCurrentItem(row);
            // Selected explicitly as well, since the commands of this page ignore a current row
            // that is not selected.
            row->setSelected(true);
            break;
        }
    }
    lvAvailableLanguages->setFocus();
}

void TZandelMainFrm::RefreshButtons(QMenu* source, QToolBar* target)
{
    // The hints the list tool bars' buttons got when they were made, in the
    // words of the language now in force.
    const QList<QAction*> buttons = target->actions();
    // Only actions that are both in the menu and on the tool bar get a hint; separators and plain
    // menu commands are passed over.
    for (QAction* item : source->actions()) {
        if (item->isSeparator() || !buttons.contains(item))
            continue;
        // The caption may carry its shortcut after a tab, which is cut off and added again in
        // brackets: "&Copy", a tab and "Ctrl+C" become "Copy (Ctrl+C)".
        QString hint = item->text().section(u'\t', 0, 0).remove(u'&');
        if (!item->shortcut().isEmpty())
            hint += QStringLiteral(" (") + LocalizedShortCutToText(item->shortcut()) + u')';
        item->setToolTip(hint);
    }
}

// Points the contact link at the selected language, or at the one in force if no row is selected.
// The label must have been made by setupLanguages before this runs.
void TZandelMainFrm::lvAvailableLanguagesSelectItem()
{
    QTreeWidgetItem* current = lvAvailableLanguages->currentItem();
    int row = m_language;
    if (current && current->isSelected())
        row = current->data(0, kRowRole).toInt();
    const QString contact = QString::fromUtf8(languageRows()[static_cast<size_t>(row)].Email);
    auto* link = static_cast<TmelWebLabel*>(lblLangContact);
    link->setUrlOrEmail(contact);
    link->setToolTip(contact);
}

void TZandelMainFrm::pumLanguagesPopup()
{
    QTreeWidgetItem* current = lvAvailableLanguages->currentItem();
    const bool selected = current && current->isSelected();
    // The selection is tested first, so the item is not touched when there is none. A language
    // already in force cannot be chosen again.
    action(QStringLiteral("ChooseLanguage1"))
        ->setEnabled(selected && current->data(0, kUsableRole).toBool()
                     && current->data(0, kRowRole).toInt() != m_language);
    // A selection is enough here: the author of a file that cannot be used can still be written
    // to.
    action(QStringLiteral("ContactTheAuthor1"))->setEnabled(selected);
}

void TZandelMainFrm::ChooseLanguage1Click()
{
    MyLanguageClick(-1);
}

// Opens the address in the last column of the selected row; an empty one is ignored. The
// application title goes into the address that is built.
void TZandelMainFrm::ContactTheAuthor1Click()
{
    QTreeWidgetItem* current = lvAvailableLanguages->currentItem();
    if (!current || !current->isSelected() || current->text(3).trimmed().isEmpty())
        return;
    const QUrl url = languageContactAddress(current->text(3), m_sAppTitle);
    // The fully encoded form is for opening, while the log shows the readable one. A failure leads
    // to a warning row instead of a dialog.
    if (!TmelWebLabel::openAddress(url.toString(QUrl::FullyEncoded)))
        m_rows->AddToMemo(resourceString(QStringLiteral("sTheAddressCannotBeOpened")).arg(url.toDisplayString()),
                          QString(), QString(), QString(), true, false, eliWarning);
}
