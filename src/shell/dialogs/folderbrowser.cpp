// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderbrowser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

namespace {

// A folder dialog that also takes a chosen file. Its own rules grey out
// "Choose" whenever the selection or the typed name is no folder, and its
// own accept takes only folders: both are overruled for an existing file.
class FileOrFolderDialog : public QFileDialog {
public:
    FileOrFolderDialog(QWidget* parent, const QString& caption, const QString& folder, bool showFiles)
        : QFileDialog(parent, caption, folder)
        , m_showFiles(showFiles)
    {
    }

    // Called once the modes are set, so that the dialog's own parts exist.
    void takeFilesToo()
    {
        if (!m_showFiles)
            return;
        if (auto* box = findChild<QDialogButtonBox*>())
            m_choose = box->button(QDialogButtonBox::Open);
        if (!m_choose)
            return;
        m_choose->installEventFilter(this);
        connect(this, &QFileDialog::currentChanged, this, &FileOrFolderDialog::updateChoose);
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(edit, &QLineEdit::textChanged, this, &FileOrFolderDialog::updateChoose);
        if (auto* list = findChild<QListView*>(QStringLiteral("listView")); list && list->selectionModel())
            connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    &FileOrFolderDialog::updateChoose);
    }

    void accept() override
    {
        if (chosenFile()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_choose && event->type() == QEvent::EnabledChange && !m_choose->isEnabled())
            updateChoose();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    bool chosenFile() const
    {
        if (!m_showFiles)
            return false;
        const QStringList files = selectedFiles();
        return !files.isEmpty() && QFileInfo(files.first()).isFile();
    }

    // After the dialog's own update, which runs first on the same signals.
    void updateChoose()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_choose && !m_choose->isEnabled() && chosenFile())
                m_choose->setEnabled(true);
        });
    }

    bool m_showFiles;
    QPushButton* m_choose = nullptr;
};

}  // namespace

TFolderBrowser::TFolderBrowser(QWidget* owner, const QString& Caption, const QString& PreSelectedFolder,
                               bool ShowFiles, bool NewFolder)
    : m_owner(owner)
    , m_caption(Caption)
    , m_initFolder(PreSelectedFolder)
    , m_showFiles(ShowFiles)
    , m_newFolder(NewFolder)
{
}

bool TFolderBrowser::Execute()
{
    // A remembered file opens its folder with the file selected.
    QString start = m_initFolder;
    QString preselected;
    const QFileInfo init(start);
    if (!start.isEmpty() && init.isFile()) {
        preselected = init.absoluteFilePath();
        start = init.absolutePath();
    } else if (!start.isEmpty() && !init.isDir()) {
        start = init.path();
    }
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();

    FileOrFolderDialog dialog(m_owner, m_caption, start, m_showFiles);
    dialog.setObjectName(QStringLiteral("TFolderBrowser"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !m_showFiles);
    dialog.setOption(QFileDialog::ReadOnly, !m_newFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.takeFilesToo();
    if (m_showFiles && !preselected.isEmpty())
        dialog.selectFile(preselected);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return false;
    const QFileInfo chosen(files.first());
    if (!chosen.isDir() && !chosen.isFile())
        return false;
    m_selected = files.first();
    return true;
}
