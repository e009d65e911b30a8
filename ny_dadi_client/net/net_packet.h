// The packet head of the binary server protocols and the checked reads of a reply: every
// request and reply record starts with a 32-bit little-endian command (or result) code and a
// 32-bit little-endian total size that counts the 8-byte head and any body it announces.
// A size or count that a peer announces is checked against a cap before anything is allocated,
// and a body grows only as its bytes arrive; a peer that announces nonsense gets the
// connection closed.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "net/network_component.h"

inline constexpr int kPacketHeadSize = 8;
// A body is read in steps of this size, so memory follows the bytes that arrived.
inline constexpr qint64 kPacketBodyStep = 256 * 1024;
// Largest body a reply may announce unless the caller gives its own cap.
inline constexpr qint64 kDefaultPacketCap = 64 * 1024 * 1024;

struct TNY_packet_head {
    std::int32_t command = 0;
    std::int32_t size = 0;
};

// The 8 head bytes of {command, size}.
[[nodiscard]] QByteArray encode_packet_head(std::int32_t command, std::int32_t size);
[[nodiscard]] TNY_packet_head decode_packet_head(const char* bytes);

// Checks a length or count announced by the peer: 0 <= value <= cap. Otherwise reports
// "[read_packet] IP[..] Port[..] Invalid length(<value>)" like a read failure, closes the
// connection and returns false.
bool check_announced_length(TNY_tcp_client* client, qint64 value, qint64 cap,
                            const TNY_callback_network_error& event);

// Reads a packet head within timeout_ms; its size must lie between 8 and cap (checked as
// above). False on a read failure or a bad size.
bool read_packet_head(TNY_tcp_client* client, TNY_packet_head& head, qint64 cap,
                      const TNY_callback_network_error& event, int timeout_ms);

// Reads count announced bytes into body (replacing it), checked against cap first; the buffer
// grows in steps as the bytes arrive. False on a bad count or a read failure.
bool read_packet_body(TNY_tcp_client* client, QByteArray& body, qint64 count, qint64 cap,
                      const TNY_callback_network_error& event, int timeout_ms);
