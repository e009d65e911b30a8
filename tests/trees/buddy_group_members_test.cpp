// Members of buddy groups added, removed, moved and copied over a bound tree control; the texts
// the server receives are checked.
#include "trees/buddy_group_members.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "buddy_list_fixture.h"
#include "trees/buddy_requests.h"

namespace {

// Three groups over a bound tree: Team with kim and lee, Crew with park, and an empty second Crew.
// What the code under test sends is kept in sends instead of going to a server.
class BuddyMembers : public BuddyListTest {
protected:
    // The base class comes first, since it makes the self node and the view used here. The groups
    // and members must all stand in the model before build() turns them into rows.
    void SetUp() override {
        BuddyListTest::SetUp();
        // Each text is stored parsed, with its command number, and true is returned so the caller
        // takes the send as done.
        ctx.calls.ns.send_json_cmd = [this](int command, const QString& json) {
            sends.push_back({command, QJsonDocument::fromJson(json.toUtf8()).object()});
            return true;
        };
        // The context must point at the view bound to this fixture's tree. The base TearDown
        // points it elsewhere again before that view is destroyed.
        ctx.buddy_view = view.get();
        team = group("G1", "Team");
        kim = buddy(team, "kim", "Kim", "ADR_k");
        lee = buddy(team, "lee", "Lee", "ADR_l");
        crew = group("G2", "Crew");
        buddy(crew, "park", "Park", "ADR_p");
        twin = group("G3", "Crew");  // same caption and level, later in tree order
        build();
    }
    // An id the group lacks gives a null row, because row_of passes a null node through.
    TOnTreeNode* user_row(const TNY_contacts_node* g, const QString& id) {
        return row_of(g->find_user_id(id));
    }
    // Keeps the order of sending, so sent(4852)[0] is the first request of that command. Clearing
    // sends starts the count afresh between the steps of a test.
    std::vector<QJsonObject> sent(int command) const {
        std::vector<QJsonObject> out;
        for (const auto& [c, o] : sends)
            if (c == command) out.push_back(o);
        return out;
    }

    // Declared before members, whose constructor takes it: fields are built in the order of their
    // declaration.
    TNY_buddy_requests requests{ctx, search};
    TNY_buddy_group_members members{ctx, search, requests};
    TNY_contacts_node *team = nullptr, *crew = nullptr, *twin = nullptr;
    TNY_contacts_item *kim = nullptr, *lee = nullptr;
    std::vector<std::pair<int, QJsonObject>> sends;
};

TEST_F(BuddyMembers, AddingSendsOnlyNewMembersToTheFirstGroupOfThatCaptionAndNamesTheDuplicates) {
    // The three ids cover three cases: kim is new to Crew, park is in it already, and nobody is
    // not registered. One request with kim alone must come out.
    members.PL_add_users_to_buddy_group(view.get(), "Crew", crew->Flevel, {"kim", "park", "nobody"},
                                        usc_id, true);
    ASSERT_EQ(sent(4850).size(), 1u) << notices.join(',').toStdString();
    const QJsonObject data = sent(4850)[0]["data"].toObject();
    EXPECT_EQ(data["g_id"].toString(), "G2");  // not the later twin
    const QJsonArray users = data["users"].toArray();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].toObject()["u_id"].toString(), "kim");
    EXPECT_EQ(users[0].toObject()["u_order"].toInt(), 1);
    // Kim is in the tree already: no buddy request. Park was there: the duplicate notice.
    EXPECT_TRUE(sent(4823).empty());
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(),
              fill_text_argument(fill_text_argument(dictionary_text(21031), "3"), "1") + "/3000");

    notices.clear();
    // With no duplicate among the ids, the notice is another text, filled with the count and the
    // group's caption.
    members.PL_add_users_to_buddy_group(view.get(), "Crew", crew->Flevel, {"lee"}, usc_id, true);
    EXPECT_EQ(
        notices.last(),
        fill_text_argument(fill_text_argument(dictionary_text(500316), "1"), "Crew") + "/3000");
    // With nothing but duplicates there is no count to tell, so the notice is a fixed text.
    members.PL_add_users_to_buddy_group(view.get(), "Crew", crew->Flevel, {"park"}, usc_id, true);
    EXPECT_EQ(notices.last(), dictionary_text(21030) + "/3000");

    sends.clear();
    // Neither an unknown caption nor a missing view falls back to another group; both calls end
    // without a request.
    members.PL_add_users_to_buddy_group(view.get(), "Nowhere", crew->Flevel, {"kim"}, usc_id, true);
    members.PL_add_users_to_buddy_group(nullptr, "Crew", crew->Flevel, {"kim"}, usc_id, true);
    EXPECT_TRUE(sends.empty());
}

TEST_F(BuddyMembers, RemovingSendsOneRequestPerGroupWithThatGroupsKeys) {
    // The selection mixes two groups and holds a group row, which adds no request of its own. Read
    // from its end it gives kim, Team, park, lee: hence G1 before G2, and ADR_k before ADR_l.
    tree.Selections = {user_row(team, "lee"), user_row(crew, "park"), row_of(team),
                       user_row(team, "kim")};
    tree.AddCheckNode(user_row(team, "kim"));
    members.PL_del_users_from_buddy_group(view.get());
    ASSERT_EQ(sent(4852).size(), 2u);
    // The last selected member's group first; each group with only its own members' keys.
    const QJsonObject first = sent(4852)[0], second = sent(4852)[1];
    EXPECT_EQ(first["type"].toString(), "map");
    EXPECT_EQ(first["data"].toObject()["g_id"].toString(), "G1");
    EXPECT_EQ(first["data"].toObject()["addrs"].toArray(), QJsonArray({"ADR_k", "ADR_l"}));
    EXPECT_EQ(second["data"].toObject()["g_id"].toString(), "G2");
    EXPECT_EQ(second["data"].toObject()["addrs"].toArray(), QJsonArray({"ADR_p"}));
    // The check mark set on kim's row must go with the removal, or the tree would still list a
    // removed member as checked.
    EXPECT_TRUE(tree.CheckNodes.empty());

    sends.clear();
    // While FMovingNode is set, a removal does nothing.
    tree.FMovingNode = true;
    members.PL_del_users_from_buddy_group(view.get());
    EXPECT_TRUE(sends.empty());
}

TEST_F(BuddyMembers, DropsReorderGroupsMoveOrCopyMembers) {
    // A group onto a group: the order, no members.
    tree.Selections = {row_of(team)};
    members.PL_user_buddy_drag_drop(view.get(), row_of(team), row_of(crew));
    ASSERT_EQ(sent(4851).size(), 1u);
    EXPECT_EQ(sent(4851)[0]["type"].toString(), "groupOrder");

    // Members onto a member of another group: moved to that member's group.
    sends.clear();
    tree.Selections = {user_row(team, "kim"), user_row(team, "lee")};
    // The drag names kim's row, yet both selected members travel in one request. The row dropped
    // on is a member, so the target group is the one park belongs to, G2.
    members.PL_user_buddy_drag_drop(view.get(), user_row(team, "kim"), user_row(crew, "park"));
    ASSERT_EQ(sent(4851).size(), 1u);
    const QJsonObject move = sent(4851)[0]["data"].toObject();
    EXPECT_EQ(move["g_id"].toString(), "G1");
    EXPECT_EQ(move["target_group"].toString(), "G2");
    EXPECT_EQ(move["addr_keys"].toArray(), QJsonArray({"ADR_k", "ADR_l"}));

    // Copied: the target gets new members, and their acceptance will not be announced.
    sends.clear();
    // This flag turns the same drop from a move (4851) into an addition to the target group
    // (4850).
    members.FC_copy_contacts = true;
    members.PL_user_buddy_drag_drop(view.get(), user_row(team, "kim"), row_of(crew));
    ASSERT_EQ(sent(4850).size(), 1u);
    // Two users, since kim and lee are still selected from the step before, though kim's row alone
    // is named as dragged.
    EXPECT_EQ(sent(4850)[0]["data"].toObject()["users"].toArray().size(), 2);
    // PL_recv_ebron_buddy_response_alert looks ids up in this list and keeps quiet about those it
    // finds.
    EXPECT_EQ(requests.FC_edit_buddy_list, QStringList({"kim", "lee"}));
    EXPECT_TRUE(sent(4851).empty());

    sends.clear();
    // A group dropped on itself and a drag without a source row both leave the server untouched.
    members.PL_user_buddy_drag_drop(view.get(), row_of(team), row_of(team));
    members.PL_user_buddy_drag_drop(view.get(), nullptr, row_of(team));
    EXPECT_TRUE(sends.empty());
}

}  // namespace
