// The client's presence duties against the NS peer: presence lists handed to the hook, the
// own-state change record, the idle work messages of the keep-alive pass, the automatic logout
// once per login and the first keep-alive of a new day. Clocks and idle times are injected.
#include <QDateTime>
#include <atomic>

#include "core/date_time.h"
#include "core/idle_time.h"
#include "core/process_state.h"
#include "ns_fixture.h"

namespace {

struct FixedIdle : TNY_idle_source {
    std::atomic<std::int64_t> seconds{0};
    std::int64_t idle_seconds() override { return seconds.load(); }
    bool screen_saver_active() override { return false; }
    bool desktop_locked() override { return false; }
};

class NsPresence : public NsFixture {
protected:
    TNsPeerOptions peer_options() override {
        TNsPeerOptions o;
        o.answer_connect = false;  // the tests answer the login themselves (no server time)
        return o;
    }
    void SetUp() override {
        NsFixture::SetUp();
        saved_offset = server_time_offset.load();
        server_time_offset.store(0);
        clock_ms = QDateTime::currentMSecsSinceEpoch();
        set_clock([this] { return QDateTime::fromMSecsSinceEpoch(clock_ms.load()); });
        ns->Timings.idle_check_ms = 10;
    }
    void TearDown() override {
        NsFixture::TearDown();
        set_clock({});
        server_time_offset.store(saved_offset);
        set_idle_source(nullptr);
    }
    void set_local_time(int day, int hour, int minute) {
        clock_ms =
            QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch();
    }
    // Lets the keep-alive worker run about ten passes while the queue is drained.
    void let_passes_run() {
        pump_until(100, [] { return false; });
    }

    std::atomic<qint64> clock_ms{0};
    double saved_offset = 0;
};

TEST_F(NsPresence, PresenceListsReachTheHookWithTheirKind) {
    std::vector<std::pair<bool, QString>> lists;
    ns->FOnStateList = [&](bool phone, const QString& list) { lists.emplace_back(phone, list); };
    on_record = [this](TNY_message_recieved_data& r) {
        if (r.cmd == NS_NEW_STATE_LIST || r.cmd == NS_STATE_LIST)
            ns->recieved_ns_state_list(r.bytes());
        if (r.cmd == NS_PHONE_STATE_LIST) ns->recieved_ns_phone_state_list(r.bytes());
    };
    ASSERT_TRUE(ns->Execute());
    ASSERT_TRUE(peer->wait_count(NS_CONNECT, 1, 2000));
    ASSERT_TRUE(peer->push(NS_NEW_STATE_LIST, "x\a1\a1\a0"));
    ASSERT_TRUE(peer->push(NS_STATE_LIST, QStringLiteral("김\a2\a0\a0\r").toUtf8()));
    ASSERT_TRUE(peer->push(NS_PHONE_STATE_LIST, "z\a01\a3"));
    ASSERT_TRUE(pump_until(3000, [&] { return lists.size() == 3; }));
    EXPECT_EQ(lists[0], std::make_pair(false, QStringLiteral("x\a1\a1\a0")));
    EXPECT_EQ(lists[1], std::make_pair(false, QStringLiteral("김\a2\a0\a0\r")));
    EXPECT_EQ(lists[2], std::make_pair(true, QStringLiteral("z\a01\a3")));

    ns->recieved_ns_state_list(ns_peer_packet(NS_STATE_LIST, {}));  // an empty list: nothing
    EXPECT_EQ(lists.size(), 3u);
}

TEST_F(NsPresence, OwnStateChangeIsQueuedAsAnOwnedStateRecord) {
    ns->set_user_id(QStringLiteral("kim"));
    struct Seen {
        TNY_changed_dadi_state change;
        bool owned = false;
    };
    std::vector<Seen> seen;
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.cmd != DATA_VELMOR_CHANGED_STATE) return;
        const auto* c = dynamic_cast<const TNY_changed_dadi_state*>(r.user_obj);
        ASSERT_NE(c, nullptr);
        seen.push_back({*c, r.FreeUserObj});
    };
    const std::pair<int, const char*> cases[] = {{2, "1"}, {6, "5"}, {8, "7"}, {9, "0"}};
    for (const auto& [state, code] : cases) ns->send_user_state(state);
    ASSERT_TRUE(pump_until(2000, [&] { return seen.size() == 4; }));
    for (size_t i = 0; i < 4; ++i) {
        const TNY_changed_dadi_state& c = seen[i].change;
        EXPECT_TRUE(seen[i].owned);
        EXPECT_EQ(c.user_gubun, "STATE");
        EXPECT_EQ(c.user_id, "kim");
        EXPECT_EQ(c.user_state, cases[i].second);
        EXPECT_TRUE(c.user_send_state);
        EXPECT_EQ(c.user_pos, QStringLiteral("send_user_state=%1").arg(cases[i].first));
    }
}

TEST_F(NsPresence, IdleWorkWaitsForActivityAndWakesOnlyFromIdle) {
    auto idle = std::make_shared<FixedIdle>();
    set_idle_source(idle);
    update_config([](TNY_dadi_config& c) { c.Env_empty = 5; });
    const int saved_away = away_time_ms.load();
    away_time_ms.store(60000);
    set_use_computer(true);
    ns->FOnCheckIdle = [](TNY_ns_packet_object* s, TNY_kind_idle kind) { s->post_idle_work(kind); };

    idle->seconds = 120;
    ASSERT_TRUE(ns->Execute());
    let_passes_run();
    EXPECT_EQ(drained_count(DATA_VELMOR_AUTO_IDLE), 0);  // never seen active since login

    idle->seconds = 0;
    ASSERT_TRUE(pump_until(2000, [&] { return ns->FCheckIdleState.load(); }));
    idle->seconds = 120;
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_AUTO_IDLE) == 1; }));
    idle->seconds = 0;
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_AUTO_IDLE_CLICK) == 1; }));

    // The main window restores the state; away in another state is idle "forward".
    ns->Fkind_idle.store(uki_none);
    ns->Fuser_state.store(2);
    idle->seconds = 120;
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_AUTO_IDLE_LOCK) == 1; }));
    idle->seconds = 0;
    let_passes_run();
    EXPECT_EQ(drained_count(DATA_VELMOR_AUTO_IDLE_CLICK), 1);  // no wake after forward
    EXPECT_EQ(drained_count(DATA_VELMOR_AUTO_IDLE), 1);
    EXPECT_EQ(drained_count(DATA_VELMOR_AUTO_IDLE_LOCK), 1);

    away_time_ms.store(saved_away);
    set_use_computer(false);
}

TEST_F(NsPresence, AutomaticLogoutFiresOncePerLogin) {
    update_config([](TNY_dadi_config& c) {
        c.Env_auto_logout_yes = true;
        c.Env_auto_logout_time = QStringLiteral("17:30");
    });
    set_local_time(3, 17, 29);
    ASSERT_TRUE(ns->Execute());
    let_passes_run();
    EXPECT_EQ(drained_count(DATA_VELMOR_LOGOUT), 0);

    set_local_time(3, 17, 30);
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_LOGOUT) == 1; }));
    let_passes_run();
    EXPECT_EQ(drained_count(DATA_VELMOR_LOGOUT), 1);

    // The logout procedure clears the mark for the next login.
    ns->FAutoLogoutTime.store(false);
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_LOGOUT) == 2; }));
}

TEST_F(NsPresence, FirstKeepAliveOfANewDayRefreshesTheCallCounts) {
    update_config([](TNY_dadi_config& c) { c.Env_user_keep_alive = 1; });
    ns->Timings.keep_alive_unit_ms = 20;
    set_local_time(3, 23, 59);
    ASSERT_TRUE(ns->Execute());
    ns->recieved_ns_connect(QByteArray(188, '\0'), {}, {});
    ASSERT_TRUE(peer->wait_count(TCP_KEEPALIVE, 2, 3000));
    let_passes_run();
    EXPECT_EQ(drained_count(DATA_VELMOR_REFRESH_CALL_COUNT), 0);  // the first day is stored only

    set_local_time(4, 0, 0);
    const int sent = peer->count(TCP_KEEPALIVE);
    ASSERT_TRUE(peer->wait_count(TCP_KEEPALIVE, sent + 3, 3000));
    ASSERT_TRUE(
        pump_until(2000, [&] { return drained_count(DATA_VELMOR_REFRESH_CALL_COUNT) == 1; }));
    let_passes_run();
    EXPECT_EQ(drained_count(DATA_VELMOR_REFRESH_CALL_COUNT), 1);
}

}  // namespace
