// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "checkengine.h"
#include "checksumtypes.h"
#include "desktopintegration.h"
#include "mymessagedlg.h"
#include "resourcestrings.h"
#include "retranslate.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>

namespace {

// Adds and removes the program's desktop entries: folder menus, send-to entries, a command link
// and file type registrations. setupDesktopIntegration creates the DesktopIntegration object, then
// the menu items and type boxes, and must run before the other methods, which use all of these.
// Each click handler looks up whether its entry is present, does the opposite, and hands the error
// text to reportDesktopResult. That method reads the state back, so captions and boxes follow what
// is installed and not what was requested.
const QString kCheckFolder = QStringLiteral("check-folder");
const QString kCreateMenu = QStringLiteral("create-folder");
const QString kSendTo = QStringLiteral("sendto");
// A prefix, not a full id: the extension without its dot is appended, so .abc gives
// sendto-create-abc. This lets an existing entry be found without knowing its type.
const QString kSendToCreate = QStringLiteral("sendto-create-");

// Builds the type name from the extension without its dot, so .abc becomes text/x-zandel-abc. The
// index must be below checksumTypeCount.
QString mimeTypeOf(std::size_t type)
{
    return QStringLiteral("text/x-zandel-") + aCHTypes[type].sExtension.mid(1);
}

QStringList allMimeTypes()
{
    QStringList types;
    for (std::size_t i = 0; i < checksumTypeCount; ++i)
        types.append(mimeTypeOf(i));
    return types;
}

// Reads from the resources built into the program. A file that cannot be opened gives an empty
// array, which the caller cannot tell from an empty file.
QByteArray embeddedFile(const QString& name)
{
    QFile file(QStringLiteral(":/desktop/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray mimePackage()
{
    return embeddedFile(QStringLiteral("zandel.xml"));
}

QString createCaption(std::size_t type)
{
    return resourceString(QStringLiteral("sCreateTypeFile")).arg(aCHTypes[type].sFileType);
}

// The action passes the type's own command line argument, so choosing it starts the program for
// that checksum type. The type name serves as the action's id.
ShellAction createAction(std::size_t type)
{
    return {aCHTypes[type].sFileType, createCaption(type), {aCHTypes[type].sArgument}};
}

// The answers of the type question, as the message dialog labels them.
int typeOfAnswer(int answer)
{
    // The cases must match the buttons offered in sbAddCreateToContextClick. Cancel and any other
    // answer end in -1, which the caller takes as no choice.
    switch (answer) {
    case mrYes: return ecsSFV;
    case mrNo: return ecsMD5;
    case mrIgnore: return ecsSHA1;
    case mrNoToAll: return ecsSHA256;
    case mrYesToAll: return ecsSHA512;
    case mrRetry: return ecsTiger192;
    case mrClose: return ecsRipe128;
    case mrAll: return ecsRipe160;
    default: return -1;
    }
}

}  // namespace

void TZandelMainFrm::setupDesktopIntegration()
{
    // Comes first because the refresh at the end of this method and all click handlers use this
    // object.
    m_desktop = std::make_unique<DesktopIntegration>(DesktopPlaces::current(), m_start.iniLocation.programFilePath);
    m_desktop->setOwnFiles(embeddedFile(QStringLiteral("zandel.desktop")), embeddedFile(QStringLiteral("zandel.svg")));

    connect(action(QStringLiteral("miAddToAppPath")), &QAction::triggered, this, &TZandelMainFrm::sbAddToAppPathClick);
    connect(action(QStringLiteral("miAddToContext")), &QAction::triggered, this, &TZandelMainFrm::sbAddToContextClick);
    connect(action(QStringLiteral("miAddCreateToContext")), &QAction::triggered, this,
            &TZandelMainFrm::sbAddCreateToContextClick);
    Registry1->addSeparator();
    // These two items are created here in code, so they need an object name and a Tag set by hand.
    for (const auto& [name, tag] : {std::pair{"miCreateRegistryComplete", -1}, std::pair{"miCheckFolder", 10}}) {
        auto* item = new QAction(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setProperty("Tag", tag);
        // The item has to be in m_actions before the connections below, which look it up by name
        // through action().
        m_actions.insert(item->objectName(), item);
        Registry1->addAction(item);
    }
    connect(action(QStringLiteral("miCreateRegistryComplete")), &QAction::triggered, this,
            &TZandelMainFrm::sbAddRemoveContextClick);
    connect(action(QStringLiteral("miCheckFolder")), &QAction::triggered, this,
            &TZandelMainFrm::sbAddRemoveContextCheckClick);
    // Every entry is the user's own: no privilege is needed or asked for.
    Registry1->menuAction()->setEnabled(true);
    // Entries may have been changed from outside since the last look.
    connect(Registry1, &QMenu::aboutToShow, this, &TZandelMainFrm::refreshDesktopIntegrationState);

    auto* page = findChild<QWidget*>(QStringLiteral("tsSkiplistTypes"));
    kwzGBReggedTypes = new QGroupBox(resourceString(QStringLiteral("sKwzGBReggedTypes")), page);
    kwzGBReggedTypes->setObjectName(QStringLiteral("kwzGBReggedTypes"));
    auto* boxes = new QGridLayout(kwzGBReggedTypes);
    // The boxes are appended in type order, so the position in m_reggedTypeBoxes is also the index
    // into aCHTypes. Other methods rely on this.
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        auto* box = new QCheckBox(aCHTypes[i].sExtension, kwzGBReggedTypes);
        box->setObjectName(QStringLiteral("cbReggedType_") + QString::number(i));
        box->setProperty("Tag", static_cast<int>(i));
        // The clicked signal comes only from the user, not from setChecked, so showing the current
        // state does not register or unregister anything.
        connect(box, &QCheckBox::clicked, this, [this, i] { cbReggedTypesClick(static_cast<int>(i)); });
        // Fills the grid column by column with five boxes each: type 7 goes to row 2 (7 % 5) of
        // column 1 (7 / 5).
        boxes->addWidget(box, static_cast<int>(i % 5), static_cast<int>(i / 5));
        m_reggedTypeBoxes.append(box);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) {
        // Row 4 gives up its stretch and row 6 takes one, so spare height collects below the new
        // box in row 5 instead of above it.
        grid->setRowStretch(4, 0);
        grid->addWidget(kwzGBReggedTypes, 5, 0, 1, 2);
        grid->setRowStretch(6, 1);
    }
    // Must stay after the loop above, because the refresh accesses a box for every type.
    refreshDesktopIntegrationState();
}

void TZandelMainFrm::refreshDesktopIntegrationState()
{
    SetAppPath(m_desktop->commandLinkPresent());
    SetSendTo(m_desktop->entryPresent(kSendTo));
    // The entry may have been made for any type, so it is searched by prefix.
    SetSendToCreate(!m_desktop->presentEntryWithPrefix(kSendToCreate).isEmpty());
    // Bound, so a language switch shows the state in the new language.
    bindText(action(QStringLiteral("miCreateRegistryComplete")),
             m_desktop->entryPresent(kCreateMenu) ? QStringLiteral("sRemoveCreateMenu") : QStringLiteral("sAddCreateMenu"));
    // The caption names what a click will do: remove when the entry is present, add when it is
    // not.
    bindText(action(QStringLiteral("miCheckFolder")),
             m_desktop->entryPresent(kCheckFolder) ? QStringLiteral("sRemoveCheckFolder") : QStringLiteral("sAddCheckFolder"));
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        // Blocks the box's signals for this round of the loop only, so that setting the check mark
        // does not look like a change to any listener.
        const QSignalBlocker blocker(m_reggedTypeBoxes[static_cast<int>(i)]);
        m_reggedTypeBoxes[static_cast<int>(i)]->setChecked(m_desktop->fileTypeRegistered(mimeTypeOf(i)));
    }
}

// Every add, remove and register action ends here. An empty text means success; otherwise the
// message appears after the display has been brought up to date.
void TZandelMainFrm::reportDesktopResult(const QString& error)
{
    // The captions and boxes show what the files say now, not what was
    // asked for.
    refreshDesktopIntegrationState();
    if (!error.isEmpty())
        MyMessageDlg::ask(error, mtError, mbOK, this);
}

void TZandelMainFrm::cbReggedTypesClick(int type)
{
    if (type < 0 || type >= static_cast<int>(checksumTypeCount))
        return;
    const auto index = static_cast<std::size_t>(type);
    // The click has already switched the box, so its state is what the user wants. If the
    // operation fails, the refresh sets the box back to the registered state.
    const QString error = m_reggedTypeBoxes[type]->isChecked()
                              ? m_desktop->registerFileType(mimeTypeOf(index), allMimeTypes(), mimePackage())
                              : m_desktop->unregisterFileType(mimeTypeOf(index));
    reportDesktopResult(error);
}

// Presence is checked at the moment of the click, so an entry changed since the menu opened is
// still switched from its real state.
void TZandelMainFrm::toggleShellEntry(const ShellEntry& entry)
{
    reportDesktopResult(m_desktop->entryPresent(entry.id) ? m_desktop->removeEntry(entry.id)
                                                          : m_desktop->addEntry(entry));
}

void TZandelMainFrm::sbAddRemoveContextClick()
{
    ShellEntry entry{kCreateMenu, true, QStringLiteral("Zandel"), {}};
    // One action per checksum type, in the order of aCHTypes. The separator set below therefore
    // follows the first type.
    for (std::size_t i = 0; i < checksumTypeCount; ++i)
        entry.actions.append(createAction(i));
    entry.separatorAfterFirst = true;
    toggleShellEntry(entry);
}

void TZandelMainFrm::sbAddRemoveContextCheckClick()
{
    // The single action has an empty argument list, unlike the create actions, which name their
    // type there.
    toggleShellEntry(
        {kCheckFolder, true, QString(), {{QStringLiteral("check"), resourceString(QStringLiteral("sCheckFolderWith")), {}}}});
}

// The command link is no shell entry and has its own add and remove calls, so it cannot go through
// toggleShellEntry.
void TZandelMainFrm::sbAddToAppPathClick()
{
    reportDesktopResult(m_desktop->commandLinkPresent() ? m_desktop->removeCommandLink() : m_desktop->addCommandLink());
}

void TZandelMainFrm::sbAddToContextClick()
{
    toggleShellEntry({kSendTo, false, QString(), {{QStringLiteral("check"), resourceString(QStringLiteral("sCheckWith")), {}}}});
}

// Switches the send-to entry that creates a checksum file. An existing one is removed without a
// question, whatever its type; only when none is present is the user asked for a type. Changing
// from one type to another therefore takes two clicks.
void TZandelMainFrm::sbAddCreateToContextClick()
{
    const QString present = m_desktop->presentEntryWithPrefix(kSendToCreate);
    if (!present.isEmpty()) {
        reportDesktopResult(m_desktop->removeEntry(present));
        return;
    }
    // The call takes these two by name but their values are not read afterwards.
    bool unused1 = false;
    bool unused2 = false;
    // Eight of the nine buttons stand for a checksum type and the ninth is Cancel. The standard
    // button values serve as plain keys here, and typeOfAnswer turns them back into types.
    const int answer = MyMessageDlg::ask(resourceString(QStringLiteral("sCreateLinkForContextMenu")), mtConfirmation,
                                         mbYes | mbNo | mbCancel | mbRetry | mbIgnore | mbAll | mbNoToAll | mbYesToAll
                                             | mbClose,
                                         0, false, false, unused1, unused2, msgDlgChecksumTypeMode, this);
    const int type = typeOfAnswer(answer);
    if (type < 0)
        return;
    const auto index = static_cast<std::size_t>(type);
    // The id ends in the chosen extension, which is how the prefix search finds the entry for
    // removal next time.
    reportDesktopResult(m_desktop->addEntry(
        {kSendToCreate + aCHTypes[index].sExtension.mid(1), false, QString(), {createAction(index)}}));
}
