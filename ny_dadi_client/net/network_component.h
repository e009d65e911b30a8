// The base of every binary server client and the process-wide socket helpers they share:
// connect with retries, exact writes and reads with time-outs, the last error text and the
// closed-gracefully flag, the network-alive check, the login connect delay and the proxy lookup.
//
// Threads: the helpers may run on the main thread and on workers at the same time, each on its
// own client. On the main thread their waits keep the event loop running. last_network_error
// and the closed-gracefully flag are kept per thread: a caller reads them right after its own
// call, and another thread's failure can never overwrite them in between.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "net/net_options.h"
#include "net/net_socket.h"

class TNY_network_component;

// The network-error event: Sender is the server client reporting, Aclient its socket, Ahint
// says the text is for the user (a failed connect), Alang_code is 0 from the helpers.
using TNY_callback_network_error =
    std::function<void(TNY_network_component* Sender, TNY_tcp_client* Aclient,
                       const QString& Aerror, bool Ahint, int Alang_code)>;

class TNY_network_component {
public:
    explicit TNY_network_component(const TNY_net_options& options = {});
    virtual ~TNY_network_component();
    TNY_network_component(const TNY_network_component&) = delete;
    TNY_network_component& operator=(const TNY_network_component&) = delete;

    // The client works on a worker thread (the DS and CS clients clear it).
    bool FUseThread = true;
    TNY_net_options Options;
    TNY_callback_network_error CallbackErrorEvent;

    // Puts the user's proxy (Options.proxy) on the handler; nothing when handler is null.
    void set_proxy_coninfo(TNY_io_handler* handler);
    // The same from the proxy under test (Options.test_proxy).
    void set_test_proxy_coninfo(TNY_io_handler* handler);
    // Copies host, port, TLS options and connect timings from Options onto a client.
    void apply_options(TNY_tcp_client& client) const;

    [[nodiscard]] const TNY_proxy_info& FIdSocksInfo() const { return *socks_info_; }
    [[nodiscard]] const TNY_proxy_info& FHttpProxy() const { return *http_proxy_; }

private:
    void apply_proxy(const TNY_proxy_options& proxy, TNY_io_handler* handler);
    std::unique_ptr<TNY_proxy_info> socks_info_;
    std::unique_ptr<TNY_proxy_info> http_proxy_;
};

// Send time-out in ms put on every write (30,000 at start); -1 leaves writes without bound.
extern std::atomic<int> send_timeout_ms;

// Connects client (Host and Port set) with up to tries attempts; try n waits up to
// n x ConnectStepMs, every failure is logged and followed by a RetryPauseMs pause, and only the
// last one is reported to event (Ahint true). True when connected.
bool connect_client(TNY_tcp_client* client, int tries, const TNY_callback_network_error& event);
// Drops buffered input and closes; never fails.
void disconnect_client(TNY_tcp_client* client);
// Sends size bytes (nothing and true when size <= 0). On failure: false, last_network_error,
// one log line and one event call (Ahint false).
bool write_buffer(TNY_tcp_client* client, const void* data, qint64 size,
                  const TNY_callback_network_error& event);
// Reads exactly count bytes into dest (nothing and true when count <= 0); each wait for more
// bytes is bounded by timeout_ms, 0 waits without bound. Failure as for write_buffer.
bool read_buffer(TNY_tcp_client* client, void* dest, qint64 count,
                 const TNY_callback_network_error& event, int timeout_ms);
// Drops every byte that has arrived and not been read.
void clear_read_buffer(TNY_tcp_client* client);

[[nodiscard]] bool last_closed_gracefully();
[[nodiscard]] QString last_network_error();
// Sets this thread's last_network_error, for checks on top of the helpers (bad lengths).
void set_last_network_error(const QString& text);
// last_network_error, CR LF and text; text alone when there was no failure.
[[nodiscard]] QString append_last_network_error(const QString& text);

// True for "127.0.0.1", otherwise when some interface other than loopback is up.
[[nodiscard]] bool is_network_alive(const QString& host);

// Waits until the dispatch server's network is reachable: up to connect_delay_time checks
// (below 1 becomes 40, written back), pause_ms apart, stopping early on application end or
// logout. Returns the last check's answer (false when none ran). alive replaces the check in
// tests.
bool PL_connect_login_delay(int& connect_delay_time, const QString& ds_ip, int pause_ms = 3000,
                            const std::function<bool(const QString&)>& alive = {});

struct TProxyInfo {
    QString ProxyURL;  // host:port
    QString ProxyBypass;
    bool ProxyAutoDetected = false;
};
// Fills info from the environment's proxy (https_proxy for https URLs, else http_proxy, and
// no_proxy as the bypass list). Login parts of the proxy URL are left out. Returns 0.
int get_proxy_info(const QString& url, TProxyInfo& info);
