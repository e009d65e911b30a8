// The connection options of a server client taken from the settings: the user's proxy, the
// proxy under test and the TLS switch. Every client fills its TNY_net_options here before it
// connects, so the mapping from settings to the socket layer exists once.
//
// Any thread (reads a snapshot the caller holds).
#pragma once

struct TNY_dadi_config;
struct TNY_net_options;

struct TNY_tls_options;

// The one mapping of the TLS trust settings, used by every TLS path (socket clients, the
// file-server client, HTTP and REST requests): tls.use (Env_use_ssl_handler), the minimum
// version (Env_tls_min_version, "1.0" to "1.3", else 1.2) and, when set, the CA file and pin
// (Env_tls_ca_file, Env_tls_pin_sha256); an empty one leaves what the caller chose.
void net_tls_from_config(const TNY_dadi_config& c, TNY_tls_options& tls);

// Overwrites options.proxy (Env_use_proxy, Env_proxy_kind, _ip, _port, _user, _pass) and
// options.test_proxy (the Env_test_ twins) from c, and options.tls through net_tls_from_config.
// Host, port and connect timings stay as the caller set them.
void net_options_from_config(const TNY_dadi_config& c, TNY_net_options& options);
