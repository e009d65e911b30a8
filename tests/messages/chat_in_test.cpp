// Incoming chat lines against the NS peer: known, new and task-board rooms, read receipts,
// translations, deletions, nudges, membership changes, remote-PC shares and the guard of a
// handler that waits.
#include "messages/chat_in.h"

#include <QRegularExpression>
#include <QTimer>

#include "core/work_queue.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "messages_fixture.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "ns/ns_client.h"

namespace {

class ChatIn : public ChatTest {};

TEST_F(ChatIn, LineOfAKnownRoomIsStoredAndAnsweredWithAReceipt) {
    TNY_chat_room_item* room = side->room("R1", "kim|lee", 1);
    ASSERT_TRUE(push(record(0, "R1", "kim|lee", "lee", "hi kim", "1700000000000001")));
    EXPECT_EQ(cache("R1"), QStringList{"1700000000000001|lee|hi kim"});
    EXPECT_EQ(side->lines.back().room_key, "R1");
    EXPECT_EQ(room->Flast_line_key, "1700000000000001");
    ASSERT_TRUE(wait_sent(15031, 1));
    EXPECT_EQ(sent_cmd(15031).front().line_key, "1700000000000001");
    EXPECT_TRUE(side->calls.contains("tab_add:R1:1700000000000001"));
}

TEST_F(ChatIn, LineOfANewRoomCreatesItInItsFamilyList) {
    ASSERT_TRUE(push(record(0, "NEW1", "kim|lee", "lee", "first", "1700000000000002")));
    EXPECT_TRUE(chat_room_list_main().get_chat_item_in_chattingroom("NEW1"));
    EXPECT_EQ(cache("NEW1"), QStringList{"1700000000000002|lee|first"});

    TNY_chat_packet_fields agile = record(0, "AG1", "kim|lee", "lee", "task", "1700000000000003");
    agile.option = make_chat_option_json("agile", "B1", "N", {}, "Board", {});
    ASSERT_TRUE(push(agile));
    EXPECT_FALSE(chat_room_list_main().get_chat_item_in_chattingroom("AG1"));
    EXPECT_TRUE(chat_room_list_agile().get_chat_item_in_chattingroom("AG1"));
}

TEST_F(ChatIn, RoomTheServerFindsIsUsedInsteadOfANewOne) {
    TNY_chat_room_item* server_room = nullptr;
    chat_window_calls().main.select_chat_collect_room_key = [&](const QString& key,
                                                                const QString& gubun) {
        EXPECT_EQ(gubun, "agile");
        server_room = side->room(key, "kim|lee", 1);
        return server_room;
    };
    TNY_chat_packet_fields agile = record(0, "AG2", "kim|lee", "lee", "task", "1700000000000004");
    agile.option = make_chat_option_json("agile", "B1", "N", {}, "Board", {});
    ASSERT_TRUE(push(agile));
    ASSERT_TRUE(server_room);
    EXPECT_FALSE(chat_room_list_agile().get_chat_item_in_chattingroom("AG2"));
    EXPECT_EQ(side->lines.back().room_key, "AG2");
    EXPECT_EQ(cache("AG2"), QStringList{"1700000000000004|lee|task"});
}

TEST_F(ChatIn, ChatSoundPlaysForOthersLinesWithoutAnOpenWindow) {
    update_config([](TNY_dadi_config& c) {
        c.Env_alert_scroll = true;
        c.Env_chat_new_sound = true;
        c.Env_recv_alert_new_sound = true;
    });
    TNY_chat_room_item* room = side->room("SND", "kim|lee", 1);
    ASSERT_TRUE(push(record(0, "SND", "kim|lee", "lee", "ding", "1700000000000060")));
    EXPECT_TRUE(side->lines.back().record.alert_sound);
    EXPECT_EQ(side->calls.filter("sound:"), QStringList{"sound:nyx_chat.wav"});
    ASSERT_TRUE(push(record(0, "SND", "kim|lee", "kim", "mine", "1700000000000061")));
    EXPECT_FALSE(side->lines.back().record.alert_sound);
    room->FNoUseAlertPopup = true;
    ASSERT_TRUE(push(record(0, "SND", "kim|lee", "lee", "muted", "1700000000000062")));
    EXPECT_EQ(side->calls.filter("sound:").size(), 1);
}

TEST_F(ChatIn, TranslationOfAnotherUserIsIgnored) {
    ASSERT_TRUE(push(record(15777, "T1", "kim|lee", "lee", "translated", "1700000000000005")));
    ASSERT_TRUE(push(record(15778, "T1", "kim|lee", "lee", "translated", "1700000000000006")));
    EXPECT_FALSE(chat_room_list_main().get_chat_item_in_chattingroom("T1"));
    EXPECT_TRUE(side->calls.isEmpty());
}

TEST_F(ChatIn, DeletedLineTakesItsTranslationAlong) {
    TNY_chat_room_item* room = side->room("D1", "kim|lee", 1);
    room->Fform = side->fake_form();
    room->Fauto_trans_status = true;
    ASSERT_TRUE(push(record(15039, "D1", "kim|lee", "lee", {}, "1700000000000010")));
    ASSERT_TRUE(push(record(15039, "D1", "kim|lee", "lee", {}, "ABC")));
    EXPECT_EQ(side->calls.filter("delete:"),
              (QStringList{"delete:1700000000000010", "tab_delete:1700000000000010",
                           "delete:1700000000000011", "tab_delete:1700000000000011", "delete:ABC",
                           "tab_delete:ABC"}));
    room->Fform = nullptr;
}

TEST_F(ChatIn, NudgeShakesAnOpenWindowOnly) {
    TNY_chat_room_item* room = side->room("N1", "kim|lee", 1);
    room->Fform = side->fake_form();
    ASSERT_TRUE(push(record(15020, "N1", "kim|lee", "lee", {}, "1700000000000020")));
    EXPECT_EQ(side->lines.back().record.alert_shake, 1);
    EXPECT_TRUE(side->calls.contains("shake:lee"));
    EXPECT_FALSE(side->lines.back().record.alert_popup);
    room->Fform = nullptr;

    side->tab_follows_lines = false;
    side->tab_room_key = "OTHER";
    ASSERT_TRUE(push(record(15020, "N1", "kim|lee", "lee", {}, "1700000000000021")));
    EXPECT_EQ(side->lines.back().record.alert_shake, 0);
    EXPECT_FALSE(side->calls.contains("main_shake"));
}

TEST_F(ChatIn, ReadReceiptsCarryTheirKeys) {
    side->room("RR", "kim|lee", 1);
    ASSERT_TRUE(push(record(15031, "RR", "kim|lee", "lee", {}, "1700000000000030")));
    ASSERT_TRUE(push(record(15031, "RR", "kim|lee", "lee", "1700000000000031|1700000000000032",
                            "ALL_UNREAD_KEY")));
    EXPECT_EQ(side->receipts,
              (QStringList{"1700000000000030|lee|",
                           "ALL_UNREAD_KEY|lee|1700000000000031|1700000000000032"}));
    EXPECT_TRUE(cache("RR").isEmpty());
}

TEST_F(ChatIn, LeavingAndRemovalOfTheOwnUserPostTheirWork) {
    TNY_chat_room_item* room = side->room("G1", "kim|lee|park", 2);
    ASSERT_TRUE(push(
        record(15002, "G1", "kim|lee|park", "kim", "Lee,Park\rkim", "K1", SB_CHAT_USER_CHANGE)));
    EXPECT_EQ(room->Fattend_ids, "kim|lee|park");
    ASSERT_TRUE(push(
        record(15041, "G1", "kim|lee|park", "lee", "Lee,Park\rkim", "K2", SB_CHAT_USER_CHANGE)));
    ASSERT_TRUE(side->pump_until(2000, [&] { return side->work.size() >= 2; }));
    EXPECT_EQ(side->work, (QStringList{"100610:G1", "100609:G1"}));
}

TEST_F(ChatIn, RemovedMemberLeavesTheRoomAndItsNames) {
    TNY_chat_room_item* room = side->room("G2", "kim|lee|park", 2);
    room->Froom_members = "Lee,Park";
    ASSERT_TRUE(push(
        record(15041, "G2", "kim|lee|park", "lee", "Lee,Park\rpark", "K3", SB_CHAT_USER_CHANGE)));
    EXPECT_EQ(room->Fattend_ids, "kim|lee");
    EXPECT_EQ(room->Froom_members, "Lee");
    ASSERT_TRUE(
        push(record(15001, "G2", "kim|lee", "lee", "Lee\rpark", "K4", SB_CHAT_USER_CHANGE)));
    EXPECT_EQ(room->Fattend_ids, "kim|lee|park");
}

// Shares start only towards the configured relay; another address needs the user's consent.
TEST_F(ChatIn, AutoAcceptedShareConnectsOnlyToTheRelay) {
    update_config([](TNY_dadi_config& c) {
        c.Env_auto_remote_yes = true;
        c.Env_rs_ip = "10.0.0.5";
        c.Env_rs_port = 7000;
    });
    side->room("S1", "kim|lee", 1);
    ASSERT_TRUE(push(record(15015, "S1", "kim|lee", "lee", "10.0.0.5|7000", "1700000000000040")));
    EXPECT_TRUE(side->calls.contains("share:1:10.0.0.5:7000"));
    EXPECT_TRUE(side->calls.filter("confirm:").isEmpty());

    side->calls.clear();
    ASSERT_TRUE(push(record(15015, "S1", "kim|lee", "lee", "203.0.113.9|22", "1700000000000041")));
    EXPECT_EQ(side->calls.filter("confirm:"), QStringList{"confirm:203.0.113.9:22"});
    EXPECT_TRUE(side->calls.filter("share:").isEmpty());
    ASSERT_TRUE(wait_sent(15014, 1));  // refused: a rejection goes back

    side->calls.clear();
    side->confirm_result = true;
    ASSERT_TRUE(push(record(15015, "S1", "kim|lee", "lee", "203.0.113.9|22", "1700000000000042")));
    EXPECT_TRUE(side->calls.contains("share:1:203.0.113.9:22"));
}

// A line of the same room that the event loop delivers during the share's wait is handled
// after the waiting handler, once.
TEST_F(ChatIn, WaitingHandlerIsNotReenteredForItsRoom) {
    chat_window_calls().shell.remote_wait_ms = 200;
    std::vector<QString> deferred;
    chat_window_calls().main.deferred_record = [&](TNY_info_chat_record& r, TNY_chat_room_item*) {
        deferred.push_back(r.line_key);
    };
    // Opening the window for the request happens inside the handler: from there another event
    // runs the dispatcher during the wait.
    chat_window_calls().main.show_chat_form = [](TNY_chat_room_item*, bool, int) {
        QTimer::singleShot(0, [] { run_recv_queue_tick(); });
    };
    side->room("W1", "kim|lee", 1);
    update_config([](TNY_dadi_config& c) {
        c.Env_rs_company = "OTHER";  // "VELMOR" starts without the pause
        c.Env_rs_ip = "10.0.0.5";
        c.Env_rs_port = 7000;
    });
    const QByteArray attend = make_chat_packet(
        record(15013, "W1", "kim|lee", "lee", "10.0.0.5|7000", "1700000000000050"));
    const QByteArray line =
        make_chat_packet(record(0, "W1", "kim|lee", "lee", "during the wait", "1700000000000051"));
    // Both records wait on the queue before the first is handled.
    ASSERT_TRUE(peer->push_raw(attend + line));
    ASSERT_TRUE(side->pump_until(3000, [&] { return deferred.size() == 1; }));
    EXPECT_EQ(deferred, std::vector<QString>{"1700000000000051"});
    EXPECT_EQ(cache("W1"), QStringList{"1700000000000051|lee|during the wait"});
    const int share = int(side->calls.indexOf(QRegularExpression("share:.*")));
    const int shown = int(side->calls.indexOf("tab_add:W1:1700000000000051"));
    ASSERT_GE(share, 0);
    EXPECT_GT(shown, share);
}

}  // namespace
