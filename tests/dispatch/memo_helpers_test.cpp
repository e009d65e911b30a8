// The memo services: the read confirmation against the NS peer, the lists kept in step, and
// the read list against the query-server peer, also when it fails.
#include "dispatch/memo_helpers.h"

#include <gtest/gtest.h>

#include <map>

#include "chatlines/chat_line_data.h"
#include "dispatch_fixture.h"
#include "peers/fetch_peer.h"

class MemoHelperTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        TNY_memo_list_calls c;
        c.find_line = [this](TNY_memo_list list, const QString& key) -> TNYChatLineInfo* {
            auto it = lines.find({list, key});
            return it == lines.end() ? nullptr : &it->second;
        };
        c.repaint = [this](TNY_memo_list list) { repaints << list; };
        c.msgbox_sync = [this](const QString& key) { synced << key; };
        set_memo_list_calls(c);
    }
    void TearDown() override {
        set_memo_list_calls({});
        DispatchTest::TearDown();
    }
    std::map<std::pair<TNY_memo_list, QString>, TNYChatLineInfo> lines;
    QList<int> repaints;
    QStringList synced;
};

TEST_F(MemoHelperTest, ConfirmSendsOnceOnlyForUnreadLines) {
    login();
    TNYChatLineInfo& received = lines[{ml_received, "M1"}];
    received.unread_count = 3;
    TNYChatLineInfo shown;
    shown.Linekey = "M1";
    shown.sender_id = "lee";
    shown.unread_count = 0;
    PL_send_msg_confirm(shown);  // already read: nothing
    EXPECT_TRUE(repaints.isEmpty());
    shown.unread_count = 2;
    PL_send_msg_confirm(shown);
    PL_send_msg_confirm(shown);
    ASSERT_TRUE(peer->wait_count(4018, 1, 3000));
    run_until([] { return false; }, 100);
    EXPECT_EQ(peer->count(4018), 1);
    EXPECT_EQ(shown.unread_count, 0);
    EXPECT_EQ(received.unread_count, 0);
    EXPECT_EQ(repaints, QList<int>({ml_received}));
    EXPECT_EQ(synced, QStringList({"M1"}));

    // The three lists follow one key; a reply mark for a key not received changes nothing.
    TNYChatLineInfo& sent = lines[{ml_sent, "M2"}];
    TNYChatLineInfo& reply = lines[{ml_reply, "M2"}];
    sent.unread_count = reply.unread_count = 1;
    repaints.clear();
    PL_msg_list_sync("M2");
    EXPECT_EQ(repaints, QList<int>({ml_sent, ml_reply}));
    EXPECT_EQ(sent.unread_count + reply.unread_count, 0);
    repaints.clear();
    PL_send_msg_reply("M2", "R");
    EXPECT_TRUE(repaints.isEmpty());
    EXPECT_TRUE(sent.extra().reply_type.isEmpty());
}

TEST_F(MemoHelperTest, ReadListGivesIdAndDateLinesAndFalseAfterAnError) {
    TFetchPeerOptions o;
    o.sql_answer = [](const TFetchPeerRequest&) -> QByteArray {
        return "<rows><row><msg_recv_id>kim</msg_recv_id><msg_read_date>20261201153000000"
               "</msg_read_date></row><row><msg_recv_id>lee</msg_recv_id><msg_read_date>"
               "</msg_read_date></row></rows>";
    };
    TFetchPeer fetch(o);
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = fetch.port();
    });
    QStringList list{"old"};
    ASSERT_TRUE(PL_read_user_list_fetch("memo1", &list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].startsWith(QStringLiteral("kim") + QChar(7)));
    // Id, shown date and the read moment (for the order), the last two empty for one unread.
    EXPECT_EQ(list[1], QStringLiteral("lee") + QChar(7) + QChar(7));
    EXPECT_FALSE(PL_read_user_list_fetch("memo1", nullptr));

    fetch.set_fault(TFetchPeerFault::fail_code);
    EXPECT_FALSE(PL_read_user_list_fetch("memo1", &list));
    EXPECT_TRUE(list.isEmpty());
}
