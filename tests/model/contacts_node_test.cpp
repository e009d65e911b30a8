// The buddy tree model: ownership and refused adds, moves, order numbers, counts, the deep
// finds, deletes with their back-links, the snapshot, and the projection into a tree view.
#include "model/contacts_node.h"

#include <gtest/gtest.h>

#include <QHash>
#include <atomic>
#include <thread>

#include "core/personal_filter.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node_search.h"
#include "model/friends.h"
#include "model/model_fixture.h"
#include "model/ps_tree.h"
#include "treenodes/tree_nodes.h"

namespace {

class ContactsNode : public ModelTest {
protected:
    TNY_contacts_node root;

    TNY_contacts_node* group(TNY_contacts_node* parent, const QString& code, int order = 0) {
        return TNY_contacts_node::add_grop_node(code, code, buddy_save, parent, parent->Flevel + 1,
                                                order, nullptr, false, false, false, {}, 0, {});
    }
    TNY_contacts_node* user(TNY_contacts_node* parent, const QString& id, int state = 1,
                            const QString& name = {}) {
        TNY_contacts_item* e = find_contacts_item_of_id(id);
        if (!e) e = add_user(id, name.isEmpty() ? id : name);
        e->user_state = state;
        return TNY_contacts_node::add_grop_node(id, {}, buddy_save, parent, parent->Flevel + 1, 0,
                                                e, false, false, false, {}, 0, {});
    }
    static QStringList codes(const TNY_contacts_node* n) {
        QStringList out;
        for (const TNY_contacts_node* c : n->subitems()) out << c->Fcode;
        return out;
    }
};

TEST_F(ContactsNode, AddRefusesASecondNodeOfOneUserAndLinksTheEntry) {
    TNY_contacts_node* g = group(&root, "G1");
    TNY_contacts_node* kim = user(g, "kim");
    ASSERT_NE(kim, nullptr);
    EXPECT_EQ(user(g, "kim"), nullptr);  // refused and freed (ASan checks the leak)
    EXPECT_NE(user(g, "lee"), nullptr);
    EXPECT_NE(user(&root, "kim"), nullptr);  // another parent takes it
    EXPECT_EQ(codes(g), QStringList({"kim", "lee"}));
    EXPECT_EQ(kim->Fseq, 0);
    EXPECT_EQ(kim->Fu_id, "kim");
    EXPECT_EQ(find_contacts_item_of_id("kim")->Fcontacts_nodes.count(), 2);
    EXPECT_TRUE(user_friends().find_user("kim").has_value());
    EXPECT_FALSE(root.Add(g));  // already a child
    EXPECT_FALSE(root.Add(nullptr));

    // An address-book contact and a no-friends build stay out of the friend set.
    TNY_contacts_item* book = add_user("book");
    book->user_gubun = "4";
    TNY_contacts_node::add_grop_node("book", {}, buddy_save, g, 2, 0, book, false, false, false, {},
                                     0, {});
    EXPECT_FALSE(user_friends().find_user("book").has_value());
}

TEST_F(ContactsNode, MoveToSwapsSiblingsOrMovesIntoAGroup) {
    TNY_contacts_node* a = group(&root, "A");
    TNY_contacts_node* b = group(&root, "B");
    TNY_contacts_node* c = group(&root, "C");
    EXPECT_TRUE(c->MoveTo(a, false));
    EXPECT_EQ(codes(&root), QStringList({"C", "A", "B"}));
    EXPECT_EQ(c->Fseq, 0);
    EXPECT_EQ(a->Fseq, 2);

    EXPECT_TRUE(b->MoveTo(a, true));
    EXPECT_EQ(codes(&root), QStringList({"C", "A"}));
    EXPECT_EQ(b->Fparent, a);
    EXPECT_EQ(b->Flevel, a->Flevel + 1);
    EXPECT_EQ(b->Fseq, 0);

    // Refused: into itself or its own subtree, across parents, without a parent.
    TNY_contacts_node* d = group(b, "D");
    EXPECT_FALSE(a->MoveTo(d, true));
    EXPECT_FALSE(a->MoveTo(a, true));
    TNY_contacts_node* e = group(c, "E");
    d->Flevel = e->Flevel;
    EXPECT_FALSE(d->MoveTo(e, false));
    EXPECT_FALSE(root.MoveTo(a, true));
    EXPECT_EQ(codes(b), QStringList({"D"}));
}

TEST_F(ContactsNode, ModifyOrderRenumbersGroupsOnly) {
    struct Case {
        int src, tgt;
        std::vector<int> want;
    };
    for (const Case& k :
         {Case{5, 2, {3, 4, 5, 2}}, Case{2, 5, {5, 2, 3, 4}}, Case{3, 3, {2, 3, 4, 5}}}) {
        TNY_contacts_node parent;
        for (int order : {2, 3, 4, 5}) group(&parent, QString::number(order), order);
        TNY_contacts_node* u = user(&parent, "kim");
        u->Forder = 5;
        parent.modify_order(k.src, k.tgt);
        std::vector<int> got;
        for (const TNY_contacts_node* n : parent.subitems())
            if (n->Fgroup) got.push_back(n->Forder);
        EXPECT_EQ(got, k.want) << k.src << "->" << k.tgt;
        EXPECT_EQ(u->Forder, 5);
    }
}

TEST_F(ContactsNode, CountsAndDeepFinds) {
    TNY_contacts_node* g = group(&root, "G");
    TNY_contacts_node* inner = group(g, "X");  // a group code equal to a user key further down
    user(inner, "X", 1);
    user(g, "off", kStateOffline);
    user(g, "unknown", -1);
    user(&root, "top", 3);
    inner->Fcontacts_type = "dept";
    EXPECT_EQ(root.online_count(), 2);
    EXPECT_EQ(root.usercount(), 1);
    EXPECT_EQ(g->usercount(), 2);
    EXPECT_EQ(root.count(), 2);

    EXPECT_EQ(root.find_code("X"), inner);
    EXPECT_EQ(root.find_code("top"), nullptr);  // users are not groups
    EXPECT_EQ(root.find_contacts_code("X", "dept"), inner);
    EXPECT_EQ(root.find_contacts_code("X", "chat"), nullptr);
    EXPECT_EQ(root.find_group_node("X", 2), inner);
    EXPECT_EQ(root.find_group_node("X", 3), nullptr);
    // The match inside the group wins over the group itself.
    EXPECT_EQ(TNY_contacts_node::find_parent_node(&root, "X"), inner->subitems()[0]);
    EXPECT_EQ(root.find_user_id("off")->Fcode, "off");
    EXPECT_EQ(g->find_uid("off"), "off");
    EXPECT_EQ(g->find_uid(""), "");
    EXPECT_EQ(g->find_code_user("X"), nullptr);
    EXPECT_EQ(g->find_user_item_target_node("off"), find_contacts_item_of_id("off"));
    EXPECT_EQ(root.get_subitem_text(), QStringLiteral("<>\rG\r"));  // user nodes carry no caption
    QString all;
    root.get_subitem_text_all(all);
    EXPECT_EQ(all, QStringLiteral("G|G\rX|X\r"));
    QStringList group_codes;
    root.get_subitem_code_all(group_codes);
    EXPECT_EQ(group_codes, QStringList({"G", "X"}));
}

TEST_F(ContactsNode, SortPutsUsersFirstAndSurvivesMixedLevels) {
    TNY_contacts_node* g2 = group(&root, "g2");
    TNY_contacts_node* u2 = user(&root, "u2");
    TNY_contacts_node* g1 = group(&root, "g1");
    TNY_contacts_node* u1 = user(&root, "u1");
    g2->Fseq = 5, u2->Fseq = 4, g1->Fseq = 1, u1->Fseq = 2;
    root.Sort();
    EXPECT_EQ(codes(&root), QStringList({"u1", "u2", "g1", "g2"}));
    // Children of several levels compare equal across levels; the sort must stay in bounds.
    for (int i = 0; i < 64; ++i) group(g1, QString::number(i))->Flevel = i % 3;
    g1->Sort();
    EXPECT_EQ(g1->count(), 64);
}

TEST_F(ContactsNode, DeletesKeepBackLinksInStep) {
    TNY_ps_tree view("tree");
    TNY_contacts_node* g = group(&root, "G");
    user(g, "kim");
    user(g, "lee");
    TNY_contacts_node* other = group(&root, "H");
    user(other, "park");
    root.make_user_buddy_treeview(&view, {}, true, false, false, false, false, nullptr, false,
                                  false, false, false);
    TNY_contacts_item* kim = find_contacts_item_of_id("kim");
    ASSERT_EQ(kim->Ftreenode_items.count(), 1);
    const int rows = view.count();

    g->delete_of_user_id("kim");
    EXPECT_EQ(kim->Ftreenode_items.count(), 0);
    EXPECT_EQ(kim->Fcontacts_nodes.count(), 0);
    EXPECT_EQ(view.count(), rows - 1);
    EXPECT_EQ(codes(g), QStringList({"lee"}));

    root.delete_contacts_node();
    EXPECT_EQ(root.count(), 0);
    for (const char* id : {"lee", "park"}) {
        EXPECT_EQ(find_contacts_item_of_id(id)->Fcontacts_nodes.count(), 0) << id;
        EXPECT_EQ(find_contacts_item_of_id(id)->Ftreenode_items.count(), 0) << id;
    }
}

TEST_F(ContactsNode, DeleteBirthdayKeepsThePseudoRowAndTodaysUsers) {
    TNY_contacts_node* birthday = group(&root, velmor_sys_birthday);
    for (const auto& [id, date] : {std::pair{"a", "0101"}, {"b", "0202"}, {"c", "0101"}}) {
        user(birthday, id);
        find_contacts_item_of_id(id)->user_real_birthday = date;
    }
    user(birthday, velmor_sys_birthday);
    birthday->delete_birthday("0101");
    EXPECT_EQ(codes(birthday), QStringList({"a", "c", velmor_sys_birthday}));
}

TEST_F(ContactsNode, SnapshotIsSafeWhileTheMainThreadChangesTheTree) {
    TNY_contacts_node* g = group(&root, "G");
    user(g, "kim");
    const auto snap = root.snapshot();
    ASSERT_EQ(snap.size(), 2u);
    EXPECT_EQ(snap[1].u_id, "kim");
    EXPECT_EQ(snap[1].depth, 2);

    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    std::thread reader([&] {
        while (!stop) {
            for (const auto& n : root.snapshot()) (void)n.code.size();
            ++walks;
        }
    });
    // The reader must be walking before the tree starts changing, or a busy machine lets the
    // whole loop finish before the thread is first scheduled.
    while (walks.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 300; ++i) {
        TNY_contacts_node* t = group(g, QStringLiteral("t%1").arg(i));
        user(t, QStringLiteral("u%1").arg(i % 7));
        if (i % 3 == 0) g->delete_contacts_node();
    }
    stop = true;
    reader.join();
    EXPECT_GT(walks.load(), 0);
}

// ---- the projection ----------------------------------------------------------------------

class TreeView : public ContactsNode {
protected:
    // The search's rule applied plainly to a user with only an id and a name: the name's
    // initial consonants or syllables, or the text in the name or the id, case ignored.
    static bool plainly_matches(const QString& id, const QString& name, const QString& find) {
        const bool by_initials = name.size() >= find.size() &&
                                 TNY_hanguel_splite::Check_SplitJaMo(name.left(find.size()), find);
        return by_initials || name.toUpper().contains(find.toUpper()) ||
               id.toUpper().contains(find.toUpper());
    }
    // Rows point back at entries, which the fixture frees.
    void TearDown() override {
        view.Clear();
        ContactsNode::TearDown();
    }
    TNY_ps_tree view{"tree"};
    void build(const QString& find, bool only_group = false, bool only_chat = false) {
        root.make_user_buddy_treeview(&view, find, false, false, false, false, only_group, nullptr,
                                      only_chat, false, false, false);
    }
    // The rows of a search: user ids and group codes, or the users' ids with their texts.
    QStringList search_rows(const QString& find, bool user_texts) {
        build(find);
        QStringList out;
        view.for_each([&](const TNY_ps_tree_node* n) {
            if (n->User) out << n->User->user_id + (user_texts ? ":" + n->Text : QString());
            if (n->Model && !user_texts) out << QStringLiteral("G:") + n->Model->Fcode;
        });
        return out;
    }
    // sales: kim 김철수, lee 이영희; dev: park 박민수. Returns kim's node.
    TNY_contacts_node* sales_and_dev() {
        TNY_contacts_node* sales = group(&root, "sales");
        TNY_contacts_node* kim = user(sales, "kim", 1, QStringLiteral("김철수"));
        user(sales, "lee", 1, QStringLiteral("이영희"));
        user(group(&root, "dev"), "park", 1, QStringLiteral("박민수"));
        return kim;
    }
    QStringList row_texts() const {
        QStringList out;
        view.for_each([&](const TNY_ps_tree_node* n) {
            out << (n->Model ? QStringLiteral("G:") + n->Model->Fcode : n->Text);
        });
        return out;
    }
};

TEST_F(TreeView, ABuildWithoutChildrenLeavesTheViewAlone) {
    view.add(nullptr, "old", 2, nullptr, 3);
    build({});
    EXPECT_EQ(view.count(), 1);
    EXPECT_EQ(view.TopScrolls, 0);
}

TEST_F(TreeView, RowsMirrorTheTreeAndSearchDropsEmptyGroups) {
    TNY_contacts_node* sales = group(&root, "sales");
    user(sales, "kim", 1, QStringLiteral("김철수"));
    user(sales, "lee", 1, QStringLiteral("이영희"));
    TNY_contacts_node* dev = group(&root, "dev");
    user(dev, "park", 1, QStringLiteral("박민수"));
    group(&root, "empty");
    int recounts = 0;
    view.OnCalculate = [&](TNY_tree_row*, bool) { ++recounts; };

    build({});
    EXPECT_EQ(row_texts().size(), 6);
    EXPECT_TRUE(row_texts().contains("G:empty"));  // no search: empty groups stay
    EXPECT_EQ(recounts, 3);
    EXPECT_EQ(sales->Flevel, 0);
    EXPECT_EQ(sales->subitems()[0]->Flevel, 1);
    EXPECT_EQ(view.TopScrolls, 1);
    EXPECT_FALSE(root.FPaintTreeview);

    struct Case {
        QString find;
        QStringList users;
    };
    for (const Case& k :
         {Case{QStringLiteral("ㄱ"), {"kim"}}, Case{QStringLiteral("ㅂㅁ"), {"park"}},
          Case{QStringLiteral("이영"), {"lee"}}, Case{"PAR", {"park"}}, Case{"nobody", {}}}) {
        build(k.find);
        QStringList users, groups;
        view.for_each([&](const TNY_ps_tree_node* n) {
            if (n->User) users << n->User->user_id;
            if (n->Model) groups << n->Model->Fcode;
        });
        EXPECT_EQ(users, k.users) << k.find.toStdString();
        EXPECT_FALSE(groups.contains("empty")) << k.find.toStdString();
        EXPECT_EQ(groups.size(), k.users.size()) << k.find.toStdString();
        EXPECT_EQ(sales->Ftreenode != nullptr, k.users.contains("kim") || k.users.contains("lee"));
    }
    // Rebuilding leaves each entry with exactly its current row.
    build({});
    EXPECT_EQ(find_contacts_item_of_id("kim")->Ftreenode_items.count(), 1);
}

TEST_F(TreeView, FiltersOfChatPickersAndCopies) {
    TNY_contacts_node* coop = group(&root, "coop");
    user(coop, "a");
    group(&root, "phoneaddr");
    TNY_contacts_node* chat = group(&root, "chat");
    user(chat, "b");
    group(chat, "dept");  // below the top level: shown
    group(&root, velmor_sys_birthday);
    TNY_ps_tree picker("picker");
    root.copy_user_buddy_treeview(&picker, {}, false, false, nullptr);
    QStringList groups;
    picker.for_each([&](const TNY_ps_tree_node* n) {
        if (n->Model) groups << n->Model->Fcode;
    });
    EXPECT_EQ(groups, QStringList({"chat", "dept"}));
    EXPECT_NE(chat->Fseltreenode, nullptr);
    EXPECT_EQ(chat->Ftreenode, nullptr);  // the main rows are untouched
    EXPECT_TRUE(TNY_contacts_node::is_no_expand_user_buddy(root.find_code(velmor_sys_birthday)));
    EXPECT_FALSE(TNY_contacts_node::is_no_expand_user_buddy(chat));

    settings([](TNY_dadi_config& c) { c.Env_display_contacts_type = 1; });
    find_contacts_item_of_id("b")->user_state = kStateOffline;
    build({}, false, false);
    int b_rows = 0, a_rows = 0;
    view.for_each([&](const TNY_ps_tree_node* n) {
        if (n->User) (n->User->user_id == "b" ? b_rows : a_rows)++;
    });
    EXPECT_EQ(b_rows, 0);  // offline users are hidden in this display kind
    EXPECT_EQ(a_rows, 1);
    build({}, true);
    EXPECT_EQ(view.Expands, 1);  // group-only builds expand
}

// The search keeps an index of the tree and of the users' texts between keystrokes; each
// change below must be seen by the next search.
TEST_F(TreeView, SearchSeesEveryChangeOfTheTreeAndOfTheEntries) {
    TNY_contacts_node* kim = sales_and_dev();
    TNY_contacts_node* dev = root.find_code("dev");
    const auto found = [&](const QString& find) { return search_rows(find, false); };
    EXPECT_EQ(found(QStringLiteral("ㄱ")), QStringList({"G:sales", "kim"}));

    // A renamed entry: its old initials no longer match, its new ones do.
    find_contacts_item_of_id("kim")->user_name = QStringLiteral("박철수");
    EXPECT_EQ(found(QStringLiteral("ㄱ")), QStringList());
    EXPECT_EQ(found(QStringLiteral("ㅂ")), QStringList({"G:sales", "kim", "G:dev", "park"}));
    // A field changed in place, and one cleared.
    find_contacts_item_of_id("lee")->user_tel_office = QStringLiteral("02-555-");
    find_contacts_item_of_id("lee")->user_tel_office += QStringLiteral("7788");
    EXPECT_EQ(found("5557788"), QStringList());  // the search looks for the text as typed
    EXPECT_EQ(found("555-77"), QStringList({"G:sales", "lee"}));
    find_contacts_item_of_id("lee")->user_tel_office.clear();
    EXPECT_EQ(found("555-77"), QStringList());

    // A user moved to another group.
    ASSERT_TRUE(kim->MoveTo(dev, true));
    EXPECT_EQ(found(QStringLiteral("ㅂ")), QStringList({"G:dev", "park", "kim"}));
    // A group added with a user of its own, and a user removed.
    TNY_contacts_node* late = group(&root, "late");
    user(late, "pyo", 1, QStringLiteral("표진호"));
    dev->delete_of_user_id("park");
    EXPECT_EQ(found(QStringLiteral("ㅂ")), QStringList({"G:dev", "kim"}));
    EXPECT_EQ(found(QStringLiteral("ㅍ")), QStringList({"G:late", "pyo"}));
    // Rows of the last search are gone from every entry after a full build.
    build({});
    EXPECT_EQ(find_contacts_item_of_id("kim")->Ftreenode_items.count(), 1);
    EXPECT_EQ(find_contacts_item_of_id("pyo")->Ftreenode_items.count(), 1);
    EXPECT_EQ(view.count(), 6);
}

TEST_F(TreeView, SearchByIndexKeepsTheRulesOfTheWalk) {
    TNY_contacts_node* sales = group(&root, "sales");
    TNY_contacts_node* inner = group(sales, "inner");
    user(inner, "kim", 1, QStringLiteral("김철수"));
    TNY_contacts_node* coop = group(&root, "coop");
    user(coop, "kang", 1, QStringLiteral("강민호"));
    user(&root, "koo", 1, QStringLiteral("구자철"));  // a user at the top
    TNY_contacts_item* waiting = find_contacts_item_of_id("kang");
    waiting->user_comp_name = QStringLiteral("ACME");
    find_contacts_item_of_id("kim")->user_comp_name = QStringLiteral("acme korea");

    build(QStringLiteral("ㄱ"));
    QStringList rows;
    view.for_each([&](const TNY_ps_tree_node* n) {
        rows << (n->Model ? QStringLiteral("G:") + n->Model->Fcode : n->User->user_id) +
                    QString::number(view.row_level(n));
    });
    // Nested groups keep their levels; "coop" is left out of a search.
    EXPECT_EQ(rows, QStringList({"G:sales0", "G:inner1", "kim2", "koo0"}));
    EXPECT_EQ(inner->Flevel, 1);
    EXPECT_EQ(coop->Ftreenode, nullptr);

    // The company name counts in the full view only; case is ignored.
    build("acme");
    int users = 0;
    view.for_each([&](const TNY_ps_tree_node* n) { users += n->User != nullptr; });
    EXPECT_EQ(users, 1);
    TNY_ps_tree active("active");
    root.make_user_buddy_treeview_active(&active, "acme", false, false, false, false, false,
                                         nullptr, false, false, false, false);
    EXPECT_EQ(active.count(), 0);
    // Waiting buddies are left out of the active view.
    find_contacts_item_of_id("koo")->user_f_status = QStringLiteral("W");
    root.make_user_buddy_treeview_active(&active, QStringLiteral("ㄱ"), false, false, false, false,
                                         false, nullptr, false, false, false, false);
    QStringList ids;
    active.for_each([&](const TNY_ps_tree_node* n) {
        if (n->User) ids << n->User->user_id;
    });
    EXPECT_EQ(ids, QStringList({"kim"}));
    active.Clear();
    // A text holding the key separator is still matched field by field.
    find_contacts_item_of_id("kim")->user_tel_home = QString(QChar(0xFFFF)) + "x";
    build(QString(QChar(0xFFFF)));
    users = 0;
    view.for_each([&](const TNY_ps_tree_node* n) { users += n->User != nullptr; });
    EXPECT_EQ(users, 1);
}

// The search's quick look at a name's first character lets through every user the
// initial-consonant rule or a field match takes: the rows equal a plain check of each user.
TEST_F(TreeView, SearchMatchesTheRulePlainlyAppliedToEveryUser) {
    const QStringList names = {
        QStringLiteral("김철수"), QStringLiteral("기철"), QStringLiteral("각하"),
        QStringLiteral("가나"),   QStringLiteral("깊은"), QStringLiteral("까치"),
        QStringLiteral("힣힣"),   QStringLiteral("ㄱ자"), QStringLiteral("Kim Lee"),
        QStringLiteral("kong"),   QStringLiteral(" 김"),  QStringLiteral("이영희")};
    TNY_contacts_node* g = group(&root, "all");
    for (int i = 0; i < names.size(); ++i) user(g, QStringLiteral("u%1").arg(i), 1, names[i]);
    for (const QString& find :
         {QStringLiteral("ㄱ"), QStringLiteral("ㄲ"), QStringLiteral("기"), QStringLiteral("김"),
          QStringLiteral("김ㅊ"), QStringLiteral("가"), QStringLiteral("각"), QStringLiteral("ㅏ"),
          QStringLiteral("힣"), QStringLiteral("ㅎ"), QStringLiteral("K"), QStringLiteral("ki"),
          QStringLiteral(" 김"), QStringLiteral("철"), QStringLiteral("ㄱㅊ")}) {
        QStringList expected;
        for (int i = 0; i < names.size(); ++i) {
            const QString id = QStringLiteral("u%1").arg(i);
            if (plainly_matches(id, names[i], find)) expected << id;
        }
        EXPECT_EQ(search_rows(find, false).filter(QStringLiteral("u")), expected)
            << find.toStdString();
    }
}

// A keystroke keeps the rows of the one before that still match and adds the new matches in
// their places: after each one the tree control holds what a fresh build makes, every entry
// is linked to exactly its rows, and a row that still matches is the same row.
TEST_F(ContactsNode, KeystrokesKeepTheRowsThatStillMatch) {
    TNY_contacts_node* sales = group(&root, "sales");
    user(sales, "kim", 1, QStringLiteral("김철수"));
    user(sales, "kang", 1, QStringLiteral("강민호"));
    user(sales, "lee", 1, QStringLiteral("이기자"));  // "기" inside the name
    TNY_contacts_node* inner = group(sales, "inner");
    user(inner, "kil", 1, QStringLiteral("길동수"));
    TNY_contacts_node* dev = group(&root, "dev");
    user(dev, "park", 1, QStringLiteral("박기수"));
    user(dev, "koo", 1, QStringLiteral("구자철"));
    user(&root, "kimt", 1, QStringLiteral("김태호"));  // a user at the top
    const auto search = [&](TNY_buddy_tree_view& v, const QString& find) {
        root.make_user_buddy_treeview(&v, find, false, false, false, false, false, nullptr, false,
                                      false, false, false);
    };
    const auto rows_of = [](const TOnTreeview& t) {
        QStringList out;
        for (TOnTreeNode* n : t.Items.Nodes()) {
            const auto* g = TNY_buddy_treeview::node_group(n);
            out << QString(n->Level(), u' ') + (g ? QStringLiteral("G:") + g->Fcode : n->Text) +
                       (n->Expanded() ? QString() : QStringLiteral("-"));
        }
        return out;
    };
    const QStringList keys = {
        QStringLiteral("ㄱ"), QStringLiteral("기"), QStringLiteral("김"), QStringLiteral("김ㅊ"),
        QStringLiteral("ㄱ"), QStringLiteral("이"), QStringLiteral("ㅇ"), QStringLiteral("김철수"),
        QStringLiteral("ㄱ"), QStringLiteral("수")};
    QHash<QString, QStringList> expected;
    for (const QString& find : keys) {
        TOnTreeview fresh_tree;
        TNY_buddy_treeview fresh(fresh_tree);
        search(fresh, find);
        expected[find] = rows_of(fresh_tree);
        fresh_tree.Items.Clear();
    }
    EXPECT_EQ(expected[QStringLiteral("기")].filter("G:").size(), 3);  // every group, once

    TOnTreeview tree;
    TNY_buddy_treeview view(tree);
    const auto rows_shown = [&](const char* id) {
        return find_contacts_item_of_id(QString::fromLatin1(id))->Ftreenode_items.count();
    };
    const auto first_row = [&](const char* id) {
        return find_contacts_item_of_id(QString::fromLatin1(id))
            ->Ftreenode_items.with_locked(
                [](auto& rows) { return rows.empty() ? nullptr : rows[0]; });
    };
    // A kept row keeps what was set on it (a new row from the same freed block would not).
    const auto kim_node = [&] { return TNY_buddy_treeview::node_of(first_row("kim")); };
    for (const QString& find : keys) {
        if (find == QStringLiteral("김ㅊ")) kim_node()->StateIndex = 42;
        search(view, find);
        EXPECT_EQ(rows_of(tree), expected[find]) << find.toStdString();
        for (const char* id : {"kim", "kang", "lee", "kil", "park", "koo", "kimt"})
            EXPECT_EQ(rows_shown(id),
                      rows_of(tree).filter(find_contacts_item_of_id(id)->user_name).size())
                << id << " " << find.toStdString();
        if (find == QStringLiteral("김ㅊ")) EXPECT_EQ(kim_node()->StateIndex, 42);
    }

    // Rows changed from outside are never taken for the search's own: the next keystroke
    // builds afresh. So is a renamed user's row.
    search(view, QStringLiteral("ㄱ"));
    tree.Items.GetFirstNode()->SetExpanded(false);
    search(view, QStringLiteral("김"));
    EXPECT_EQ(rows_of(tree), expected[QStringLiteral("김")]);
    kim_node()->StateIndex = 42;
    find_contacts_item_of_id("kim")->user_name = QStringLiteral("김철호");
    search(view, QStringLiteral("김"));
    EXPECT_NE(kim_node()->StateIndex, 42);
    EXPECT_TRUE(rows_of(tree).contains(QStringLiteral(" 김철호")));
    EXPECT_EQ(sales->Ftreenode, view.row(tree.Items.GetFirstNode()));
    EXPECT_EQ(inner->Ftreenode, nullptr);
    tree.Items.Clear();
    EXPECT_EQ(rows_shown("kim"), 0);
    EXPECT_EQ(sales->Ftreenode, nullptr);
    (void)dev;
}

TEST(SearchText, EveryChangeMovesTheRevision) {
    TNY_search_text t;
    std::uint64_t last = contacts_fields_revision();
    const auto moved = [&] {
        const std::uint64_t now = contacts_fields_revision();
        const bool m = now != last;
        last = now;
        return m;
    };
    t = QStringLiteral("a");
    EXPECT_TRUE(moved());
    t += QStringLiteral("b");
    EXPECT_TRUE(moved());
    t.append(QLatin1Char('c')).prepend(QLatin1Char('z'));
    EXPECT_TRUE(moved());
    t.replace(QStringLiteral("b"), QStringLiteral("B"));
    EXPECT_TRUE(moved());
    EXPECT_EQ(t, QStringLiteral("zaBc"));
    const QString copy = t;  // reading moves nothing
    EXPECT_EQ(copy.left(2), QStringLiteral("za"));
    EXPECT_FALSE(moved());
    t.clear();
    EXPECT_TRUE(moved());
    EXPECT_EQ(contacts_fields_changed(last), &t);  // the log names the text
}

// A change of the tree makes the flat list again but keeps the texts of the users it held:
// only new users get texts, and changes logged meanwhile are still seen.
TEST_F(TreeView, ATreeChangeKeepsTheTextsOfUsersAlreadyIndexed) {
    TNY_contacts_node* kim = sales_and_dev();
    TNY_contacts_node* sales = root.find_code("sales");
    TNY_contacts_node* dev = root.find_code("dev");
    const auto found = [&](const QString& find) { return search_rows(find, true); };
    // Made ahead, the first keystroke makes no text.
    root.prepare_search_index();
    const TNY_contacts_search_index* index = root.search_index();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->keys_made(), 3);
    EXPECT_EQ(found(QStringLiteral("ㄱ")), QStringList({"kim:김철수"}));
    EXPECT_EQ(index->keys_made(), 3);

    // A rename with no search after it, then tree changes: a user added in a new group and
    // one moved. The list is made again; one new text for the new user, one for the rename.
    const int rebuilds = index->rebuilds();
    find_contacts_item_of_id("kim")->user_name = QStringLiteral("박철수");
    TNY_contacts_node* late = group(&root, "late");
    user(late, "pyo", 1, QStringLiteral("표진호"));
    ASSERT_TRUE(kim->MoveTo(dev, true));
    EXPECT_EQ(found(QStringLiteral("ㅂ")), QStringList({"park:박민수", "kim:박철수"}));
    EXPECT_EQ(index->rebuilds(), rebuilds + 1);
    EXPECT_EQ(index->keys_made(), 5);
    EXPECT_EQ(found(QStringLiteral("ㄱ")), QStringList());
    EXPECT_EQ(found(QStringLiteral("ㅍ")), QStringList({"pyo:표진호"}));

    // A user in two groups shares its texts; removing one copy keeps the other found.
    TNY_contacts_node::add_grop_node("lee", {}, buddy_save, late, 1, 0,
                                     find_contacts_item_of_id("lee"), false, false, false, {}, 0,
                                     {});
    EXPECT_EQ(found(QStringLiteral("ㅇ")), QStringList({"lee:이영희", "lee:이영희"}));
    sales->delete_of_user_id("lee");
    find_contacts_item_of_id("lee")->user_name = QStringLiteral("오영희");
    EXPECT_EQ(found(QStringLiteral("ㅇ")), QStringList({"lee:오영희"}));
    EXPECT_EQ(index->keys_made(), 6);

    // Entries freed and made again may lie where the old ones did: no old text is taken.
    build({});
    view.Clear();
    root.ClearAll();
    free_all_contacts_items();
    TNY_contacts_node* again = group(&root, "again");
    for (int i = 0; i < 4; ++i)
        user(again, QStringLiteral("u%1").arg(i), 1, QStringLiteral("최%1").arg(i));
    EXPECT_EQ(found(QStringLiteral("ㅂ")), QStringList());
    EXPECT_EQ(found(QStringLiteral("ㅊ")).size(), 4);
}

// The index made on the thread that built the tree: the first keystroke on the window thread
// walks nothing and makes no text, and a rename after it is still seen.
TEST_F(TreeView, AnIndexMadeOnTheBuildersThreadServesTheFirstKeystroke) {
    sales_and_dev();
    std::thread([&] { root.prepare_detached_search_index(); }).join();
    const TNY_contacts_search_index* index = root.search_index();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->keys_made(), 3);
    EXPECT_EQ(index->full_rebuilds(), 1);
    const auto found = [&](const QString& find) { return search_rows(find, true); };
    EXPECT_EQ(found(QStringLiteral("ㄱ")), QStringList({"kim:김철수"}));
    EXPECT_EQ(index->keys_made(), 3);
    EXPECT_EQ(index->full_rebuilds(), 1);
    find_contacts_item_of_id("kim")->user_name = QStringLiteral("박철수");
    EXPECT_EQ(found(QStringLiteral("ㅂ")), QStringList({"kim:박철수", "park:박민수"}));
    EXPECT_EQ(index->keys_made(), 4);
}

// Renames found through the change log, and after more changes than it keeps; a user shown
// in two groups is renamed in both.
TEST_F(TreeView, RenamesAreSeenFewOrMany) {
    TNY_contacts_node* sales = group(&root, "sales");
    user(sales, "kim", 1, QStringLiteral("김철수"));
    TNY_contacts_node* dev = group(&root, "dev");
    TNY_contacts_item* kim = find_contacts_item_of_id("kim");
    TNY_contacts_node::add_grop_node("kim", {}, buddy_save, dev, 1, 0, kim, false, false, false, {},
                                     0, {});
    user(dev, "lee", 1, QStringLiteral("이영희"));
    const auto users_of = [&](const QString& find) {
        build(find);
        QStringList out;
        view.for_each([&](const TNY_ps_tree_node* n) {
            if (n->User) out << n->Text;
        });
        return out;
    };
    EXPECT_EQ(users_of(QStringLiteral("ㄱ")), QStringList({"김철수", "김철수"}));
    kim->user_name = QStringLiteral("박철수");
    EXPECT_EQ(users_of(QStringLiteral("ㅂ")), QStringList({"박철수", "박철수"}));
    TNY_search_text other;
    for (int i = 0; i < 3000; ++i) other = QString::number(i);  // the log runs over
    find_contacts_item_of_id("lee")->user_name = QStringLiteral("박영희");
    EXPECT_EQ(users_of(QStringLiteral("ㅂ")), QStringList({"박철수", "박철수", "박영희"}));
}

// After users are added, renamed, moved and removed, and groups are added, moved, reordered
// and deleted, the index walks again only the groups whose children changed; each search
// after a change gives the rows a plain walk of the tree gives.
TEST_F(TreeView, ChangesOfTheTreeAreWalkedInPlaceAndSearchesStayRight) {
    const QStringList syllables = {QStringLiteral("김"), QStringLiteral("박"), QStringLiteral("수"),
                                   QStringLiteral("기"), QStringLiteral("철"), QStringLiteral("민"),
                                   QStringLiteral("이"), QStringLiteral("숙")};
    unsigned seed = 7;
    const auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    const auto name = [&] {
        QString s;
        for (int k = 0; k < 3; ++k) s += syllables[next(syllables.size())];
        return s;
    };
    std::vector<TNY_contacts_node*> groups;
    int made_groups = 0, made_users = 0;
    const auto new_group = [&](TNY_contacts_node* parent) {
        groups.push_back(group(parent, QStringLiteral("g%1").arg(++made_groups)));
        return groups.back();
    };
    const auto new_user = [&](TNY_contacts_node* parent) {
        return user(parent, QStringLiteral("u%1").arg(++made_users), 1, name());
    };
    // Enough users that a group walked again looks its few entries up one by one.
    for (int g = 0; g < 6; ++g) {
        TNY_contacts_node* top = new_group(&root);
        for (int u = 0; u < 8; ++u) new_user(top);
        TNY_contacts_node* inner = new_group(top);
        for (int u = 0; u < 6; ++u) new_user(inner);
    }
    const auto users_below = [](TNY_contacts_node* g) {
        std::vector<TNY_contacts_node*> out;
        for (TNY_contacts_node* c : g->subitems())
            if (!c->Fgroup) out.push_back(c);
        return out;
    };
    const auto inside = [](const TNY_contacts_node* n, const TNY_contacts_node* g) {
        for (const TNY_contacts_node* p = n; p; p = p->Fparent)
            if (p == g) return true;
        return false;
    };
    // The rows of a search as a plain walk of the tree finds them.
    const auto walked = [&](const QString& find) {
        QStringList out;
        const std::function<void(const TNY_contacts_node*, QStringList&)> walk =
            [&](const TNY_contacts_node* n, QStringList& rows) {
                for (const TNY_contacts_node* c : n->subitems()) {
                    if (c->Fgroup) {
                        QStringList below;
                        walk(c, below);
                        if (!below.isEmpty()) rows << QStringLiteral("G:") + c->Fcode << below;
                        continue;
                    }
                    if (plainly_matches(c->Fdata->user_id, c->Fdata->user_name, find))
                        rows << c->Fdata->user_id;
                }
            };
        walk(&root, out);
        return out;
    };
    const QStringList keys = {QStringLiteral("ㄱ"), QStringLiteral("김"), QStringLiteral("ㅂㅅ"),
                              QStringLiteral("수"), QStringLiteral("u1"), QStringLiteral("이")};
    root.prepare_search_index();
    const TNY_contacts_search_index* index = root.search_index();
    ASSERT_NE(index, nullptr);
    const int full = index->full_rebuilds();
    int patched = 0, tree_changes = 0;
    const auto pick_group = [&] { return groups[size_t(next(int(groups.size())))]; };
    for (int step = 0; step < 300; ++step) {
        TNY_contacts_node* g = pick_group();
        const auto users = users_below(g);
        TNY_contacts_node* some_user =
            users.empty() ? nullptr : users[size_t(next(int(users.size())))];
        const int rebuilds = index->rebuilds();
        bool changed = true;
        switch (next(9)) {
            case 0:
                new_user(g);
                break;
            case 1:  // renamed: no change of the tree
                if (some_user) some_user->Fdata->user_name = name();
                changed = false;
                break;
            case 2:
                if (some_user)
                    changed = some_user->MoveTo(pick_group(), true);
                else
                    changed = false;
                break;
            case 3:
                if (some_user)
                    g->delete_of_user_id(some_user->Fdata->user_id);
                else
                    changed = false;
                break;
            case 4:
                new_group(g);
                break;
            case 5: {  // a group moved into another, with its subtree (top groups stay)
                TNY_contacts_node* to = pick_group();
                changed = g->Fparent != &root && !inside(to, g) && g->MoveTo(to, true);
                break;
            }
            case 6: {  // a group swapped with a sibling group
                changed = false;
                if (g->Fparent == &root) break;
                for (TNY_contacts_node* s : g->Fparent->subitems())
                    if (s != g && s->Fgroup && s->Flevel == g->Flevel) {
                        changed = g->MoveTo(s, false);
                        break;
                    }
                break;
            }
            case 7: {  // a group deleted with everything below (not a top group: those stay)
                if (g->Fparent == &root) {
                    changed = false;
                    break;
                }
                std::erase_if(groups, [&](TNY_contacts_node* n) { return inside(n, g); });
                g->delete_contacts_node();
                // The group's own row goes first, as the tree's delete command does.
                if (TNY_tree_row* row = g->Ftreenode) {
                    g->Ftreenode = nullptr;
                    row->delete_row();
                }
                TNY_contacts_node* parent = g->Fparent;
                parent->Delete(g);
                delete g;
                break;
            }
            default: {  // a user shown in a second group
                changed = false;
                if (!made_users) break;
                TNY_contacts_item* e =
                    find_contacts_item_of_id(QStringLiteral("u%1").arg(1 + next(made_users)));
                if (e)
                    changed = TNY_contacts_node::add_grop_node(e->user_id, {}, buddy_save, g,
                                                               g->Flevel + 1, 0, e, false, false,
                                                               false, {}, 0, {}) != nullptr;
                break;
            }
        }
        // Now and then two changes before one search.
        if (next(4) == 0) continue;
        const QString find = keys[size_t(next(int(keys.size())))];
        const QStringList rows = search_rows(find, false);
        ASSERT_EQ(rows, walked(find)) << "step " << step << " key " << find.toStdString();
        // The list walked in place is the one a whole walk makes, entry for entry.
        TNY_contacts_search_index whole;
        ASSERT_TRUE(whole.sync_tree(root));
        ASSERT_EQ(index->items().size(), whole.items().size()) << "step " << step;
        for (size_t i = 0; i < whole.items().size(); ++i) {
            const auto &a = index->items()[i], &b = whole.items()[i];
            ASSERT_TRUE(a.node == b.node && a.parent == b.parent && a.depth == b.depth &&
                        a.user == b.user && a.has_children == b.has_children)
                << "step " << step << " item " << i << " parent " << a.parent << "/" << b.parent
                << " user " << a.user << "/" << b.user;
        }
        ASSERT_EQ(index->users().size(), whole.users().size()) << "step " << step;
        for (size_t u = 0; u < whole.users().size(); ++u)
            ASSERT_TRUE(index->users()[u].entry == whole.users()[u].entry &&
                        index->users()[u].item == whole.users()[u].item)
                << "step " << step << " user " << u;
        // Every entry is linked to exactly its rows, kept or made.
        for (int u = 1; u <= made_users; ++u) {
            const QString id = QStringLiteral("u%1").arg(u);
            if (TNY_contacts_item* e = find_contacts_item_of_id(id)) {
                ASSERT_EQ(e->Ftreenode_items.count(), rows.count(id)) << "step " << step;
            }
        }
        if (changed) ++tree_changes;
        if (index->rebuilds() != rebuilds) ++patched;
    }
    // Every change was below the top, so each was walked in place: the whole list was never
    // made again.
    EXPECT_GT(tree_changes, 100);
    EXPECT_GT(patched, 100);
    EXPECT_EQ(index->full_rebuilds(), full);
    // Each entry is linked to exactly its rows after a full build.
    build({});
    for (int u = 1; u <= made_users; ++u) {
        if (TNY_contacts_item* e = find_contacts_item_of_id(QStringLiteral("u%1").arg(u))) {
            EXPECT_EQ(e->Ftreenode_items.count(), e->Fcontacts_nodes.count());
        }
    }
}

// Changes the index does not walk in place (many groups at once, the indexed node's own
// children) make the list again; the rows of the search before are then not kept.
TEST_F(TreeView, ChangesWalkedWholeDropTheRowsOfTheSearchBefore) {
    std::vector<TNY_contacts_node*> groups;
    for (int g = 0; g < 40; ++g) {
        groups.push_back(group(&root, QStringLiteral("g%1").arg(g)));
        user(groups.back(), QStringLiteral("a%1").arg(g), 1, QStringLiteral("김%1").arg(g));
    }
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    int added = 0;
    const Case cases[] = {
        {"a user added to every group",
         [&] {
             for (TNY_contacts_node* g : groups)
                 user(g, QStringLiteral("b%1").arg(++added), 1, QStringLiteral("강%1").arg(added));
         }},
        {"a user at the top", [&] { user(&root, "top", 1, QStringLiteral("고길동")); }},
        {"a group's users moved to the next group",
         [&] {
             for (size_t g = 0; g + 1 < groups.size(); ++g)
                 if (!groups[g]->subitems().empty())
                     (void)groups[g]->subitems().back()->MoveTo(groups[g + 1], true);
         }},
    };
    root.prepare_search_index();
    const TNY_contacts_search_index* index = root.search_index();
    ASSERT_NE(index, nullptr);
    for (const Case& c : cases) {
        (void)search_rows(QStringLiteral("ㄱ"), false);
        const int full = index->full_rebuilds();
        c.change();
        const QStringList shown = search_rows(QStringLiteral("ㄱ"), false);
        EXPECT_EQ(index->full_rebuilds(), full + 1) << c.what;
        // What a fresh build shows: the same search into a view of its own.
        TNY_ps_tree fresh{"fresh"};
        root.make_user_buddy_treeview(&fresh, QStringLiteral("ㄱ"), false, true, false, false,
                                      false, nullptr, false, false, false, false);
        QStringList expected;
        fresh.for_each([&](const TNY_ps_tree_node* n) {
            if (n->User) expected << n->User->user_id;
            if (n->Model) expected << QStringLiteral("G:") + n->Model->Fcode;
        });
        fresh.Clear();
        EXPECT_EQ(shown, expected) << c.what;
    }
}

}  // namespace

namespace {

TEST(ContactsNodeThreads, TheLiveTreeRefusesChangesFromOtherThreads) {
#ifdef NDEBUG
    GTEST_SKIP() << "the thread check is a debug-build assertion";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TNY_contacts_node live;
    TNY_contacts_node detached;
    self_tree_user_node = &live;
    // A tree not yet hung under the root may be filled anywhere.
    std::thread([&] { EXPECT_TRUE(detached.Add(new TNY_contacts_node)); }).join();
    EXPECT_DEATH(std::thread([&] { (void)live.Add(new TNY_contacts_node); }).join(),
                 "main thread only");
    self_tree_user_node = nullptr;
#endif
}

}  // namespace
