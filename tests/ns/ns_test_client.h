// An NS client as the tests make it against a local NS peer: the settings pointed at the peer,
// short pauses, and a wait that pumps the receive queue in place of the main window's timer.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "config/dadi_config.h"
#include "core/work_queue.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"

inline void point_ns_settings_at(quint16 port) {
    update_config([port](TNY_dadi_config& c) {
        c.Env_ns_ip = QStringLiteral("127.0.0.1");
        c.Env_ns_port = port;
        c.Env_user_keep_alive = 10;
        c.Env_use_proxy = false;
        c.Env_use_ssl_handler = false;
    });
}

inline std::unique_ptr<TNY_ns_packet_object> make_test_ns_client(const QString& user_id,
                                                                 int body_wait_ms,
                                                                 int keep_alive_pass_ms) {
    TNY_net_options o;
    o.connect_step_ms = 2000;
    o.retry_pause_ms = 5;
    auto ns = std::make_unique<TNY_ns_packet_object>(o);
    ns->Timings.body_wait_ms = body_wait_ms;
    ns->Timings.read_slice_ms = 10;
    ns->Timings.keep_alive_pass_ms = keep_alive_pass_ms;
    ns->Timings.reconnect_pause_ms = 10;
    ns->set_user_id(user_id);
    return ns;
}

// Pumps events and the receive queue until done() or ms pass.
inline bool pump_recv_queue_until(int ms, const std::function<bool()>& done) {
    bool ok = false;
    delay_until(ms, {}, [&](const QString&) {
        while (run_recv_queue_tick()) {
        }
        ok = done();
        return ok;
    });
    return ok || done();
}

// Logs the client in at its peer and waits, pumping the receive queue, for the login answer
// (4006); the client's record handler is free again afterwards.
inline bool login_test_ns_client(TNY_ns_packet_object& ns, int ms = 3000) {
    bool answered = false;
    ns.FOnProcessRecieved = [&](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
        answered |= r.cmd == 4006;
    };
    const bool ok = ns.Execute() && pump_recv_queue_until(ms, [&] { return answered; });
    ns.FOnProcessRecieved = {};
    return ok;
}

// The main window's 1 ms pump of the receive queue, for as long as it lives: records are then
// handled in any wait that runs the event loop. One at a time; main thread.
class TTestQueuePump {
public:
    TTestQueuePump() {
        create_recv_queue_timer(
            &owner_, [](TNY_recv_queue*) { set_recv_queue_timer(false, false); },
            [](TNY_recv_queue*) { set_recv_queue_timer(true, false); },
            [] {
                run_recv_queue_tick();
                set_recv_queue_timer(false, false);
            });
    }
    ~TTestQueuePump() { free_recv_queue_timer(); }
    TTestQueuePump(const TTestQueuePump&) = delete;
    TTestQueuePump& operator=(const TTestQueuePump&) = delete;

private:
    QObject owner_;
};
