// The local UDP command interface: socket, receive thread, peer list and commands.
#include "net/udp_command_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QMetaObject>
#include <cerrno>
#include <cstring>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "net/xml_reader.h"
#include "platform/context_post.h"

namespace {

// port_of_text falls back to this port when the text of a LOGIN command gives no usable one.
constexpr int kDefaultDsPort = 12551;
// One connection text is built for all peers with this mark in it, and send_udp_clients swaps in
// each peer's own port.
const QString kPeerPortMark = QStringLiteral("(%PEER_PORT%)");

// Takes the error number as an argument, so callers read errno before a later call such as close
// can overwrite it.
QString errno_text(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

sockaddr_in loopback_address(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The values of one command datagram.
struct TUdpCommand {
    QString command, port, subject, contents, files, data;
};

// Tag names match in any letter case, and when a tag occurs twice the later value wins. Tags that
// do not occur leave their fields empty.
TUdpCommand read_command(const QString& text) {
    TUdpCommand c;
    TNY_xml_parser parser;
    parser.InsertEndTag = true;
    parser.scan_xml_data(text);
    const TNY_xml_node& node = parser.XmlNode();
    for (int i = 0; i < node.Count(); ++i) {
        const TNY_xml_node_item* item = node[i];
        if (item->EndTag()) continue;
        // An empty element has no text part: its content is no value.
        const QString content = item->DataType().isEmpty() ? QString() : item->Content();
        const QString tag = ascii_upper(item->NameTag());
        if (tag == QLatin1String("COMMAND")) {
            c.command = content;
        } else if (tag == QLatin1String("PORT")) {
            c.port = content;
        } else if (tag == QLatin1String("SUBJECT")) {
            c.subject = content;
        } else if (tag == QLatin1String("CONTENTS")) {
            c.contents = content;
        } else if (tag == QLatin1String("FILES")) {
            c.files = content;
        } else if (tag == QLatin1String("DATA")) {
            // Text content comes first; only a blank element falls back to its first attribute
            // value.
            c.data =
                !is_blank(content) || item->AttrValue.isEmpty() ? content : item->AttrValue.first();
        } else if (item->DataType() == QLatin1String("CDATA")) {
            // Reached only for tags with none of the names above, so a CDATA part under any other
            // tag still arrives as data.
            c.data = content;
        }
    }
    return c;
}

// The phone fields keep their defaults, so the resulting text has an empty tel_ipphone and no
// call_state element.
TNY_udp_connect_values default_connect_values() {
    TNY_udp_connect_values v;
    v.user_id = own_user_id();
    v.logined = TNY_dadi_config::is_ns_client_connected();
    return v;
}

// "8080" gives 8080, while "0", "70000" and "abc" all give 12551: the first two are out of range
// and the last does not convert.
int port_of_text(const QString& text) {
    bool ok = false;
    const int port = trim_text(text).toInt(&ok);
    // Not a number, or no port at all: the standard dispatch port.
    return ok && port >= 1 && port <= 65535 ? port : kDefaultDsPort;
}

}  // namespace

// ---- texts and checks ---------------------------------------------------------------------

QString udp_connect_info_text(const TNY_udp_connect_values& v) {
    // Trunk "02" with phone "1001" gives "02-1001"; without a trunk the phone stands alone, with
    // no leading dash.
    const QString phone = v.ipphone_trk.isEmpty() ? v.ipphone : v.ipphone_trk + u'-' + v.ipphone;
    QString text = QStringLiteral("<xml><command>CONNECT</command><userid>") + v.user_id +
                   QStringLiteral("</userid><tel_ipphone>") + phone +
                   QStringLiteral("</tel_ipphone>");
    if (v.has_call_table)
        text += QStringLiteral("<call_state>") + v.call_state + QStringLiteral("</call_state>");
    text += QStringLiteral("<logined>") +
            (v.logined ? QStringLiteral("True") : QStringLiteral("False")) +
            QStringLiteral("</logined><port>") + kPeerPortMark + QStringLiteral("</port></xml>");
    return text;
}

// Holds no port mark, so it can be sent with connect false.
QString udp_close_notice_text() {
    return QStringLiteral("<xml><command>CLOSE_MESSENGER</command></xml>");
}

bool is_loopback_ipv4(quint32 address) {
    return (address >> 24) == 127;
}

namespace {

// Whether a table's local address (hex as the kernel prints it: each 32-bit word in memory
// order) is the wildcard or the IPv4 address, plainly or mapped into IPv6.
bool binds_address(const QByteArray& hex, quint32 address) {
    // Eight hex digits are one IPv4 word, 32 digits the four words of an IPv6 address.
    if (hex.size() != 8 && hex.size() != 32) return false;
    quint32 words[4] = {};
    const int n = int(hex.size() / 8);
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        words[i] = ntohl(hex.mid(i * 8, 8).toUInt(&ok, 16));
        if (!ok) return false;
    }
    if (n == 1) return words[0] == 0 || words[0] == address;
    // Both accepted IPv6 forms, the wildcard and a mapped IPv4 address, begin with two zero words.
    if (words[0] != 0 || words[1] != 0) return false;
    if (words[2] == 0 && words[3] == 0) return true;
    return words[2] == 0x0000FFFF && words[3] == address;
}

}  // namespace

// The owner found is carried across all files, so an IPv4 and an IPv6 socket on the same port must
// agree on the uid. A file that cannot be opened is skipped.
std::optional<uid_t> udp_socket_owner_uid(quint32 address, quint16 port, const QStringList& files) {
    std::optional<uid_t> owner;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) continue;
        file.readLine();  // the column heads
        while (!file.atEnd()) {
            // "sl local_address rem_address st tx:rx tr:when retrnsmt uid ..."
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // The uid is field 7, so a shorter line cannot be used. simplified() strips the
            // leading blanks that would otherwise shift the field numbers.
            if (fields.size() < 8) continue;
            const QByteArray& local = fields[1];
            const qsizetype colon = local.lastIndexOf(':');
            if (colon < 0) continue;
            bool ok = false;
            // The port is hex in normal digit order and needs no byte swap: 3107 is 12551.
            const uint local_port = local.mid(colon + 1).toUInt(&ok, 16);
            if (!ok || local_port != port || !binds_address(local.left(colon), address)) continue;
            const uint uid = fields[7].toUInt(&ok);
            if (!ok) continue;
            // Another user's socket that may have sent it makes the sender unknown: refuse.
            if (owner && *owner != uid) return std::nullopt;
            owner = uid_t(uid);
        }
    }
    return owner;
}

// ---- the server ---------------------------------------------------------------------------

TNY_udp_interface_server::TNY_udp_interface_server(QObject* owner)
    : QObject(owner), FOwnUid(geteuid()) {
    ConnectValues = default_connect_values;
}

// The thread must be joined before the members go: it posts through this object, and destroying a
// std::thread that is still joinable terminates the program.
TNY_udp_interface_server::~TNY_udp_interface_server() {
    stop_udp_server();
}

// The old run stops first because its socket would still hold the port. The thread starts last, so
// no failure path has a thread to join.
bool TNY_udp_interface_server::run_udp_server() {
    stop_udp_server();
    add_log(QStringLiteral("[DEBUG] run_udp_server - start..."), 3);
    const int port = config()->Env_udp_server_port;
    // Closes just the socket: pipe2 is the last step that can fail here, and it leaves no
    // descriptors behind when it does. fd_ back at -1 makes active() false.
    auto fail = [this](const QString& error) {
        add_log(QStringLiteral("[DEBUG] run_udp_server : ") + error, 1);
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    };
    // Port 0 passes this check and lets the kernel choose a free port.
    if (port < 0 || port > 65535)
        return fail(QStringLiteral("invalid port ") + QString::number(port));
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return fail(errno_text(errno));
    // No SO_REUSEADDR: another socket must not share our port.
    const sockaddr_in address = loopback_address(quint16(port));
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail(errno_text(errno));
    // Reads back the port really bound, which differs from the setting when that is 0;
    // receive_loop needs it to refuse datagrams from our own port number.
    sockaddr_in bound{};
    socklen_t bound_len = sizeof bound;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &bound_len) != 0)
        return fail(errno_text(errno));
    if (::pipe2(wake_, O_CLOEXEC) != 0) return fail(errno_text(errno));
    // The descriptors, uid and port are copied into the thread, so it does not read members the
    // main thread may change. A new FOwnUid therefore reaches the thread only at the next run.
    thread_ = std::thread([this, fd = fd_, wake = wake_[0], own = FOwnUid,
                           p = ntohs(bound.sin_port)] { receive_loop(fd, wake, own, p); });
    add_log(QStringLiteral("[DEBUG] UDP UDPServerStatus : Active"), 0);
    return true;
}

// The order matters: the notice needs the open socket, the wake byte ends the loop, and the
// descriptors are closed only after the join, so the thread never polls a closed or reused number.
void TNY_udp_interface_server::stop_udp_server() {
    // Makes a second call, or a call before any run, do nothing.
    if (fd_ < 0) return;
    send_udp_disconnect_info();
    const char stop = 1;
    if (::write(wake_[1], &stop, 1) < 0) {
        // The pipe cannot be full: one byte per stop. Nothing else to do.
    }
    if (thread_.joinable()) thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
    wake_[0] = wake_[1] = -1;
    ::close(fd_);
    fd_ = -1;
    add_log(QStringLiteral("[DEBUG] UDP UDPServerStatus : Not Active"), 0);
}

void TNY_udp_interface_server::receive_loop(int fd, int wake_fd, uid_t own_uid, quint16 own_port) {
    // Larger than the biggest IPv4 UDP payload of 65507 bytes, so no datagram is cut off.
    QByteArray buffer(65536, Qt::Uninitialized);
    for (;;) {
        // There is no timeout; the wake pipe is what ends the wait when the server stops.
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Tested before the socket, so a stop wins over datagrams still waiting.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t from_len = sizeof from;
        const ssize_t n = ::recvfrom(fd, buffer.data(), size_t(buffer.size()), 0,
                                     reinterpret_cast<sockaddr*>(&from), &from_len);
        // An empty datagram has n equal to 0 and goes on like any other.
        if (n < 0 || from.sin_family != AF_INET) continue;
        const quint32 address = ntohl(from.sin_addr.s_addr);
        const quint16 port = ntohs(from.sin_port);
        if (!is_loopback_ipv4(address)) continue;
        // Only our own user's programs may command us. Our own port number as a source can
        // only be a socket on another loopback address, never one of our peers.
        const std::optional<uid_t> owner =
            port == own_port ? std::nullopt : udp_socket_owner_uid(address, port);
        if (!owner || *owner != own_uid) {
            add_log(QStringLiteral("[DEBUG] UDP server refused : [") + QString::number(port) +
                        QStringLiteral("] the sender is not this user's program"),
                    1);
            continue;
        }
        // The bytes are copied, because the next recvfrom may refill the buffer before the main
        // thread runs the call.
        post_to_context(this, [this, data = QByteArray(buffer.constData(), n), address, port] {
            on_udp_read(data, address, port);
        });
    }
}

void TNY_udp_interface_server::send_udp_clients(const QString& text, bool connect) {
    if (fd_ < 0) return;
    for (const QString& peer : Fudp_clients) {
        add_log(QStringLiteral("[DEBUG] send_udp_clients : [") + peer + u']' + text, 0);
        // Entries are written by on_udp_read from a 16-bit port number, so the conversion succeeds
        // and the cast loses nothing.
        const quint16 port = quint16(peer.toUInt());
        if (connect) {
            // The peer list may hold a port that another user's program holds by now.
            const std::optional<uid_t> owner = udp_socket_owner_uid(INADDR_LOOPBACK, port);
            // A skipped peer stays in the list and is looked up again in the next round.
            if (!owner || *owner != FOwnUid) continue;
        }
        // Each peer gets a fresh copy; replacing the mark in a shared text would give every later
        // peer the first one's port.
        QString out = text;
        if (connect) out.replace(kPeerPortMark, peer);
        const QByteArray bytes = out.toUtf8();
        const sockaddr_in to = loopback_address(port);
        if (::sendto(fd_, bytes.constData(), size_t(bytes.size()), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
            add_log(QStringLiteral("[DEBUG] send_udp_clients : ") + errno_text(errno), 1);
            return;
        }
    }
}

void TNY_udp_interface_server::send_udp_connect_info() {
    // With no peers, ConnectValues is not called at all.
    if (Fudp_clients.isEmpty()) return;
    send_udp_clients(
        udp_connect_info_text(ConnectValues ? ConnectValues() : default_connect_values()), true);
}

void TNY_udp_interface_server::send_udp_disconnect_info() {
    if (Fudp_clients.isEmpty()) return;
    send_udp_clients(udp_close_notice_text(), false);
}

// Decodes the text, remembers the sender, then acts on the command. A call queued before a stop
// can still run after it; sends then return at once because fd_ is -1.
void TNY_udp_interface_server::on_udp_read(const QByteArray& data, quint32 sender_address,
                                           quint16 sender_port) {
    if (!is_loopback_ipv4(sender_address)) return;
    const QString text = ansi_or_utf8_to_text(data);
    const QString port_text = QString::number(sender_port);
    const bool is_xml = ascii_upper(text).contains(QLatin1String("<XML"));
    // Text without an XML mark gives an empty command, but its sender is still remembered below.
    const TUdpCommand c = is_xml ? read_command(text) : TUdpCommand{};
    const QString command = ascii_upper(trim_text(c.command));

    // A LOGIN carries the password: only its command name goes to the log, and so for any
    // text that names a password field without reading as a command.
    const bool secret =
        command == QLatin1String("LOGIN") || ascii_upper(text).contains(QLatin1String("PASSWORD"));
    add_log(QStringLiteral("[DEBUG] UDP server read : [") + port_text + QStringLiteral("] ") +
                (secret ? c.command : text),
            0);

    const bool known = Fudp_clients.contains(port_text);
    if (!known) Fudp_clients << port_text;
    if (!is_xml) return;  // USER_SEND_DATA: no effect

    if (command == QLatin1String("CONNECT")) {
        // Removes the port named in the command, not the sender's source port: if 50001 sends
        // CONNECT naming 50000, then 50000 leaves the list and 50001 stays. The information then
        // goes to the whole remaining list.
        Fudp_clients.removeAll(trim_text(c.port));
        send_udp_connect_info();
    } else if (command == QLatin1String("LOGIN")) {
        // Reads one value from comma-separated pairs such as PORT=8080,USERID=u1.
        const auto value = [&c](const char* key) {
            return find_key_value(c.contents, QLatin1String(key), QStringLiteral(","),
                                  QStringLiteral("="));
        };
        const QString ip = value("IP"), port = value("PORT"), id = value("USERID"),
                      password = value("PASSWORD");
        // An unusable port does not reject the command: port_of_text stores 12551 and the other
        // three values are still taken.
        update_config([&](TNY_dadi_config& cfg) {
            cfg.Env_ds_ip = ip;
            cfg.Env_ds_port = port_of_text(port);
            cfg.Env_userid = id;
            cfg.Env_userpw = password;
        });
    } else if (command == QLatin1String("DISCONNECT")) {
        if (known) Fudp_clients.removeAll(port_text);
    } else if (command == QLatin1String("OPEN_MESSAGE_FILE") ||
               command == QLatin1String("OPEN_MESSAGE")) {
        // The memo body may come in the contents element or, when that is empty, as data, which
        // includes a CDATA part.
        QString contents = c.contents.isEmpty() ? c.data : c.contents;
        // The three characters %13 stand for a line break: "a%13b" becomes "a<BR>b".
        contents.replace(QLatin1String("%13"), QLatin1String("<BR>"));
        // OPEN_MESSAGE passes no files on, even when the command carries a files element.
        const QString files = command == QLatin1String("OPEN_MESSAGE") ? QString() : c.files;
        if (OnSendMessage) OnSendMessage(this, c.subject, contents, files);
    }
    // Every other command has no effect.
}
