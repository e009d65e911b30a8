// A loopback HTTP/1.1 peer for the HTTP layer and the REST request: one request per
// connection, recorded, answered by a responder with JSON, an error status, slowly, not at all
// or by closing the connection. Stops (and joins its threads) in its destructor.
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
};

class THttpPeer {
public:
    using Responder = std::function<THttpPeerReply(const THttpPeerRequest&)>;
    // Without a responder every request gets 200 and "{}". With tls the peer speaks HTTPS
    // (the context stays the caller's and must outlive the peer).
    explicit THttpPeer(Responder responder = {}, SSL_CTX* tls = nullptr);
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

// A responder that always gives the same reply.
[[nodiscard]] THttpPeer::Responder http_reply(int status, const QByteArray& body,
                                              THttpPeerMode mode = THttpPeerMode::answer,
                                              int delay_ms = 0);
