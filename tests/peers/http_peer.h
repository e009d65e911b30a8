// A loopback HTTP/1.1 peer (HTTPS with a TLS context from test_pki.h) for the HTTP layer, the
// internet transfers and the REST clients: one request per connection, recorded, answered by
// a responder with JSON, an error status, slowly, not at all, by closing the connection, with
// a body dripped out, cut short or announced with a wrong length. Stops (and joins its
// threads) in its destructor.
//
// THttpAuthService answers the REST authentication exchange with an Ed25519 key pair for the
// server and one for the client, both made at test time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

struct THttpPeerRequest {
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The first header of that name (case ignored); empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
};

enum class THttpPeerMode {
    answer,  // the reply at once
    slow,    // the reply after delay_ms
    silent,  // no reply until the peer stops
    close,   // the connection closed without a reply
};

struct THttpPeerReply {
    int status = 200;
    QByteArray content_type = "application/json";
    QByteArray body = "{}";
    THttpPeerMode mode = THttpPeerMode::answer;
    int delay_ms = 0;
    QByteArray status_text;                        // empty: the usual reason phrase
    QList<QPair<QByteArray, QByteArray>> headers;  // further reply headers
    bool omit_content_type = false;
    qint64 announce_length = -1;  // Content-Length sent; -1 the body's size, -2 none
    qint64 cut_after = -1;        // >= 0: only this many body bytes, then the connection closes
    int drip_bytes = 0;           // > 0: the body in pieces of this size, drip_ms apart
    int drip_ms = 0;
};

class THttpPeer {
public:
    using Responder = std::function<THttpPeerReply(const THttpPeerRequest&)>;
    // Without a responder every request gets 200 and "{}". With tls the peer speaks HTTPS
    // (the context stays the caller's and must outlive the peer). Port 0: an ephemeral port.
    explicit THttpPeer(Responder responder = {}, SSL_CTX* tls = nullptr, quint16 port = 0);
    ~THttpPeer();

    [[nodiscard]] quint16 port() const { return server_.port(); }
    // "http://127.0.0.1:<port>" (https with TLS) followed by path_and_query.
    [[nodiscard]] QString url(const QString& path_and_query = QString()) const;
    void set_responder(Responder responder);
    [[nodiscard]] std::vector<THttpPeerRequest> requests() const;
    [[nodiscard]] int request_count() const;
    void stop() { server_.stop(); }

private:
    void serve(TPeerConnection& connection);

    mutable std::mutex lock_;
    const bool tls_;
    Responder responder_;
    std::vector<THttpPeerRequest> requests_;
    TPeerServer server_;  // last: stopped and joined before the members above go
};

// The REST authentication service "crs-id-auth" (hello, hello again, auth) as a responder.
class THttpAuthService {
public:
    THttpAuthService();
    // Hex of the keys the client needs in its settings.
    [[nodiscard]] QString server_public_key_hex() const;
    [[nodiscard]] QString client_secret_key_hex() const;

    THttpPeerReply answer(const THttpPeerRequest& request);
    [[nodiscard]] THttpPeer::Responder responder();

    // Faults and replies; set before the exchange.
    bool sign_other_nonce = false;  // signs a nonce that is not the client's
    int fail_status = 0;            // > 0: every reply has this status
    int fail_step = 0;              // the command (1001..1003) that gets fail_status; 0 all
    QByteArray fail_body = "{}";
    QByteArray user_jwt = "jwt-token-1", refresh_jwt = "refresh-1", user_sid = "sid-1";
    QByteArray str_id = "\"str-7\"";  // JSON text of data.strid.user

    // What the client sent.
    QList<QByteArray> bodies;
    bool client_signature_ok = false;

private:
    std::mutex lock_;
    QByteArray server_pk_, server_sk_, client_pk_, client_sk_;
    QByteArray server_nonce_;
};

// A responder that always gives the same reply.
[[nodiscard]] THttpPeer::Responder http_reply(int status, const QByteArray& body,
                                              THttpPeerMode mode = THttpPeerMode::answer,
                                              int delay_ms = 0);
