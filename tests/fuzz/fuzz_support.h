// Shared pieces of the fuzz targets: a process set-up that keeps every file a target writes
// inside one temporary folder, and a loopback peer that answers each connection with the
// current input, with the settings that point a client at it, for the clients that read
// their replies from a socket.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "net/net_options.h"
#include "platform/registry.h"

// Once per process: HOME and the XDG folders pointed at a fresh temporary folder, so
// settings, logs and stores a target writes never land elsewhere. Returns that folder.
inline const QString& fuzz_temp_root() {
    static const QString root = [] {
        // In memory when the machine offers it: the stores sync every save.
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm")
                                 : QDir::tempPath();
        static QTemporaryDir dir(base + QStringLiteral("/nyfuzz-XXXXXX"));
        if (!dir.isValid()) std::abort();
        const QByteArray path = QFile::encodeName(dir.path());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
            ::setenv(name, path.constData(), 1);
        QDir().mkpath(dir.path());
        return dir.path();
    }();
    return root;
}

// The same, with a core application unless the target made its own (a GUI one) first.
inline const QString& fuzz_application() {
    const QString& root = fuzz_temp_root();
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    return root;
}

// The program folder, the registry file and the logged-in user, all inside the temporary
// folder of fuzz_application.
inline void fuzz_user_set_up(const QString& user) {
    const QString root = fuzz_application();
    QDir().mkpath(root + QStringLiteral("/prog"));
    set_program_path_override(root + QStringLiteral("/prog/Tandrel6"));
    set_registry_file(TRegRoot::current_user, root + QStringLiteral("/registry.ini"));
    set_folder_options({});
    set_own_user_id(user);
}

inline bool fuzz_write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray fuzz_read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A notification-server packet of the input: the first byte picks one of the commands, the
// rest is the body behind the 8-byte head (command, whole size). False for an empty input.
template <std::size_t N>
bool fuzz_ns_packet(const std::uint8_t* data, std::size_t size, const int (&commands)[N],
                    int& command, QByteArray& packet) {
    if (size == 0) return false;
    command = commands[data[0] % N];
    packet = QByteArray(8, '\0');
    packet.append(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    qToLittleEndian<qint32>(command, packet.data());
    qToLittleEndian<qint32>(qint32(packet.size()), packet.data() + 4);
    return true;
}

// Writes bytes to a served connection, ends its side, and reads until the client closes, so
// no connection is reset while the client still reads; then closes it.
inline void fuzz_answer_and_close(int c, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(c, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0) break;
        done += n;
    }
    ::shutdown(c, SHUT_WR);
    char sink[4096];
    while (::recv(c, sink, sizeof sink, 0) > 0) {
    }
    ::close(c);
}

// One thread on 127.0.0.1 that serves connections one after another: it writes the reply
// set last, ends its side, and reads until the client closes, so no connection is reset
// while the client still reads.
class TFuzzReplyPeer {
public:
    TFuzzReplyPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len))
            std::abort();
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
        thread_.detach();  // lives as long as the process
    }
    [[nodiscard]] int port() const { return port_; }
    void set_reply(const QByteArray& bytes) {
        std::lock_guard g(lock_);
        reply_ = bytes;
    }

private:
    void serve() {
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            QByteArray bytes;
            {
                std::lock_guard g(lock_);
                bytes = reply_;
            }
            fuzz_answer_and_close(c, bytes);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::mutex lock_;
    QByteArray reply_;
    std::thread thread_;
};

// A reply peer and the settings a client of it runs with: the settings file in the
// temporary folder, no TLS, and the server address that point_at sets to the peer's port.
class TFuzzServer {
public:
    explicit TFuzzServer(const std::function<void(TNY_dadi_config&, int port)>& point_at)
        : base(fuzz_application() + QStringLiteral("/nyx_config.ini")) {
        base.Env_use_ssl_handler = false;
        point_at(base, peer_.port());
    }
    // The next connection gets bytes; the settings are put back to base, since a reply may
    // change them.
    void answer(const std::uint8_t* data, std::size_t size) {
        peer_.set_reply(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        update_config([this](TNY_dadi_config& c) { c = base; });
    }
    // Connection options without pauses between tries.
    [[nodiscard]] static TNY_net_options client_options() {
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        return o;
    }

    TNY_dadi_config base;

private:
    TFuzzReplyPeer peer_;
};
