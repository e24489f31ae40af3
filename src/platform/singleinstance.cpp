// SPDX-License-Identifier: GPL-3.0-or-later
#include "singleinstance.h"

#include "xdgfolders.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// What connecting to a socket file tells about it: a stale socket refuses
// at once, a live one accepts even before its owner calls accept.
constexpr int probeTimeoutMs = 1000;
// The receiver's read buffer per connection, so that a client flooding
// the socket is cut off after the header's limit, not after the flood.
constexpr qint64 readChunkBytes = 64 * 1024;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Counts encoded bytes, not characters, plus one for the closing null: with the 108 bytes Linux
// gives sun_path, a path of 107 bytes fits and one of 108 does not.
bool fitsSocketAddress(const QString& path)
{
    return encoded(path).size() + 1 <= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path));
}

// The user id keeps the sockets of different users apart.
QString socketFileName()
{
    return QStringLiteral("zandel-%1.sock").arg(::getuid());
}

// A folder only this user can enter: others could otherwise replace the
// socket or listen in its place.
bool isPrivateFolder(const QString& folder)
{
    // A relative path would depend on the current folder, so two starts could look in different
    // places. An empty path ends here too.
    if (!folder.startsWith(u'/'))
        return false;
    // stat follows a link, so the folder it leads to is judged. Mode 0700 passes; 0750 leaves 050
    // under the mask and fails.
    struct stat st {};
    return ::stat(encoded(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
}

// The fallback folder: made when missing; an existing entry must be a real
// folder (not a link) of this user, whose mode is then tightened.
bool preparePrivateFolder(const QString& folder)
{
    const QByteArray path = encoded(folder);
    // An existing entry is no failure yet; the checks below decide whether it can be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Owner and mode are checked and changed through this one descriptor, so they concern the same
    // folder even if the path is given to another entry meanwhile. O_NOFOLLOW makes a link fail
    // here.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
    // The mask takes in the set-id and sticky bits, so 02700 is also brought back to 0700.
    if (ok && (st.st_mode & 07777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// Held while a start looks at the socket file and replaces it, so that two
// starts cannot both find it stale and remove each other's socket.
class SocketFileLock {
public:
    // Waits until another holder lets go. The lock belongs to the open descriptor, so the kernel
    // drops it when a holder dies and no stale lock is left behind.
    explicit SocketFileLock(const QString& socketPath)
    {
        const QByteArray path = encoded(socketPath + QStringLiteral(".lock"));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    // Closing the descriptor releases the lock. The lock file stays: if it were removed, two
    // starts could each lock a different file of the same name.
    ~SocketFileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    SocketFileLock(const SocketFileLock&) = delete;
    SocketFileLock& operator=(const SocketFileLock&) = delete;

private:
    int m_fd = -1;
};

// Only Stale allows the file to be removed; Foreign also stands for everything that could not be
// judged.
enum class SocketFileState { Missing, Live, Stale, Foreign };

SocketFileState inspectSocketFile(const QString& socketPath)
{
    struct stat st {};
    // Only ENOENT proves that nothing is there; any other error leaves the path alone.
    if (::lstat(encoded(socketPath).constData(), &st) != 0)
        return errno == ENOENT ? SocketFileState::Missing : SocketFileState::Foreign;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
        return SocketFileState::Foreign;
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(probeTimeoutMs)) {
        probe.abort();
        return SocketFileState::Live;
    }
    // Only a refused connection shows that nobody listens. A timeout or another error must not
    // lead to removal, since a listener may still be there.
    return probe.error() == QLocalSocket::ConnectionRefusedError ? SocketFileState::Stale : SocketFileState::Foreign;
}

}  // namespace

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPathFor(const QString& runtimeDir, const QString& fallbackBase)
{
    if (isPrivateFolder(runtimeDir)) {
        const QString path = runtimeDir + u'/' + socketFileName();
        // A runtime folder whose path is too long is passed over in favour of the fallback.
        if (fitsSocketAddress(path))
            return path;
    }
    if (!fallbackBase.startsWith(u'/'))
        return {};
    const QString folder = fallbackBase + QStringLiteral("/zandel-%1").arg(::getuid());
    const QString path = folder + u'/' + socketFileName();
    // The length is tested first, so no folder is created for a path that could not be used
    // anyway.
    if (!fitsSocketAddress(path) || !preparePrivateFolder(folder))
        return {};
    return path;
}

QString SingleInstance::defaultSocketPath()
{
    return socketPathFor(xdgFolder(XdgFolder::RuntimeDir), QStringLiteral("/tmp"));
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

// Runs a local event loop until one of the socket or timer handlers calls finish. The result tells
// claimOrHandOver whether it may try to serve the socket itself.
SingleInstance::SendResult SingleInstance::send(const HandOverMessage& message, int timeoutMs)
{
    const QByteArray frame = encodeHandOverFrame(message);
    if (frame.isEmpty())
        return SendResult::TooLarge;
    if (m_socketPath.isEmpty())
        return SendResult::NoInstance;

    // Declared before the loop and so destroyed after it: the handlers have the loop as their
    // context and are already disconnected when the socket goes.
    QLocalSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool finished = false;
    bool connected = false;
    SendResult result = SendResult::NoAnswer;
    QByteArray reply;
    const QByteArray ack = handOverAcknowledgement();
    const QByteArray busy = handOverBusyAnswer();
    // The first outcome wins. Later signals, such as the disconnect after a complete answer or the
    // one caused by abort below, cannot change it.
    const auto finish = [&](SendResult r) {
        if (finished)
            return;
        finished = true;
        result = r;
        loop.quit();
    };

    // The acknowledgement may arrive together with the receiver's close, so
    // every way the connection ends looks for it first.
    const auto takeReply = [&] {
        if (!socket.isOpen() || socket.bytesAvailable() <= 0)
            return;
        // The answer may come in pieces, so only the bytes still lacking are read. Both answers
        // are compared at the acknowledgement's length, so they must be equally long.
        reply.append(socket.read(ack.size() - reply.size()));
        if (reply.size() == ack.size()) {
            finish(reply == ack    ? SendResult::Delivered
                   : reply == busy ? SendResult::Busy
                                   : SendResult::NoAnswer);
        }
    };
    // Shared by error, disconnect and timeout. Whether the connection ever stood separates a
    // silent listener from an absent one.
    const auto ended = [&] {
        takeReply();
        finish(connected ? SendResult::NoAnswer : SendResult::NoInstance);
    };
    connect(&socket, &QLocalSocket::connected, &loop, [&] {
        connected = true;
        socket.write(frame);
        socket.flush();
    });
    connect(&socket, &QLocalSocket::readyRead, &loop, takeReply);
    connect(&socket, &QLocalSocket::errorOccurred, &loop, ended);
    connect(&socket, &QLocalSocket::disconnected, &loop, ended);
    connect(&timer, &QTimer::timeout, &loop, ended);

    socket.connectToServer(m_socketPath);
    // Covers a connection attempt that failed at once without a handler having recorded it.
    if (!finished && socket.state() == QLocalSocket::UnconnectedState)
        finish(SendResult::NoInstance);
    // Handlers can already run inside connectToServer. A quit before exec has no effect, so
    // entering the loop after finish would wait for the timer for nothing.
    if (!finished) {
        // One limit for the rest of the exchange; it is not restarted when part of the answer
        // arrives.
        timer.start(timeoutMs);
        loop.exec();
    }
    socket.abort();
    return result;
}

SingleInstance::ListenResult SingleInstance::listen()
{
    if (isListening())
        return ListenResult::Listening;
    if (m_socketPath.isEmpty())
        return ListenResult::Unavailable;

    // Held until the function returns, so that inspecting, removing and binding form one step for
    // other starts.
    SocketFileLock lock(m_socketPath);
    switch (inspectSocketFile(m_socketPath)) {
    case SocketFileState::Live:
        return ListenResult::OtherInstance;
    case SocketFileState::Foreign:
        return ListenResult::Unavailable;
    case SocketFileState::Stale:
        if (::unlink(encoded(m_socketPath).constData()) != 0)
            return ListenResult::Unavailable;
        break;
    case SocketFileState::Missing:
        break;
    }

    // The unique_ptr deletes the server on the early returns below. After release the QObject
    // parent owns it, and m_server is set only once everything has succeeded.
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath))
        return server->serverError() == QAbstractSocket::AddressInUseError ? ListenResult::OtherInstance
                                                                             : ListenResult::Unavailable;
    // Only the user connects; execute permission means nothing on a socket.
    if (::chmod(encoded(m_socketPath).constData(), 0600) != 0) {
        server->close();
        return ListenResult::Unavailable;
    }
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return ListenResult::Listening;
}

// Example of a lost race: send finds no instance, listen then reports another one, and the second
// round delivers the message to it.
SingleInstance::StartRole SingleInstance::claimOrHandOver(bool allowedToHandOver, const HandOverMessage& message,
                                                          int timeoutMs)
{
    bool handOverWanted = allowedToHandOver;
    // A second round only follows a lost race for the socket; a third
    // would mean the other start keeps vanishing, so this one runs alone.
    for (int round = 0; round < 2; ++round) {
        if (handOverWanted) {
            switch (send(message, timeoutMs)) {
            case SendResult::Delivered:
                return StartRole::HandedOver;
            case SendResult::Busy:
                return StartRole::Refused;
            case SendResult::NoAnswer:
                // Something holds the socket but stays silent, so listening there would not
                // succeed either.
                return StartRole::Alone;
            case SendResult::TooLarge:
                // Sending again would fail the same way. This start may still serve the socket,
                // but gives up if another instance holds it.
                handOverWanted = false;
                break;
            case SendResult::NoInstance:
                // unused
                break;
            }
        }
        switch (listen()) {
        case ListenResult::Listening:
            return StartRole::Serving;
        case ListenResult::Unavailable:
            return StartRole::Alone;
        case ListenResult::OtherInstance:
            if (!handOverWanted)
                return StartRole::Alone;
            break;
        }
    }
    return StartRole::Alone;
}

// One signal may stand for several waiting connections, so the queue is emptied. Each connection
// carries one message and has its own buffer and timer.
void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(readChunkBytes);
        // Shared with the readyRead handler, which keeps the buffer alive between calls.
        auto received = std::make_shared<QByteArray>();
        // As a child of the socket the timer goes with it and cannot fire for a deleted
        // connection.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, &QLocalSocket::abort);
        // Deleted later, because the signal comes from within the socket's own code.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received, timer] {
            // A frame may arrive in several parts, so the whole buffer is examined again after
            // each one.
            received->append(socket->readAll());
            HandOverMessage message;
            switch (readHandOverFrame(*received, message)) {
            case HandOverFrameStatus::Incomplete:
                return;
            case HandOverFrameStatus::Invalid:
                disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
                socket->abort();
                return;
            case HandOverFrameStatus::Complete:
                break;
            }
            // Anything sent after the first complete frame is ignored, so one connection cannot
            // raise handOver twice.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            timer->stop();
            received->clear();
            // Without a busy test each valid message is acknowledged.
            const bool busy = m_busyTest && m_busyTest(message);
            socket->write(busy ? handOverBusyAnswer() : handOverAcknowledgement());
            // Unlike abort, this lets the pending answer go out before the connection closes.
            socket->disconnectFromServer();
            QMetaObject::invokeMethod(
                this, [this, message] { emit handOver(message.code, message.params); }, Qt::QueuedConnection);
        });
        // Started once and not renewed by arriving data, so a slow sender gets no extra time.
        timer->start(receiveTimeoutMs);
    }
}
