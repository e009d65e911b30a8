// The main window with its dispatcher composed, the pump running, and helpers to record rows
// and to log the NS client in at a local NS peer.
#pragma once

#include <QtEndian>

#include "app/compose_dispatch.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "dispatch/dispatch_table.h"
#include "ns/ns_client.h"
#include "peers/ns_peer.h"

// The states of the 4010 records a peer received (sent as state + 1).
inline QList<int> sent_states(const std::vector<TPeerPacket>& packets) {
    QList<int> states;
    for (const TPeerPacket& p : packets)
        if (p.command == 4010 && p.body.size() >= 8)
            states << qFromLittleEndian<qint32>(p.body.constData() + 4) - 1;
    return states;
}

class DispatchTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        compose_main_dispatch(window());
    }
    void TearDown() override {
        // The error events go first, so the link's end reports nothing into the next test.
        release_main_dispatch();
        if (peer) ns_client()->DisConnectNormal();
        run_until([] { return false; }, 20);
        peer.reset();
        clear_logouting();
        ClientTest::TearDown();
    }
    // Replaces the handler of number with a recorder of "<number>:<ids>".
    void record(int number) {
        set_dispatch_row(number, [this, number](TNY_message_recieved_data& r) {
            seen << QStringLiteral("%1:%2").arg(number).arg(r.user_ids);
        });
    }
    // The dispatcher's lines, in order.
    QStringList dispatch_lines() { return log->lines().filter("[PL_ns_processRecieved]"); }
    // Logs the NS client in at the peer; its 4006 answer is recorded.
    void login() {
        peer = std::make_unique<TNsPeer>();
        update_config([this](TNY_dadi_config& c) {
            c.Env_ns_ip = QStringLiteral("127.0.0.1");
            c.Env_ns_port = peer->port();
            c.Env_use_proxy = false;
            c.Env_use_ssl_handler = false;
        });
        record(4006);
        ASSERT_TRUE(ns_client()->Execute());
        ASSERT_TRUE(run_until([&] { return seen.contains("4006:"); }));
    }
    QStringList seen;
    std::unique_ptr<TNsPeer> peer;
};
