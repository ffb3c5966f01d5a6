// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A web server inside the test, on an address of this machine: it answers every request with
// the response set last, or holds it unanswered until the test lets it go.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <map>
#include <utility>
#include <vector>

namespace orvane::testing {

class FeedServer {
public:
    struct Response {
        QByteArray status = "200 OK";
        QByteArray headers = "Content-Type: application/json\r\n";
        QByteArray body;
        // Without a length the body ends when the connection closes.
        bool announceLength = true;
    };

    explicit FeedServer(const QHostAddress& address = QHostAddress::LocalHost) {
        server_.listen(address, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    }

    bool listening() const { return server_.isListening(); }
    QUrl url(const QString& path = "/feed.json") const {
        QUrl url;
        url.setScheme("http");
        url.setHost(server_.serverAddress().toString());
        url.setPort(server_.serverPort());
        url.setPath(path);
        return url;
    }

    void answer(const QByteArray& body) { response_ = {.body = body}; }
    void answer(Response response) { response_ = std::move(response); }
    // Requests read from now on wait for answerHeld.
    void hold() { holding_ = true; }
    void answerHeld() {
        holding_ = false;
        for (QTcpSocket* socket : std::exchange(held_, {}))
            respond(socket);
    }
    int connections() const { return connections_; }

private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections_;
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { read(socket); });
        }
    }
    void read(QTcpSocket* socket) {
        QByteArray& request = requests_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        if (holding_)
            return held_.push_back(socket);
        respond(socket);
    }
    // The body's own length, unless the response's headers announce another (or none).
    void respond(QTcpSocket* socket) {
        const QByteArray length =
            response_.headers.contains("Content-Length") || !response_.announceLength
                ? QByteArray()
                : "Content-Length: " + QByteArray::number(response_.body.size()) + "\r\n";
        socket->write("HTTP/1.1 " + response_.status + "\r\n" + response_.headers + length +
                      "Connection: close\r\n\r\n" + response_.body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    Response response_;
    bool holding_ = false;
    std::vector<QTcpSocket*> held_;
    std::map<QTcpSocket*, QByteArray> requests_;
    int connections_ = 0;
};

} // namespace orvane::testing
