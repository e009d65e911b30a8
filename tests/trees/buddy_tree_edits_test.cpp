// The buddy tree's edit texts, the department picks and the server's department answer.
#include "trees/buddy_tree_edits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "model/contacts_user_data.h"
#include "trees_fixture.h"

namespace {

class BuddyEdits : public TreesTest {
protected:
    void SetUp() override {
        TreesTest::SetUp();
        // Records the command number, a space, then the JSON. Tests take the number with section 0
        // and the text with section 1 onwards, which keeps later spaces in the JSON.
        ctx.calls.ns.send_json_cmd = [this](int command, const QString& json) {
            sends << QStringLiteral("%1 %2").arg(command).arg(json);
            return send_ok;
        };
        // A model with a chat group of one member and a department kind shown as a row.
        self_tree_user_node = new TNY_contacts_node;
        self_tree_user_node->Fgroup = true;
        self_tree_user_node->Fcode = "ROOT";
        chat = TNY_contacts_node::add_grop_node("chat", "Chat", buddy_save, nullptr, 1, 1, nullptr,
                                                true, false, false, {}, 0, {});
        team = TNY_contacts_node::add_grop_node("g1", "Team", buddy_save, chat, 2, 1, nullptr, true,
                                                false, false, {}, 0, {});
        // This order shows up in the group order texts, once as g_order of the moved group and
        // once as target_order.
        team->Forder = 4;
        dept = TNY_contacts_node::add_grop_node("dept", "Departments", buddy_save, nullptr, 1, 2,
                                                nullptr, false, false, false, {}, 0, {});
        dept->Fcontacts_type = "dept";
        // The department answer hangs its new rows under this one, so the node and its row must be
        // linked before such an answer is handled.
        dept->Ftreenode = buddy_view.add_row(nullptr, "Departments", 0, dept, nullptr, 3);
    }

    static QString tree_text() { return buddy_tree_edit_text(); }

    TNY_contacts_node *chat = nullptr, *team = nullptr, *dept = nullptr;
    QStringList sends;
    bool send_ok = true;
};

TEST_F(BuddyEdits, EachTextCarriesItsFieldsInOrderAndTheOnesThatNameACommandSendIt) {
    // The tree text is JSON carried as a string value inside JSON, so its quotes arrive escaped.
    // The check for g1 makes sure the comparisons below do not run against an empty tree.
    const QString tree = QString(tree_text()).replace("\"", "\\\"");
    ASSERT_TRUE(tree.contains("g1"));
    // The quotes in the name check the escaping: New "one" has to leave as New \"one\".
    TNY_contacts_group_data group{"me20261220", 3, 2, "New \"one\"", "chat"};
    TNY_contacts_user_data a, b;
    // The two entries name different parents, g0 and g1. The text expected below carries g1, the
    // parent of the last one, and the null between them is skipped.
    a.key = "ADR_1", a.gubun = "0", a.order = 1, a.id = "kim", a.par_key = "g0";
    b.key = "ADR_2", b.gubun = "1", b.order = 2, b.id = "lee", b.par_key = "g1";
    // Used both as target and as moved group. The expected type follows the moved group: team
    // moved to this one gives groupOrder, this one moved to team gives callGroupOrder. In both,
    // upper_g_id is chat, which is the parent of team.
    TNY_contacts_node root_child;  // a group straight under the root: its parent code is empty
    root_child.Fcode = "g9";
    root_child.Forder = 2;
    root_child.Fcontacts_type = "callAddress";
    // The texts are built while this table is initialised, from top to bottom, so the sends below
    // are recorded in the order of the rows.
    const struct {
        QString text, expected;
    } cases[] = {
        {PL_make_contacts_json_data(ctx, group),
         R"({"type":"group","data":{"reg_u_id":"me","group":{"g_id":"me20261220","g_order":3,)"
         R"("g_depth":2,"g_name":"New \"one\"","upper_g_id":"chat"},"addr_contacts":")" +
             tree + "\"}}"},
        {PL_make_contacts_json_data(ctx, {&a, nullptr, &b}, true),
         R"({"type":"callMap","data":{"g_id":"g1","reg_u_id":"me","users":[{"a_key":"ADR_1",)"
         R"("u_order":1,"u_gubun":"0","u_id":"kim"},{"a_key":"ADR_2","u_order":2,"u_gubun":"1",)"
         R"("u_id":"lee"}],"addr_contacts":")" +
             tree + "\"}}"},
        {PL_make_contacts_delete_user_json_data("g1", {"ADR_1"}, false),
         R"({"type":"map","data":{"reg_u_id":"me","g_id":"g1","addrs":["ADR_1"],"addr_contacts":")" +
             tree + "\"}}"},
        {PL_make_contacts_delete_group_json_data({"g1", "g2"}, "chat", 5, true),
         R"({"type":"callAll","data":{"reg_u_id":"me","delete_array":["g1","g2"],"addr_contacts":")" +
             tree + R"(","delete_group":{"upper_g_id":"chat","g_order":5}}})"},
        {PL_make_contacts_edit_group_json_data(ctx, "g1", "Crew", false),
         R"({"type":"groupName","data":{"g_name":"Crew","g_id":"g1","reg_u_id":"me","addr_contacts":")" +
             tree + "\"}}"},
        {PL_make_contacts_change_group_order_json_data(ctx, team, &root_child),
         R"({"type":"groupOrder","data":{"select_group":{"g_id":"g1","upper_g_id":"chat","g_order":4},)"
         R"("target_order":2,"reg_u_id":"me","addr_contacts":"groupOrder"}})"},
        {PL_make_contacts_change_group_order_json_data(ctx, &root_child, team),
         R"({"type":"callGroupOrder","data":{"select_group":{"g_id":"g9","upper_g_id":"chat",)"
         R"("g_order":2},"target_order":4,"reg_u_id":"me","addr_contacts":"callGroupOrder"}})"},
        {PL_make_contacts_change_user_group_json_data(ctx, "g1", "g2", {"ADR_1", "ADR_2"}),
         R"({"type":"mapCode","data":{"reg_u_id":"me","target_group":"g2","g_id":"g1",)"
         R"("addr_keys":["ADR_1","ADR_2"],"addr_contacts":"mapCode"}})"},
        {PL_del_contacts_tree_json("k1"), R"({"data":{"u_id":"me","groups":["k1"]},"type":"d"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
    // Nine texts give six sends: the two additions go out as 4850, the rename, the two order
    // changes and the move as 4851. The delete texts take no ctx and are only returned.
    QStringList commands;
    for (const QString& s : sends) commands << s.section(' ', 0, 0);
    EXPECT_EQ(commands, QStringList({"4850", "4850", "4851", "4851", "4851", "4851"}));
    // The texts travel as they were built.
    EXPECT_EQ(sends[0].section(' ', 1), cases[0].text);

    // Nothing to add, nothing to move and no target: each gives an empty text, and no command goes
    // out with it.
    sends.clear();
    EXPECT_EQ(PL_make_contacts_json_data(ctx, {nullptr}, false), "");
    EXPECT_EQ(PL_make_contacts_change_user_group_json_data(ctx, "g1", "g2", {}), "");
    EXPECT_EQ(PL_make_contacts_change_group_order_json_data(ctx, team, nullptr), "");
    EXPECT_TRUE(sends.isEmpty());
}

TEST_F(BuddyEdits, NewCodesAreTheUserAndTheServersUtcTime) {
    // The buddy code is the user id followed directly by 17 digits. The department code has an
    // underscore, 14 digits and the number padded to three places, so 7 ends as 007.
    EXPECT_TRUE(QRegularExpression("^me\\d{17}$").match(new_buddy_group_code()).hasMatch());
    EXPECT_TRUE(QRegularExpression("^me_\\d{14}007$").match(new_dept_group_code(7)).hasMatch());
}

TEST_F(BuddyEdits, PickedDepartmentsAreSentOnceWithTheirOrdersAndAnsweredIntoTheTree) {
    // The list maps a department code to name, number, group code and a last field, parted by
    // bars. A code that is already a key counts as known, so D2 is not sent again.
    ctx.FC_dept_group_list.insert("D0", "Old|1|me_x000|2");
    ctx.FC_dept_group_list.insert("D2", "Known|1|me_y000|2");
    const QStringList picks{"D1=Sales|11|O1|3", "D2=Known|1|O1|2", "D3=Lab|12|O2|0"};
    ASSERT_TRUE(PL_save_user_buddy_tree_dept(ctx, picks));
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(sends[0].section(' ', 1).toUtf8()).object();
    EXPECT_EQ(sends[0].section(' ', 0, 0), "4859");
    EXPECT_EQ(sent["type"].toString(), "c");
    const QJsonArray groups = sent["data"].toObject()["groups"].toArray();
    ASSERT_EQ(groups.size(), 2);
    // The first order is the number of known departments - 1; the known one keeps its index.
    EXPECT_EQ(groups[0].toObject()["g_order"].toInt(), 1);
    // The skipped D2 leaves a gap: order 2 is not given to any group.
    EXPECT_EQ(groups[1].toObject()["g_order"].toInt(), 3);
    EXPECT_EQ(groups[0].toObject()["g_code"].toString(), "D1");
    EXPECT_EQ(groups[1].toObject()["c_id"].toInt(), 12);
    // The made code has to be the same in the sent text and in the known list. It takes the place
    // of the third field of the pick, O1.
    const QString code = groups[0].toObject()["g_id"].toString();
    EXPECT_EQ(ctx.FC_dept_group_list.value("D1"), "Sales|11|" + code + "|3");
    ASSERT_EQ(ctx.FC_add_dept_data.size(), 2u);

    // Picked again: nothing is new, nothing is sent.
    sends.clear();
    EXPECT_FALSE(PL_save_user_buddy_tree_dept(ctx, {"D1=Sales|11|O1|3"}));
    EXPECT_FALSE(PL_save_user_buddy_tree_dept(ctx, {}));
    EXPECT_TRUE(sends.isEmpty());

    // The server's answer hangs the pending groups under the department row.
    ASSERT_TRUE(PL_save_user_buddy_tree_dept(ctx, {"D5=Plant|3|O1|4", "D6=Shop|4|O1|1"}));
    PL_ns_edit_dept_contacts(ctx, R"({"type":"success_create_dept"})");
    auto* row = static_cast<TNY_ps_tree_node*>(dept->Ftreenode);
    // Only D5 and D6 are hung. D1 and D3 were pending from the first pick and left the pending
    // list when this one started.
    ASSERT_EQ(row->children().size(), 2u);
    // Rows follow the order of the picks, and the fourth field, 4, is shown in brackets after the
    // name.
    EXPECT_EQ(row->children()[0]->Text, "Plant (4)");
    TNY_contacts_node* plant = row->children()[0]->Model;
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->Fparent, dept);
    // Fgcode holds the department code, while Fcode holds the group code made for the user. Node
    // and row point at each other.
    EXPECT_EQ(plant->Fgcode, "D5");
    EXPECT_EQ(plant->Ftreenode, row->children()[0].get());
    EXPECT_EQ(notices.last(), dictionary_text(10000054) + "/3000");
    // A later pick starts a new pending list; the answered groups stay in the tree.
    ASSERT_TRUE(PL_save_user_buddy_tree_dept(ctx, {"D8=Desk|5|O1|1"}));
    EXPECT_EQ(dept->find_child_node(plant->Fcode), plant);
    EXPECT_EQ(ctx.FC_add_dept_data.size(), 1u);
}

TEST_F(BuddyEdits, ABadNumberRefusesTheWholePickAndAFailedAnswerRebuildsTheTree) {
    // D1 is well formed, but the x in D2 is not a number. All picks are read before anything is
    // stored or sent, so a bad one late in the list leaves no half-done state.
    EXPECT_FALSE(PL_save_user_buddy_tree_dept(ctx, {"D1=Sales|11|O1|3", "D2=Lab|x|O1|1"}));
    EXPECT_TRUE(sends.isEmpty());
    EXPECT_FALSE(ctx.FC_dept_group_list.contains("D1"));  // not marked known without a send
    EXPECT_TRUE(ctx.FC_add_dept_data.empty());

    int refreshed = 0;
    ctx.calls.buddy.refresh_user_buddy = [&] { ++refreshed; };
    QStringList deleted;
    ctx.calls.buddy.delete_group_row = [&](TNY_contacts_node* node, const QString& code) {
        deleted << node->Fcode + "/" + code;
    };
    // Sets up a deletion waiting for its answer. With a failed one the tree is asked for anew and
    // D4 leaves the known list.
    ctx.FC_dept_group_list.insert("D4", "Ops|1|me_z|2");
    ctx.FC_delete_buddy_gcode = "D4";
    PL_ns_edit_dept_contacts(ctx, R"({"type":"fail"})");
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(ctx.FC_dept_group_list.contains("D4"));

    // The two codes differ on purpose: delete_group_row must be given the node, me_z, together
    // with the department code, D7.
    TNY_contacts_node* ops = TNY_contacts_node::add_grop_node(
        "me_z", "Ops", buddy_save, dept, 2, 1, nullptr, false, false, false, "D7", 0, {});
    ops->Fgcode = "D7";
    ctx.FC_dept_group_list.insert("D7", "Ops|1|me_z|2");
    ctx.FC_delete_buddy_node = ops;
    ctx.FC_delete_buddy_gcode = "D7";
    PL_ns_edit_dept_contacts(ctx, R"({"type":"success_delete_dept"})");
    EXPECT_EQ(deleted, QStringList({"me_z/D7"}));
    EXPECT_FALSE(ctx.FC_dept_group_list.contains("D7"));
    // The waiting node is forgotten once its answer is handled, so a later answer cannot act on a
    // node that may be gone.
    EXPECT_EQ(ctx.FC_delete_buddy_node, nullptr);
    EXPECT_EQ(notices.last(), dictionary_text(10000055) + "/3000");
}

}  // namespace
