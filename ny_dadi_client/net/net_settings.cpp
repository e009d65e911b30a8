// Settings to socket-layer options.
#include "net/net_settings.h"

#include "config/dadi_config.h"
#include "net/net_options.h"

void net_options_from_config(const TNY_dadi_config& c, TNY_net_options& options) {
    options.proxy = {c.Env_use_proxy,  c.Env_proxy_kind, c.Env_proxy_ip,
                     c.Env_proxy_port, c.Env_proxy_user, c.Env_proxy_pass};
    options.test_proxy = {c.Env_test_use_proxy,  c.Env_test_proxy_kind, c.Env_test_proxy_ip,
                          c.Env_test_proxy_port, c.Env_test_proxy_user, c.Env_test_proxy_pass};
    net_tls_from_config(c, options.tls);
}

void net_tls_from_config(const TNY_dadi_config& c, TNY_tls_options& tls) {
    tls.use = c.Env_use_ssl_handler;
    // Empty trust settings leave what the client's creator chose (the system store by default).
    if (!c.Env_tls_ca_file.isEmpty()) tls.ca_file = c.Env_tls_ca_file;
    if (!c.Env_tls_pin_sha256.isEmpty()) tls.pin_sha256 = c.Env_tls_pin_sha256;
    const QString v = c.Env_tls_min_version.trimmed();
    tls.min_version = v == QLatin1String("1.0")   ? kTlsVersion10
                      : v == QLatin1String("1.1") ? kTlsVersion11
                      : v == QLatin1String("1.3") ? kTlsVersion13
                                                  : kTlsVersion12;
}
