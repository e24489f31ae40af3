// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "badmissingmodel.h"
#include "badmissingview.h"
#include "checkengine.h"
#include "eventhook.h"
#include "progresslogmodel.h"
#include "progresslogview.h"
#include "resourcestrings.h"
#include "retranslate.h"
#include "selectionrules.h"
#include "summarymodel.h"
#include "summaryview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

// The resource name of a control's caption: "s" and the control's name
// with its first letter in upper case ("sCbAutoCheck").
QString captionName(const QString& controlName)
{
    QString name = controlName;
    // An empty name has no first character to change, so it skips this step and comes back as
    // plain "s".
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return u's' + name;
}

// Returns the string as it is at the time of the call. A widget built with it holds that copy, so
// the name has to be kept somewhere else (as bindText and bindItems are given it) if the caption
// is to be looked up again.
QString text(const char* name)
{
    return resourceString(QString::fromLatin1(name));
}

// The title is shown as passed. It is not a resource name, unlike the names given to makeCheckBox
// and makeRadioGroup, so callers look it up with text() first.
QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& title)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    return group;
}

// Expects a page without a parent. setWidget makes the scroll area its owner, and the area itself
// has no parent until the caller adds it to a tab widget.
QWidget* scrolled(QWidget* page, const QString& name)
{
    auto* area = new QScrollArea;
    area->setObjectName(name);
    // Lets the page follow the width of the area. Without it the page would keep its own size and
    // leave the rest of the tab blank.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

QComboBox* makeCombo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The combos are filled after they are made here, some of them again at run time, so the width
    // has to follow the items rather than be settled at the first show.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QListWidget* makeListBox(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumHeight(90);
    return list;
}

// Ties the enabled state of the controls to the box. The lambda keeps a copy of the pointer list,
// so the list must be complete when it is passed in, and the controls must live as long as the box
// does.
void enableWith(QCheckBox* box, const QList<QWidget*>& controls)
{
    const auto apply = [controls](bool on) {
        for (QWidget* control : controls)
            control->setEnabled(on);
    };
    // toggled also comes when code calls setChecked, so loading a stored setting updates the
    // controls just as a click does.
    QObject::connect(box, &QCheckBox::toggled, box, apply);
    // No signal reports the starting state, so it is applied once by hand. A new box is unchecked,
    // which means the controls start out disabled.
    apply(box->isChecked());
}

}  // namespace

// Builds the whole window content. The log, summary and bad/missing pages hand their models to the
// views, so those models must exist before this is called. The order of the calls gives the tab
// indexes: log 0, summary 1, bad/missing 2, settings 3.
void TZandelMainFrm::setupPages()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);

    pcMain = new QTabWidget(central);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setDocumentMode(true);
    // The stretch of 1 gives the tabs all spare height, while the status bar added below them
    // keeps its natural height.
    layout->addWidget(pcMain, 1);

    setupLogPage();
    setupSummaryPage();
    setupBadMissingPage();
    setupSettingsPages();
    // Connected only after the tabs are in. Adding the first tab moves the current index from -1
    // to 0 and emits currentChanged, which would run pcMainChange before the other pages and the
    // status bars exist.
    connect(pcMain, &QTabWidget::currentChanged, this, &TZandelMainFrm::pcMainChange);

    StatusBarProgress = new QStatusBar(central);
    StatusBarProgress->setObjectName(QStringLiteral("StatusBarProgress"));
    StatusBarProgress->setSizeGripEnabled(false);
    layout->addWidget(StatusBarProgress);
    setCentralWidget(central);

    StatusBarDetails = new QStatusBar(this);
    StatusBarDetails->setObjectName(QStringLiteral("StatusBarDetails"));
    setStatusBar(StatusBarDetails);

    // Either status bar moves the window as its title bar would. The move
    // starts once the pressed mouse moves, so that a double click still
    // reaches the bar (it copies the panels).
    for (QStatusBar* bar : {StatusBarProgress, StatusBarDetails}) {
        // Where the left button went down, or empty when no press is waiting to become a drag.
        // Each bar gets its own value. It is shared because it must outlive this function and stay
        // the same object in every copy of the lambda.
        auto pressedAt = std::make_shared<std::optional<QPoint>>();
        new EventHook(bar, [this, pressedAt](QEvent* event) {
            const QEvent::Type type = event->type();
            // This test has to come before the cast below, since the hook sees events of every
            // type and only these three are handled as QMouseEvent.
            if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
                return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Global coordinates keep the distance independent of the bar's own position.
            const QPoint at = mouse->globalPosition().toPoint();
            if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
                *pressedAt = at;
            } else if (type == QEvent::MouseMove && *pressedAt && (mouse->buttons() & Qt::LeftButton)) {
                // The distance is the horizontal plus the vertical travel. With a start distance
                // of 10, moving 6 right and 3 down gives 9 and waits, while 6 right and 4 down
                // gives 10 and starts the move.
                if ((at - **pressedAt).manhattanLength() < QApplication::startDragDistance())
                    return false;
                // Cleared before the move begins, because the window system may take over the
                // mouse and the bar may then never get the release. A leftover position would let
                // a later mouse move start a second window move.
                pressedAt->reset();
                startWindowMove();
                // The only case that answers true. Presses, releases and short moves answer false,
                // which leaves them to the bar's normal handling.
                return true;
            } else if (type == QEvent::MouseButtonRelease) {
                pressedAt->reset();
            }
            return false;
        });
    }
}

void TZandelMainFrm::startWindowMove()
{
    // The native window handle is null until the window has been created, and then there is
    // nothing to move.
    QWindow* window = windowHandle();
    if (!window)
        return;
    // A function set in m_start takes the place of Qt's own call, so the way a move is started can
    // be swapped from outside.
    if (m_start.startSystemMove)
        m_start.startSystemMove(window);
    else
        window->startSystemMove();
}

void TZandelMainFrm::setupLogPage()
{
    tsLog = new QWidget;
    tsLog->setObjectName(QStringLiteral("tsLog"));
    auto* layout = new QVBoxLayout(tsLog);
    layout->setContentsMargins(0, 2, 0, 0);
    tbProgress = new QToolBar(tsLog);
    tbProgress->setObjectName(QStringLiteral("tbProgress"));
    tbProgress->setIconSize(QSize(16, 16));
    layout->addWidget(tbProgress);
    ListViewProgress = new ProgressLogView(tsLog);
    ListViewProgress->setObjectName(QStringLiteral("ListViewProgress"));
    // The model goes in before the connection below. A Qt item view makes a new selection model
    // when its model is set, so one fetched earlier would not be the one that reports the user's
    // selection.
    ListViewProgress->setLogModel(m_logModel);
    ListViewProgress->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewProgress->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TZandelMainFrm::EnableDisableProgressLogButtons);
    layout->addWidget(ListViewProgress, 1);
    pcMain->addTab(tsLog, text("sTabLog"));
}

void TZandelMainFrm::setupSummaryPage()
{
    tsSFV = new QWidget;
    tsSFV->setObjectName(QStringLiteral("tsSFV"));
    auto* layout = new QVBoxLayout(tsSFV);
    layout->setContentsMargins(0, 2, 0, 0);
    tbSummary = new QToolBar(tsSFV);
    tbSummary->setObjectName(QStringLiteral("tbSummary"));
    tbSummary->setIconSize(QSize(16, 16));
    layout->addWidget(tbSummary);
    ListViewSFV = new SummaryView(tsSFV);
    ListViewSFV->setObjectName(QStringLiteral("ListViewSFV"));
    // As on the log page, the model must be set before selectionModel() is used for the
    // connection.
    ListViewSFV->setSummaryModel(m_summaryModel);
    ListViewSFV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewSFV->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TZandelMainFrm::EnableDisableSFVSummaryButtons);
    // Runs when the user drags a column to another place, so that the menus and the column list
    // are filled anew. The members are read when the lambda runs, which is why it can name
    // clbSFVColumns although setupTabsheetsPage creates that list later.
    connect(ListViewSFV->header(), &QHeaderView::sectionMoved, this, [this] {
        FillMenu(miChecksumHashSummaryColumns, pumCopySFVColumn, clbSFVColumns, ListViewSFV,
                 QStringLiteral("ListViewSFV"));
    });
    layout->addWidget(ListViewSFV, 1);
    pcMain->addTab(tsSFV, text("sTabSummary"));
}

void TZandelMainFrm::setupBadMissingPage()
{
    tsTree = new QWidget;
    tsTree->setObjectName(QStringLiteral("tsTree"));
    auto* layout = new QVBoxLayout(tsTree);
    layout->setContentsMargins(0, 2, 0, 0);
    tbBMF = new QToolBar(tsTree);
    tbBMF->setObjectName(QStringLiteral("tbBMF"));
    tbBMF->setIconSize(QSize(16, 16));
    layout->addWidget(tbBMF);
    ListViewBMF = new BadMissingView(tsTree);
    ListViewBMF->setObjectName(QStringLiteral("ListViewBMF"));
    // Set before the connection for the same reason as in the other two lists: the selection model
    // belongs to the model set here.
    ListViewBMF->setBadMissingModel(m_badMissingModel);
    ListViewBMF->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewBMF->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TZandelMainFrm::EnableDisableBadFilesButtons);
    // The counterpart of the summary list's handler. It relies on clbBMFColumns having been
    // created by the time a column is moved.
    connect(ListViewBMF->header(), &QHeaderView::sectionMoved, this, [this] {
        FillMenu(miBadMissingFilesColumns, pumCopyBMFColumn, clbBMFColumns, ListViewBMF,
                 QStringLiteral("ListViewBMF"));
    });
    layout->addWidget(ListViewBMF, 1);
    pcMain->addTab(tsTree, text("sTabBadMissing"));
}

void TZandelMainFrm::setupSettingsPages()
{
    tsSettings = new QWidget;
    tsSettings->setObjectName(QStringLiteral("tsSettings"));
    auto* layout = new QVBoxLayout(tsSettings);
    layout->setContentsMargins(0, 4, 0, 0);
    pcSettings = new QTabWidget(tsSettings);
    pcSettings->setObjectName(QStringLiteral("pcSettings"));
    layout->addWidget(pcSettings);

    // The first three pages are long forms, so each is wrapped to scroll in a small window. The
    // language page goes in directly, because its tree scrolls by itself.
    pcSettings->addTab(scrolled(setupVisualPage(), QStringLiteral("sbVisual")), text("sTabVisual"));
    pcSettings->addTab(scrolled(setupTabsheetsPage(), QStringLiteral("sbTabsheets")), text("sTabTabsheets"));
    pcSettings->addTab(scrolled(setupSkiplistTypesPage(), QStringLiteral("sbSkiplistTypes")),
                       text("sTabSkiplistTypes"));
    pcSettings->addTab(setupLanguagesPage(), text("sTabLanguages"));
    pcMain->addTab(tsSettings, text("sTabSettings"));
}

// With an empty textName the caption is derived from the control's name: "cbAskCopy" looks up
// "sCbAskCopy". A textName is given where boxes share one caption, as the two with
// "sEnableThisList" do. The object name matters beyond styling, since other code finds many of
// these boxes by it.
QCheckBox* TZandelMainFrm::makeCheckBox(QWidget* parent, const QString& name, const QString& textName)
{
    auto* box = new QCheckBox(resourceString(textName.isEmpty() ? captionName(name) : textName), parent);
    box->setObjectName(name);
    return box;
}

QGroupBox* TZandelMainFrm::makeRadioGroup(QWidget* parent, const QString& name, const QString& titleName,
                                          const QStringList& itemNames)
{
    auto* group = makeGroup(parent, name, QString());
    // The group is made without a title, and bindText gets the resource name instead of a finished
    // text.
    bindText(group, titleName);
    // The button group carries the choice as a number. For "rgTaskPrio" it is named
    // "rgTaskPrioItems", and its radios "rgTaskPrio_0" to "rgTaskPrio_2" have the ids 0 to 2. The
    // order of itemNames therefore decides what each number means. No radio is checked here.
    auto* buttons = new QButtonGroup(group);
    buttons->setObjectName(name + QStringLiteral("Items"));
    auto* layout = new QVBoxLayout(group);
    for (int i = 0; i < itemNames.size(); ++i) {
        auto* radio = new QRadioButton(resourceString(itemNames[i]), group);
        radio->setObjectName(name + u'_' + QString::number(i));
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}

QWidget* TZandelMainFrm::setupVisualPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsVisual"));
    auto* layout = new QGridLayout(page);

    QGroupBox* visual = makeGroup(page, QStringLiteral("gbVisual"), text("sGbVisual"));
    auto* visualLayout = new QVBoxLayout(visual);
    for (const char* name : {"cbMinimizeToTray", "cbStartMinimized", "cbShowColumnHints"})
        visualLayout->addWidget(makeCheckBox(visual, QString::fromLatin1(name), {}));
    auto* font = new QPushButton(text("sEdFont"), visual);
    font->setObjectName(QStringLiteral("edFont"));
    // Keeps the button at the width of its caption instead of stretching it across the group.
    font->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The button is also where the list font is kept: SetListviewFont writes the font and text
    // colour to it, and edFontClick reads them back as the starting point for the dialog.
    edFont = font;
    connect(font, &QPushButton::clicked, this, &TZandelMainFrm::edFontClick);
    visualLayout->addWidget(font);
    layout->addWidget(visual, 0, 0);

    QGroupBox* behaviour = makeGroup(page, QStringLiteral("gbBehaviour"), text("sGbBehaviour"));
    auto* behaviourLayout = new QVBoxLayout(behaviour);
    for (const char* name : {"cbCloseAfterOKCheck", "cbCloseAfterOKCreation", "cbQuitOnEscape", "cbAutoCheck",
                             "cbAllowmultipleInstances", "cbBeepOnFinish", "cbPreventSleepMode"})
        behaviourLayout->addWidget(makeCheckBox(behaviour, QString::fromLatin1(name), {}));
    auto* editorLabel = new QLabel(text("sLblEditChecksumFileApp"), behaviour);
    editorLabel->setObjectName(QStringLiteral("lblEditChecksumFileApp"));
    behaviourLayout->addWidget(editorLabel);
    auto* editorRow = new QHBoxLayout;
    auto* editor = new QLineEdit(behaviour);
    editor->setObjectName(QStringLiteral("edEditChecksumFileApp"));
    // Lets a shortcut letter in the label's caption move the focus to the edit field.
    editorLabel->setBuddy(editor);
    editorRow->addWidget(editor, 1);
    auto* chooseEditor = new QPushButton(QStringLiteral("..."), behaviour);
    chooseEditor->setObjectName(QStringLiteral("btnSetEditChecksumFileApp"));
    connect(chooseEditor, &QPushButton::clicked, this, &TZandelMainFrm::btnSetEditChecksumFileAppClick);
    editorRow->addWidget(chooseEditor);
    behaviourLayout->addLayout(editorRow);
    // Position sets the id: idle is 0, normal 1, high 2. Reordering the names would change the
    // meaning of the chosen number.
    behaviourLayout->addWidget(makeRadioGroup(behaviour, QStringLiteral("rgTaskPrio"), QStringLiteral("sRgTaskPrio"),
                                              {QStringLiteral("sTaskPrioIdle"), QStringLiteral("sTaskPrioNormal"),
                                               QStringLiteral("sTaskPrioHigh")}));
    behaviourLayout->addStretch(1);
    // One column: side by side, the groups' longest captions (Russian,
    // Polish, Ukrainian) would not fit the smallest window's width.
    layout->addWidget(behaviour, 1, 0);

    QGroupBox* copy = makeGroup(page, QStringLiteral("gbCopyPath"), text("sGbCopyPath"));
    auto* copyLayout = new QVBoxLayout(copy);
    QCheckBox* askCopy = makeCheckBox(copy, QStringLiteral("cbAskCopy"), {});
    copyLayout->addWidget(askCopy);
    auto* copyChoice = new QButtonGroup(copy);
    QList<QWidget*> copyRadios;
    for (const char* name : {"rbCopyComplete", "rbCopyPathNFile", "rbCopyFilename", "rbCopyFolder"}) {
        auto* radio = new QRadioButton(resourceString(captionName(QString::fromLatin1(name))), copy);
        radio->setObjectName(QString::fromLatin1(name));
        copyChoice->addButton(radio);
        copyLayout->addWidget(radio);
        copyRadios.append(radio);
    }
    // Called after the loop because enableWith copies the list as it stands. Radios added later
    // would not follow the box.
    enableWith(askCopy, copyRadios);
    copyLayout->addStretch(1);
    layout->addWidget(copy, 2, 0);

    lblIniLoc = new QLabel(page);
    lblIniLoc->setObjectName(QStringLiteral("lblIniLoc"));
    lblIniLoc->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblIniLoc->setWordWrap(true);
    layout->addWidget(lblIniLoc, 3, 0);
    // Row 4 holds nothing and takes up all spare height, which keeps the groups above it packed at
    // the top.
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* TZandelMainFrm::setupTabsheetsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsTabsheets"));
    auto* layout = new QVBoxLayout(page);

    QGroupBox* active = makeGroup(page, QStringLiteral("gbActiveTabsheet"), text("sGbActiveTabsheet"));
    auto* activeLayout = new QVBoxLayout(active);
    QCheckBox* noRemTab = makeCheckBox(active, QStringLiteral("cbNoRemTab"), {});
    activeLayout->addWidget(noRemTab);
    auto* pageChoice = new QButtonGroup(active);
    QList<QWidget*> radios;
    for (const char* name : {"rbLog", "rbSFV", "rbBMF", "rbSettings"}) {
        auto* radio = new QRadioButton(resourceString(captionName(QString::fromLatin1(name))), active);
        radio->setObjectName(QString::fromLatin1(name));
        pageChoice->addButton(radio);
        activeLayout->addWidget(radio);
        radios.append(radio);
    }
    enableWith(noRemTab, radios);
    layout->addWidget(active);

    QGroupBox* columns = makeGroup(page, QStringLiteral("gbVisibleColumns"), text("sGbVisibleColumns"));
    auto* columnsLayout = new QGridLayout(columns);
    lblSFVColumns = new QLabel(columns);
    lblSFVColumns->setObjectName(QStringLiteral("lblSFVColumns"));
    lblBMFColumns = new QLabel(columns);
    lblBMFColumns->setObjectName(QStringLiteral("lblBMFColumns"));
    clbSFVColumns = new QListWidget(columns);
    clbSFVColumns->setObjectName(QStringLiteral("clbSFVColumns"));
    clbBMFColumns = new QListWidget(columns);
    clbBMFColumns->setObjectName(QStringLiteral("clbBMFColumns"));
    // itemChanged reports changes made by code as well as clicks, so filling this list with
    // signals on also ends up here. The column is named by its row in the list, not by an id
    // stored in the item.
    connect(clbSFVColumns, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        ShowHideColumn(ListViewSFV, clbSFVColumns, miChecksumHashSummaryColumns, clbSFVColumns->row(item),
                       item->checkState() == Qt::Checked);
    });
    connect(clbBMFColumns, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        ShowHideColumn(ListViewBMF, clbBMFColumns, miBadMissingFilesColumns, clbBMFColumns->row(item),
                       item->checkState() == Qt::Checked);
    });
    columnsLayout->addWidget(lblSFVColumns, 0, 0);
    columnsLayout->addWidget(lblBMFColumns, 0, 1);
    columnsLayout->addWidget(clbSFVColumns, 1, 0);
    columnsLayout->addWidget(clbBMFColumns, 1, 1);

    auto* units = new QFormLayout;
    units->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    cbSizeColumnUnit = makeCombo(columns, QStringLiteral("cbSizeColumnUnit"));
    // The index is passed straight to setSizeUnit, so this order is fixed: byte is 0 and TByte is
    // 4.
    for (const char* unit : {"sUnitByte", "sUnitKByte", "sUnitMByte", "sUnitGByte", "sUnitTByte"})
        cbSizeColumnUnit->addItem(text(unit));
    cbSpeedColumnUnit = makeCombo(columns, QStringLiteral("cbSpeedColumnUnit"));
    QStringList speedUnits;
    // The units run inside the time spans, so the index is span * 5 + unit. KByte per minute is 1
    // * 5 + 1 = 6, and that number is what setSpeedUnit receives.
    for (const char* per : {"sPerSecond", "sPerMinute", "sPerHour"}) {
        for (const char* unit : {"sUnitByte", "sUnitKByte", "sUnitMByte", "sUnitGByte", "sUnitTByte"}) {
            cbSpeedColumnUnit->addItem(text(unit) + text(per));
            // Keeps the two resource names behind each entry, such as "sUnitKByte|sPerMinute".
            // This list must have the same order and length as the combo's items, as bindItems
            // gets nothing else to match them by.
            speedUnits << QString::fromLatin1(unit) + u'|' + QString::fromLatin1(per);
        }
    }
    bindItems(cbSpeedColumnUnit, speedUnits);
    units->addRow(text("sLblSizeColumnUnit"), cbSizeColumnUnit);
    units->addRow(text("sLblSpeedColumnUnit"), cbSpeedColumnUnit);
    columnsLayout->addLayout(units, 2, 0, 1, 2);
    // Connected after the items are in. The first addItem changes the index from -1 to 0, and the
    // handler would then call FillColumnBox, which needs cbColumnSPC. That combo is only created
    // by setupSkiplistTypesPage, which runs after this page is built.
    connect(cbSizeColumnUnit, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no unit is chosen, so the model keeps the one it has. The column
        // box is still refilled, since it reads its captions from the model.
        if (index >= 0)
            m_summaryModel->setSizeUnit(index);
        FillColumnBox();
    });
    connect(cbSpeedColumnUnit, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_summaryModel->setSpeedUnit(index);
        FillColumnBox();
    });
    layout->addWidget(columns);
    layout->addStretch(1);
    return page;
}

QWidget* TZandelMainFrm::setupSkiplistTypesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSkiplistTypes"));
    auto* layout = new QGridLayout(page);

    kwzGBTypes = makeGroup(page, QStringLiteral("kwzGBTypes"), text("sKwzGBTypes"));
    kwzGBTypes->setToolTip(text("sHintTypesToCheck").arg(QStringLiteral("Zandel")));
    auto* typesLayout = new QGridLayout(kwzGBTypes);
    // One index ties everything together: the row in aCHTypes, the position in m_typeBoxes, the
    // object name and the "Tag" property. TypesToCheckClick depends on the first two being equal,
    // so boxes must be appended in table order.
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        auto* box = new QCheckBox(aCHTypes[i].sExtension, kwzGBTypes);
        box->setObjectName(QStringLiteral("myCHType_") + QString::number(i));
        box->setProperty("Tag", static_cast<int>(i));
        const int index = static_cast<int>(i);
        // clicked comes only from the user, not from setChecked. TypesToCheckClick can therefore
        // tick a box again without calling itself.
        connect(box, &QCheckBox::clicked, this, [this, index] { TypesToCheckClick(index); });
        // Fills the grid downwards, five boxes to a column. Index 7 lands in row 7 % 5 = 2, column
        // 7 / 5 = 1.
        typesLayout->addWidget(box, static_cast<int>(i % 5), static_cast<int>(i / 5));
        m_typeBoxes.append(box);
    }
    layout->addWidget(kwzGBTypes, 0, 0);

    gbSkiplist = makeGroup(page, QStringLiteral("gbSkiplist"), text("sGbSkiplist"));
    auto* skipLayout = new QVBoxLayout(gbSkiplist);
    cbSkipListTypes = makeCombo(gbSkiplist, QStringLiteral("cbSkipListTypes"));
    cbSkipListTypes->setToolTip(text("sHintSkipListTypes"));
    cbEnableSkipList = makeCheckBox(gbSkiplist, QStringLiteral("cbEnableSkipList"), QStringLiteral("sEnableThisList"));
    lbSkipFiles = makeListBox(gbSkiplist, QStringLiteral("lbSkipFiles"));
    skipLayout->addWidget(cbSkipListTypes);
    skipLayout->addWidget(cbEnableSkipList);
    skipLayout->addWidget(lbSkipFiles);
    // Stores the tick in the row of the type now chosen. As it listens to clicked, the setChecked
    // in cbSkipListTypesChange does not write back while another type is being shown.
    connect(cbEnableSkipList, &QCheckBox::clicked, this, [this](bool checked) {
        const int type = cbSkipListTypes->currentIndex();
        if (type >= 0 && type < static_cast<int>(checksumTypeCount))
            aCHTypes[static_cast<std::size_t>(type)].bEnableSkipList = checked;
    });
    layout->addWidget(gbSkiplist, 0, 1);

    gbAddExts = makeGroup(page, QStringLiteral("gbAddExts"), text("sGbAddExts"));
    auto* extsLayout = new QVBoxLayout(gbAddExts);
    cbAddExts = makeCombo(gbAddExts, QStringLiteral("cbAddExts"));
    lbAddExts = makeListBox(gbAddExts, QStringLiteral("lbAddExts"));
    extsLayout->addWidget(cbAddExts);
    extsLayout->addWidget(lbAddExts);
    layout->addWidget(gbAddExts, 1, 0);

    gbAutodeleteList = makeGroup(page, QStringLiteral("gbAutodeleteList"), text("sGbAutodeleteList"));
    auto* deleteLayout = new QVBoxLayout(gbAutodeleteList);
    deleteLayout->addWidget(
        makeCheckBox(gbAutodeleteList, QStringLiteral("cbEnableAutoDeleteList"), QStringLiteral("sEnableThisList")));
    lbAutodeleteFiles = makeListBox(gbAutodeleteList, QStringLiteral("lbAutodeleteFiles"));
    deleteLayout->addWidget(lbAutodeleteFiles);
    layout->addWidget(gbAutodeleteList, 1, 1);

    QGroupBox* comment = makeGroup(page, QStringLiteral("gbChecksumComment"), text("sGbChecksumComment"));
    auto* commentLayout = new QHBoxLayout(comment);
    cbChecksummComment = makeCombo(comment, QStringLiteral("cbChecksummComment"));
    edChecksummComment = new QLineEdit(comment);
    edChecksummComment->setObjectName(QStringLiteral("edChecksummComment"));
    commentLayout->addWidget(cbChecksummComment);
    commentLayout->addWidget(edChecksummComment, 1);
    // textEdited is sent for typing but not for setText, so showing another type's comment in
    // cbChecksummCommentChange does not count as an edit.
    connect(edChecksummComment, &QLineEdit::textEdited, this, [this](const QString& value) {
        const int type = cbChecksummComment->currentIndex();
        if (type >= 0 && type < static_cast<int>(checksumTypeCount))
            aCHTypes[static_cast<std::size_t>(type)].sAddRegExprComment = value;
    });
    layout->addWidget(comment, 2, 0, 1, 2);

    // All three combos are filled in table order, so that a combo index is also an index into
    // aCHTypes. This happens before their handlers are connected, so the change from -1 to 0 goes
    // unreported and the lists stay empty until a handler is next called.
    for (std::size_t i = 0; i < checksumTypeCount; ++i) {
        for (QComboBox* combo : {cbSkipListTypes, cbAddExts, cbChecksummComment})
            combo->addItem(aCHTypes[i].sExtension);
    }
    connect(cbSkipListTypes, &QComboBox::currentIndexChanged, this, &TZandelMainFrm::cbSkipListTypesChange);
    connect(cbAddExts, &QComboBox::currentIndexChanged, this, &TZandelMainFrm::cbAddExtsChange);
    connect(cbChecksummComment, &QComboBox::currentIndexChanged, this, &TZandelMainFrm::cbChecksummCommentChange);
    // Comes once the list boxes and their combos have been created and connected.
    setupListEditors();

    gbAdditional = makeGroup(page, QStringLiteral("gbAdditional"), text("sGbAdditional"));
    auto* additional = new QVBoxLayout(gbAdditional);
    // No pointers to these boxes are kept. Later code reaches them by object name, as the
    // findChild calls below do, so a name changed here must be changed there too.
    for (const char* name : {"cbDontAdd0ByteFiles", "cbAddEmptyDirsToSFVSummary", "cbSaveUnicode", "cbAddComments",
                             "cbAddMadeBy", "cbStripCreateToLowerCase", "cbAlwaysPromptForFilename",
                             "cbWarningFileCountDifferent", "cbStripComments", "cbDontCheckHiddenFilesFolders",
                             "cbDontAddHiddenFilesFolders"})
        additional->addWidget(makeCheckBox(gbAdditional, QString::fromLatin1(name), {}));
    // A click sets the search mask at once, so a recheck of a folder row
    // honours it before any run has started.
    for (const char* name : {"cbDontCheckHiddenFilesFolders", "cbDontAddHiddenFilesFolders"})
        connect(gbAdditional->findChild<QCheckBox*>(QString::fromLatin1(name)), &QCheckBox::clicked, this,
                [](bool checked) { applyHiddenFilesOption(checked); });

    auto* spcRow = new QHBoxLayout;
    QCheckBox* spc = makeCheckBox(gbAdditional, QStringLiteral("cbSpC"), {});
    auto* spcMask = new QLineEdit(gbAdditional);
    spcMask->setObjectName(QStringLiteral("edSpC"));
    spcMask->setToolTip(text("sHintSpC"));
    spcRow->addWidget(spc);
    spcRow->addWidget(spcMask, 1);
    enableWith(spc, {spcMask});
    // textChanged also reports a text set by code, so a mask loaded from the settings reaches
    // edSpCChange like a typed one.
    connect(spcMask, &QLineEdit::textChanged, this, &TZandelMainFrm::edSpCChange);
    additional->addLayout(spcRow);

    auto* colourRow = new QHBoxLayout;
    QCheckBox* colour = makeCheckBox(gbAdditional, QStringLiteral("cbColorSPC"), {});
    cbColumnSPC = makeCombo(gbAdditional, QStringLiteral("cbColumnSPC"));
    cbVergleich = makeCombo(gbAdditional, QStringLiteral("cbVergleich"));
    // A leading 's' marks a resource name: "sContains" is looked up, while the operators are shown
    // as written. No operator added here may start with that letter.
    for (const char* op : {">", ">=", "<", "<=", "<>", "=", "sContains"})
        cbVergleich->addItem(op[0] == 's' ? text(op) : QString::fromLatin1(op));
    auto* operand = new QLineEdit(gbAdditional);
    operand->setObjectName(QStringLiteral("edSPCNum"));
    operand->setMaximumWidth(80);
    auto* panel = new QPushButton(gbAdditional);
    panel->setObjectName(QStringLiteral("pnlSPCColor"));
    panel->setFixedSize(40, 22);
    panel->setFlat(true);
    // A flat button normally does not paint its background. Filling it makes the palette colour
    // set by setSPCColor visible.
    panel->setAutoFillBackground(true);
    pnlSPCColor = panel;
    connect(panel, &QPushButton::clicked, this, &TZandelMainFrm::pnlSPCColorClick);
    colourRow->addWidget(colour);
    colourRow->addWidget(cbColumnSPC);
    colourRow->addWidget(cbVergleich);
    colourRow->addWidget(operand);
    colourRow->addWidget(panel);
    colourRow->addStretch(1);
    // The colour button is left out of the list and stays enabled. pnlSPCColorClick checks the box
    // itself and ignores the click when it is off.
    enableWith(colour, {cbColumnSPC, cbVergleich, operand});
    additional->addLayout(colourRow);

    auto* okRow = new QHBoxLayout;
    QCheckBox* okMarker = makeCheckBox(gbAdditional, QStringLiteral("cbFolderOKCreation"), {});
    auto* okKind = new QButtonGroup(gbAdditional);
    auto* okFolder = new QRadioButton(text("sRbFolderOKCreation"), gbAdditional);
    okFolder->setObjectName(QStringLiteral("rbFolderOKCreation"));
    auto* okFile = new QRadioButton(text("sRbFileOKCreation"), gbAdditional);
    okFile->setObjectName(QStringLiteral("rbFileOKCreation"));
    okKind->addButton(okFolder);
    okKind->addButton(okFile);
    auto* okPattern = new QLineEdit(gbAdditional);
    okPattern->setObjectName(QStringLiteral("edFolderOKCreation"));
    okPattern->setToolTip(text("sHintFolderOKCreation"));
    okRow->addWidget(okMarker);
    okRow->addWidget(okFolder);
    okRow->addWidget(okFile);
    additional->addLayout(okRow);
    additional->addWidget(okPattern);
    enableWith(okMarker, {okFolder, okFile, okPattern});

    auto* failsRow = new QFormLayout;
    failsRow->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    cmbFileFailsProgress = makeCombo(gbAdditional, QStringLiteral("cmbFileFailsProgress"));
    // The position is the value of the choice: 0 continues, 1 skips the folder, 2 cancels the
    // scan.
    for (const char* item : {"sFileFailsContinue", "sFileFailsSkipFolder", "sFileFailsCancelScan"})
        cmbFileFailsProgress->addItem(text(item));
    failsRow->addRow(text("sLblFileFailsProgress"), cmbFileFailsProgress);
    additional->addLayout(failsRow);

    auto* radioRow = new QHBoxLayout;
    radioRow->addWidget(makeRadioGroup(gbAdditional, QStringLiteral("rgHandlingBadFiles"),
                                       QStringLiteral("sRgHandlingBadFiles"),
                                       {QStringLiteral("sHandlingDoNothing"), QStringLiteral("sHandlingRename"),
                                        QStringLiteral("sHandlingDelete"), QStringLiteral("sHandlingDeleteFolder")}));
    radioRow->addWidget(makeRadioGroup(gbAdditional, QStringLiteral("rgMoveBadFolders"),
                                       QStringLiteral("sRgMoveBadFolders"),
                                       {QStringLiteral("sMoveBadOnly"), QStringLiteral("sMoveMissingOnly"),
                                        QStringLiteral("sMoveBoth")}));
    additional->addLayout(radioRow);
    layout->addWidget(gbAdditional, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* TZandelMainFrm::setupLanguagesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsLanguages"));
    auto* layout = new QVBoxLayout(page);
    gbLanguages = makeGroup(page, QStringLiteral("gbLanguages"), text("sGbLanguages"));
    auto* groupLayout = new QVBoxLayout(gbLanguages);
    lvAvailableLanguages = new QTreeWidget(gbLanguages);
    lvAvailableLanguages->setObjectName(QStringLiteral("lvAvailableLanguages"));
    // Without branch marks and, below, without a header, the tree looks like a plain list.
    lvAvailableLanguages->setRootIsDecorated(false);
    lvAvailableLanguages->setHeaderHidden(true);
    groupLayout->addWidget(lvAvailableLanguages);
    layout->addWidget(gbLanguages, 1);
    auto* none = new QLabel(text("sNoLanguageFiles"), page);
    none->setObjectName(QStringLiteral("lblNoLanguages"));
    none->setAlignment(Qt::AlignCenter);
    // The label has the same stretch as the group, so the two share the height equally while both
    // are visible.
    layout->addWidget(none, 1);
    return page;
}

// Looks up the captions again by the rule makeCheckBox uses for an empty textName. It changes only
// texts, never ticks, so it can be called as often as needed.
void TZandelMainFrm::DynCheckBoxCaptions()
{
    for (const char* name : {"cbAddEmptyDirsToSFVSummary", "cbAddComments", "cbAddMadeBy", "cbStripCreateToLowerCase",
                             "cbCloseAfterOKCheck", "cbSaveUnicode", "cbCloseAfterOKCreation"}) {
        // The boxes sit on two different settings pages, so the search starts at the window. A box
        // that is not found is skipped.
        if (auto* box = findChild<QCheckBox*>(QString::fromLatin1(name)))
            box->setText(resourceString(captionName(QString::fromLatin1(name))));
    }
}

// Rebuilds the list of columns for the colour rule with the current captions. It needs cbColumnSPC
// and the summary model, and is called again when a unit changes.
void TZandelMainFrm::FillColumnBox()
{
    auto* spcMask = findChild<QLineEdit*>(QStringLiteral("edSpC"));
    // Saved because clear() drops the choice. The index can be restored as it is, since the
    // columns come back in the same number and order.
    const int kept = cbColumnSPC->currentIndex();
    // Emptying and refilling would report several index changes although the user's choice stays
    // the same. Signals come back on when the function returns.
    const QSignalBlocker blocker(cbColumnSPC);
    cbColumnSPC->clear();
    for (int id = 0; id < SummaryModel::columnCountValue; ++id) {
        QString caption = m_summaryModel->columnCaption(id);
        // This column appears under the text in the mask field rather than the model's caption, so
        // that the box shows what the user typed.
        if (id == SummaryModel::colSpC && spcMask)
            caption = spcMask->text();
        cbColumnSPC->addItem(caption);
    }
    // If nothing was chosen before, this is -1 and removes the choice that adding the first item
    // made.
    cbColumnSPC->setCurrentIndex(kept);
}

void TZandelMainFrm::TypesToCheckClick(int index)
{
    if (index < 0 || index >= m_typeBoxes.size())
        return;
    QCheckBox* sender = m_typeBoxes[index];
    // The box has already changed its state when clicked arrives, so isChecked() gives the new
    // value.
    aCHTypes[static_cast<std::size_t>(index)].bEnabled = sender->isChecked();
    // At least one type always takes part in checks.
    const bool anyChecked = std::any_of(m_typeBoxes.cbegin(), m_typeBoxes.cend(),
                                        [](const QCheckBox* box) { return box->isChecked(); });
    // If only box 2 was ticked and is clicked, no box is left ticked. It is then ticked again and
    // its row set back to true, so for the user the click has no effect.
    if (!anyChecked) {
        sender->setChecked(true);
        aCHTypes[static_cast<std::size_t>(index)].bEnabled = true;
    }
    DynCheckBoxCaptions();
}

void TZandelMainFrm::cbSkipListTypesChange()
{
    const int type = cbSkipListTypes->currentIndex();
    // Cleared before the range check, so that with no type chosen the list is empty and does not
    // keep the previous type's entries.
    lbSkipFiles->clear();
    if (type < 0 || type >= static_cast<int>(checksumTypeCount))
        return;
    const tCHType& row = aCHTypes[static_cast<std::size_t>(type)];
    // The box shows the chosen type's own flag, so it has to be set anew on each change of type.
    cbEnableSkipList->setChecked(row.bEnableSkipList);
    lbSkipFiles->addItems(row.slSkiplist);
    lbSkipFiles->setToolTip(text("sHintSkipFiles").arg(row.sExtension));
}

void TZandelMainFrm::cbAddExtsChange()
{
    const int type = cbAddExts->currentIndex();
    // Emptied first here too, for the case where no valid type is chosen.
    lbAddExts->clear();
    if (type < 0 || type >= static_cast<int>(checksumTypeCount))
        return;
    const tCHType& row = aCHTypes[static_cast<std::size_t>(type)];
    lbAddExts->addItems(row.AddExt);
    lbAddExts->setToolTip(text("sHintAddExts").arg(row.sExtension));
}

void TZandelMainFrm::cbChecksummCommentChange()
{
    const int type = cbChecksummComment->currentIndex();
    const bool chosen = type >= 0 && type < static_cast<int>(checksumTypeCount);
    // With no type there is no row to store a comment in, so the field is locked. Its old text
    // stays visible, unlike the two lists, which are cleared.
    edChecksummComment->setEnabled(chosen);
    if (chosen)
        edChecksummComment->setText(aCHTypes[static_cast<std::size_t>(type)].sAddRegExprComment);
}

void TZandelMainFrm::edFontClick()
{
    bool chosen = false;
    // Set while the dialog is open, because getFont runs its own event loop and other code of the
    // window can run in the meantime. It must be reset before any return.
    bCommonDialogOpen = true;
    const QFont font = QFontDialog::getFont(&chosen, edFont->font(), this);
    bCommonDialogOpen = false;
    // On cancel the font returned is not a new choice, so nothing is applied. The dialog picks no
    // colour, and the present one is passed on to keep it.
    if (chosen)
        SetListviewFont(font, edFont->palette().color(QPalette::ButtonText));
}

void TZandelMainFrm::pnlSPCColorClick()
{
    if (!findChild<QCheckBox*>(QStringLiteral("cbColorSPC"))->isChecked())
        return;
    bCommonDialogOpen = true;
    // The dialog starts with the colour stored in the property. If none was stored yet, the value
    // is an invalid QColor.
    const QColor colour = QColorDialog::getColor(pnlSPCColor->property("colour").value<QColor>(), this);
    bCommonDialogOpen = false;
    // A cancelled colour dialog returns an invalid colour, which must not replace the current one.
    if (colour.isValid())
        setSPCColor(colour);
}

void TZandelMainFrm::setSPCColor(const QColor& colour)
{
    // The property is the stored value that the colour dialog starts from. The palette changes
    // below only display it, so both must be set together, which is why changes should go through
    // this method.
    pnlSPCColor->setProperty("colour", colour);
    QPalette palette = pnlSPCColor->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Window, colour);
    pnlSPCColor->setPalette(palette);
    // The colour affects rows of the summary list, so the rule is renewed only if that list
    // exists.
    if (ListViewSFV)
        updateColourRule();
}

// Applies one font and text colour to the three lists and stores both in the font button. All
// three lists and the button must exist.
void TZandelMainFrm::SetListviewFont(const QFont& font, const QColor& colour)
{
    edFont->setFont(font);
    QPalette palette = edFont->palette();
    palette.setColor(QPalette::ButtonText, colour);
    edFont->setPalette(palette);
    // The three views have different classes, so the list's element type is spelled out as their
    // common base.
    for (QAbstractItemView* view :
         std::initializer_list<QAbstractItemView*>{ListViewProgress, ListViewSFV, ListViewBMF}) {
        view->setFont(font);
        // Works on a copy of the view's own palette and changes only the text colour, so its
        // background and selection colours are kept.
        QPalette listPalette = view->palette();
        listPalette.setColor(QPalette::Text, colour);
        view->setPalette(listPalette);
    }
}
