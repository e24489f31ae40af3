#include "folderbrowser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// A folder dialog that also takes a chosen file: its own accept takes only
// folders.
class FileOrFolderDialog : public QFileDialog {
public:
    FileOrFolderDialog(QWidget* parent, const QString& caption, const QString& folder, bool showFiles)
        : QFileDialog(parent, caption, folder)
        , m_showFiles(showFiles)
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (m_showFiles && !files.isEmpty() && QFileInfo(files.first()).isFile()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    bool m_showFiles;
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
    // A remembered file as the starting point opens its folder.
    QString start = m_initFolder;
    const QFileInfo init(start);
    if (!start.isEmpty() && !init.isDir())
        start = init.path();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();

    FileOrFolderDialog dialog(m_owner, m_caption, start, m_showFiles);
    dialog.setObjectName(QStringLiteral("TFolderBrowser"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !m_showFiles);
    dialog.setOption(QFileDialog::ReadOnly, !m_newFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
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
