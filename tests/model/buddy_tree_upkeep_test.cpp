// The buddy-tree upkeep over a bound tree control: comparers, counters, group moves and
// deletes, the user line lists, clearing, and the default contacts. Checked in the model
// nodes, the control's rows and the entries' back-links.
#include "model/buddy_tree_upkeep.h"

#include "model/buddy_treeview.h"
#include "model_fixture.h"
#include "treenodes/tree_nodes.h"

namespace {

class BuddyTree : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        create_self_tree_user_node();
        view = std::make_unique<TNY_buddy_treeview>(tree);
        team = group("G1", "Team", nullptr);
        kim = buddy(team, "kim", "Kim");
        lee = buddy(team, "lee", "Lee");
        other = group("G2", "Other", nullptr);
        park = buddy(other, "park", "Park");
    }
    void TearDown() override {
        view.reset();
        clear_self_tree_user_node();
        buddy_list_text.clear();
        ModelTest::TearDown();
    }
    static TNY_contacts_node* group(const char* code, const char* caption,
                                    TNY_contacts_node* parent) {
        return TNY_contacts_node::add_grop_node(code, caption, buddy_save, parent,
                                                parent ? parent->Flevel + 1 : 1, 0, nullptr, false,
                                                false, true, {}, 0, {});
    }
    TNY_contacts_item* buddy(TNY_contacts_node* g, const char* id, const char* name) {
        TNY_contacts_item* u = add_user(id, name);
        TNY_contacts_node::add_grop_node(id, name, buddy_save, g, g->Flevel + 1, 0, u, false, false,
                                         true, {}, 0, {});
        return u;
    }
    void build() {
        self_tree_user_node->make_user_buddy_treeview(view.get(), {}, true, false, false, false,
                                                      false, nullptr, false, false, false, false);
    }
    QStringList rows() const {
        QStringList list;
        tree.GetItemList(list);
        return list;
    }
    static TOnTreeNode* row_of(const TNY_contacts_node* n) {
        return TNY_buddy_treeview::node_of(n->Ftreenode);
    }
    static TOnTreeNode* row_of_group(const TOnTreeview& t, const TNY_contacts_node* g) {
        for (TOnTreeNode* n : t.Items.Nodes())
            if (TNY_buddy_treeview::node_group(n) == g) return n;
        return nullptr;
    }
    static QStringList lines(std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* i : items) out << QString::fromLatin1(i).replace(u'/', u'\r');
        return out;
    }

    TOnTreeview tree;
    std::unique_ptr<TNY_buddy_treeview> view;
    TNY_contacts_node *team = nullptr, *other = nullptr;
    TNY_contacts_item *kim = nullptr, *lee = nullptr, *park = nullptr;
};

TEST_F(BuddyTree, ComparersOrderUsersBeforeGroupsByKind) {
    TNY_contacts_node* sub = group("G3", "Sub", team);
    build();
    TOnTreeNode* team_row = row_of(team);
    TOnTreeNode* kim_row = team_row->Item(0);
    TOnTreeNode* lee_row = team_row->Item(1);
    TOnTreeNode* sub_row = row_of(sub);
    ASSERT_EQ(TNY_buddy_treeview::node_user(kim_row), kim);
    kim->user_name = lee->user_name = "Same";
    lee->user_f_status = "A";
    kim->user_paycl_name = "Manager";
    lee->user_paycl_name = "Clerk";
    struct Case {
        int kind;
        TOnTreeNode *a, *b;
        int want;
        const char* why;
    } cases[] = {
        {0, kim_row, lee_row, 1, "an accepted buddy comes first among equal names"},
        {0, lee_row, kim_row, -1, "the same, the other way"},
        {0, sub_row, kim_row, 1, "a group never before a user"},
        {0, kim_row, sub_row, -1, "a user before a group"},
        {1, kim_row, lee_row, -1, "the greater rank first"},
        {0, team_row, row_of(other), 0, "top-level rows keep their order"},
    };
    for (const Case& c : cases) EXPECT_EQ(compare_buddy_rows(c.kind, c.a, c.b), c.want) << c.why;
    lee->user_f_status.clear();
    lee->user_gubun = "4";  // an address-book contact turns the rank order into name order
    kim->user_name = "Bob";
    lee->user_name = "Adam";
    EXPECT_EQ(compare_buddy_rows(1, kim_row, lee_row), 1);
    EXPECT_EQ(compare_treenode_text(kim_row, lee_row), -1);  // the rows' own texts, Kim and Lee
}

// Names compare as Qt compares them without case, ASCII letters or not.
TEST_F(BuddyTree, NamesCompareAsQtComparesThemWithoutCase) {
    build();
    TOnTreeNode* kim_row = row_of(team)->Item(0);
    TOnTreeNode* lee_row = row_of(team)->Item(1);
    const char16_t* pairs[][2] = {
        {u"kim", u"KIM"},     {u"Kim", u"kimberly"}, {u"abc", u"abd"},
        {u"Zed", u"adam"},    {u"a_b", u"A[b"},      {u"김철수", u"김철호"},
        {u"Kim김", u"KIM김"}, {u"Émile", u"émile"},  {u"ab\u00C9", u"AB\u00E9z"},
        {u"", u"a"},          {u"x1", u"X"},         {u"\u0130", u"i"}};
    for (const auto& p : pairs) {
        kim->user_name = QString::fromUtf16(p[0]);
        lee->user_name = QString::fromUtf16(p[1]);
        const int qt = QString::compare(kim->user_name, lee->user_name, Qt::CaseInsensitive);
        EXPECT_EQ(compare_buddy_rows(0, kim_row, lee_row), qt < 0 ? -1 : (qt > 0 ? 1 : 0))
            << kim->user_name.toStdString() << " " << lee->user_name.toStdString();
    }
}

TEST_F(BuddyTree, SortKindFiveKeepsTheOrderKindZeroSortsByName) {
    kim->user_name = "Zed";
    build();
    const QStringList before = rows();
    settings([](TNY_dadi_config& c) { c.Env_display_contacts_sort_type = 5; });
    sort_treeview_by_kind(view.get());
    EXPECT_EQ(rows(), before);
    settings([](TNY_dadi_config& c) { c.Env_display_contacts_sort_type = 0; });
    sort_treeview_by_kind(view.get());
    EXPECT_EQ(TNY_buddy_treeview::node_user(row_of(team)->Item(0)), lee);
}

// The sort of the whole tree orders every list as the comparer orders it, for every kind:
// equal and case-blind names, accepted buddies, address-book contacts, non-ASCII texts, groups
// with their order and captions, ties kept in place.
TEST_F(BuddyTree, SortByKindOrdersAsTheComparer) {
    const char16_t* names[] = {u"kim",      u"KIM",       u"Kimberly", u"adam",  u"Zed",
                               u"김철수",   u"김철호",    u"Émile",    u"émile", u"",
                               u"a_b",      u"A[b",       u"x1",       u"X",     u"Person 10",
                               u"person 1", u"Person 100"};
    const char* fields[] = {"Manager", "clerk", "CLERK", "사원", "", "Team B", "team a"};
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    TNY_contacts_node* sub = group("G3", "sub", team);
    sub->Forder = 2;
    TNY_contacts_node* sub2 = group("G4", "Sub", team);
    sub2->Forder = 2;
    group("G5", "First", team)->Forder = 1;
    for (int i = 0; i < 60; ++i) {
        TNY_contacts_node* g = i % 3 == 0 ? sub : team;
        TNY_contacts_item* u = buddy(g, qPrintable(QStringLiteral("u%1").arg(i)), "");
        u->user_name = QString::fromUtf16(names[next(std::size(names))]);
        u->user_f_status = next(3) == 0 ? "A" : "N";
        u->user_gubun = next(4) == 0 ? "4" : "0";
        u->user_paycl_name = fields[next(std::size(fields))];
        u->user_group_name = fields[next(std::size(fields))];
        u->user_comp_name = fields[next(std::size(fields))];
        u->user_memo = fields[next(std::size(fields))];
    }
    const auto order = [this] {
        QStringList out;
        for (TOnTreeNode* n : tree.Items.Nodes()) {
            const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
            const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
            out << (u ? u->user_id : g ? g->Fcode : n->Text);
        }
        return out;
    };
    for (int kind = 0; kind <= 4; ++kind) {
        settings([kind](TNY_dadi_config& c) { c.Env_display_contacts_sort_type = kind; });
        build();
        const QStringList built = order();
        tree.CustomSort([kind](TOnTreeNode* a, TOnTreeNode* b, intptr_t) {
            return compare_buddy_rows(kind, a, b);
        });
        const QStringList want = order();
        build();
        sort_treeview_by_kind(view.get());
        EXPECT_EQ(order(), want) << "kind " << kind;
        EXPECT_NE(want, built) << "kind " << kind;  // the case sorts something
    }
}

TEST_F(BuddyTree, GroupCountersAndImages) {
    TNY_contacts_node* empty = group("G4", "Empty", nullptr);
    TNY_contacts_node* self = group("G5", "Mine", nullptr);
    self->Fno_work = buddy_no_save_self;
    buddy(self, "choi", "Choi");
    build();
    EXPECT_EQ(row_of(team)->Text, "Team (2)");
    calculate_online_treeview(view.get(), row_of(empty));
    EXPECT_EQ(row_of(empty)->Text, "Empty");
    EXPECT_EQ(row_of(empty)->ImageIndex, 1);  // no child rows
    EXPECT_EQ(row_of(self)->Text, "");        // its text is left to its builder
    row_of(team)->SetExpanded(false);
    calculate_online_treeview(view.get(), row_of(team));
    EXPECT_EQ(row_of(team)->ImageIndex, 0);  // collapsed with children
    team->Fuser_cnt = 5;                     // the server's count wins
    lee->user_f_status = "W";
    calculate_online_treeview(view.get(), row_of(team));
    EXPECT_EQ(row_of(team)->Text, "Team (5)");
    calculate_online_treeview_buddy(view.get(), row_of(team));
    EXPECT_EQ(row_of(team)->Text, "Team (4)");  // the waiting buddy is not counted
    EXPECT_TRUE(modify_treeview_groupname(view.get(), row_of(team), "Crew"));
    EXPECT_EQ(team->Fcaption, "Crew");
    EXPECT_EQ(row_of(team)->Text, "Crew (5)");
    EXPECT_FALSE(modify_treeview_groupname(view.get(), nullptr, "x"));
}

TEST_F(BuddyTree, GroupMovesUnderTheTargetWithADirection) {
    build();
    QString direct = "UP";
    ASSERT_TRUE(move_treeview_groupname(view.get(), row_of(other), row_of(team), direct));
    EXPECT_EQ(direct, "DOWN");
    EXPECT_EQ(other->Fparent, team);
    EXPECT_EQ(other->Flevel, team->Flevel + 1);
    EXPECT_EQ(row_of(other)->Parent(), row_of(team));
    EXPECT_EQ(row_of(team)->GetLastChild(), row_of(other));
    EXPECT_FALSE(move_treeview_groupname(view.get(), row_of(team), nullptr, direct));
}

TEST_F(BuddyTree, GroupSwapsPlacesWithASiblingWithoutDirection) {
    build();
    QString direct;
    ASSERT_TRUE(move_treeview_groupname(view.get(), row_of(other), row_of(team), direct));
    EXPECT_EQ(direct, "UP");
    EXPECT_EQ(self_tree_user_node->subitems().front(), other);
    EXPECT_EQ(tree.Items.GetFirstNode(), row_of(other));
    direct.clear();
    ASSERT_TRUE(move_treeview_groupname(view.get(), row_of(other), row_of(team), direct));
    EXPECT_EQ(direct, "DOWN");
    EXPECT_EQ(tree.Items.GetFirstNode(), row_of(team));
}

TEST_F(BuddyTree, DeletedGroupLeavesNoRowsNodesOrBackLinks) {
    build();
    TNY_contacts_node* sub = group("G3", "Sub", team);
    (void)sub;
    delete_treeview_group(view.get(), nullptr, "Team");  // found by caption
    EXPECT_EQ(self_tree_user_node->count(), 1);
    EXPECT_EQ(kim->Fcontacts_nodes.count(), 0);
    EXPECT_EQ(kim->get_treenode_items_count(), 0);
    EXPECT_EQ(rows(), QStringList({"Other (1)", " Park"}));
}

TEST_F(BuddyTree, UserListsAddMoveAndDelete) {
    TNY_contacts_item* choi = add_user("choi", "Choi");
    add_user("jung", "Jung");
    build();
    const int level = team->Flevel;
    const QString L = QString::number(level);
    const QStringList add = {"Team\r" + L + "\rchoi", "Team\r" + L + "\rghost",
                             "Team\r" + L + "\rjung", "Team\r" + L + "\rkim", "\r0\rnobody"};
    EXPECT_EQ(get_unregistered_user_ids(add), "nobody|ghost|");
    ASSERT_TRUE(add_treeview_user_list(view.get(), add));
    EXPECT_EQ(team->usercount(), 4);  // kim was there already, ghost is unknown
    EXPECT_EQ(row_of(team)->Text, "Team (4)");
    // The new users get their rows at once, in the group's order, the group left as it was.
    EXPECT_FALSE(row_of(team)->Expanded());
    QStringList team_rows;
    for (int i = 0; i < row_of(team)->Count(); ++i) team_rows << row_of(team)->Item(i)->Text;
    EXPECT_EQ(team_rows, QStringList({"Choi", "Jung", "Kim", "Lee"}));
    EXPECT_EQ(choi->get_treenode_items_count(), 1);
    EXPECT_FALSE(add_treeview_user_list(view.get(), add));

    // Move lee to Other; a second move to the same group changes nothing.
    const QStringList move = lines({"Team/1/Other/1/lee"});
    ASSERT_TRUE(move_treeview_user_list(view.get(), move));
    EXPECT_FALSE(move_treeview_user_list(view.get(), move));
    EXPECT_EQ(team->usercount(), 3);
    EXPECT_EQ(other->usercount(), 2);
    ASSERT_EQ(lee->Fcontacts_nodes.count(), 1);
    EXPECT_EQ(TNY_buddy_treeview::node_of(other->find_user_id("lee")->Ftreenode)->Parent(),
              row_of(other));
    EXPECT_EQ(row_of(other)->Text, "Other (2)");
    EXPECT_EQ(row_of(team)->Text, "Team (3)");

    QStringList attached;
    const auto mouse = [&](bool on) { attached << (on ? "on" : "off"); };
    ASSERT_TRUE(
        delete_treeview_user_list(view.get(), lines({"Other/1/lee", "Team/1/park"}), mouse));
    EXPECT_EQ(attached, QStringList({"off", "on"}));
    EXPECT_EQ(other->usercount(), 1);
    EXPECT_EQ(lee->Fcontacts_nodes.count(), 0);
    EXPECT_EQ(lee->get_treenode_items_count(), 0);
    EXPECT_EQ(row_of(other)->Count(), 1);
    EXPECT_EQ(row_of(other)->Text, "Other (1)");
    EXPECT_FALSE(delete_treeview_user_list(view.get(), lines({"Other/1/lee"}), {}));
}

TEST_F(BuddyTree, ClearingKeepsNoDeleteRowsWhenAsked) {
    build();
    kim->Fnodelete = uudk_nodelete;
    kim->selected = lee->selected = true;
    clear_treenode_in_treeview(view.get(), true);
    EXPECT_EQ(rows(), QStringList({"Team (2)", " Kim", "Other (1)"}));
    EXPECT_FALSE(kim->selected);
    EXPECT_FALSE(lee->selected);
    EXPECT_EQ(kim->get_treenode_items_count(), 1);
    EXPECT_EQ(lee->get_treenode_items_count(), 0);
    kim->selected = true;
    clear_treenode_in_treeview(view.get(), false);
    EXPECT_EQ(tree.Items.Count(), 0);
    EXPECT_FALSE(kim->selected);
    EXPECT_EQ(kim->get_treenode_items_count(), 0);
    EXPECT_EQ(team->Ftreenode, nullptr);
}

TEST_F(BuddyTree, NewGroupGetsModelNodeAndRow) {
    build();
    EXPECT_EQ(make_treeview_groupname(view.get(), team, "G9", nullptr, nullptr, 3, "Nine"), 0);
    TNY_contacts_node* nine = self_tree_user_node->find_code("G9");
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->Fparent, team);
    EXPECT_EQ(nine->Forder, 3);
    ASSERT_NE(row_of(nine), nullptr);
    EXPECT_EQ(row_of(nine)->Parent(), row_of(team));
    EXPECT_EQ(nine->Flevel, row_of(nine)->Level());
}

TEST_F(BuddyTree, DefaultContactsWalkTheConfiguredKeys) {
    settings([](TNY_dadi_config& c) { c.Env_default_contacts = "team,base"; });
    buddy_list_text = R"({"data":{"contacts":[
        {"team":{"team":[{"gubun":"0","u_id":"a"},
                         {"gubun":"3","subArray":[{"gubun":"0","u_id":"b"},{"gubun":"1","u_id":"x"}]}]}},
        {"base":{"base":[{"gubun":"0","u_id":"c"}]}, "other":{"other":[{"gubun":"0","u_id":"y"}]}},
        {"team":{"team":"not a list"}}]}})";
    EXPECT_EQ(load_default_contacts(), "a|b|c|");
    buddy_list_text = "[1,2]";
    EXPECT_EQ(load_default_contacts(), "");
}

TEST_F(BuddyTree, UserRowMovesAmongItsSiblings) {
    buddy(team, "choi", "Choi");
    build();
    TOnTreeNode* team_row = row_of(team);
    TOnTreeNode* choi_row = team_row->Item(2);
    QString direct;
    ASSERT_TRUE(
        PL_move_per_username(view.get(), choi_row, team_row->Item(0), direct, "Kim", "Choi"));
    EXPECT_EQ(direct, "UP");
    EXPECT_EQ(team_row->Item(0), choi_row);
    EXPECT_EQ(team->subitems().front()->Fdata->user_id, "choi");
    ASSERT_TRUE(
        PL_move_per_username(view.get(), choi_row, team_row->Item(2), direct, "Lee", "Choi"));
    EXPECT_EQ(direct, "DOWN");
    EXPECT_EQ(team_row->GetLastChild(), choi_row);
    EXPECT_FALSE(PL_move_per_username(view.get(), nullptr, choi_row, direct, "Choi", "?"));
}

TEST_F(BuddyTree, PicturesAreAskedOnlyWhenShown) {
    QStringList asked;
    set_buddy_picture_requester([&](TNY_contacts_item* u, TNY_picture_thread_type kind) {
        asked << (u ? u->user_id : "end") + ":" + QString::number(kind);
    });
    draw_buddy_treenode(kim, upict_buddy_treeview, false);
    draw_buddy_treenode(kim, upict_all_item, false);
    settings([](TNY_dadi_config& c) { c.Env_view_use_pic = true; });
    draw_buddy_treenode(nullptr, upict_buddy_treeview, false);
    set_buddy_picture_requester({});
    EXPECT_EQ(asked, QStringList({"kim:" + QString::number(upict_all_item),
                                  "end:" + QString::number(upict_buddy_treeview)}));
}

TEST_F(BuddyTree, SaveWithoutClientChangesNothing) {
    buddy_list_text = "before";
    EXPECT_FALSE(save_buddy_to_server(true));
    EXPECT_EQ(buddy_list_text, "before");
}

// A group has one row slot per kind of view: a later view's rows take the slots of the rows an
// earlier one made, and the earlier view's rows still go when their groups are freed.
TEST_F(BuddyTree, FreedGroupsTakeTheirRowsFromEveryView) {
    struct Case {
        const char* name;
        bool main_list_later;  // the list built after a group chooser's copy (same slots)
    };
    for (const Case k : {Case{"second picker", false}, Case{"main list", true}}) {
        SCOPED_TRACE(k.name);
        if (!self_tree_user_node) {
            create_self_tree_user_node();
            team = group("G1", "Team", nullptr);
            TNY_contacts_node::add_grop_node("kim", "Kim", buddy_save, team, 2, 0, kim, false,
                                             false, true, {}, 0, {});
            other = group("G2", "Other", nullptr);
        }
        TOnTreeview first_tree, later_tree;
        TNY_buddy_treeview first(first_tree), later(later_tree);
        if (k.main_list_later) {
            self_tree_user_node->make_user_buddy_treeview(&first, {}, false, true, false, true,
                                                          true, nullptr, false, false, true, false);
            build();
        } else {
            self_tree_user_node->copy_user_buddy_treeview_active(&first, {}, false, false, nullptr);
            self_tree_user_node->copy_user_buddy_treeview_active(&later, {}, false, false, nullptr);
            later.clear_tree_view();
        }
        ASSERT_NE(row_of_group(first_tree, team), nullptr);
        self_tree_user_node->delete_contacts_node();
        clear_self_tree_user_node();
        for (TOnTreeNode* n : first_tree.Items.Nodes())
            EXPECT_EQ(TNY_buddy_treeview::node_group(n), nullptr) << n->Text.toStdString();
        EXPECT_EQ(kim->Ftreenode_items.count(), 0);
        view->clear_tree_view();
    }
}

// A group the servers delete goes with its rows in every view, a picker's copy too.
TEST_F(BuddyTree, AGroupTheServersDeleteTakesItsRowsFromEveryView) {
    TNY_contacts_node* gone = group("G9", "Gone", nullptr);
    buddy(gone, "choi", "Choi");
    build();
    TOnTreeview picker_tree;
    TNY_buddy_treeview picker(picker_tree);
    self_tree_user_node->copy_user_buddy_treeview_active(&picker, {}, false, false, nullptr);
    ASSERT_NE(row_of_group(picker_tree, gone), nullptr);
    delete_treeview_group(view.get(), row_of(gone), QStringLiteral("G9"));
    for (TOnTreeNode* n : picker_tree.Items.Nodes())
        if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n))
            EXPECT_TRUE(g == team || g == other) << n->Text.toStdString();
    picker.clear_tree_view();
}

}  // namespace

// A picker's rows of persons alone (its recent list, a search) have no group to take them: a
// logout frees the groups and the entries under a picker left open, and the picker's clearing
// at its close then lets go of its rows without reaching into what was freed.
TEST_F(BuddyTree, RowsKeptOverALogoutAreClearedWithoutTheirFreedEntries) {
    TOnTreeview picker_tree;
    TNY_buddy_treeview picker(picker_tree);
    picker.add_row(nullptr, QStringLiteral("kim"), 2, nullptr, kim, 3);
    picker.add_row(nullptr, QStringLiteral("lee"), 2, nullptr, lee, 3);
    kim->selected = true;
    ASSERT_EQ(picker_tree.Items.Count(), 2);
    // As the logout frees them: the groups, then the entries.
    view.reset();
    clear_self_tree_user_node();
    free_all_contacts_items();
    kim = lee = park = nullptr;
    picker.clear_tree_view_unpicking();
    EXPECT_EQ(picker_tree.Items.Count(), 0);
    // Rows bound afterwards are cleared as always, their entries told.
    auto* choi = add_user("choi", "Choi");
    picker.add_row(nullptr, QStringLiteral("choi"), 2, nullptr, choi, 3);
    choi->selected = true;
    picker.clear_tree_view_unpicking();
    EXPECT_FALSE(choi->selected);
    EXPECT_EQ(picker_tree.Items.Count(), 0);
    // A view made after the logout with group rows only lets its groups go of their rows.
    create_self_tree_user_node();
    TNY_contacts_node* fresh = group("G9", "Fresh", nullptr);
    TOnTreeview groups_tree;
    TNY_buddy_treeview groups(groups_tree);
    fresh->Fseltreenode = groups.add_row(nullptr, QStringLiteral("Fresh"), 0, fresh, nullptr, 3);
    groups.clear_tree_view();
    EXPECT_EQ(fresh->Fseltreenode, nullptr);
}
