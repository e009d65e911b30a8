// Proxy peers for the tests: HTTP CONNECT, SOCKS 4 and SOCKS 5 servers on 127.0.0.1 that open
// the asked-for tunnel and relay bytes both ways. With a user set they demand that login
// (Basic for HTTP, the user id for SOCKS 4, user and password for SOCKS 5) and refuse others.
// They record what the client asked for, so tests can check what went through them.
#pragma once

#include <QString>
#include <memory>
#include <mutex>

#include "peers/peer_server.h"

class TProxyPeer {
public:
    enum class Kind { http, socks4, socks5 };
    explicit TProxyPeer(Kind kind, const QString& user = {}, const QString& pass = {});
    ~TProxyPeer();

    [[nodiscard]] quint16 port() const { return server_->port(); }
    // "host:port" of the last tunnel asked for, and how many tunnels were opened.
    [[nodiscard]] QString last_target() const;
    [[nodiscard]] int tunnels() const;
    [[nodiscard]] int refused() const;
    void stop() { server_->stop(); }

private:
    void handle(TPeerConnection& c);
    bool http(TPeerConnection& c, QString* host, int* port);
    bool socks4(TPeerConnection& c, QString* host, int* port);
    bool socks5(TPeerConnection& c, QString* host, int* port);
    void note(const QString& target, bool opened);

    Kind kind_;
    QString user_;
    QString pass_;
    mutable std::mutex lock_;
    QString last_target_;
    int tunnels_ = 0;
    int refused_ = 0;
    std::unique_ptr<TPeerServer> server_;  // last: started once the rest is ready
};
