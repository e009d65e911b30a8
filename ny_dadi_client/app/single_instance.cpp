// The lock, the hand-over socket and the start log.
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSaveFile>
#include <cerrno>
#include <thread>

#include "core/log_thread.h"

namespace {

// Reads the frames of one connection as they arrive; a bad frame closes the connection.
class THandOverReader : public QObject {
public:
    THandOverReader(QLocalSocket* socket, std::function<void()> show,
                    std::function<void(const QString&)> on_text,
                    const TNY_copy_data_handler* on_copy_data, std::int64_t pid)
        : QObject(socket),
          socket_(socket),
          show_(std::move(show)),
          on_text_(std::move(on_text)),
          on_copy_data_(on_copy_data),
          pid_(pid) {
        connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void drop(const QString& why) {
        add_log(QStringLiteral("[single_instance] hand-over dropped: ") + why, 1);
        socket_->abort();
        socket_->deleteLater();
    }

    // A bad frame ends the connection once the frames read before it are handled.
    void drop_after_handled(const QString& why) {
        dropping_ = true;
        buffer_.clear();
        QMetaObject::invokeMethod(
            qApp,
            [self = QPointer<THandOverReader>(this), why] {
                if (self) self->drop(why);
            },
            Qt::QueuedConnection);
    }

    void read() {
        if (dropping_) {
            socket_->readAll();
            return;
        }
        buffer_.append(socket_->readAll());
        while (buffer_.size() >= 5) {
            const unsigned char type = uchar(buffer_[0]);
            quint32 n = 0;
            for (int i = 0; i < 4; ++i) n |= quint32(uchar(buffer_[1 + i])) << (8 * i);
            if ((type != kHandOverShow && type != kHandOverText && type != kHandOverCopyData) ||
                n > quint32(kHandOverTextCap))
                return drop_after_handled(
                    QStringLiteral("bad frame (type %1, %2 bytes)").arg(type).arg(n));
            if (buffer_.size() < qsizetype(5 + n)) return;
            QByteArray text = buffer_.mid(5, n);
            buffer_.remove(0, 5 + n);
            if (type == kHandOverCopyData) {
                std::uint64_t window = 0;
                std::uint32_t word = 0;
                QByteArray data;
                if (!read_copy_data_payload(text, window, word, data))
                    return drop_after_handled(QStringLiteral("short copied-data frame"));
            }
            // The frame is handled after this read, outside the socket's own signal: a handler
            // may ask the user (a nested event loop), and a sender that gives up meanwhile takes
            // the socket with it, which must not happen while the socket is still reading.
            QMetaObject::invokeMethod(
                qApp,
                [self = QPointer<THandOverReader>(this), type, text = std::move(text)]() mutable {
                    if (self) self->handle(type, std::move(text));
                },
                Qt::QueuedConnection);
        }
    }

    // One frame; the answer goes when the socket is still there afterwards. The handlers are
    // called as copies: this reader goes with its socket, perhaps while one of them runs.
    void handle(unsigned char type, QByteArray text) {
        const QPointer<QLocalSocket> alive(socket_);
        if (type == kHandOverCopyData) {
            std::uint64_t window = 0;
            std::uint32_t word = 0;
            QByteArray data;
            (void)read_copy_data_payload(text, window, word, data);
            const std::int64_t pid = pid_;
            if (const TNY_copy_data_handler handler = *on_copy_data_)
                handler(window, word, data, pid);
        } else if (type == kHandOverShow) {
            if (const std::function<void()> show = show_) show();
        } else if (const std::function<void(const QString&)> on_text = on_text_) {
            // The text ends at its first NUL, as a copied text would.
            const qsizetype nul = text.indexOf('\0');
            if (nul >= 0) text.truncate(nul);
            on_text(QString::fromUtf8(text));
        }
        if (!alive) return;  // gone with the socket: this reader too
        const char ack = char(kHandOverAck);
        socket_->write(&ack, 1);
        socket_->flush();
    }

    QLocalSocket* socket_;
    std::function<void()> show_;
    std::function<void(const QString&)> on_text_;
    const TNY_copy_data_handler* on_copy_data_;  // the listener's, which outlives its sockets
    std::int64_t pid_ = 0;
    QByteArray buffer_;
    bool dropping_ = false;
};

}  // namespace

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
    return instance_socket_path(folder_, name_);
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
    TNY_hand_over_connection c;
    bool ok = c.open(socket_path()) && c.send(kHandOverShow, {}, timeout_ms);
    for (const QString& word : words) {
        if (!ok) break;
        QByteArray text = word.toUtf8();
        text.append('\0');
        ok = c.send(kHandOverText, text, timeout_ms);
    }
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
            std::int64_t pid = 0;
            if (!same_user_peer(int(socket->socketDescriptor()), &pid)) {
                add_log(QStringLiteral("[single_instance] refused a peer of another user"), 1);
                socket->abort();
                socket->deleteLater();
                continue;
            }
            new THandOverReader(socket, show_, on_text_, &on_copy_data_, pid);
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
