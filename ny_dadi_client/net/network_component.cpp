// The server-client base, the socket helpers with their log texts and error bookkeeping, and
// the network checks used at login.
#include "net/network_component.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <QUrl>
#include <cstdlib>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "platform/event_wait.h"

std::atomic<int> send_timeout_ms{30000};

namespace {

thread_local QString t_last_error;
thread_local bool t_closed_gracefully = false;

QString address_text(const TNY_tcp_client* client) {
    return QStringLiteral("IP[%1] Port[%2]").arg(client->Host).arg(client->Port);
}

// Records one failure of a helper: the text, its log line, and the event.
void report(TNY_tcp_client* client, const QString& text, bool hint,
            const TNY_callback_network_error& event) {
    t_last_error = text;
    add_log(text, 1);
    if (event) event(client->Owner(), client, text, hint, 0);
}

QString env_value(const char* lower, const char* upper) {
    const char* v = std::getenv(lower);
    if (!v || !*v) v = std::getenv(upper);
    return v ? QString::fromLocal8Bit(v).trimmed() : QString();
}

}  // namespace

TNY_network_component::TNY_network_component(const TNY_net_options& options)
    : Options(options),
      socks_info_(std::make_unique<TNY_proxy_info>()),
      http_proxy_(std::make_unique<TNY_proxy_info>()) {
    http_proxy_->kind = TNY_proxy_kind::http;
    socks_info_->kind = TNY_proxy_kind::socks5;
}

TNY_network_component::~TNY_network_component() = default;

void TNY_network_component::apply_proxy(const TNY_proxy_options& proxy, TNY_io_handler* handler) {
    if (!handler) return;
    if (!proxy.use) {
        handler->TransparentProxy.reset();
        return;
    }
    TNY_proxy_info* info = nullptr;
    if (proxy.kind == 0) {
        info = http_proxy_.get();
    } else if (proxy.kind == 1 || proxy.kind == 2) {
        info = socks_info_.get();
        info->kind = proxy.kind == 1 ? TNY_proxy_kind::socks4 : TNY_proxy_kind::socks5;
    } else {
        return;
    }
    info->host = proxy.ip.trimmed();
    info->port = quint16(proxy.port & 0xFFFF);
    info->user = proxy.user;
    info->pass = proxy.pass;
    info->enabled = true;
    handler->TransparentProxy = *info;
}

void TNY_network_component::set_proxy_coninfo(TNY_io_handler* handler) {
    apply_proxy(Options.proxy, handler);
}

void TNY_network_component::set_test_proxy_coninfo(TNY_io_handler* handler) {
    apply_proxy(Options.test_proxy, handler);
}

void TNY_network_component::apply_options(TNY_tcp_client& client) const {
    client.Host = Options.host;
    client.Port = Options.port;
    client.Tls = Options.tls;
    client.ConnectStepMs = Options.connect_step_ms;
    client.RetryPauseMs = Options.retry_pause_ms;
}

bool connect_client(TNY_tcp_client* client, int tries, const TNY_callback_network_error& event) {
    t_last_error.clear();
    if (!client) return false;
    for (int attempt = 1; attempt <= tries && !client->Connected(); ++attempt) {
        t_closed_gracefully = false;
        disconnect_client(client);
        const QString where = QStringLiteral("IP[%1=%2]").arg(client->Host).arg(client->Port);
        add_log(QStringLiteral("[DEBUG] connect_client[start] ") + where, 3);
        TNY_net_failure failure;
        if (client->open(attempt * client->ConnectStepMs, &failure)) {
            add_log(QStringLiteral("[DEBUG] connect_client[end] ") + where, 3);
            break;
        }
        t_closed_gracefully = failure.closed_gracefully;
        disconnect_client(client);
        const QString text = QStringLiteral("[connect_client] try(%1) %2 %3")
                                 .arg(attempt)
                                 .arg(address_text(client), failure.message);
        t_last_error = text;
        add_log(text, 1);
        if (attempt == tries && event) event(client->Owner(), client, text, true, 0);
        delay(client->RetryPauseMs);
    }
    return client->Connected();
}

void disconnect_client(TNY_tcp_client* client) {
    if (!client) return;
    client->drop_input();
    client->close();
}

namespace {

// One transfer of a buffer: nothing to do for no bytes; a connection the peer closed fails
// at once; a failure is reported under the routine's name.
template <typename Transfer>
bool transfer_buffer(TNY_tcp_client* client, qint64 size, const char* name,
                     const TNY_callback_network_error& event, Transfer&& transfer) {
    if (size <= 0) return true;
    t_closed_gracefully = false;
    if (!client) return false;
    TNY_net_failure failure;
    bool ok = false;
    if (client->PeerClosed()) {
        failure.message = QStringLiteral("Connection closed gracefully.");
        failure.closed_gracefully = client->PeerClosedGracefully();
    } else {
        ok = transfer(&failure);
    }
    if (ok) return true;
    t_closed_gracefully = failure.closed_gracefully;
    report(client, QLatin1String(name) + address_text(client) + ' ' + failure.message, false,
           event);
    return false;
}

}  // namespace

bool write_buffer(TNY_tcp_client* client, const void* data, qint64 size,
                  const TNY_callback_network_error& event) {
    return transfer_buffer(client, size, "[write_buffer] ", event, [&](TNY_net_failure* f) {
        const int wait_ms = send_timeout_ms.load();
        return client->send_all(static_cast<const char*>(data), size, wait_ms < 0 ? 0 : wait_ms, f);
    });
}

bool read_buffer(TNY_tcp_client* client, void* dest, qint64 count,
                 const TNY_callback_network_error& event, int timeout_ms) {
    return transfer_buffer(client, count, "[read_buffer] ", event, [&](TNY_net_failure* f) {
        return client->recv_exact(static_cast<char*>(dest), count, timeout_ms < 0 ? 0 : timeout_ms,
                                  f);
    });
}

void clear_read_buffer(TNY_tcp_client* client) {
    if (client) client->drop_input();
}

bool last_closed_gracefully() {
    return t_closed_gracefully;
}

QString last_network_error() {
    return t_last_error;
}

void set_last_network_error(const QString& text) {
    t_last_error = text;
}

QString append_last_network_error(const QString& text) {
    if (t_last_error.isEmpty()) return text;
    return t_last_error + QStringLiteral("\r\n") + text;
}

bool is_network_alive(const QString& host) {
    if (host == QStringLiteral("127.0.0.1")) return true;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool alive = false;
    for (ifaddrs* i = list; i && !alive; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        alive = (family == AF_INET || family == AF_INET6) && (i->ifa_flags & IFF_UP) &&
                (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return alive;
}

bool PL_connect_login_delay(int& connect_delay_time, const QString& ds_ip, int pause_ms,
                            const std::function<bool(const QString&)>& alive) {
    add_log(QStringLiteral("[PL_connect_login_delay] start..."), 0);
    if (connect_delay_time < 1) connect_delay_time = 40;
    bool result = false;
    for (int i = 1; i <= connect_delay_time; ++i) {
        if (app_terminating() || is_logouting()) break;
        result = alive ? alive(ds_ip) : is_network_alive(ds_ip);
        if (result) {
            add_log(QStringLiteral("connect_delay] success-IsNetworkAlive(%1)").arg(ds_ip), 3);
            break;
        }
        delay(pause_ms);
    }
    add_log(QStringLiteral("[PL_connect_login_delay] end..."), 0);
    return result;
}

int get_proxy_info(const QString& url, TProxyInfo& info) {
    info = TProxyInfo{};
    const bool https = url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    QString proxy = https ? env_value("https_proxy", "HTTPS_PROXY") : QString();
    if (proxy.isEmpty()) proxy = env_value("http_proxy", "HTTP_PROXY");
    if (!proxy.isEmpty()) {
        if (!proxy.contains(QStringLiteral("://"))) proxy.prepend(QStringLiteral("http://"));
        const QUrl parsed(proxy);
        // Only host and port: a user and password in the variable stay out of the result.
        if (parsed.isValid() && !parsed.host().isEmpty())
            info.ProxyURL = parsed.host() + ':' + QString::number(parsed.port(80));
    }
    info.ProxyBypass = env_value("no_proxy", "NO_PROXY");
    info.ProxyAutoDetected = false;
    return 0;
}
