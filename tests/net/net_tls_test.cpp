// TLS connections to peers with a certificate made for the test: chain, host name, pin and
// protocol version checks, and TLS through a proxy.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <QTemporaryDir>

#include "net/net_packet.h"
#include "net_test_support.h"
#include "peers/peer_server.h"
#include "peers/proxy_peers.h"
#include "peers/test_pki.h"

namespace {

class NetTls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pki.write_ca(ca_path)); }

    // A client for 127.0.0.1's peer, addressed as host, trusting the test CA.
    std::unique_ptr<TNY_tcp_client> client_for(const QString& host, quint16 port) {
        auto c = std::make_unique<TNY_tcp_client>();
        c->Host = host;
        c->Port = port;
        c->RetryPauseMs = 0;
        c->Tls.use = true;
        c->Tls.ca_file = ca_path;
        return c;
    }
    static bool echo_once(TNY_tcp_client& client) {
        const QByteArray body(5000, 's');
        const QByteArray request = encode_packet_head(13001, 8 + int(body.size())) + body;
        TNY_packet_head head;
        QByteArray reply;
        return write_buffer(&client, request.constData(), request.size(), {}) &&
               read_packet_head(&client, head, kDefaultPacketCap, {}, 2000) &&
               read_packet_body(&client, reply, head.size - 8, kDefaultPacketCap, {}, 2000) &&
               reply == body;
    }

    QTemporaryDir dir;
    QString ca_path = dir.path() + "/ca.pem";
    TTestPki pki{{"localhost"}, {"127.0.0.1"}};
};

TEST_F(NetTls, AVerifiedServerIsReachedByNameAndByAddress) {
    TPeerServer peer(echo_handler(), pki.server_ctx());
    for (const char* host : {"localhost", "127.0.0.1"}) {
        auto client = client_for(host, peer.port());
        ASSERT_TRUE(connect_client(client.get(), 1, {}))
            << host << ' ' << last_network_error().toStdString();
        EXPECT_TRUE(echo_once(*client)) << host;
        disconnect_client(client.get());
    }
}

TEST_F(NetTls, AServerTheChecksRejectNeverConnects) {
    TTestPki other({"other.example"}, {"10.1.2.3"});
    ASSERT_TRUE(other.write_ca(dir.path() + "/other.pem"));
    TPeerServer wrong_name(echo_handler(), other.server_ctx());
    TPeerServer good(echo_handler(), pki.server_ctx());
    struct Case {
        const char* name;
        quint16 port;
        QString host, ca, pin;
        const char* error;
    };
    const Case cases[] = {
        {"host name",
         wrong_name.port(),
         "localhost",
         dir.path() + "/other.pem",
         {},
         "TLS certificate rejected: hostname mismatch"},
        {"ip address",
         wrong_name.port(),
         "127.0.0.1",
         dir.path() + "/other.pem",
         {},
         "TLS certificate rejected: IP address mismatch"},
        {"unknown CA",
         good.port(),
         "localhost",
         dir.path() + "/other.pem",
         {},
         "TLS certificate rejected: unable to get local issuer certificate"},
        {"system store",
         good.port(),
         "localhost",
         {},
         {},
         "TLS certificate rejected: unable to get local issuer certificate"},
        {"pin", good.port(), "localhost", ca_path, QString(64, '0'),
         "TLS certificate rejected: public key pin mismatch"},
        {"bad pin text", good.port(), "localhost", ca_path, "abc",
         "TLS: the certificate pin is not a SHA-256 value"},
        {"missing CA file",
         good.port(),
         "localhost",
         dir.path() + "/none.pem",
         {},
         "TLS: cannot read the CA file"},
    };
    for (const Case& c : cases) {
        auto client = client_for(c.host, c.port);
        client->Tls.ca_file = c.ca;
        client->Tls.pin_sha256 = c.pin;
        TEventRecorder rec;
        EXPECT_FALSE(connect_client(client.get(), 1, rec.callback())) << c.name;
        EXPECT_FALSE(client->Connected()) << c.name;
        EXPECT_TRUE(last_network_error().contains(c.error))
            << c.name << ": " << last_network_error().toStdString();
        EXPECT_EQ(rec.events().size(), 1u) << c.name;
    }
}

TEST_F(NetTls, TheRightPinInHexOrBase64IsAccepted) {
    TPeerServer peer(echo_handler(), pki.server_ctx());
    const QByteArray hex = pki.server_pin_hex();
    for (const QString& pin :
         {QString::fromLatin1(hex), QString::fromLatin1(QByteArray::fromHex(hex).toBase64())}) {
        auto client = client_for("localhost", peer.port());
        client->Tls.pin_sha256 = pin;
        ASSERT_TRUE(connect_client(client.get(), 1, {})) << last_network_error().toStdString();
        EXPECT_TRUE(echo_once(*client));
    }
}

TEST_F(NetTls, AnOldServerNeedsTheMinimumLoweredOnPurpose) {
    TPeerServer old_server(echo_handler(), pki.server_ctx(TLS1_VERSION, TLS1_1_VERSION));
    auto client = client_for("localhost", old_server.port());
    EXPECT_FALSE(connect_client(client.get(), 1, {}));
    client->Tls.min_version = kTlsVersion10;
    ASSERT_TRUE(connect_client(client.get(), 1, {})) << last_network_error().toStdString();
    EXPECT_TRUE(echo_once(*client));
}

TEST_F(NetTls, AnOldProtocolStillRefusesAWeakCertificate) {
    // A SHA-1 signed server certificate; old protocol versions must not let it in.
    TTestPki weak({"localhost"}, {"127.0.0.1"}, true);
    ASSERT_TRUE(weak.write_ca(dir.path() + "/weak.pem"));
    TPeerServer old_server(echo_handler(), weak.server_ctx(TLS1_VERSION, TLS1_1_VERSION));
    auto client = client_for("localhost", old_server.port());
    client->Tls.ca_file = dir.path() + "/weak.pem";
    client->Tls.min_version = kTlsVersion10;
    EXPECT_FALSE(connect_client(client.get(), 1, {}));
    EXPECT_TRUE(last_network_error().contains("too weak")) << last_network_error().toStdString();
}

TEST_F(NetTls, TlsGoesThroughTheConfiguredProxy) {
    TPeerServer peer(echo_handler(), pki.server_ctx());
    TProxyPeer proxy(TProxyPeer::Kind::socks5);
    TNY_net_options options;
    options.host = "localhost";
    options.port = peer.port();
    options.tls.use = true;
    options.tls.ca_file = ca_path;
    options.proxy = {true, 2, "127.0.0.1", proxy.port(), {}, {}};
    TNY_network_component owner(options);
    TNY_tcp_client client(&owner);
    owner.apply_options(client);
    owner.set_proxy_coninfo(&client.IOHandler);
    ASSERT_TRUE(connect_client(&client, 1, {})) << last_network_error().toStdString();
    EXPECT_TRUE(echo_once(client));
    EXPECT_EQ(proxy.tunnels(), 1);
}

TEST_F(NetTls, APeerThatStallsTheHandshakeTimesOut) {
    TPeerServer silent([](TPeerConnection& c) { c.pause(-1); });  // plain TCP, never answers
    auto client = client_for("localhost", silent.port());
    client->ConnectStepMs = 200;
    EXPECT_FALSE(connect_client(client.get(), 1, {}));
    EXPECT_TRUE(last_network_error().endsWith("TLS handshake timed out."))
        << last_network_error().toStdString();
}

}  // namespace

namespace {

TEST_F(NetTls, WritingToAPeerThatHasGoneFailsWithoutASignal) {
    // The peer closes right after accepting (after the handshake with TLS); writes must end
    // in a failure, never in SIGPIPE.
    for (const bool tls : {false, true}) {
        TPeerServer peer([](TPeerConnection& c) { c.close(); }, tls ? pki.server_ctx() : nullptr);
        auto client = client_for("localhost", peer.port());
        client->Tls.use = tls;
        ASSERT_TRUE(connect_client(client.get(), 1, {})) << last_network_error().toStdString();
        const QByteArray big(256 * 1024, 'p');
        bool failed = false;
        for (int i = 0; i < 50 && !failed; ++i)
            failed = !write_buffer(client.get(), big.constData(), big.size(), {});
        EXPECT_TRUE(failed) << tls;
        EXPECT_TRUE(last_network_error().startsWith("[write_buffer] IP[localhost]")) << tls;
    }
}

}  // namespace
