// The buddy tree built from the contacts answer and its cache, against the PS peer.
#include "trees/buddy_tree.h"

#include <QFile>
#include <QJsonDocument>

#include "model/contacts_node_search.h"
#include "platform/event_wait.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_tree_cache.h"
#include "trees_fixture.h"

namespace {

// A contacts answer with a chat part (two groups, members, an outside person) and a
// call-address part (one group with a member), under the hashes given.
QByteArray contacts_answer(const QString& call_hash) {
    // The data holds traps for the build: g2 stands before g1 although its item_seq is higher,
    // "nobody" gets no entry in the registry, and the outside person stands beside the groups,
    // tied to g1 by upper_g_id alone. The doubled backslashes make the decoded memo hold the
    // characters \r\n, not a real line break.
    const QString text = QStringLiteral(R"({"data":{"hash":{"addr_hash":"A1","call_hash":"%1"},
  "contacts":[
   {"chat":{"chat":[
     {"gubun":"3","g_depth":1,"item_seq":2,"id":"g2","upper_g_id":"chat","name":"Team",
      "subArray":[{"gubun":"0","g_depth":2,"item_seq":1,"id":"m1","upper_g_id":"g2",
                   "u_id":"kim","f_status":"A","memo":"a\\r\\nb"},
                  {"gubun":"0","g_depth":2,"item_seq":2,"id":"m9","upper_g_id":"g2",
                   "u_id":"nobody"}]},
     {"gubun":"3","g_depth":1,"item_seq":1,"id":"g1","upper_g_id":"chat","name":"Friends"},
     {"gubun":"1","g_depth":2,"item_seq":1,"id":"o1","upper_g_id":"g1","name":"Outside"}]}},
   {"callAddress":{"callAddress":[
     {"gubun":"3","g_depth":1,"item_seq":1,"id":"c1","upper_g_id":"callAddress","name":"Calls",
      "subArray":[{"gubun":"0","g_depth":2,"item_seq":1,"id":"m2","upper_g_id":"c1",
                   "u_id":"lee"}]}]}}]}})")
                             .arg(call_hash);
    return text.toUtf8();
}

class BuddyTree : public TreesTest {
protected:
    void SetUp() override {
        TreesTest::SetUp();
        // Only two kinds are switched on. The stored hash "0" differs from the "H1" of the answer,
        // so a first login takes the call-address part from the answer and not from the cache.
        update_config([](TNY_dadi_config& c) {
            c.Env_contacts_chat = true;
            c.Env_contacts_callAddress = true;
            c.Env_contacts_chat_latest = c.Env_contacts_call_latest = "0";
        });
        // The lambda reads the answer member at each request, so a test can change it between two
        // logins. Other commands get one profile for each id asked, named by the id in capitals.
        respond = [this](const TPsPeerRequest& r) {
            if (r.command == 6201) return std::vector<TPsPeerReply>{{6201, answer}};
            QList<QByteArray> people;
            for (const QString& id : r.ids()) people << person(id, id.toUpper());
            return std::vector<TPsPeerReply>{{r.command, ps_xml_reply(people)}};
        };
        ctx.calls.buddy.expand_row = [this](TNY_tree_row* row, bool) {
            expanded << static_cast<TNY_ps_tree_node*>(row)->Model->Fcode;
        };
        // The finish of a build adds one spacer row, so this number tells how many builds were
        // installed.
        ctx.calls.buddy.add_spacer_row = [this] { ++spacers; };
    }

    // One login: the request, the profiles of the members, the build and its finish.
    void login() {
        // The order matters: the answer must be there before the build, and the profiles too,
        // because a member without a registry entry gets no node.
        ASSERT_TRUE(tree.PL_get_user_buddy());
        search.PL_search_ps(6006, true, 0, false, {}, upict_none, {}, "kim|lee");
        tree.PL_build_user_buddy(true, true, true);
        // Waits up to 500 x 10 ms, about 5 seconds. The finish is posted to this thread, so the
        // wait has to let the event loop run.
        for (int i = 0; i < 500 && ctx.build_running.load(); ++i) delay(10);
        ASSERT_FALSE(ctx.build_running.load());
    }

    QStringList top_captions() const {
        QStringList out;
        // A row without a node, such as a plain text row, is listed by its own text.
        for (const auto& n : buddy_view.roots()) out << (n->Model ? n->Model->Fcaption : n->Text);
        return out;
    }
    QStringList kind_children(const QString& kind) const {
        QStringList out;
        // A missing kind and a kind without children both give an empty list. A test that must
        // tell them apart has to look at the model itself.
        if (TNY_contacts_node* k = self_tree_user_node->find_child_node(kind))
            for (const TNY_contacts_node* n : k->subitems()) out << n->Fcode;
        return out;
    }

    QByteArray answer = contacts_answer("H1");
    TNY_buddy_tree tree{ctx, search};
    QStringList expanded;
    int spacers = 0;
};

TEST_F(BuddyTree, RequestTextAndKindOrder) {
    QString kinds;
    update_config([](TNY_dadi_config& c) { c.Env_contacts_call_latest = "H0"; });
    // The out parameter is written anew by each call: the second result below holds two kinds, not
    // nine.
    EXPECT_EQ(PL_create_contacts_json(true, true, true, true, true, true, true, kinds),
              R"({"type":"contacts","data":{"reg_u_id":"me","addr_hash":"0",)"
              R"("call_hash":"H0","consult_hash":""}})");
    EXPECT_EQ(kinds, "callcenter,chat,coop,share,agile,dept,callAddress");
    // Only the fourth and seventh flags are set. The order of the kinds is fixed by the function,
    // not by the flags: coop comes third in the full list but is not the third flag. consult_hash
    // drops out here, while addr_hash stays.
    EXPECT_EQ(PL_create_contacts_json(false, false, false, true, false, false, true, kinds),
              R"({"type":"contacts","data":{"reg_u_id":"me","addr_hash":"0","call_hash":"H0"}})");
    EXPECT_EQ(kinds, "coop,callAddress");
}

TEST_F(BuddyTree, TopLevelOrderMemoAndMembersWithoutEntries) {
    // The registry lock is held while the entry is added and while the build below reads the
    // registry.
    TNY_registry_lock l;
    auto* kim = new TNY_contacts_item;
    kim->user_id = "kim";
    kim->user_name = "Kim";
    register_contacts_item(kim, false);
    const QString def = dictionary_text(8100014);
    // The item_seq values cover a number, a number as text, a duplicate and a missing one. The
    // default group comes in lower case with a high number, to show that it is known by its name,
    // whatever the case of its letters.
    const QString part = QString(R"({"contacts":[{"chat":{"chat":[
        {"gubun":"3","item_seq":2,"id":"s2","name":"b"},
        {"gubun":"3","item_seq":1,"id":"s1b","name":"B"},
        {"gubun":"3","id":"none","name":"a"},
        {"gubun":"3","item_seq":"1","id":"s1a","name":"a"},
        {"gubun":"3","item_seq":9,"id":"def","name":"%1"},
        {"gubun":"0","id":"m1","upper_g_id":"s2","u_id":"kim","memo":"a\\r\\nb"},
        {"gubun":"0","id":"m2","upper_g_id":"s2","u_id":"ghost"},
        {"gubun":"7","id":"skip"}]}}]})")
                             .arg(def.toLower());
    TNY_contacts_node root;
    TNY_outside_entries outside;
    const QString members = PL_make_user_buddy_json(
        &root, "chat", QJsonDocument::fromJson(part.toUtf8()).object(), false, "me", outside);
    QStringList order;
    for (const TNY_contacts_node* n : root.subitems()) order << n->Fcode;
    // The default group leads in spite of its 9. s1a and s1b share 1, so their names decide
    // without regard to case, "a" before "B". s2 follows with 2, and the group without a number
    // comes last.
    EXPECT_EQ(order, QStringList({"def", "s1a", "s1b", "s2", "none"}));
    // The ghost stays in the list of ids although it has no node, so its profile can still be
    // asked for on a later login.
    EXPECT_EQ(members, "kim|ghost|");
    // The decoded memo holds a backslash with r and a backslash with n as plain characters, and
    // both pairs are taken out.
    EXPECT_EQ(kim->user_memo, "ab");
    ASSERT_EQ(root.find_child_node("s2")->count(), 1);  // the ghost has no node
    EXPECT_TRUE(QFile::exists(contacts_cache_path("me", "chat_user.dat")));
    EXPECT_EQ(read_contacts_cache(contacts_cache_path("me", "chat_user.dat")), "kim|ghost|");
}

TEST_F(BuddyTree, LoginsBuildFromTheAnswerThenFromTheCache) {
    login();
    EXPECT_EQ(top_captions().mid(0, 2),
              QStringList({dictionary_text(8000271), dictionary_text(8000592)}));
    EXPECT_EQ(kind_children("callAddress"), QStringList({"c1"}));
    TNY_contacts_node* team = self_tree_user_node->find_code("g2");
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->count(), 1);  // kim; "nobody" is not in the registry
    EXPECT_TRUE(expanded.contains("chat"));
    EXPECT_EQ(spacers, 1);
    // Each part leaves two files: its JSON and the bar-separated ids of its members. A login from
    // the cache needs both, the ids to fetch the profiles and the JSON to build the nodes.
    for (const char* f :
         {"me_chat.dat", "me_chat_user.dat", "me_callAddress.dat", "me_callAddress_user.dat"})
        EXPECT_TRUE(QFile::exists(folder_tree().contacts_dir + f)) << f;
    // The part is cached as the answer held it, spacing included.
    const auto cached = read_contacts_cache(folder_tree().contacts_dir + "me_callAddress.dat");
    ASSERT_TRUE(cached.has_value());
    EXPECT_TRUE(cached->startsWith("{\"callAddress\":[\n"));
    EXPECT_TRUE(QString::fromUtf8(answer).contains(*cached));
    // The hash is kept in the running config and in the stored one, there under a key ending in
    // the user id, so each user has his own.
    EXPECT_EQ(config()->Env_contacts_call_latest, "H1");
    EXPECT_EQ(config()->ReadString("contacts", "contacts_call_latest_me", {}), "H1");

    // Second login, same call_hash: the part comes from the cache after a 6006 for its ids.
    // (6006 goes on the wire as 6005.)
    const auto before = sent(6005).size();
    // The caption changes but the hash does not. That tells the sources apart: "Calls" can come
    // only from the cache, "Changed" only from the answer.
    answer = contacts_answer("H1").replace("\"Calls\"", "\"Changed\"");
    login();
    const auto searches = sent(6005);
    // Two searches are new: the one login() sends itself for kim and lee, and after it the one of
    // the tree for the ids in the cached member list, which is lee alone.
    ASSERT_EQ(searches.size(), before + 2);
    EXPECT_EQ(searches.back().ids(), QStringList({"lee"}));
    EXPECT_EQ(self_tree_user_node->find_code("c1")->Fcaption, "Calls");
    EXPECT_TRUE(sent(6201).back().text.contains(R"("call_hash":"H1")"));

    // Cache gone: the part is empty once, the hash reset, and the next login fetches it.
    QFile::remove(folder_tree().contacts_dir + "me_callAddress.dat");
    // The hash still matches, so the build turns to a file that is gone. Resetting the hash to "0"
    // is what gets the user out of this: at the next login "0" differs from "H1" and the answer is
    // used. Without it the part would stay empty at each login.
    login();
    EXPECT_TRUE(kind_children("callAddress").isEmpty());
    EXPECT_EQ(config()->Env_contacts_call_latest, "0");
    login();
    EXPECT_EQ(kind_children("callAddress"), QStringList({"c1"}));
}

TEST_F(BuddyTree, BrokenCacheOrAnswerLeavesTheKindNodes) {
    login();
    QFile f(folder_tree().contacts_dir + "me_callAddress.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file that cannot be decoded has to end like a missing one, with an empty kind and no
    // failed build.
    f.write("@@not base64@@\n");
    f.close();
    login();
    EXPECT_TRUE(kind_children("callAddress").isEmpty());
    // The answer is cut off and does not parse. The two kinds that are switched on, chat and
    // callAddress, still get their nodes.
    answer = "{\"data\": [";
    login();
    EXPECT_EQ(self_tree_user_node->count(), 2);
}

TEST_F(BuddyTree, ASecondBuildWhileOneRunsDoesNothing) {
    ASSERT_TRUE(tree.PL_get_user_buddy());
    tree.PL_build_user_buddy(true, true, false);
    // The first build has set build_running by now, so this call must return without starting
    // another.
    tree.PL_build_user_buddy(true, true, false);
    for (int i = 0; i < 500 && ctx.build_running.load(); ++i) delay(10);
    // Gives a wrongly started second build time to post its finish, which would raise the spacers
    // to 2.
    delay(50);
    EXPECT_EQ(spacers, 1);
}

// A logout while a build runs: the build ends before the entries go, its model is freed, and
// its finish (posted or still to come) installs nothing on the freed entries.
// The login's request check may come while the tree is still being built (a large list): the
// default group and the chat node's rows wait for the build, which has the model they need.
TEST_F(BuddyTree, ARequestCheckDuringTheBuildMakesTheDefaultGroupAtItsEnd) {
    int groups_sent = 0;
    ctx.calls.ns.send_json_cmd = [&](int command, const QString&) {
        // Adds 1 for the command that creates a group and 0 for others.
        groups_sent += command == 4850;
        return true;
    };
    QStringList deleted;
    ctx.calls.buddy.delete_group_row = [&](TNY_contacts_node* node, const QString&) {
        deleted << node->Fcode;
    };
    ASSERT_TRUE(tree.PL_get_user_buddy());
    search.PL_search_ps(6006, true, 0, false, {}, upict_none, {}, "kim|lee");
    tree.PL_build_user_buddy(true, true, true);
    // Makes sure the case is really met: with the build already over, the check below would do its
    // work at once and prove nothing about waiting.
    ASSERT_TRUE(ctx.build_running.load());
    // The object is a temporary and is gone at the end of this statement, while the work it leaves
    // behind runs when the build finishes. That work must therefore not depend on the object.
    TNY_buddy_requests(ctx, search).PL_data_velmor_buddy_request_check();
    for (int i = 0; i < 500 && ctx.build_running.load(); ++i) delay(10);
    ASSERT_FALSE(ctx.build_running.load());
    ASSERT_TRUE(self_tree_user_node);
    EXPECT_TRUE(self_tree_user_node->find_group_node(dictionary_text(8100014), 0));
    // Exactly one send: the group is made neither during the build nor twice at its end. The
    // waiting request is used up, which is why the login below sends nothing more.
    EXPECT_EQ(groups_sent, 1);
    EXPECT_EQ(deleted, QStringList{"chat"});
    // A later build does not make it again.
    login();
    EXPECT_EQ(groups_sent, 1);
}

TEST_F(BuddyTree, ALogoutWhileABuildRunsInstallsNothingOnTheFreedEntries) {
    ASSERT_TRUE(tree.PL_get_user_buddy());
    search.PL_search_ps(6006, true, 0, false, {}, upict_none, {}, "kim|lee");
    tree.PL_build_user_buddy(true, true, false);
    ASSERT_TRUE(ctx.free_buddy_model);
    // The model goes before the entries because its nodes and the running build refer to them. The
    // other order would leave the build reading freed entries.
    ctx.free_buddy_model();
    free_all_contacts_items();
    // No event has been handled since the call, so the build was ended inside free_buddy_model and
    // not by its posted finish.
    EXPECT_FALSE(ctx.build_running.load());
    delay(100);  // the posted finish, if any, runs here
    EXPECT_EQ(self_tree_user_node, nullptr);
    EXPECT_EQ(spacers, 0);
    EXPECT_EQ(buddy_view.count(), 0);
    // The next login builds as ever.
    login();
    // This is the first spacer of the whole test, so the stopped build added none, not even late.
    EXPECT_EQ(spacers, 1);
}

TEST_F(BuddyTree, ExpandedGroupsAndTheHangulFilter) {
    login();
    // g1 is opened and closed again, so only g2 stays remembered. "nochat" is the code of no group
    // in the answer and must lead to no row.
    tree.PL_set_expand_buddy_group("g1", true);
    tree.PL_set_expand_buddy_group("g2", true);
    tree.PL_set_expand_buddy_group("g1", false);
    tree.PL_set_expand_buddy_group("nochat", true);
    // The login has already recorded rows it opened, such as chat. They would mix with the ones
    // checked here.
    expanded.clear();
    tree.PL_auto_expand_buddy_group();
    EXPECT_EQ(expanded, QStringList({"g2"}));
    const int rows = buddy_view.count();
    animation.clear();
    // A text that ends past U+DA0C (here in an emoji's second half) waits.
    tree.PL_filter_user_buddy(QString::fromUtf8("\xea\xb9\x80\xf0\x9f\x98\x80"));  // "김😀"
    EXPECT_TRUE(animation.isEmpty());
    tree.PL_filter_user_buddy("KIM");
    EXPECT_EQ(animation, QStringList({"off"}));
    EXPECT_LT(buddy_view.count(), rows);
}

// The build task makes the search index with the tree: once the tree is in, the first
// keystroke walks nothing and makes no text on the window thread.
TEST_F(BuddyTree, TheSearchIndexComesWithTheBuiltTree) {
    login();
    const TNY_contacts_search_index* index = self_tree_user_node->search_index();
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(index->is_current());
    // Both counters are read before the first key, so any work done by the filter itself shows as
    // a difference.
    const int texts = index->keys_made(), walks = index->full_rebuilds();
    EXPECT_GT(texts, 0);
    tree.PL_filter_user_buddy("KIM");
    // Equal counts mean that the filter used the texts made by the build task and walked no tree
    // of its own.
    EXPECT_EQ(index->keys_made(), texts);
    EXPECT_EQ(index->full_rebuilds(), walks);
}

// A key typed while the build task makes a new tree and its index is answered at once from the
// tree shown; the new tree comes in indexed and answers the same key alike.
TEST_F(BuddyTree, AKeyDuringARebuildSearchesTheTreeShown) {
    login();
    const auto kim_shown = [&] {
        bool found = false;
        buddy_view.for_each([&](const TNY_ps_tree_node* n) {
            // A row may hold the entry directly or through its node, so both ways are tried. Rows
            // with neither, such as group rows, are passed over.
            const TNY_contacts_item* u = n->User ? n->User : n->Model ? n->Model->Fdata : nullptr;
            found = found || (u && u->user_id == "kim");
        });
        return found;
    };
    // Kept only to compare addresses. After the swap the old tree may be freed, so it must not be
    // read through this pointer.
    const TNY_contacts_node* shown = self_tree_user_node;
    tree.PL_build_user_buddy(false, false, false);
    ASSERT_TRUE(ctx.build_running.load());
    tree.PL_filter_user_buddy("KIM");  // the new tree comes in through the event loop only
    // The filter must not wait for the build or swap the tree: the old one stays the model while
    // the key is answered from it.
    EXPECT_EQ(self_tree_user_node, shown);
    EXPECT_TRUE(kim_shown());
    for (int i = 0; i < 500 && ctx.build_running.load(); ++i) delay(10);
    ASSERT_FALSE(ctx.build_running.load());
    // The old tree is still shown while the new one is made, so the two cannot share an address
    // and the comparison is sound.
    ASSERT_NE(self_tree_user_node, shown);
    const TNY_contacts_search_index* index = self_tree_user_node->search_index();
    ASSERT_NE(index, nullptr);
    // Read after the swap, from the index of the new tree. The count of the old index would say
    // nothing here.
    const int walks = index->full_rebuilds();
    tree.PL_filter_user_buddy("KIM");
    EXPECT_TRUE(kim_shown());
    EXPECT_EQ(index->full_rebuilds(), walks);  // no whole walk of the tree on the window thread
}

TEST_F(BuddyTree, AnInitialConsonantFiltersTheTree) {
    const QString kim = QString::fromUtf8("김민지"), lee = QString::fromUtf8("이영희");
    // The usual reply names people by their ids in capitals. Here the two members get Hangul
    // names, so that syllables and consonants have something to match.
    respond = [&](const TPsPeerRequest& r) {
        if (r.command == 6201) return std::vector<TPsPeerReply>{{6201, answer}};
        QList<QByteArray> people;
        for (const QString& id : r.ids())
            people << person(id, id == u"kim" ? kim : id == u"lee" ? lee : id.toUpper());
        return std::vector<TPsPeerReply>{{r.command, ps_xml_reply(people)}};
    };
    login();
    const auto shown = [this] {
        QStringList ids;
        buddy_view.for_each([&](const TNY_ps_tree_node* n) {
            if (n->User)
                ids << n->User->user_id;
            else if (n->Model && n->Model->Fdata)
                ids << n->Model->Fdata->user_id;
        });
        return ids;
    };
    // Both must be visible before any filter, or a later "not shown" would prove nothing.
    ASSERT_TRUE(shown().contains("kim") && shown().contains("lee"))
        << shown().join(",").toStdString();
    // ㄱ and ㅇ are the first consonants of 김 and 이. 기 is 김 before its final ㅁ is typed, and ㄱㅁ
    // takes the first consonants of 김민. ㅎ finds nobody although 이영희 holds 희, so the consonants are
    // matched from the start of the name.
    const struct {
        const char* typed;
        bool kim, lee;
    } cases[] = {{"ㄱ", true, false},
                 {"ㅇ", false, true},
                 {"기", true, false},
                 {"ㄱㅁ", true, false},
                 {"ㅎ", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        animation.clear();
        tree.PL_filter_user_buddy(QString::fromUtf8(c.typed));
        // One entry for each filter that ran. It also shows that a lone consonant is not held back
        // like the emoji text above.
        EXPECT_EQ(animation, QStringList({"off"}));
        EXPECT_EQ(shown().contains("kim"), c.kim) << shown().join(",").toStdString();
        EXPECT_EQ(shown().contains("lee"), c.lee) << shown().join(",").toStdString();
    }
}

TEST_F(BuddyTree, OpeningAKindRowLoadsItsGroupsAndMembers) {
    update_config([](TNY_dadi_config& c) { c.Env_contacts_coop = true; });
    login();
    // Set only after the login, whose answer has no coop part: the kind node is there but has no
    // groups until its row is opened.
    respond = [](const TPsPeerRequest& r) {
        if (r.command == 6204)
            return std::vector<TPsPeerReply>{{6204, R"({"data":{"coop":[
              {"gubun":"3","g_depth":1,"item_seq":1,"id":"k1","upper_g_id":"coop","name":"Lab",
               "g_code":"D7","c_id":"","org_code":"O1","user_cnt":"3"},
              {"gubun":"0","g_depth":2,"item_seq":1,"id":"km","upper_g_id":"k1","u_id":"park"}]}})"}};
        return std::vector<TPsPeerReply>{{r.command, ps_xml_reply({person("park", "Park")})}};
    };
    TNY_contacts_node* coop = self_tree_user_node->find_child_node("coop");
    ASSERT_NE(coop, nullptr);
    // This call fetches the answer and the next one builds from it, so they must come in this
    // order.
    ASSERT_TRUE(tree.PL_get_user_buddy_tree(coop));
    EXPECT_EQ(sent(6204).back().text, R"({"data":{"g_id":"coop","reg_u_id":"me"},"type":"coop"})");
    tree.PL_make_user_buddy_tree_server(coop);
    // The member ids found in the answer are looked up before their nodes are made; without an
    // entry, park would get no node.
    EXPECT_EQ(sent(6005).back().ids(), QStringList({"park"}));
    TNY_contacts_node* lab = coop->find_child_node("k1");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->Fuser_cnt, 3);
    ASSERT_EQ(lab->count(), 1);
    EXPECT_NE(lab->subitems()[0]->Ftreenode, nullptr);
    // The fields are name, c_id, group id and org_code. The empty c_id is stored as 0.
    EXPECT_EQ(ctx.FC_dept_group_list.value("D7"), "Lab|0|k1|O1");
}

TEST_F(BuddyTree, ARefusedUserIdGetsNoCache) {
    // Put into a file name, this id would lead out of the contacts folder.
    set_own_user_id("../me");
    login();
    // An empty path stands for "no cache": nothing is written and the tree is still built, from
    // the answer alone.
    EXPECT_EQ(contacts_cache_path("../me", "chat.dat"), "");
    EXPECT_TRUE(QDir(folder_tree().contacts_dir).isEmpty());
    EXPECT_EQ(kind_children("callAddress"), QStringList({"c1"}));  // built from the answer
}

TEST_F(BuddyTree, DepartmentListWaitsAtMostItsTime) {
    respond = [](const TPsPeerRequest& r) {
        if (r.command != 6204) return std::vector<TPsPeerReply>{{r.command, {}}};
        // The reply takes 400 ms. A wait of 100 ms must give up and return false, one of 5000 ms
        // must get the answer.
        delay(400);
        return std::vector<TPsPeerReply>{
            {6204, R"({"data":{"dept":[{"gubun":"3","g_code":"D1","name":"Sales","id":"x"}]}})"}};
    };
    tree.dept_wait_ms = 100;
    EXPECT_FALSE(tree.PL_get_dept_group());
    tree.dept_wait_ms = 5000;
    ASSERT_TRUE(tree.PL_get_dept_group());
    tree.PL_read_dept_group();
    // The group has neither c_id nor org_code. The number is stored as 0, and the last field is
    // left out together with its bar.
    EXPECT_EQ(ctx.FC_dept_group_list.value("D1"), "Sales|0|x");
}

}  // namespace
