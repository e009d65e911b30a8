// Buddy requests: who is asked, the prompts and answers, the default group and the pending
// check against the PS peer.
#include "trees/buddy_requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "model/contacts_user_data.h"
#include "trees_fixture.h"

namespace {

// A hand-made tree of chat, Team and kim, with lee and park registered but in no group. Sends,
// prompts and alerts are recorded, and accept decides how a prompt is answered.
class BuddyRequests : public TreesTest {
protected:
    void SetUp() override {
        TreesTest::SetUp();
        // The request list is shared by the whole program. It is emptied here and again in
        // TearDown, so no test sees the entries of another.
        req_buddy_list().Clear();
        ctx.calls.ns.send_json_cmd = [this](int command, const QString& json) {
            sends.push_back({command, QJsonDocument::fromJson(json.toUtf8()).object()});
            return true;
        };
        // The title alone is kept. The answer is read from accept at the time of the prompt, so a
        // test can change its mind half way.
        ctx.calls.requests.confirm = [this](const QString& title, const QString&, const QString&) {
            prompts << title;
            return accept;
        };
        // Title and text are joined with a bar, so a test can check the title at the start and the
        // text at the end.
        ctx.calls.requests.alert = [this](const QString& title, const QString& text,
                                          TNY_contacts_item*) { alerts << title + "|" + text; };
        for (const char* id : {"kim", "lee", "park"}) {
            auto* user = new TNY_contacts_item();
            user->user_id = id;
            // Names are the ids in capitals, so a text showing LEE must have taken the name from
            // the registry.
            user->user_name = QString(id).toUpper();
            register_contacts_item(user, false);
        }
        // A buddy tree with the chat kind and a group showing kim.
        self_tree_user_node = new TNY_contacts_node;
        self_tree_user_node->Fgroup = true;
        self_tree_user_node->Fcode = "ROOT";
        chat = TNY_contacts_node::add_grop_node("chat", "Chat", buddy_save, nullptr, 1, 1, nullptr,
                                                true, false, false, {}, 0, {});
        // Node and row refer to each other: the row is made with the node, then stored in it. The
        // parent's row must exist first, as it is passed when the child's row is added.
        chat->Ftreenode = buddy_view.add_row(nullptr, "Chat", 0, chat, nullptr, 3);
        TNY_contacts_node* team = TNY_contacts_node::add_grop_node(
            "g1", "Team", buddy_save, chat, 2, 1, nullptr, true, false, false, {}, 0, {});
        team->Ftreenode = buddy_view.add_row(chat->Ftreenode, "Team", 0, team, nullptr, 3);
        TNY_contacts_item* kim = find_contacts_item_of_id("kim");
        TNY_contacts_node* k = TNY_contacts_node::add_grop_node(
            "ADR_k", "KIM", buddy_save, team, 3, 1, kim, false, false, true, {}, 0, {});
        // A member's row carries the person and no node, the reverse of the group rows above.
        k->Ftreenode = buddy_view.add_row(team->Ftreenode, "KIM", 1, nullptr, kim, 3);
    }
    void TearDown() override {
        req_buddy_list().Clear();
        TreesTest::TearDown();
    }

    std::vector<QJsonObject> sent(int command) const {
        std::vector<QJsonObject> out;
        for (const auto& [c, o] : sends)
            if (c == command) out.push_back(o);
        return out;
    }

    TNY_buddy_requests requests{ctx, search};
    TNY_contacts_node* chat = nullptr;
    std::vector<std::pair<int, QJsonObject>> sends;
    QStringList prompts, alerts;
    bool accept = true;
};

TEST_F(BuddyRequests, OnlyNewPeopleOtherThanTheUserAreAsked) {
    TNY_contacts_user_data kim, me, lee, park;
    kim.id = "kim", me.id = "me", lee.id = "lee", park.id = "park";
    lee.par_key = "g1", park.par_key = "g2";
    // Kim is in the tree already and me is the user, so lee and park remain. They share one
    // request, which has room for a single g_id.
    requests.PL_send_ebron_buddy_request({&kim, &me, &lee, &park});
    ASSERT_EQ(sent(4823).size(), 1u);
    const QJsonObject o = sent(4823)[0];
    EXPECT_EQ(o["sender_id"].toString(), "me");
    EXPECT_EQ(o["receiver_ids"].toArray(), QJsonArray({"lee", "park"}));
    EXPECT_EQ(o["g_id"].toString(), "g2");  // the last asked member's group

    sends.clear();
    // With nobody left to ask, no message goes out, not even one with an empty list.
    requests.PL_send_ebron_buddy_request({&kim, &me});
    EXPECT_TRUE(sends.empty());
}

TEST_F(BuddyRequests, AnAcceptedPromptAnswersAndAddsTheRequesterToTheDefaultGroup) {
    ASSERT_TRUE(requests.PL_make_default_group());
    ASSERT_EQ(sent(4850).size(), 1u);
    EXPECT_EQ(sent(4850)[0]["data"].toObject()["group"].toObject()["upper_g_id"].toString(),
              "chat");
    // The group is looked up by its caption, a dictionary text, so the test follows whatever
    // language is loaded.
    TNY_contacts_node* group = self_tree_user_node->find_group_node(dictionary_text(8100014), 0);
    ASSERT_NE(group, nullptr);
    // The test gives the group its row by hand, so that the member added below has a parent row to
    // hang on.
    group->Ftreenode = buddy_view.add_row(nullptr, group->Fcaption, 0, group, nullptr, 3);
    requests.PL_make_default_group();  // found: not made twice
    EXPECT_EQ(sent(4850).size(), 1u);

    const QString alert = R"({"sender_id":"lee","receiver_id":"me","g_id":"g7","request_id":42})";
    requests.PL_recv_ebron_buddy_request_alert(alert);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith("LEE")) << prompts[0].toStdString();
    ASSERT_EQ(sent(4825).size(), 1u);
    const QJsonObject answer = sent(4825)[0];
    // The answer keeps the roles of the request: lee stays the sender, although it is the user who
    // answers.
    EXPECT_EQ(answer["sender_id"].toString(), "lee");
    EXPECT_EQ(answer["receiver_id"].toString(), "me");
    EXPECT_EQ(answer["g_id"].toString(), "g7");
    EXPECT_EQ(answer["status"].toString(), "A");
    EXPECT_EQ(answer["request_id"].toInt(), 42);
    ASSERT_NE(req_buddy_list().FindById("lee"), nullptr);
    EXPECT_EQ(req_buddy_list().FindById("lee")->status, "A");
    // Lee is in the default group, with a row, and the group's members went to the server.
    ASSERT_EQ(group->count(), 1);
    EXPECT_NE(group->subitems()[0]->Ftreenode, nullptr);
    EXPECT_EQ(find_contacts_item_of_id("lee")->user_f_status, "A");
    // The first 4850 made the group, the second carries its new member.
    ASSERT_EQ(sent(4850).size(), 2u);
    const QJsonArray users = sent(4850)[1]["data"].toObject()["users"].toArray();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].toObject()["u_id"].toString(), "lee");
    // The alert brought no key for lee, so the key is made on this side, with the prefix the other
    // member nodes have.
    EXPECT_TRUE(users[0].toObject()["a_key"].toString().startsWith("ADR_"));

    // The same person again: no second prompt. A declined prompt sends nothing.
    requests.PL_recv_ebron_buddy_request_alert(alert);
    EXPECT_EQ(prompts.size(), 1);
    accept = false;
    // Here the request id comes as text, above as a number; both must be read, as the 7 below
    // shows.
    requests.PL_recv_ebron_buddy_request_alert(R"({"sender_id":"park","request_id":"7"})");
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_EQ(sent(4825).size(), 1u);
    // A declined request stays in the list as waiting, and no answer is sent for it.
    EXPECT_EQ(req_buddy_list().FindById("park")->status, "W");
    EXPECT_EQ(req_buddy_list().FindById("park")->req_id, 7);
}

TEST_F(BuddyRequests, ATestAddNeedsTheDefaultGroupAndKeepsTheBuddyStatus) {
    // Set beforehand to tell the two ways of adding apart: an accepted request turns the status to
    // A, a test add must leave this W.
    find_contacts_item_of_id("park")->user_f_status = "W";
    // Without the default group the add fails and sends nothing; it does not make the group
    // itself.
    EXPECT_FALSE(requests.PL_add_buddy_user("park", true));
    EXPECT_TRUE(sent(4850).empty());
    ASSERT_TRUE(requests.PL_make_default_group());
    TNY_contacts_node* group = self_tree_user_node->find_group_node(dictionary_text(8100014), 0);
    ASSERT_NE(group, nullptr);
    group->Ftreenode = buddy_view.add_row(nullptr, group->Fcaption, 0, group, nullptr, 3);
    EXPECT_TRUE(requests.PL_add_buddy_user("park", true));
    ASSERT_EQ(group->count(), 1);
    EXPECT_EQ(find_contacts_item_of_id("park")->user_f_status, "W");
    ASSERT_EQ(sent(4850).size(), 2u);
    EXPECT_EQ(sent(4850)[1]["data"].toObject()["users"].toArray()[0].toObject()["u_id"].toString(),
              "park");
}

TEST_F(BuddyRequests, AnAcceptanceIsAnnouncedUnlessTheUserJustCopiedThatPerson) {
    // Stands for kim having just been copied by the user, as a drop with FC_copy_contacts leaves
    // it.
    requests.FC_edit_buddy_list = {"kim"};
    requests.PL_recv_ebron_buddy_response_alert(
        R"({"receiver_id":"kim","status":"A","request_id":3,"g_id":"g1"})");
    EXPECT_TRUE(alerts.isEmpty());
    // The id is used up by the response, so it silences this one announcement and not later ones.
    EXPECT_TRUE(requests.FC_edit_buddy_list.isEmpty());
    // Silence concerns the alert alone; the status is still updated.
    EXPECT_EQ(find_contacts_item_of_id("kim")->user_f_status, "A");

    requests.PL_recv_ebron_buddy_response_alert(R"({"receiver_id":"park","status":"A"})");
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(dictionary_text(8100019) + "|"));
    EXPECT_TRUE(alerts[0].endsWith(dictionary_text(8100020)));

    // Any status but an acceptance is tried here with D: no entry is made for lee, and the alert
    // count stays at the one for park.
    requests.PL_recv_ebron_buddy_response_alert(R"({"receiver_id":"lee","status":"D"})");
    EXPECT_EQ(req_buddy_list().FindById("lee"), nullptr);
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(BuddyRequests, ThePendingCheckRebuildsTheListAndOffersTheRequestPage) {
    // The peer answers 6058 with one waiting and one accepted request. Other commands get a person
    // reply that holds choi alone.
    respond = [](const TPsPeerRequest& r) {
        if (r.command == 6058)
            return std::vector<TPsPeerReply>{
                {6058,
                 R"([{"sender_id":"choi","user_name":"Choi","status":"W","g_id":"g3","request_id":5},)"
                 R"({"sender_id":"jung","user_name":"Jung","status":"A","g_id":"g4"}])"}};
        return std::vector<TPsPeerReply>{{r.command, ps_xml_reply({person("choi", "Choi")})}};
    };
    // A leftover entry that the server does not know. Were the list added to instead of rebuilt,
    // the count below would be 3.
    req_buddy_list().AddReqItem(std::make_unique<TNY_req_buddy_item>());  // gone after the check
    QStringList asked;
    int pages = 0;
    ctx.calls.requests.ask = [&](const QString& text, const QString&, const QString&) {
        asked << text;
        return true;
    };
    ctx.calls.requests.show_request_page = [&] { ++pages; };
    QStringList deleted;
    ctx.calls.buddy.delete_group_row = [&](TNY_contacts_node* node, const QString&) {
        deleted << node->Fcode;
    };
    requests.PL_data_velmor_buddy_request_check();
    ASSERT_EQ(sent(6058).size(), 0u);  // a person-server request, not a JSON command
    // The base class's function must be named in full, as this fixture's own sent hides it. The
    // base one looks at person-server requests, the other at JSON commands.
    const auto queries = TreesTest::sent(6058);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(
        QJsonDocument::fromJson(queries[0].text.toUtf8()).object(),
        QJsonObject({{"receiver_id", "me"}, {"gubun", "1"}, {"view_row", "1000"}, {"page", "1"}}));
    ASSERT_EQ(req_buddy_list().Count(), 2);
    EXPECT_EQ(req_buddy_list().Items(0)->req_id, 5);
    // Jung's entry in the reply has no request_id, and -1 marks that.
    EXPECT_EQ(req_buddy_list().Items(1)->req_id, -1);
    const auto profiles = TreesTest::sent(6005);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].ids(), QStringList({"choi", "jung"}));  // people the registry lacks
    // Two entries are listed but the question says 1: choi is waiting (W), while jung is accepted
    // already (A).
    EXPECT_EQ(asked, QStringList({dictionary_text(8100018).replace("%s", "1")}));
    // The page opens because ask returned true.
    EXPECT_EQ(pages, 1);
    // The default group was made, and the chat node's rows went.
    EXPECT_EQ(sent(4850).size(), 1u);
    EXPECT_EQ(deleted, QStringList({"chat"}));

    // A reply that is no array leaves the list as it was.
    respond = [](const TPsPeerRequest& r) {
        return std::vector<TPsPeerReply>{{r.command, R"({"x":1})"}};
    };
    // An object parses as JSON but is no array. The old two entries must survive, so the list may
    // be emptied only once the reply has proved usable.
    requests.PL_data_velmor_buddy_request_check();
    EXPECT_EQ(req_buddy_list().Count(), 2);
}

}  // namespace
