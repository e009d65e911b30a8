// TLS client session over a connected non-blocking socket, on OpenSSL. The session never
// waits: every call does what it can and says whether it needs the socket readable or
// writable; the socket layer does the waiting (so the main thread keeps its event loop).
//
// The server's certificate chain is verified (CA file or the system store) together with the
// host name or IP address, and an optional public-key pin; a connection that fails any of them
// never completes the handshake. Writes never raise SIGPIPE.
//
// Threads: one call at a time per session (an OpenSSL session is not safe for concurrent use);
// the socket layer serialises the calls of its reading and writing threads.
#pragma once

#include <QString>
#include <memory>

#include "net/net_options.h"

enum class TNY_tls_io { ok, want_read, want_write, closed, error };

class TNY_tls_session {
public:
    // A session for the socket fd, checking the server as host. Null with a text in error when
    // the options cannot be used (unreadable CA file, bad pin text).
    static std::unique_ptr<TNY_tls_session> create(int fd, const QString& host,
                                                   const TNY_tls_options& options, QString* error);
    ~TNY_tls_session();
    TNY_tls_session(const TNY_tls_session&) = delete;
    TNY_tls_session& operator=(const TNY_tls_session&) = delete;

    // One step of the handshake; ok once it is done and the server passed every check.
    TNY_tls_io handshake(QString* error);
    // Reads up to n bytes; ok with got > 0, closed on the peer's close_notify or end of stream.
    TNY_tls_io read(char* dest, int n, int* got, QString* error);
    // Writes up to n bytes; ok with put > 0.
    TNY_tls_io write(const char* data, int n, int* put, QString* error);
    // Decrypted bytes that wait inside the session.
    [[nodiscard]] int pending() const;
    // Ciphertext the calls above produced that the socket has not taken yet. Writes always
    // complete into this buffer; flush passes it on.
    [[nodiscard]] int outgoing() const;
    // Sends what the socket takes now of the outgoing bytes, without waiting: ok when none is
    // left, want_write when some wait for room, error (with text) when the socket failed.
    TNY_tls_io flush(QString* error);
    // Queues close_notify once (flush sends it), without waiting for the answer.
    void shutdown();

private:
    struct Impl;
    explicit TNY_tls_session(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
