// Buddy changes and link alerts pushed by the NS peer, handled as the dispatcher will call the
// handlers: the own user's change reaches the buddy tree (model and rows) and the saved list
// reaches the peer; another user's change is ignored; a picked-user list of the new buddies
// fills a link's destination values.
#include "treenodes/tree_nodes.h"
#include "messages/buddy_change_in.h"
#include "messages/window_calls.h"
#include "messages_fixture.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/select_users.h"
#include "ns/link_alert_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "ns/ns_records.h"

namespace {

class BuddyChange : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        create_self_tree_user_node();
        team = TNY_contacts_node::add_grop_node("G1", "Team", buddy_save, nullptr, 1, 0, nullptr,
                                                false, false, true, {}, 0, {});
        bool found = false;
        TNY_contacts_item* lee = find_contacts_item(found, "lee", usc_id);
        ASSERT_NE(lee, nullptr);
        TNY_contacts_node::add_grop_node("lee", "lee", buddy_save, team, 2, 0, lee, false, false,
                                         true, {}, 0, {});
        view = std::make_unique<TNY_buddy_treeview>(tree);
        self_tree_user_node->make_user_buddy_treeview(view.get(), {}, true, false, false, false,
                                                      false, nullptr, false, false, false, false);
        set_buddy_tree_ns_client(&side->ns());
        // The person search of the main window: it registers the ids it is asked for.
        TNY_chat_window_calls calls = chat_window_calls();
        calls.main.search_ps = [this](const QString& ids, void*) {
            searched << ids;
            for (const QString& id : ids.split('|', Qt::SkipEmptyParts)) {
                auto* item = new TNY_contacts_item;
                item->user_id = id;
                item->user_name = id.toUpper();
                register_contacts_item(item, false);
            }
        };
        set_chat_window_calls(calls);
        side->on_record = [this](TNY_message_recieved_data& r) {
            if (r.cmd == NS_CHANGE_BUDDY) {
                recieved_ns_change_buddy(r.bytes(), view.get(), {});
            } else if (r.cmd == LINK_ALERT_DADI_NEW) {
                alerts.push_back(recieved_new_link_alert(r.cmd, r.bytes(), false));
            } else {
                return false;
            }
            ++handled;
            return true;
        };
    }
    void TearDown() override {
        side->on_record = {};
        set_buddy_tree_ns_client(nullptr);
        view.reset();
        clear_self_tree_user_node();
        buddy_list_text.clear();
        ChatTest::TearDown();
    }
    // Pushes a 4610 of changer with the document and waits until it was handled.
    bool push_change(const QString& changer, const QString& xml) {
        QByteArray body(52, '\0');
        body.replace(0, changer.toUtf8().size(), changer.toUtf8());
        return push_and_wait(NS_CHANGE_BUDDY, body + xml.toUtf8());
    }
    bool push_and_wait(int command, const QByteArray& body) {
        const int before = handled;
        return peer->push(command, body) &&
               side->pump_until(3000, [&] { return handled > before; });
    }
    QStringList saved_lists() {
        QStringList out;
        for (const TPeerPacket& p : peer->received())
            if (p.command == NS_SAVE_BUDDY_DATA) out << QString::fromUtf8(p.body.mid(52));
        return out;
    }
    QString team_text() const { return TNY_buddy_treeview::node_of(team->Ftreenode)->Text; }

    TOnTreeview tree;
    std::unique_ptr<TNY_buddy_treeview> view;
    TNY_contacts_node* team = nullptr;
    QStringList searched;
    std::vector<TNY_info_message_record> alerts;
    int handled = 0;
};

TEST_F(BuddyChange, OwnChangeFollowedOthersIgnoredAlertRead) {
    const QString level = QString::number(team->Flevel);
    ASSERT_EQ(team_text(), "Team (1)");
    const QString add = QStringLiteral(
                            "<contacts type=\"add_user\">"
                            "<node group=\"Team\" level=\"%1\" id=\"park\"/>"
                            "<node group=\"Team\" level=\"%1\" id=\"choi\"/>"
                            "<node level=\"%1\" id=\"nogroup\"/>"
                            "</contacts>")
                            .arg(level);
    ASSERT_TRUE(push_change("kim", add));
    EXPECT_EQ(searched, QStringList({"choi|"}));
    EXPECT_EQ(team->usercount(), 3);
    EXPECT_EQ(team_text(), "Team (3)");
    ASSERT_TRUE(side->pump_until(3000, [&] { return !saved_lists().isEmpty(); }));
    const QString saved = saved_lists().last();
    EXPECT_TRUE(saved.contains("id=\"park\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("id=\"choi\""));
    EXPECT_EQ(buddy_list_text, saved.trimmed());

    // Another user's change of this tree is dropped: lee keeps node and row.
    const QString del = QStringLiteral(
                            "<CONTACTS type=\"DEL_USER\"><NODE group=\"Team\" "
                            "level=\"%1\" id=\"lee\"/></CONTACTS>")
                            .arg(level);
    ASSERT_TRUE(push_change("lee", del));
    EXPECT_EQ(team->usercount(), 3);
    EXPECT_EQ(TNY_buddy_treeview::node_of(team->Ftreenode)->Count(), 3);
    // A document cut short changes nothing either.
    ASSERT_TRUE(push_change("kim", del.left(del.size() - 12)));
    EXPECT_EQ(team->usercount(), 3);
    EXPECT_EQ(saved_lists().size(), 1);
    // The own delete removes lee's row and node and saves again.
    ASSERT_TRUE(push_change("kim", del));
    EXPECT_EQ(team->usercount(), 2);
    EXPECT_EQ(TNY_buddy_treeview::node_of(team->Ftreenode)->Count(), 2);
    EXPECT_EQ(team_text(), "Team (2)");
    ASSERT_TRUE(side->pump_until(3000, [&] { return saved_lists().size() == 2; }));
    EXPECT_FALSE(saved_lists().last().contains("id=\"lee\""));

    // A link alert in two languages, read for the English interface.
    update_config([](TNY_dadi_config& c) { c.Env_language_name = "ENGLISH"; });
    TNY_link_alert_fields f;
    f.command = LINK_ALERT_DADI_NEW;
    f.sysname = "결재|Approval";
    f.subject = "요청|Request";
    f.contents = "본문|Body";
    f.link_opt = "MLN=KO|EN";
    f.send_date = "20260303120000";
    ASSERT_TRUE(push_and_wait(f.command, make_link_alert_packet(f).mid(8)));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].sysname, "Approval");
    EXPECT_EQ(alerts[0].subject, "Request");
    EXPECT_EQ(alerts[0].contents, "Body");

    // The new buddies picked by id fill a link's destination values.
    TNY_select_users_list picked;
    make_select_users_of_ids(&picked, "park|choi|nobody|");
    ASSERT_EQ(picked.size(), 2u);
    TNY_url_params_item params;
    const QString url = "https://x/?to=(%DEST_USER_ID%)&n=(%DEST_USER_NAME%)";
    fill_dest_url_params("CLEAR", params, url, ";", nullptr);
    for (const TNY_select_users* u : picked) fill_dest_url_params("ASSIGN", params, url, ";", u);
    fill_dest_url_params("LAST", params, url, ";", nullptr);
    EXPECT_EQ(params.user_id, "choi;park");
    EXPECT_EQ(params.user_name, "CHOI;" + picked[0]->user_name);
    free_ny_select_users(&picked);
}

}  // namespace
