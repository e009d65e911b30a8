// Memo boxes and the memo sync against the fetch peer: a box paged to its end, the sync walking
// back to its cut-off day, the query per box, the account guard, the memo row fields with
// deciphering and picture packs, and the read gate per box.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "config/prog_opt.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "fetch_lists_fixture.h"

namespace {

// memos: one an hour back from now; the box queries page by the send date, newest first.
TFetchPeerOptions memo_server(int count) {
    TFetchPeerOptions o;
    o.setup = {
        "create table memos(msg_key text, msg_send_date text, msg_subject text, "
        "msg_send_id text, msg_send_name text, msg_recv_ids text, msg_gubun text, "
        "msg_res_date text, msg_content text, encrypt_key text, DelFlag text, "
        "msg_binary_size text)",
        "begin"};
    for (int i = 1; i <= count; ++i)
        o.setup << QStringLiteral(
                       "insert into memos values('M%1', '%2', 'subject %1', 'kim', 'Kim', "
                       "'lee|' || char(13) || 'park|', 'N', '', '<b>body %1</b>', '', 'n', '')")
                       .arg(i)
                       .arg(datetime_to_stamp(true, server_utc_now() - i / 24.0));
    o.setup << "commit";
    const char* page =
        "select * from memos where msg_send_date < :DATE order by msg_send_date desc "
        "limit cast(:LIMIT as integer)";
    o.queries = {{"NEW_GET_MSG_RECV", page},
                 {"NEW_GET_MSG_SEND", page},
                 {"NEW_GET_MSG_RES", page},
                 {"NEW_GET_MSG_UNREAD", page},
                 {"NEW_GET_MSG_INFO ", "select * from memos where msg_key = :MSG_KEY"}};
    return o;
}

}  // namespace

class MemoLists : public FetchListTest {
protected:
    // Memos kept on the server only: the box jobs open no local database.
    void SetUp() override {
        FetchListTest::SetUp();
        settings([](TNY_dadi_config& c) { c.Env_use_save_option = 1; });
    }
    void TearDown() override {
        if (changed_options) {
            use_options("[option]\nuse_message_cache=1\nsave_message_data=0\nno_use_cs_hint=0\n");
            set_folder_options({});
        }
        FetchListTest::TearDown();
    }
    void use_options(const QByteArray& text) {
        write_prog_opt(text);
        set_folder_options({});
        changed_options = true;
    }
    bool changed_options = false;
};

TEST_F(MemoLists, ReceivedBoxIsPagedToItsEnd) {
    TFetchPeer peer(memo_server(40));
    use_options("[option]\nuse_message_cache=0\n");
    auto f = client(25803, peer.port(), {"99999999999999999", "", ""});
    f->UseAllRead = true;
    QStringList keys;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                              const QString& ids) {
        keys << column(s->sqlResult, "msg_key");
        if (s->sqlResult.Count() > 0) EXPECT_EQ(ids, "kim|");
    };
    ASSERT_TRUE(f->Execute());
    EXPECT_FALSE(f->OccursError);
    EXPECT_EQ(keys.size(), 40);
    EXPECT_EQ(keys.front(), "M1");
    EXPECT_EQ(keys.back(), "M40");
    EXPECT_TRUE(f->AllReadEof);
    // Pages of 15, 15, 10 and an empty one; the repeated date then ends without a request.
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].query_name, "NEW_GET_MSG_RECV");
    EXPECT_EQ(seen[0].params, "DATE=99999999999999999|LIMIT=15|DEVICE=P");
    EXPECT_EQ(seen[0].body, "MSG_PART_SQL");
    EXPECT_EQ(seen[0].page_rows, 10);
    EXPECT_EQ(seen[0].paging, 1);
    EXPECT_EQ(seen[0].statement_kind, 1);
    EXPECT_EQ(seen[3].params,
              seen[2].params.left(5) + f->sqlParams[0].toUtf8() + "|LIMIT=15|DEVICE=P");
    // The received box's gate holds the last memo's date.
    EXPECT_EQ(fetch_gate(TNY_fetch_gate::recv), f->sqlParams[0]);
}

TEST_F(MemoLists, QueryPerBoxAndFilter) {
    TFetchPeer peer(memo_server(2));
    const struct {
        int command;
        QString filter;
        QByteArray name, params, body;
        bool new_part;
    } cases[] = {
        {25803, "3", "NEW_GET_MSG_UNREAD", "DATE=9|LIMIT=15|DEVICE=P", "MSG_PART_SQL", false},
        {25803, "2", "NEW_GET_MSG_RECV", "DATE=9|LIMIT=15|DEVICE=P|URGENT=Y", "MSG_PART_NEW", true},
        {25805, "", "NEW_GET_MSG_SEND", "DATE=9|LIMIT=15|DEVICE=M", "MSG_PART_SQL", false},
        {25805, "2", "NEW_GET_MSG_SEND", "DATE=9|LIMIT=15|DEVICE=P|URGENT=Y", "MSG_PART_SQL",
         false},
        {25852, "2", "NEW_GET_MSG_RES", "DATE=9|LIMIT=15|DEVICE=P", "MSG_PART_SQL", false},
        {25804, "", "", "", "", false},
        {33002, "", "", "", "", false},
        {33027, "", "NEW_GET_MSG_INFO ", "MSG_KEY=M2", "", false},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        settings([&](TNY_dadi_config& s) { s.Env_msg_part_new = c.new_part; });
        auto f =
            client(c.command, peer.port(),
                   {c.command == 33027 ? QStringLiteral("M2") : QStringLiteral("9"), "", c.filter});
        f->Execute();
        const auto seen = peer.requests();
        ASSERT_EQ(seen.size(), ++n) << c.command;
        EXPECT_EQ(seen.back().query_name, c.name) << c.command << c.filter.toStdString();
        EXPECT_EQ(seen.back().params, c.params) << c.command << c.filter.toStdString();
        EXPECT_EQ(seen.back().body, c.body) << c.command;
    }
    // Another user's job: nothing is sent, the notice asks for a new login.
    auto f = client(25803, peer.port(), {"9"});
    f->set_user_id("intruder");
    ASSERT_TRUE(f->Execute());
    EXPECT_FALSE(f->OccursError);
    EXPECT_EQ(peer.requests().size(), n);
    EXPECT_EQ(notices,
              QStringList{dictionary_text(90211) + "|" + dictionary_text(91739) + "|3000"});
}

TEST_F(MemoLists, SyncWalksBackToItsCutOffDay) {
    TFetchPeer peer(memo_server(240));  // ten days of memos
    settings([](TNY_dadi_config& c) { c.Env_msg_part_new = true; });
    auto f = client(100636, peer.port(), {"7", "9999999999999999"});
    f->UseAllRead = true;
    int rows = 0;
    QString kinds;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                              const QString&) {
        rows += s->sqlResult.Count();
        kinds = column(s->sqlResult, "msg_kind").join(u',');
    };
    ASSERT_TRUE(f->Execute());
    // 100 memos reach back about four days, 200 about eight: the second page crosses day 7.
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(rows, 200);
    EXPECT_TRUE(kinds.startsWith("recv,recv"));
    EXPECT_EQ(seen[0].query_name, "NEW_GET_MSG_RECV");
    EXPECT_EQ(seen[0].params, "DATE=9999999999999999|LIMIT=100|DEVICE=P");
    EXPECT_EQ(seen[0].body, "MSG_PART_NEW");
    EXPECT_EQ(seen[0].paging, 1);
    EXPECT_EQ(seen[1].params.left(5), "DATE=");
    EXPECT_EQ(f->CheckDate, datetime_to_stamp(false, server_now() - 7).left(8));
    // The sync sets no box gate; it names no key of its own.
    EXPECT_TRUE(seen[0].key.isEmpty());

    // A day count that is no number goes back 360 days; sent memos are "send" rows.
    auto g = client(100637, peer.port(), {"abc", "9999999999999999"});
    ASSERT_TRUE(g->Execute());
    EXPECT_EQ(g->CheckDate, datetime_to_stamp(false, server_now() - 360).left(8));
    EXPECT_EQ(peer.requests().back().query_name, "NEW_GET_MSG_SEND");
    EXPECT_EQ(g->sqlResult.GetFields(0)->FieldString("msg_kind"), "send");
}

TEST_F(MemoLists, RowFieldsAreReadPerRowWithoutCarryOver) {
    const QString secret = rc4_encrypt_text(QString::fromUtf8("<p>본문</p>"), "k1");
    const QString body =
        "<rows><row><msg_key>A</msg_key><msg_gubun></msg_gubun><encrypt_key>OTP|k1</encrypt_key>"
        "<msg_content>" +
        secret +
        "</msg_content><msg_send_date>20261201010203004</msg_send_date><DELFLAG>Y</DELFLAG>"
        "<msg_res_date> x </msg_res_date><msg_binary_size>12</msg_binary_size>"
        "<msg_send_name>Kim</msg_send_name><msg_send_id>kim</msg_send_id></row>"
        "<row><msg_key>B</msg_key><msg_content>plain &amp; simple</msg_content>"
        "<delflag>n</delflag><msg_binary>not base64 !!</msg_binary></row>"
        "<row><msg_key>../evil</msg_key><msg_binary>QUJD</msg_binary></row></rows>";
    settings([](TNY_dadi_config& c) { c.Env_view_user_id = true; });
    TNY_fetch_packet_object f;
    f.command = 25803;
    f.set_user_id("me");
    ASSERT_EQ(splite_message(f, body), 3);
    const TNY_dadi_fetch_fields* a = f.sqlResult.GetFields(0);
    EXPECT_EQ(a->FieldString("msg_gubun"), "<file>");
    EXPECT_EQ(a->FieldString("msg_content_src"), QString::fromUtf8("<p>본문</p>"));
    EXPECT_EQ(a->FieldString("del_flag"), "Y");
    EXPECT_EQ(a->FieldString("res_gubun"), "0");
    EXPECT_EQ(a->FieldString("use_binary"), "TRUE");
    EXPECT_EQ(a->FieldString("msg_kind"), "recv");
    EXPECT_EQ(a->FieldString("msg_line_num_date"), "20261201010203004");
    EXPECT_EQ(a->FieldString("msg_send_date"), stamp_to_display("20261201010203004", "ALL", true));
    EXPECT_EQ(a->FieldString("msg_send_name"), "Kim<kim>");
    // The second row has neither a gubun element nor a cipher header nor a date.
    const TNY_dadi_fetch_fields* b = f.sqlResult.GetFields(1);
    EXPECT_EQ(b->FieldString("msg_gubun"), "");
    EXPECT_EQ(b->FieldString("msg_content_src"), "plain & simple");
    EXPECT_EQ(b->FieldString("del_flag"), "n");
    EXPECT_EQ(b->FieldString("res_gubun"), "1");
    EXPECT_EQ(b->FieldString("use_binary"), "");
    EXPECT_EQ(b->FieldString("msg_line_num_date"), "");
    // Bad packs are logged and skipped; the rows stay.
    EXPECT_TRUE(logged("ERROR [splite_message] extact image file. (the picture pack is no base64"));
    EXPECT_TRUE(logged("ERROR [splite_message] extact image file. (the memo key is no safe"));
    EXPECT_EQ(f.sqlResult.GetFields(2)->FieldString("msg_key"), "../evil");
    EXPECT_FALSE(QFile::exists(QDir(folder_tree().image_msg_dir).filePath("../evil.dat")));
    EXPECT_FALSE(logged(QString::fromUtf8("본문")));
}

TEST_F(MemoLists, ReadGatePerBox) {
    const struct {
        int command;
        TNY_fetch_gate gate;
        QString TUnReadCountRecord::*field;
    } cases[] = {
        {25803, TNY_fetch_gate::recv, &TUnReadCountRecord::msg_new_recv_line_num_gate},
        {33044, TNY_fetch_gate::recv, &TUnReadCountRecord::msg_new_recv_line_num_gate},
        {33005, TNY_fetch_gate::recv_bl, &TUnReadCountRecord::msg_new_recv_bl_line_num_gate},
        {25835, TNY_fetch_gate::recv_noti, &TUnReadCountRecord::msg_new_recv_noti_line_num_gate},
        {33043, TNY_fetch_gate::unread, &TUnReadCountRecord::msg_new_unread_line_num_gate},
        {33003, TNY_fetch_gate::send_favor, &TUnReadCountRecord::msg_new_send_favor_line_num_gate},
        {25852, TNY_fetch_gate::res, &TUnReadCountRecord::msg_new_res_line_num_gate},
        {25806, TNY_fetch_gate::link, &TUnReadCountRecord::msg_new_link_line_num_gate},
    };
    for (const auto& c : cases) {
        TNY_fetch_packet_object f;
        f.command = c.command;
        set_read_line_date(f, "D1");
        EXPECT_EQ(fetch_gate(c.gate), "D1") << c.command;
        EXPECT_TRUE((f.ReadDateInfo.*c.field).isEmpty()) << c.command;
        f.SetReadDate = true;
        set_read_line_date(f, "D2");
        EXPECT_EQ(fetch_gate(c.gate), "D1") << c.command;
        EXPECT_EQ(f.ReadDateInfo.*c.field, "D2") << c.command;
        reset_fetch_gates();
    }
    TNY_fetch_packet_object f;
    f.command = 25801;
    const QString before = fetch_gate(TNY_fetch_gate::recv);
    set_read_line_date(f, "D3");
    EXPECT_EQ(fetch_gate(TNY_fetch_gate::recv), before);
    EXPECT_EQ(fetch_gate(TNY_fetch_gate::chat_collect), "9999999999999999");
}
