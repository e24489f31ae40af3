// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QListWidget;
class QMenu;
class QPushButton;

// The modal list in which the user picks the entries of one checksum file
// that a recheck covers: one check box per entry, all checked at first.
class TfrmSFVRecheckChosenFiles : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSFVRecheckChosenFiles(QWidget* parent = nullptr);

    // The entries' names, shown as plain text, each checked.
    void setEntries(const QStringList& names);
    // For each entry in order, whether it is checked.
    std::vector<bool> checkedEntries() const;

    void miSelectAllClick();
    void InvertSelection1Click();

private:
    QListWidget* cblSFVFileList = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QMenu* pumSelect = nullptr;
};
