// The loopback HTTP peer.
#include "peers/http_peer.h"

#include <sodium.h>

#include <QJsonDocument>
#include <QJsonObject>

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
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Reads up to the blank line ending the head; false when the client goes or sends too much.
bool read_head(TPeerConnection& c, QByteArray& head) {
    // Read byte by byte so that nothing past the blank line is consumed: serve reads the body from
    // the same connection afterwards.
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

// Members are initialised in the order of the header, so server_ comes up last, when the lock, the
// responder and the request list that serve uses are ready.
THttpPeer::THttpPeer(Responder responder, SSL_CTX* tls, quint16 port)
    : tls_(tls != nullptr),
      responder_(std::move(responder)),
      server_([this](TPeerConnection& c) { serve(c); }, tls, port) {}

THttpPeer::~THttpPeer() {
    server_.stop();
}

QString THttpPeer::url(const QString& path_and_query) const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(port()) +
           path_and_query;
}

// A request whose responder serve has already copied is still answered by the old one; later
// requests get the new one.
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
    // The four bytes of the closing blank line are dropped first. Splitting at the line feed
    // leaves a carriage return on the lines, which trimmed() removes.
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // value() gives an empty array for a missing word, so a malformed request line is recorded
    // with empty fields instead of failing.
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Cuts at the first colon, so "X: a:b" becomes "X" and "a:b". Lines without a colon, or
        // with nothing before it, are skipped.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool ok = false;
    // A missing or non-numeric length leaves ok false, and the request is taken to have no body.
    const qint64 length = request.header("Content-Length").toLongLong(&ok);
    if (ok && length > 0) {
        // Checked before the resize, so a huge announced length takes no memory. Such a request
        // gets no reply and is not recorded.
        if (length > 16 * 1024 * 1024) return;
        request.body.resize(length);
        if (!c.read_exact(request.body.data(), length)) return;
    }
    Responder responder;
    {
        // The request is recorded before it is answered, so tests see it even when the reply is
        // silent or closing. The responder is copied and called after the lock is released: it may
        // take long, or call requests() or set_responder(), which lock the same mutex.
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
    // The delay of a slow reply may have ended because the peer is being stopped.
    if (c.stopping()) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                     (reply.status_text.isEmpty() ? reason(reply.status) : reply.status_text) +
                     "\r\n";
    if (!reply.omit_content_type) out += "Content-Type: " + reply.content_type + "\r\n";
    // cut_after does not lower the announced length: a 100-byte body cut after 40 still announces
    // 100, which is how a broken transfer is made.
    if (reply.announce_length != -2)
        out += "Content-Length: " +
               QByteArray::number(reply.announce_length >= 0 ? reply.announce_length
                                                             : reply.body.size()) +
               "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    QByteArray body = reply.body;
    if (reply.cut_after >= 0) body.truncate(reply.cut_after);
    if (reply.drip_bytes <= 0) {
        c.write(out + body);
    } else {
        if (!c.write(out)) return;
        // With 10 bytes and drip_bytes 4 the pieces are 4, 4 and 2, as mid() stops at the end of
        // the body. The stop is checked before each piece, so a long drip does not hold up the
        // shutdown.
        for (qsizetype at = 0; at < body.size() && !c.stopping(); at += reply.drip_bytes) {
            if (!c.write(body.mid(at, reply.drip_bytes))) return;
            c.pause(reply.drip_ms);
        }
    }
    if (reply.cut_after >= 0 || reply.announce_length > reply.body.size()) c.close();
}

THttpPeer::Responder http_reply(int status, const QByteArray& body, THttpPeerMode mode,
                                int delay_ms) {
    // Captures copies, so the responder stays valid after the arguments are gone.
    return [=](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.status = status;
        reply.body = body;
        reply.mode = mode;
        reply.delay_ms = delay_ms;
        return reply;
    };
}

// ---- the authentication service -------------------------------------------------------------

namespace {

QByteArray keypair_pk(QByteArray& sk) {
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    sk.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                        reinterpret_cast<unsigned char*>(sk.data()));
    return pk;
}

// libsodium's combined form: the 64-byte signature comes first and the message follows it, so 23
// bytes become 87.
QByteArray sign(const QByteArray& m, const QByteArray& sk) {
    QByteArray sm(m.size() + crypto_sign_BYTES, '\0');
    unsigned long long n = 0;
    crypto_sign(reinterpret_cast<unsigned char*>(sm.data()), &n,
                reinterpret_cast<const unsigned char*>(m.constData()), m.size(),
                reinterpret_cast<const unsigned char*>(sk.constData()));
    return sm.left(qsizetype(n));
}

bool open(const QByteArray& sm, const QByteArray& pk, QByteArray& m) {
    // A signed message must be longer than the signature alone, so an empty message is refused. m
    // is meaningful only when true is returned.
    if (sm.size() <= qsizetype(crypto_sign_BYTES)) return false;
    m.resize(sm.size());
    unsigned long long n = 0;
    if (crypto_sign_open(reinterpret_cast<unsigned char*>(m.data()), &n,
                         reinterpret_cast<const unsigned char*>(sm.constData()), sm.size(),
                         reinterpret_cast<const unsigned char*>(pk.constData())) != 0)
        return false;
    m.truncate(qsizetype(n));
    return true;
}

}  // namespace

THttpAuthService::THttpAuthService() {
    // sodium_init gives 1 when the library is already set up, so only a negative value is a
    // failure; the keys then stay empty. Key pairs differ from object to object, so the client's
    // settings must come from the service that answers it.
    if (sodium_init() < 0) return;
    server_pk_ = keypair_pk(server_sk_);
    client_pk_ = keypair_pk(client_sk_);
}

QString THttpAuthService::server_public_key_hex() const {
    return QString::fromLatin1(server_pk_.toHex());
}

QString THttpAuthService::client_secret_key_hex() const {
    return QString::fromLatin1(client_sk_.toHex());
}

// The responder holds this, so the service must outlive the peer that uses it.
THttpPeer::Responder THttpAuthService::responder() {
    return [this](const THttpPeerRequest& r) { return answer(r); };
}

THttpPeerReply THttpAuthService::answer(const THttpPeerRequest& request) {
    std::lock_guard g(lock_);
    // Recorded before the fault check, so refused requests appear in bodies too.
    bodies.append(request.body);
    const QJsonObject in = QJsonDocument::fromJson(request.body).object();
    // The command is expected as a JSON string. A number, or no "cmd" at all, gives 0 and ends in
    // the 404 below.
    const int cmd = in.value("cmd").toString().toInt();
    THttpPeerReply reply;
    if (fail_status > 0 && (fail_step == 0 || fail_step == cmd)) {
        reply.status = fail_status;
        reply.body = fail_body;
        return reply;
    }
    if (cmd == 1001 && request.target.endsWith("/crs-id-auth/hello")) {
        server_nonce_ = "server-nonce-0123456789";
        const QByteArray nonce =
            sign_other_nonce ? QByteArray("another-nonce") : in.value("nonce").toString().toUtf8();
        reply.body = R"({"code":"200","data":{"nonce":")" + server_nonce_ + R"(","signed":")" +
                     sign(nonce, server_sk_).toBase64() + R"("}})";
    } else if (cmd == 1002 && request.target.endsWith("/crs-id-auth/hello")) {
        QByteArray m;
        // The signature must verify with the client's key, and the message inside must be the
        // nonce given out by 1001. Before a 1001 that nonce is empty, and open() refuses empty
        // messages, so a 1002 sent first gets 401.
        client_signature_ok =
            open(QByteArray::fromBase64(in.value("signed").toString().toLatin1()), client_pk_, m) &&
            m == server_nonce_;
        reply.status = client_signature_ok ? 200 : 401;
        reply.body =
            client_signature_ok ? R"({"code":"200","data":{}})" : R"({"code":"401","type":"104"})";
    } else if (cmd == 1003 && request.target.endsWith("/crs-id-auth/auth")) {
        // str_id goes in as raw JSON text, so a string value must bring its own quotes.
        reply.body = R"({"code":"200","data":{"usersid":")" + user_sid + R"(","userjwt":")" +
                     user_jwt + R"(","refjwt":")" + refresh_jwt + R"(","strid":{"user":)" + str_id +
                     "}}}";
    } else {
        reply.status = 404;
        reply.body = R"({"code":"404"})";
    }
    return reply;
}
