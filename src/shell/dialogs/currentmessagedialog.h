// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDialog;

// The program's message dialog that is open at the moment, or nullptr.
// Message dialogs nest (a timer or a hand-over may raise one while another
// waits for its answer), so the open dialogs form a stack and closing the
// inner one makes the outer one current again. A dialog that is destroyed
// while registered drops out by itself.
QDialog* CurrentMessageDialog();

// Registers a dialog as the current message dialog for the lifetime of the
// scope; the scope's end restores the dialog that was current before.
class CurrentMessageDialogScope {
public:
    explicit CurrentMessageDialogScope(QDialog* dialog);
    ~CurrentMessageDialogScope();

    CurrentMessageDialogScope(const CurrentMessageDialogScope&) = delete;
    CurrentMessageDialogScope& operator=(const CurrentMessageDialogScope&) = delete;

private:
    int m_id;
};
