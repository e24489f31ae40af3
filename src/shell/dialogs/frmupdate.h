// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

class QLabel;
class TmelWebLabel;

// "Update Announce": the local and the latest version, and a link to the
// program's web page. Every text is shown as plain text.
class TfrmUpdate : public QDialog {
    Q_OBJECT

public:
    explicit TfrmUpdate(QWidget* parent = nullptr);

    // localText: "v" + version + " (" + build date + ")"; latestText and
    // latestDate as the description gives them (the date may be empty).
    void setTexts(const QString& localText, const QString& latestText, const QString& latestDate,
                  const QString& websiteAddress);

    // Centred over the owner, then moved wholly into the screen's work area.
    static QRect placement(const QRect& owner, const QSize& size, const QRect& workArea);

private:
    QLabel* lbloldversion = nullptr;
    QLabel* lblnewversion = nullptr;
    TmelWebLabel* dlURL = nullptr;
};
