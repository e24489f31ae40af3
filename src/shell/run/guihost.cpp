// SPDX-License-Identifier: GPL-3.0-or-later
#include "guihost.h"

#include "mymessagedlg.h"
#include "resourcestrings.h"
#include "targetnaming.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace {

// Events run at most this often while a run works: often enough that the
// window repaints and Cancel acts at once, rarely enough that hashing small
// files does not spend its time in the event loop.
constexpr qint64 kPumpIntervalMs = 10;

struct StandardButtonKind {
    TMsgDlgBtn kind;
    QMessageBox::StandardButton button;  // NoButton: a button of our own
};

// In the order the buttons of a question stand.
constexpr std::array<StandardButtonKind, 12> kStandardButtons{{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
    {mbAll, QMessageBox::NoButton},
    {mbNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, QMessageBox::YesToAll},
    {mbHelp, QMessageBox::Help},
    {mbClose, QMessageBox::Close},
}};

QString standardCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return resourceString(QStringLiteral("sMsgDlgWarning"));
    case mtError: return resourceString(QStringLiteral("sMsgDlgError"));
    case mtInformation: return resourceString(QStringLiteral("sMsgDlgInformation"));
    case mtConfirmation: return resourceString(QStringLiteral("sMsgDlgConfirm"));
    case mtCustom: break;
    }
    return QCoreApplication::applicationName();
}

// A name whose extension is a mask ("one.*") names no file to write.
bool hasWildcardExtension(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    return extension.contains(u'*') || extension.contains(u'?') || extension.contains(u'[');
}

// Qt's own save dialog gives the name the extension of a newly chosen
// filter's first mask, so "all files (*.*)" turns "one.sfv" into "one.*".
// A filter without a fixed extension leaves the name as it was. A desktop's
// own dialog has no such field and keeps the name by itself.
void keepNameOnWildcardFilters(QFileDialog* dialog)
{
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nameEdit)
        return;
    auto lastName = std::make_shared<QString>(nameEdit->text());
    QObject::connect(nameEdit, &QLineEdit::textChanged, nameEdit, [nameEdit, lastName](const QString& text) {
        const QString before = *lastName;
        *lastName = text;
        if (hasWildcardExtension(text) && !hasWildcardExtension(before)
            && ChangeFileExt(text, QString()) == ChangeFileExt(before, QString()))
            nameEdit->setText(before);
    });
}

QMessageBox::Icon standardIcon(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// The platform's plain question. Its buttons carry the same object names as
// those of the program's own dialog, so both are answered the same way.
int askStandard(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, QWidget* parent)
{
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("StandardMessageDlg"));
    box->setIcon(standardIcon(DlgType));
    box->setWindowTitle(standardCaption(DlgType));
    // Questions carry file names: never rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(Msg);

    QHash<QAbstractButton*, int> results;
    for (const StandardButtonKind& entry : kStandardButtons) {
        if ((Buttons & entry.kind) == 0)
            continue;
        QAbstractButton* button = nullptr;
        if (entry.button != QMessageBox::NoButton) {
            button = box->addButton(entry.button);
        } else {
            button = box->addButton(resourceString(QStringLiteral("sMsgDlgAll")), QMessageBox::AcceptRole);
        }
        button->setObjectName(MyMessageDlg::buttonName(entry.kind));
        results.insert(button, MyMessageDlg::modalResultOf(entry.kind));
    }
    if (results.isEmpty())
        box->addButton(QMessageBox::Ok)->setObjectName(MyMessageDlg::buttonName(mbOK));

    box->exec();
    int result = mrCancel;
    if (box) {
        if (QAbstractButton* clicked = box->clickedButton())
            result = results.value(clicked, mrOk);
        delete box.data();
    }
    return result;
}

}  // namespace

GuiHost::GuiHost(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    m_clock.start();
}

void GuiHost::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_sincePump.start();
}

void GuiHost::ProcessMessages()
{
    if (m_paused || !m_sincePump.isValid() || m_sincePump.elapsed() >= kPumpIntervalMs)
        pump();
}

void GuiHost::Sleep(unsigned milliseconds)
{
    // The wait itself runs the event loop: the window stays alive for the
    // whole of it, and ends it no later than asked.
    if (milliseconds > 0) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(std::min<unsigned>(milliseconds, INT_MAX)));
        loop.exec();
    }
    pump();
}

qint64 GuiHost::tickCount()
{
    // Starts above zero: a start tick of 0 means "not started" to the display.
    return m_clock.elapsed() + 1;
}

int GuiHost::askQuestion(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, bool standardDialog)
{
    if (standardDialog)
        return askStandard(Msg, DlgType, Buttons, m_window);
    return MyMessageDlg::ask(Msg, DlgType, Buttons, m_window);
}

QStringList GuiHost::nameFilters(const QString& Filter)
{
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        // Qt takes the patterns from the last parentheses; a description that
        // already ends with them is shown as it is.
        if (description.endsWith(u'(' + patterns + u')'))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

std::optional<QString> GuiHost::askSavePath(const SaveDialogRequest& request, int& FilterIndex)
{
    QPointer<QFileDialog> dialog = new QFileDialog(m_window);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(request.Filter);
    dialog->setNameFilters(filters);
    keepNameOnWildcardFilters(dialog);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.FilterIndex - 1]);
    if (!request.InitialDir.isEmpty())
        dialog->setDirectory(request.InitialDir);
    QString suffix = request.DefaultExt;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog->setDefaultSuffix(suffix);
    if (!request.FileName.isEmpty())
        dialog->selectFile(request.FileName);

    m_saveDialogOpen = true;
    const int accepted = dialog->exec();
    m_saveDialogOpen = false;
    std::optional<QString> chosen;
    if (dialog) {
        FilterIndex = static_cast<int>(filters.indexOf(dialog->selectedNameFilter())) + 1;
        if (accepted == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            chosen = dialog->selectedFiles().constFirst();
            // A typed mask for an extension gets the type's own extension.
            if (hasWildcardExtension(*chosen))
                chosen = ChangeFileExt(*chosen, suffix.isEmpty() ? QString() : u'.' + suffix);
        }
        delete dialog.data();
    }
    return chosen;
}

void GuiHost::beep()
{
    QApplication::beep();
}

void GuiHost::alert()
{
    if (m_window && m_window->isVisible() && !m_window->isActiveWindow())
        QApplication::alert(m_window, 0);
}

void GuiHost::closeApplication()
{
    m_closeRequested = true;
    // The run that asks is still on the stack; the window closes once it
    // has returned to the event loop.
    QTimer::singleShot(0, this, [this] {
        emit applicationCloseRequested();
        if (m_window)
            m_window->close();
    });
}

void GuiHost::UpdateStatusbar()
{
    emit statusbarUpdateRequested();
}

void GuiHost::runningChanged(bool running)
{
    emit runningStateChanged(running);
}

void GuiHost::pausedChanged(bool paused)
{
    m_paused = paused;
    emit pausedStateChanged(paused);
}

void GuiHost::resetCaption()
{
    emit captionResetRequested();
}
