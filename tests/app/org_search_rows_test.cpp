// The person search's hits in the main window's result tree: many hits make the rows that come
// into view and the rest when read, in the data's order; a search that empties the data before
// the rows are all made never makes rows of it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/on_treeview_widget.h"
#include "model/contacts_item.h"
#include "model/ps_tree.h"
#include "trees/org_trees.h"

namespace {

TEST(OrgSearchRows, ManyHitsMakeTheRowsInViewAndNoneOfAnEmptiedSearch) {
    TOnTreeviewWidget tree;
    tree.resize(300, 400);
    std::vector<std::unique_ptr<TNY_contacts_item>> people;  // outlive the rows that show them
    TNY_org_trees org;
    TNY_ps_tree* data = org.bind_search(&tree);
    QStringList expected;
    const auto fill = [&] {
        people.clear();
        expected.clear();
        TNY_ps_tree_node* heading = nullptr;
        for (int i = 0; i < 3000; ++i) {
            if (i % 1500 == 0) {
                expected << QStringLiteral("Heading %1").arg(i);
                heading = data->add(nullptr, expected.back(), 0, nullptr, 4);
            }
            auto u = std::make_unique<TNY_contacts_item>();
            u->user_id = QStringLiteral("p%1").arg(i);
            u->user_state = 1;
            expected << QStringLiteral("Person %1").arg(i);
            data->add(heading, expected.back(), 2, nullptr, 3)->User = u.get();
            people.push_back(std::move(u));
        }
    };
    fill();
    org.PL_show_search_result();
    EXPECT_EQ(tree.RowCount(), 3002);  // the scroll range counts them all
    (void)tree.grab();                 // the first screen painted
    EXPECT_GT(tree.PendingRows(), 2500);
    QStringList shown;
    for (TOnTreeNode* n = tree.Items.GetFirstNode(); n; n = n->GetNext()) shown << n->Text;
    EXPECT_EQ(tree.PendingRows(), 0);
    EXPECT_EQ(shown, expected);
    const TOnTreeNode* last = tree.RowNode(3001);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->DataAs<TNY_contacts_item>(), people.back().get());
    EXPECT_TRUE(last->Parent() && last->Parent()->Expanded());

    // The next search empties the data first (its answer comes later): the rows left unmade
    // are dropped, never made of the freed nodes.
    org.PL_show_search_result();
    (void)tree.grab();
    const int made = tree.RowCount() - tree.PendingRows();
    data->Clear();
    people.clear();
    EXPECT_EQ(tree.RowNode(3001), nullptr);
    EXPECT_EQ(tree.PendingRows(), 0);
    EXPECT_EQ(tree.RowCount(), made);
    // Its answer shows in full.
    fill();
    org.PL_show_search_result();
    EXPECT_EQ(tree.RowCount(), 3002);
    EXPECT_EQ(tree.RowNode(3001)->Text, expected.back());
}

}  // namespace
