// The loopback peer server, its connections and the echo peer.
#include "peers/peer_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Runs a loopback listener with one thread per connection and hands each connection to a handler
// as a packet reader and writer, over plain TCP or TLS. The accept loop records the socket, then a
// worker does the handshake and runs the handler until it returns. Open sockets, the worker list
// and the stop flag are shared under one lock, so stopping can wake blocked threads and join them.
// The echo handler at the end builds on the same calls to answer correctly or with a chosen fault.
void put_le32(char* out, std::int32_t v) {
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i) out[i] = char((u >> (8 * i)) & 0xFF);
}

// Each byte passes through uint8_t first: a plain char of 0x80 or more could be sign-extended and
// set all higher bits. DA 17 00 00 gives 0x17DA, which is 6106.
std::int32_t get_le32(const char* in) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(in[i])) << (8 * i);
    return std::int32_t(u);
}

// The size is a separate argument, not taken from the body, so a fault can announce a length that
// does not match what follows.
QByteArray packet_bytes(std::int32_t command, std::int32_t size, const QByteArray& body) {
    QByteArray out(8, '\0');
    put_le32(out.data(), command);
    put_le32(out.data() + 4, size);
    return out + body;
}

// Peer threads take EPIPE instead of SIGPIPE when a client has gone; the signal stays enabled
// for the test's own threads, so a client that would raise it still fails the test.
void block_sigpipe() {
    // Plain sends already pass MSG_NOSIGNAL, but SSL_write takes no such flag, so TLS writes
    // depend on this mask.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

// ---- connection -----------------------------------------------------------------------------

TPeerConnection::TPeerConnection(TPeerServer& server, int fd, SSL* ssl)
    : server_(server), fd_(fd), ssl_(ssl) {}

// The socket is closed before SSL_free, which does not close a descriptor given through
// SSL_set_fd. No TLS closing message is sent.
TPeerConnection::~TPeerConnection() {
    close();
    if (ssl_) SSL_free(ssl_);
}

bool TPeerConnection::stopping() const {
    return server_.stopping();
}

void TPeerConnection::pause(int ms) {
    server_.pause(ms);
}

// May be called repeatedly: fd_ becomes -1 after the first call, which also makes later reads and
// writes return false.
void TPeerConnection::close() {
    if (fd_ < 0) return;
    server_.close_fd(fd_);
    fd_ = -1;
}

// Loops until n bytes have arrived, since one receive may return fewer. On failure dest may
// already hold part of the data. With n of 0 it returns true without touching the socket.
bool TPeerConnection::read_exact(char* dest, qint64 n) {
    while (n > 0) {
        if (fd_ < 0) return false;
        // SSL_read takes an int length, so a large read goes in steps of at most 1 MiB.
        const int chunk = int(std::min<qint64>(n, 1 << 20));
        const long got = ssl_ ? SSL_read(ssl_, dest, chunk) : long(::recv(fd_, dest, chunk, 0));
        if (got <= 0) {
            if (!ssl_ && got < 0 && errno == EINTR) continue;
            // OpenSSL keeps its error queue per thread; emptying it leaves no stale entry for the
            // next TLS call here.
            ERR_clear_error();
            return false;
        }
        dest += got;
        n -= got;
    }
    return true;
}

bool TPeerConnection::read_head(std::int32_t& command, std::int32_t& size) {
    char head[8];
    if (!read_exact(head, 8)) return false;
    command = get_le32(head);
    size = get_le32(head + 4);
    return true;
}

bool TPeerConnection::read_packet(TPeerPacket& packet, qint64 cap) {
    if (!read_head(packet.command, packet.size)) return false;
    // The size counts the 8-byte head, so a value below 8 would make the resize below negative.
    // Size 20 means 12 body bytes; size 8 is a valid packet with an empty body. The cap is checked
    // before memory is taken.
    if (packet.size < 8 || packet.size > cap) return false;
    packet.body.resize(packet.size - 8);
    return read_exact(packet.body.data(), packet.body.size());
}

bool TPeerConnection::write(const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 n = bytes.size();
    while (n > 0) {
        if (fd_ < 0) return false;
        const int chunk = int(std::min<qint64>(n, 1 << 20));
        // Either call may accept only part of the chunk, so the loop moves on by what was really
        // sent.
        const long put =
            ssl_ ? SSL_write(ssl_, data, chunk) : long(::send(fd_, data, chunk, MSG_NOSIGNAL));
        if (put <= 0) {
            if (!ssl_ && put < 0 && errno == EINTR) continue;
            ERR_clear_error();
            return false;
        }
        data += put;
        n -= put;
    }
    return true;
}

bool TPeerConnection::write_packet(std::int32_t command, const QByteArray& body) {
    return write(packet_bytes(command, std::int32_t(8 + body.size()), body));
}

// ---- server ---------------------------------------------------------------------------------

TPeerServer::TPeerServer(Handler handler, SSL_CTX* tls, quint16 port)
    : handler_(std::move(handler)), tls_(tls) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 64) != 0) {
        // Saved first, because close() may overwrite errno before the message is built.
        const int error = errno;
        ::close(listen_fd_);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                 std::strerror(error));
    }
    // With port 0 the system picks the port at bind, so the real number has to be read back.
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started in the body, not the initialiser list, because the loop uses members declared after
    // acceptor_. The socket is already listening, so a client may connect as soon as the
    // constructor returns.
    acceptor_ = std::thread([this] { accept_loop(); });
}

TPeerServer::~TPeerServer() {
    stop();
}

void TPeerServer::accept_loop() {
    block_sigpipe();  // inherited by the connection threads
    for (;;) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR && !stopping_) continue;
            return;
        }
        // Checking the flag and recording the socket under one lock leaves no gap: either stop()
        // came first and the socket is closed here, or it is in open_fds_ for stop() to shut down.
        std::lock_guard g(lock_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        open_fds_.push_back(fd);
        // Counted before the TLS handshake, so a connection whose handshake fails is included.
        ++accepted_;
        // Joining under the lock is brief: a worker raises its flag as its last step, after
        // serve() has finished with the lock.
        std::erase_if(workers_, [](TWorker& w) {
            if (!w.ended->load()) return false;
            w.thread.join();
            return true;
        });
        auto ended = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([this, fd, ended] {
                                serve(fd);
                                ended->store(true);
                            }),
                            ended});
    }
}

void TPeerServer::serve(int fd) {
    SSL* ssl = nullptr;
    if (tls_) {
        ssl = SSL_new(tls_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            ERR_clear_error();
            // Built for its destructor alone, which closes the socket and frees the SSL object.
            // The handler does not see a connection whose handshake failed.
            TPeerConnection dead(*this, fd, ssl);
            return;
        }
    }
    TPeerConnection connection(*this, fd, ssl);
    handler_(connection);
}

// Closing under the lock, together with removal from the list, keeps stop() from shutting down a
// descriptor number the system has already given to something else.
void TPeerServer::close_fd(int fd) {
    std::lock_guard g(lock_);
    auto it = std::find(open_fds_.begin(), open_fds_.end(), fd);
    if (it == open_fds_.end()) return;
    open_fds_.erase(it);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// Returns at once when the server is already stopping, as the wait tests the flag first.
void TPeerServer::pause(int ms) {
    std::unique_lock g(lock_);
    if (ms < 0)
        stop_cv_.wait(g, [this] { return stopping_.load(); });
    else
        stop_cv_.wait_for(g, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

// Must not be called from a handler, since it would then join its own thread. The flag is set
// under the lock so a thread about to wait in pause() cannot miss the wake-up. Later calls return
// at once.
void TPeerServer::stop() {
    {
        std::lock_guard g(lock_);
        if (stopping_.exchange(true)) return;
    }
    ::shutdown(listen_fd_, SHUT_RDWR);
    // Shutting down the listener makes a blocked accept4 fail. The descriptor is closed after the
    // join, so the loop cannot use a reused number.
    if (acceptor_.joinable()) acceptor_.join();
    ::close(listen_fd_);
    {
        std::lock_guard g(lock_);
        // Shut down but not closed: blocked reads return, and each connection thread closes its
        // own socket.
        for (const int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
    }
    stop_cv_.notify_all();
    // Joined without the lock, because ending connections need it in close_fd(). With the acceptor
    // gone, nothing else changes workers_.
    for (TWorker& w : workers_) w.thread.join();
    workers_.clear();
}

// ---- echo peer ------------------------------------------------------------------------------

TPeerServer::Handler echo_handler(TEchoPeerOptions options) {
    return [options](TPeerConnection& c) {
        TPeerPacket p;
        while (c.read_packet(p)) {
            const QByteArray reply = packet_bytes(p.command, p.size, p.body);
            char dummy;
            switch (options.fault) {
                case TPeerFault::none:
                    if (!c.write(reply)) return;
                    break;
                case TPeerFault::stall:
                    // Four bytes are just the command, so the client is left waiting for the size
                    // field.
                    c.write(reply.left(4));
                    c.pause(-1);
                    return;
                case TPeerFault::drip:
                    for (const char b : reply) {
                        if (c.stopping() || !c.write(QByteArray(1, b))) return;
                        c.pause(options.drip_ms);
                    }
                    break;
                case TPeerFault::close_mid_packet:
                    // A 10-byte body sends 8 + 5 = 13 bytes of an 18-byte packet.
                    c.write(reply.left(8 + p.body.size() / 2));
                    c.close();
                    return;
                case TPeerFault::garbage:
                    // The letters GARB fall where the size belongs and read as 0x42524147, over a
                    // billion.
                    c.write(QByteArrayLiteral("\xde\xad\xbe\xefGARBAGE-not-a-packet"));
                    c.read_exact(&dummy, 1);  // until the client gives up
                    return;
                case TPeerFault::oversize_length:
                    c.write(packet_bytes(p.command, 0x7FFFFFF0, {}));
                    // Waiting for a byte keeps the connection open, so the client meets silence
                    // and not a close.
                    c.read_exact(&dummy, 1);
                    return;
            }
        }
    };
}
