// The client against the NS peer over loopback, with short pauses and a test drain of the
// receive queue standing in for the main window's pump.
#pragma once

#include <mutex>

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "config/dadi_config.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "ns/ns_test_client.h"
#include "peers/ns_peer.h"
#include "platform/event_wait.h"

struct TDrained {
    int cmd = 0;
    int size = 0;
    QByteArray bytes;
    QString user_ids;
};

class NsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        set_recv_dadi_queue(&queue);
        saved = *config();
        peer = std::make_unique<TNsPeer>(peer_options());
        point_ns_settings_at(peer->port());
        ns = make_test_ns_client(QStringLiteral("kim"), 300, 10);
        ns->FOnProcessRecieved = [this](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
            drained.push_back({r.cmd, r.size, r.bytes(), r.user_ids});
            if (on_record) on_record(r);
        };
        ns->FOnTCPDisconnect = [this](TNY_ns_packet_object*) {
            ++disconnects;
            if (on_disconnect) on_disconnect();
        };
        ns->FOnError = [this](TNY_ns_packet_object*, const QString& text, TNY_error_position) {
            // Workers report too (a failed write), at the same time as the main thread.
            std::lock_guard hold(errors_lock);
            errors.push_back(text);
        };
        ns->FOnLogOut = [this](TNY_ns_packet_object*, const QString&) { ++logouts; };
    }
    void TearDown() override {
        ns.reset();
        peer.reset();
        set_recv_dadi_queue(nullptr);
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }
    virtual TNsPeerOptions peer_options() { return {}; }

    // Pumps events and the receive queue until done() or ms pass.
    bool pump_until(int ms, const std::function<bool()>& done) {
        return pump_recv_queue_until(ms, done);
    }
    [[nodiscard]] int drained_count(int cmd) const {
        int n = 0;
        for (const auto& d : drained) n += d.cmd == cmd;
        return n;
    }
    // Logs in and waits for the login answer on the queue.
    void login() {
        const int answers = drained_count(NS_CONNECT);
        ASSERT_TRUE(ns->Execute());
        ASSERT_TRUE(pump_until(3000, [&] { return drained_count(NS_CONNECT) > answers; }));
    }

    TNY_recv_queue queue;
    TNY_dadi_config saved;
    std::unique_ptr<TNsPeer> peer;
    std::unique_ptr<TNY_ns_packet_object> ns;
    std::vector<TDrained> drained;
    std::vector<QString> errors;
    std::mutex errors_lock;
    std::function<void(TNY_message_recieved_data&)> on_record;
    std::function<void()> on_disconnect;
    int disconnects = 0;
    int logouts = 0;
};
