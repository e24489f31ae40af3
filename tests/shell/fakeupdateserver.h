// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A loopback HTTP server for the update check's tests.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// An HTTP server on the loopback address with one canned behaviour. It
// counts connections, so a test sees whether the program called at all.
class FakeServer : public QObject {
public:
    // Reply sends the canned bytes and closes, Silent takes the request and leaves the client
    // waiting, and Stream sends a body without an announced end.
    enum class Mode { Reply, Silent, Stream };

    FakeServer(Mode mode, QByteArray reply = {}) : m_mode(mode), m_reply(std::move(reply))
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url(const char* path = "/update.ini") const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
    }

    int connections = 0;
    qint64 streamed = 0;

private:
    void answer(QTcpSocket* socket)
    {
        // A request may arrive in pieces, so the bytes are gathered per socket until the blank
        // line that ends the headers. The answered property keeps later bytes from starting a
        // second reply.
        m_request[socket] += socket->readAll();
        if (!m_request[socket].contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        if (m_mode == Mode::Silent)
            return;
        if (m_mode == Mode::Reply) {
            socket->write(m_reply);
            socket->disconnectFromHost();
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n[Zandel]\r\n");
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            // The ceiling is 10 << 20 = 10485760 bytes. 640 chunks of 16384 reach it exactly,
            // which isn't above it, so one more goes out and streamed stops at 10502144.
            if (socket->state() != QAbstractSocket::ConnectedState || streamed > (10 << 20))
                return;
            const QByteArray chunk(16 * 1024, ';');
            socket->write(chunk);
            streamed += chunk.size();
        });
        timer->start(1);
    }

    Mode m_mode;
    QByteArray m_reply;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_request;
};

// Content-Length is the body's size in bytes, so the client can tell a complete body from a
// truncated one.
inline QByteArray okReply(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

