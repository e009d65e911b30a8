// TCP client sockets: connect (direct, through a proxy, then TLS), bounded sends and receives,
// and the one wait routine that keeps the main thread's event loop running.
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
#include "net/net_tls.h"
#include "platform/event_wait.h"

namespace {

constexpr int kMainThreadSliceMs = 10;
constexpr int kKeepAliveIdleSec = 5;
constexpr int kKeepAliveIntervalSec = 1;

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
    return fd_ >= 0 && open_ && !peer_closed_;
}

QString TNY_tcp_client::LocalAddress() const {
    if (fd_ < 0) return {};
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&ss)->sin_addr, text, sizeof text);
    else if (ss.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&ss)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

TNY_tcp_client::Io TNY_tcp_client::wait(bool want_read, int ms, TNY_net_failure* failure) {
    pollfd p{fd_, short(want_read ? POLLIN : POLLOUT), 0};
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
    if (!peer_closed_) graceful_close_ = graceful;
    peer_closed_ = true;
}

qint64 TNY_tcp_client::raw_recv(char* dest, qint64 n, int wait_ms, TNY_net_failure* failure) {
    if (fd_ < 0) {
        fail(failure, QStringLiteral("Not connected."));
        return -1;
    }
    for (;;) {
        const ssize_t r = ::recv(fd_, dest, size_t(std::min<qint64>(n, INT_MAX)), 0);
        if (r > 0) return r;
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
    if (fd_ < 0) {
        fail(failure, QStringLiteral("Not connected."));
        return false;
    }
    while (n > 0) {
        const ssize_t r = ::send(fd_, data, size_t(std::min<qint64>(n, INT_MAX)), MSG_NOSIGNAL);
        if (r > 0) {
            data += r;
            n -= r;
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
    for (;;) {
        int got = 0;
        QString error;
        const TNY_tls_io r = tls_->read(dest, int(std::min<qint64>(n, INT_MAX)), &got, &error);
        if (r == TNY_tls_io::ok) return got;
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
        const Io w = wait(r == TNY_tls_io::want_read, wait_ms, failure);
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
    while (n > 0) {
        int put = 0;
        QString error;
        const int chunk = int(std::min<qint64>(n, 1 << 20));
        const TNY_tls_io r = tls_->write(data, chunk, &put, &error);
        if (r == TNY_tls_io::ok) {
            data += put;
            n -= put;
            continue;
        }
        if (r == TNY_tls_io::closed || r == TNY_tls_io::error) {
            mark_peer_closed(r == TNY_tls_io::closed);
            fail(failure, r == TNY_tls_io::closed ? kClosedText : error, r == TNY_tls_io::closed);
            return false;
        }
        const Io w = wait(r == TNY_tls_io::want_read, wait_ms, failure);
        if (w == Io::timeout) fail(failure, QStringLiteral("Write timed out."));
        if (w != Io::ok) return false;
    }
    return true;
}

void TNY_tcp_client::drop_input() {
    if (fd_ < 0) return;
    char buf[16384];
    for (;;) {
        if (tls_) {
            int got = 0;
            if (tls_->read(buf, sizeof buf, &got, nullptr) != TNY_tls_io::ok) return;
            continue;
        }
        const ssize_t r = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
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
    const int gai = ::getaddrinfo(name.constData(), service.constData(), &hints, &list);
    if (gai != 0) {
        fail(failure, QString::fromLocal8Bit(gai_strerror(gai)));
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
        const TNY_tls_io r = tls_->handshake(&error);
        if (r == TNY_tls_io::ok) return true;
        if (r != TNY_tls_io::want_read && r != TNY_tls_io::want_write) {
            fail(failure, error);
            return false;
        }
        const Io w = wait(r == TNY_tls_io::want_read, remaining_ms(deadline), failure);
        if (w == Io::timeout) fail(failure, QStringLiteral("TLS handshake timed out."));
        if (w != Io::ok) return false;
    }
}

bool TNY_tcp_client::open(int timeout_ms, TNY_net_failure* failure) {
    close();
    peer_closed_ = false;
    graceful_close_ = false;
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
        const bool graceful = peer_closed_;
        close();
        if (failure && graceful) failure->closed_gracefully = true;
        return false;
    }
    const int one = 1;
    const int idle = kKeepAliveIdleSec;
    const int interval = kKeepAliveIntervalSec;
    ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    open_ = true;
    return true;
}

void TNY_tcp_client::close() {
    if (fd_ < 0) return;
    const bool was_open = open_;
    if (tls_) tls_->shutdown();
    tls_.reset();
    ::close(fd_);
    fd_ = -1;
    open_ = false;
    if (was_open && OnDisconnected) OnDisconnected();
}
