// SPDX-License-Identifier: GPL-3.0-or-later
#include "updatecheck.h"

#include "inivalues.h"
#include "resourcestrings.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

namespace {

// The largest day number a date value can hold: 9999-12-31.
constexpr qint64 kLastDayNumber = 2958465;
// A longer VersionStr is not cut but replaced by the text made from Version.
constexpr int kMaxVersionTextChars = 32;

bool isLoopbackHost(const QString& host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

std::optional<ReleaseVersion> parseReleaseVersion(const QString& text)
{
    // Six digits at most per part keep toInt() within range. "v1.02.3" gives 1, 2, 3, while
    // "1.2.3-beta" does not match.
    static const QRegularExpression form(QStringLiteral("^v?(\\d{1,6})\\.(\\d{1,6})\\.(\\d{1,6})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return ReleaseVersion{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
}

qint64 joinedVersionNumber(const ReleaseVersion& version)
{
    // Joins the digits without padding: 4.1.2 becomes 412 and 4.10.2 becomes 4102. Three parts of
    // six digits make 18, which still fits a qint64.
    return QStringLiteral("%1%2%3").arg(version.major).arg(version.minor).arg(version.release).toLongLong();
}

int compareWithLocal(const ReleaseVersion& local, const UpdateDescription& description)
{
    // A plain number, when the description has one, decides alone, and the local version is joined
    // to match: 4.1.2 against 420 compares 412 with 420 and gives -1, the local one being older.
    if (description.versionNumber) {
        const qint64 own = joinedVersionNumber(local);
        return own < *description.versionNumber ? -1 : own == *description.versionNumber ? 0 : 1;
    }
    const auto order = local <=> description.version;
    return order < 0 ? -1 : order == 0 ? 0 : 1;
}

std::optional<UpdateDescription> parseUpdateDescription(const QByteArray& body)
{
    const IniValues ini = IniValues::fromText(body);
    const QString section = QStringLiteral("Zandel");
    if (!ini.sectionExists(section))
        return std::nullopt;
    UpdateDescription description;
    QString versionShown;
    const std::optional<QString> versionValue = ini.value(section, QStringLiteral("Version"));
    static const QRegularExpression number(QStringLiteral("^\\d{1,9}$"));
    if (!versionValue) {
        // A section without a Version key still counts as a description, with the plain number 10.
        description.versionNumber = 10;
        versionShown = QStringLiteral("10");
    } else if (const std::optional<ReleaseVersion> version = parseReleaseVersion(*versionValue)) {
        description.version = *version;
        versionShown = QStringLiteral("v%1.%2.%3").arg(version->major).arg(version->minor).arg(version->release);
    } else if (number.match(versionValue->trimmed()).hasMatch()) {
        description.versionNumber = versionValue->trimmed().toLongLong();
        versionShown = QString::number(*description.versionNumber);
    } else {
        // A Version that is present but in neither form, an empty one included, voids the whole
        // description, unlike a missing key.
        return std::nullopt;
    }
    const QString shown = ini.readString(section, QStringLiteral("VersionStr"), QString()).trimmed();
    // True for an empty text as well, so emptiness is tested separately below.
    const bool printable = std::all_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.isPrint(); });
    description.versionText =
        !shown.isEmpty() && shown.size() <= kMaxVersionTextChars && printable ? shown : versionShown;
    bool isNumber = false;
    const qint64 day = ini.readString(section, QStringLiteral("dtDOR"), QString()).trimmed().toLongLong(&isNumber);
    // Day 1 is 1899-12-31 and day 45000 is 2023-03-15. A missing or out-of-range number leaves the
    // date unset and the description valid.
    if (isNumber && day >= 1 && day <= kLastDayNumber)
        description.releaseDate = QDate(1899, 12, 30).addDays(day);
    return description;
}

bool updateAddressAllowed(const QUrl& url)
{
    // An address that carries a user name or password is refused even over https.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

bool openableAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host; its recipient stands in the path.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

QUrl languageContactAddress(const QString& contact, const QString& title)
{
    // Text that strict parsing rejects gives an invalid address, which openableAddress refuses.
    QUrl url(contact.trimmed(), QUrl::StrictMode);
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        QUrlQuery query(url);
        // Query keys are matched by case, so both spellings go before the new subject is added;
        // other items of the contact stay.
        query.removeAllQueryItems(QStringLiteral("subject"));
        query.removeAllQueryItems(QStringLiteral("Subject"));
        query.addQueryItem(QStringLiteral("Subject"),
                           resourceString(QStringLiteral("sTranslationNeedsAdjustments")).arg(title));
        url.setQuery(query);
    }
    return url;
}

UpdateAnswer updateAnswer(UpdateOutcome outcome, bool userStarted, bool preRelease)
{
    switch (outcome) {
    case UpdateOutcome::Newer:
        return UpdateAnswer::Dialog;
    case UpdateOutcome::Same:
        // Tested before userStarted: a pre-release build that matches the offered version gets
        // this answer from an automatic check too.
        if (preRelease)
            return UpdateAnswer::PleaseUpdateBeta;
        return userStarted ? UpdateAnswer::LatestVersion : UpdateAnswer::Nothing;
    case UpdateOutcome::Older:
        if (!userStarted)
            return UpdateAnswer::Nothing;
        // A user's command always gets an answer, also in a release build.
        return preRelease ? UpdateAnswer::BetaInformation : UpdateAnswer::LatestVersion;
    case UpdateOutcome::NoDescription:
        return userStarted ? UpdateAnswer::NoUpdateFile : UpdateAnswer::Nothing;
    case UpdateOutcome::Failed:
        return userStarted ? UpdateAnswer::InternetProblem : UpdateAnswer::Nothing;
    }
    return UpdateAnswer::Nothing;
}

UpdateChecker::UpdateChecker(ReleaseVersion local, QObject* parent)
    : QObject(parent), m_local(local), m_manager(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // Each redirect waits until onRedirected has checked the target and emitted redirectAllowed().
    m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this,
            [this] { fail(resourceString(QStringLiteral("sTheServerTookTooLongToAnswer"))); });
}

UpdateChecker::~UpdateChecker()
{
    cancel();
}

void UpdateChecker::setTimeouts(int transferMs, int totalMs)
{
    m_transferMs = transferMs;
    m_totalMs = totalMs;
}

bool UpdateChecker::start(const QUrl& url, bool userStarted)
{
    // False means only that a check is already running; a refused address returns true and reports
    // its failure through finished().
    if (isRunning())
        return false;
    m_userStarted = userStarted;
    m_body.clear();
    m_errorText.clear();
    m_abortReason.clear();
    m_description = {};
    if (!updateAddressAllowed(url)) {
        m_errorText = resourceString(QStringLiteral("sTheAddressIsRefusedOnlyHttpsAddressesAre"))
                          .arg(url.toDisplayString(QUrl::RemoveUserInfo));
        // Reported after the caller has returned, as a fetch would be.
        QTimer::singleShot(0, this, [this] { emit finished(UpdateOutcome::Failed); });
        return true;
    }
    m_manager->setProxy(isLoopbackHost(url.host()) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                   : QNetworkProxy(QNetworkProxy::DefaultProxy));
    QNetworkRequest request(url);
    // The answer must be the server's present one, so the cache is neither read nor written.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(m_transferMs);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateChecker::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateChecker::onReadyRead);
    connect(m_reply, &QNetworkReply::redirected, this, &UpdateChecker::onRedirected);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateChecker::onFinished);
    // The transfer timeout starts again whenever data moves, so a server that trickles bytes could
    // hold the check open; this timer limits the whole fetch, redirects included.
    m_deadline->start(m_totalMs);
    return true;
}

void UpdateChecker::cancel()
{
    m_deadline->stop();
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply.clear();
        // Must come before abort(), which emits finished() and would otherwise run onFinished for
        // a check that was called off.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateChecker::onMetaData()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Refuses early on the declared length; a missing or understated header is caught by the
    // counting in onReadyRead.
    if (length.isValid() && length.toLongLong() > kMaxBodyBytes)
        fail(resourceString(QStringLiteral("sTheUpdateDescriptionIsLargerThanBytes")).arg(kMaxBodyBytes));
}

void UpdateChecker::onReadyRead()
{
    // Asks for one byte beyond the limit, enough to prove the body too long without storing more:
    // 10 bytes short of it, at most 11 are read.
    m_body += m_reply->read(kMaxBodyBytes + 1 - m_body.size());
    if (m_body.size() > kMaxBodyBytes)
        fail(resourceString(QStringLiteral("sTheUpdateDescriptionIsLargerThanBytes")).arg(kMaxBodyBytes));
}

void UpdateChecker::onRedirected(const QUrl& url)
{
    // A relative target is resolved first, since the checks below need a scheme and a host.
    const QUrl target = m_reply->url().resolved(url);
    // Never from https to plain http, and only to addresses we would fetch.
    if (!updateAddressAllowed(target)
        || (m_reply->url().scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))) {
        fail(resourceString(QStringLiteral("sTheServerRedirectedToWhichIsRefused"))
                 .arg(target.toDisplayString(QUrl::RemoveUserInfo)));
        // fail() has emptied m_reply through cancel(), so the line below would use a null pointer.
        return;
    }
    emit m_reply->redirectAllowed();
}

void UpdateChecker::onFinished()
{
    QNetworkReply* reply = m_reply.data();
    if (!reply)
        return;
    // Let go before an outcome is emitted, so a slot that calls back into the checker does not
    // meet the finished reply.
    m_reply.clear();
    m_deadline->stop();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // The transfer timeout arrives as a cancelled operation. cancel() cannot be the source,
        // because it disconnects first.
        m_errorText = reply->error() == QNetworkReply::OperationCanceledError
                          ? resourceString(QStringLiteral("sTheServerTookTooLongToAnswer"))
                          : reply->errorString();
        emit finished(UpdateOutcome::Failed);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Other codes without a network error, such as 204, fail here too.
    if (status != 200) {
        m_errorText = resourceString(QStringLiteral("sTheServerAnsweredWithStatus")).arg(status);
        emit finished(UpdateOutcome::Failed);
        return;
    }
    // Takes bytes that no readyRead has delivered, under the same limit.
    m_body += reply->read(kMaxBodyBytes + 1 - m_body.size());
    if (m_body.size() > kMaxBodyBytes) {
        m_errorText = resourceString(QStringLiteral("sTheUpdateDescriptionIsLargerThanBytes")).arg(kMaxBodyBytes);
        emit finished(UpdateOutcome::Failed);
        return;
    }
    const std::optional<UpdateDescription> description = parseUpdateDescription(m_body);
    if (!description) {
        emit finished(UpdateOutcome::NoDescription);
        return;
    }
    m_description = *description;
    // The order is that of the local version, so a negative one means the server offers something
    // newer.
    const int order = compareWithLocal(m_local, *description);
    emit finished(order < 0 ? UpdateOutcome::Newer : order == 0 ? UpdateOutcome::Same : UpdateOutcome::Older);
}

void UpdateChecker::fail(const QString& why)
{
    // Without a reply the check has already ended, so a late call cannot report a second outcome.
    if (m_reply.isNull())
        return;
    // Stops the timer and detaches the reply before the signal, so neither can report this check
    // again.
    cancel();
    m_errorText = why;
    emit finished(UpdateOutcome::Failed);
}
