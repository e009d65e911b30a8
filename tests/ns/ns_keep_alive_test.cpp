// The keep-alive pass: no keep-alive before the login answer, one after the quiet time, due
// schedules turned into callbacks, and the idle and presence helpers.
#include <QtEndian>

#include "core/callbacks.h"
#include "core/dadi_queue.h"
#include "core/idle_time.h"
#include "core/process_state.h"
#include "core/safe_thread_list.h"
#include "core/schedules.h"
#include "ns_fixture.h"

namespace {

class NsKeepAlive : public NsFixture {
protected:
    TNsPeerOptions peer_options() override {
        TNsPeerOptions o;
        o.answer_connect = false;  // the test answers the login itself
        return o;
    }
};

struct FixedIdle : TNY_idle_source {
    std::atomic<std::int64_t> seconds{0};
    std::int64_t idle_seconds() override { return seconds.load(); }
    bool screen_saver_active() override { return false; }
    bool desktop_locked() override { return false; }
};

TEST_F(NsKeepAlive, SentOnlyAfterTheLoginAnswerAndAfterTheQuietTime) {
    update_config([](TNY_dadi_config& c) { c.Env_user_keep_alive = 2; });
    ns->Timings.keep_alive_unit_ms = 30;  // 60 ms of quiet
    ASSERT_TRUE(ns->Execute());
    ASSERT_TRUE(peer->wait_count(NS_CONNECT, 1, 2000));
    delay(300);
    EXPECT_EQ(peer->count(TCP_KEEPALIVE), 0);

    ns->recieved_ns_connect(QByteArray(188, '\0'), {}, {});
    ASSERT_TRUE(peer->wait_count(TCP_KEEPALIVE, 2, 3000));
    const TPeerPacket k = peer->received().back();
    EXPECT_EQ(k.size, 124);
    const QByteArray r = QByteArray(8, '\0') + k.body;
    EXPECT_EQ(get_ns_int32(r, 8), 0);
    EXPECT_EQ(get_ns_int32(r, 12), 1);
    EXPECT_EQ(get_ns_text(r, 20, 51), "kim");

    // A steady stream of writes postpones it.
    update_config([](TNY_dadi_config& c) { c.Env_user_keep_alive = 10; });
    delay(100);
    const int before = peer->count(TCP_KEEPALIVE);
    for (int i = 0; i < 20; ++i) {
        ns->add_send_data(4011, ns_peer_packet(4011, "x"));
        delay(20);
    }
    EXPECT_EQ(peer->count(TCP_KEEPALIVE), before);
}

TEST_F(NsKeepAlive, DueSchedulesBecomeCallbacks) {
    TNY_schedule_list schedules;
    TNY_callback_queue callbacks;
    set_dadi_schedule_list(&schedules);
    set_dadi_callback_queue(&callbacks);
    std::vector<std::pair<int, QStringList>> ran;
    ns->Fcallback_key_array = [&](int command, const QStringList& data) {
        ran.emplace_back(command, data);
    };
    add_dadi_schedule(99911, QStringLiteral("now"), 0, {QStringLiteral("5")});
    add_dadi_schedule(99912, QStringLiteral("later"), 3600, {});
    ASSERT_TRUE(ns->Execute());
    delay_until(2000, {}, [&](const QString&) { return callbacks.Count() == 1; });
    ASSERT_TRUE(run_callback_pump_tick(&callbacks, [](int) {}));
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, 99911);
    EXPECT_EQ(ran[0].second, QStringList{QStringLiteral("5")});
    ns.reset();  // no pass may touch the lists once they are gone
    set_dadi_schedule_list(nullptr);
    set_dadi_callback_queue(nullptr);
    EXPECT_EQ(schedules.Count(), 1);
}

TEST_F(NsKeepAlive, IdleIsArmedByActivityAndWakesOnlyFromIdle) {
    auto idle = std::make_shared<FixedIdle>();
    set_idle_source(idle);
    update_config([](TNY_dadi_config& c) { c.Env_empty = 5; });
    const int saved_away = away_time_ms.load();
    away_time_ms.store(60000);
    set_use_computer(true);
    ns->Fuser_state.store(0);

    idle->seconds = 120;
    EXPECT_EQ(ns->check_idle(), uki_none);  // never seen active yet
    idle->seconds = 0;
    EXPECT_EQ(ns->check_idle(), uki_none);
    idle->seconds = 120;
    EXPECT_EQ(ns->check_idle(), uki_idle);
    idle->seconds = 0;
    EXPECT_EQ(ns->check_idle(), uki_wake);

    ns->Fkind_idle.store(uki_none);
    ns->Fuser_state.store(2);
    idle->seconds = 120;
    EXPECT_EQ(ns->check_idle(), uki_fwd);
    idle->seconds = 0;
    EXPECT_EQ(ns->check_idle(), uki_none);  // no wake from another state

    set_use_computer(false);
    ns->Fkind_idle.store(uki_none);
    idle->seconds = 120;
    EXPECT_EQ(ns->check_idle(), uki_none);  // neither locked nor in use

    update_config([](TNY_dadi_config& c) { c.Env_messenger_auto_close = 1; });
    EXPECT_TRUE(ns->check_auto_close());
    idle->seconds = 10;
    EXPECT_FALSE(ns->check_auto_close());

    away_time_ms.store(saved_away);
    set_idle_source(nullptr);
}

TEST_F(NsKeepAlive, IsOnlineKinds) {
    for (int state : {0, 1, 2, 6, 8}) {
        ns->Fuser_state.store(state);
        EXPECT_EQ(ns->is_online(1), state == 0) << state;
        EXPECT_EQ(ns->is_online(2), state != 6 && state != 8) << state;
        EXPECT_FALSE(ns->is_online(3));
    }
}

}  // namespace
