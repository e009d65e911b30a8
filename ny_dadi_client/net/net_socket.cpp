// TCP client sockets: connect (direct, through a proxy, then TLS), bounded sends and receives,
// and the one wait routine that keeps the main thread's event loop running. A reading and a
// writing thread may share an open socket; over TLS they take turns on the session.
#include "net/net_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "net/net_proxy.h"
#include "net/net_resolve.h"
#include "net/net_tls.h"
#include "platform/event_wait.h"

namespace {

constexpr int kMainThreadSliceMs = 10;
constexpr int kKeepAliveIdleSec = 5;
constexpr int kKeepAliveIntervalSec = 1;
// How long a TLS read waits on the socket before it asks the session again.
constexpr int kTlsReadSliceMs = 50;
// Plaintext enciphered per session write, and the outgoing ciphertext above which the writer
// waits for the socket before enciphering more.
constexpr qint64 kTlsWriteChunk = 64 * 1024;
constexpr int kTlsOutgoingHigh = 128 * 1024;

QString sys_text(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}

void fail(TNY_net_failure* f, const QString& text, bool graceful = false) {
    if (!f) return;
    f->message = text;
    f->closed_gracefully = graceful;
}

bool on_main_thread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int remaining_ms(const QDeadlineTimer& d) {
    if (d.isForever()) return 0;
    return int(std::max<qint64>(1, d.remainingTime()));
}

const QString kClosedText = QStringLiteral("Connection closed gracefully.");

}  // namespace

TNY_tcp_client::TNY_tcp_client(TNY_network_component* owner) : owner_(owner) {}

TNY_tcp_client::~TNY_tcp_client() {
    OnDisconnected = nullptr;  // the owner may be half destroyed already
    close();
}

bool TNY_tcp_client::Connected() const {
    return fd_.load() >= 0 && open_.load() && !PeerClosed();
}

QString TNY_tcp_client::LocalAddress() const {
    const int fd = fd_.load();
    if (fd < 0) return {};
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&ss)->sin_addr, text, sizeof text);
    else if (ss.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&ss)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

TNY_tcp_client::Io TNY_tcp_client::wait(bool want_read, int ms, TNY_net_failure* failure) {
    return wait_events(short(want_read ? POLLIN : POLLOUT), ms, failure);
}

TNY_tcp_client::Io TNY_tcp_client::wait_events(short events, int ms, TNY_net_failure* failure) {
    pollfd p{fd_.load(), events, 0};
    const QDeadlineTimer deadline =
        ms > 0 ? QDeadlineTimer(ms) : QDeadlineTimer(QDeadlineTimer::Forever);
    const bool main = on_main_thread();
    for (;;) {
        if (main && app_terminating()) {
            fail(failure, QStringLiteral("The application is closing."));
            return Io::failed;
        }
        int slice = main ? kMainThreadSliceMs : -1;
        if (!deadline.isForever())
            slice = main ? std::min(slice, remaining_ms(deadline)) : remaining_ms(deadline);
        const int r = ::poll(&p, 1, slice);
        if (r > 0) return Io::ok;
        if (r < 0 && errno != EINTR) {
            fail(failure, sys_text(errno));
            return Io::failed;
        }
        if (deadline.hasExpired()) return Io::timeout;
        if (main) process_pending_messages();
    }
}

void TNY_tcp_client::mark_peer_closed(bool graceful) {
    // The reader and the writer may both see the end; the first sighting says how it ended.
    int expected = kPeerOpen;
    peer_closed_.compare_exchange_strong(expected,
                                         graceful ? kPeerClosedGracefully : kPeerClosedAbruptly);
}

// A TLS call that found nothing to read gives the lock back and waits on the socket alone. Only
// session calls move bytes from the socket into the session, and once the handshake is done
// (renegotiation is refused) only reads do; still, should another thread's call take in bytes
// meanwhile, they would sit in the session where poll cannot see them. So a wait to read is cut
// into short slices, each followed by another try of the session. Room for the outgoing bytes
// is the kernel's alone and needs no such care.
TNY_tcp_client::Io TNY_tcp_client::tls_wait(bool want_read, bool out_pending,
                                            const QDeadlineTimer& deadline,
                                            TNY_net_failure* failure) {
    const short events = short((want_read ? POLLIN : 0) | (out_pending ? POLLOUT : 0));
    if (!events) return Io::ok;
    if (!want_read) return wait_events(events, remaining_ms(deadline), failure);
    const int slice =
        deadline.isForever() ? kTlsReadSliceMs : std::min(kTlsReadSliceMs, remaining_ms(deadline));
    const Io w = wait_events(events, slice, failure);
    if (w == Io::timeout && !deadline.hasExpired()) return Io::ok;  // ask the session again
    return w;
}

bool TNY_tcp_client::tls_flush(bool* pending, TNY_net_failure* failure) {
    QString error;
    const TNY_tls_io r = tls_->flush(&error);
    *pending = r == TNY_tls_io::want_write;
    if (r == TNY_tls_io::ok || r == TNY_tls_io::want_write) return true;
    mark_peer_closed(false);
    fail(failure, error);
    return false;
}

qint64 TNY_tcp_client::raw_recv(char* dest, qint64 n, int wait_ms, TNY_net_failure* failure) {
    const int fd = fd_.load();
    if (fd < 0) {
        fail(failure, QStringLiteral("Not connected."));
        return -1;
    }
    const size_t asked = size_t(std::min<qint64>(n, INT_MAX));
    if (input_likely_empty_.load(std::memory_order_relaxed)) {
        const Io w = wait(true, wait_ms, failure);
        if (w == Io::timeout) fail(failure, QStringLiteral("Read timed out."));
        if (w != Io::ok) return -1;
    }
    for (;;) {
        const ssize_t r = ::recv(fd, dest, asked, 0);
        if (r > 0) {
            input_likely_empty_.store(size_t(r) < asked, std::memory_order_relaxed);
            return r;
        }
        if (r == 0) {
            mark_peer_closed(true);
            fail(failure, kClosedText, true);
            return -1;
        }
        const int e = errno;
        if (e == EINTR) continue;
        if (e != EAGAIN && e != EWOULDBLOCK) {
            if (e == ECONNRESET || e == EPIPE) mark_peer_closed(false);
            fail(failure, sys_text(e));
            return -1;
        }
        const Io w = wait(true, wait_ms, failure);
        if (w == Io::timeout) fail(failure, QStringLiteral("Read timed out."));
        if (w != Io::ok) return -1;
    }
}

bool TNY_tcp_client::raw_send(const char* data, qint64 n, int wait_ms, TNY_net_failure* failure) {
    const int fd = fd_.load();
    if (fd < 0) {
        fail(failure, QStringLiteral("Not connected."));
        return false;
    }
    while (n > 0) {
        const ssize_t r = ::send(fd, data, size_t(std::min<qint64>(n, INT_MAX)), MSG_NOSIGNAL);
        if (r > 0) {
            data += r;
            n -= r;
            input_likely_empty_.store(true, std::memory_order_relaxed);
            continue;
        }
        const int e = errno;
        if (r < 0 && e == EINTR) continue;
        if (r < 0 && (e == EAGAIN || e == EWOULDBLOCK)) {
            const Io w = wait(false, wait_ms, failure);
            if (w == Io::timeout) fail(failure, QStringLiteral("Write timed out."));
            if (w != Io::ok) return false;
            continue;
        }
        if (e == ECONNRESET || e == EPIPE) mark_peer_closed(false);
        fail(failure, sys_text(e));
        return false;
    }
    return true;
}

bool TNY_tcp_raw_io::recv(char* dest, qint64 n, int wait_ms, TNY_net_failure* f) {
    while (n > 0) {
        const qint64 got = client.raw_recv(dest, n, wait_ms, f);
        if (got < 0) return false;
        dest += got;
        n -= got;
    }
    return true;
}

qint64 TNY_tcp_client::recv_some(char* dest, qint64 n, int wait_ms, TNY_net_failure* failure) {
    if (!tls_) return raw_recv(dest, n, wait_ms, failure);
    const QDeadlineTimer deadline =
        wait_ms > 0 ? QDeadlineTimer(wait_ms) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        int got = 0;
        QString error;
        TNY_tls_io r;
        bool pending = false;
        bool flushed;
        {
            // Bytes already deciphered in the session come back here without a wait. A read
            // may produce bytes to send (the answer to a key update): they go out here too.
            std::lock_guard guard(tls_lock_);
            r = tls_->read(dest, int(std::min<qint64>(n, INT_MAX)), &got, &error);
            flushed = tls_flush(&pending, failure);
        }
        if (r == TNY_tls_io::ok) return got;  // a failed flush shows on the next call
        if (!flushed) return -1;
        if (r == TNY_tls_io::closed) {
            mark_peer_closed(true);
            fail(failure, kClosedText, true);
            return -1;
        }
        if (r == TNY_tls_io::error) {
            mark_peer_closed(false);
            fail(failure, error);
            return -1;
        }
        const Io w = tls_wait(r == TNY_tls_io::want_read, pending || r == TNY_tls_io::want_write,
                              deadline, failure);
        if (w == Io::timeout) fail(failure, QStringLiteral("Read timed out."));
        if (w != Io::ok) return -1;
    }
}

bool TNY_tcp_client::recv_exact(char* dest, qint64 n, int wait_ms, TNY_net_failure* failure) {
    while (n > 0) {
        const qint64 got = recv_some(dest, n, wait_ms, failure);
        if (got < 0) return false;
        dest += got;
        n -= got;
    }
    return true;
}

bool TNY_tcp_client::send_all(const char* data, qint64 n, int wait_ms, TNY_net_failure* failure) {
    if (!tls_) return raw_send(data, n, wait_ms, failure);
    // Each wait is bounded from the last progress, as on the plain path.
    auto bound = [wait_ms] {
        return wait_ms > 0 ? QDeadlineTimer(wait_ms) : QDeadlineTimer(QDeadlineTimer::Forever);
    };
    QDeadlineTimer deadline = bound();
    for (;;) {
        int put = 0;
        QString error;
        TNY_tls_io r = TNY_tls_io::ok;
        bool pending = false;
        {
            // The session's outgoing buffer is kept short: more is enciphered only once the
            // socket has taken most of what waits.
            std::lock_guard guard(tls_lock_);
            if (!tls_flush(&pending, failure)) return false;
            if (n > 0 && tls_->outgoing() < kTlsOutgoingHigh) {
                r = tls_->write(data, int(std::min<qint64>(n, kTlsWriteChunk)), &put, &error);
                if (r == TNY_tls_io::ok && !tls_flush(&pending, failure)) return false;
            }
        }
        if (r == TNY_tls_io::closed || r == TNY_tls_io::error) {
            mark_peer_closed(r == TNY_tls_io::closed);
            fail(failure, r == TNY_tls_io::closed ? kClosedText : error, r == TNY_tls_io::closed);
            return false;
        }
        if (put > 0) {
            data += put;
            n -= put;
            deadline = bound();
        }
        if (n == 0 && !pending) return true;
        if (!pending && r == TNY_tls_io::ok) continue;
        const Io w = tls_wait(r == TNY_tls_io::want_read, pending || r == TNY_tls_io::want_write,
                              deadline, failure);
        if (w == Io::timeout) fail(failure, QStringLiteral("Write timed out."));
        if (w != Io::ok) return false;
    }
}

void TNY_tcp_client::drop_input() {
    const int fd = fd_.load();
    if (fd < 0) return;
    char buf[16384];
    for (;;) {
        if (tls_) {
            int got = 0;
            bool pending = false;
            std::lock_guard guard(tls_lock_);
            const TNY_tls_io r = tls_->read(buf, sizeof buf, &got, nullptr);
            tls_flush(&pending, nullptr);
            if (r != TNY_tls_io::ok) return;
            continue;
        }
        const ssize_t r = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (r > 0) continue;
        if (r == 0) mark_peer_closed(true);
        if (r < 0 && errno == EINTR) continue;
        return;
    }
}

bool TNY_tcp_client::tcp_connect(const QString& host, int port, int timeout_ms,
                                 TNY_net_failure* failure) {
    if (host.trimmed().isEmpty()) {
        fail(failure, QStringLiteral("No host to connect to."));
        return false;
    }
    if (port <= 0 || port > 65535) {
        fail(failure, QStringLiteral("Invalid port %1.").arg(port));
        return false;
    }
    const QDeadlineTimer deadline(std::max(timeout_ms, 1));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const QByteArray name = host.trimmed().toUtf8();
    const QByteArray service = QByteArray::number(port);
    QString lookup_error;
    if (!resolve_address(name, service, hints, remaining_ms(deadline), &list, &lookup_error)) {
        fail(failure, lookup_error);
        return false;
    }
    QString last_error = QStringLiteral("Connect timed out.");
    for (addrinfo* a = list; a && fd_ < 0; a = a->ai_next) {
        const int s =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) {
            last_error = sys_text(errno);
            continue;
        }
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int rc = ::connect(s, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            fd_ = s;  // wait() polls fd_
            const Io w = wait(false, remaining_ms(deadline), failure);
            fd_ = -1;
            int err = 0;
            socklen_t len = sizeof err;
            if (w == Io::ok && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                rc = 0;
            else if (w == Io::ok)
                errno = err;
            else if (w == Io::timeout)
                errno = ETIMEDOUT;
            else
                errno = ECANCELED;
        }
        if (rc == 0) {
            fd_ = s;
            break;
        }
        last_error = errno == ETIMEDOUT              ? QStringLiteral("Connect timed out.")
                     : errno == ECANCELED && failure ? failure->message
                                                     : sys_text(errno);
        ::close(s);
        if (deadline.hasExpired()) break;
    }
    ::freeaddrinfo(list);
    if (fd_ < 0) {
        fail(failure, last_error);
        return false;
    }
    return true;
}

bool TNY_tcp_client::tls_connect(int timeout_ms, TNY_net_failure* failure) {
    QString error;
    tls_ = TNY_tls_session::create(fd_, Host.trimmed(), Tls, &error);
    if (!tls_) {
        fail(failure, error);
        return false;
    }
    const QDeadlineTimer deadline(std::max(timeout_ms, 1));
    for (;;) {
        TNY_tls_io r;
        bool pending = false;
        {
            std::lock_guard guard(tls_lock_);
            r = tls_->handshake(&error);
            if (!tls_flush(&pending, failure)) return false;
        }
        if (r == TNY_tls_io::ok && !pending) return true;
        if (r != TNY_tls_io::ok && r != TNY_tls_io::want_read && r != TNY_tls_io::want_write) {
            fail(failure, error);
            return false;
        }
        const Io w = tls_wait(r == TNY_tls_io::want_read, pending || r == TNY_tls_io::want_write,
                              deadline, failure);
        if (w == Io::timeout) fail(failure, QStringLiteral("TLS handshake timed out."));
        if (w != Io::ok) return false;
    }
}

bool TNY_tcp_client::open(int timeout_ms, TNY_net_failure* failure) {
    close();
    peer_closed_.store(kPeerOpen);
    const QDeadlineTimer deadline(std::max(timeout_ms, 1));
    const TNY_proxy_info* proxy = nullptr;
    if (IOHandler.TransparentProxy && IOHandler.TransparentProxy->enabled &&
        IOHandler.TransparentProxy->kind != TNY_proxy_kind::none)
        proxy = &*IOHandler.TransparentProxy;

    bool ok = proxy ? tcp_connect(proxy->host, proxy->port, remaining_ms(deadline), failure)
                    : tcp_connect(Host, Port, remaining_ms(deadline), failure);
    if (ok && proxy)
        ok = proxy_handshake(TNY_tcp_raw_io{*this}, *proxy, Host.trimmed(), Port,
                             remaining_ms(deadline), failure);
    if (ok && Tls.use) ok = tls_connect(remaining_ms(deadline), failure);
    if (!ok) {
        const bool graceful = PeerClosed();
        close();
        if (failure && graceful) failure->closed_gracefully = true;
        return false;
    }
    const int one = 1;
    const int idle = kKeepAliveIdleSec;
    const int interval = kKeepAliveIntervalSec;
    const int fd = fd_.load();
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    open_.store(true);
    return true;
}

void TNY_tcp_client::cut() {
    if (const int fd = fd_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void TNY_tcp_client::close() {
    const int fd = fd_.load();
    if (fd < 0) return;
    const bool was_open = open_.exchange(false);
    {
        std::lock_guard guard(tls_lock_);
        if (tls_) {
            bool pending = false;
            tls_->shutdown();
            tls_flush(&pending, nullptr);  // close_notify when the socket takes it now
        }
        tls_.reset();
    }
    ::close(fd);
    fd_.store(-1);
    if (was_open && OnDisconnected) OnDisconnected();
}
