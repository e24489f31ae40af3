// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform cannot pass a fixed-size window's size hints on
// or raise a window, and says so each time; the notes say nothing about
// the program.
void messageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")
        || message == QLatin1String("This plugin does not support raise()"))
        return;
    defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    // Widget tests run without a display and never touch the real home:
    // settings, trash and runtime files all land in a folder of their own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const auto setPath = [&home](const char* variable, const char* relative) {
        const QString path = home.filePath(QString::fromLatin1(relative));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    };
    setPath("HOME", ".");
    setPath("XDG_CONFIG_HOME", ".config");
    setPath("XDG_DATA_HOME", ".local/share");
    setPath("XDG_CACHE_HOME", ".cache");
    setPath("XDG_STATE_HOME", ".local/state");
    setPath("XDG_RUNTIME_DIR", "runtime");
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    defaultHandler = qInstallMessageHandler(messageFilter);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zandel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
