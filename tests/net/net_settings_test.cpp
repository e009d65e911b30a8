#include "net/net_settings.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "net/net_options.h"

TEST(NetSettings, TlsTrustAndProxyComeFromTheSettings) {
    TNY_dadi_config c;
    TNY_net_options o;
    o.tls.ca_file = QStringLiteral("/caller/ca.pem");
    net_options_from_config(c, o);
    // Defaults: TLS 1.2 at least, the caller's CA file kept while the setting is empty.
    EXPECT_EQ(o.tls.min_version, kTlsVersion12);
    EXPECT_EQ(o.tls.ca_file, QStringLiteral("/caller/ca.pem"));

    struct Case {
        const char* text;
        int version;
    };
    for (const Case k : {Case{"1.0", kTlsVersion10}, Case{"1.1", kTlsVersion11},
                         Case{"1.3", kTlsVersion13}, Case{"0.9", kTlsVersion12},
                         Case{"", kTlsVersion12}}) {
        c.Env_tls_min_version = QString::fromLatin1(k.text);
        net_options_from_config(c, o);
        EXPECT_EQ(o.tls.min_version, k.version) << k.text;
    }
    c.Env_tls_ca_file = QStringLiteral("/org/ca.pem");
    c.Env_tls_pin_sha256 = QString(64, QChar('a'));
    c.Env_use_proxy = true;
    c.Env_proxy_ip = QStringLiteral("127.0.0.1");
    net_options_from_config(c, o);
    EXPECT_EQ(o.tls.ca_file, QStringLiteral("/org/ca.pem"));
    EXPECT_EQ(o.tls.pin_sha256, QString(64, QChar('a')));
    EXPECT_EQ(o.proxy.ip, QStringLiteral("127.0.0.1"));
}
