// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/updates/feed_request.h"

#include <QSslSocket>
#include <QTimer>

namespace orvane::app {
namespace {

using Kind = FeedRequest::Failure::Kind;

// A chunk's size line is a few hexadecimal digits; anything longer is no chunked body.
constexpr qint64 maxChunkLine = 1024;

// Returns the offset just past the blank line that ends the head, or -1 while there is none yet.
// Both CRLF and bare LF line ends are accepted, and the terminator found first wins. For example,
// "HTTP/1.1 200 OK\r\n\r\n{" has no "\n\n", so this returns 15 + 4 = 19, the offset of "{".
qint64 headEnd(const QByteArray& bytes) {
    const qint64 crlf = bytes.indexOf("\r\n\r\n");
    const qint64 lf = bytes.indexOf("\n\n");
    if (crlf < 0)
        return lf < 0 ? -1 : lf + 2;
    return lf < 0 || crlf + 2 < lf ? crlf + 4 : lf + 2;
}

} // namespace

// The socket's read buffer holds one byte more than the larger limit. That way Qt holds no more
// than a limit plus one byte, and the extra byte is how an overlong head or body shows.
FeedRequest::FeedRequest(const QUrl& address, const QByteArray& userAgent, FeedLimits limits,
                         Done done)
    : address_(address), userAgent_(userAgent), limits_(limits), done_(std::move(done)),
      socket_(std::make_unique<QSslSocket>()) {
    // Qt keeps no more than this from the network until it is read here.
    socket_->setReadBufferSize(std::max(limits_.headBytes, limits_.bodyBytes) + 1);
    // Every handler uses the socket as its context, so the destructor's disconnect() stops all of
    // them at once.
    QObject::connect(socket_.get(), &QSslSocket::readyRead, socket_.get(), [this] { readSome(); });
    QObject::connect(socket_.get(), &QSslSocket::disconnected, socket_.get(),
                     [this] { connectionClosed(); });
    QObject::connect(socket_.get(), &QSslSocket::errorOccurred, socket_.get(),
                     [this](QAbstractSocket::SocketError error) {
                         // A server closing its end is how a body without a length ends. It goes
                         // to the same path as disconnected, not to a network failure.
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             return connectionClosed();
                         // Any other socket error ends the request with Qt's own text for it.
                         finish(Failure{Kind::network, socket_->errorString()});
                     });
    const QString host = address_.host();
    // For https, the request waits for the TLS handshake (encrypted), not just the TCP connection.
    // The port defaults to 443 or 80 only when the address names none.
    if (address_.scheme() == "https") {
        QObject::connect(socket_.get(), &QSslSocket::encrypted, socket_.get(),
                         [this] { sendRequest(); });
        socket_->connectToHostEncrypted(host, quint16(address_.port(443)));
    } else {
        QObject::connect(socket_.get(), &QSslSocket::connected, socket_.get(),
                         [this] { sendRequest(); });
        socket_->connectToHost(host, quint16(address_.port(80)));
    }
}

// finished_ is set and the socket's signals are cut before abort(), so the abort cannot reach
// readSome or finish through a handler. A done call already queued by finish has the socket as its
// context, so it is dropped when the socket goes.
FeedRequest::~FeedRequest() {
    finished_ = true;
    socket_->disconnect();
    socket_->abort();
}

void FeedRequest::sendRequest() {
    // An IPv6 literal needs brackets in Host, and a port is added only when the address names one.
    QByteArray host = address_.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = "[" + host + "]";
    if (address_.port() != -1)
        host += ":" + QByteArray::number(address_.port());
    // The path keeps its query and drops the fragment. An address with no path asks for "/".
    const QByteArray path =
        address_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // Connection: close lets a body without Content-Length end with the connection. Identity
    // encoding keeps the body's bytes uncompressed, so the body limit counts the bytes the feed is
    // made of.
    socket_->write("GET " + (path.isEmpty() ? QByteArray("/") : path) +
                   " HTTP/1.1\r\n"
                   "Host: " +
                   host + "\r\nUser-Agent: " + userAgent_ +
                   "\r\nAccept: application/json\r\n"
                   "Accept-Encoding: identity\r\n"
                   "Connection: close\r\n\r\n");
}

// Never more is taken from the socket than the part being read may still have, plus one byte
// to tell that it has more.
void FeedRequest::readSome() {
    // The loop runs until the socket has nothing left or a result is reached. A read can complete
    // the head and leave body bytes in pending_, and those are handled in the same pass.
    while (!finished_) {
        // With headBytes 16384 and 100 bytes pending, the read asks for 16285 bytes. In the body,
        // maxChunkLine leaves room for chunk framing.
        const qint64 room =
            headRead_ ? limits_.bodyBytes - answer_.body.size() + maxChunkLine : limits_.headBytes;
        // At least one byte is always asked for, so a part already at its limit still shows
        // whether more follows.
        const QByteArray bytes = socket_->read(std::max<qint64>(room + 1 - pending_.size(), 1));
        if (bytes.isEmpty())
            return;
        pending_ += bytes;
        if (!headRead_)
            readHead();
        if (headRead_ && !finished_)
            chunked_ ? readChunks() : readBody();
    }
}

void FeedRequest::readHead() {
    const qint64 end = headEnd(pending_);
    // The head fails as soon as it ends past the limit, or is still unended with more than the
    // limit pending, without waiting for the rest.
    if (end > limits_.headBytes || (end < 0 && pending_.size() > limits_.headBytes))
        return finish(Failure{Kind::headTooLarge, {}});
    if (end < 0)
        return;
    // trimmed() drops the blank line that ends the head. Each line's own "\r" is trimmed where the
    // line is read.
    const QList<QByteArray> lines = pending_.left(end).trimmed().split('\n');
    // The status line is not counted, so with headerLines 100 a head of 101 lines passes and one
    // of 102 fails.
    if (lines.size() - 1 > limits_.headerLines)
        return finish(Failure{Kind::headTooLarge, {}});
    const QList<QByteArray> status = lines.front().trimmed().split(' ');
    bool numeric = false;
    // A status line without a numeric code, or without "HTTP/1.", is malformed.
    answer_.status = status.size() >= 2 ? status[1].toInt(&numeric) : 0;
    if (!status.front().startsWith("HTTP/1.") || !numeric)
        return finish(
            Failure{Kind::malformed, QString::fromLatin1(lines.front().trimmed().left(80))});
    answer_.reasonPhrase = QString::fromLatin1(status.mid(2).join(' '));
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QByteArray& line = lines[at];
        // Lines without a colon, or starting with one, are skipped. A header given twice keeps its
        // last value.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length_ = value.toLongLong(&numeric);
        else if (name == "transfer-encoding")
            chunked_ = value.toLower().contains("chunked");
        else if (name == "location")
            answer_.location = address_.resolved(QUrl::fromEncoded(value));
        // numeric is checked only for content-length, whose value set it just above.
        if (name == "content-length" && (!numeric || length_ < 0))
            return finish(Failure{Kind::malformed, QString::fromLatin1(line.left(80))});
    }
    // pending_ now starts at the body's first byte, if any arrived with the head.
    pending_.remove(0, end);
    headRead_ = true;
    // A chunked body ignores any Content-Length.
    if (chunked_)
        length_ = -1;
    if (length_ > limits_.bodyBytes)
        return finish(Failure{Kind::bodyTooLarge, {}});
    // Status 204, 304, any 1xx status and length 0 end the answer with the head.
    const bool noBody = answer_.status == 204 || answer_.status == 304 ||
                        (answer_.status >= 100 && answer_.status < 200) || length_ == 0;
    if (noBody)
        finish(answer_);
}

void FeedRequest::readBody() {
    // The answer ends only once the announced length is reached. With no length it ends when the
    // connection closes.
    answer_.body += pending_;
    pending_.clear();
    if (answer_.body.size() > limits_.bodyBytes)
        return finish(Failure{Kind::bodyTooLarge, {}});
    if (length_ >= 0 && answer_.body.size() >= length_) {
        // Bytes past the announced length are dropped. With length 10 and 12 bytes read, 10 are
        // kept.
        answer_.body.truncate(length_);
        finish(answer_);
    }
}

// Each chunk is its size line (hexadecimal, maybe with extensions), its bytes and a line end; a
// chunk of size 0 ends the body, and its trailer is not read.
void FeedRequest::readChunks() {
    while (!finished_) {
        if (chunkLeft_ < 0) {
            // A size line must end within maxChunkLine bytes, or the body is malformed.
            const qsizetype lineEnd = pending_.indexOf('\n');
            if (lineEnd < 0) {
                if (pending_.size() > maxChunkLine)
                    finish(Failure{Kind::malformed, "a chunk's size line"});
                return;
            }
            bool numeric = false;
            // Extensions after ";" are dropped and trimmed() removes the "\r". For example,
            // "1a;x=y\r\n" gives 26, so 28 bytes are awaited.
            const QByteArray size = pending_.left(lineEnd).split(';').front().trimmed();
            chunkLeft_ = size.toLongLong(&numeric, 16);
            pending_.remove(0, lineEnd + 1);
            if (!numeric || chunkLeft_ < 0)
                return finish(Failure{Kind::malformed, QString::fromLatin1(size.left(80))});
            if (chunkLeft_ == 0)
                return finish(answer_);
            // The limit is checked against the announced chunk size, before its bytes arrive.
            if (answer_.body.size() + chunkLeft_ > limits_.bodyBytes)
                return finish(Failure{Kind::bodyTooLarge, {}});
            // The chunk's line end is counted as two more bytes of it.
            chunkLeft_ += 2;
        }
        const qint64 take = std::min<qint64>(chunkLeft_, pending_.size());
        answer_.body += pending_.left(take);
        pending_.remove(0, take);
        chunkLeft_ -= take;
        if (chunkLeft_ > 0)
            return;
        // The chunk's last two bytes, taken into the body with it, must be CRLF and are chopped
        // off again.
        if (!answer_.body.endsWith("\r\n"))
            return finish(Failure{Kind::malformed, "a chunk's end"});
        answer_.body.chop(2);
        chunkLeft_ = -1;
    }
}

void FeedRequest::connectionClosed() {
    if (finished_)
        return;
    // Bytes may still wait unread when the close is seen, so they are read before the answer is
    // judged.
    readSome();
    if (finished_)
        return;
    // Only a plain body without Content-Length may end with the connection. A close anywhere else
    // means the answer was cut short.
    if (headRead_ && !chunked_ && length_ < 0)
        return finish(answer_);
    finish(Failure{Kind::network, QObject::tr("The connection closed before the answer ended.")});
}

// Told once the caller's signal has returned: the socket is not destroyed under its own feet.
void FeedRequest::finish(const std::variant<Answer, Failure>& result) {
    // Only the first result counts. Later socket events and a second finish are ignored.
    if (finished_)
        return;
    finished_ = true;
    socket_->disconnect();
    // The done function is copied into the call, so it runs even though the call refers to nothing
    // else in the request.
    QTimer::singleShot(0, socket_.get(), [done = done_, result] { done(result); });
}

} // namespace orvane::app
