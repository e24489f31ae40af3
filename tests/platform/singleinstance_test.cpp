// SPDX-License-Identifier: GPL-3.0-or-later
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using SendResult = SingleInstance::SendResult;
using ListenResult = SingleInstance::ListenResult;
using StartRole = SingleInstance::StartRole;

// Must differ from the uid that runs the tests, or the ownership cases would change nothing.
// lchown() takes the bare number, so no account with it has to exist.
constexpr uid_t otherUser = 65534;

// Short enough for the tests, long enough for a loaded machine.
constexpr int shortTimeoutMs = 300;

// Waits by running the event loop, since objects living in this thread get their socket events and
// queued signals only while it turns. A plain sleep would hold up the very thing being waited for.
// A condition that already holds returns at once, without processing events.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Asked once more after the loop, so a condition met by the last round of events counts even
    // if the deadline passed during that round.
    return done();
}

// Uses lstat(), so a link is judged itself and not its target. 0 stands for "nothing there": an
// existing file has type bits set and cannot give 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// If lstat() fails, the zeroed struct comes back. It matches neither S_ISDIR nor S_ISSOCK, so the
// type checks in the tests then fail instead of reading garbage.
struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

QString uidText()
{
    return QString::number(::getuid());
}

// A socket file that nobody listens on any more, as a killed instance
// leaves it behind.
void makeStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed so that the path copied in below, without its terminator, still ends in a null byte.
    // That null also lets bind() take the size of the whole struct.
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(addr.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    // Listening and then closing leaves the file in place, because close() does not unlink a
    // socket's name. A later connect finds the file but is refused.
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
    ASSERT_TRUE(S_ISSOCK(modeOf(path)));
}

// A private runtime folder per test, as the session gives one.
class RuntimeFolder {
public:
    // 0700 is the baseline the path cases start from. Each of them then spoils one property, such
    // as the mode or the owner.
    RuntimeFolder() { ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700); }
    QString path() const { return m_dir.path(); }
    // Spells out the expected name independently of SingleInstance, so FollowsXdgRuntimeDir can
    // compare the two.
    QString socketPath() const { return path() + QStringLiteral("/zandel-") + uidText() + QStringLiteral(".sock"); }

private:
    // Deletes the folder and what is left in it when the test ends, including stale sockets.
    QTemporaryDir m_dir;
};

// What one instance received.
class Receiver {
public:
    // The lambda points to this Receiver, but the connection lasts as long as the instance.
    // Declare the Receiver after its instance, as the tests do, and process no events between the
    // two destructors.
    explicit Receiver(SingleInstance& instance)
    {
        QObject::connect(&instance, &SingleInstance::handOver, &instance,
                         [this](int code, const QByteArrayList& params) { messages.append({code, params}); });
    }
    // Counts everything since construction, not just new messages, and accepts more than asked
    // for. Tests that need an exact number check the size as well.
    bool waitForCount(qsizetype count) { return waitUntil([&] { return messages.size() >= count; }); }

    QList<HandOverMessage> messages;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    RuntimeFolder runtime;
    // Has to stay below runtime: members are initialized in the order of declaration, and this one
    // calls into it.
    QString path = runtime.socketPath();
};

// ---- Where the socket lives ----

struct SocketPathCase {
    std::string name;
    // Prepares the two folders; returns the runtime folder to pass.
    std::function<QString(const QString& runtime, const QString& fallbackBase)> setup;
    // The folder the socket path must lie in. Nowhere means that both folders are unusable and the
    // path must come back empty.
    enum Expect { InRuntime, InFallback, Nowhere } expect;
};

// GoogleTest finds this by its name and the argument type, and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const SocketPathCase& c, std::ostream* os)
{
    *os << c.name;
}

QString fallbackFolder(const QString& base)
{
    return base + QStringLiteral("/zandel-") + uidText();
}

void setMode(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Giving a file to another uid needs privilege, so without it the assertion fails. An ASSERT
// returns from this helper only; the calling test carries on. The gid of -1 leaves the group as it
// is, and lchown() does not follow links.
void setOwner(const QString& path, uid_t uid)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, static_cast<gid_t>(-1)), 0);
}

// The table is built when the tests are registered, before there are any folders. Work on the disk
// therefore belongs in the setup lambdas, which run inside the test body.
std::vector<SocketPathCase> socketPathCases()
{
    return {
        {"PrivateRuntimeFolder", [](const QString& rt, const QString&) { return rt; }, SocketPathCase::InRuntime},
        {"NoRuntimeFolder", [](const QString&, const QString&) { return QString(); }, SocketPathCase::InFallback},
        {"RelativeRuntimeFolder", [](const QString&, const QString&) { return QStringLiteral("run/user"); },
         SocketPathCase::InFallback},
        {"MissingRuntimeFolder", [](const QString& rt, const QString&) { return rt + QStringLiteral("/gone"); },
         SocketPathCase::InFallback},
        {"RuntimeFolderOpenToTheGroup",
         [](const QString& rt, const QString&) {
             // The owner is still right here, so the group's access alone must cause the fallback.
             setMode(rt, 0750);
             return rt;
         },
         SocketPathCase::InFallback},
        {"RuntimeFolderOfAnotherUser",
         [](const QString& rt, const QString&) {
             // The mode stays 0700, so only the owner speaks against the folder.
             setOwner(rt, otherUser);
             return rt;
         },
         SocketPathCase::InFallback},
        {"RuntimeFolderTooDeepForASocketAddress",
         [](const QString& rt, const QString&) {
             // Linux has 108 bytes for a socket path. The 110 letters alone exceed that, yet they
             // are a valid name for a single folder, so mkpath() can create it.
             const QString deep = rt + u'/' + QString(110, u'd');
             QDir().mkpath(deep);
             setMode(deep, 0700);
             return deep;
         },
         SocketPathCase::InFallback},
        {"FallbackFolderLeftOpenIsTightened",
         [](const QString&, const QString& base) {
             // The folder is the user's own but open to everyone. It must be kept and set to 0700,
             // which the test checks through statOf().
             QDir().mkpath(fallbackFolder(base));
             setMode(fallbackFolder(base), 0777);
             return QString();
         },
         SocketPathCase::InFallback},
        {"FallbackFolderOfAnotherUser",
         [](const QString&, const QString& base) {
             // The mode is made right before the folder is given away, so the owner is the only
             // fault. Unlike loose permissions, a foreign owner cannot be repaired, and no path
             // may be returned.
             QDir().mkpath(fallbackFolder(base));
             setMode(fallbackFolder(base), 0700);
             setOwner(fallbackFolder(base), otherUser);
             return QString();
         },
         SocketPathCase::Nowhere},
        {"FallbackFolderIsALink",
         [](const QString& rt, const QString& base) {
             // The link leads to a private 0700 folder of the same user. A check that followed
             // links would accept it, so this case demands that the link itself is looked at.
             QFile::link(rt, fallbackFolder(base));
             return QString();
         },
         SocketPathCase::Nowhere},
        {"FallbackFolderIsAFile",
         [](const QString&, const QString& base) {
             QFile file(fallbackFolder(base));
             file.open(QIODevice::WriteOnly);
             return QString();
         },
         SocketPathCase::Nowhere},
    };
}

class SocketPath : public ::testing::TestWithParam<SocketPathCase> {};

TEST_P(SocketPath, IsPrivateToTheUser)
{
    // Two separate folders, so that the returned path shows which one was chosen.
    RuntimeFolder rt;
    RuntimeFolder base;
    const QString runtimeArg = GetParam().setup(rt.path(), base.path());
    const QString path = SingleInstance::socketPathFor(runtimeArg, base.path());
    const QString name = QStringLiteral("/zandel-") + uidText() + QStringLiteral(".sock");
    switch (GetParam().expect) {
    case SocketPathCase::InRuntime:
        EXPECT_EQ(path, rt.path() + name);
        break;
    case SocketPathCase::InFallback: {
        EXPECT_EQ(path, fallbackFolder(base.path()) + name);
        // Checked in every fallback case, including those whose setup never creates the folder, so
        // socketPathFor() has to create it itself.
        const struct stat st = statOf(fallbackFolder(base.path()));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so these must
        // be clear too.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
        break;
    }
    case SocketPathCase::Nowhere:
        EXPECT_EQ(path, QString());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, SocketPath, ::testing::ValuesIn(socketPathCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SocketPathDefault, FollowsXdgRuntimeDir)
{
    RuntimeFolder rt;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // qgetenv() gives an empty array both for an unset variable and for an empty one. This flag
    // tells them apart, so the right state can be put back.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(rt.path()));
    const QString path = SingleInstance::defaultSocketPath();
    // The environment is shared by the whole process, so it is restored for the tests that run
    // later.
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(path, rt.socketPath());
}

// ---- Serving and handing over ----

TEST_F(SingleInstanceTest, HandsParametersToTheServingInstance)
{
    SingleInstance first(path);
    Receiver received(first);
    ASSERT_EQ(first.listen(), ListenResult::Listening);

    // Values that joining with separators or converting to text would damage: a space, quotes with
    // a tab, bytes that are not valid UTF-8, an empty entry and one of 601 bytes. They must arrive
    // byte for byte.
    const QByteArrayList params{"/home/user/My Folder", "/a \"quoted\"\tname", "/tmp/\xff\xfe", "",
                                "/" + QByteArray(600, 'x')};
    SingleInstance second(path);
    EXPECT_EQ(second.send({WM_REMOTECOMMANDLINE, params}), SendResult::Delivered);
    ASSERT_TRUE(received.waitForCount(1));
    ASSERT_EQ(received.messages.size(), 1);
    EXPECT_EQ(received.messages.first(), (HandOverMessage{WM_REMOTECOMMANDLINE, params}));

    EXPECT_EQ(second.send({WM_RESTOREINSTANCE, {}}), SendResult::Delivered);
    ASSERT_TRUE(received.waitForCount(2));
    EXPECT_EQ(received.messages.at(1), (HandOverMessage{WM_RESTOREINSTANCE, {}}));
}

TEST_F(SingleInstanceTest, BusyInstanceAnswersBusyForTheMessagesItDrops)
{
    SingleInstance first(path);
    Receiver received(first);
    ASSERT_EQ(first.listen(), ListenResult::Listening);
    QList<HandOverMessage> asked;
    // Refuses by message code, so one instance gives both answers: Busy for the command line,
    // Delivered for the restore request.
    first.setBusyTest([&asked](const HandOverMessage& message) {
        asked.append(message);
        return message.code == WM_REMOTECOMMANDLINE;
    });

    SingleInstance second(path);
    const HandOverMessage job{WM_REMOTECOMMANDLINE, {"/home/user/folder"}};
    EXPECT_EQ(second.send(job), SendResult::Busy);
    EXPECT_EQ(second.send({WM_RESTOREINSTANCE, {}}), SendResult::Delivered);
    // The test is consulted exactly once per message, in the order of sending, and also for
    // messages it lets through.
    EXPECT_EQ(asked, (QList<HandOverMessage>{job, {WM_RESTOREINSTANCE, {}}}));
    // The instance still hears of both, so it can show its window.
    ASSERT_TRUE(received.waitForCount(2));
    EXPECT_EQ(received.messages.first(), job);
}

TEST_F(SingleInstanceTest, SocketIsTheUsersAlone)
{
    SingleInstance first(path);
    ASSERT_EQ(first.listen(), ListenResult::Listening);
    const struct stat st = statOf(path);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // On Linux, connecting needs write permission on the socket file, so 0600 keeps other ordinary
    // users from handing anything over.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

TEST_F(SingleInstanceTest, SecondListenerLeavesTheLiveInstanceAlone)
{
    SingleInstance first(path);
    Receiver received(first);
    ASSERT_EQ(first.listen(), ListenResult::Listening);
    // Remembered to show that the file stays the same one. Unlinking and binding again would put a
    // new file at this path.
    const ino_t inode = statOf(path).st_ino;

    SingleInstance second(path);
    EXPECT_EQ(second.listen(), ListenResult::OtherInstance);
    EXPECT_FALSE(second.isListening());
    EXPECT_EQ(statOf(path).st_ino, inode);

    // An unchanged file does not prove that it still works, so a third instance sends through it
    // to the first.
    SingleInstance third(path);
    EXPECT_EQ(third.send({WM_RESTOREINSTANCE, {}}), SendResult::Delivered);
    EXPECT_TRUE(received.waitForCount(1));
}

TEST_F(SingleInstanceTest, StaleSocketIsReplaced)
{
    makeStaleSocket(path);
    SingleInstance second(path);
    // The file exists but the connection is refused. That must count as NoInstance, not as
    // NoAnswer, and must not spoil the later send from the same object.
    EXPECT_EQ(second.send({WM_RESTOREINSTANCE, {}}), SendResult::NoInstance);

    SingleInstance first(path);
    Receiver received(first);
    ASSERT_EQ(first.listen(), ListenResult::Listening);
    EXPECT_EQ(second.send({WM_REMOTECOMMANDLINE, {"/x"}}), SendResult::Delivered);
    EXPECT_TRUE(received.waitForCount(1));
}

TEST_F(SingleInstanceTest, AnythingButASocketIsNeverRemoved)
{
    {
        // The inner scope closes the file, so its content is on disk before listen() meets it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    SingleInstance first(path);
    EXPECT_EQ(first.listen(), ListenResult::Unavailable);
    EXPECT_EQ(first.send({WM_RESTOREINSTANCE, {}}), SendResult::NoInstance);
    // Reading the text back shows that the file was neither replaced nor emptied.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST_F(SingleInstanceTest, SocketOfAnotherUserIsNeverRemoved)
{
    makeStaleSocket(path);
    // The same leftover as in StaleSocketIsReplaced except for the owner, so the owner alone must
    // keep listen() from removing it.
    setOwner(path, otherUser);
    SingleInstance first(path);
    EXPECT_EQ(first.listen(), ListenResult::Unavailable);
    EXPECT_TRUE(S_ISSOCK(modeOf(path)));
}

TEST_F(SingleInstanceTest, EndingInstanceTakesItsSocketAlong)
{
    {
        SingleInstance first(path);
        ASSERT_EQ(first.listen(), ListenResult::Listening);
        ASSERT_TRUE(QFile::exists(path));
    }
    // 0 means that lstat() found nothing, so the destructor has removed the socket file.
    EXPECT_EQ(modeOf(path), 0u);
    SingleInstance second(path);
    EXPECT_EQ(second.send({WM_RESTOREINSTANCE, {}}), SendResult::NoInstance);
}

TEST_F(SingleInstanceTest, NoSocketPathMeansRunningAlone)
{
    // The braces matter: with parentheses this line would declare a function instead of an object.
    SingleInstance instance{QString()};
    EXPECT_EQ(instance.send({WM_RESTOREINSTANCE, {}}), SendResult::NoInstance);
    EXPECT_EQ(instance.listen(), ListenResult::Unavailable);
    EXPECT_EQ(instance.claimOrHandOver(true, {WM_RESTOREINSTANCE, {}}), StartRole::Alone);
}

TEST_F(SingleInstanceTest, ListenerThatNeverAnswersTimesOut)
{
    // Listens, but nothing in this test reads a request or writes a reply, so the sender connects
    // and then waits in vain.
    QLocalServer hung;
    ASSERT_TRUE(hung.listen(path));
    SingleInstance second(path);
    EXPECT_EQ(second.send({WM_REMOTECOMMANDLINE, {"/x"}}, shortTimeoutMs), SendResult::NoAnswer);
    // The outcome is Alone and not Serving: the path is held by a live listener, so this start
    // must run without taking the socket over.
    EXPECT_EQ(second.claimOrHandOver(true, {WM_REMOTECOMMANDLINE, {"/x"}}, shortTimeoutMs), StartRole::Alone);
    EXPECT_FALSE(second.isListening());
}

// ---- Garbage on the socket ----

struct SocketGarbageCase {
    std::string name;
    // May contain zero bytes. The table uses QByteArrayLiteral, which takes the length from the
    // literal; a plain C string would end at the first zero.
    QByteArray bytes;
};

void PrintTo(const SocketGarbageCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<SocketGarbageCase> socketGarbageCases()
{
    QByteArray oversized = QByteArrayLiteral("ZHO1\x7f\xff\xff\xff");
    return {
        {"HttpRequest", QByteArrayLiteral("GET / HTTP/1.1\r\n\r\n")},
        {"OldTextHandOver", QByteArrayLiteral("\"/a\"\t\"/b\"")},
        // The receiver must hang up on the header, not wait for 2 GiB.
        {"OversizedHeader", oversized},
        {"ShowWindowWithParameters",
         QByteArrayLiteral("ZHO1\0\0\0\x0e\0\0\0\x2b\0\0\0\x01\0\0\0\x02/x")},
    };
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class SingleInstanceGarbage : public SingleInstanceTest, public ::testing::WithParamInterface<SocketGarbageCase> {};

TEST_P(SingleInstanceGarbage, IsDroppedUnansweredAndTheNextMessageStillArrives)
{
    SingleInstance first(path);
    Receiver received(first);
    ASSERT_EQ(first.listen(), ListenResult::Listening);

    // A bare socket, because send() builds proper messages and could not produce these bytes.
    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(GetParam().bytes);
    client.flush();
    // Hung up on well before the receiver's own time-out.
    ASSERT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; },
                          SingleInstance::receiveTimeoutMs / 2));
    EXPECT_EQ(client.readAll(), QByteArray());

    SingleInstance second(path);
    EXPECT_EQ(second.send({WM_REMOTECOMMANDLINE, {"/after"}}), SendResult::Delivered);
    ASSERT_TRUE(received.waitForCount(1));
    // Exactly one message, the one sent afterwards, shows that the garbage was not passed on and
    // did not stop the receiver from serving.
    ASSERT_EQ(received.messages.size(), 1);
    EXPECT_EQ(received.messages.first().params, QByteArrayList{"/after"});
}

INSTANTIATE_TEST_SUITE_P(Bytes, SingleInstanceGarbage, ::testing::ValuesIn(socketGarbageCases()),
                         [](const auto& info) { return info.param.name; });

// ---- The start-up decision ----

struct ClaimCase {
    std::string name;
    // What is at the socket path before the start under test.
    enum Other { Nobody, Serving, BusyServing, StaleSocket } other;
    bool allowedToHandOver;
    bool oversized;
    StartRole expected;
    // Also true for the refused start: a busy instance still hears of the message it turns down.
    bool otherReceives;
};

void PrintTo(const ClaimCase& c, std::ostream* os)
{
    *os << c.name;
}

// Without a live instance the start serves, whatever the other flags say. They matter only when
// one is listening: with hand-over not allowed, or a list too large to send, the start runs alone
// beside it.
const ClaimCase kClaimCases[] = {
    {"FirstStartServes", ClaimCase::Nobody, true, false, StartRole::Serving, false},
    {"SecondStartHandsOver", ClaimCase::Serving, true, false, StartRole::HandedOver, true},
    {"BusyInstanceRefusesTheSecondStart", ClaimCase::BusyServing, true, false, StartRole::Refused, true},
    {"MultipleInstancesAllowedRunsAlone", ClaimCase::Serving, false, false, StartRole::Alone, false},
    {"FirstStartWithoutHandOverServes", ClaimCase::Nobody, false, false, StartRole::Serving, false},
    {"LeftoverSocketOfADeadInstanceIsTakenOver", ClaimCase::StaleSocket, true, false, StartRole::Serving, false},
    {"ListTooLargeToSendRunsAlone", ClaimCase::Serving, true, true, StartRole::Alone, false},
    {"ListTooLargeWithNobodyServes", ClaimCase::Nobody, true, true, StartRole::Serving, false},
};

class SingleInstanceClaim : public SingleInstanceTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(SingleInstanceClaim, DecidesTheRoleOfThisStart)
{
    const ClaimCase& c = GetParam();
    // Exists in every case, but listens only in the two serving ones. Otherwise it just gives the
    // Receiver something to connect to.
    SingleInstance other(path);
    Receiver received(other);
    if (c.other == ClaimCase::Serving || c.other == ClaimCase::BusyServing) {
        ASSERT_EQ(other.listen(), ListenResult::Listening);
    }
    if (c.other == ClaimCase::BusyServing)
        other.setBusyTest([](const HandOverMessage&) { return true; });
    if (c.other == ClaimCase::StaleSocket) {
        makeStaleSocket(path);
    }

    QByteArrayList params{"/home/user/folder"};
    // One entry more than the limit. The entries are tiny, so it is their number that makes the
    // list too large.
    if (c.oversized)
        params = QByteArrayList(maxHandOverParams + 1, "/p");
    SingleInstance start(path);
    EXPECT_EQ(start.claimOrHandOver(c.allowedToHandOver, {WM_REMOTECOMMANDLINE, params}), c.expected);
    // The socket may be held in the serving role only; every other outcome must leave this start
    // without a listener.
    EXPECT_EQ(start.isListening(), c.expected == StartRole::Serving);

    if (c.otherReceives) {
        ASSERT_TRUE(received.waitForCount(1));
        EXPECT_EQ(received.messages.first().params, params);
    } else {
        // A message would have been queued by the time the answer came.
        QCoreApplication::processEvents();
        // This says most for the two rows where the other instance is listening but must hear
        // nothing: hand-over not allowed, and the list too large.
        EXPECT_TRUE(received.messages.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, SingleInstanceClaim, ::testing::ValuesIn(kClaimCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
