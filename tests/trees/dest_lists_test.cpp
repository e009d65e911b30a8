// The people of chosen buddy rows: filters, the rows never taken, the chat-bot rule, the order.
#include "trees/dest_lists.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <deque>

#include "buddy_list_fixture.h"
#include "config/dadi_config.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/user_names.h"

namespace {

// Builds small buddy and organisation trees in memory, hands chosen rows to the recipient
// collectors and compares the user ids that come back. A buddy test makes its groups and people
// first, then calls build(), and only then asks row_of() for rows; the organisation tests make
// their rows by hand. Server requests go through the hooks of dest_list_calls(), which tests
// replace to record what is asked and to give fixed answers. The row collectors run under
// TNY_registry_lock, and the people are turned into ids before it is released.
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
    // For "all" the state does not matter (bob with 9 is taken), so it is this value that keeps
    // out off the expected lists.
    out->user_gubun = "4";
    build();
    const TOnTreeNode* team_row = row_of(team);
    ASSERT_TRUE(team_row);
    struct TCase {
        bool all_online;
        const char* filter;
        QStringList want;
    };
    // all_online decides whether away counts as online: cat with state 1 passes "online" only when
    // it is set. "no_offline" takes cat under both settings and, like "online or noself", leaves
    // out the own user me.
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
    // cat is reached twice here, once by its own row and once through Team and its subgroup Sub.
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
    // Choosing a single bot instead of its group changes nothing: beside Team, helper is dropped
    // and ann remains.
    EXPECT_EQ(collect("all", {row_of(bot)->Item(0), row_of(team)}), QStringList({"ann"}));
}

// Organisation rows: a department row and its people, rows made as the organisation tree makes
// them (class rows image 0, people image 2), the server's answers recorded.
class OrgDestLists : public DestLists {
protected:
    void SetUp() override {
        DestLists::SetUp();
        // Each request is kept as "command:class:organisation", for example "6015:10:ORG1", and
        // answered with whatever server holds at that moment.
        dest_list_calls().org_group_users = [this](int command, int class_id,
                                                   const QString& org_code) {
            asked << QStringLiteral("%1:%2:%3").arg(command).arg(class_id).arg(org_code);
            return server;
        };
    }
    void TearDown() override {
        // The hook captures this test object, so it must be gone before the object is destroyed.
        dest_list_calls() = TNY_dest_list_calls();
        DestLists::TearDown();
    }
    // The row keeps a pointer to the group item, not a copy, so the item has to stay at its
    // address while the row is in use. A null parent makes a top row.
    TOnTreeNode* department(TOnTreeNode* parent, const char* name, int seq, const char* org) {
        TNY_contacts_group_item& g = items.emplace_back();
        g.Fseq = seq;
        g.Forg_code = org;
        g.FText = name;
        TOnTreeNode* row = org_tree.Items.AddChild(parent, name);
        row->SetData(&g);
        row->ImageIndex = 0;
        return row;
    }
    TOnTreeNode* person(TOnTreeNode* parent, TNY_contacts_item* u) {
        TNY_contacts_group_item& g = items.emplace_back();
        g.Fuser_item = u;
        TOnTreeNode* row = org_tree.Items.AddChild(parent, u->user_name);
        row->SetData(&g);
        row->ImageIndex = 2;
        return row;
    }
    QStringList org_collect(const QString& filter, std::vector<const TOnTreeNode*> rows) {
        TNY_registry_lock lock;
        return ids(PL_make_org_dest_list({filter, QStringLiteral("ORG0"), false}, rows));
    }

    TOnTreeview org_tree;
    // A deque, because appending to it never moves the items the rows already point to; a vector
    // could reallocate.
    std::deque<TNY_contacts_group_item> items;
    std::vector<TNY_contacts_item*> server;
    QStringList asked;
};

TEST_F(OrgDestLists, LoadedPeopleComeDirectlyAndPartlyLoadedGroupsAskTheServerByFilter) {
    TOnTreeNode* top = department(nullptr, "Company", 1, "ORG1");
    TOnTreeNode* sales = department(top, "Sales", 10, "ORG1");
    TNY_contacts_item* ann = user("ann", "Ann");
    TNY_contacts_item* bob = user("bob", "Bob");
    TNY_contacts_item* cat = user("cat", "Cat");
    ann->user_state = 2;
    bob->user_state = 9;
    person(sales, ann);
    person(sales, bob);
    // Only loaded people: no request.
    EXPECT_EQ(org_collect("all", {sales}), QStringList({"ann", "bob"}));
    EXPECT_EQ(org_collect("online", {sales}), QStringList({"ann"}));
    EXPECT_TRUE(asked.isEmpty());
    // A sub-department makes the content partial: the server is asked for the rest, by
    // filter, and a person the tree already gave comes once.
    department(sales, "Inside", 11, "");
    server = {cat, ann};
    struct TCase {
        const char* filter;
        const char* request;
    };
    // Each filter maps to one command: 6015 for "all", 6017 for both online filters, 6018 for
    // "no_offline". The class number 10 and the code ORG1 come from the Sales row.
    for (const TCase& c :
         {TCase{"all", "6015:10:ORG1"}, TCase{"online", "6017:10:ORG1"},
          TCase{"online or noself", "6017:10:ORG1"}, TCase{"no_offline", "6018:10:ORG1"}}) {
        asked.clear();
        const QStringList got = org_collect(c.filter, {sales});
        EXPECT_EQ(asked, QStringList({c.request})) << c.filter;
        EXPECT_EQ(got.count("ann"), 1) << c.filter;
        EXPECT_TRUE(got.contains("cat")) << c.filter;
    }
    // An empty department of a row without its own organisation code takes the tree's.
    TOnTreeNode* empty = department(top, "Empty", 12, "");
    asked.clear();
    server = {cat};
    // A department with no rows below it counts as not loaded, so the server is asked for its
    // people.
    EXPECT_EQ(org_collect("all", {empty}), QStringList({"cat"}));
    EXPECT_EQ(asked, QStringList({"6015:12:ORG0"}));
    // A top row without a group code is not taken; a person row passes the filter.
    asked.clear();
    EXPECT_TRUE(org_collect("all", {top}).isEmpty());
    // Item(1) is bob with state 9, who is filtered out; ann passes with state 2. Person rows are
    // settled from the tree alone, so asked stays empty.
    EXPECT_EQ(org_collect("no_offline", {sales->Item(1), sales->Item(0)}), QStringList({"ann"}));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DestLists, BuddyGroupsWithoutMemberRowsAreAskedFromTheServerByKind) {
    TNY_contacts_node* team = group("G1", "Team");
    buddy(team, "ann", "Ann", "K1");
    TNY_contacts_node* coop = group("C1", "Coop");
    coop->Fcontacts_type = "coop";
    TNY_contacts_node* share = group("S1", "Share");
    // The kind is in upper case here but is expected under the key "share" in the request, so
    // letter case must not matter.
    share->Fcontacts_type = "SHARE";
    TNY_contacts_node* other = group("D1", "Dept");
    other->Fcontacts_type = "dept";
    user("zed", "Zed");
    user("yan", "Yan");
    build();
    QStringList sent, searched;
    dest_list_calls().buddy_group_members = [&](const QString& json) {
        sent << json;
        // ann repeats a person whom the Team row already gives, and nobody is an id without a
        // contact, which must be left out of the result.
        return QStringLiteral(R"({"data":{"users":["zed","ann","nobody"]}})");
    };
    dest_list_calls().search_users = [&](const QString& ids) { searched << ids; };
    const auto buddy_collect = [&](std::vector<const TOnTreeNode*> rows, bool all) {
        TNY_registry_lock lock;
        return ids(PL_make_buddy_dest_list(rows, all));
    };
    // Rows are walked last chosen first; the server's people follow, each once.
    EXPECT_EQ(buddy_collect({row_of(coop), row_of(share), row_of(other), row_of(team)}, true),
              QStringList({"ann", "zed"}));
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject request = QJsonDocument::fromJson(sent[0].toUtf8()).object();
    EXPECT_EQ(request.value("type").toString(), "all");
    const QJsonObject data = request.value("data").toObject();
    EXPECT_EQ(data.value("coop").toArray(), QJsonArray({"C1"}));
    EXPECT_EQ(data.value("share").toArray(), QJsonArray({"S1"}));
    // A kind with no chosen group gets no key at all, not an empty array, and "dept" is not a kind
    // the server is asked for.
    EXPECT_FALSE(data.contains("agile"));
    EXPECT_FALSE(data.contains("dept"));
    EXPECT_EQ(data.value("reg_u_id").toString(), "me");
    EXPECT_EQ(searched, QStringList({"zed|ann|nobody"}));
    // Groups of other kinds only: nothing is sent, nothing added.
    sent.clear();
    EXPECT_TRUE(buddy_collect({row_of(other)}, false).isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    // An entry is a kind and a code joined by a bar. With the flag false the request's type is
    // "one" instead of "all".
    EXPECT_EQ(QJsonDocument::fromJson(PL_buddy_dest_json({"agile|A1"}, false).toUtf8())
                  .object()
                  .value("type")
                  .toString(),
              "one");
    // The hooks refer to local variables of this test, so they are put back while those still
    // exist.
    dest_list_calls() = TNY_dest_list_calls();
}

TEST_F(DestLists, RecipientTextsPutEarlierIdsFirstWithoutDuplicates) {
    user("a", "A");
    TNY_contacts_item* b = user("b", "B");
    TNY_contacts_item* c = user("c", "C");
    TNY_contacts_item* me = user("me", "Me");
    TNY_contacts_item* all = user("org", "Org");
    all->user_group_code = "SEND_ORG_ALL";
    // The earlier text "a|b|" stays in front; of c and b only c is new, so the result grows by
    // "c|".
    EXPECT_EQ(PL_get_users_dropdwon({c, b}, false, "a|b|"), "a|b|c|");
    // With nothing earlier, me and the SEND_ORG_ALL contact are dropped, and c before b in the
    // input comes out as b before c.
    EXPECT_EQ(PL_get_users_dropdwon({c, me, b, all}, false, {}), "b|c|");
    EXPECT_EQ(PL_get_users_dropdwon({c, me}, true, "me"), "me|c|");
    // A missing final bar is added even when no users are given.
    EXPECT_EQ(PL_get_users_dropdwon({}, false, "a|b"), "a|b|");
}

}  // namespace
