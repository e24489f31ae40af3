// SPDX-License-Identifier: GPL-3.0-or-later
#include "updatecheck.h"

#include "fakeupdateserver.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs update checks against fake local servers and tests the decisions around them: which
// addresses may be fetched, what answer an outcome leads to and how contact addresses are built.
// Network tests go through fetch, which starts a checker, waits for its finished signal and copies
// the result into this struct, because the checker is destroyed on return. The connection count of
// the fake server then shows whether, and how often, the checker went to the network.
struct Fetched {
    UpdateOutcome outcome;
    UpdateDescription description;
    QString error;
};

// The 25 s wait is longer than both limits passed to setTimeouts, so a checker that keeps its
// limits reports before the wait gives up. The checks here are EXPECT and not ASSERT because a
// fatal gtest assertion can't be used in a function that returns a value.
Fetched fetch(const QUrl& url, ReleaseVersion local = {0, 1, 0}, int transferMs = 2000)
{
    UpdateChecker checker(local);
    checker.setTimeouts(transferMs, 20000);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    EXPECT_TRUE(checker.start(url, true));
    EXPECT_TRUE(finished.wait(25000));
    // A failed wait doesn't stop the function, and first() on an empty spy would be invalid, so a
    // Failed result is returned instead.
    if (finished.isEmpty())
        return {UpdateOutcome::Failed, {}, QStringLiteral("no answer")};
    return {finished.first().first().value<UpdateOutcome>(), checker.description(), checker.errorText()};
}

TEST(UpdateCheckTest, ServerRepliesGiveTheirOutcome)
{
    struct Case {
        const char* what;
        QByteArray reply;
        ReleaseVersion local;
        UpdateOutcome expected;
    };
    // Dotted versions compare part by part: 2.10.0 is newer than 2.9.0, although as text it would
    // sort lower. A bare number is compared with the local digits joined: 2.9.0 gives 290, so 2100
    // is newer, and 0.1.0 gives 010, so 10 is the same. A section without Version counts as 10,
    // which is older than 246. Ten digits are refused as no description. The last reply announces
    // 10 MiB and must fail even though the short body holds a valid newer version.
    const Case cases[] = {
        {"newer", okReply("[Zandel]\r\nVersion=0.2.0\r\nVersionStr=v0.2.0\r\ndtDOR=45000\r\n"), {0, 1, 0},
         UpdateOutcome::Newer},
        {"equal", okReply("[Zandel]\r\nVersion=0.1.0\r\n"), {0, 1, 0}, UpdateOutcome::Same},
        {"older", okReply("[Zandel]\r\nVersion=0.0.9\r\n"), {0, 1, 0}, UpdateOutcome::Older},
        {"2.10.0 against 2.9.0", okReply("[Zandel]\r\nVersion=2.10.0\r\n"), {2, 9, 0}, UpdateOutcome::Newer},
        {"3.0.0 against 2.10.0", okReply("[Zandel]\r\nVersion=2.10.0\r\n"), {3, 0, 0}, UpdateOutcome::Older},
        {"an HTML page", okReply("<html><body>Not here</body></html>"), {0, 1, 0}, UpdateOutcome::NoDescription},
        {"Version=abc", okReply("[Zandel]\r\nVersion=abc\r\n"), {0, 1, 0}, UpdateOutcome::NoDescription},
        {"Version=2.4", okReply("[Zandel]\r\nVersion=2.4\r\n"), {0, 1, 0}, UpdateOutcome::NoDescription},
        {"Version=-5", okReply("[Zandel]\r\nVersion=-5\r\n"), {0, 1, 0}, UpdateOutcome::NoDescription},
        // The number form: the digits joined, compared as a number.
        {"247 against 2.4.6", okReply("[Zandel]\r\nVersion=247\r\n"), {2, 4, 6}, UpdateOutcome::Newer},
        {"246 against 2.4.6", okReply("[Zandel]\r\nVersion=246\r\n"), {2, 4, 6}, UpdateOutcome::Same},
        {"245 against 2.4.6", okReply("[Zandel]\r\nVersion=245\r\n"), {2, 4, 6}, UpdateOutcome::Older},
        {"2100 against 2.9.0", okReply("[Zandel]\r\nVersion=2100\r\n"), {2, 9, 0}, UpdateOutcome::Newer},
        {"no Version is 10", okReply("[Zandel]\r\nVersionStr=v9.9.9\r\n"), {2, 4, 6}, UpdateOutcome::Older},
        {"10 against 0.1.0", okReply("[Zandel]\r\nVersion=10\r\n"), {0, 1, 0}, UpdateOutcome::Same},
        {"10 digits", okReply("[Zandel]\r\nVersion=1234567890\r\n"), {0, 1, 0}, UpdateOutcome::NoDescription},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", {0, 1, 0},
         UpdateOutcome::Failed},
        {"Content-Length of 10 MiB",
         "HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\nConnection: close\r\n\r\n[Zandel]\r\nVersion=9.0.0\r\n",
         {0, 1, 0}, UpdateOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own server, so the count of 1 belongs to that case alone and also
        // shows that a failed reply isn't retried.
        FakeServer server(FakeServer::Mode::Reply, c.reply);
        const Fetched result = fetch(server.url(), c.local);
        EXPECT_EQ(result.outcome, c.expected) << result.error.toStdString();
        EXPECT_EQ(server.connections, 1);
    }
}

TEST(UpdateCheckTest, HostileValuesAreShownLiterallyOrLeftOut)
{
    // Markup in VersionStr must arrive unchanged as text, and a day number too large for a date
    // gives an invalid date without spoiling the Newer outcome.
    FakeServer server(FakeServer::Mode::Reply,
                      okReply("[Zandel]\r\nVersion=1.0.0\r\nVersionStr=<a href=x>y</a>\r\ndtDOR=99999999999\r\n"));
    const Fetched result = fetch(server.url());
    ASSERT_EQ(result.outcome, UpdateOutcome::Newer);
    EXPECT_EQ(result.description.versionText, QStringLiteral("<a href=x>y</a>"));
    EXPECT_FALSE(result.description.releaseDate.isValid());

    // The parser is called directly here, with plain newlines instead of CRLF. Day 45000 counted
    // from 30 December 1899 is 15 March 2023.
    const std::optional<UpdateDescription> dated =
        parseUpdateDescription("[Zandel]\nVersion=1.0.0\nVersionStr=" + QByteArray(40, 'v') + "\ndtDOR=45000\n");
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->versionText, QStringLiteral("v1.0.0"));  // too long: the version itself
    EXPECT_EQ(dated->releaseDate, QDate(2023, 3, 15));
    // Blanks around the number and its leading zero are dropped. Without a VersionStr, the shown
    // text comes from the number itself.
    const std::optional<UpdateDescription> numbered = parseUpdateDescription("[Zandel]\nVersion= 0247 \n");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->versionText, QStringLiteral("247"));
    EXPECT_EQ(numbered->versionNumber, 247);
}

TEST(UpdateCheckTest, RedirectsToAPlainAddressAreRefusedWithoutFollowing)
{
    FakeServer target(FakeServer::Mode::Reply, okReply("[Zandel]\r\nVersion=9.0.0\r\n"));
    // The .invalid domain is reserved and never resolves, so no outside host is involved. The
    // error text has to name the refused host.
    FakeServer redirecting(FakeServer::Mode::Reply,
                           "HTTP/1.1 302 Found\r\nLocation: http://example.invalid/update.ini\r\n"
                           "Content-Length: 0\r\nConnection: close\r\n\r\n");
    const Fetched refused = fetch(redirecting.url());
    EXPECT_EQ(refused.outcome, UpdateOutcome::Failed);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("example.invalid"))) << refused.error.toStdString();

    // A redirect to another allowed address is followed.
    FakeServer followed(FakeServer::Mode::Reply,
                        "HTTP/1.1 302 Found\r\nLocation: " + target.url().toEncoded()
                            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(fetch(followed.url()).outcome, UpdateOutcome::Newer);
    // The first redirect pointed elsewhere, so this one connection comes from the redirect that
    // was followed.
    EXPECT_EQ(target.connections, 1);
}

TEST(UpdateCheckTest, EndlessAndSilentServersEndInFailure)
{
    FakeServer stream(FakeServer::Mode::Stream);
    const Fetched streamed = fetch(stream.url());
    EXPECT_EQ(streamed.outcome, UpdateOutcome::Failed);
    // 10 << 20 is 10 MiB: the checker must drop an endless reply before the server has sent that
    // much.
    EXPECT_LT(stream.streamed, 10 << 20);

    FakeServer silent(FakeServer::Mode::Silent);
    QElapsedTimer clock;
    clock.start();
    // The transfer limit is 300 ms while the other limit stays at 20 s. Ending within 10 s
    // therefore shows that the short limit stopped the check.
    const Fetched timedOut = fetch(silent.url(), {0, 1, 0}, 300);
    EXPECT_EQ(timedOut.outcome, UpdateOutcome::Failed);
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(UpdateCheckTest, OnlyHttpsOrLoopbackIsFetched)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // localhost.example.org catches a rule that only looks at how the host begins. A user name and
    // password make even an https address refused, and so does an empty address.
    const Case cases[] = {
        {"https://example.org/update.ini", true},     {"http://127.0.0.1:8080/u.ini", true},
        {"http://[::1]:8080/u.ini", true},            {"http://example.org/update.ini", false},
        {"http://localhost.example.org/u.ini", false}, {"ftp://example.org/u.ini", false},
        {"file:///etc/passwd", false},                {"https://user:pw@example.org/u.ini", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateAddressAllowed(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;

    // A refused address ends the check without any connection.
    FakeServer server(FakeServer::Mode::Reply, okReply("[Zandel]\r\nVersion=9.0.0\r\n"));
    // Changing the host turns an allowed loopback address into plain http to a named host. fetch
    // expects start to return true, so the refusal arrives through finished as Failed and not as a
    // false return.
    QUrl plain = server.url();
    plain.setHost(QStringLiteral("example.invalid"));
    EXPECT_EQ(fetch(plain).outcome, UpdateOutcome::Failed);
    EXPECT_EQ(server.connections, 0);
}

TEST(UpdateCheckTest, OneCheckAtATime)
{
    FakeServer server(FakeServer::Mode::Reply, okReply("[Zandel]\r\nVersion=0.1.0\r\n"));
    UpdateChecker checker({0, 1, 0});
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    EXPECT_TRUE(checker.start(server.url(), true));
    // The second start is turned down while the first check is still running, and must not disturb
    // it.
    EXPECT_FALSE(checker.start(server.url(), true));
    ASSERT_TRUE(finished.wait(10000));
    // Gives a stray second signal or connection time to show up before both are counted.
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(server.connections, 1);
}

TEST(UpdateCheckTest, AnswersFollowModeAndBuild)
{
    using enum UpdateOutcome;
    using enum UpdateAnswer;
    struct Case {
        UpdateOutcome outcome;
        bool user;
        bool preRelease;
        UpdateAnswer expected;
    };
    // A newer version opens the dialog whether or not the user asked. The other outcomes stay
    // silent in an automatic check, except that a pre-release equal to the published version is
    // told to update. An older published version gives a pre-release user the beta information,
    // but a release user the plain latest-version answer.
    const Case cases[] = {
        {Newer, true, false, Dialog},           {Newer, false, false, Dialog},
        {Same, true, false, LatestVersion},     {Same, false, false, Nothing},
        {Same, true, true, PleaseUpdateBeta},   {Same, false, true, PleaseUpdateBeta},
        {Older, true, false, LatestVersion},    {Older, false, false, Nothing},
        {Older, true, true, BetaInformation},   {Older, false, true, Nothing},
        {NoDescription, true, false, NoUpdateFile}, {NoDescription, false, false, Nothing},
        {Failed, true, false, InternetProblem}, {Failed, false, true, Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateAnswer(c.outcome, c.user, c.preRelease), c.expected)
            << int(c.outcome) << ' ' << c.user << ' ' << c.preRelease;
}

TEST(UpdateCheckTest, ContactAddressesAreEncoded)
{
    const QString title = QStringLiteral("Zandel v0.1.0");
    EXPECT_EQ(languageContactAddress(QStringLiteral("mailto:a@example.org"), title).toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a@example.org?Subject=Your%20Zandel%20v0.1.0%20Translation%20Needs%20Adjustments%20..."));
    // An address that already has a query keeps it, and the subject is joined with & instead of a
    // second question mark.
    EXPECT_EQ(languageContactAddress(QStringLiteral("mailto:a@example.org?cc=b@example.org"), title)
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a@example.org?cc=b@example.org&Subject=Your%20Zandel%20v0.1.0%20Translation%20Needs%20Adjustments%20..."));
    // Only the mailto addresses get a subject; the web address comes back unchanged.
    EXPECT_EQ(languageContactAddress(QStringLiteral("https://example.org/c"), title).toString(),
              QStringLiteral("https://example.org/c"));
    EXPECT_TRUE(openableAddress(QUrl(QStringLiteral("mailto:a@example.org"))));
    EXPECT_FALSE(openableAddress(QUrl(QStringLiteral("file:///bin/sh"))));
    EXPECT_FALSE(openableAddress(QUrl(QStringLiteral("javascript:alert(1)"))));
}

}  // namespace
