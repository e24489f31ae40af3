// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QMenu;
class TmelWebLabel;

// The about box: the program's icon, version, build date, licence,
// copyright, purpose and web link. Modeless; a left click anywhere or Esc
// closes it, and a right click on a text offers "Copy Text".
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // The texts of one showing. An empty web address hides the link.
    void setTexts(const QString& title, bool preRelease, const QString& buildDate, const QString& websiteAddress);

    // "Zandel v0.1.0", with "BETA" appended for a pre-release.
    static QString versionText(const QString& title, bool preRelease);
    // "compiled: <date>." or "compiled and released: <date>.".
    static QString releaseText(bool preRelease, const QString& buildDate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ResetFonts();
    void pumCopyPopup(QLabel* label, const QPoint& globalPos);
    void CopyText1Click();

    QLabel* lblVersion = nullptr;
    QLabel* lblrelease = nullptr;
    QLabel* lblLicenseType = nullptr;
    QLabel* lblcopyright = nullptr;
    QLabel* lblDescription = nullptr;
    TmelWebLabel* lblWebsite = nullptr;
    QMenu* pumCopy = nullptr;
    QString m_copyLabel;  // the label pumCopy was opened on
};
