// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The picker for a folder or a file: the "Select Directory" command checks
// what it gives, the add-files dialog adds it. Files are listed beside the
// folders and can be chosen as well; a button makes a new folder. One object
// serves one question.
class TFolderBrowser {
public:
    TFolderBrowser(QWidget* owner, const QString& Caption, const QString& PreSelectedFolder, bool ShowFiles,
                   bool NewFolder);

    // Shows the picker; true with SelectedItem set when the user confirmed
    // an existing folder or file.
    bool Execute();
    QString SelectedItem() const { return m_selected; }

private:
    QWidget* m_owner;
    QString m_caption;
    QString m_initFolder;
    bool m_showFiles;
    bool m_newFolder;
    QString m_selected;
};
