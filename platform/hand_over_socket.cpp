// The hand-over socket's names, frames and sending side.
#include "platform/hand_over_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Room for the path in sockaddr_un, with margin.
constexpr int kMaxSocketPath = 100;

std::mutex g_fallback_lock;  // guards the two below
QString g_fallback;          // the runtime folder taken in place of the shared one, once chosen
QString g_fallback_note;

// lstat looks at the name itself, so a symbolic link fails S_ISDIR even when it points to a folder
// of this user. The mask 077 wants no bit for group or others: 0700 passes, 0750 leaves 050 and
// fails.
bool private_dir(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// Lowest byte first, whatever the byte order of the processor: 258 in 4 bytes becomes 02 01 00 00.
void put_le(QByteArray& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xff));
}

// The caller must have checked that at + bytes lies within the data. The cast to uchar matters
// where char is signed: a byte of 0x80 or more would otherwise be sign-extended and set the higher
// bits of the result.
std::uint64_t get_le(const QByteArray& in, int at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(uchar(in[at + i])) << (8 * i);
    return v;
}

bool write_all(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from done. MSG_NOSIGNAL turns
        // a listener that has gone away into an error return; without it SIGPIPE would by default
        // end the process.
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
    // poll also reports a connection the other end has closed. recv then gives 0, so a listener
    // that hangs up without answering counts as a failure, as does any byte other than the
    // acknowledgement.
    return ::recv(fd, &ack, 1, 0) == 1 && ack == kHandOverAck;
}

}  // namespace

// "C:\My App\run.exe" becomes "C__MyApp_run_exe". No separator is left, so the result is one file
// name that can be put straight into the runtime folder.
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
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = QFile::encodeName(QDir::tempPath()) + "/tandrel-" + uid;
    ::mkdir(shared.constData(), 0700);
    // The result of mkdir is not looked at, since the folder normally exists from an earlier
    // start. This test decides, whoever made the folder.
    if (private_dir(shared)) return QString::fromLocal8Bit(shared);
    // Why: anyone may make that name in the shared temporary folder first. The folder under
    // the home is the same for every start of this user, so a second start still finds the
    // first; only when it cannot be made does this process take a folder of its own.
    std::lock_guard guard(g_fallback_lock);
    // Once chosen, the folder stays the same for the life of the process, so later callers get the
    // same one. If no folder could be had, the string stays empty and the next call tries again.
    if (g_fallback.isEmpty()) {
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        const QByteArray home = QFile::encodeName(cache) + "/tandrel-runtime-" + uid;
        if (!cache.isEmpty() && QDir().mkpath(cache)) ::mkdir(home.constData(), 0700);
        if (!cache.isEmpty() && private_dir(home)) {
            g_fallback = QString::fromLocal8Bit(home);
        } else {
            // mkdtemp writes the chosen letters over the X's in place and makes the folder with
            // mode 0700, so fresh holds the real name afterwards.
            QByteArray fresh = shared + "-XXXXXX";
            if (::mkdtemp(fresh.data()) != nullptr && private_dir(fresh))
                g_fallback = QString::fromLocal8Bit(fresh);
        }
        g_fallback_note = QStringLiteral("%1 is not a folder of this user alone; using %2")
                              .arg(QString::fromLocal8Bit(shared),
                                   g_fallback.isEmpty() ? QStringLiteral("none") : g_fallback);
    }
    return g_fallback;
}

QString instance_runtime_dir_note() {
    std::lock_guard guard(g_fallback_lock);
    return g_fallback_note;
}

QString instance_socket_path(const QString& folder, const QString& name) {
    const QString path = folder + QLatin1Char('/') + name;
    // The limit counts encoded bytes, not characters. With a folder of 14 bytes and a name of 90
    // the path has 105, so the hash is used: "/tandrel_" and 32 hex digits add 41 bytes, giving
    // 55. The same name gives the same hash, so both ends reach the same path.
    if (path.toLocal8Bit().size() <= kMaxSocketPath) return path;
    return folder + QStringLiteral("/tandrel_") +
           QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(32));
}

bool same_user_peer(int fd, std::int64_t* pid) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    // The process id is stored before the user is compared, so it may be filled in although the
    // result is false.
    if (pid) *pid = cred.pid;
    return cred.uid == ::getuid();
}

// The head takes 5 bytes: type 2 with the payload "hi" gives 02 02 00 00 00 68 69.
QByteArray hand_over_frame(unsigned char type, const QByteArray& payload) {
    QByteArray out;
    out.append(char(type));
    put_le(out, quint32(payload.size()), 4);
    out.append(payload);
    return out;
}

QByteArray copy_data_payload(std::uint64_t window, std::uint32_t data_word,
                             const QByteArray& data) {
    QByteArray out;
    put_le(out, window, 8);
    put_le(out, data_word, 4);
    return out + data;
}

bool read_copy_data_payload(const QByteArray& payload, std::uint64_t& window,
                            std::uint32_t& data_word, QByteArray& data) {
    // The fixed head is 8 + 4 bytes. A payload of exactly 12 is valid and gives empty data; a
    // shorter one leaves the three outputs untouched.
    if (payload.size() < 12) return false;
    window = get_le(payload, 0, 8);
    data_word = std::uint32_t(get_le(payload, 8, 4));
    data = payload.mid(12);
    return true;
}

TNY_hand_over_connection::~TNY_hand_over_connection() {
    if (fd_ >= 0) ::close(fd_);
}

bool TNY_hand_over_connection::open(const QString& socket_path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const QByteArray path = QFile::encodeName(socket_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short of its end, so the path is
    // always NUL-terminated.
    std::memcpy(address.sun_path, path.constData(),
                std::min<size_t>(size_t(path.size()), sizeof(address.sun_path) - 1));
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        same_user_peer(fd_))
        return true;
    ::close(fd_);
    // Without this reset the destructor or the next open would close the same number again, which
    // may by then belong to another file.
    fd_ = -1;
    return false;
}

bool TNY_hand_over_connection::send(unsigned char type, const QByteArray& payload, int timeout_ms) {
    // The size is tested before anything is written, so an oversized payload puts no partial frame
    // on the stream. The cap includes the 12-byte head of a copied-data message, which leaves
    // 65524 bytes for its data. False after a timeout does not tell whether the listener took the
    // message.
    return fd_ >= 0 && payload.size() <= kHandOverTextCap &&
           write_all(fd_, hand_over_frame(type, payload)) && read_ack(fd_, timeout_ms);
}

bool send_copy_data(const QString& socket_path, std::uint64_t window, std::uint32_t data_word,
                    const QByteArray& data, int timeout_ms) {
    // The connection serves this one message and is closed by its destructor on return, whatever
    // the result.
    TNY_hand_over_connection c;
    return c.open(socket_path) &&
           c.send(kHandOverCopyData, copy_data_payload(window, data_word, data), timeout_ms);
}
