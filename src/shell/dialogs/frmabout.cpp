// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmabout.h"

#include "melweblabel.h"
#include "resourcestrings.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The object name is more than a label for tests: pumCopyPopup remembers a label by it and
// CopyText1Click finds the label again with it, so each name must be unique in the box. Plain text
// keeps "<" or "&" in a text from being read as markup.
QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame* makeBevel(QWidget* parent)
{
    auto* bevel = new QFrame(parent);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // close() also deletes the box, so it has to be created with new, and a pointer kept to it
    // dangles once the user has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zandel"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    auto* gbInfo = new QGroupBox(this);
    gbInfo->setObjectName(QStringLiteral("gbInfo"));
    outer->addWidget(gbInfo);
    auto* layout = new QVBoxLayout(gbInfo);

    auto* ImageTRG = new QLabel(gbInfo);
    ImageTRG->setObjectName(QStringLiteral("ImageTRG"));
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("zandel"));
    // With neither a window icon nor a theme icon the label stays empty but keeps its 32 by 32
    // space.
    if (!icon.isNull())
        ImageTRG->setPixmap(icon.pixmap(32, 32));
    ImageTRG->setFixedSize(32, 32);
    layout->addWidget(ImageTRG, 0, Qt::AlignLeft);

    lblVersion = makeLabel(gbInfo, "lblVersion");
    lblrelease = makeLabel(gbInfo, "lblrelease");
    lblLicenseType = makeLabel(gbInfo, "lblLicenseType");
    lblLicenseType->setText(resourceString(QStringLiteral("sAboutLicense")));
    lblcopyright = makeLabel(gbInfo, "lblcopyright");
    lblcopyright->setText(resourceString(QStringLiteral("sAboutCopyright")));
    lblcopyright->setEnabled(false);
    lblDescription = makeLabel(gbInfo, "lblDescription");
    lblDescription->setText(resourceString(QStringLiteral("sPurposeRecursiveFileCheckChecksumCreation")));
    lblWebsite = new TmelWebLabel(gbInfo);
    lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    lblWebsite->setAlignment(Qt::AlignCenter);
    // A left click gets as far as the link because eventFilter lets it pass there; the box then
    // closes as it does for a click elsewhere.
    connect(lblWebsite, &TmelWebLabel::clicked, this, &QDialog::close);

    layout->addWidget(lblVersion);
    layout->addWidget(lblrelease);
    layout->addWidget(lblLicenseType);
    layout->addWidget(makeBevel(gbInfo));
    layout->addWidget(lblcopyright);
    layout->addWidget(makeBevel(gbInfo));
    layout->addWidget(lblDescription);
    layout->addWidget(lblWebsite);

    pumCopy = new QMenu(this);
    pumCopy->setObjectName(QStringLiteral("pumCopy"));
    QAction* copy = pumCopy->addAction(resourceString(QStringLiteral("sCopyText")));
    copy->setObjectName(QStringLiteral("CopyText1"));
    connect(copy, &QAction::triggered, this, &TfrmAbout::CopyText1Click);

    // Every part of the box reports its mouse presses here: a left click
    // closes the box, a right click resets the fonts or opens "Copy Text".
    installEventFilter(this);
    // This has to come after the last widget is made, since findChildren sees just those that
    // exist now. The menu is left out because the filter would swallow its presses and close the
    // box before "Copy Text" could run.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != pumCopy)
            child->installEventFilter(this);
    ResetFonts();
}

// The suffix is joined on as it is, so a space before it has to be part of sAboutBeta.
QString TfrmAbout::versionText(const QString& title, bool preRelease)
{
    return preRelease ? title + resourceString(QStringLiteral("sAboutBeta")) : title;
}

// Both texts need a %1 place marker, which arg() replaces with the date.
QString TfrmAbout::releaseText(bool preRelease, const QString& buildDate)
{
    return resourceString(preRelease ? QStringLiteral("sAboutCompiled") : QStringLiteral("sAboutCompiledAndReleased"))
        .arg(buildDate);
}

void TfrmAbout::setTexts(const QString& title, bool preRelease, const QString& buildDate,
                         const QString& websiteAddress)
{
    setWindowTitle(QStringLiteral("Zandel"));
    lblVersion->setText(versionText(title, preRelease));
    lblrelease->setText(releaseText(preRelease, buildDate));
    lblLicenseType->setText(resourceString(QStringLiteral("sAboutLicense")));
    lblcopyright->setText(resourceString(QStringLiteral("sAboutCopyright")));
    lblWebsite->setVisible(!websiteAddress.isEmpty());
    lblWebsite->setUrlOrEmail(websiteAddress);
    QString shown = websiteAddress;
    // The link is shown without its anchor, while the tool tip keeps it: "page.html#news" has its
    // "#" at 9 and is cut to "page.html". Without an anchor indexOf gives -1 and the text stays
    // whole.
    const qsizetype anchor = shown.indexOf(u'#');
    if (anchor >= 0)
        shown.truncate(anchor);
    lblWebsite->setText(shown);
    lblWebsite->setToolTip(websiteAddress);
}

// Each label's own font is the starting point, so family and size survive. Bold marks the version
// and underline the link; clearing italic removes the mark pumCopyPopup set.
void TfrmAbout::ResetFonts()
{
    for (QLabel* label : findChildren<QLabel*>()) {
        QFont plain = label->font();
        plain.setBold(label == lblVersion);
        plain.setItalic(false);
        plain.setUnderline(label == lblWebsite);
        label->setFont(plain);
    }
}

// popup() returns at once, so the label's name is stored for CopyText1Click to use later. The
// fonts are reset first so that a label marked by an earlier right click loses its italics and one
// label at most is marked.
void TfrmAbout::pumCopyPopup(QLabel* label, const QPoint& globalPos)
{
    m_copyLabel = label->objectName();
    ResetFonts();
    QFont marked = label->font();
    marked.setItalic(true);
    label->setFont(marked);
    pumCopy->popup(globalPos);
}

// The text is copied as displayed, so the web link comes without its anchor.
void TfrmAbout::CopyText1Click()
{
    if (auto* label = findChild<QLabel*>(m_copyLabel))
        QApplication::clipboard()->setText(label->text());
    ResetFonts();
}

// Returning true ends the press here, before the pressed widget handles it. Other event types,
// other buttons and a left press on the link go on as usual.
bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton) {
        auto* label = qobject_cast<QLabel*>(watched);
        const bool copyable = label && label != lblcopyright && label->objectName() != QLatin1String("ImageTRG");
        if (copyable)
            pumCopyPopup(label, press->globalPosition().toPoint());
        else
            ResetFonts();
        return true;
    }
    if (press->button() == Qt::LeftButton && watched != lblWebsite) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
