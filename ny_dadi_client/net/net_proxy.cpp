// HTTP CONNECT, SOCKS 4 and SOCKS 5 tunnels (client side).
#include "net/net_proxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <algorithm>

#include "net/net_resolve.h"

namespace {

constexpr int kMaxHttpAnswer = 8192;

struct Step {
    TNY_tcp_raw_io io;
    QDeadlineTimer deadline;
    TNY_net_failure* failure;

    int left() const { return int(std::max<qint64>(1, deadline.remainingTime())); }
    bool send(const QByteArray& bytes) {
        return io.send(bytes.constData(), bytes.size(), left(), failure);
    }
    bool recv(char* dest, qint64 n) { return io.recv(dest, n, left(), failure); }
    bool refuse(const QString& text) {
        if (failure) {
            failure->message = text;
            failure->closed_gracefully = false;
        }
        return false;
    }
};

// A host name or address that can go into a request line as it is.
bool plain_host(const QString& host) {
    if (host.isEmpty() || host.size() > 255) return false;
    for (const QChar c : host)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// Keeps what a proxy says printable and short before it goes into a log line.
QString printable(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes.left(200)) out += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar('?');
    return out;
}

void put_port(QByteArray& out, int port) {
    out.append(char((port >> 8) & 0xFF));
    out.append(char(port & 0xFF));
}

bool http_connect(Step& s, const TNY_proxy_info& proxy, const QString& host, int port) {
    const QString authority =
        (host.contains(':') ? '[' + host + ']' : host) + ':' + QString::number(port);
    QByteArray request =
        "CONNECT " + authority.toUtf8() + " HTTP/1.1\r\nHost: " + authority.toUtf8() + "\r\n";
    if (!proxy.user.isEmpty())
        request += "Proxy-Authorization: Basic " +
                   (proxy.user + ':' + proxy.pass).toUtf8().toBase64() + "\r\n";
    request += "\r\n";
    if (!s.send(request)) return false;

    // Byte by byte, so nothing of the tunnelled stream is read past the answer's end.
    QByteArray answer;
    while (!answer.endsWith("\r\n\r\n")) {
        if (answer.size() >= kMaxHttpAnswer)
            return s.refuse(QStringLiteral("HTTP proxy: the answer is too long."));
        char c;
        if (!s.recv(&c, 1)) return false;
        answer.append(c);
    }
    const QByteArray status = answer.left(answer.indexOf("\r\n"));
    const QList<QByteArray> parts = status.split(' ');
    bool number = false;
    const int code = parts.size() >= 2 ? parts[1].toInt(&number) : 0;
    if (!status.startsWith("HTTP/") || !number)
        return s.refuse(QStringLiteral("HTTP proxy: bad answer \"%1\".").arg(printable(status)));
    if (code < 200 || code > 299)
        return s.refuse(QStringLiteral("HTTP proxy refused the tunnel: %1").arg(printable(status)));
    return true;
}

bool socks4_connect(Step& s, const TNY_proxy_info& proxy, const QString& host, int port) {
    in_addr ip{};
    const QByteArray name = host.toUtf8();
    if (inet_pton(AF_INET, name.constData(), &ip) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        QString error;
        if (!resolve_address(name, {}, hints, s.left(), &list, &error) || !list) {
            if (list) ::freeaddrinfo(list);
            return s.refuse(QStringLiteral("SOCKS 4 proxy: cannot resolve %1.").arg(host));
        }
        ip = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
        ::freeaddrinfo(list);
    }
    const QByteArray user = proxy.user.toUtf8();
    if (user.size() > 255 || user.contains('\0'))
        return s.refuse(QStringLiteral("SOCKS 4 proxy: the user name is too long."));
    QByteArray request;
    request.append(char(4)).append(char(1));
    put_port(request, port);
    request.append(reinterpret_cast<const char*>(&ip), 4);
    request.append(user).append('\0');
    if (!s.send(request)) return false;
    unsigned char reply[8];
    if (!s.recv(reinterpret_cast<char*>(reply), 8)) return false;
    if (reply[1] != 90)
        return s.refuse(
            QStringLiteral("SOCKS 4 proxy refused the connection (code %1).").arg(reply[1]));
    return true;
}

QString socks5_reply_text(int code) {
    switch (code) {
        case 1:
            return QStringLiteral("general failure");
        case 2:
            return QStringLiteral("not allowed by the rule set");
        case 3:
            return QStringLiteral("network unreachable");
        case 4:
            return QStringLiteral("host unreachable");
        case 5:
            return QStringLiteral("connection refused");
        case 6:
            return QStringLiteral("TTL expired");
        case 7:
            return QStringLiteral("command not supported");
        case 8:
            return QStringLiteral("address type not supported");
        default:
            return QStringLiteral("code %1").arg(code);
    }
}

bool socks5_connect(Step& s, const TNY_proxy_info& proxy, const QString& host, int port) {
    const QByteArray user = proxy.user.toUtf8();
    const QByteArray pass = proxy.pass.toUtf8();
    if (user.size() > 255 || pass.size() > 255)
        return s.refuse(QStringLiteral("SOCKS 5 proxy: the user name or password is too long."));
    const bool login = !user.isEmpty();
    QByteArray greeting;
    greeting.append(char(5));
    if (login)
        greeting.append(char(2)).append(char(0)).append(char(2));
    else
        greeting.append(char(1)).append(char(0));
    if (!s.send(greeting)) return false;
    unsigned char choice[2];
    if (!s.recv(reinterpret_cast<char*>(choice), 2)) return false;
    if (choice[0] != 5) return s.refuse(QStringLiteral("SOCKS 5 proxy: bad answer."));
    if (choice[1] == 2 && login) {
        QByteArray auth;
        auth.append(char(1)).append(char(user.size())).append(user);
        auth.append(char(pass.size())).append(pass);
        if (!s.send(auth)) return false;
        unsigned char status[2];
        if (!s.recv(reinterpret_cast<char*>(status), 2)) return false;
        if (status[1] != 0) return s.refuse(QStringLiteral("SOCKS 5 proxy: login refused."));
    } else if (choice[1] != 0) {
        return s.refuse(QStringLiteral("SOCKS 5 proxy: no acceptable login method."));
    }

    QByteArray request;
    request.append(char(5)).append(char(1)).append(char(0));
    const QByteArray name = host.toUtf8();
    unsigned char addr[16];
    if (inet_pton(AF_INET, name.constData(), addr) == 1) {
        request.append(char(1)).append(reinterpret_cast<const char*>(addr), 4);
    } else if (inet_pton(AF_INET6, name.constData(), addr) == 1) {
        request.append(char(4)).append(reinterpret_cast<const char*>(addr), 16);
    } else {
        if (name.size() > 255)
            return s.refuse(QStringLiteral("SOCKS 5 proxy: host name too long."));
        request.append(char(3)).append(char(name.size())).append(name);
    }
    put_port(request, port);
    if (!s.send(request)) return false;

    unsigned char head[4];
    if (!s.recv(reinterpret_cast<char*>(head), 4)) return false;
    if (head[0] != 5) return s.refuse(QStringLiteral("SOCKS 5 proxy: bad answer."));
    if (head[1] != 0)
        return s.refuse(QStringLiteral("SOCKS 5 proxy refused the connection: %1.")
                            .arg(socks5_reply_text(head[1])));
    int rest = 0;
    if (head[3] == 1) {
        rest = 4 + 2;
    } else if (head[3] == 4) {
        rest = 16 + 2;
    } else if (head[3] == 3) {
        unsigned char len = 0;
        if (!s.recv(reinterpret_cast<char*>(&len), 1)) return false;
        rest = len + 2;
    } else {
        return s.refuse(QStringLiteral("SOCKS 5 proxy: bad answer."));
    }
    char bound[257 + 2];
    return s.recv(bound, rest);
}

}  // namespace

bool proxy_handshake(TNY_tcp_raw_io io, const TNY_proxy_info& proxy, const QString& host, int port,
                     int timeout_ms, TNY_net_failure* failure) {
    Step s{io, QDeadlineTimer(std::max(timeout_ms, 1)), failure};
    if (!plain_host(host)) return s.refuse(QStringLiteral("Invalid host name for the proxy."));
    if (port <= 0 || port > 65535) return s.refuse(QStringLiteral("Invalid port %1.").arg(port));
    switch (proxy.kind) {
        case TNY_proxy_kind::http:
            return http_connect(s, proxy, host, port);
        case TNY_proxy_kind::socks4:
            return socks4_connect(s, proxy, host, port);
        case TNY_proxy_kind::socks5:
            return socks5_connect(s, proxy, host, port);
        case TNY_proxy_kind::none:
            return true;
    }
    return true;
}
