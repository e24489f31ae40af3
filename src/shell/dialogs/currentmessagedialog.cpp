// SPDX-License-Identifier: GPL-3.0-or-later
#include "currentmessagedialog.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <algorithm>

namespace {

struct OpenDialog {
    int id;
    QPointer<QDialog> dialog;
};

// Scopes are found again by an id of their own rather than by their dialog,
// so the same dialog registered twice still unwinds correctly.
QList<OpenDialog>& openDialogs()
{
    static QList<OpenDialog> stack;
    return stack;
}

int nextId = 0;

}  // namespace

QDialog* CurrentMessageDialog()
{
    const QList<OpenDialog>& stack = openDialogs();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (it->dialog)
            return it->dialog.data();
    }
    return nullptr;
}

CurrentMessageDialogScope::CurrentMessageDialogScope(QDialog* dialog)
    : m_id(++nextId)
{
    openDialogs().append({m_id, dialog});
}

CurrentMessageDialogScope::~CurrentMessageDialogScope()
{
    QList<OpenDialog>& stack = openDialogs();
    const auto it = std::find_if(stack.begin(), stack.end(),
                                 [this](const OpenDialog& entry) { return entry.id == m_id; });
    if (it != stack.end())
        stack.erase(it);
}
