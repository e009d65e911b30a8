// Presence-server records: the state map, connect types, per-row fields that never leak into
// the next row, the search reader and its count, the record list operations and copies, and
// the masking of secrets in logged replies.
#include "model/ps_records.h"

#include <gtest/gtest.h>

#include "model/model_fixture.h"
#include "net/net_test_support.h"

namespace {

using Records = ModelTest;

TEST_F(Records, StateMapBothWays) {
    const std::pair<const char*, int> to_index[] = {{"0", 9},  {"9", 9},   {"1", 2},   {"7", 8},
                                                    {"8", -1}, {"10", -1}, {"13", -1}, {"14", 13},
                                                    {"x", -1}, {"", -1}};
    for (const auto& [text, index] : to_index)
        EXPECT_EQ(TNY_PS_recieved_items::str_to_state_imageindex(text), index) << text;
    const std::pair<int, const char*> to_text[] = {{1, "1"}, {2, "1"}, {3, "2"},  {8, "7"},
                                                   {9, "0"}, {0, "0"}, {13, "0"}, {-1, "0"}};
    for (const auto& [index, text] : to_text)
        EXPECT_EQ(TNY_PS_recieved_items::state_imageindex_to_str(index), text) << index;
}

TEST_F(Records, ConnectTypes) {
    const std::tuple<const char*, QStringList, int> cases[] = {
        {"1|4|1", {"1", "4"}, 1}, {"4|3", {"4", "3"}, 3}, {"5", {"5"}, 5}, {"", {}, 0}};
    for (const auto& [value, list, type] : cases) {
        TNY_PS_recieved_items items;
        items.splite_data(QStringLiteral("<r><node_start/><user_id value=\"a\"/>"
                                         "<connect_type value=\"%1\"/><node_end/></r>")
                              .arg(value));
        ASSERT_EQ(items.Count(), 1);
        EXPECT_EQ(items.at(0)->connect_type_list, list) << value;
        EXPECT_EQ(items.at(0)->get_connect_type(), type) << value;
    }
}

TEST_F(Records, ARowThatOmitsAFieldDoesNotInheritIt) {
    TNY_PS_recieved_items xml;
    xml.splite_data(
        "<r><node_start/><user_id value=\"a\"/><user_email value=\"a@x\"/>"
        "<user_sms_cnt value=\"4\"/><connect_type value=\"1\"/><node_end/>"
        "<node_start/><user_id value=\"b\"/><node_end/></r>");
    ASSERT_EQ(xml.Count(), 2);
    EXPECT_EQ(xml.at(1)->user_email, "");
    EXPECT_EQ(xml.at(1)->user_sms_cnt, 0);
    EXPECT_TRUE(xml.at(1)->connect_type_list.isEmpty());
    EXPECT_EQ(xml.at(0)->group_code_name, "");

    TNY_PS_recieved_items json;
    json.split_json_data_detail(
        R"([{"user_id":"a","user_group_name":"Sales","connect_type":"2"},
            {"user_id":"b","class_group_name":"Dev"}])",
        true);
    ASSERT_EQ(json.Count(), 2);
    EXPECT_EQ(json.at(1)->user_group_name, "Dev");
    EXPECT_TRUE(json.at(1)->connect_type_list.isEmpty());
}

TEST_F(Records, SearchReplyDropsRepeatedUsersAndCountsElements) {
    ps_search_count = 99;
    TNY_PS_recieved_items items;
    items.split_search_data(
        R"([{"user_id":"a","user_name":"A&amp;B","user_state":"1"},{"user_id":"a"},
            {"user_id":"c","user_phone_state":"x","port_sip_id":12}])");
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(ps_search_count.load(), 3);
    EXPECT_EQ(items.at(0)->user_name, "A&B");
    EXPECT_EQ(items.at(0)->user_state, 2);
    EXPECT_EQ(items.at(1)->user_phone_state, 0);
    EXPECT_EQ(items.at(1)->user_esg_grade, "12");
    for (const char* bad : {"not json", "{\"user_id\":\"a\"}"}) {
        TNY_PS_recieved_items none;
        none.split_search_data(bad);
        EXPECT_EQ(none.Count(), 0);
        EXPECT_EQ(ps_search_count.load(), 0) << bad;
    }
}

TEST_F(Records, ListOperations) {
    TNY_PS_recieved_items items;
    auto make = [](const char* id, const char* mail) {
        auto r = std::make_unique<TNY_PS_recieved_item>();
        r->user_id = id;
        r->user_email = mail;
        return r;
    };
    auto a = make("a", "A@X.com");
    EXPECT_TRUE(items.add_user(a));
    auto again = make("a", "other");
    EXPECT_FALSE(items.add_user(again));
    ASSERT_NE(again, nullptr);  // a refused record stays the caller's
    auto same_mail = make("b", "a@x.COM");
    EXPECT_FALSE(items.add_user_of_email(same_mail));
    auto c = make("c", "c@x");
    EXPECT_TRUE(items.add_user_of_email(c));
    EXPECT_TRUE(items.find_user_email("C@X"));
    EXPECT_TRUE(items.find_user_id("c", 5));
    EXPECT_EQ(items.at(1)->user_state, 5);
    EXPECT_TRUE(items.find_user_id("c", -1));
    EXPECT_EQ(items.at(1)->user_state, 5);
    EXPECT_FALSE(items.find_user_id("z", 1));
    EXPECT_EQ(items.Items().size(), 2u);
    EXPECT_TRUE(items.delete_user_id("a", 0));
    EXPECT_FALSE(items.delete_user_id("a", 0));
    EXPECT_EQ(items.Count(), 1);
}

TEST_F(Records, CopiesLeaveTheirExcludedFields) {
    TNY_PS_recieved_item src;
    src.user_id = "kim";
    src.user_name = "Kim";
    src.group_name = "Group";
    src.user_memo = "memo";
    src.user_work_name = "work";
    src.file_acs = "acs";
    src.file_acs_rect = TRect{1, 2, 3, 4};
    src.connect_type_list = QStringList{"1", "4"};
    TNY_PS_recieved_item copy;
    copy.Assign(&src);
    EXPECT_EQ(copy.user_name, "Kim");
    EXPECT_EQ(copy.file_acs, "acs");
    EXPECT_EQ(copy.connect_type_list, src.connect_type_list);
    EXPECT_EQ(copy.group_name, "");
    EXPECT_EQ(copy.user_memo, "");
    EXPECT_EQ(copy.user_work_name, "");
    EXPECT_TRUE(copy.file_acs_rect.is_empty());

    TNY_contacts_item entry;
    entry.user_memo = "kept";
    src.org_code = "ORG";
    src.Assign_person(&entry);
    EXPECT_EQ(entry.user_org_code, "ORG");
    EXPECT_EQ(entry.user_work_name, "work");
    EXPECT_EQ(entry.user_memo, "kept");
}

TEST_F(Records, LoggedRepliesMaskSecrets) {
    TLogCapture log;
    TNY_PS_recieved_items items;
    items.splite_data(
        "<r><node_start/><user_id value=\"kim\"/><SIP_PASS value=\"pw-secret\"/>"
        "<user_jumin value=\"800101-1234567\"/><node_end/></r>");
    items.split_json_data(R"([{"user_id":"lee","sip_pass":"json-secret","user_jumin":"990101"}])",
                          true);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.at(0)->user_sip_password, "pw-secret");  // read, only never logged
    const QString all = log.lines().join('\n');
    EXPECT_TRUE(all.contains("kim"));
    EXPECT_TRUE(all.contains("lee"));
    for (const char* secret : {"pw-secret", "800101", "json-secret", "990101"})
        EXPECT_FALSE(all.contains(secret)) << secret;
}

}  // namespace
