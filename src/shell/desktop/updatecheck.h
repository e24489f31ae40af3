// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <compare>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// A release's version: compared part by part, so 2.10.0 is newer than
// 2.9.0 and older than 3.0.0.
struct ReleaseVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    auto operator<=>(const ReleaseVersion&) const = default;
};

// "X.Y.Z", optionally with a leading "v"; nothing for any other text.
std::optional<ReleaseVersion> parseReleaseVersion(const QString& text);

// The version number of the older form: the decimal digits of major,
// minor and release joined (2.4.6 is 246, 2.10.0 is 2100).
qint64 joinedVersionNumber(const ReleaseVersion& version);

// The update description: an INI text whose [Zandel] section names the
// latest release. `Version` is either "X.Y.Z", compared part by part, or
// a version number of the older form (up to 9 digits), compared with this
// program's number of that form; a missing `Version` counts as the number
// 10, any other text makes no description. `VersionStr` is what the user
// is shown (at most 32 printable characters, else "v" and the version, or
// the number as written); `dtDOR` is the release day as a day number since
// 1899-12-30, left out when missing or outside the dates a day number can
// hold.
struct UpdateDescription {
    ReleaseVersion version;               // the "X.Y.Z" form
    std::optional<qint64> versionNumber;  // the number form instead
    QString versionText;
    QDate releaseDate;
};
std::optional<UpdateDescription> parseUpdateDescription(const QByteArray& body);

// Below zero: the description names a newer release than local; zero: the
// same; above zero: an older one.
int compareWithLocal(const ReleaseVersion& local, const UpdateDescription& description);

// Whether the program may fetch from an address: https with a host, or
// plain http to a loopback address (for tests and a local mirror).
bool updateAddressAllowed(const QUrl& url);
// Whether an address may be opened in the user's programs: https, http and
// mailto only.
bool openableAddress(const QUrl& url);

// The address "Contact The Author" opens for a translator's contact: a mail
// address gets the subject naming the program, properly encoded.
QUrl languageContactAddress(const QString& contact, const QString& title);

// What the check found.
enum class UpdateOutcome {
    Newer,          // a newer release exists
    Same,           // the latest release is this version
    Older,          // this version is newer than the latest release
    NoDescription,  // the server answered, but not with a usable description
    Failed,         // no answer: refused address, network error, cap, time-out
};

// What the window shows for an outcome.
enum class UpdateAnswer {
    Nothing,
    Dialog,          // the update dialog
    NoUpdateFile,    // "Update Has Failed. There Is No Updatefile Available ..."
    LatestVersion,   // "You Already Use The Latest Version ..."
    PleaseUpdateBeta,  // "You Are Using A Beta Version. Please ..."
    BetaInformation,   // "INFORMATION: You're Using A Beta Version ..."
    InternetProblem,   // "Update Failed. Probably An Internet Problem ..."
};

UpdateAnswer updateAnswer(UpdateOutcome outcome, bool userStarted, bool preRelease);

// Fetches and judges the update description, one check at a time, on the
// thread it lives on (no worker thread). The reply is read into memory up
// to a cap; redirects are followed only to addresses that are allowed.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;

    explicit UpdateChecker(ReleaseVersion local, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Time without data before a transfer is given up, and the longest a
    // whole check may take; tests shorten them.
    void setTimeouts(int transferMs, int totalMs);

    // Starts a check of the address; false (and nothing started) while a
    // check runs. A refused address ends at once with Failed.
    bool start(const QUrl& url, bool userStarted);
    bool isRunning() const { return !m_reply.isNull(); }
    // Ends a running check without a result (the window closes).
    void cancel();

    // The description of the last check that got one.
    const UpdateDescription& description() const { return m_description; }
    // Why the last check failed, for the message.
    QString errorText() const { return m_errorText; }
    bool userStarted() const { return m_userStarted; }

signals:
    void finished(UpdateOutcome outcome);

private:
    void onMetaData();
    void onReadyRead();
    void onRedirected(const QUrl& url);
    void onFinished();
    void fail(const QString& why);

    ReleaseVersion m_local;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_deadline = nullptr;
    QByteArray m_body;
    UpdateDescription m_description;
    QString m_errorText;
    QString m_abortReason;
    bool m_userStarted = false;
    int m_transferMs = 15000;
    int m_totalMs = 60000;
};
