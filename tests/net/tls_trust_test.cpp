// The TLS trust settings (organisation CA, key pin) reach every TLS path: the file-server
// client, the count poller and the REST request, each against a TLS peer made for the test.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "config/dadi_config.h"
#include "net/count_poller.h"
#include "net/fs_client.h"
#include "net/rest_client_work.h"
#include "peers/http_peer.h"
#include "peers/peer_server.h"
#include "peers/test_pki.h"

namespace {

class TlsTrust : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki.write_ca(ca_path));
        saved_ = *config();
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
    }
    // The settings trust the test CA; with a pin, that pin too.
    void trust(const QString& pin) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_use_ssl_handler = true;
            c.Env_use_proxy = false;
            c.Env_tls_ca_file = ca_path;
            c.Env_tls_pin_sha256 = pin;
        });
    }
    // The pin cases: the server's own key passes, any other key is refused.
    std::vector<std::pair<QString, bool>> pins() const {
        return {{QString::fromLatin1(pki.server_pin_hex()), true}, {QString(64, u'0'), false}};
    }

    QTemporaryDir dir;
    QString ca_path = dir.path() + "/ca.pem";
    TTestPki pki{{"localhost"}, {"127.0.0.1"}};
    TNY_dadi_config saved_;
};

}  // namespace

TEST_F(TlsTrust, FileServerClientTakesCaAndPinFromTheSettings) {
    TPeerServer peer(echo_handler(), pki.server_ctx());
    for (const auto& [pin, good] : pins()) {
        trust(pin);
        update_config([](TNY_dadi_config& c) { c.Env_fs_ip = "127.0.0.1"; });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        TNY_ftp ftp(o);
        ftp.ftp_port = peer.port();
        EXPECT_EQ(ftp.connect_server(), good) << pin.toStdString();
        ftp.disconnect_server();
    }
}

TEST_F(TlsTrust, CountPollerTakesCaAndPinFromTheSettings) {
    THttpPeer peer({}, pki.server_ctx());
    for (const auto& [pin, good] : pins()) {
        trust(pin);
        TNY_http_action_thread poller;
        poller.IsConnected = [] { return true; };
        bool failed = true;
        int results = 0;
        poller.OnHTTPActionResult = [&](const QString&, const QString&, const QString&, bool f) {
            failed = f;
            ++results;
        };
        ASSERT_NE(poller.Add("mail", peer.url("/count"), "SN=mail,UM=GET"), nullptr);
        poller.work_step();
        EXPECT_EQ(results, 1);
        EXPECT_EQ(failed, !good) << pin.toStdString();
    }
}

TEST_F(TlsTrust, RestRequestTakesCaAndPinFromTheSettings) {
    THttpPeer peer({}, pki.server_ctx());
    for (const auto& [pin, good] : pins()) {
        trust(pin);
        TNY_rest_client_work work;
        work.Method = "GET";
        work.BaseUrl = peer.url("/api/v1/ping");
        work.Execute();
        EXPECT_EQ(work.IsError(), !good) << pin.toStdString() << ' ' << work.Error.toStdString();
    }
}
