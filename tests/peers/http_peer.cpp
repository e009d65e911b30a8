// The loopback HTTP peer.
#include "peers/http_peer.h"

namespace {

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Reads up to the blank line ending the head; false when the client goes or sends too much.
bool read_head(TPeerConnection& c, QByteArray& head) {
    char ch = 0;
    while (head.size() < 64 * 1024) {
        if (!c.read_exact(&ch, 1)) return false;
        head.append(ch);
        if (head.endsWith("\r\n\r\n")) return true;
    }
    return false;
}

}  // namespace

QByteArray THttpPeerRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

THttpPeer::THttpPeer(Responder responder, SSL_CTX* tls)
    : tls_(tls != nullptr),
      responder_(std::move(responder)),
      server_([this](TPeerConnection& c) { serve(c); }, tls) {}

THttpPeer::~THttpPeer() {
    server_.stop();
}

QString THttpPeer::url(const QString& path_and_query) const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(port()) +
           path_and_query;
}

void THttpPeer::set_responder(Responder responder) {
    std::lock_guard g(lock_);
    responder_ = std::move(responder);
}

std::vector<THttpPeerRequest> THttpPeer::requests() const {
    std::lock_guard g(lock_);
    return requests_;
}

int THttpPeer::request_count() const {
    std::lock_guard g(lock_);
    return int(requests_.size());
}

void THttpPeer::serve(TPeerConnection& c) {
    QByteArray head;
    if (!read_head(c, head)) return;
    THttpPeerRequest request;
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool ok = false;
    const qint64 length = request.header("Content-Length").toLongLong(&ok);
    if (ok && length > 0) {
        if (length > 16 * 1024 * 1024) return;
        request.body.resize(length);
        if (!c.read_exact(request.body.data(), length)) return;
    }
    Responder responder;
    {
        std::lock_guard g(lock_);
        requests_.push_back(request);
        responder = responder_;
    }
    const THttpPeerReply reply = responder ? responder(request) : THttpPeerReply{};
    switch (reply.mode) {
        case THttpPeerMode::silent:
            c.pause(-1);
            return;
        case THttpPeerMode::close:
            c.close();
            return;
        case THttpPeerMode::slow:
            c.pause(reply.delay_ms);
            break;
        case THttpPeerMode::answer:
            break;
    }
    if (c.stopping()) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) +
                     "\r\nContent-Type: " + reply.content_type +
                     "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + reply.body;
    c.write(out);
}

THttpPeer::Responder http_reply(int status, const QByteArray& body, THttpPeerMode mode,
                                int delay_ms) {
    return [=](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.status = status;
        reply.body = body;
        reply.mode = mode;
        reply.delay_ms = delay_ms;
        return reply;
    };
}
