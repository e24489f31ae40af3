// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingview.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "formplacement.h"
#include "inifile.h"
#include "progresslogview.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "summaryview.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

namespace {

// The widest column a saved layout may give.
constexpr int kMaxColumnWidth = 8192;

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// Gives null for anything that is not a group box and for a group box without a button group, so
// callers can use it to test whether a control is a radio choice at all.
QButtonGroup* radioGroupOf(const QWidget* control)
{
    return qobject_cast<const QGroupBox*>(control) ? control->findChild<QButtonGroup*>() : nullptr;
}

QStringList listItems(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

// Works for check boxes and radio buttons alike, since both are abstract buttons. A control that
// does not exist reads as false, so a misspelt name looks the same as a box that is switched off.
bool checked(const QObject* owner, const char* name)
{
    const auto* button = owner->findChild<QAbstractButton*>(latin(name));
    return button && button->isChecked();
}

QString textOf(const QObject* owner, const char* name)
{
    const auto* edit = owner->findChild<QLineEdit*>(latin(name));
    return edit ? edit->text() : QString();
}

// Returns the id the checked button has in its group, or -1 when the group box, its button group
// or a checked button is absent. readOptionSettings looks buttons up by the same id, so the ids
// have to match the indexes kept in the settings file.
int radioIndex(const QObject* owner, const char* name)
{
    const auto* group = owner->findChild<QGroupBox*>(latin(name));
    const QButtonGroup* buttons = group ? radioGroupOf(group) : nullptr;
    return buttons ? buttons->checkedId() : -1;
}

}  // namespace

QWidget* TZandelMainFrm::controlByName(const QString& name) const
{
    return findChild<QWidget*>(name);
}

// Box i always stands for entry i of aCHTypes, so the order of m_typeBoxes must follow that table.
// Signals are blocked while the boxes take over the loaded state, so that loading does not pass
// for a click by the user.
void TZandelMainFrm::readTypeSettings()
{
    readChecksumTypeSettings(*MyIniFile);
    for (int i = 0; i < m_typeBoxes.size(); ++i) {
        const QSignalBlocker blocker(m_typeBoxes[i]);
        m_typeBoxes[i]->setChecked(aCHTypes[static_cast<std::size_t>(i)].bEnabled);
    }
    // Every type may be switched off in the file; one must stay on.
    if (std::none_of(m_typeBoxes.cbegin(), m_typeBoxes.cend(), [](const QCheckBox* box) { return box->isChecked(); })
        && !m_typeBoxes.isEmpty()) {
        m_typeBoxes.first()->setChecked(true);
        aCHTypes[0].bEnabled = true;
    }
    // With signals blocked, the change handlers do not run from here; they are called by hand
    // below. That way each runs exactly once, even when a combo already stood at index 0 and would
    // have sent no signal.
    for (QComboBox* combo : {cbSkipListTypes, cbAddExts, cbChecksummComment}) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(0);
    }
    cbSkipListTypesChange();
    cbAddExtsChange();
    cbChecksummCommentChange();
}

// The catalogue loop comes first because later steps read the controls it has filled, such as the
// marker folder radio button and the boxes copied into fields. Keys that need a computed default
// or have no plain control are read one by one after it.
void TZandelMainFrm::readOptionSettings()
{
    TIniFile& ini = *MyIniFile;
    const QString options = latin(kSectionOptions);

    // The controls that show a key of their own, read by the kind of control.
    for (const SettingKey& key : settingsCatalogue()) {
        // Only keys of the options section that are saved at close and have a fixed default are
        // handled here. A key with a computed default would otherwise be set from its catalogue
        // text.
        if (key.written != SettingWrite::AtClose || qstrcmp(key.section, kSectionOptions) != 0 || key.defaultComputed)
            continue;
        QWidget* control = controlByName(latin(key.control));
        if (!control)
            continue;
        const QString name = latin(key.key);
        // Defaults are kept as text for every kind of control. A button, combo or radio group
        // turns it into a number, so "1" means on for a check box and the second entry for a
        // combo, while an edit takes the text as it is.
        const QString def = latin(key.defaultText);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // Radio buttons of one choice: only a set key checks its button,
            // so the last one the file sets wins.
            const bool value = ini.ReadBool(options, name, def.toInt() != 0);
            if (qobject_cast<QRadioButton*>(button)) {
                if (value)
                    button->setChecked(true);
            } else {
                button->setChecked(value);
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(ini.ReadString(options, name, def));
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->setCurrentIndex(readIndexSetting(ini, options, name, def.toInt(), combo->count()));
        } else if (QButtonGroup* buttons = radioGroupOf(control)) {
            const int index = readIndexSetting(ini, options, name, def.toInt(), int(buttons->buttons().size()));
            // An index without a matching button gives null, and the group then keeps the choice
            // it already has.
            if (QAbstractButton* button = buttons->button(index))
                button->setChecked(true);
        }
    }
    // Without an address there is no automatic check: the box shows it off
    // and disabled, and the stored choice stays in the file for when one is set.
    if (updateAddress().isEmpty()) {
        auto* autoCheck = findChild<QCheckBox*>(QStringLiteral("cbAutoCheck"));
        autoCheck->setChecked(false);
        autoCheck->setEnabled(false);
    }
    // A marker folder or, opposite, a marker file.
    if (auto* file = findChild<QRadioButton*>(QStringLiteral("rbFileOKCreation")))
        file->setChecked(!checked(this, "rbFolderOKCreation"));

    findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"))
        ->setText(ini.ReadString(options, QStringLiteral("sEditChecksumFileApp"), defaultEditChecksumFileApp()));
    setSPCColor(colorFromNumber(ini.ReadInteger(options, QStringLiteral("pnlSPCColor"), 0xC0DCC0)));

    bEF = ini.ReadBool(options, QStringLiteral("bEF"), false);
    bSpNFO = ini.ReadBool(options, QStringLiteral("bSpNFO"), false);
    bAutoDeleteChecksumFiles = ini.ReadBool(options, QStringLiteral("AutoDeleteChecksumFiles"), false);
    bAutoFileName = ini.ReadBool(options, QStringLiteral("AutoFileName"), true);
    m_engine->sStartDir = ini.ReadString(options, QStringLiteral("StartDir"), QString());
    // These fields are copies of controls, so they must be taken after the catalogue loop has set
    // the boxes.
    bStartHidden = checked(this, "cbStartMinimized");
    fMinimizeToTray = checked(this, "cbMinimizeToTray");
    bCloseAfterOKCheck = checked(this, "cbCloseAfterOKCheck");
    bCloseAfterOKCreation = checked(this, "cbCloseAfterOKCreation");
    SetAllowmultipleInstances(ini.ReadBool(options, QStringLiteral("AllowMultipleInstances"), true));

    // Cleared first, so that reading the settings again does not list the entries twice.
    lbAutodeleteFiles->clear();
    lbAutodeleteFiles->addItems(readAutoDeleteList(ini));
    m_language = readIndexSetting(ini, options, QStringLiteral("Language"), 0, languageCount);

    // The list font: the window's own unless the file names another.
    const QColor text = ListViewProgress->palette().color(QPalette::Text);
    const ListFontSetting font = readListFont(ini, listFontSettingOf(ListViewProgress->font(), text));
    // A QFont has no place for the character set, so it travels as a property of edFont;
    // writeControlSetting picks it up there when the font is saved.
    edFont->setProperty("CharSet", font.CharSet);
    SetListviewFont(fontOf(font, ListViewProgress->font()), colorFromNumber(font.Color));
}

void TZandelMainFrm::readListOptionSettings()
{
    TIniFile& ini = *MyIniFile;
    const QString options = latin(kSectionOptions);
    // The default is the last entry but one: with five entries in the combo it is index 3.
    cbVergleich->setCurrentIndex(
        readIndexSetting(ini, options, QStringLiteral("cbVergleich"), cbVergleich->count() - 2, cbVergleich->count()));
    // Has to stay ahead of the next read, which takes both its default and its bound from the
    // number of entries in cbColumnSPC. With ten entries the default is index 9, the last one.
    FillColumnBox();
    cbColumnSPC->setCurrentIndex(
        readIndexSetting(ini, options, QStringLiteral("cbColumnSPC"), cbColumnSPC->count() - 1, cbColumnSPC->count()));
    cmbFileFailsProgress->setCurrentIndex(readIndexSetting(ini, options, QStringLiteral("FileFailsProgressIdx"), 0,
                                                           cmbFileFailsProgress->count()));
    cbSizeColumnUnit->setCurrentIndex(
        readIndexSetting(ini, options, QStringLiteral("cbSizeColumnUnit"), 2, cbSizeColumnUnit->count()));
    cbSpeedColumnUnit->setCurrentIndex(
        readIndexSetting(ini, options, QStringLiteral("cbSpeedColumnUnit"), 2, cbSpeedColumnUnit->count()));
    m_moveHistory = readMoveHistory(ini);
}

// Size and position are set before KeepFormOnScreen, which needs the window where the file put it.
// The maximized state is only remembered here and not applied, so the normal geometry is in place
// underneath it.
void TZandelMainFrm::readFormGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const FormGeometry g = ::readFormGeometry(*MyIniFile, workArea);
    resize(g.Width, g.Heigth);
    move(g.Left, g.Top);
    KeepFormOnScreen(this);
    m_maximizedAtStart = MyIniFile->ReadBool(latin(kSectionForm), QStringLiteral("WindowStateMaximized"), false);
}

// Depends on the controls already filled by readOptionSettings. With cbNoRemTab off the last used
// page returns, otherwise the page of the first checked radio button is shown. A stored index
// outside the tabs, or no checked button, leaves the current page alone.
void TZandelMainFrm::applyStartPage()
{
    if (!checked(this, "cbNoRemTab")) {
        const int index = MyIniFile->ReadInteger(latin(kSectionOptions), QStringLiteral("ActivePageIndex"), 0);
        if (index >= 0 && index < pcMain->count())
            pcMain->setCurrentIndex(index);
        return;
    }
    const std::pair<const char*, QWidget*> pages[] = {
        {"rbLog", tsLog}, {"rbSFV", tsSFV}, {"rbBMF", tsTree}, {"rbSettings", tsSettings}};
    for (const auto& [name, page] : pages) {
        if (checked(this, name)) {
            pcMain->setCurrentWidget(page);
            return;
        }
    }
}

// Fills the positions from left to right. With columns 0, 1, 2 and saved ids 2, 0, 1, the first
// step moves column 2 to the front, giving 2, 0, 1, and the other two steps find their column in
// place. An id that appears twice only moves its column again; no column is lost, because moving
// merely reorders them.
void TZandelMainFrm::LoadColumnsOrder(ResultListView* view, const QString& listName)
{
    QHeaderView* head = view->header();
    for (int position = 0; position < head->count(); ++position) {
        const QString section = columnOrderSection(listName, position);
        // The id is the logical index of the column, which stays the same however the user drags
        // it. Without a saved id, position n asks for column n.
        const int id = MyIniFile->ReadInteger(section, QStringLiteral("ItemID"), position);
        if (id < 0 || id >= head->count())
            continue;
        head->moveSection(head->visualIndex(id), position);
        // A width from the file never makes a column wider than any screen.
        const int width = std::clamp(
            MyIniFile->ReadInteger(section, QStringLiteral("ItemWidth"), head->sectionSize(id)), 0, kMaxColumnWidth);
        // Zero is how a hidden column is stored, and negative widths were clamped to it. Without a
        // saved width the current size counts, which is 0 for a column that is already hidden, so
        // it stays hidden. A saved 9000 becomes 8192.
        if (width <= 0) {
            head->setSectionHidden(id, true);
        } else {
            head->setSectionHidden(id, false);
            head->resizeSection(id, width);
        }
    }
}

// The counterpart of LoadColumnsOrder: it stores, for each position on screen, which logical
// column stands there. It stops at the first write that fails.
bool TZandelMainFrm::SaveColumnsOrder(ResultListView* view, const QString& listName)
{
    const QHeaderView* head = view->header();
    for (int position = 0; position < head->count(); ++position) {
        const QString section = columnOrderSection(listName, position);
        const int id = head->logicalIndex(position);
        // The width chosen for the column, not what the fitting to the
        // window gave it: a maximized window must not make it stick.
        const int width = std::clamp(view->chosenWidth(id), 0, kMaxColumnWidth);
        if (!MyIniFile->WriteInteger(section, QStringLiteral("ItemID"), id)
            || !MyIniFile->WriteInteger(section, QStringLiteral("ItemWidth"), width))
            return false;
    }
    return true;
}

// Called by writeSettings for each key saved at close. True means there is nothing left to do for
// the key, which includes keys skipped on purpose; false means a write failed and ends the run. A
// group is written only when its trigger key comes by, so that key must stay in the catalogue or
// the whole group is no longer saved.
bool TZandelMainFrm::writeControlSetting(const SettingKey& key)
{
    TIniFile& ini = *MyIniFile;
    const QString section = latin(key.section);
    const QString name = latin(key.key);
    const bool maximized = isMaximized();

    // Keys written in groups are written at their group's first key.
    if (section == latin(kSectionForm)) {
        if (name == QLatin1String("WindowStateMaximized"))
            return ini.WriteBool(section, name, maximized);
        // While the window is maximized its current size is that of the screen, so the geometry
        // already in the file is kept for when the window is restored.
        if (name != QLatin1String("Top") || maximized)
            return true;
        // The values go in by position, top before left and height before width. Position includes
        // the window frame and size does not, which matches the move and resize calls in
        // readFormGeometry.
        return writeFormGeometry(ini, FormGeometry{y(), x(), height(), width()});
    }
    // One ItemID key saves all columns of both lists, so meeting another such key just writes the
    // same values again.
    if (section.contains(QLatin1String(".Column.Index="))) {
        if (name != QLatin1String("ItemID"))
            return true;
        return SaveColumnsOrder(ListViewSFV, QStringLiteral("ListViewSFV"))
               && SaveColumnsOrder(ListViewBMF, QStringLiteral("ListViewBMF"));
    }
    if (section == latin(kSectionFont)) {
        if (name != QLatin1String("Name"))
            return true;
        ListFontSetting font = listFontSettingOf(edFont->font(), edFont->palette().color(QPalette::ButtonText));
        font.CharSet = edFont->property("CharSet").toInt();
        return writeListFont(ini, font);
    }
    // The catalogue holds one entry with the bare placeholder as its section, standing for the
    // sections of all checksum types; it is compared unfilled.
    if (section == QLatin1String("%1")) {
        if (name != QLatin1String("Enabled"))
            return true;
        return writeChecksumTypeSettings(ini);
    }
    if (section == latin(kSectionAutoDeleteList)) {
        if (name != QLatin1String("Items"))
            return true;
        return writeAutoDeleteList(ini, listItems(lbAutodeleteFiles));
    }

    // From here on come keys whose value is held in a field or needs converting. They must be
    // handled before the lookup by control further down, which knows only the plain state of a
    // widget.
    if (name == QLatin1String("Language"))
        return ini.WriteInteger(section, name, m_language);
    if (name == QLatin1String("StartDir")) {
        // The older shared skip list is replaced by the per-type lists.
        return ini.EraseSection(latin(kSectionOlderSkipList)) && ini.WriteString(section, name, m_engine->sStartDir);
    }
    if (name == QLatin1String("AutoFileName"))
        return ini.WriteBool(section, name, bAutoFileName);
    if (name == QLatin1String("AlwaysOnTop"))
        return ini.WriteBool(section, name, fAlwaysOnTop);
    if (name == QLatin1String("ActivePageIndex"))
        return ini.WriteInteger(section, name, pcMain->currentIndex());
    if (name == QLatin1String("pnlSPCColor"))
        return ini.WriteInteger(section, name, numberFromColor(pnlSPCColor->property("colour").value<QColor>()));
    // readOptionSettings has forced the box off in this case, so its state says nothing about the
    // user's choice. The stored value is written back instead: a stored 1 stays 1 although the box
    // is unchecked.
    if (name == QLatin1String("cbAutoCheck") && updateAddress().isEmpty())
        return ini.WriteBool(section, name, ini.ReadBool(section, name, latin(key.defaultText).toInt() != 0));

    // A key without a control counts as done, so its value in the file is left as it is and saving
    // goes on.
    QWidget* control = controlByName(latin(key.control));
    if (!control)
        return true;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return ini.WriteBool(section, name, button->isChecked());
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return ini.WriteString(section, name, edit->text());
    // An index of -1 means nothing is selected. It is not written, so the previous value in the
    // file survives, and the call still succeeds. The radio groups below follow the same rule.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentIndex() < 0 || ini.WriteInteger(section, name, combo->currentIndex());
    if (const QButtonGroup* buttons = radioGroupOf(control))
        return buttons->checkedId() < 0 || ini.WriteInteger(section, name, buttons->checkedId());
    return true;
}

// The caller passes the options as they were before the request, and only types whose index
// differs from that copy are written. checkOptionsFromControls reads the same keys back, from the
// section named after the type's extension.
void TZandelMainFrm::writeDialogIndexes(const CheckOptions& before)
{
    // The save dialog's filter per type is kept the moment a request used it.
    const CheckOptions& after = m_engine->options();
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        if (after.DialogIndex[i] != before.DialogIndex[i])
            MyIniFile->WriteInteger(aCHTypes[i].sExtension, QStringLiteral("DialogIndex"), after.DialogIndex[i]);
    }
}

bool TZandelMainFrm::writeSettings()
{
    // Everything is written in memory and reaches the disk at once, so a
    // crash or a full disk never leaves half a settings file.
    MyIniFile->setAutoSave(false);
    bool ok = true;
    for (const SettingKey& key : settingsCatalogue()) {
        if (key.written != SettingWrite::AtClose)
            continue;
        if (!writeControlSetting(key)) {
            ok = false;
            break;
        }
    }
    const bool saved = MyIniFile->save();
    // Has to be switched on again whether or not a key failed: SetAllowmultipleInstances and
    // writeDialogIndexes write single keys and never call save themselves.
    MyIniFile->setAutoSave(true);
    return ok && saved;
}

// The file is touched only when the value really changes, but the box is brought into line every
// time. Its signals are blocked so that setting it cannot lead back into this method.
void TZandelMainFrm::SetAllowmultipleInstances(bool Value)
{
    if (Value != fAllowmultipleInstances) {
        fAllowmultipleInstances = Value;
        MyIniFile->WriteBool(latin(kSectionOptions), QStringLiteral("AllowMultipleInstances"), Value);
    }
    if (auto* box = findChild<QCheckBox*>(QStringLiteral("cbAllowmultipleInstances"))) {
        const QSignalBlocker blocker(box);
        box->setChecked(fAllowmultipleInstances);
    }
}

// Gathers the current state into one plain value, so the work that uses it does not have to look
// at widgets. Most values come straight from the controls and count even if they have not been
// saved yet; a missing control gives false or an empty text.
CheckOptions TZandelMainFrm::checkOptionsFromControls() const
{
    CheckOptions o;
    // An empty selection is -1, which would not do as an index, so it becomes 0, the first choice.
    // The other indexes taken from combos and radio groups are treated the same way.
    o.cmbFileFailsProgress = std::max(0, cmbFileFailsProgress->currentIndex());
    o.rgHandlingBadFiles = std::max(0, radioIndex(this, "rgHandlingBadFiles"));
    o.rgMoveBadFolders = std::max(0, radioIndex(this, "rgMoveBadFolders"));
    o.cbSpC = checked(this, "cbSpC");
    o.edSpC = textOf(this, "edSpC");
    o.bSpNFO = bSpNFO;
    o.cbWarningFileCountDifferent = checked(this, "cbWarningFileCountDifferent");
    o.cbFolderOKCreation = checked(this, "cbFolderOKCreation");
    o.rbFolderOKCreation = checked(this, "rbFolderOKCreation");
    o.edFolderOKCreation = textOf(this, "edFolderOKCreation");
    o.cbBeepOnFinish = checked(this, "cbBeepOnFinish");
    // Read from the box and not from the field of the same name, so a tick made after loading
    // counts at once.
    o.bCloseAfterOKCheck = checked(this, "cbCloseAfterOKCheck");
    if (const auto* box = findChild<QCheckBox*>(QStringLiteral("cbCloseAfterOKCheck")))
        o.cbCloseAfterOKCheckCaption = box->text();
    o.cbAddEmptyDirsToSFVSummary = checked(this, "cbAddEmptyDirsToSFVSummary");
    o.cbDontCheckHiddenFilesFolders = checked(this, "cbDontCheckHiddenFilesFolders");
    o.cbStripComments = checked(this, "cbStripComments");
    o.cbStripCreateToLowerCase = checked(this, "cbStripCreateToLowerCase");
    o.cbSaveUnicode = checked(this, "cbSaveUnicode");
    o.cbEnableAutoDeleteList = checked(this, "cbEnableAutoDeleteList");
    o.lbAutodeleteFiles = listItems(lbAutodeleteFiles);
    o.bAutoDeleteChecksumFiles = bAutoDeleteChecksumFiles;
    // The label is always the third unit, whatever is selected, and that is also the default index
    // in readListOptionSettings. With a shorter list the label that CheckOptions starts with is
    // kept, where itemText would return an empty text.
    if (cbSpeedColumnUnit->count() > 2)
        o.speedUnitLogLabel = cbSpeedColumnUnit->itemText(2);
    o.cbSizeColumnUnit = std::max(0, cbSizeColumnUnit->currentIndex());
    o.cbSpeedColumnUnit = std::max(0, cbSpeedColumnUnit->currentIndex());
    o.cbDontAdd0ByteFiles = checked(this, "cbDontAdd0ByteFiles");
    o.cbDontAddHiddenFilesFolders = checked(this, "cbDontAddHiddenFilesFolders");
    o.cbAddComments = checked(this, "cbAddComments");
    o.cbAddMadeBy = checked(this, "cbAddMadeBy");
    o.AutoFileName = bAutoFileName;
    o.cbAlwaysPromptForFilename = checked(this, "cbAlwaysPromptForFilename");
    o.bCloseAfterOKCreation = checked(this, "cbCloseAfterOKCreation");
    if (const auto* box = findChild<QCheckBox*>(QStringLiteral("cbCloseAfterOKCreation")))
        o.cbCloseAfterOKCreationCaption = box->text();
    // These have no control; the file holds the current value because writeDialogIndexes stores
    // each change there. The value a new CheckOptions starts with serves as the default.
    for (std::size_t i = 0; i < checksumTypeCount; ++i)
        o.DialogIndex[i] = MyIniFile->ReadInteger(aCHTypes[i].sExtension, QStringLiteral("DialogIndex"),
                                                  o.DialogIndex[i]);
    o.sAppTitle = m_sAppTitle;
    return o;
}
