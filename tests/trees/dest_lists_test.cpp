// The people of chosen buddy rows: filters, the rows never taken, the chat-bot rule, the order.
#include "trees/dest_lists.h"

#include <gtest/gtest.h>

#include "buddy_list_fixture.h"
#include "config/dadi_config.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

class DestLists : public BuddyListTest {
protected:
    static QStringList ids(const std::vector<TNY_contacts_item*>& users) {
        QStringList out;
        for (const TNY_contacts_item* u : users) out << u->user_id;
        return out;
    }
    QStringList collect(const QString& filter, std::vector<const TOnTreeNode*> rows) {
        TNY_registry_lock lock;
        return ids(PL_make_dest_list(filter, rows));
    }
};

TEST_F(DestLists, FiltersKeepOrderAndSkipWhatNoCommandTakes) {
    TNY_contacts_node* team = group("G1", "Team");
    TNY_contacts_node* sub = TNY_contacts_node::add_grop_node(
        "G1a", "Sub", buddy_save, team, 1, 0, nullptr, true, false, true, {}, 0, {});
    TNY_contacts_item* me = buddy(team, "me", "Me", "K0");
    TNY_contacts_item* ann = buddy(team, "ann", "Ann", "K1");
    TNY_contacts_item* bob = buddy(team, "bob", "Bob", "K2");
    TNY_contacts_item* out = buddy(team, "out", "Outside", "K3");
    TNY_contacts_item* cat = buddy(sub, "cat", "Cat", "K4");
    me->user_state = 2;
    ann->user_state = 2;
    bob->user_state = 9;
    cat->user_state = 1;  // away
    out->user_gubun = "4";
    build();
    const TOnTreeNode* team_row = row_of(team);
    ASSERT_TRUE(team_row);
    struct TCase {
        bool all_online;
        const char* filter;
        QStringList want;
    };
    const TCase cases[] = {
        {true, "all", {"me", "ann", "bob", "cat"}}, {true, "online", {"me", "ann", "cat"}},
        {true, "online or noself", {"ann", "cat"}}, {true, "no_offline", {"ann", "cat"}},
        {false, "online", {"me", "ann"}},           {false, "online or noself", {"ann"}},
        {false, "no_offline", {"ann", "cat"}},
    };
    for (const TCase& c : cases) {
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_chat_all_online = c.all_online; });
        QStringList got = collect(c.filter, {team_row});
        QStringList want = c.want;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.filter << " " << c.all_online;
    }
    // A person row chosen before its group comes first and once.
    EXPECT_EQ(collect("all", {row_of(sub)->Item(0), team_row}).front(), "cat");
    EXPECT_EQ(collect("all", {row_of(sub)->Item(0), team_row}).count("cat"), 1);
    // Pending buddies and address-book contacts are not taken as rows of their own.
    ann->user_f_status = "W";
    const TOnTreeNode* ann_row = nullptr;
    for (int i = 0; i < team_row->Count(); ++i)
        if (TNY_buddy_treeview::node_user(team_row->Item(i)) == ann) ann_row = team_row->Item(i);
    ASSERT_TRUE(ann_row);
    EXPECT_TRUE(collect("all", {ann_row}).isEmpty());
}

TEST_F(DestLists, TheChatBotGroupCountsAloneButNotBesideOtherRows) {
    TNY_contacts_node* bot = group(velmor_sys_chat_bot.toUtf8().constData(), "Bots");
    TNY_contacts_node* team = group("G1", "Team");
    buddy(bot, "helper", "Helper", "K1");
    buddy(team, "ann", "Ann", "K2");
    build();
    ASSERT_TRUE(row_of(bot) && row_of(team));
    EXPECT_EQ(collect("all", {row_of(bot)}), QStringList({"helper"}));
    EXPECT_EQ(collect("all", {row_of(bot), row_of(team)}), QStringList({"ann"}));
    EXPECT_EQ(collect("all", {row_of(bot)->Item(0), row_of(team)}), QStringList({"ann"}));
}

}  // namespace
