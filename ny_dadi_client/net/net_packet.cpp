// Packet heads and checked reply reads.
#include "net/net_packet.h"

#include <algorithm>

#include "core/dadi_buffer.h"
#include "core/log_thread.h"

QByteArray encode_packet_head(std::int32_t command, std::int32_t size) {
    TNY_dadi_buffer buffer;
    buffer.SetSize(kPacketHeadSize);
    buffer.AddInt32(command);
    buffer.AddInt32(size);
    return buffer.Bytes();
}

TNY_packet_head decode_packet_head(const char* bytes) {
    TNY_dadi_buffer buffer;
    buffer.WriteBuffer(bytes, kPacketHeadSize);
    TNY_packet_head head;
    buffer.ReadInt32(head.command);
    buffer.ReadInt32(head.size);
    return head;
}

bool check_announced_length(TNY_tcp_client* client, qint64 value, qint64 cap,
                            const TNY_callback_network_error& event) {
    if (value >= 0 && value <= cap) return true;
    if (!client) return false;
    const QString text = QStringLiteral("[read_packet] IP[%1] Port[%2] Invalid length(%3)")
                             .arg(client->Host)
                             .arg(client->Port)
                             .arg(value);
    // Whatever follows cannot be framed any more: the connection goes.
    disconnect_client(client);
    add_log(text, 1);
    set_last_network_error(text);
    if (event) event(client->Owner(), client, text, false, 0);
    return false;
}

bool read_packet_head(TNY_tcp_client* client, TNY_packet_head& head, qint64 cap,
                      const TNY_callback_network_error& event, int timeout_ms) {
    head = TNY_packet_head{};
    char bytes[kPacketHeadSize];
    if (!read_buffer(client, bytes, kPacketHeadSize, event, timeout_ms)) return false;
    const TNY_packet_head got = decode_packet_head(bytes);
    if (got.size < kPacketHeadSize) return check_announced_length(client, got.size, -1, event);
    if (!check_announced_length(client, got.size, cap, event)) return false;
    head = got;
    return true;
}

bool read_packet_body(TNY_tcp_client* client, QByteArray& body, qint64 count, qint64 cap,
                      const TNY_callback_network_error& event, int timeout_ms) {
    body.clear();
    if (!check_announced_length(client, count, cap, event)) return false;
    while (body.size() < count) {
        const qint64 have = body.size();
        const qint64 step = std::min(kPacketBodyStep, count - have);
        body.resize(have + step);
        if (!read_buffer(client, body.data() + have, step, event, timeout_ms)) {
            body.resize(have);
            return false;
        }
    }
    return true;
}
