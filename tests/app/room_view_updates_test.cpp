// The notification server's reaction command reaches the line of the room the chat tab shows.
#include "main_window/room_view_updates.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include "app/chat_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "messages/ns_server_cmds.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "peers/ns_peer.h"
#include "views/chat_tab.h"

namespace {

// 4770: room, line, user, reaction and action at their offsets, the summary after the head.
QByteArray reaction_packet(const QByteArray& room, const QByteArray& line, const QByteArray& user,
                           const QByteArray& reaction, const QByteArray& action,
                           const QByteArray& summary) {
    // The offsets below count from the start of the packet, but its first 8 bytes are not part of
    // the body, so 8 is taken off each time. The line at 136, for example, lands at 128 in the
    // body.
    QByteArray body(368 - 8, '\0');
    // Overwrites as many bytes as the text has, so the body keeps its size and the rest of each
    // field stays zero. A text must fit before the next offset: the action has 8 bytes.
    const auto text = [&](int at, const QByteArray& t) { body.replace(at - 8, t.size(), t); };
    text(8, room);
    text(136, line);
    text(264, user);
    text(324, reaction);
    text(352, action);
    qToLittleEndian<qint32>(0, body.data() + 360 - 8);
    // The summary has no fixed size, so its byte count goes ahead of it: 6 for "LIKE:1".
    qToLittleEndian<qint32>(qint32(summary.size()), body.data() + 364 - 8);
    return ns_peer_packet(4770, body + summary);
}

}  // namespace

// Needs no server: the test hands finished packets straight to update_reaction.
class RoomViewUpdates : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        set_own_user_id("kim");
        tab = compose_chat_tab(window());
        install_room_view_updates();
    }
    void TearDown() override {
        release_room_view_updates();
        // The test's hook holds a plain pointer to its room, so it is removed here.
        chat_window_calls().main.chat_tab_room = nullptr;
        release_chat_tab();
        ClientTest::TearDown();
    }
    TNY_chat_tab* tab = nullptr;
};

TEST_F(RoomViewUpdates, AReactionReachesTheLineOfTheRoomTheChatTabShows) {
    ASSERT_TRUE(tab && tab->VIEW_chat);
    TNY_dadi_fetch_fields fields;
    fields.AddInteger("room_type", 0);
    fields.AddString("room_key", "R_LIKE");
    fields.AddString("room_entry_ids", "kim|lee");
    fields.AddString("chat_type", "U");
    TNY_chat_room_item* room = chat_room_list_main().create_room_item(utnck_none, fields, 0, true,
                                                                      false, false, false, true);
    ASSERT_NE(room, nullptr);
    chat_window_calls().main.chat_tab_room = [room] { return room; };
    TNYChatLineData data;
    init_chat_line_data(data);
    // The key by which the packet's line field finds this line.
    data.Linekey = "L1";
    TNYChatLineInfo* line = tab->VIEW_chat->add_text(data, "lunch?", false);
    ASSERT_NE(line, nullptr);

    update_reaction(reaction_packet("R_LIKE", "L1", "lee", "LIKE", "ADD", "LIKE:1"));
    EXPECT_EQ(line->extra().chat_like, "LIKE:1");
    EXPECT_TRUE(line->extra().my_like.isEmpty());  // another user's reaction
    // Now the user is kim, the own id, so my_like is set too. The summary replaces the old one as
    // a whole.
    update_reaction(reaction_packet("R_LIKE", "L1", "kim", "LOVE", "ADD", "LIKE:1,LOVE:1"));
    EXPECT_EQ(line->extra().chat_like, "LIKE:1,LOVE:1");
    EXPECT_EQ(line->extra().my_like, "LOVE");
    // Another room's reaction leaves the shown line alone.
    update_reaction(reaction_packet("R_OTHER", "L1", "lee", "SAD", "ADD", "SAD:1"));
    EXPECT_EQ(line->extra().chat_like, "LIKE:1,LOVE:1");
    // TearDown doesn't clear the main list, so the test removes its own room.
    chat_room_list_main().delete_chat_item(room, "test");
}
