// The connection options of a server client taken from the settings: the user's proxy, the
// proxy under test and the TLS switch. Every client fills its TNY_net_options here before it
// connects, so the mapping from settings to the socket layer exists once.
//
// Any thread (reads a snapshot the caller holds).
#pragma once

struct TNY_dadi_config;
struct TNY_net_options;

// Overwrites options.proxy (Env_use_proxy, Env_proxy_kind, _ip, _port, _user, _pass),
// options.test_proxy (the Env_test_ twins), options.tls.use (Env_use_ssl_handler) and the TLS
// minimum version (Env_tls_min_version, "1.0" to "1.3", else 1.2) from c; the CA file and pin
// (Env_tls_ca_file, Env_tls_pin_sha256) when set. Host, port and connect timings stay as the
// caller set them.
void net_options_from_config(const TNY_dadi_config& c, TNY_net_options& options);
