// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmupdate.h"

#include "melweblabel.h"
#include "resourcestrings.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

// Shows two version texts and a web link in a two-column grid, and computes where such a box
// should stand. The constructor leaves the version labels and the link empty, so setTexts must
// supply them. Clicking the link accepts the dialog, while the link label itself opens the
// address. placement works on rectangles alone and moves no widget.
TfrmUpdate::TfrmUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(resourceString(QStringLiteral("sUpdateAnnounce")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QGridLayout(this);
    const auto label = [this](const char* name, const char* textName) {
        auto* item = new QLabel(textName ? resourceString(QString::fromLatin1(textName)) : QString(), this);
        item->setObjectName(QString::fromLatin1(name));
        item->setTextFormat(Qt::PlainText);
        return item;
    };
    layout->addWidget(label("lblUpdate", "sNewerVersionAvailable"), 0, 0, 1, 2);
    layout->addWidget(label("lblLocVersion", "sLocalVersion"), 1, 0);
    lbloldversion = label("lbloldversion", nullptr);
    lbloldversion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(lbloldversion, 1, 1);
    layout->addWidget(label("lblLatestRelease", "sLatestRelease"), 2, 0);
    lblnewversion = label("lblnewversion", nullptr);
    lblnewversion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(lblnewversion, 2, 1);
    dlURL = new TmelWebLabel(this);
    dlURL->setObjectName(QStringLiteral("dlURL"));
    layout->addWidget(dlURL, 3, 0, 1, 2);
    connect(dlURL, &TmelWebLabel::clicked, this, &QDialog::accept);
    // Esc closes the dialog through QDialog's own key handling (Close1).
}

void TfrmUpdate::setTexts(const QString& localText, const QString& latestText, const QString& latestDate,
                          const QString& websiteAddress)
{
    lbloldversion->setText(localText);
    // "v2" with the date "D" gives "v2 (D)"; an empty date leaves out the brackets too.
    lblnewversion->setText(latestDate.isEmpty() ? latestText : latestText + QStringLiteral(" (") + latestDate + u')');
    dlURL->setText(websiteAddress);
    // The shown text and the address that a click opens are separate properties, so both must be
    // set.
    dlURL->setUrlOrEmail(websiteAddress);
    dlURL->setToolTip(websiteAddress);
    dlURL->setVisible(!websiteAddress.isEmpty());
}

// For example, a 400x300 box over a 200x100 owner at (900, 100) starts at (800, 0). In a 1000x800
// work area at the origin its right edge, 1199, is pulled back to 999, so the box ends up at (600,
// 0).
QRect TfrmUpdate::placement(const QRect& owner, const QSize& size, const QRect& workArea)
{
    QRect place(QPoint(owner.left() + owner.width() / 2 - size.width() / 2,
                       owner.top() + owner.height() / 2 - size.height() / 2),
                size);
    // Right and bottom first, so a box larger than the work area keeps its
    // top-left corner (and its title bar) on screen.
    place.moveRight(std::min(place.right(), workArea.right()));
    place.moveBottom(std::min(place.bottom(), workArea.bottom()));
    place.moveLeft(std::max(place.left(), workArea.left()));
    place.moveTop(std::max(place.top(), workArea.top()));
    return place;
}
