// The presence queue end to end over loopback: the NS peer pushes presence lists, the client
// hands them to the queue, the worker's change list comes back as one work message per batch
// and is applied on the main thread, which tells a recording view.
#include "model/presence_queue.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/process_state.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/model_fixture.h"
#include "model/ps_records.h"
#include "ns/ns_records.h"
#include "ns/ns_test_client.h"
#include "peers/ns_peer.h"
#include "platform/event_wait.h"

namespace {

struct TRecordingView : TNY_presence_view {
    QStringList events;
    int batches = 0;
    void presence_changed(const TNY_changed_dadi_state& c, TNY_contacts_item* entry,
                          int old_state) override {
        events << QStringLiteral("%1:%2:%3>%4")
                      .arg(c.user_gubun, c.user_id)
                      .arg(old_state)
                      .arg(c.user_gubun == "STATE"
                               ? TNY_PS_recieved_items::str_to_state_imageindex(c.user_state)
                               : entry->user_phone_state);
    }
    void presence_alert(const TNY_changed_dadi_state& c) override {
        events << "ALERT:" + c.user_id;
    }
    void presence_batch_done(int) override { ++batches; }
};

QByteArray lines(std::initializer_list<const char*> list) {
    QByteArray out;
    for (const char* l : list) out += QByteArray(l) + '\r';
    return out;
}

class PresenceQueue : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        set_recv_dadi_queue(&queue);
        create_dadi_state_queue();
        peer = std::make_unique<TNsPeer>();
        point_ns_settings_at(peer->port());
        update_config([](TNY_dadi_config& c) { c.Env_show_connect = true; });
        ns = make_test_ns_client(QStringLiteral("me"), 2000, 10);
        connect_presence_queue(ns.get());
        // The dispatcher's share: presence lists to the NS handlers, changes to the apply.
        ns->FOnProcessRecieved = [this](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
            if (r.cmd == NS_NEW_STATE_LIST || r.cmd == NS_STATE_LIST)
                s->recieved_ns_state_list(r.bytes());
            else if (r.cmd == NS_PHONE_STATE_LIST)
                s->recieved_ns_phone_state_list(r.bytes());
            else if (hold && r.cmd == DATA_VELMOR_CHANGED_STATE) {
                held.reset(dynamic_cast<TNY_changed_dadi_state_list*>(r.user_obj));
                r.user_obj = nullptr;
            } else if (r.cmd == DATA_VELMOR_CHANGED_STATE ||
                       r.cmd == DATA_VELMOR_CHANGED_STATE_ALERT)
                apply_changed_dadi_state_work(r, &view);
            else if (r.cmd == NS_CONNECT)
                ++logins;
        };
        ASSERT_TRUE(ns->Execute());
        ASSERT_TRUE(pump_until([&] { return logins == 1; }));
    }
    void TearDown() override {
        connect_presence_queue(nullptr);
        free_dadi_state_queue();
        ns.reset();
        peer.reset();
        set_recv_dadi_queue(nullptr);
        delete self_tree_user_node;
        self_tree_user_node = nullptr;
        ModelTest::TearDown();
    }

    bool pump_until(const std::function<bool()>& done, int ms = 3000) {
        return pump_recv_queue_until(ms, done);
    }
    // Pushes one list and waits until its changes are applied.
    void push_and_apply(int command, const QByteArray& body) {
        const int before = view.batches;
        ASSERT_TRUE(peer->push(command, body));
        ASSERT_TRUE(pump_until([&] { return view.batches > before; }));
    }
    static TNY_contacts_item* user(const QString& id, int state, const QStringList& types = {}) {
        TNY_contacts_item* e = add_user(id);
        e->user_state = state;
        e->connect_type_list = types;
        return e;
    }
    static void buddy(const QString& id, bool add_friend) {
        if (!self_tree_user_node) self_tree_user_node = new TNY_contacts_node;
        TNY_contacts_node::add_grop_node(id, id, buddy_save, self_tree_user_node, 1, 0,
                                         find_contacts_item_of_id(id), false, false, !add_friend,
                                         {}, 0, {});
    }

    TNY_recv_queue queue;
    std::unique_ptr<TNsPeer> peer;
    std::unique_ptr<TNY_ns_packet_object> ns;
    TRecordingView view;
    int logins = 0;
    bool hold = false;  // keep the change lists instead of applying them
    std::unique_ptr<TNY_changed_dadi_state_list> held;
};

TEST_F(PresenceQueue, BatchIsSplitOffTheMainThreadAndAppliedWhenTheRecordIsTaken) {
    TNY_contacts_item* a = user("a", kStateOffline);
    TNY_contacts_item* b = user("b", 2, {"1", "4"});
    TNY_contacts_item* c = user("c", 2, {"1"});
    TNY_contacts_item* d = user("d", 2, {"1"});
    update_config([](TNY_dadi_config& cfg) { cfg.Env_show_connect = false; });
    // What the memo flag of a online with its PC client is; a starts with the other value.
    a->user_state = 2;
    a->connect_type_list = QStringList{"1"};
    set_user_enabled_flags(a);
    const bool memo_online = a->user_msg_enabled;
    a->user_state = kStateOffline;
    a->connect_type_list.clear();
    a->user_msg_enabled = !memo_online;

    hold = true;
    ASSERT_TRUE(peer->push(NS_STATE_LIST, lines({"ghost\a1\a1\a0", "a\a1\a\a0", "b\a2\a0\a0",
                                                 "c\a3\a4|6\a1", "d\a0\a\a0"})));
    ASSERT_TRUE(pump_until([&] { return held != nullptr; }));
    // The worker wrote nothing: the entries change when the main thread applies the list.
    EXPECT_EQ(a->user_state, kStateOffline);
    EXPECT_EQ(b->connect_type_list, QStringList({"1", "4"}));
    EXPECT_EQ(held->Items.size(), 4u);
    EXPECT_EQ(apply_changed_dadi_states(held->Items, &view), 4);
    EXPECT_EQ(view.batches, 1);

    EXPECT_EQ(view.events, QStringList({"STATE:a:9>2", "STATE:b:2>3", "STATE:c:2>4",
                                        "STATE:d:2>9"}));  // nothing for the unknown id
    EXPECT_EQ(a->user_state, 2);
    EXPECT_EQ(b->user_state, 3);
    EXPECT_EQ(c->user_state, 4);
    EXPECT_EQ(d->user_state, kStateOffline);
    EXPECT_EQ(a->connect_type_list, QStringList{"1"});  // blank while online: the PC client
    EXPECT_TRUE(b->connect_type_list.isEmpty());        // "0": none
    EXPECT_EQ(c->connect_type_list, QStringList({"4", "6"}));
    EXPECT_TRUE(d->connect_type_list.isEmpty());  // blank while offline stays blank
    EXPECT_EQ(a->user_msg_enabled, memo_online);  // the flags followed the new state
}

TEST_F(PresenceQueue, BuddiesComingOnlineAreAnnouncedBeforeTheirState) {
    user("pal", kStateOffline);
    user("tree_only", kStateOffline);
    user("friend_only", kStateOffline);
    user("stranger", kStateOffline);
    user("me", kStateOffline);
    user("busy", 3);
    buddy("pal", true);
    buddy("tree_only", false);  // in the tree, not in the friend set
    buddy("me", true);
    buddy("busy", true);
    user_friends().add_friend_user("friend_only");

    push_and_apply(NS_NEW_STATE_LIST,
                   lines({"pal\a1\a1\a0", "tree_only\a2\a1\a0", "friend_only\a1\a1\a0",
                          "stranger\a1\a1\a0", "me\a1\a1\a0", "busy\a1\a1\a0", "pal\a0\a0\a0"}));
    EXPECT_EQ(view.events,
              QStringList({"ALERT:pal", "STATE:pal:9>2", "ALERT:tree_only", "STATE:tree_only:9>3",
                           "STATE:friend_only:9>2", "STATE:stranger:9>2", "STATE:me:9>2",
                           "STATE:busy:3>2", "STATE:pal:2>9"}));

    // Without the setting nobody is announced.
    update_config([](TNY_dadi_config& cfg) { cfg.Env_show_connect = false; });
    view.events.clear();
    push_and_apply(NS_STATE_LIST, lines({"pal\a1\a1\a0"}));
    EXPECT_EQ(view.events, QStringList{"STATE:pal:9>2"});
}

TEST_F(PresenceQueue, PhoneLinesOfOtherKindsAreIgnored) {
    TNY_contacts_item* a = user("a", 2);
    TNY_contacts_item* b = user("b", 2);
    push_and_apply(NS_PHONE_STATE_LIST, lines({"a\a01\a3", "b\a02\a5", "ghost\a01\a1"}));
    EXPECT_EQ(view.events, QStringList{"PHONE-STATE:a:2>3"});
    EXPECT_EQ(a->user_phone_state, 3);
    EXPECT_EQ(b->user_phone_state, 0);
    EXPECT_EQ(a->user_state, 2);  // the presence state is untouched
}

TEST_F(PresenceQueue, MalformedLineDropsTheRestOfItsBatchOnly) {
    TNY_contacts_item* a = user("a", kStateOffline);
    TNY_contacts_item* b = user("b", kStateOffline);
    push_and_apply(NS_STATE_LIST, lines({"a\a1\a1\a0", "broken", "b\a1\a1\a0"}));
    EXPECT_EQ(a->user_state, 2);
    EXPECT_EQ(b->user_state, kStateOffline);
    push_and_apply(NS_STATE_LIST, lines({"b\a1\a1\a0"}));
    EXPECT_EQ(b->user_state, 2);
    EXPECT_EQ(view.batches, 2);
}

TEST_F(PresenceQueue, OwnStateChangeKeepsTheOwnClients) {
    TNY_contacts_item* me = user("me", 2, {"1"});
    const int before = view.batches;
    ns->send_user_state(6);  // on the phone
    ASSERT_TRUE(pump_until([&] { return view.batches > before; }));
    EXPECT_EQ(view.events, QStringList{"STATE:me:2>6"});
    EXPECT_EQ(me->connect_type_list, QStringList{"1"});
}

TEST(PresenceStateCodes, OwnStateCodeMatchesThePresenceServerMap) {
    for (int index = -1; index <= 15; ++index)
        EXPECT_EQ(ns_state_code_of_image_index(index),
                  TNY_PS_recieved_items::state_imageindex_to_str(index))
            << index;
}

TEST(PresenceQueueWorker, RefusesBatchesWithoutAWorker) {
    free_dadi_state_queue();
    EXPECT_FALSE(push_dadi_state(std::make_unique<TNY_dadi_state>(usk_user, "a\a1")));
}

}  // namespace
