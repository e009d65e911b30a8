// The notification client's receive loop on random streams: a loopback peer answers the login
// with the input bytes and closes; the client must route, drop or reject them without a fault
// and end the link cleanly.
#include <QCoreApplication>
#include <cstdint>
#include <mutex>

#include "config/dadi_config.h"
#include "ns/ns_client.h"
#include "peers/peer_server.h"
#include "platform/event_wait.h"

namespace {

std::mutex g_lock;
QByteArray g_input;

struct World {
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    TNY_recv_queue queue;
    TPeerServer peer{[](TPeerConnection& c) {
        TPeerPacket login;
        if (!c.read_packet(login)) return;
        QByteArray bytes;
        {
            std::lock_guard g(g_lock);
            bytes = g_input;
        }
        c.write(bytes);
        c.close();
    }};
    World() {
        set_recv_dadi_queue(&queue);
        update_config([this](TNY_dadi_config& cfg) {
            cfg.Env_ns_ip = QStringLiteral("127.0.0.1");
            cfg.Env_ns_port = peer.port();
            cfg.Env_ns_max_packet_size = 1 << 20;
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    {
        std::lock_guard g(g_lock);
        g_input = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    TNY_ns_packet_object ns;
    ns.Timings.body_wait_ms = 30;
    ns.Timings.read_slice_ms = 5;
    ns.set_user_id(QStringLiteral("fuzz"));
    bool down = false;
    ns.FOnTCPDisconnect = [&](TNY_ns_packet_object*) { down = true; };
    ns.FOnProcessRecieved = [](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
        if (r.size != r.data.Size()) __builtin_trap();
    };
    if (!ns.Execute()) return 0;
    delay_until(2000, {}, [&](const QString&) {
        while (run_recv_queue_tick()) {
        }
        return down;
    });
    while (run_recv_queue_tick()) {
    }
    return 0;
}
