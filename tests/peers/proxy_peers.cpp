// HTTP CONNECT and SOCKS proxy peers with a plain relay.
#include "peers/proxy_peers.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>

namespace {

// Acts as an HTTP CONNECT, SOCKS 4 or SOCKS 5 proxy. Each connection goes to the handshake of the
// configured kind, which reads the target, checks the login if a user is set, connects out, notes
// the result and answers. After a success the same thread relays bytes until one side closes or
// the server stops. The last target and the counters are shared with the test's threads under a
// lock.
int connect_target(const QString& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints,
                      &list) != 0)
        return -1;
    int fd = -1;
    // Tries the resolved addresses in order and stops at the first that connects, so a name with
    // both IPv6 and IPv4 addresses works when just one is reachable. The caller owns the returned
    // descriptor; -1 means none connected.
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            // Back to -1 so the loop goes on to the next address, and so a closed descriptor is
            // not returned.
            fd = -1;
        }
    }
    ::freeaddrinfo(list);
    return fd;
}

// Copies bytes both ways until either side closes or the server stops.
void relay(TPeerConnection& c, int target) {
    char buf[65536];
    pollfd p[2] = {{c.fd(), POLLIN, 0}, {target, POLLIN, 0}};
    while (!c.stopping() && c.fd() >= 0) {
        // The 100 ms limit lets the loop see a stop even when both sides are quiet; the target
        // socket is not one the server knows to shut down.
        const int r = ::poll(p, 2, 100);
        if (r < 0 && errno != EINTR) return;
        for (int i = 0; i < 2 && r > 0; ++i) {
            // Hang-ups and errors also go on to recv, which first hands over data still waiting
            // and then returns 0 or less, ending the relay.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // Reads the raw socket, which is right because the proxy's server is created without
            // TLS.
            const ssize_t got = ::recv(p[i].fd, buf, sizeof buf, 0);
            if (got <= 0) return;
            const int to = i == 0 ? target : c.fd();
            // send may take part of the buffer, so the rest is sent before the next read and the
            // order is kept.
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::send(to, buf + done, size_t(got - done), MSG_NOSIGNAL);
                if (put <= 0) return;
                done += put;
            }
        }
    }
}

// Network order, high byte first: 8080 is 0x1F90 and becomes 1F 90.
QByteArray be_port(int port) {
    QByteArray out;
    out.append(char((port >> 8) & 0xFF)).append(char(port & 0xFF));
    return out;
}

}  // namespace

TProxyPeer::TProxyPeer(Kind kind, const QString& user, const QString& pass)
    : kind_(kind), user_(user), pass_(pass) {
    // The handler uses this object's members, so the server starts after they are set.
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { handle(c); });
}

// Joins the connection threads while the members they use still exist.
TProxyPeer::~TProxyPeer() {
    server_->stop();
}

QString TProxyPeer::last_target() const {
    std::lock_guard g(lock_);
    return last_target_;
}

int TProxyPeer::tunnels() const {
    std::lock_guard g(lock_);
    return tunnels_;
}

int TProxyPeer::refused() const {
    std::lock_guard g(lock_);
    return refused_;
}

// An empty target means the client was turned away before naming one, and the previous target
// stays. Call it before writing the answer, so that a client that has its answer finds the record
// already made.
void TProxyPeer::note(const QString& target, bool opened) {
    std::lock_guard g(lock_);
    if (!target.isEmpty()) last_target_ = target;
    (opened ? tunnels_ : refused_)++;
}

// The handshake's result is not needed here: returning ends the handler, which closes the
// connection.
void TProxyPeer::handle(TPeerConnection& c) {
    QString host;
    int port = 0;
    if (kind_ == Kind::http)
        http(c, &host, &port);
    else if (kind_ == Kind::socks4)
        socks4(c, &host, &port);
    else
        socks5(c, &host, &port);
}

bool TProxyPeer::http(TPeerConnection& c, QString* host, int* port) {
    QByteArray head;
    char ch;
    // Reads byte by byte to stop exactly after the blank line. Anything the client sent behind the
    // head stays in the socket for relay(). A head that passes 8192 bytes without ending is
    // dropped.
    while (!head.endsWith("\r\n\r\n")) {
        if (head.size() > 8192 || !c.read_exact(&ch, 1)) return false;
        head.append(ch);
    }
    const QList<QByteArray> lines = head.split('\n');
    // A line such as "CONNECT example.org:443 HTTP/1.1" gives exactly three parts, once trimming
    // has removed the carriage return.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || first[0] != "CONNECT") return false;
    const QByteArray authority = first[1];
    // The last colon separates the port, since an IPv6 host has colons itself: [::1]:443 gives
    // host ::1 and port 443.
    const int colon = authority.lastIndexOf(':');
    *host = QString::fromUtf8(authority.left(colon)).remove('[').remove(']');
    *port = authority.mid(colon + 1).toInt();
    const QString target = *host + ':' + QString::number(*port);
    if (!user_.isEmpty()) {
        const QByteArray want =
            "proxy-authorization: basic " + (user_ + ':' + pass_).toUtf8().toBase64();
        bool found = false;
        for (const QByteArray& l : lines) found |= l.trimmed().toLower() == want.toLower();
        if (!found) {
            note(target, false);
            c.write("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
            return false;
        }
    }
    const int fd = connect_target(*host, *port);
    if (fd < 0) {
        // A target that cannot be reached counts as refused, just like a failed login.
        note(target, false);
        c.write("HTTP/1.1 502 Bad Gateway\r\n\r\n");
        return false;
    }
    note(target, true);
    c.write("HTTP/1.1 200 Connection established\r\n\r\n");
    relay(c, fd);
    ::close(fd);
    return true;
}

bool TProxyPeer::socks4(TPeerConnection& c, QString* host, int* port) {
    unsigned char head[8];
    // Version 4, command 1 (connect); then two port bytes, high first, and four address bytes.
    // Port bytes 01 BB give 443.
    if (!c.read_exact(reinterpret_cast<char*>(head), 8) || head[0] != 4 || head[1] != 1)
        return false;
    *port = (head[2] << 8) | head[3];
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, head + 4, text, sizeof text);
    *host = QString::fromLatin1(text);
    QByteArray user;
    char ch;
    // The user id has no length field and ends at a zero byte, so its length is limited here.
    while (true) {
        if (user.size() > 256 || !c.read_exact(&ch, 1)) return false;
        if (ch == '\0') break;
        user.append(ch);
    }
    const QString target = *host + ':' + QString::number(*port);
    // A wrong user id skips the connection attempt and so gets the same answer as an unreachable
    // target.
    const int fd = (user_.isEmpty() || user == user_.toUtf8()) ? connect_target(*host, *port) : -1;
    // Eight bytes: zero, status (90 granted, 91 rejected), then the port and address from the
    // request.
    QByteArray reply(1, '\0');
    reply.append(char(fd >= 0 ? 90 : 91))
        .append(be_port(*port))
        .append(reinterpret_cast<char*>(head + 4), 4);
    note(target, fd >= 0);
    c.write(reply);
    if (fd < 0) return false;
    relay(c, fd);
    ::close(fd);
    return true;
}

bool TProxyPeer::socks5(TPeerConnection& c, QString* host, int* port) {
    unsigned char greet[2];
    if (!c.read_exact(reinterpret_cast<char*>(greet), 2) || greet[0] != 5) return false;
    QByteArray methods(greet[1], '\0');
    if (!c.read_exact(methods.data(), methods.size())) return false;
    // Method 0 is no login, 2 is user and password. With a user set, a client offering just method
    // 0 is refused.
    const char want = user_.isEmpty() ? 0 : 2;
    if (!methods.contains(want)) {
        note({}, false);  // recorded before the answer goes out
        c.write(QByteArray("\x05\xff", 2));
        return false;
    }
    c.write(QByteArray("\x05", 1) + QByteArray(1, want));
    if (want == 2) {
        // The second byte is the length of the user name; the password follows with its own length
        // byte.
        unsigned char v[2];
        if (!c.read_exact(reinterpret_cast<char*>(v), 2)) return false;
        QByteArray user(v[1], '\0');
        unsigned char plen = 0;
        if (!c.read_exact(user.data(), user.size()) ||
            !c.read_exact(reinterpret_cast<char*>(&plen), 1))
            return false;
        QByteArray pass(plen, '\0');
        if (!c.read_exact(pass.data(), pass.size())) return false;
        const bool good = user == user_.toUtf8() && pass == pass_.toUtf8();
        if (!good) note({}, false);  // before the answer, so a test sees it once the client does
        c.write(QByteArray("\x01", 1) + QByteArray(1, good ? 0 : 1));
        if (!good) return false;
    }
    unsigned char req[4];
    // Version 5, command 1 (connect); the fourth byte gives the address type, 1 for IPv4 and 3 for
    // a name with a length byte.
    if (!c.read_exact(reinterpret_cast<char*>(req), 4) || req[0] != 5 || req[1] != 1) return false;
    if (req[3] == 1) {
        unsigned char a[4];
        if (!c.read_exact(reinterpret_cast<char*>(a), 4)) return false;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, a, text, sizeof text);
        *host = QString::fromLatin1(text);
    } else if (req[3] == 3) {
        unsigned char len = 0;
        if (!c.read_exact(reinterpret_cast<char*>(&len), 1)) return false;
        QByteArray name(len, '\0');
        if (!c.read_exact(name.data(), name.size())) return false;
        *host = QString::fromUtf8(name);
    } else {
        // Other address types, IPv6 among them, end the connection without a reply or a record.
        return false;
    }
    unsigned char p[2];
    if (!c.read_exact(reinterpret_cast<char*>(p), 2)) return false;
    *port = (p[0] << 8) | p[1];
    const int fd = connect_target(*host, *port);
    note(*host + ':' + QString::number(*port), fd >= 0);
    // The bound address is a domain name here, so the client must read a variable-length reply.
    QByteArray reply("\x05\x00\x00\x03\x09localhost", 14);
    // The explicit length 14 above keeps the zero bytes: 5 for the head and name length, 9 for the
    // name. This byte is the status, 0 for success or 5 for connection refused; the port then
    // makes 16 bytes.
    reply[1] = char(fd >= 0 ? 0 : 5);
    reply.append(be_port(*port));
    c.write(reply);
    if (fd < 0) return false;
    relay(c, fd);
    ::close(fd);
    return true;
}
