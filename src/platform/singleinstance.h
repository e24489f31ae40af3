// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "handovermessage.h"

#include <QByteArrayList>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One running instance per user: the first start serves a local socket in
// the user's private runtime folder, and a later start that must not run
// hands its parameters (or its wish to see the window) over that socket and
// ends. Whatever goes wrong on the way, a start that finds no instance to
// answer it runs as an instance of its own.
//
// The order at start-up, with allowedToHandOver when the settings file
// exists and multiple instances are not allowed:
//
//   SingleInstance instance(SingleInstance::defaultSocketPath());
//   switch (instance.claimOrHandOver(allowedToHandOver, message)) {
//   case SingleInstance::StartRole::HandedOver: return 0;
//   case SingleInstance::StartRole::Refused: tell the user; return 1;
//   ...
//   }
//   instance.setBusyTest(...);
//   connect(&instance, &SingleInstance::handOver, window, ...);
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class SendResult {
        Delivered,   // the running instance acknowledged the message
        Busy,        // the running instance got the message but is busy and drops it
        NoInstance,  // nobody listens on the socket (or there is no usable socket)
        NoAnswer,    // a listener took the connection but did not acknowledge in time
        TooLarge,    // the message breaks the frame's limits and was not sent
    };
    enum class ListenResult {
        Listening,
        OtherInstance,  // a live instance already serves the socket
        Unavailable,    // no private folder, or the socket path is taken by something else
    };
    enum class StartRole {
        HandedOver,  // the running instance took the message: this start ends
        Refused,     // the running instance is busy and dropped it: this start ends unheard
        Serving,     // this start is the instance and serves the socket
        Alone,       // this start runs on its own without serving the socket
    };

    static constexpr int defaultTimeoutMs = 3000;
    // A connection that has not sent a whole frame by then is dropped, so a
    // client that stalls cannot hold the receiver's memory.
    static constexpr int receiveTimeoutMs = 5000;

    // An empty socketPath makes every send find no instance and every
    // listen fail, so the program simply runs on its own.
    explicit SingleInstance(const QString& socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket of the user: "zandel-<uid>.sock" in runtimeDir when that is
    // an absolute path to a folder owned by the user alone; else in the
    // folder "zandel-<uid>" under fallbackBase, created with mode 0700 and
    // used only while it is a real folder owned by the user (its mode is
    // tightened to 0700). Empty when neither is usable or the path is too
    // long for a socket address.
    static QString socketPathFor(const QString& runtimeDir, const QString& fallbackBase);
    // From $XDG_RUNTIME_DIR, falling back to /tmp.
    static QString defaultSocketPath();

    QString socketPath() const { return m_socketPath; }
    bool isListening() const;

    // Sends one message and waits for the answer, letting events run
    // meanwhile (so a listener in this process can answer).
    SendResult send(const HandOverMessage& message, int timeoutMs = defaultTimeoutMs);

    // Asked for every valid message as it arrives: true when the instance
    // is too busy to act on it, so the sender learns that its request was
    // dropped. The message is still passed on through handOver.
    using BusyTest = std::function<bool(const HandOverMessage&)>;
    void setBusyTest(BusyTest test) { m_busyTest = std::move(test); }

    // Serves the socket, readable and writable by the user alone. A socket
    // file that no listener answers is left over from an instance that died:
    // it is removed first. A file at the path that is not a socket of this
    // user is never touched.
    ListenResult listen();

    // The start-up decision. With allowedToHandOver the message goes to a
    // running instance when one answers; otherwise, or when none does, this
    // start serves the socket if it can. When two starts race, the loser of
    // the socket tries its hand-over again.
    StartRole claimOrHandOver(bool allowedToHandOver, const HandOverMessage& message,
                              int timeoutMs = defaultTimeoutMs);

signals:
    // A valid message arrived and was answered. Emitted from the event
    // loop after the connection's own handling has ended, so a receiver may
    // open dialogs or start work.
    void handOver(int code, const QByteArrayList& params);

private:
    void acceptConnections();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    BusyTest m_busyTest;
};
