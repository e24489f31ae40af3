// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of what the program says and asks on D-Bus. They need a session
// bus of their own: ctest runs them under dbus-run-session; run by hand
// without a bus they are skipped. The login manager is played by a small fake
// service on that session bus.

#include "runrig.h"

#include "systemcriticaldbus.h"
#include "taskbarprogress.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <vector>

namespace {

bool haveSessionBus()
{
    return QDBusConnection::sessionBus().isConnected();
}

// Under dbus-run-session the bus must be there: a test that cannot reach it
// fails rather than skip, so a broken set-up never passes unnoticed.
bool sessionBusRequired()
{
    return qEnvironmentVariableIsSet("ZANDEL_REQUIRE_SESSION_BUS");
}

#define SKIP_WITHOUT_SESSION_BUS()                                                                       \
    if (!haveSessionBus()) {                                                                             \
        if (sessionBusRequired())                                                                        \
            FAIL() << "no D-Bus session bus under dbus-run-session";                                     \
        GTEST_SKIP() << "no D-Bus session bus; ctest runs these tests under dbus-run-session";           \
    }

// A connection of its own for each listener or fake, closed with it, so no
// signal of an earlier test is still queued for a later one.
QString freshConnectionName(const char* role)
{
    static int serial = 0;
    return QStringLiteral("zandel-test-%1-%2").arg(QLatin1String(role)).arg(++serial);
}

struct LauncherUpdate {
    QString uri;
    double progress = -1;
    bool visible = false;
    bool urgent = false;
};

}  // namespace

// Hears the taskbar signals on a connection of its own, as a dock would.
class LauncherListener : public QObject {
    Q_OBJECT

public:
    LauncherListener()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, freshConnectionName("dock")))
    {
        m_bus.connect(QString(), TaskbarProgress::launcherEntryPath(), TaskbarProgress::launcherEntryInterface(),
                      QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
    }
    ~LauncherListener() override
    {
        m_bus.disconnect(QString(), TaskbarProgress::launcherEntryPath(),
                         TaskbarProgress::launcherEntryInterface(), QStringLiteral("Update"), this,
                         SLOT(update(QString, QVariantMap)));
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    std::vector<LauncherUpdate> updates;

    bool waitFor(std::size_t count) { return QTest::qWaitFor([&] { return updates.size() >= count; }, 5000); }

public slots:
    void update(const QString& uri, const QVariantMap& properties)
    {
        updates.push_back(LauncherUpdate{uri, properties.value(QStringLiteral("progress"), -1.0).toDouble(),
                                         properties.value(QStringLiteral("progress-visible")).toBool(),
                                         properties.value(QStringLiteral("urgent")).toBool()});
    }

private:
    QDBusConnection m_bus;
};

// The login manager's Inhibit: the lock is a pipe whose reading end the
// fake keeps, so it sees the lock released when the last writing end closes.
class FakeLogin1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    FakeLogin1()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, freshConnectionName("login1")))
    {
        m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::ExportAllSlots);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeLogin1() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        QDBusConnection::disconnectFromBus(m_bus.name());
        for (const int fd : readEnds)
            ::close(fd);
    }

    bool registered() const { return m_registered; }

    // The lock handed out last is still held by someone.
    bool lockHeld() const
    {
        if (readEnds.empty())
            return false;
        pollfd p{readEnds.back(), POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

    QStringList lastArguments;
    std::vector<int> readEnds;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        lastArguments = QStringList{what, who, why, mode};
        int fds[2];
        if (::pipe(fds) != 0)
            return QDBusUnixFileDescriptor();
        readEnds.push_back(fds[0]);
        QDBusUnixFileDescriptor lock(fds[1]);  // keeps a copy of its own
        ::close(fds[1]);
        return lock;
    }

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};

TEST(LauncherEntryDBusTest, TellsDocksOfProgressVisibilityAndUrgency)
{
    SKIP_WITHOUT_SESSION_BUS();
    LauncherListener dock;
    QWidget window;
    TaskbarProgress taskbar(&window);

    taskbar.setShowInTaskbar(true);
    taskbar.setPosition(42);
    ASSERT_TRUE(dock.waitFor(2));
    EXPECT_EQ(dock.updates.back().uri, QStringLiteral("application://zandel.desktop"));
    EXPECT_DOUBLE_EQ(dock.updates.back().progress, 0.42);
    EXPECT_TRUE(dock.updates.back().visible);
    EXPECT_FALSE(dock.updates.back().urgent);

    // The status timer repeats the same values; docks hear of changes only.
    taskbar.setPosition(42);
    taskbar.setShowInTaskbar(true);
    taskbar.setPosition(250);
    ASSERT_TRUE(dock.waitFor(3));
    EXPECT_DOUBLE_EQ(dock.updates.back().progress, 1.0) << "positions stop at 100";
    QTest::qWait(50);
    EXPECT_EQ(dock.updates.size(), 3u);

    // A run that ends while the user looks elsewhere asks for attention
    // until the window is activated.
    taskbar.setShowInTaskbar(false);
    taskbar.setOverlayImageIndex(0);
    ASSERT_TRUE(dock.waitFor(5));
    EXPECT_FALSE(dock.updates.back().visible);
    EXPECT_TRUE(dock.updates.back().urgent);

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(dock.waitFor(6));
    EXPECT_FALSE(dock.updates.back().urgent);
}

TEST(LauncherEntryDBusTest, StatusDisplayDrivesTheTaskbarButtonThroughARun)
{
    SKIP_WITHOUT_SESSION_BUS();
    LauncherListener dock;
    RunRig rig;
    rig.runState.SetRunning(true);
    ChecksumFilePercent = 37.9f;
    rig.display->UpdateStatusbar();
    // Each change is its own signal; the last one tells the state.
    const auto lastIs = [&dock](double progress, bool visible, bool urgent) {
        return QTest::qWaitFor(
            [&] {
                return !dock.updates.empty() && dock.updates.back().progress == progress
                       && dock.updates.back().visible == visible && dock.updates.back().urgent == urgent;
            },
            5000);
    };
    EXPECT_TRUE(lastIs(0.37, true, false)) << "a run shows its truncated total";

    // The end of a run, with the window not active, hides the bar and asks
    // for attention.
    rig.runState.SetRunning(false);
    rig.display->UpdateStatusbar();
    EXPECT_TRUE(lastIs(0.0, false, true));
}

TEST(SleepGuardDBusTest, HoldsTheInhibitorLockOnlyWhileCritical)
{
    SKIP_WITHOUT_SESSION_BUS();
    FakeLogin1 login1;
    ASSERT_TRUE(login1.registered());
    SystemCriticalDBus guard(QDBusConnection::sessionBus());

    guard.SetIsCritical(true);
    ASSERT_TRUE(QTest::qWaitFor([&guard] { return guard.holdsLock(); }, 5000));
    EXPECT_EQ(login1.lastArguments, (QStringList{QStringLiteral("sleep:idle"), QStringLiteral("Zandel"),
                                                 QStringLiteral("Checking files"), QStringLiteral("block")}));
    EXPECT_TRUE(login1.lockHeld());

    guard.SetIsCritical(false);
    EXPECT_FALSE(guard.holdsLock());
    EXPECT_TRUE(QTest::qWaitFor([&login1] { return !login1.lockHeld(); }, 5000)) << "every copy of the lock is closed";
}

TEST(SleepGuardDBusTest, DropsALockThatArrivesAfterTheRunHasEnded)
{
    SKIP_WITHOUT_SESSION_BUS();
    FakeLogin1 login1;
    ASSERT_TRUE(login1.registered());
    SystemCriticalDBus guard(QDBusConnection::sessionBus());

    guard.SetIsCritical(true);
    guard.SetIsCritical(false);
    ASSERT_TRUE(QTest::qWaitFor([&login1] { return !login1.readEnds.empty(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&login1] { return !login1.lockHeld(); }, 5000));
    EXPECT_FALSE(guard.holdsLock());
}

TEST(SleepGuardDBusTest, WithoutTheServiceTheGuardStaysQuiet)
{
    SKIP_WITHOUT_SESSION_BUS();
    static QStringList said;
    said.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    {
        SystemCriticalDBus guard(QDBusConnection::sessionBus());
        guard.SetIsCritical(true);
        // The bus answers at once that nobody owns the name.
        QTest::qWait(100);
        EXPECT_FALSE(guard.holdsLock());
        guard.SetIsCritical(false);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
}

#include "dbus_test.moc"
