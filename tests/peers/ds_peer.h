// A dispatch-server peer: answers the server-list request (3093) with a configured reply code
// and XML server list, the connection test (3005) with its 8-byte record, and serves any
// number of requests on one connection until the client closes it. It can close gracefully
// right after a request, or put one of the harness faults into the 3093 reply.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

struct TDsPeerOptions {
    std::int32_t reply_code = 3003;  // of the 3093 reply; a body only with 3003
    QByteArray server_list;          // UTF-8 XML of a 3003 reply
    TPeerFault fault = TPeerFault::none;
    int drip_ms = 2;
    int reply_delay_ms = 0;            // silence before each reply
    bool close_after_request = false;  // read the request, then close in an orderly way
};

// What the peer saw of one request.
struct TDsPeerRequest {
    std::int32_t command = 0;
    std::int32_t size = 0;
    std::int32_t count = -1;  // the text length field of 3093
    QStringList fields;       // the 3093 text split at CR
};

class TDsPeer {
public:
    explicit TDsPeer(TDsPeerOptions options, SSL_CTX* tls = nullptr);
    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] int connections() const { return server_->accepted(); }
    [[nodiscard]] std::vector<TDsPeerRequest> requests();
    void stop() { server_->stop(); }

private:
    void serve(TPeerConnection& c);
    bool answer_server_info(TPeerConnection& c);
    TDsPeerOptions options_;
    std::mutex lock_;
    std::vector<TDsPeerRequest> requests_;
    std::unique_ptr<TPeerServer> server_;  // last: started once the rest is ready
};
