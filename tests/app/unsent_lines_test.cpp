// A chat line the NS connection refused while the link was down goes out again, once and under
// its own key, when the connection is back.
#include "app/unsent_lines.h"

#include <gtest/gtest.h>

#include "../ns/ns_test_client.h"
#include "client_fixture.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "ns/ns_records.h"
#include "peers/ns_peer.h"

namespace {

class UnsentLines : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        started = ns_client();
        set_own_user_id("kim");
        set_own_user_name("Kim");
        install_unsent_lines();
    }
    void TearDown() override {
        release_unsent_lines();
        set_ns_client(started);
        ClientTest::TearDown();
    }
    TNY_ns_packet_object* started = nullptr;  // the start steps' client, given back at the end
};

int packets_with(TNsPeer& peer, const QByteArray& key) {
    int n = 0;
    for (const TPeerPacket& p : peer.received())
        n += p.command == SB_CHAT_DATA && p.body.contains(key);
    return n;
}

TEST_F(UnsentLines, ALineRefusedWhileTheLinkIsDownGoesOutOnceWhenItIsBack) {
    TNsPeer peer;
    point_ns_settings_at(peer.port());
    auto ns = make_test_ns_client("kim", 2000, 50);
    set_ns_client(ns.get());
    TNY_dadi_fetch_fields fields;
    fields.AddInteger("room_type", 1);
    fields.AddString("room_key", "R_UNSENT");
    fields.AddString("room_entry_ids", "kim|lee");
    fields.AddString("chat_type", "U");
    TNY_chat_room_item* room = chat_room_list_main().create_room_item(utnck_none, fields, 0, true,
                                                                      false, false, false, true);
    ASSERT_NE(room, nullptr);

    // Not connected: the line is refused, and nothing goes out while the link stays down.
    EXPECT_FALSE(send_chat_data(*ns, SB_CHAT_DATA, 0, room, nullptr, "held line", true,
                                "1766840000000001", nullptr, nullptr, true, nullptr, false, {}));
    run_until([] { return false; }, 300);
    EXPECT_EQ(packets_with(peer, "1766840000000001"), 0);

    ASSERT_TRUE(login_test_ns_client(*ns));
    EXPECT_TRUE(run_until([&] { return packets_with(peer, "1766840000000001") > 0; }, 5000));
    run_until([] { return false; }, 700);
    EXPECT_EQ(packets_with(peer, "1766840000000001"), 1);
    chat_room_list_main().delete_chat_item(room, "test");
    set_ns_client(started);
    ns.reset();
}

}  // namespace
