// SPDX-License-Identifier: GPL-3.0-or-later
// The settings location label shows the settings file in the file manager,
// played here by a fake org.freedesktop.FileManager1 on a private session
// bus (ctest runs these under dbus-run-session).

#include "filemanager.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Checks which D-Bus method showItemInFileManager calls for a missing file and for an existing
// one. The fake service lives in the test's own process, on a named connection of its own, and
// appends a line to calls for each request it gets. The test calls the function twice, creates the
// file in between, and compares the recorded lines in order.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // The object is exported before the name is claimed, so a caller that sees the name also finds
    // the object. The claim fails when the name already has another owner, which is why the test
    // asserts registered() first.
    FakeFileManager()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("zandel-test-filemanager")))
    {
        m_bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this, QDBusConnection::ExportAllSlots);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    ~FakeFileManager() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    bool registered() const { return m_registered; }
    QStringList calls;  // "method uri"

public slots:
    void ShowItems(const QStringList& uris, const QString&) { calls.append(QStringLiteral("ShowItems ") + uris.join(u' ')); }
    void ShowFolders(const QStringList& uris, const QString&)
    {
        calls.append(QStringLiteral("ShowFolders ") + uris.join(u' '));
    }

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};

namespace {

TEST(FileManagerDBusTest, AnExistingFileIsSelectedAndAMissingOneHasItsFolderShown)
{
    // A missing bus normally skips the test. With the variable set it is a failure, so a run that
    // promises a bus can't pass by skipping.
    if (!QDBusConnection::sessionBus().isConnected()) {
        if (qEnvironmentVariableIsSet("ZANDEL_REQUIRE_SESSION_BUS"))
            FAIL() << "no D-Bus session bus under dbus-run-session";
        GTEST_SKIP() << "no D-Bus session bus; ctest runs these tests under dbus-run-session";
    }
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.registered());
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Zandel/zandel.ini"));
    // Only the folder exists at the first call, which must therefore fall back to ShowFolders.
    QDir().mkpath(dir.filePath(QStringLiteral("Zandel")));

    EXPECT_TRUE(showItemInFileManager(ini));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(showItemInFileManager(ini));
    // The whole list is compared, so an extra, repeated or swapped call fails too.
    EXPECT_EQ(fileManager.calls,
              (QStringList{QStringLiteral("ShowFolders ") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("Zandel"))).toString(),
                           QStringLiteral("ShowItems ") + QUrl::fromLocalFile(ini).toString()}));
}

}  // namespace

#include "filemanager_dbus_test.moc"
