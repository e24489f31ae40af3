// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

// A label that opens its address when clicked: blue, underlined, with the
// hand cursor. Only https, http and mailto addresses are opened; the text is
// always plain.
class TmelWebLabel : public QLabel {
    Q_OBJECT

public:
    explicit TmelWebLabel(QWidget* parent = nullptr);

    QString UrlOrEmail() const { return FUrlOrEmail; }
    void setUrlOrEmail(const QString& value) { FUrlOrEmail = value; }

    // Opens an address in the user's program; false when it is refused or
    // nothing could open it. Tests replace the opener.
    static bool openAddress(const QString& address);
    using Opener = bool (*)(const QUrl&);
    static void setOpenerForTests(Opener opener);

signals:
    // The label's own click handling, before the address is opened.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString FUrlOrEmail;
};
