// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

// Permission cases mean nothing to the super-user, whom no mode bit stops,
// and the tests often run as root (CI does). There such a test runs again
// in a fresh run of its own test program as the user nobody, through
// setpriv, and this process reports that run's outcome. The test body then
// makes its folders as that user, so they are its own to lock.
//
// Use at the top of the test body: RUN_AS_UNPRIVILEGED_USER();
// When the test is not run as root, the body simply runs here.
#define RUN_AS_UNPRIVILEGED_USER()                                                                                    \
    do {                                                                                                              \
        if (!::unprivilegedrun::bodyRunsHere())                                                                       \
            return;                                                                                                   \
    } while (false)

namespace unprivilegedrun {

// Set in the environment of the run as nobody.
inline constexpr char kMarker[] = "ZANDEL_TEST_UNPRIVILEGED";

inline void rerunCurrentTestAsNobody()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString fullName = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "running as root, and setpriv (util-linux) is missing to run as nobody";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kMarker), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // nobody need not be able to enter the folder the tests were started in.
    child.setWorkingDirectory(QDir::tempPath());
    child.start(setpriv, {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_color=no"), QStringLiteral("--gtest_filter=") + fullName});
    ASSERT_TRUE(child.waitForStarted(-1)) << child.errorString().toStdString();
    child.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(child.readAll());
    const bool exitedCleanly = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;

    if (exitedCleanly && output.contains(QStringLiteral("[  SKIPPED ] ") + fullName))
        GTEST_SKIP() << "skipped as nobody:\n" << output.toStdString();
    EXPECT_TRUE(exitedCleanly && output.contains(QStringLiteral("[       OK ] ") + fullName))
        << "the run as nobody did not pass (exit code " << child.exitCode() << "):\n"
        << output.toStdString();
}

// True when the caller is to run the test body itself: it is not root. As
// root, runs the test as nobody instead and returns false.
inline bool bodyRunsHere()
{
    if (::geteuid() != 0)
        return true;
    if (qEnvironmentVariableIsSet(kMarker)) {
        ADD_FAILURE() << "still root after setpriv dropped to nobody";
        return false;
    }
    rerunCurrentTestAsNobody();
    return false;
}

}  // namespace unprivilegedrun
