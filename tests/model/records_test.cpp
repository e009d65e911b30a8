// Chat line records and line types, list rows, the friend set and picked users.
#include "core/record_defaults.h"
#include "model/chat_line_record.h"
#include "model/list_rows.h"
#include "model_fixture.h"

TEST(ChatLineTypes, CommandsFontsAndContent) {
    const std::tuple<int, const char*, const char*, const char*> cases[] = {
        {15001, "", "", "I"},
        {15002, "", "", "O"},
        {15035, "", "", "R"},
        {15041, "", "", "FO"},
        {15103, "", "", "SN"},
        {15784, "", "", "RP"},
        {15793, "", "", "VM"},
        {0, "VAZUVIRI", "", "T"},
        {0, "EMOTICON\rsmile", "", "E"},
        {0, "Gulim", "see https://x.org", "L"},
        {0, "Gulim", "hello", "U"},
        {15999, "", "", "U"}};
    for (const auto& [cmd, font, text, type] : cases)
        EXPECT_EQ(chat_cmd_to_chat_type(cmd, font, text), type) << cmd << " " << text;
    EXPECT_EQ(chat_type_to_viewctrl_kind("E", "", ""), vck_emo);
    EXPECT_EQ(chat_type_to_viewctrl_kind("RE", "", ""), vck_remote_pc);
    EXPECT_EQ(chat_type_to_viewctrl_kind("U", "a.png", "ffd8"), vck_picture);
    EXPECT_EQ(chat_type_to_viewctrl_kind("U", "a.zip", ""), vck_file);
    EXPECT_EQ(chat_type_to_viewctrl_kind("RP", "a.zip", ""), vck_None);
    for (const char* t : {"U", "E", "L", "T", "R", "S"}) EXPECT_TRUE(is_text_chat_type(t));
    for (const char* t : {"I", "O", "D", "RP", ""}) EXPECT_FALSE(is_text_chat_type(t));
}

TEST(ChatRecords, FreshRecordAndParams) {
    TNY_info_chat_record r;
    r.room_key = "old";
    init_info_chat_record(r);
    EXPECT_EQ(r.room_type, 1);
    EXPECT_EQ(r.alert_shake, -1);
    EXPECT_EQ(r.remote_kind, -1);
    EXPECT_TRUE(r.room_key.isEmpty());
    EXPECT_EQ(r.font_info.FontSize, 0);

    TNY_chat_params p;
    EXPECT_EQ(p.ftp_kind, rdkDown);
    EXPECT_EQ(p.line_numdate, QString(17, '0'));
    EXPECT_FALSE(p.link_group);
    EXPECT_TRUE(TNY_chat_params(true).link_group);

    r.line_key = "20240101x";
    r.send_id = "s";
    r.thread_key = "t";
    r.font_info.FontName = "Gulim";
    p.unread_line = true;
    p.chat_data = "kept";
    p.AssignParam(r);
    EXPECT_EQ(p.chat_type, "U");  // no command and no marker
    EXPECT_EQ(p.viewctrl_kind, vck_None);
    EXPECT_FALSE(p.unread_line);
    EXPECT_EQ(p.threadKey, "t");
    EXPECT_EQ(p.chat_data, "kept");
    EXPECT_EQ(p.utc_line_numdate.size(), 17);
    EXPECT_EQ(p.last_line_numdate.size(), 14);
    EXPECT_EQ(p.font_info.FontName, "Gulim");
}

namespace {

struct FakeRoom {
    QString Froom_key = "room", Fattend_ids = "a|b|", Fattend_names = "A,B", Fchat_gubun = "chat";
};

}  // namespace

using ChatDbData = ModelTest;

TEST_F(ChatDbData, SplitTakesTheRegistryNameUnlessBlank) {
    TNY_chat_db_data d;
    TNY_chat_params p;
    const FakeRoom room;
    d.splite_chat_data<FakeRoom>(nullptr, &p, uddk_insert);
    d.splite_chat_data(&room, static_cast<const TNY_chat_params*>(nullptr), uddk_insert);
    EXPECT_EQ(d.dml, uddk_none);
    EXPECT_EQ(d.svr_update, "P");
    EXPECT_EQ(d.chat_read, 0);

    add_user("named", "Registry Name");
    add_user("blank", "   ");
    const std::pair<const char*, const char*> cases[] = {
        {"named", "Registry Name"}, {"blank", "Param Name"}, {"missing", "Param Name"}};
    for (const auto& [id, name] : cases) {
        p.send_id = id;
        p.send_name = "Param Name";
        p.unread_line = true;
        p.chat_data = "text";
        d.splite_chat_data(&room, &p, uddk_insert);
        EXPECT_EQ(d.chat_info.send_name, name) << id;
    }
    EXPECT_EQ(d.dml, uddk_insert);
    EXPECT_EQ(d.chat_read, 1);
    EXPECT_EQ(d.chat_info.room_key, "room");
    EXPECT_EQ(d.chat_info.chat_gubun, "chat");
    EXPECT_EQ(d.chat_info.chat_data_desc, "text");
    EXPECT_EQ(d.chat_info.last_date, p.utc_line_numdate);
}

TEST(ListRows, DefaultsAndAssign) {
    TNY_phone_list_data call;
    EXPECT_EQ(call.index, -1);
    EXPECT_TRUE(call.memo.isEmpty());

    TNY_line_fields line;
    line.Subject = "Room";
    line.caption = "last";
    line.Linekey = "L1";
    TNY_chatlist_item chat;
    chat.Fuse_pin = true;
    chat.Assign(nullptr, line, "a|b|", true, false);
    EXPECT_EQ(chat.Funread, "0");
    EXPECT_EQ(chat.Fagile_key, "L1");
    EXPECT_TRUE(chat.Fuse_pin);
    EXPECT_TRUE(chat.Fgroup);

    TNY_msglist_item msg;
    EXPECT_TRUE(msg.Funread);
    line.unread_count = 0;
    msg.Assign(nullptr, line, "M", QByteArray("png"));
    EXPECT_FALSE(msg.Funread);
    EXPECT_EQ(msg.Fpic, "png");

    TNY_agile_card_item card;
    card.tgt_list << "x";
    card.worker_cnt = 3;
    card.Clear();
    EXPECT_TRUE(card.tgt_list.isEmpty());
    EXPECT_EQ(card.worker_cnt, 0);
}

TEST(ListRows, GroupListClearAndFind) {
    TNY_contacts_group_items list;
    auto row = [&](const char* tree, int seq) {
        auto* r = new TNY_contacts_group_item;
        r->Ftreeview_name = tree;
        r->Forg_code = "ORG";
        r->Fgroup_code = "G";
        r->FParent_node_id = 7;
        r->Fseq = seq;
        list.add(r);
        return r;
    };
    row("G_USERNAME", 1);
    TNY_contacts_group_item* kept = row("G_GROUPNAME", 1);
    list.add(kept);  // already listed
    row("G_USERNAME", 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.find_group_item(usgk_group_code, "ORG", "G", 7, 5, "G_GROUPNAME"));
    EXPECT_FALSE(list.find_group_item(usgk_group_seq, "ORG", "G", 7, 5, "G_GROUPNAME"));
    EXPECT_TRUE(list.find_group_item(usgk_group_seq, "ORG", "G", 7, 1, "G_GROUPNAME"));
    EXPECT_FALSE(list.find_group_item(usgk_group_code, "ORG", "G", 8, 1, "G_GROUPNAME"));
    list.clear("G_USERNAME");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.with_locked([&](const auto& rows) { return rows.front() == kept; }));
    list.clear({});
    EXPECT_EQ(list.Count(), 0);
}

TEST(Friends, AddFriendsHandsOutNewIdsOnce) {
    TNY_friends f;
    EXPECT_EQ(f.get_friend_ids(), "");
    EXPECT_EQ(f.add_friends("a|b|", false), "a|b|");
    EXPECT_EQ(f.add_friends("a|b|", false), "");
    EXPECT_EQ(f.add_friends("a|b|", true), "a|b|");
    EXPECT_EQ(f.add_friends("c", false), "c|");
    EXPECT_FALSE(f.add_friend_user("a"));
    EXPECT_FALSE(f.add_friend_user(""));
    EXPECT_TRUE(f.add_friend_user("d"));
    EXPECT_EQ(f.get_friend_ids(), "a|b|c|d|");
    EXPECT_EQ(f.add_friends("", false), "");  // get_friend_ids cleared the new marks
    auto found = f.find_user("c");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->user_id, "c");
    EXPECT_FALSE(f.find_user("C"));
    EXPECT_EQ(f.Count(), 4);

    TNY_friends_item own{"own", 0, false};
    f.FAutoFree = true;  // the caller keeps its item
    f.add_user(&own);
    f.delete_user(&own);
    EXPECT_EQ(f.Count(), 4);
    f.FAutoFree = false;  // the set frees its own items again
}

TEST(SelectUsers, AssignKeepsTheNumberGroup) {
    TNY_contacts_item e;
    e.user_id = "u";
    e.user_name = "U";
    e.user_ipphone_dbgroup = "FROM_ENTRY";
    e.connect_type_list = {"4", "2"};
    TNY_select_users s;
    s.user_ipphone_dbgroup = "MINE";
    s.assign_contact_item(&e);
    EXPECT_EQ(s.select_kind, "FIND");
    EXPECT_EQ(s.user_ipphone_dbgroup, "MINE");
    EXPECT_EQ(s.connect_type, 2);
    TNY_select_users t;
    t.user_ipphone_dbgroup = "T";
    s.select_kind = "OTHER";
    t.assign_item(&s);
    EXPECT_EQ(t.select_kind, "FIND");
    EXPECT_EQ(t.user_name, "U");
    EXPECT_EQ(t.connect_type, 2);
    EXPECT_EQ(t.user_ipphone_dbgroup, "T");
}
