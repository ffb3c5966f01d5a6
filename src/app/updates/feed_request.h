// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One GET of the release feed over HTTP/1.1 (TLS for https), on a socket of its own, with every
// part of the answer bounded as it arrives: the status line and header lines together, their
// number, and the body. Qt's own HTTP client reads an answer's headers without a bound, a byte a
// call in its network thread, so that a server sending megabytes of headers held a check for
// half a minute of CPU. The answer is read no further than its limits: nothing that a server
// sends costs more than a feed may.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <variant>

class QSslSocket;

namespace orvane::app {

// How much of an answer is read at the most.
struct FeedLimits {
    // The status line and every header line, with their line ends.
    qint64 headBytes = 16 * 1024;
    int headerLines = 100;
    qint64 bodyBytes = 64 * 1024;
};

class FeedRequest {
public:
    struct Answer {
        int status = 0;
        // The status line's words after the code ("Not Found").
        QString reasonPhrase;
        // The Location header, resolved against the address; empty without one.
        QUrl location;
        QByteArray body;
    };
    struct Failure {
        enum class Kind { network, headTooLarge, bodyTooLarge, malformed };
        Kind kind;
        QString detail;
    };
    using Done = std::function<void(const std::variant<Answer, Failure>& result)>;

    // Starts at once; done runs once, on this thread, unless the request is destroyed first.
    FeedRequest(const QUrl& address, const QByteArray& userAgent, FeedLimits limits, Done done);
    ~FeedRequest();
    FeedRequest(const FeedRequest&) = delete;
    FeedRequest& operator=(const FeedRequest&) = delete;

private:
    void sendRequest();
    void readSome();
    void readHead();
    void readBody();
    void readChunks();
    void connectionClosed();
    void finish(const std::variant<Answer, Failure>& result);

    QUrl address_;
    QByteArray userAgent_;
    FeedLimits limits_;
    Done done_;
    std::unique_ptr<QSslSocket> socket_;
    // What has arrived and is not taken yet: the head while it is read, then the body's bytes.
    QByteArray pending_;
    bool headRead_ = false;
    bool chunked_ = false;
    // The announced length of the body, or -1 when it ends with the connection.
    qint64 length_ = -1;
    // The bytes of the current chunk still to come, with its line end; -1 while its size line is
    // read.
    qint64 chunkLeft_ = -1;
    bool finished_ = false;
    Answer answer_;
};

} // namespace orvane::app
