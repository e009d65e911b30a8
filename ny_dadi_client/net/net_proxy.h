// Proxy tunnels over a freshly connected socket: HTTP CONNECT (with Basic login when a user is
// set), SOCKS 4 (IPv4 targets, resolved here) and SOCKS 5 (no login, or user and password).
// The proxy's answers are read with their lengths checked; nothing they announce is trusted
// beyond the protocol's own limits. Passwords are never logged or put into a failure text.
#pragma once

#include "net/net_socket.h"

// Asks the proxy, already connected through io, for a tunnel to host:port, all within
// timeout_ms. False with the reason in failure.
bool proxy_handshake(TNY_tcp_raw_io io, const TNY_proxy_info& proxy, const QString& host, int port,
                     int timeout_ms, TNY_net_failure* failure);
