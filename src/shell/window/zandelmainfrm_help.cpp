// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "buildinfo.h"
#include "formplacement.h"
#include "frmabout.h"
#include "frmupdate.h"
#include "helpfiles.h"
#include "melweblabel.h"
#include "inifile.h"
#include "mymessagedlg.h"
#include "resourcestrings.h"
#include "retranslate.h"
#include "settingsfile.h"
#include "updatecheck.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>

namespace {

// Runs the help menu, the about box and the check for new versions. setupHelpMenu creates the
// update checker and must come before any check. A check starts from the menu or automatically
// through CallCheckForNewVersion, and the checker's finished signal leads to ShowUpdateResult,
// which stays silent, shows a message or opens the update form. The address in the settings file
// controls it all: without it no check starts, and the website address is derived from it.
ReleaseVersion programReleaseVersion()
{
    const FileVersion version = programFileVersion();
    return {version.Major, version.Minor, version.Release};
}

}  // namespace

// Can be null, as the box is created only when About1Click first needs it.
TfrmAbout* TZandelMainFrm::aboutBox() const
{
    return frmAbout.data();
}

TfrmUpdate* TZandelMainFrm::updateForm() const
{
    return frmUpdate.data();
}

// Reads the settings on each call, so a changed address applies without a restart. Surrounding
// blanks are removed, and strict mode makes a malformed address invalid instead of repairing it.
QUrl TZandelMainFrm::updateAddress() const
{
    const QString text =
        MyIniFile->ReadString(QString::fromLatin1(kSectionOptions), QStringLiteral("UpdateURL"), QString()).trimmed();
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::StrictMode);
}

QString TZandelMainFrm::websiteAddress() const
{
    // The web page is the folder that holds the update description.
    const QUrl address = updateAddress();
    if (!updateAddressAllowed(address))
        return {};
    // Resolving a single dot drops the last path part: /a/b/file.txt becomes /a/b/.
    QUrl page = address.resolved(QUrl(QStringLiteral(".")));
    page.setQuery(QString());
    page.setFragment(QStringLiteral("Zandel"));
    return page.toString();
}

void TZandelMainFrm::setupHelpMenu()
{
    // Created first, because the menu handler below asks it whether a check is running.
    m_updateChecker = std::make_unique<UpdateChecker>(programReleaseVersion());
    connect(m_updateChecker.get(), &UpdateChecker::finished, this, &TZandelMainFrm::ShowUpdateResult);

    QAction* updateCheck = action(QStringLiteral("Cbec1"));
    connect(updateCheck, &QAction::triggered, this, &TZandelMainFrm::Cbec1Click);
    // Decides afresh each time the menu opens, since both the address and the running state can
    // change in between.
    connect(Options1, &QMenu::aboutToShow, this, [this] {
        action(QStringLiteral("Cbec1"))->setEnabled(!updateAddress().isEmpty() && !m_updateChecker->isRunning());
    });
    updateCheck->setEnabled(!updateAddress().isEmpty());

    auto* helpAndInfo = new QMenu(this);
    helpAndInfo->setObjectName(QStringLiteral("miHelpAndInfoDocuments"));
    bindText(helpAndInfo, QStringLiteral("sHelpAndInfo"));
    for (const QString& name : helpDocumentNames()) {
        QAction* item = helpAndInfo->addAction(name);
        item->setObjectName(QStringLiteral("NCTC3_") + name);
        item->setStatusTip(name);
        item->setProperty("Hint", name);
        // The name is captured by value because the loop variable is gone when the item is
        // clicked. The editor path, in contrast, is read at the click, so the current setting is
        // used.
        connect(item, &QAction::triggered, this, [this, name] {
            OpenHelpFile(helpFolder() + u'/' + name,
                         findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"))->text(), true, this);
        });
    }
    connect(helpAndInfo, &QMenu::aboutToShow, this, &TZandelMainFrm::miHelpAndInfoClick);
    miHelpAndInfo->addMenu(helpAndInfo);

    auto* visit = new QAction(this);
    visit->setObjectName(QStringLiteral("miVisitWebsite"));
    bindText(visit, QStringLiteral("sVisitWebsite"));
    // Without an allowed update address there is no page to open, so the item is hidden.
    visit->setVisible(!websiteAddress().isEmpty());
    connect(visit, &QAction::triggered, this, &TZandelMainFrm::miVisitWebsiteClick);
    m_actions.insert(visit->objectName(), visit);
    miHelpAndInfo->addAction(visit);
}

// Runs when the document menu opens. The documents are opened with the configured editor path, so
// all of them are enabled or disabled together according to it. The menu is found by the object
// name given in setupHelpMenu.
void TZandelMainFrm::miHelpAndInfoClick()
{
    const QString editor = findChild<QLineEdit*>(QStringLiteral("edEditChecksumFileApp"))->text();
    const bool enabled = helpItemsEnabled(editor);
    if (auto* documents = findChild<QMenu*>(QStringLiteral("miHelpAndInfoDocuments")))
        for (QAction* item : documents->actions())
            item->setEnabled(enabled);
}

void TZandelMainFrm::miVisitWebsiteClick()
{
    TmelWebLabel::openAddress(websiteAddress());
}

void TZandelMainFrm::About1Click()
{
    // The box is created once and reused; its texts are set again on each call, so a changed date
    // format or address shows up.
    if (!frmAbout)
        frmAbout = new TfrmAbout(this);
    const QDateTime built = QDateTime::fromSecsSinceEpoch(GetExeBuildTime());
    frmAbout->setTexts(m_sAppTitle, programFileVersion().PreRelease, m_formats.formatDate(built.date()),
                       websiteAddress());
    frmAbout->adjustSize();
    // Placing the box before it is shown avoids a visible jump from a default position.
    CenterFormOverForm(this, frmAbout);
    frmAbout->show();
    // Shown, the box has its final size (its style and frame are applied).
    CenterFormOverForm(this, frmAbout);
    frmAbout->raise();
    frmAbout->activateWindow();
}

void TZandelMainFrm::Cbec1Click()
{
    CallCheckForNewVersion(true);
}

// Common start for manual and automatic checks. The userStarted flag stays with the checker and is
// read back in ShowUpdateResult to choose the answer.
void TZandelMainFrm::CallCheckForNewVersion(bool userStarted)
{
    const QUrl address = updateAddress();
    // No address, no contact; a check already running answers for both.
    if (address.isEmpty() || m_updateChecker->isRunning())
        return;
    // Stays disabled while the check runs; ShowUpdateResult enables it again.
    action(QStringLiteral("Cbec1"))->setEnabled(false);
    m_updateChecker->start(address, userStarted);
}

// Starts a check only if the option is on, an address is set and the last recorded date makes one
// due.
void TZandelMainFrm::autoCheckForNewVersion()
{
    auto* autoCheck = findChild<QCheckBox*>(QStringLiteral("cbAutoCheck"));
    if (!autoCheck || !autoCheck->isChecked() || updateAddress().isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (!autoCheckDue(readAutoCheckDate(*MyIniFile, now), now))
        return;
    // The date is recorded before the outcome is known, so a failed attempt also counts and is not
    // repeated at once.
    writeAutoCheckDate(*MyIniFile, now.date());
    CallCheckForNewVersion(false);
}

void TZandelMainFrm::ShowUpdateResult(UpdateOutcome outcome)
{
    // Comes before the early returns, so the menu item is usable again even when no answer is
    // shown.
    action(QStringLiteral("Cbec1"))->setEnabled(!updateAddress().isEmpty());
    if (m_bClosing)
        return;
    // The same outcome can call for different answers, depending on who started the check and
    // whether this program is a pre-release.
    const UpdateAnswer answer =
        updateAnswer(outcome, m_updateChecker->userStarted(), programFileVersion().PreRelease);
    // Has to precede the window calls below, or a silent result would still pull the window to the
    // front.
    if (answer == UpdateAnswer::Nothing)
        return;
    // Bring the window forward for the answer.
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
    if (answer == UpdateAnswer::Dialog) {
        ShowUpdateForm();
        return;
    }
    QString text;
    TMsgDlgType type = mtInformation;
    switch (answer) {
    case UpdateAnswer::NoUpdateFile:
        text = resourceString(QStringLiteral("sUpdateNoFile"));
        type = mtError;
        break;
    case UpdateAnswer::LatestVersion:
        text = resourceString(QStringLiteral("sUpdateLatest"));
        break;
    case UpdateAnswer::PleaseUpdateBeta:
        text = resourceString(QStringLiteral("sUpdateBetaPleaseUpdate"));
        break;
    case UpdateAnswer::BetaInformation:
        text = resourceString(QStringLiteral("sUpdateBetaInformation"));
        break;
    // Every remaining answer is reported as a connection problem, with the checker's error text
    // after an empty line.
    default:
        text = resourceString(QStringLiteral("sUpdateInternetProblem")) + QStringLiteral("\n\n")
               + m_updateChecker->errorText();
        type = mtError;
        break;
    }
    MyMessageDlg::ask(text, type, mbOK, this);
}

void TZandelMainFrm::ShowUpdateForm()
{
    if (!frmUpdate) {
        frmUpdate = new TfrmUpdate(this);
        // Connected only when the form is created; connecting on each call would pile up handlers
        // on the reused form. The flag is cleared here because open() returns at once, long before
        // the user closes the form.
        connect(frmUpdate, &QDialog::finished, this, [this] { bCommonDialogOpen = false; });
    }
    const UpdateDescription& latest = m_updateChecker->description();
    const QDateTime built = QDateTime::fromSecsSinceEpoch(GetExeBuildTime());
    QString version;
    bool preRelease = false;
    qint64 number = 0;
    // Only the version text is used below. The three numbers fill the format, so 1, 2 and 3 give
    // 1.2.3.
    GetFileVersionText(QStringLiteral("%d.%d.%d"), 3, version, preRelease, number);
    QString website = websiteAddress();
    // Cuts off the fragment, so /a/b/#Zandel is shown as /a/b/. Without a # the full length is
    // kept, which also covers an empty address.
    website.truncate(website.indexOf(u'#') < 0 ? website.size() : website.indexOf(u'#'));
    frmUpdate->setTexts(QStringLiteral("v") + version + QStringLiteral(" (") + m_formats.formatDate(built.date()) + u')',
                        latest.versionText,
                        latest.releaseDate.isValid() ? m_formats.formatDate(latest.releaseDate) : QString(), website);
    // The placement below uses the form's size, so it must first fit the new texts.
    frmUpdate->adjustSize();
    const QScreen* shownOn = screen();
    // If no screen is known, an area of the form's own size at the origin stands in for the work
    // area.
    const QRect workArea = shownOn ? shownOn->availableGeometry() : QRect(QPoint(0, 0), frmUpdate->size());
    frmUpdate->setGeometry(TfrmUpdate::placement(frameGeometry(), frmUpdate->size(), workArea));
    // Set before the form opens, so the flag already holds when the form appears.
    bCommonDialogOpen = true;
    frmUpdate->open();
}
