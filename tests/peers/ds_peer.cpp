// The dispatch-server peer.
#include "peers/ds_peer.h"

namespace {

QByteArray le32(std::int32_t v) {
    QByteArray out(4, '\0');
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i) out[i] = char((u >> (8 * i)) & 0xFF);
    return out;
}

std::int32_t get_le32(const char* in) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(in[i])) << (8 * i);
    return std::int32_t(u);
}

}  // namespace

TDsPeer::TDsPeer(TDsPeerOptions options, SSL_CTX* tls) : options_(std::move(options)) {
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); }, tls);
}

std::vector<TDsPeerRequest> TDsPeer::requests() {
    std::lock_guard g(lock_);
    return requests_;
}

void TDsPeer::serve(TPeerConnection& c) {
    TPeerPacket p;
    while (c.read_packet(p, 1024 * 1024)) {
        TDsPeerRequest r;
        r.command = p.command;
        r.size = p.size;
        if (p.command == 3093 && p.body.size() >= 4) {
            r.count = get_le32(p.body.constData());
            r.fields = QString::fromUtf8(p.body.mid(4)).split(QLatin1Char('\r'));
        }
        {
            std::lock_guard g(lock_);
            requests_.push_back(r);
        }
        if (options_.close_after_request) {
            c.close();
            return;
        }
        if (options_.reply_delay_ms > 0) c.pause(options_.reply_delay_ms);
        if (p.command == 3005) {
            if (!c.write_packet(3005, {})) return;
        } else if (p.command == 3093) {
            if (!answer_server_info(c)) return;
        } else {
            c.close();
            return;
        }
    }
}

bool TDsPeer::answer_server_info(TPeerConnection& c) {
    const QByteArray body = options_.reply_code == 3003 ? options_.server_list : QByteArray();
    const auto n = std::int32_t(body.size());
    const QByteArray reply = le32(options_.reply_code) + le32(12 + n) + le32(n) + body;
    char dummy;
    switch (options_.fault) {
        case TPeerFault::none:
            return c.write(reply);
        case TPeerFault::stall:
            c.write(reply.left(4));
            c.pause(-1);
            return false;
        case TPeerFault::drip:
            for (const char b : reply) {
                if (c.stopping() || !c.write(QByteArray(1, b))) return false;
                c.pause(options_.drip_ms);
            }
            return true;
        case TPeerFault::close_mid_packet:
            c.write(reply.left(12 + n / 2));
            c.close();
            return false;
        case TPeerFault::garbage:
            c.write(QByteArrayLiteral("\xde\xad\xbe\xefGARBAGE-not-a-packet"));
            c.read_exact(&dummy, 1);  // until the client gives up
            return false;
        case TPeerFault::oversize_length:
            c.write(le32(3003) + le32(12) + le32(0x7FFFFFF0));
            c.read_exact(&dummy, 1);
            return false;
    }
    return false;
}
