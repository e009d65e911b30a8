// Connection options of a server client: the proxy, TLS and time-out values that the socket
// layer reads. A plain value type; whoever creates a client fills it (later from the settings
// object) and hands it to the component. The proxy passwords in here are secrets: never log them.
#pragma once

#include <QString>

// One proxy set-up as the settings hold it.
struct TNY_proxy_options {
    bool use = false;  // Env_use_proxy
    int kind = 0;  // 0 HTTP CONNECT, 1 SOCKS 4, 2 SOCKS 5; other values leave the socket as it is
    QString ip;    // proxy host
    int port = 0;  // low 16 bits are used
    QString user;
    QString pass;  // secret
};

// TLS protocol versions, as OpenSSL numbers them.
inline constexpr int kTlsVersion10 = 0x0301;
inline constexpr int kTlsVersion11 = 0x0302;
inline constexpr int kTlsVersion12 = 0x0303;
inline constexpr int kTlsVersion13 = 0x0304;

struct TNY_tls_options {
    bool use = false;  // Env_use_ssl_handler: TLS from the first byte after any proxy tunnel
    // PEM file of the certificate authorities to trust; empty means the system's store.
    QString ca_file;
    // Optional pin: SHA-256 of the server certificate's public key (SubjectPublicKeyInfo), as
    // 64 hex digits or base64. Checked in addition to the chain.
    QString pin_sha256;
    // Lowest version accepted. Below 1.2 lowers OpenSSL's security level of the protocol for
    // old servers; certificates are still checked at the normal level.
    int min_version = kTlsVersion12;
};

struct TNY_net_options {
    QString host;  // server address
    int port = 0;
    TNY_proxy_options proxy;       // the user's proxy
    TNY_proxy_options test_proxy;  // a proxy under test (the Env_test_ twins)
    TNY_tls_options tls;
    int connect_step_ms = 10000;  // connect time-out of a try is try x this
    int retry_pause_ms = 1000;    // pause after every failed connect try
};
