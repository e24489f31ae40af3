// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TIniFile;

// The modal dialog in which the user collects the files and folders of one
// new checksum file: by drop, by the picker, or by editing an entry in
// place. Paths that do not exist are shown red and are still taken; a name
// with a line break, which no checksum file can list, is shown red and left
// out at OK.
class TfrmAddFiles : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddFiles(QWidget* parent = nullptr);

    struct Texts {
        QString caption;
        QString addFolder;
        QString ok;
        QString cancel;
        QString fileMenu;
        QString selectAll;
        QString remove;
        QString column;
        QString browseCaption;
        QString lineBreakNotice;
    };
    void setTexts(const Texts& texts);
    // Where the picker's last folder is kept: AddFilesStartDir of that section.
    void setStartDirStore(TIniFile* ini, const QString& section);
    // A drop is ignored while this says a run is active.
    void setRunningCheck(std::function<bool()> running) { m_running = std::move(running); }

    void AddItem(const QString& s);
    void ValidateItems();
    // Every entry's path, in list order.
    QStringList entries() const;
    // After OK: the entries a checksum file can list, in list order.
    QStringList takenItems() const { return m_taken; }

    bool fAdding() const { return m_adding; }
    void setAdding(bool value);

    // The longest leading folder, whole path components, that every entry
    // lies in; empty when they share none but the root. The first entry
    // counts by its folder when isFile says it names a file.
    static QString commonFolder(const QStringList& entries, const std::function<bool(const QString&)>& isFile);
    // path cut to width: its first and last n characters with ".." between.
    static QString shortenedPath(const QString& path, int width, const std::function<int(const QString&)>& textWidth);
    static bool listable(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CheckItem(QTreeWidgetItem* item);
    void btnOKClick();
    void btnAddFolderClick();
    void miDeleteClick();
    void miSelectAllClick();
    void pumLvContextPopup();
    void showCommonFolder();

    QLabel* lblPath = nullptr;
    QPushButton* btnAddFolder = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTreeWidget* lvFiles = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* miFile = nullptr;
    QAction* miSelectAll = nullptr;
    QAction* miDelete = nullptr;
    QMenu* pumLvContext = nullptr;
    QAction* pumSelectAll = nullptr;
    QAction* pumDelete = nullptr;

    Texts m_texts;
    TIniFile* m_ini = nullptr;
    QString m_section;
    std::function<bool()> m_running;
    QString m_commonFolder;
    QStringList m_taken;
    bool m_adding = false;
    bool m_checking = false;
};
