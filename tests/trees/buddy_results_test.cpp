// The server's answers to the buddy tree's edits, over a bound tree control: checked in the
// model nodes and the control's rows.
#include "trees/buddy_results.h"

#include "buddy_list_fixture.h"

namespace {

class BuddyResults : public BuddyListTest {
protected:
    void SetUp() override {
        BuddyListTest::SetUp();
        // Each call adds its whole text as one list entry, so a test can see how the ids were
        // joined and how many calls were made.
        ctx.calls.ns.register_friends = [this](const QString& ids) { friends << ids; };
        results.buddy = view.get();
        team = group("G1", "Team");
        lee = buddy(team, "lee", "Lee", "ADR_l");
        crew = group("G2", "Crew");
        build();
        user("kim", "KIM");
        user("me", "ME");
    }
    TNY_buddy_results results{ctx, search};
    TNY_contacts_node *team = nullptr, *crew = nullptr;
    TNY_contacts_item* lee = nullptr;
    QStringList friends;
};

TEST_F(BuddyResults, ANewGroupGetsItsRowAndNewMembersTheirsWithTheServersKeys) {
    // The request side made the group in the model; the answer gives it its row.
    TNY_contacts_node* calls = group("G7", "Calls");
    ASSERT_EQ(calls->Ftreenode, nullptr);
    // The command says which request is answered, and the "type" word inside the text picks the
    // step: here the existing node found by g_id gets a row and its kind from upper_g_id.
    results.PL_buddy_result("KESTRUM_ADD_BUDDY",
                            R"({"type":"success_create_group","data":)"
                            R"({"group":{"g_id":"G7","upper_g_id":"callAddress"}}})");
    ASSERT_NE(row_of(calls), nullptr);
    EXPECT_EQ(calls->Fcontacts_type, "callAddress");

    // One answer mixes the cases: a colleague with a u_id, an outside person with only a key and a
    // name, the user himself, and an unknown u_gubun 7, which must add nothing.
    results.PL_buddy_result(
        "KESTRUM_ADD_BUDDY",
        R"({"type":"success_create_map","data":{"g_id":"G7","users":[)"
        R"({"u_gubun":"0","a_key":"ADR_k","u_order":1,"u_id":"kim"},)"
        R"({"u_gubun":"1","a_key":"EXT_1","u_order":2,"u_name":"Outside","u_email":"o@x.org"},)"
        R"({"u_gubun":"0","a_key":"ADR_me","u_order":3,"u_id":"me"},)"
        R"({"u_gubun":"7","a_key":"ADR_x"}]}})");
    TNY_contacts_node* kim = calls->find_user_id("kim");
    ASSERT_NE(kim, nullptr);
    EXPECT_EQ(kim->Fcode, "ADR_k");
    ASSERT_NE(row_of(kim), nullptr);
    EXPECT_EQ(row_of(kim)->Parent(), row_of(calls));
    EXPECT_EQ(kim->Fdata->user_f_status, "W");  // asked, not accepted yet
    // An outside person has no u_id, so the a_key serves as the id. The entry is also stored under
    // another kind: u_gubun "1" in the answer becomes user_gubun "4".
    TNY_contacts_node* outside = calls->find_user_id("EXT_1");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->Fdata->user_gubun, "4");
    EXPECT_EQ(outside->Fdata->user_email, "o@x.org");
    ASSERT_NE(calls->find_user_id("me"), nullptr);
    EXPECT_EQ(calls->find_user_id("me")->Fdata->user_f_status, "A");  // the user himself
    // One call covers the whole answer, with a bar after each id. The own id is in it, the row of
    // u_gubun 7 is not.
    EXPECT_EQ(friends, QStringList({"kim|EXT_1|me|"}));
    EXPECT_TRUE(row_of(calls)->Expanded());
}

TEST_F(BuddyResults, NamesMovesCardsAndDeletionsFollowTheServer) {
    // A result word inside another text names no result.
    results.PL_buddy_result(
        "KESTRUM_EDIT_BUDDY",
        R"({"type":"none","data":{"g_id":"G2","g_name":"success_update_group fans"}})");
    EXPECT_NE(crew->Fcaption, "success_update_group fans");
    results.PL_buddy_result(
        "KESTRUM_EDIT_BUDDY",
        R"({"type":"success_update_group","data":{"g_id":"G2","g_name":"Band"}})");
    EXPECT_EQ(crew->Fcaption, "Band");
    EXPECT_EQ(row_of(crew)->Text, "Band");

    // ADR_none belongs to no member. It is passed over and does not stop the move of ADR_l.
    results.PL_buddy_result(
        "KESTRUM_EDIT_BUDDY",
        R"({"type":"success_change_group_map","data":{"g_id":"G1","target_group":"G2",)"
        R"("addr_keys":["ADR_l","ADR_none"]}})");
    EXPECT_EQ(team->find_user_id("lee"), nullptr);
    TNY_contacts_node* moved = crew->find_user_id("lee");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Fcode, "ADR_l");
    ASSERT_NE(row_of(moved), nullptr);
    EXPECT_EQ(row_of(moved)->Parent(), row_of(crew));
    // The entry lists the nodes that show it. A count of 2 would mean the node in the old group is
    // still tied to it after the move.
    EXPECT_EQ(lee->Fcontacts_nodes.count(), 1);

    // The new card goes into the shared entry, so it is read through lee, the pointer taken before
    // the move.
    results.PL_buddy_result("KESTRUM_EDIT_BUDDY",
                            R"({"type":"success_update_contacts","data":{"g_id":"G2","addr_info":)"
                            R"({"a_key":"ADR_l","u_name":"Lee Jun","u_cel_phone":"010"}}})");
    EXPECT_EQ(lee->user_name, "Lee Jun");
    EXPECT_EQ(lee->user_tel_mobile, "010");

    results.PL_buddy_result(
        "KESTRUM_DEL_BUDDY",
        R"({"type":"success_delete_map","data":{"g_id":"G2","addrs":["ADR_l"]}})");
    EXPECT_EQ(crew->find_user_id("lee"), nullptr);

    // G1 lost its only member in the move, so the group goes with no members under it.
    results.PL_buddy_result(
        "KESTRUM_DEL_BUDDY",
        R"({"type":"success_delete_group","data":{"delete_array":["G1"],"delete_group":{}}})");
    EXPECT_EQ(self_tree_user_node->find_code("G1"), nullptr);
    QStringList rows;
    tree.GetItemList(rows);
    // Crew is listed under its new name and has no member row left, so one row remains.
    EXPECT_EQ(rows, QStringList({"Band"}));
}

}  // namespace
