// Presence and picture updates after a login at the peers: presence batches from NS reach the
// buddy tree through the presence worker, the own state follows the server, buddies coming
// online are announced, the chat tab asks PS for its senders' states, and the picture worker's
// results reach the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "core/text_lookup.h"
#include "model/chat_room_item.h"
#include "net/ps_client.h"
#include "ns_life_fixture.h"

namespace {

// One presence line: user id, state code, no live clients, no mobile logout.
QByteArray state_line(const QByteArray& id, const QByteArray& code) {
    return id + '\a' + code + "\a0\a0";
}

}  // namespace

class PresenceTest : public NsLifeTest {
protected:
    void SetUp() override {
        NsLifeTest::SetUp();
        presence().calls.refresh_current_treeview = [this](const QString&) { ++repaints; };
    }
    // Pushes a presence batch and waits until its change list has been applied.
    void push_states(const QByteArray& body, std::int32_t command = 4110) {
        const int before = logged("[PL_data_changed_state(");
        ASSERT_TRUE(peer->push(command, body));
        ASSERT_TRUE(run_until([&] { return logged("[PL_data_changed_state(") > before; }));
        run_until([] { return false; }, 30);
    }
    // Posts one change record as the notification client does for the own state.
    static void post_change(int work, const QString& gubun, const QString& id, const QString& state,
                            const QString& exstate = "no change") {
        auto* change = new TNY_changed_dadi_state;
        change->user_gubun = gubun;
        change->user_id = id;
        change->user_state = state;
        change->user_exstate = exstate;
        change->user_pos = "test";
        PG_push_work_message(work, change);
    }
    static TNY_contacts_item* entry(const QString& id) { return find_contacts_item_of_id(id); }

    int repaints = 0;
};

TEST_F(PresenceTest, BuddiesOfflineLeaveTheTreeAndComeBackOnAnyOtherState) {
    update_config([](TNY_dadi_config& c) { c.Env_display_contacts_type = 1; });
    log_in();
    ASSERT_TRUE(run_until([] { return !main_context().trees->build_running.load(); }));
    EXPECT_TRUE(buddy_rows().contains("lee"));
    EXPECT_FALSE(buddy_rows().contains("park"));  // offline at login

    push_states(state_line("lee", "0"));
    EXPECT_FALSE(buddy_rows().contains("lee"));
    push_states(state_line("park", "1"));
    EXPECT_TRUE(buddy_rows().contains("park"));
    // Back from offline in any state; a change between two online states adds no second row.
    push_states(state_line("lee", "4"));
    push_states(state_line("lee", "1"));
    EXPECT_EQ(buddy_rows().count("lee"), 1);
    EXPECT_EQ(entry("lee")->user_state, 2);
}

TEST_F(PresenceTest, WithEveryoneListedOfflineBuddiesKeepTheirRowsAndOneBatchPaintsOnce) {
    log_in();
    ASSERT_TRUE(run_until([] { return !main_context().trees->build_running.load(); }));
    ASSERT_TRUE(buddy_rows().contains("park"));
    const int before = repaints;
    push_states(state_line("lee", "0") + '\r' + state_line("park", "3"));
    EXPECT_TRUE(buddy_rows().contains("lee"));
    EXPECT_EQ(entry("lee")->user_state, 9);
    EXPECT_EQ(entry("park")->user_state, 4);
    EXPECT_EQ(repaints, before + 1);
}

TEST_F(PresenceTest, TelephoneStateOnlyRepaintsAndNoChangeKeepsThePresence) {
    log_in();
    const int state = entry("lee")->user_state;
    const int before = repaints;
    push_states("lee\a01\a5", 4111);
    EXPECT_EQ(repaints, before + 1);
    EXPECT_EQ(entry("lee")->user_state, state);
    // "no change" with an extended state: the extended state applies, the presence stays.
    post_change(DATA_VELMOR_CHANGED_STATE, "STATE", "lee", "no change", "2");
    ASSERT_TRUE(run_until([&] { return entry("lee")->user_extstate == 2; }));
    EXPECT_EQ(entry("lee")->user_state, state);
}

TEST_F(PresenceTest, OwnStateFollowsWhatTheServerReports) {
    log_in();
    struct Case {
        const char* code;
        bool mobile;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"3", false, "PL_data_changed_state:2"},
        {"9", false, "PL_data_changed_state-STATE_SVR_DISP_OFFLINE:8"},
        {"9", true, "PL_data_changed_state:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        update_config([&](TNY_dadi_config& s) { s.Env_use_mobile_back_fore_state = c.mobile; });
        ns_client()->set_user_state(5);
        own_states.clear();
        push_states(state_line("kim", c.code));
        ASSERT_FALSE(own_states.isEmpty());
        EXPECT_EQ(own_states.first(), c.expected);
    }
    // Another user's change never touches the own state.
    own_states.clear();
    push_states(state_line("lee", "3"));
    EXPECT_TRUE(own_states.isEmpty());
}

TEST_F(PresenceTest, OnlyAcceptedBuddiesComingOnlineAreAnnounced) {
    log_in();
    post_change(DATA_VELMOR_CHANGED_STATE_ALERT, "ALERT", "park", "1");
    post_change(DATA_VELMOR_CHANGED_STATE_ALERT, "ALERT", "lee", "1");
    post_change(DATA_VELMOR_CHANGED_STATE_ALERT, "ALERT", "nobody", "1");
    ASSERT_TRUE(run_until([&] { return logged("[PL_data_changed_state_alert] nobody") == 1; }));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(dictionary_text(21138) + "|"));
    EXPECT_TRUE(alerts[0].contains("LEE"));
    EXPECT_TRUE(alerts[0].endsWith(dictionary_text(21139)));
}

TEST_F(PresenceTest, ChatTabAsksTheStatesOfAtMostFourteenLinesNeverInOpenRooms) {
    log_in();
    states_answer = R"([{"user_id":"u0","user_state":"1"},{"user_id":"u1","user_state":"0"},
                        {"user_id":"u2","user_state":"9"},{"user_id":"u3","user_state":"3"}])";
    TNY_chat_room_item room(nullptr);
    QStringList senders;
    for (int i = 0; i < 20; ++i) senders << QStringLiteral("u%1").arg(i % 16);
    senders[1] = "u0";  // a second line of the same sender
    QStringList marks;
    int chat_repaints = 0;
    TNY_presence_calls& p = presence().calls;
    p.chat_tab_room = [&] { return &room; };
    p.chat_tab_visible_senders = [&] { return senders; };
    p.change_user_state_at_chat_tab = [&](const QString& id, int state, bool refresh) {
        marks << QStringLiteral("%1:%2:%3").arg(id).arg(state).arg(refresh);
    };
    p.repaint_chat_tab = [&] { ++chat_repaints; };

    presence().PL_check_room_users_state();
    std::vector<TPsPeerRequest> asked;
    for (TPsPeerRequest& r : ps->requests())
        if (r.command == 6055) asked.push_back(r);
    ASSERT_EQ(asked.size(), 1u);
    // Fourteen lines, thirteen senders (u1 is not among them: its line shows u0).
    EXPECT_EQ(asked[0].text,
              R"({   "user_id":"kim",   "dest_id":"u0|u2|u3|u4|u5|u6|u7|u8|u9|u10|u11|u12|u13"})");
    EXPECT_EQ(marks, QStringList({"u0:2:0", "u1:9:0", "u2:9:0", "u3:4:0"}));
    EXPECT_EQ(chat_repaints, 1);

    room.Fchat_gubun = "open";
    presence().PL_check_room_users_state();
    EXPECT_EQ(ps_count(6055), 1);
    EXPECT_EQ(chat_repaints, 1);
}

TEST_F(PresenceTest, PictureResultsReachTheMainThreadAndTheOwnPictureIsRefreshed) {
    update_config([](TNY_dadi_config& c) { c.Env_view_use_pic = true; });
    log_in();
    run_until([] { return false; }, 100);  // the main card's own 100024 is handled first
    record(100024);
    QStringList pictures;
    presence().calls.change_user_picture = [&](const QString& id) { pictures << id; };
    const int before = repaints;
    std::thread worker([] {
        TNY_main_presence_view& view = *ns_connection_parts().presence;
        PL_on_after_dorun_ny_dadi_get_picture_queue(view, false, 0, {});
        PL_on_after_dorun_ny_dadi_get_picture_queue(view, true, upict_all_item, "lee");
        PL_on_after_dorun_ny_dadi_get_picture_queue(view, true, upict_chat_item, "kim");
        PL_on_after_dorun_ny_dadi_get_picture_queue(view, true, upict_user_form, "park");
    });
    worker.join();
    ASSERT_TRUE(run_until([&] { return pictures.size() == 2 && seen.size() == 1; }))
        << pictures.join(',').toStdString() << " / " << seen.join(',').toStdString();
    run_until([] { return false; }, 30);
    EXPECT_EQ(pictures, QStringList({"lee", "kim"}));
    EXPECT_EQ(repaints, before + 2);
    EXPECT_EQ(seen, QStringList({"100024:"}));

    // Trees without pictures: only the display kind "buddy" lets other purposes through.
    update_config([](TNY_dadi_config& c) {
        c.Env_view_use_pic = false;
        c.Env_show_picture_kind = 1;
    });
    pictures.clear();
    std::thread second([] {
        TNY_main_presence_view& view = *ns_connection_parts().presence;
        PL_on_after_dorun_ny_dadi_get_picture_queue(view, true, upict_buddy_treeview, "lee");
        PL_on_after_dorun_ny_dadi_get_picture_queue(view, true, upict_inout_item, "park");
    });
    second.join();
    ASSERT_TRUE(run_until([&] { return !pictures.isEmpty(); }));
    run_until([] { return false; }, 30);
    EXPECT_EQ(pictures, QStringList({"park"}));
}
