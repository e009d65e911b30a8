// The TCP client socket of a server client: a POSIX socket with Nagle off and keep-alive on,
// optionally tunnelled through a proxy (HTTP CONNECT, SOCKS 4, SOCKS 5) and wrapped in TLS.
// The socket is non-blocking; every wait goes through one routine that on the main thread polls
// in short slices and keeps the Qt event loop running, and on any other thread simply blocks in
// poll(2). The process-wide helpers of network_component.h are the usual way in; this class is
// what they drive.
//
// Threads: open and close belong to the owner's thread while no other thread uses the client.
// An open client may serve one reading thread and one writing thread at once (a receive
// worker beside a send worker). Plain TCP needs no lock for that; over TLS every call on the
// one OpenSSL session is serialised by the socket's own lock, which is never held while a
// thread waits for the socket. The state flags are atomics, readable from any thread.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "net/net_options.h"

class TNY_network_component;
class TNY_tls_session;

enum class TNY_proxy_kind { none, http, socks4, socks5 };

// A proxy helper: where the tunnel goes through and how to log in to it.
struct TNY_proxy_info {
    TNY_proxy_kind kind = TNY_proxy_kind::none;
    QString host;
    quint16 port = 0;
    QString user;
    QString pass;  // secret
    bool enabled = false;
};

// The socket's I/O set-up: the proxy that the next connect goes through (none = direct).
struct TNY_io_handler {
    std::optional<TNY_proxy_info> TransparentProxy;
};

// Why an operation failed: its text and whether the peer had closed in an orderly way.
struct TNY_net_failure {
    QString message;
    bool closed_gracefully = false;
};

class TNY_tcp_client {
public:
    explicit TNY_tcp_client(TNY_network_component* owner = nullptr);
    ~TNY_tcp_client();
    TNY_tcp_client(const TNY_tcp_client&) = delete;
    TNY_tcp_client& operator=(const TNY_tcp_client&) = delete;

    QString Host;
    int Port = 0;
    TNY_tls_options Tls;        // TLS after the tunnel when Tls.use
    int ConnectStepMs = 10000;  // connect time-out of try n is n x this
    int RetryPauseMs = 1000;    // pause after a failed try
    TNY_io_handler IOHandler;   // proxy of the next connect
    // Called once whenever an open connection is closed (by either side, noticed here).
    std::function<void()> OnDisconnected;

    [[nodiscard]] TNY_network_component* Owner() const { return owner_; }
    // True while the socket is open and the peer has not been seen closing it.
    [[nodiscard]] bool Connected() const;
    // The peer was seen closing the connection; gracefully when it sent an orderly end.
    [[nodiscard]] bool PeerClosed() const { return peer_closed_.load() != kPeerOpen; }
    [[nodiscard]] bool PeerClosedGracefully() const {
        return peer_closed_.load() == kPeerClosedGracefully;
    }
    // The local address of the open socket ("" when closed).
    [[nodiscard]] QString LocalAddress() const;

    // Connects to Host:Port within timeout_ms: TCP (direct or to the proxy), the proxy tunnel,
    // then TLS. Keep-alive (5 s idle, 1 s interval) is switched on once connected.
    bool open(int timeout_ms, TNY_net_failure* failure);
    // Closes the socket (sends TLS close_notify when it can, without waiting). Never fails.
    void close();
    // Ends both directions at once, so that a thread waiting on the socket (a write into a peer
    // that no longer reads included) fails now instead of at its time-out. The socket stays
    // until close. For a link already lost: nothing more goes out.
    void cut();

    // Sends all n bytes; each wait for buffer space is bounded by wait_ms (<= 0: no bound).
    bool send_all(const char* data, qint64 n, int wait_ms, TNY_net_failure* failure);
    // Receives exactly n bytes; each wait for more bytes is bounded by wait_ms (0: no bound).
    bool recv_exact(char* dest, qint64 n, int wait_ms, TNY_net_failure* failure);
    // Receives what is there, up to n bytes, waiting at most wait_ms for the first byte.
    // Result: bytes received (> 0), or -1 with failure set.
    qint64 recv_some(char* dest, qint64 n, int wait_ms, TNY_net_failure* failure);
    // Drops every byte that has arrived and waits to be read.
    void drop_input();

private:
    friend struct TNY_tcp_raw_io;
    enum class Io { ok, timeout, failed };
    // Waits until the socket is readable (want_read) or writable; ms <= 0 waits without bound.
    Io wait(bool want_read, int ms, TNY_net_failure* failure);
    Io wait_events(short events, int ms, TNY_net_failure* failure);
    qint64 raw_recv(char* dest, qint64 n, int wait_ms, TNY_net_failure* failure);
    bool raw_send(const char* data, qint64 n, int wait_ms, TNY_net_failure* failure);
    bool tcp_connect(const QString& host, int port, int timeout_ms, TNY_net_failure* failure);
    bool tls_connect(int timeout_ms, TNY_net_failure* failure);
    void mark_peer_closed(bool graceful);
    // With tls_lock_ held: passes the session's outgoing bytes to the socket; pending tells
    // whether some still wait for room. False when the socket failed.
    bool tls_flush(bool* pending, TNY_net_failure* failure);
    // Waits, without the lock, until the socket is readable (want_read) or takes the pending
    // outgoing bytes (out_pending), bounded by deadline; ok at once when there is neither.
    Io tls_wait(bool want_read, bool out_pending, const QDeadlineTimer& deadline,
                TNY_net_failure* failure);

    static constexpr int kPeerOpen = 0, kPeerClosedAbruptly = 1, kPeerClosedGracefully = 2;

    TNY_network_component* owner_;
    std::atomic<int> fd_{-1};
    std::atomic<int> peer_closed_{kPeerOpen};  // the first way the peer was seen closing
    std::atomic<bool> open_{false};            // fully connected (tunnel and TLS included)
    // Whether the next plain read most likely finds nothing yet: the last one came up short
    // of what it asked for, or bytes went out since (a request waits for its answer). Such a
    // read waits on the socket first instead of paying for a try that finds it empty.
    std::atomic<bool> input_likely_empty_{true};
    // Set up by open and dropped by close (owner thread, no other user). While open, every call
    // into the session holds tls_lock_.
    std::unique_ptr<TNY_tls_session> tls_;
    std::mutex tls_lock_;
};

// The plain (pre-TLS) stream of a client, for the proxy handshakes.
struct TNY_tcp_raw_io {
    TNY_tcp_client& client;
    bool send(const char* data, qint64 n, int wait_ms, TNY_net_failure* f) {
        return client.raw_send(data, n, wait_ms, f);
    }
    bool recv(char* dest, qint64 n, int wait_ms, TNY_net_failure* f);
};
