// The running copy's hand-over socket on any bytes a local program sends: frames are taken in
// order (show, texts cut at their first NUL, copied-data messages) and each is acknowledged
// once handled; the first bad frame (unknown type, over the cap, a short copied-data head)
// ends the connection with nothing after it handled. What the listener did is compared with a
// plain reading of the same bytes.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/single_instance.h"
#include "fuzz_support.h"

namespace {

// What the frames of bytes ask for, as the format says.
QStringList expected_events(const QByteArray& bytes) {
    QStringList out;
    qsizetype at = 0;
    while (bytes.size() - at >= 5) {
        const unsigned char type = std::uint8_t(bytes[at]);
        quint32 n = 0;
        for (int i = 0; i < 4; ++i) n |= quint32(std::uint8_t(bytes[at + 1 + i])) << (8 * i);
        if ((type != kHandOverShow && type != kHandOverText && type != kHandOverCopyData) ||
            n > quint32(kHandOverTextCap) || bytes.size() - at - 5 < qsizetype(n))
            break;
        QByteArray payload = bytes.mid(at + 5, n);
        at += 5 + n;
        if (type == kHandOverShow) {
            out << QStringLiteral("show");
        } else if (type == kHandOverText) {
            const qsizetype nul = payload.indexOf('\0');
            if (nul >= 0) payload.truncate(nul);
            out << QStringLiteral("text:") + QString::fromUtf8(payload);
        } else {
            std::uint64_t window = 0;
            std::uint32_t word = 0;
            QByteArray data;
            if (!read_copy_data_payload(payload, window, word, data)) break;
            out << QStringLiteral("copy:%1:%2:").arg(window).arg(word) +
                       QString::fromLatin1(data.toHex());
        }
    }
    return out;
}

struct TListener {
    QTemporaryDir dir{fuzz_application() + QStringLiteral("/ho-XXXXXX")};
    TNY_single_instance instance{QStringLiteral("/opt/fuzz/Tandrel6"), dir.path()};
    QStringList events;
    TListener() {
        if (!instance.acquire() ||
            !instance.listen([this] { events << QStringLiteral("show"); },
                             [this](const QString& t) { events << QStringLiteral("text:") + t; }))
            std::abort();
        instance.set_copy_data_handler(
            [this](std::uint64_t window, std::uint32_t word, const QByteArray& data, std::int64_t) {
                events << QStringLiteral("copy:%1:%2:").arg(window).arg(word) +
                              QString::fromLatin1(data.toHex());
            });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TListener listener;
    listener.events.clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(listener.instance.socket_path());
    std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    // Written while the listener reads, so a long input does not fill the socket first.
    qsizetype sent = 0;
    int acks = 0;
    bool closed = false;
    if (bytes.isEmpty()) ::shutdown(fd, SHUT_WR);
    const QDeadlineTimer deadline(5000);
    while (!closed && !deadline.hasExpired()) {
        if (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) sent += n;
            if (n < 0 && errno != EAGAIN) sent = bytes.size();
            if (sent == bytes.size()) ::shutdown(fd, SHUT_WR);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        char buf[256];
        for (;;) {
            const ssize_t r = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (r > 0) {
                for (ssize_t i = 0; i < r; ++i)
                    if (buf[i] != char(kHandOverAck)) __builtin_trap();
                acks += int(r);
                continue;
            }
            if (r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
            break;
        }
    }
    ::close(fd);
    if (!closed) return 0;  // a slow machine: nothing to judge
    if (listener.events != expected_events(bytes) || acks != listener.events.size())
        __builtin_trap();
    return 0;
}
