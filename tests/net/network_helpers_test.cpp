// The network checks used at login and the error-text helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "core/process_state.h"
#include "net_test_support.h"

namespace {

TEST(NetworkHelpers, AppendLastNetworkErrorWithAndWithoutAFailure) {
    QString fresh;
    std::thread([&] { fresh = append_last_network_error("text"); }).join();
    EXPECT_EQ(fresh, "text");

    TNY_tcp_client client;  // never connected
    client.Host = "10.0.0.1";
    client.Port = 12571;
    char b[4];
    EXPECT_FALSE(read_buffer(&client, b, 4, {}, 10));
    EXPECT_EQ(append_last_network_error("then this"),
              "[read_buffer] IP[10.0.0.1] Port[12571] Not connected.\r\nthen this");
}

TEST(NetworkHelpers, LoopbackIsAlwaysAlive) {
    EXPECT_TRUE(is_network_alive("127.0.0.1"));
}

TEST(NetworkHelpers, ConnectLoginDelayChecksUntilTheNetworkAnswers) {
    TLogCapture log;
    int checks = 0;
    int delay_time = 0;
    EXPECT_FALSE(PL_connect_login_delay(delay_time, "10.0.0.1", 0, [&](const QString&) {
        ++checks;
        return false;
    }));
    EXPECT_EQ(checks, 40);
    EXPECT_EQ(delay_time, 40);

    checks = 0;
    delay_time = 5;
    EXPECT_TRUE(PL_connect_login_delay(delay_time, "10.0.0.1", 0, [&](const QString& host) {
        EXPECT_EQ(host, "10.0.0.1");
        return ++checks == 3;
    }));
    EXPECT_EQ(checks, 3);
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains("connect_delay] success-IsNetworkAlive(10.0.0.1)"));
    EXPECT_EQ(lines.first(), "[PL_connect_login_delay] start...");
    EXPECT_EQ(lines.last(), "[PL_connect_login_delay] end...");

    set_logouting();
    checks = 0;
    EXPECT_FALSE(PL_connect_login_delay(delay_time, "10.0.0.1", 0, [&](const QString&) {
        ++checks;
        return true;
    }));
    clear_logouting();
    EXPECT_EQ(checks, 0);
}

TEST(NetworkHelpers, ProxyInfoComesFromTheEnvironmentWithoutItsLogin) {
    const char* names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                           "HTTP_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<const char*, QByteArray>> saved;
    for (const char* n : names) {
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
        ::unsetenv(n);
    }
    TProxyInfo info;
    info.ProxyURL = "stale";
    EXPECT_EQ(get_proxy_info("https://example.com", info), 0);
    EXPECT_TRUE(info.ProxyURL.isEmpty());

    ::setenv("https_proxy", "http://user:secret@proxy.example:3128/", 1);
    ::setenv("http_proxy", "plain.example:8080", 1);
    ::setenv("no_proxy", "localhost,.corp", 1);
    EXPECT_EQ(get_proxy_info("https://example.com", info), 0);
    EXPECT_EQ(info.ProxyURL, "proxy.example:3128");
    EXPECT_EQ(info.ProxyBypass, "localhost,.corp");
    EXPECT_FALSE(info.ProxyAutoDetected);
    EXPECT_EQ(get_proxy_info("http://example.com", info), 0);
    EXPECT_EQ(info.ProxyURL, "plain.example:8080");

    for (const char* n : names) ::unsetenv(n);
    for (const auto& [n, v] : saved) ::setenv(n, v.constData(), 1);
}

}  // namespace
