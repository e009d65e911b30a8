// The notification client's receive loop on random streams, fed in-process: every packet is
// routed, dropped or refused without a fault, the queued packets reach the main thread whole,
// and the link ends once the stream does.
#include <QCoreApplication>
#include <cstdint>
#include <cstring>

#include "config/dadi_config.h"
#include "fuzz_support.h"
#include "ns/ns_client.h"

namespace {

struct World {
    TNY_recv_queue queue;
    World() {
        fuzz_application();
        set_recv_dadi_queue(&queue);
        update_config([](TNY_dadi_config& cfg) { cfg.Env_ns_max_packet_size = 1 << 20; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    TNY_ns_packet_object ns;
    ns.set_user_id(QStringLiteral("fuzz"));
    ns.FOnProcessRecieved = [](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
        if (r.size != r.data.Size()) __builtin_trap();
    };
    // The stream arrives in pieces of varying size, as a socket delivers it.
    std::size_t at = 0;
    ns.receive_from([&](char* dest, qint64 n) -> qint64 {
        if (at >= size) return 0;
        const std::size_t piece =
            std::min<std::size_t>({std::size_t(n), size - at, 1 + at % 7 * 97});
        std::memcpy(dest, data + at, piece);
        at += piece;
        return qint64(piece);
    });
    if (ns.Connected()) __builtin_trap();
    while (run_recv_queue_tick()) {
    }
    return 0;
}
