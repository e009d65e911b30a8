// The presence-server records and readers: node XML and JSON parsing, the state map, the
// registry updates, the organisation tree with its parent index, the "ALL" search categories,
// and the request routines and PS thread against the PS peer.
#include "model/ps_readers.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/ps_records.h"
#include "model/ps_requests.h"
#include "model/ps_tree.h"
#include "peers/ps_peer.h"
#include "platform/event_wait.h"

namespace {

QByteArray person(const QString& id, const QString& name, int seq = 0, int parent = 0,
                  const TPsFields& more = {}) {
    TPsFields f = {{"gubun", "P"},
                   {"user_id", id},
                   {"user_name", name},
                   {"group_seq", QString::number(seq)},
                   {"group_parent_id", QString::number(parent)},
                   {"user_state", "1"}};
    f += more;
    return ps_xml_record(f);
}

QByteArray group(int seq, int parent, const QString& code, const QString& name) {
    return ps_xml_record({{"gubun", "G"},
                          {"group_seq", QString::number(seq)},
                          {"group_parent_id", QString::number(parent)},
                          {"group_code", code},
                          {"group_name", name},
                          {"org_code", "ORG"}});
}

class PsReaders : public ::testing::Test {
protected:
    void SetUp() override { saved_ = *config(); }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        org_group_rows().clear({});
        search_group_rows().clear({});
        ps_found_users().clear();
        clear_search_org_keys();
        free_all_contacts_items();
    }
    TNY_dadi_config saved_;
    TNY_ps_packet_object client;
    TNY_ps_readers readers;
};

TEST_F(PsReaders, NodeXmlRecordsIgnoreCaseAndTakeTheGroupNameFallback) {
    const QByteArray xml =
        "<R><NODE_START/><USER_ID value=\"kim\"/><User_Name value=\"K&amp;im\"/>"
        "<user_group_name value=\"Sales\"/><connect_type value=\"1|4|1\"/>"
        "<user_state value=\"14\"/><node_end/>"
        "<node_start/><user_id value=\"lee\"/><user_state value=\"8\"/>"
        "<user_sms_cnt value=\"x\"/><node_end/></R>";
    TNY_PS_recieved_items items;
    items.splite_data(QString::fromUtf8(xml));
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.at(0)->user_id, "kim");
    EXPECT_EQ(items.at(0)->user_name, "K&im");
    EXPECT_EQ(items.at(0)->group_code_name, "Sales");
    EXPECT_EQ(items.at(0)->connect_type_list, QStringList({"1", "4"}));
    EXPECT_EQ(items.at(0)->user_state, 13);
    EXPECT_EQ(items.at(1)->user_state, -1);
    EXPECT_EQ(items.at(1)->user_sms_cnt, -1);
    items.clear();
    items.splite_data("not xml at all <");
    EXPECT_EQ(items.Count(), 0);
}

TEST_F(PsReaders, StateMapBothWays) {
    const std::pair<QString, int> to_index[] = {{"0", 9},  {"9", 9},   {"1", 2},   {"7", 8},
                                                {"8", -1}, {"10", -1}, {"14", 13}, {"x", -1}};
    for (const auto& [text, index] : to_index)
        EXPECT_EQ(TNY_PS_recieved_items::str_to_state_imageindex(text), index) << text.toStdString();
    const std::pair<int, QString> to_text[] = {{1, "1"}, {2, "1"},  {3, "2"}, {8, "7"},
                                               {9, "0"}, {13, "0"}, {-1, "0"}};
    for (const auto& [index, text] : to_text)
        EXPECT_EQ(TNY_PS_recieved_items::state_imageindex_to_str(index), text) << index;
}

TEST_F(PsReaders, JsonDuplicatesAndTheDetailFallback) {
    const QByteArray kim = ps_json_object({{"user_id", "kim"}, {"class_group_name", "Dev"}});
    const QByteArray lee = ps_json_object({{"user_id", "lee"}, {"user_group_name", "Ops"}});
    TNY_PS_recieved_items users;
    users.split_json_data("{\"user_name\":" + ps_json_array({kim, lee}) +
                              ",\"user_work_name\":" + ps_json_array({kim}) + "}",
                          false);
    EXPECT_EQ(users.Count(), 2);
    TNY_PS_recieved_items detail;
    detail.split_json_data_detail(ps_json_array({kim, kim}), true);
    ASSERT_EQ(detail.Count(), 2);
    EXPECT_EQ(detail.at(0)->user_group_name, "Dev");
    TNY_PS_recieved_items groups;
    groups.split_json_group_data(
        "{\"result\":[{\"class_id\":5,\"class_group_code\":\"G5\"},{\"class_id\":\"x\"},"
        "{\"class_id\":6}]}");
    ASSERT_EQ(groups.Count(), 1);  // stops at the class_id that is no number
    EXPECT_EQ(groups.at(0)->group_seq, 5);
}

TEST_F(PsReaders, XmlUsersFillTheRegistryOnceAndUpdateInPlace) {
    std::vector<std::pair<QString, TNY_ps_read_after_kind>> events;
    client.Fpicture_type = upict_buddy_treeview;
    client.FOnAfterReadEvent = [&](TNY_ps_packet_object*, int, TNY_contacts_item* u,
                                   TNY_ps_read_after_kind k) {
        events.push_back({u ? u->user_id : QString(), k});
    };
    QList<TNY_contacts_item*> list;
    readers.Freturn_list = &list;
    readers.read(client, TNY_ps_reader::xml_users,
                 QString::fromUtf8(ps_xml_reply({person("kim", "Kim"), person("lee", "Lee")})));
    TNY_contacts_item* kim = find_contacts_item_of_id("kim");
    ASSERT_NE(kim, nullptr);
    readers.read(client, TNY_ps_reader::xml_users,
                 QString::fromUtf8(ps_xml_reply({person("kim", "Kim Renamed")})));
    EXPECT_EQ(find_contacts_item_of_id("kim"), kim);
    EXPECT_EQ(kim->user_name, "Kim Renamed");
    EXPECT_EQ(kim->user_search_type, 1);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(ps_found_users().size(), 2);
    EXPECT_EQ(client.FRecordCount, 3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], std::make_pair(QString("kim"), uprsk_http_image));
}

TEST_F(PsReaders, BaseTreeFindsParentsAndSkipsTopGroupsWhenAsked) {
    TNY_ps_tree tree("org");
    readers.FViewControl = &tree;
    const QString body = QString::fromUtf8(ps_xml_reply(
        {group(1, 0, "TOP", "Company"), group(20, 1, "G20", "Sales"), group(30, 20, "G30", "East"),
         group(40, 99, "G40", "Orphan"), person("kim", "Kim", 30, 30)}));
    readers.read(client, TNY_ps_reader::xml_base_tree, body);
    ASSERT_EQ(tree.roots().size(), 2u);  // the company and the orphan (class -1: at the root)
    TNY_ps_tree_node* east = tree.find_group_by_seq(30);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->node_parent(), tree.find_group_by_seq(20));
    ASSERT_EQ(east->children().size(), 1u);
    EXPECT_EQ(east->children()[0]->User, find_contacts_item_of_id("kim"));
    EXPECT_EQ(client.Fregister_friends, "kim|");
    EXPECT_EQ(find_contacts_item_of_id("kim")->Ftreenode_items.count(), 1);

    tree.Clear();
    EXPECT_EQ(find_contacts_item_of_id("kim")->Ftreenode_items.count(), 0);
    update_config([](TNY_dadi_config& c) { c.Env_org_group_no_topnode = true; });
    client.Fsearch_class_id = 3;  // with a class, groups without a parent node are skipped
    org_group_rows().clear({});
    readers.read(client, TNY_ps_reader::xml_base_tree, body);
    EXPECT_EQ(tree.count(), 0);
}

TEST_F(PsReaders, AllSearchPlacesUsersByCategoryAndDropsEmptyOnes) {
    TNY_ps_tree tree("search");
    readers.FViewControl = &tree;
    client.Fsearch_kind = "ALL";
    client.Fsearch_condition = "{\"search_word\":\"kim\"}";
    const QByteArray a =
        ps_json_object({{"user_id", "kim1"}, {"user_name", "Kim"}, {"user_work_name", "kimchi"}});
    const QByteArray b = ps_json_object({{"user_id", "x2"}, {"user_group_name", "KIM team"}});
    readers.read(client, TNY_ps_reader::json_search_fields,
                 QString::fromUtf8("{\"result\":" + ps_json_array({a, b, a}) + "}"));
    QStringList shown;
    for (const auto& cat : tree.roots()) {
        QStringList users;
        for (const auto& u : cat->children()) users << u->User->user_id;
        shown << cat->Row->Ftreeview_name + "=" + users.join(',');
        EXPECT_TRUE(cat->Expanded);
    }
    EXPECT_EQ(shown, QStringList({"G_USERNAME=kim1", "G_GROUPNAME=x2", "G_WORKNAME=kim1"}));
    EXPECT_EQ(search_group_rows().Count(), 3);
    EXPECT_EQ(client.Fregister_friends, "kim1|x2|");

    client.Fsearch_condition = "{\"other\":1}";  // an object without the word raises
    EXPECT_THROW(readers.read(client, TNY_ps_reader::json_search_fields, "[]"), TNY_ps_exception);
}

TEST_F(PsReaders, ClassUsersMakeMenuItemsAndSearchKeys) {
    TNY_ps_popup_menu menu;
    readers.FPopupMenu = &menu;
    readers.read(client, TNY_ps_reader::xml_class_users,
                 QString::fromUtf8(ps_xml_reply(
                     {person("kim", "Kim", 7, 3, {{"user_field5", "F5"}, {"group_name", "Dev"}}),
                      person("own", "Me", 8, 3, {{"group_code", "GC"}})})));
    ASSERT_EQ(menu.Items.size(), 2u);
    EXPECT_EQ(menu.Items[0].Caption, "Kim [F5- Dev] ");
    EXPECT_EQ(menu.Items[0].Hint, "kim");
    EXPECT_EQ(search_org_keys(), QStringList({"kim|7|3|F5- Dev|", "own|8|3||GC"}));
    TNY_search_org_key_record r;
    get_search_org_key(-1, r);  // no own id in the list: entry 0, group code of the last walked
    EXPECT_EQ(search_org_key_index, 0);
    EXPECT_EQ(r.user_id, "kim");
    EXPECT_EQ(r.group_code, "GC");
    for (int expected : {1, 0, 1}) {
        next_search_org_key();
        EXPECT_EQ(search_org_key_index, expected);
    }
}

TEST_F(PsReaders, SearchPsDataAndTheThreadAgainstThePeer) {
    int busy_left = 1;
    TPsPeer peer({[&](const TPsPeerRequest& r) {
        if (r.command == 6201 && busy_left-- > 0) return std::vector<TPsPeerReply>{{6999, {}}};
        if (r.command == 6201)
            return std::vector<TPsPeerReply>{{6201, "buddy list text longer than 24 bytes"}};
        return std::vector<TPsPeerReply>{{6832, ps_xml_reply({person("t1", "One")})},
                                         {6005, ps_xml_reply({person("t2", "Two")})}};
    }});
    update_config([&](TNY_dadi_config& c) {
        c.Env_ps_ip = "127.0.0.1";
        c.Env_ps_port = peer.port();
    });
    TNY_ps_event holder;
    ps_last_user_buddy = "before";
    EXPECT_FALSE(search_ps_data(6201, holder, true, nullptr, nullptr, upict_none, {}, "{}"));
    EXPECT_EQ(ps_last_user_buddy, "before");
    EXPECT_TRUE(search_ps_data(6201, holder, true, nullptr, nullptr, upict_none, {}, "{}"));
    EXPECT_EQ(ps_last_user_buddy, "buddy list text longer than 24 bytes");

    TNY_ps_thread thread;
    EXPECT_FALSE(
        search_ps_data(6006, holder, false, &thread.ps_client(), nullptr, upict_none, {}, "t1|t2"));
    EXPECT_EQ(peer.requests().size(), 2u);  // preparing sends nothing
    bool ended = false;
    thread.OnTerminate = [&](TNY_ps_thread*) {
        ended = true;
        EXPECT_NE(find_contacts_item_of_id("t2"), nullptr);
    };
    thread.Start();
    for (int i = 0; i < 500 && !ended; ++i) delay(10);
    ASSERT_TRUE(ended);
    EXPECT_EQ(get_ps_record_count(), 2);
    thread.Execute();  // a second run does nothing
    EXPECT_EQ(peer.requests().size(), 3u);
    EXPECT_EQ(find_contacts_item_of_id("t1")->user_search_type, 2);
}

}  // namespace
