// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runhost.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// The dialog types, button kinds (bit k is kind k; the buttons stand left
// to right in this order) and answer codes are the engine's, so a question
// the engine asks reaches this dialog unchanged. Callers compare answers
// with mr* and store them (LastOverwriteAnswer), so the numbers never change.

// eMode value that relabels the buttons with checksum-type words; the
// caller maps the answer back to a type (Yes SFV, No MD5, Ignore SHA1,
// No to all SHA256, Yes to all SHA512, Retry Tiger192, Close RIPEMD128,
// All RIPEMD160; Cancel abandons the question).
inline constexpr int msgDlgChecksumTypeMode = 1;

// The initial state of the "Don't Add Duplicates" check box. The drop
// handler passes it back as that box's result, so the last choice holds
// until the program ends; it is never stored in the settings.
extern bool bDontAddDuplicates;
// Set by the drop handler from the "Don't Show This Dialog Again" box.
extern bool bDontAskClearOnDrop;

// The program's message dialog: an icon, the message as plain text, a row
// of buttons with localizable captions, and up to two check boxes under
// the buttons. Every part carries its name as objectName: the buttons
// their kind's name ("Yes", "NoToAll", ...), the text "Message", the icon
// "Image", the check boxes "cbDontShowAgain" and "cbDontAddDuplicates".
class MyMessageDlg : public QDialog {
    Q_OBJECT

public:
    MyMessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, bool bShowCb1,
                 bool bShowCb2, int eMode, QWidget* parent = nullptr);

    // Shows the dialog modally, centred on parent, and returns the answer.
    // bResCb1 and bResCb2 receive the check boxes' states on closing, each
    // only when its box was shown. HelpCtx is accepted and not used.
    static int ask(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                   bool bShowCb1, bool bShowCb2, bool& bResCb1, bool& bResCb2, int eMode,
                   QWidget* parent);
    // The common case: no check boxes, standard captions.
    static int ask(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   QWidget* parent);

    static int modalResultOf(TMsgDlgBtn kind);
    static QString buttonName(TMsgDlgBtn kind);

    // nullptr for a kind the dialog does not have.
    QPushButton* button(TMsgDlgBtn kind) const;
    QCheckBox* dontShowAgainBox() const { return m_cb1; }
    QCheckBox* dontAddDuplicatesBox() const { return m_cb2; }

    // The answer that Escape and the window's close box give: that of
    // Cancel, else No, else OK, else mrCancel.
    int escapeResult() const { return m_escapeResult; }

public slots:
    void reject() override;

private:
    QPushButton* addButton(TMsgDlgBtn kind, const QString& caption);

    QList<QPushButton*> m_buttons;
    QList<TMsgDlgBtn> m_kinds;
    QLabel* m_message = nullptr;
    QCheckBox* m_cb1 = nullptr;
    QCheckBox* m_cb2 = nullptr;
    int m_escapeResult = mrCancel;
};
