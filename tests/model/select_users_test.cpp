// Picked-user lists from ids and entries, memo recipient ids, destination-user link values and
// the small helpers beside them.
#include "model/select_users.h"

#include "model/friends.h"
#include "model/list_lines.h"
#include "model_fixture.h"

namespace {

class PickedUsers : public ModelTest {
protected:
    void TearDown() override {
        free_ny_select_users(&list);
        ModelTest::TearDown();
    }
    TNY_select_users_list list;
};

TEST_F(PickedUsers, IdsMakeOnePickPerUserAndOnePerGroupItem) {
    add_user("a", "Ann");
    make_select_users_of_ids(&list, "a|a|ghost||");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->user_name, "Ann");
    const QString group = QStringLiteral("VIRTUAL_GROUP_7") + QChar(7) + "Sales";
    make_select_users_of_ids(&list, group + "|" + group);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->user_name, "Sales");
    EXPECT_EQ(list[2]->user_group_code, "SEND_ORG_ALL");
    make_select_users_of_ids(nullptr, "a");
}

TEST_F(PickedUsers, AddRefreshesInPlaceAndDeleteTakesTheLast) {
    TNY_contacts_item* a = add_user("a", "Ann");
    add_select_user(&list, a);
    TNY_select_users* first = list[0];
    a->user_name = "Anna";
    add_select_user(&list, a);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(first->user_name, "Anna");
    add_select_user(&list, add_user("b", "Bo"));
    delete_ny_select_users(&list, "a");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->user_id, "b");
    list.push_back(nullptr);  // an empty slot is only logged
    free_ny_select_users(&list);
    EXPECT_TRUE(list.empty());
}

TEST_F(PickedUsers, RecipientIdsByKind) {
    const QString text = QStringLiteral("a|b|\rc\r\rd");
    const std::pair<int, const char*> cases[] = {
        {0, "a|b|c|d"}, {1, "a|b|"}, {2, "c|"}, {3, ""}, {4, "d"}};
    for (const auto& [kind, want] : cases) EXPECT_EQ(get_msg_recv_ids(text, kind), want) << kind;
    EXPECT_EQ(get_msg_recv_count(text), 3);
    EXPECT_EQ(get_msg_recv_count(QStringLiteral("\r\r\rx|y|z")), 0);
}

TEST_F(PickedUsers, DestinationValuesListPeopleInReverse) {
    TNY_select_users a, b;
    a.user_id = "a";
    a.user_name = "Ann";
    a.user_email = "ann@example.com";
    b.user_id = "b";
    b.user_name = "Bo";
    TNY_url_params_item p;
    p.user_query_data = "kept";
    p.user_id = "stale";
    const QString url =
        "x?to=(%DEST_USER_ID%)&m=(%DEST_USER_EMAIL%)&n=(%DEST_USER_ID|DEST_USER_NAME%)";
    fill_dest_url_params("CLEAR", p, url, ",", nullptr);
    fill_dest_url_params("ASSIGN", p, url, ",", &a);
    fill_dest_url_params("ASSIGN", p, url, ",", &b);
    fill_dest_url_params("LAST", p, url, ",", nullptr);
    EXPECT_EQ(p.user_id, "b,a");
    EXPECT_EQ(p.user_email, "ann@example.com");  // Bo has no mail
    EXPECT_EQ(p.user_multi_data, "b|Bo,a|Ann");
    EXPECT_EQ(p.user_name, "");  // not in the template
    EXPECT_EQ(p.user_query_data, "kept");
}

TEST_F(PickedUsers, SmallHelpers) {
    TNY_chat_tab_view_record r;
    r.room_key = "R1";
    r.history_date = "2026";
    r.find_idx = 4;
    clear_chat_tab_view_record(r);
    EXPECT_TRUE(r.first);
    EXPECT_EQ(r.room_key, "R1");
    EXPECT_EQ(r.find_idx, 4);
    EXPECT_EQ(r.last_num_date, "9999999999999999");
    EXPECT_EQ(r.history_date, "");
    EXPECT_EQ(r.history_last_date, "NO");
    EXPECT_EQ(msg_form_kind_to_text(umfk_web_poll), "umfk_web_poll");
    EXPECT_EQ(msg_form_kind_to_text(umfk_web_edge), "None");
}

}  // namespace
