// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Answers modal dialogs from inside their modal loops. answerNextDialog
// waits, on a timer, for a modal dialog other than the one active when it
// is called, hands it to act, which inspects it and answers it (usually
// through clickButton). A dialog that never comes fails the running test
// and leaves act uncalled; a dialog that act leaves open fails it and is
// closed with the answer -1.
void answerNextDialog(std::function<void(QDialog*)> act);

// Clicks the push button of that objectName in the dialog; fails the
// running test when there is none.
void clickButton(QDialog* dialog, const QString& objectName);
