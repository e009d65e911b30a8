// The local UDP command interface over real loopback sockets: the peer list, CONNECT, LOGIN,
// DISCONNECT, the memo commands, the close notice, and the own-user check on senders.
#include "net/udp_command_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "net_test_support.h"
#include "platform/event_wait.h"
#include "second_user.h"

namespace {

// A program on this PC talking to the interface.
class TUdpPeer {
public:
    TUdpPeer() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~TUdpPeer() { ::close(fd_); }
    [[nodiscard]] quint16 port() const { return port_; }
    [[nodiscard]] QString port_text() const { return QString::number(port_); }

    void send(quint16 to, const QByteArray& data) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(to);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::sendto(fd_, data.constData(), size_t(data.size()), 0,
                           reinterpret_cast<sockaddr*>(&a), sizeof a),
                  data.size());
    }
    // The next datagram within ms; empty when none came.
    QString receive(int ms = 2000) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return {};
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n < 0 ? QString() : QString::fromUtf8(buffer, n);
    }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

// A port that was free a moment ago.
quint16 free_port() {
    TUdpPeer probe;
    return probe.port();
}

class UdpCommandServer : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = free_port();
        update_config([this](TNY_dadi_config& c) {
            c.Env_udp_server_port = port_;
            c.Env_ds_ip = QStringLiteral("127.0.0.1");
            c.Env_ds_port = 12551;
            c.Env_userid.clear();
            c.Env_userpw.clear();
        });
        server_.ConnectValues = [] {
            TNY_udp_connect_values v;
            v.user_id = QStringLiteral("kim01");
            v.ipphone = QStringLiteral("3001");
            v.ipphone_trk = QStringLiteral("9");
            return v;
        };
        ASSERT_TRUE(server_.run_udp_server());
    }
    void TearDown() override {
        server_.stop_udp_server();
        update_config([](TNY_dadi_config& c) { c.Env_udp_server_port = 12999; });
    }
    // Sends and waits until the server has handled the datagram: every datagram read is
    // logged once, so the count of those lines tells.
    void command(const TUdpPeer& peer, const QByteArray& data) {
        server_.OnSendMessage = [this](TNY_udp_interface_server*, const QString& s,
                                       const QString& c, const QString& f) {
            memo_ = {s, c, f};
        };
        const int before = reads();
        peer.send(port_, data);
        delay_until(3000, {}, [&](const QString&) { return reads() > before; });
        ASSERT_EQ(reads(), before + 1);
    }
    int reads() {
        int n = 0;
        for (const QString& l : log_.lines())
            if (l.contains(QLatin1String("[DEBUG] UDP server read : ["))) ++n;
        return n;
    }
    QStringList peers() const { return server_.udp_clients(); }

    TLogCapture log_;
    quint16 port_ = 0;
    TNY_udp_interface_server server_;
    QStringList memo_;
};

}  // namespace

TEST(UdpTexts, NotificationsAndChecks) {
    TNY_udp_connect_values v;
    v.user_id = QStringLiteral("kim01");
    v.ipphone = QStringLiteral("3001");
    EXPECT_EQ(udp_connect_info_text(v),
              "<xml><command>CONNECT</command><userid>kim01</userid><tel_ipphone>3001"
              "</tel_ipphone><logined>False</logined><port>(%PEER_PORT%)</port></xml>");
    v.ipphone_trk = QStringLiteral("9");
    v.has_call_table = true;
    v.call_state = QStringLiteral("CS_DISCONNECTED");
    v.logined = true;
    EXPECT_EQ(udp_connect_info_text(v),
              "<xml><command>CONNECT</command><userid>kim01</userid><tel_ipphone>9-3001"
              "</tel_ipphone><call_state>CS_DISCONNECTED</call_state><logined>True</logined>"
              "<port>(%PEER_PORT%)</port></xml>");
    EXPECT_EQ(udp_close_notice_text(), "<xml><command>CLOSE_MESSENGER</command></xml>");

    EXPECT_TRUE(is_loopback_ipv4(0x7F000001));
    EXPECT_TRUE(is_loopback_ipv4(0x7F0000FE));
    EXPECT_FALSE(is_loopback_ipv4(0xC0A80001));
    EXPECT_FALSE(is_loopback_ipv4(0x00000000));
}

TEST(UdpTexts, PortOwnerFromProcTable) {
    QTemporaryDir dir;
    const auto table = [&](const char* name, const char* rows) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
            "timeout inode ref pointer drops\n");
        f.write(rows);
        return f.fileName();
    };
    const QString path =
        table("udp",
              "  1: 0100007F:1388 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000 "
              "       0 1 2 0000000000000000 0\n"
              "  2: 00000000:1389 00000000:0000 07 00000000:00000000 00:00000000 00000000  1001 "
              "       0 1 2 0000000000000000 0\n"
              "  3: 0100007F:1389 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000 "
              "       0 1 2 0000000000000000 0\n"
              "  4: 0200007F:1390 00000000:0000 07 00000000:00000000 00:00000000 00000000  1001 "
              "       0 1 2 0000000000000000 0\n");
    const QString path6 =
        table("udp6",
              "  5: 0000000000000000FFFF00000100007F:1391 00000000000000000000000000000000:0000 07 "
              "00000000:00000000 00:00000000 00000000  1000        0 1 2 0000000000000000 0\n"
              "  6: 00000000000000000000000000000000:1392 00000000000000000000000000000000:0000 07 "
              "00000000:00000000 00:00000000 00000000  1001        0 1 2 0000000000000000 0\n");
    struct Case {
        quint32 address;
        quint16 port;
        std::optional<uid_t> owner;
    } cases[] = {
        {0x7F000001, 5000, 1000},
        // The same port on another loopback address is another socket: here none at all.
        {0x7F000002, 5000, std::nullopt},
        {0x7F000001, 5001, std::nullopt},  // a wildcard socket of another user may have sent it
        {0x7F000003, 5001, 1001},          // only the wildcard socket matches
        {0x7F000002, 5008, 1001},
        {0x7F000001, 5002, std::nullopt},
        {0x7F000001, 5009, 1000},  // IPv6 socket on the mapped address
        {0x7F000009, 5010, 1001},  // IPv6 wildcard socket
    };
    for (const Case& c : cases)
        EXPECT_EQ(udp_socket_owner_uid(c.address, c.port, {path, path6}), c.owner)
            << std::hex << c.address << ' ' << std::dec << c.port;
    EXPECT_EQ(udp_socket_owner_uid(0x7F000001, 5000, {dir.filePath("missing")}), std::nullopt);

    // A real socket of ours is found in the system's table.
    TUdpPeer peer;
    EXPECT_EQ(udp_socket_owner_uid(0x7F000001, peer.port()), std::optional<uid_t>(geteuid()));
}

TEST_F(UdpCommandServer, BindsLoopbackOnlyAndRefusesASecondBind) {
    // The one entry of our port in the system's table is 127.0.0.1 (0100007F).
    QFile f(QStringLiteral("/proc/net/udp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray local =
        "0100007F:" + QByteArray::number(port_, 16).toUpper().rightJustified(4, '0');
    EXPECT_TRUE(f.readAll().contains(" " + local + " "));

    TNY_udp_interface_server second;
    EXPECT_FALSE(second.run_udp_server());
    EXPECT_FALSE(second.active());
    bool logged = false;
    for (const QString& l : log_.lines())
        if (l.contains("[DEBUG] run_udp_server : ")) logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(UdpCommandServer, RemembersEachSenderOnce) {
    TUdpPeer a, b;
    command(a, "hello");  // no "<XML": remembered, nothing else
    command(a, "<xml><command>SHOW_MESSENGER</command></xml>");
    command(b, "<XML><COMMAND>FIND_USER</COMMAND></XML>");
    EXPECT_EQ(peers(), QStringList({a.port_text(), b.port_text()}));
    EXPECT_EQ(a.receive(50), QString());
}

TEST_F(UdpCommandServer, ConnectSendsTheInformationToTheOtherPeers) {
    TUdpPeer a, b;
    command(a, "<xml><command>CONNECT</command><port>" + a.port_text().toUtf8() + "</port></xml>");
    EXPECT_EQ(peers(), QStringList());  // the sender named itself: removed, nobody to tell
    EXPECT_EQ(a.receive(50), QString());

    command(a, "hello");
    command(b, "<xml><command>CONNECT</command><port>" + a.port_text().toUtf8() + "</port></xml>");
    EXPECT_EQ(peers(), QStringList({b.port_text()}));
    EXPECT_EQ(b.receive(),
              "<xml><command>CONNECT</command><userid>kim01</userid><tel_ipphone>9-3001"
              "</tel_ipphone><logined>False</logined><port>" +
                  b.port_text() + "</port></xml>");
    EXPECT_EQ(a.receive(50), QString());
}

TEST_F(UdpCommandServer, DisconnectForgetsOnlyKnownPeers) {
    TUdpPeer a;
    command(a, "<xml><command>DISCONNECT</command></xml>");
    EXPECT_EQ(peers(), QStringList({a.port_text()}));  // new: stays remembered
    command(a, "<xml><command>DISCONNECT</command></xml>");
    EXPECT_EQ(peers(), QStringList());
}

TEST_F(UdpCommandServer, LoginSetsTheNextLoginWithoutLoggingThePassword) {
    TUdpPeer a;
    command(a,
            "<xml><command>LOGIN</command><contents>IP=10.1.2.3,PORT=13000,USERID=lee,"
            "PASSWORD=s3cret!</contents></xml>");
    auto c = config();
    EXPECT_EQ(c->Env_ds_ip, "10.1.2.3");
    EXPECT_EQ(c->Env_ds_port, 13000);
    EXPECT_EQ(c->Env_userid, "lee");
    EXPECT_EQ(c->Env_userpw, "s3cret!");

    for (const char* port : {"PORT=,", "PORT=abc,", "PORT=70000,", ""}) {
        SCOPED_TRACE(port);
        command(a, QByteArray("<xml><command>LOGIN</command><contents>IP=10.1.2.4,") + port +
                       "USERID=lee,PASSWORD=s3cret!</contents></xml>");
        EXPECT_EQ(config()->Env_ds_port, 12551);
        EXPECT_EQ(config()->Env_ds_ip, "10.1.2.4");
    }
    bool read_logged = false;
    for (const QString& l : log_.lines()) {
        EXPECT_FALSE(l.contains("s3cret")) << l.toStdString();
        if (l.contains("[DEBUG] UDP server read : [" + a.port_text() + "] LOGIN"))
            read_logged = true;
    }
    EXPECT_TRUE(read_logged);
}

TEST_F(UdpCommandServer, MemoCommandsReachTheEvent) {
    TUdpPeer a;
    command(a,
            "<xml><command>OPEN_MESSAGE_FILE</command><subject>회의</subject>"
            "<contents>첫 줄%13둘째 줄</contents><files>a.txt|b.txt</files></xml>");
    EXPECT_EQ(memo_, QStringList({QString::fromUtf8("회의"), QString::fromUtf8("첫 줄<BR>둘째 줄"),
                                  "a.txt|b.txt"}));

    // OPEN_MESSAGE drops the files; without CONTENTS the DATA text (or a CDATA part) is used.
    command(a,
            "<xml><command>OPEN_MESSAGE</command><subject>s</subject><files>x</files>"
            "<data>line%13two</data></xml>");
    EXPECT_EQ(memo_, QStringList({"s", "line<BR>two", ""}));
    command(a,
            "<xml><command>OPEN_MESSAGE</command><subject>t</subject>"
            "<body><![CDATA[a<b>%13c]]></body></xml>");
    EXPECT_EQ(memo_, QStringList({"t", "a<b><BR>c", ""}));
    command(a, "<xml><command>OPEN_MESSAGE</command><data value=\"from attr\"/></xml>");
    EXPECT_EQ(memo_, QStringList({"", "from attr", ""}));

    // A memo command in a text that is no XML does nothing.
    memo_.clear();
    command(a, "OPEN_MESSAGE");
    EXPECT_TRUE(memo_.isEmpty());
}

TEST_F(UdpCommandServer, StopSendsTheCloseNoticeAndKeepsPeers) {
    TUdpPeer a, b;
    command(a, "hello");
    command(b, "hello");
    server_.stop_udp_server();
    EXPECT_FALSE(server_.active());
    EXPECT_EQ(a.receive(), "<xml><command>CLOSE_MESSENGER</command></xml>");
    EXPECT_EQ(b.receive(), "<xml><command>CLOSE_MESSENGER</command></xml>");
    EXPECT_EQ(peers(), QStringList({a.port_text(), b.port_text()}));

    // A stopped server has nothing to close: the next run sends nothing at its start.
    ASSERT_TRUE(server_.run_udp_server());
    EXPECT_EQ(a.receive(50), QString());
    server_.send_udp_connect_info();
    EXPECT_TRUE(a.receive().contains("<port>" + a.port_text() + "</port>"));
}

TEST_F(UdpCommandServer, SendersOfAnotherUserAreRefused) {
    TUdpPeer a;
    command(a, "hello");
    // From now on our user is someone else: a's socket is a stranger's.
    server_.stop_udp_server();
    (void)a.receive(500);  // the close notice
    server_.FOwnUid = geteuid() + 1;
    ASSERT_TRUE(server_.run_udp_server());

    TUdpPeer b;
    b.send(port_, "<xml><command>LOGIN</command><contents>IP=6.6.6.6</contents></xml>");
    delay(200);
    EXPECT_EQ(peers(), QStringList({a.port_text()}));
    EXPECT_EQ(config()->Env_ds_ip, "127.0.0.1");

    // Connection information goes only to peers of our user.
    server_.send_udp_connect_info();
    EXPECT_EQ(a.receive(100), QString());
    server_.FOwnUid = geteuid();
}

TEST_F(UdpCommandServer, AnotherUsersLoginIsRefusedEvenFromOurPortNumber) {
    const QString login =
        "<xml><command>LOGIN</command><contents>IP=6.6.6.6,USERID=eve,"
        "PASSWORD=x</contents></xml>";
    // From our own port number on a second loopback address, and from a port of its own; the
    // sender closes at once, so its socket is gone when the datagram is looked at.
    for (const auto& [address, port] : {std::pair{QStringLiteral("127.0.0.2"), port_},
                                        std::pair{QStringLiteral("127.0.0.1"), quint16(0)}}) {
        QString why;
        const std::optional<int> rc = run_self_as_second_user(
            {"udp-send", address, QString::number(port), QString::number(port_), login}, &why);
        if (!rc) GTEST_SKIP() << why.toStdString();
        ASSERT_EQ(*rc, 0) << address.toStdString();
        delay(300);
        EXPECT_EQ(config()->Env_ds_ip, "127.0.0.1") << address.toStdString();
        EXPECT_TRUE(config()->Env_userid.isEmpty());
        EXPECT_TRUE(peers().isEmpty());
    }
    // Our own programs still command it.
    TUdpPeer own;
    command(own, "<xml><command>LOGIN</command><contents>IP=10.0.0.5</contents></xml>");
    EXPECT_EQ(config()->Env_ds_ip, "10.0.0.5");
}
