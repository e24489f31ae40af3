// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmaddfiles.h"

#include "folderbrowser.h"
#include "inifile.h"
#include "mymessagedlg.h"
#include "nativepath.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Counted in characters; a longer remembered path is ignored by btnAddFolderClick.
constexpr int maxStartDirLength = 4096;

// Compares whole path parts: "/a/b" leads to "/a/b/c" but not to "/a/bc", which a bare startsWith
// would accept.
bool isPathPrefix(const QString& folder, const QString& path)
{
    if (folder.endsWith(u'/'))
        return path.startsWith(folder);
    return path == folder || path.startsWith(folder + u'/');
}

// Keeps the closing slash: "/a/b/" and "/a/b" both give "/a/". For "/" nothing is left after the
// chop, lastIndexOf gives -1 and the result is empty, which ends the loop in commonFolder.
QString parentFolder(QString folder)
{
    if (folder.endsWith(u'/'))
        folder.chop(1);
    return folder.left(folder.lastIndexOf(u'/') + 1);
}

}  // namespace

// Builds the window without captions, which setTexts fills in. Paths arrive through the folder
// button or a drop, go through AddItem and CheckItem into the list, and ValidateItems then brings
// the common folder and the buttons up to date. btnOKClick gathers the result from the list.
TfrmAddFiles::TfrmAddFiles(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddFiles"));
    setAcceptDrops(true);
    setMinimumSize(337, 363);
    resize(327, 353);

    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    miFile = MainMenu1->addMenu(QString());
    miFile->setObjectName(QStringLiteral("miFile"));
    miSelectAll = miFile->addAction(QString());
    miSelectAll->setObjectName(QStringLiteral("miSelectAll"));
    miSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    miDelete = miFile->addAction(QString());
    miDelete->setObjectName(QStringLiteral("miDelete"));
    miDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    layout->setMenuBar(MainMenu1);

    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setColumnCount(1);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvFiles->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    lvFiles->header()->setSectionsClickable(false);
    lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list refuses drops so that they reach the dialog, whose dropEvent adds the files.
    lvFiles->setAcceptDrops(false);
    layout->addWidget(lvFiles, 1);
    // The window's own shortcuts act on the list.
    addAction(miSelectAll);
    addAction(miDelete);

    pumLvContext = new QMenu(this);
    pumLvContext->setObjectName(QStringLiteral("pumLvContext"));
    pumSelectAll = pumLvContext->addAction(QString());
    pumSelectAll->setObjectName(QStringLiteral("pumSelectAll"));
    pumDelete = pumLvContext->addAction(QString());
    pumDelete->setObjectName(QStringLiteral("pumDelete"));

    lblPath = new QLabel(this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setTextFormat(Qt::PlainText);
    // Without this a label asks for the full width of its text, and a long path would keep the
    // window from being made narrower.
    lblPath->setMinimumWidth(1);
    layout->addWidget(lblPath);

    auto* buttons = new QHBoxLayout;
    btnAddFolder = new QPushButton(this);
    btnAddFolder->setObjectName(QStringLiteral("btnAddFolder"));
    btnAddFolder->setAutoDefault(false);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnAddFolder);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmAddFiles::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAddFolder, &QPushButton::clicked, this, &TfrmAddFiles::btnAddFolderClick);
    connect(miDelete, &QAction::triggered, this, &TfrmAddFiles::miDeleteClick);
    connect(pumDelete, &QAction::triggered, this, &TfrmAddFiles::miDeleteClick);
    connect(miSelectAll, &QAction::triggered, this, &TfrmAddFiles::miSelectAllClick);
    connect(pumSelectAll, &QAction::triggered, this, &TfrmAddFiles::miSelectAllClick);
    connect(miFile, &QMenu::aboutToShow, this, &TfrmAddFiles::pumLvContextPopup);
    // The menus' items carry the keys as well: their states follow the
    // selection, so that Del works whenever entries are selected.
    connect(lvFiles, &QTreeWidget::itemSelectionChanged, this, &TfrmAddFiles::pumLvContextPopup);
    // Sets the states for the empty list, as no selection signal has come yet.
    pumLvContextPopup();
    connect(lvFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        pumLvContextPopup();
        pumLvContext->popup(lvFiles->viewport()->mapToGlobal(pos));
    });
    // An entry edited in place is judged again.
    connect(lvFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // CheckItem changes the entry's icon and colours, which raises this signal again; without
        // the guard the two would call each other endlessly.
        if (m_checking)
            return;
        CheckItem(item);
        ValidateItems();
    });
}

void TfrmAddFiles::setTexts(const Texts& texts)
{
    m_texts = texts;
    setWindowTitle(texts.caption);
    btnAddFolder->setText(texts.addFolder);
    btnOK->setText(texts.ok);
    btnCancel->setText(texts.cancel);
    miFile->setTitle(texts.fileMenu);
    miSelectAll->setText(texts.selectAll);
    pumSelectAll->setText(texts.selectAll);
    miDelete->setText(texts.remove);
    pumDelete->setText(texts.remove);
    lvFiles->setHeaderLabels({texts.column});
}

// Without a store the picker gets no start folder and the choice is not remembered.
void TfrmAddFiles::setStartDirStore(TIniFile* ini, const QString& section)
{
    m_ini = ini;
    m_section = section;
}

// Brackets each adding of paths. CheckItem and ValidateItems look at m_adding too, so OK stays off
// until the closing setAdding(false), which enables it again if the list has entries.
void TfrmAddFiles::setAdding(bool value)
{
    m_adding = value;
    btnOK->setEnabled(!value && lvFiles->topLevelItemCount() > 0);
    btnCancel->setEnabled(!value);
    btnAddFolder->setEnabled(!value);
}

// A path with a line break is marked by CheckItem as if it were missing, and btnOKClick leaves it
// out of the result.
bool TfrmAddFiles::listable(const QString& path)
{
    return !path.contains(u'\n') && !path.contains(u'\r');
}

// An existing folder gets a closing slash, so "/a/b" and "/a/b/" become one entry. A path already
// listed is not added again but selected, to show where it is. The common folder is not updated
// here; the caller runs ValidateItems once after its last path.
void TfrmAddFiles::AddItem(const QString& s)
{
    QString path = s;
    if (QFileInfo(path).isDir() && !path.endsWith(u'/'))
        path += u'/';
    lvFiles->clearSelection();
    // Paths compare exactly: two spellings are two files here.
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* entry = lvFiles->topLevelItem(i);
        if (entry->text(0) == path) {
            entry->setSelected(true);
            return;
        }
    }
    auto* entry = new QTreeWidgetItem;
    m_checking = true;
    entry->setText(0, path);
    entry->setFlags(entry->flags() | Qt::ItemIsEditable);
    lvFiles->addTopLevelItem(entry);
    m_checking = false;
    CheckItem(entry);
}

// Judges one entry and stores 0 for an existing path or -1 for another. A null item only refreshes
// OK. A missing path is just marked: it still counts for OK, and btnOKClick takes it.
void TfrmAddFiles::CheckItem(QTreeWidgetItem* item)
{
    if (item) {
        const QString path = item->text(0);
        const bool exists = listable(path) && QFileInfo::exists(path);
        m_checking = true;
        item->setData(0, Qt::UserRole, exists ? 0 : -1);
        item->setIcon(0, exists ? style()->standardIcon(QFileInfo(path).isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon)
                                : QIcon());
        // The empty brushes give an entry its normal colours back once an edit has made its path
        // valid.
        item->setBackground(0, exists ? QBrush() : QBrush(QColor(0xff, 0x00, 0x00)));
        item->setForeground(0, exists ? QBrush() : QBrush(Qt::black));
        m_checking = false;
    }
    btnOK->setEnabled(!m_adding && lvFiles->topLevelItemCount() > 0);
}

QStringList TfrmAddFiles::entries() const
{
    QStringList paths;
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i)
        paths.append(lvFiles->topLevelItem(i)->text(0));
    return paths;
}

// Starts from the first entry, or its folder if it is a file, and climbs until each entry lies
// below. For the files "/data/a/x" and "/data/b/y" it starts with "/data/a/" and climbs to
// "/data/". The folder only ever gets shorter, so entries checked earlier still fit.
QString TfrmAddFiles::commonFolder(const QStringList& entries, const std::function<bool(const QString&)>& isFile)
{
    if (entries.isEmpty())
        return {};
    const QString& first = entries.first();
    QString folder = isFile(first) ? first.left(first.lastIndexOf(u'/') + 1) : first;
    for (const QString& entry : entries) {
        while (!folder.isEmpty() && !isPathPrefix(folder, entry)) {
            folder = parentFolder(folder);
            // Results under three characters count as nothing in common, so entries sharing just
            // "/" give an empty text, while "/a/" is kept.
            if (folder.size() < 3)
                folder.clear();
        }
    }
    return folder;
}

// Grows the text from both ends around "..": "/data/x.txt" gives "/..t", then "/d..xt", and so on.
// The extra "W" in the test holds back room for a wide letter. If not even the first step fits,
// ".." alone is the result. The width comes from a function, so no widget is needed.
QString TfrmAddFiles::shortenedPath(const QString& path, int width, const std::function<int(const QString&)>& textWidth)
{
    if (textWidth(path) <= width)
        return path;
    QString text = QStringLiteral("..");
    QString head;
    QString tail;
    for (qsizetype n = 1; textWidth(text + u'W') < width && n <= path.size(); ++n) {
        head += path.at(n - 1);
        tail.prepend(path.at(path.size() - n));
        text = head + QStringLiteral("..") + tail;
    }
    return text;
}

void TfrmAddFiles::showCommonFolder()
{
    const QFontMetrics metrics(lblPath->font());
    // Always shortened from the full path, not from the label's present text, so a wider window
    // shows more of it again.
    lblPath->setText(shortenedPath(m_commonFolder, lblPath->width(),
                                   [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
    lblPath->setToolTip(m_commonFolder);
}

// Has to run after every change to the list, since the common folder depends on all entries
// together.
void TfrmAddFiles::ValidateItems()
{
    m_commonFolder = commonFolder(entries(), [](const QString& path) { return QFileInfo(path).isFile(); });
    showCommonFolder();
    lvFiles->header()->resizeSection(0, lvFiles->viewport()->width());
    btnOK->setEnabled(!m_adding && lvFiles->topLevelItemCount() > 0);
    pumLvContextPopup();
}

void TfrmAddFiles::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    showCommonFolder();
    lvFiles->header()->resizeSection(0, lvFiles->viewport()->width());
}

void TfrmAddFiles::btnOKClick()
{
    // Starts afresh, so a second OK does not add to an earlier result.
    m_taken.clear();
    QStringList refused;
    for (const QString& path : entries()) {
        if (listable(path))
            m_taken.append(path);
        else
            refused.append(path);
    }
    if (!refused.isEmpty()) {
        // Only the copies for the message are changed; with the breaks turned into spaces each
        // refused path takes one line.
        for (QString& path : refused)
            path.replace(u'\n', u' ').replace(u'\r', u' ');
        MyMessageDlg::ask(m_texts.lineBreakNotice + QStringLiteral("\n\n") + refused.join(u'\n'), mtInformation, mbOK,
                          this);
    }
    // If every path was refused there is nothing to hand over, and the dialog ends as if
    // cancelled.
    if (m_taken.isEmpty())
        reject();
    else
        accept();
}

void TfrmAddFiles::btnAddFolderClick()
{
    QString start;
    if (m_ini) {
        start = m_ini->ReadString(m_section, QStringLiteral("AddFilesStartDir"), QString());
        // A hand-edited value that is no absolute path of sane length is not
        // used. A remembered file stays a file: the picker selects it.
        if (start.size() > maxStartDirLength || !QFileInfo(start).isAbsolute())
            start.clear();
        else if (!start.endsWith(u'/') && !QFileInfo(start).isFile())
            start += u'/';
    }
    // An empty start makes the picker open in the home folder. The two flags list files beside the
    // folders and allow new folders.
    TFolderBrowser picker(this, m_texts.browseCaption, start, true, true);
    if (!picker.Execute())
        return;
    const QString chosen = picker.SelectedItem();
    setAdding(true);
    AddItem(chosen);
    ValidateItems();
    setAdding(false);
    // Remembers the path as the picker gave it, without the slash AddItem may add, and only while
    // it still exists.
    const QFileInfo info(chosen);
    if (m_ini && (info.isDir() || info.isFile()))
        m_ini->WriteString(m_section, QStringLiteral("AddFilesStartDir"), chosen);
}

void TfrmAddFiles::miDeleteClick()
{
    const QList<QTreeWidgetItem*> chosen = lvFiles->selectedItems();
    if (chosen.isEmpty())
        return;
    // Deleting an item also takes it out of the list widget. The pointers come from a separate
    // list, so the shrinking selection does not disturb the loop.
    qDeleteAll(chosen);
    ValidateItems();
}

void TfrmAddFiles::miSelectAllClick()
{
    lvFiles->setFocus();
    lvFiles->selectAll();
}

// A disabled action ignores its shortcut as well, so stale states would leave Del dead with
// entries selected.
void TfrmAddFiles::pumLvContextPopup()
{
    const bool any = lvFiles->topLevelItemCount() > 0;
    const bool selected = !lvFiles->selectedItems().isEmpty();
    miDelete->setEnabled(selected);
    pumDelete->setEnabled(selected);
    miSelectAll->setEnabled(any);
    pumSelectAll->setEnabled(any);
}

void TfrmAddFiles::dragEnterEvent(QDragEnterEvent* event)
{
    // m_running may be unset, which counts as not running; it is therefore tested before it is
    // called.
    if ((!m_running || !m_running()) && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmAddFiles::dropEvent(QDropEvent* event)
{
    // Asked again here, because a run may have begun since the drag entered the window.
    if (m_running && m_running())
        return;
    event->acceptProposedAction();
    setAdding(true);
    for (const QUrl& url : event->mimeData()->urls()) {
        // Addresses that are not local files, such as web links, are passed over.
        if (url.isLocalFile())
            AddItem(absolutePath(url.toLocalFile()));
    }
    activateWindow();
    raise();
    ValidateItems();
    setAdding(false);
}
