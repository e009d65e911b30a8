// The lock, the hand-over socket and the start log.
#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <thread>

#include "core/log_thread.h"

namespace {

// Room for the path in sockaddr_un, with margin.
constexpr int kMaxSocketPath = 100;

bool same_user_peer(int fd) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

bool private_dir(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

bool write_all(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool read_ack(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return false;
    unsigned char ack = 0;
    return ::recv(fd, &ack, 1, 0) == 1 && ack == kHandOverAck;
}

QByteArray frame(unsigned char type, const QByteArray& text) {
    QByteArray out;
    out.append(char(type));
    const quint32 n = quint32(text.size());
    for (int i = 0; i < 4; ++i) out.append(char((n >> (8 * i)) & 0xff));
    out.append(text);
    return out;
}

// Reads the frames of one connection as they arrive; a bad frame closes the connection.
class THandOverReader : public QObject {
public:
    THandOverReader(QLocalSocket* socket, std::function<void()> show,
                    std::function<void(const QString&)> on_text)
        : QObject(socket), socket_(socket), show_(std::move(show)), on_text_(std::move(on_text)) {
        connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void drop(const QString& why) {
        add_log(QStringLiteral("[single_instance] hand-over dropped: ") + why, 1);
        socket_->abort();
        socket_->deleteLater();
    }

    void read() {
        buffer_.append(socket_->readAll());
        while (buffer_.size() >= 5) {
            const unsigned char type = uchar(buffer_[0]);
            quint32 n = 0;
            for (int i = 0; i < 4; ++i) n |= quint32(uchar(buffer_[1 + i])) << (8 * i);
            if ((type != kHandOverShow && type != kHandOverText) || n > quint32(kHandOverTextCap))
                return drop(QStringLiteral("bad frame (type %1, %2 bytes)").arg(type).arg(n));
            if (buffer_.size() < qsizetype(5 + n)) return;
            QByteArray text = buffer_.mid(5, n);
            buffer_.remove(0, 5 + n);
            // The text ends at its first NUL, as a copied text would.
            const qsizetype nul = text.indexOf('\0');
            if (nul >= 0) text.truncate(nul);
            const QPointer<QLocalSocket> alive(socket_);
            if (type == kHandOverShow) {
                if (show_) show_();
            } else if (on_text_) {
                on_text_(QString::fromUtf8(text));
            }
            if (!alive) return;
            const char ack = char(kHandOverAck);
            socket_->write(&ack, 1);
            socket_->flush();
        }
    }

    QLocalSocket* socket_;
    std::function<void()> show_;
    std::function<void(const QString&)> on_text_;
    QByteArray buffer_;
};

}  // namespace

QString instance_lock_name(const QString& program_path) {
    QString name = program_path;
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QLatin1Char(' '));
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

QString instance_runtime_dir() {
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && private_dir(xdg)) return QString::fromLocal8Bit(xdg);
    const QByteArray own = "/tmp/tandrel-" + QByteArray::number(::getuid());
    ::mkdir(own.constData(), 0700);
    return private_dir(own) ? QString::fromLocal8Bit(own) : QString();
}

TNY_single_instance::TNY_single_instance(const QString& program_path, const QString& folder)
    : folder_(folder.isEmpty() ? instance_runtime_dir() : folder),
      name_(instance_lock_name(program_path)) {}

TNY_single_instance::~TNY_single_instance() {
    if (server_) {
        server_->close();
        delete server_;
        QFile::remove(socket_path());
    }
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

QString TNY_single_instance::socket_path() const {
    QString path = folder_ + QLatin1Char('/') + name_;
    // A long program path would not fit a socket address: its hash names it instead.
    if (path.toLocal8Bit().size() > kMaxSocketPath)
        path =
            folder_ + QStringLiteral("/tandrel_") +
            QString::fromLatin1(QCryptographicHash::hash(name_.toUtf8(), QCryptographicHash::Sha256)
                                    .toHex()
                                    .left(32));
    return path;
}

bool TNY_single_instance::acquire(int wait_ms) {
    if (fd_ >= 0) return true;
    if (folder_.isEmpty()) return false;
    const QByteArray lock = QFile::encodeName(socket_path() + QStringLiteral(".lock"));
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if (timer.elapsed() >= wait_ms) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(fd);
    return false;
}

bool TNY_single_instance::hand_over(const QStringList& words, int timeout_ms) const {
    const QByteArray path = QFile::encodeName(socket_path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
                std::min<size_t>(size_t(path.size()), sizeof(address.sun_path) - 1));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
              same_user_peer(fd);
    if (ok) ok = write_all(fd, frame(kHandOverShow, {})) && read_ack(fd, timeout_ms);
    for (const QString& word : words) {
        if (!ok) break;
        QByteArray text = word.toUtf8();
        text.append('\0');
        ok = text.size() <= kHandOverTextCap && write_all(fd, frame(kHandOverText, text)) &&
             read_ack(fd, timeout_ms);
    }
    ::close(fd);
    return ok;
}

bool TNY_single_instance::listen(std::function<void()> show,
                                 std::function<void(const QString&)> on_text) {
    if (fd_ < 0 || server_) return false;
    show_ = std::move(show);
    on_text_ = std::move(on_text);
    // Holding the lock makes any socket file left at this path stale.
    QLocalServer::removeServer(socket_path());
    server_ = new QLocalServer();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socket_path())) {
        add_log(QStringLiteral("[single_instance] cannot listen: ") + server_->errorString(), 1);
        delete server_;
        server_ = nullptr;
        return false;
    }
    QObject::connect(server_, &QLocalServer::newConnection, server_, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            if (!same_user_peer(int(socket->socketDescriptor()))) {
                add_log(QStringLiteral("[single_instance] refused a peer of another user"), 1);
                socket->abort();
                socket->deleteLater();
                continue;
            }
            new THandOverReader(socket, show_, on_text_);
        }
    });
    return true;
}

void TNY_start_log::save(const QStringList& folders) const {
    const QByteArray text = lines_.join(QLatin1Char('\n')).toUtf8() + '\n';
    for (const QString& folder : folders) {
        QSaveFile file(QDir(folder).filePath(QStringLiteral("nyx_start.log")));
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
            return;
    }
}
