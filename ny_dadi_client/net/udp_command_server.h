// The local UDP command interface: programs on the same PC (a single-sign-on agent, a phone or
// groupware add-on) send small XML commands to 127.0.0.1 on the port Env_udp_server_port
// (12999) and receive the messenger's connection information and close notice. Every sender
// is remembered by its UDP source port.
//
// Any local user can reach a loopback port, and LOGIN points the next login at another server,
// so a datagram is taken only when the socket that sent it belongs to our own user: its uid in
// /proc/net/udp, looked up by the full source address and port. A sender whose socket is gone
// by the time of the look-up is refused, and so is a datagram from our own port number (another
// user can bind it on a second loopback address). Connection information goes only to peers of
// our own user.
//
// Threads: the object lives on the main thread, and every member is main thread only. One
// receive thread, owned by the object and joined by stop_udp_server, reads the datagrams and
// hands each to the main thread through a queued call, where on_udp_read runs; a call still
// queued when the object is destroyed is dropped.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class TNY_udp_interface_server;

// The memo event: subject, contents and file list of an OPEN_MESSAGE(_FILE) command.
using TNY_udp_inf_send_message =
    std::function<void(TNY_udp_interface_server* Sender, const QString& Asubject,
                       const QString& Acontent, const QString& Afiles)>;

// What the connection information tells about the logged-in user.
struct TNY_udp_connect_values {
    QString user_id;
    QString ipphone;      // the IP-phone number of the own profile
    QString ipphone_trk;  // its trunk code; empty when none
    bool has_call_table = false;
    QString call_state;    // the current call's state, read only with has_call_table
    bool logined = false;  // the notification connection is up
};

class TNY_udp_interface_server : public QObject {
public:
    explicit TNY_udp_interface_server(QObject* owner = nullptr);
    // stop_udp_server.
    ~TNY_udp_interface_server() override;

    // Stops a previous run (sending its close notice), then binds 127.0.0.1 on the port of the
    // settings and starts the receive thread. False, with one log line, when the port cannot
    // be bound; the messenger goes on without the interface.
    bool run_udp_server();
    // Sends the close notice, stops and joins the receive thread and closes the socket. The
    // peer list is kept.
    void stop_udp_server();
    // Sends the text to every remembered peer in list order; with connect, "(%PEER_PORT%)"
    // becomes each peer's port and peers not owned by our user are skipped. The first send
    // failure is logged and ends the round.
    void send_udp_clients(const QString& text, bool connect);
    void send_udp_connect_info();
    void send_udp_disconnect_info();

    // Handles one datagram (main thread): the receive thread's queued calls land here.
    void on_udp_read(const QByteArray& data, quint32 sender_address, quint16 sender_port);

    [[nodiscard]] bool active() const { return fd_ >= 0; }
    [[nodiscard]] const QStringList& udp_clients() const { return Fudp_clients; }

    TNY_udp_inf_send_message OnSendMessage;
    // Supplies the values of the connection information; by default the own user id and the
    // notification connection state, no phone values.
    std::function<TNY_udp_connect_values()> ConnectValues;
    // The uid whose sockets may talk to us; our effective uid. Read by run_udp_server.
    uid_t FOwnUid;

private:
    void receive_loop(int fd, int wake_fd, uid_t own_uid, quint16 own_port);

    QStringList Fudp_clients;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

// The connection information, "(%PEER_PORT%)" standing for the receiving peer's port.
[[nodiscard]] QString udp_connect_info_text(const TNY_udp_connect_values& values);
// The close notice.
[[nodiscard]] QString udp_close_notice_text();

// True for an IPv4 address (host order) in 127.0.0.0/8.
[[nodiscard]] bool is_loopback_ipv4(quint32 address);
// The uid owning the UDP socket that sends from the IPv4 address (host order) and port: the
// sockets bound to that port on that address or on the wildcard address (also IPv6 ones, the
// wildcard or the address mapped), read from /proc/net/udp and /proc/net/udp6 (files given for
// tests). None when no socket matches or when matching sockets belong to different users.
[[nodiscard]] std::optional<uid_t> udp_socket_owner_uid(quint32 address, quint16 port,
                                                        const QStringList& files = {
                                                            QStringLiteral("/proc/net/udp"),
                                                            QStringLiteral("/proc/net/udp6")});
