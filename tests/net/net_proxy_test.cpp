// Connections through the proxy peers, and how the component puts proxy settings on a socket.
#include <gtest/gtest.h>

#include "net/net_packet.h"
#include "net_test_support.h"
#include "peers/peer_server.h"
#include "peers/proxy_peers.h"

namespace {

bool echo_once(TNY_tcp_client& client, const QByteArray& body) {
    const QByteArray request = encode_packet_head(4006, 8 + int(body.size())) + body;
    TNY_packet_head head;
    QByteArray reply;
    return write_buffer(&client, request.constData(), request.size(), {}) &&
           read_packet_head(&client, head, kDefaultPacketCap, {}, 2000) &&
           read_packet_body(&client, reply, head.size - 8, kDefaultPacketCap, {}, 2000) &&
           reply == body;
}

TNY_proxy_options proxy_at(int kind, quint16 port, const QString& user = {},
                           const QString& pass = {}) {
    return {true, kind, QStringLiteral("127.0.0.1"), port, user, pass};
}

TEST(NetProxy, AnExchangeGoesThroughEachProxyKind) {
    struct Case {
        const char* name;
        TProxyPeer::Kind kind;
        int option_kind;
        QString user, pass, host;
    };
    const Case cases[] = {
        {"http", TProxyPeer::Kind::http, 0, {}, {}, "localhost"},
        {"http login", TProxyPeer::Kind::http, 0, "anna", "pa:ss", "127.0.0.1"},
        {"socks4", TProxyPeer::Kind::socks4, 1, {}, {}, "127.0.0.1"},
        {"socks4 user", TProxyPeer::Kind::socks4, 1, "anna", {}, "localhost"},
        {"socks5", TProxyPeer::Kind::socks5, 2, {}, {}, "localhost"},
        {"socks5 login", TProxyPeer::Kind::socks5, 2, "anna", "s3cret", "127.0.0.1"},
    };
    TPeerServer echo(echo_handler());
    for (const Case& c : cases) {
        TProxyPeer proxy(c.kind, c.user, c.pass);
        TNY_net_options options;
        options.host = c.host;
        options.port = echo.port();
        options.proxy = proxy_at(c.option_kind, proxy.port(), c.user, c.pass);
        TNY_network_component owner(options);
        TNY_tcp_client client(&owner);
        owner.apply_options(client);
        owner.set_proxy_coninfo(&client.IOHandler);
        ASSERT_TRUE(connect_client(&client, 1, {})) << c.name << last_network_error().toStdString();
        EXPECT_TRUE(echo_once(client, "through " + QByteArray(c.name))) << c.name;
        EXPECT_EQ(proxy.tunnels(), 1) << c.name;
        // SOCKS 4 resolves names itself, the others pass the name on.
        const QString host = c.kind == TProxyPeer::Kind::socks4 ? "127.0.0.1" : c.host;
        EXPECT_EQ(proxy.last_target(), host + ':' + QString::number(echo.port())) << c.name;
    }
}

TEST(NetProxy, ARefusedLoginFailsTheConnectWithoutLeakingThePassword) {
    TLogCapture log;
    TPeerServer echo(echo_handler());
    struct Case {
        TProxyPeer::Kind kind;
        int option_kind;
        const char* error;
    };
    for (const Case& c :
         {Case{TProxyPeer::Kind::http, 0, "HTTP proxy refused the tunnel: HTTP/1.1 407"},
          Case{TProxyPeer::Kind::socks5, 2, "SOCKS 5 proxy: login refused."},
          Case{TProxyPeer::Kind::socks4, 1, "SOCKS 4 proxy refused the connection (code 91)."}}) {
        TProxyPeer proxy(c.kind, "anna", "right-one");
        TNY_net_options options;
        options.host = "127.0.0.1";
        options.port = echo.port();
        options.retry_pause_ms = 0;
        options.proxy = proxy_at(c.option_kind, proxy.port(), "bob", "Wr0ngPa55");
        TNY_network_component owner(options);
        TNY_tcp_client client(&owner);
        owner.apply_options(client);
        owner.set_proxy_coninfo(&client.IOHandler);
        TEventRecorder rec;
        EXPECT_FALSE(connect_client(&client, 2, rec.callback()));
        EXPECT_TRUE(last_network_error().contains(c.error)) << last_network_error().toStdString();
        ASSERT_EQ(rec.events().size(), 1u);
        EXPECT_EQ(proxy.refused(), 2);
    }
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("Wr0ngPa55"));
}

TEST(NetProxy, ProxySettingsOnTheHandler) {
    TNY_net_options options;
    options.proxy = {true, 1, " 10.0.0.9 ", 65536 + 1080, "u", "p"};
    options.test_proxy = {true, 0, "10.0.0.7", 3128, {}, {}};
    TNY_network_component owner(options);
    owner.set_proxy_coninfo(nullptr);  // no handler: nothing happens

    TNY_io_handler handler;
    owner.set_proxy_coninfo(&handler);
    ASSERT_TRUE(handler.TransparentProxy);
    EXPECT_EQ(handler.TransparentProxy->kind, TNY_proxy_kind::socks4);
    EXPECT_EQ(handler.TransparentProxy->host, "10.0.0.9");
    EXPECT_EQ(handler.TransparentProxy->port, 1080);  // low 16 bits
    EXPECT_EQ(handler.TransparentProxy->user, "u");
    EXPECT_TRUE(handler.TransparentProxy->enabled);

    owner.Options.proxy.kind = 3;  // unknown kind: the handler stays as it was
    owner.set_proxy_coninfo(&handler);
    EXPECT_EQ(handler.TransparentProxy->kind, TNY_proxy_kind::socks4);

    owner.Options.proxy.kind = 2;
    owner.set_proxy_coninfo(&handler);
    EXPECT_EQ(handler.TransparentProxy->kind, TNY_proxy_kind::socks5);

    owner.set_test_proxy_coninfo(&handler);
    EXPECT_EQ(handler.TransparentProxy->kind, TNY_proxy_kind::http);
    EXPECT_EQ(handler.TransparentProxy->port, 3128);

    owner.Options.proxy.use = false;
    owner.set_proxy_coninfo(&handler);
    EXPECT_FALSE(handler.TransparentProxy);
}

}  // namespace
