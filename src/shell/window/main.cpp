// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "inifile.h"
#include "settingsfile.h"
#include "singleinstance.h"
#include "systemblock.h"
#include "systemcriticaldbus.h"
#include "zandelmainfrm.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the pipe that turns a termination signal into an event.
int signalWriteEnd = -1;

void onTerminationSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP close the window, so the settings are written
// and a running check stops cleanly. Nothing is asked: nobody may be there
// to answer, as when the session ends.
void closeOnTerminationSignals(TZandelMainFrm* window)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return;
    signalWriteEnd = fds[0];
    auto* notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window, fd = fds[1]] {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        window->terminationRequested();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    returnLargeAllocationsToSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandel"));
    QApplication::setDesktopFileName(QStringLiteral("zandel"));
    // Desktops without a theme of their own still get the freedesktop icons.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    const QStringList params = absoluteParameters(commandLineParameters(argc, argv));
    setCommandLineParameters(params);

    // A second start hands its parameters to the running window when the
    // settings say a single instance is wanted.
    bool allowedToHandOver = false;
    {
        std::unique_ptr<TIniFile> ini;
        CheckIniFileLoc(ini);
        allowedToHandOver = QFile::exists(ini->FileName())
                            && !ini->ReadBool(QString::fromLatin1(kSectionOptions),
                                              QStringLiteral("AllowMultipleInstances"), true);
    }
    SingleInstance instance(SingleInstance::defaultSocketPath());
    switch (instance.claimOrHandOver(allowedToHandOver, handOverMessage(params))) {
    case SingleInstance::StartRole::HandedOver:
        return 0;
    case SingleInstance::StartRole::Refused:
        // The running window came to the front but did not take the
        // request; whoever started this one must learn that.
        std::fputs("zandel: the running Zandel window is busy and did not take the request\n", stderr);
        return 1;
    case SingleInstance::StartRole::Serving:
    case SingleInstance::StartRole::Alone:
        break;
    }

    SystemCriticalDBus sleepGuard;
    TZandelMainFrm::StartParameters start;
    start.params = params;
    start.sleepGuard = &sleepGuard;
    TZandelMainFrm window(std::move(start));
    instance.setBusyTest([&window](const HandOverMessage& message) {
        return message.code == WM_REMOTECOMMANDLINE && window.refusesRemoteCommandLine();
    });
    QObject::connect(&instance, &SingleInstance::handOver, &window, &TZandelMainFrm::handOverReceived);
    // The program ends once the window has closed and any run has unwound.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &TZandelMainFrm::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    closeOnTerminationSignals(&window);
    window.showAtStart();
    return QApplication::exec();
}
