// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogdriver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A single-shot timer re-arms itself every 5 ms for up to 2000 polls, about 10 s, with the state
// of one wait in a shared Waiter that each pending timer keeps alive.
constexpr int kPollMs = 5;
constexpr int kMaxPolls = 2000;

struct Waiter {
    // Becomes null if that widget is destroyed, so a new dialog at the same address isn't mistaken
    // for it.
    QPointer<QWidget> previous;
    std::function<void(QDialog*)> act;
    int polls = 0;
};

void poll(const std::shared_ptr<Waiter>& waiter)
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog != waiter->previous && dialog->isVisible()) {
        // act may delete the dialog, so it is touched afterwards only through this guard.
        const QPointer<QDialog> guard(dialog);
        waiter->act(dialog);
        // A test whose check failed before it answered must not hang in
        // the modal loop.
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the dialog was left unanswered";
            guard->done(-1);
        }
        return;
    }
    if (++waiter->polls >= kMaxPolls) {
        ADD_FAILURE() << "no modal dialog appeared";
        return;
    }
    QTimer::singleShot(kPollMs, [waiter] { poll(waiter); });
}

}  // namespace

void answerNextDialog(std::function<void(QDialog*)> act)
{
    auto waiter = std::make_shared<Waiter>();
    waiter->previous = QApplication::activeModalWidget();
    waiter->act = std::move(act);
    // The first poll needs a running event loop, so call this before opening the dialog, whose
    // modal loop then runs it.
    QTimer::singleShot(0, [waiter] { poll(waiter); });
}

void clickButton(QDialog* dialog, const QString& objectName)
{
    auto* button = dialog->findChild<QPushButton*>(objectName);
    if (!button) {
        ADD_FAILURE() << "dialog has no button " << objectName.toStdString();
        dialog->done(-1);
        return;
    }
    button->click();
}
