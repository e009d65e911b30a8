// The tree view's node model: node links and order, deletion keeping the tree's lists clean,
// typed node data, sorting, selection and check lists, and the item list text form.
#include "treenodes/tree_nodes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// Each test builds a small tree on the stack, changes it through the tree, its Items or the nodes,
// and reads the result back, mostly as the flat list of texts that texts() gathers. The tree's
// lists and the tests hold plain node pointers, so a pointer is dead once its node or a node above
// it is deleted. The two row types serve only as data to hang on nodes; the tests own those rows
// and the nodes just point at them.
struct RowA {
    int n = 0;
};
// Same layout as RowA, so only the type itself can tell the two apart in DataAs.
struct RowB {
    int n = 0;
};

// The walk puts a parent before its children and takes in collapsed ones too. Depth is lost on the
// way, so tests that care about it also check Level or Parent.
QStringList texts(const TOnTreeview& tree) {
    QStringList out;
    for (TOnTreeNode* n : tree.Items.Nodes()) out << n->Text;
    return out;
}

}  // namespace

TEST(OnTreeview, AddOperationsPlaceNodesAndLinksFollow) {
    TOnTreeview tree;
    EXPECT_EQ(tree.FLastLineKey, "9999999999999999");
    TOnTreeNode* b = tree.Items.Add(nullptr, "b");
    // The first argument of Add, AddFirst and Insert is a sibling, not a parent. The top level
    // grows as b, then a b, then a b d, then a b c d, because Insert places the new node before
    // the one given.
    TOnTreeNode* a = tree.Items.AddFirst(b, "a");
    TOnTreeNode* d = tree.Items.Add(a, "d");
    TOnTreeNode* c = tree.Items.Insert(d, "c");
    TOnTreeNode* b2 = tree.Items.AddChild(b, "b2");
    TOnTreeNode* b1 = tree.Items.AddChildFirst(b, "b1");
    TOnTreeNode* b11 = tree.Items.AddChild(b1, "b11");

    EXPECT_EQ(texts(tree), (QStringList{"a", "b", "b1", "b11", "b2", "c", "d"}));
    EXPECT_EQ(tree.Items.Count(), 7);
    EXPECT_EQ(tree.Items.TopCount(), 4);
    EXPECT_EQ(tree.Items.GetFirstNode(), a);
    EXPECT_EQ(tree.Items.Item(3), b11);
    // Seven nodes take positions 0 to 6; a position past the end gives null instead of failing.
    EXPECT_EQ(tree.Items.Item(7), nullptr);
    EXPECT_EQ(b11->Level(), 2);
    EXPECT_EQ(b11->Parent(), b1);
    EXPECT_EQ(b2->Index(), 1);
    // Index counts among siblings, AbsoluteIndex over the whole walk: a 0, b 1, b1 2, b11 3, b2 4.
    EXPECT_EQ(b2->AbsoluteIndex(), 4);
    // Direct children only; b11 lies one level further down and is not counted.
    EXPECT_EQ(b->Count(), 2);
    EXPECT_EQ(b->getFirstChild(), b1);
    EXPECT_EQ(b1->getNextSibling(), b2);
    EXPECT_EQ(b2->getNextSibling(), nullptr);
    EXPECT_EQ(c->getPrevSibling(), b);
    EXPECT_EQ(a->getPrevSibling(), nullptr);
    EXPECT_EQ(b11->GetNext(), b2);  // climbs to the parent's next sibling
    EXPECT_EQ(d->GetNext(), nullptr);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(a->Height(), 1);
}

TEST(OnTreeview, DeletingANodeFreesItsSubtreeAndClearsTheTreeLists) {
    TOnTreeview tree;
    QStringList deleted;
    // The handler reads the node's text, so it has to run while the node still exists.
    tree.OnDeletion = [&](TOnTreeview*, TOnTreeNode* n) { deleted << n->Text; };
    TOnTreeNode* g = tree.Items.Add(nullptr, "g");
    TOnTreeNode* u1 = tree.Items.AddChild(g, "u1");
    TOnTreeNode* u2 = tree.Items.AddChild(g, "u2");
    TOnTreeNode* other = tree.Items.Add(nullptr, "other");
    tree.SetSelected(u1);
    tree.AddSelectNode(u2);
    tree.AddSelectNode(other);
    tree.SetChecked(u1, true);
    tree.Fhot_node = u2;

    // Selection, select list, check list and hot node all point into this subtree. Each has to let
    // go of the freed nodes, or later calls would follow dead pointers; "other" lies outside and
    // keeps its place. From here on g, u1 and u2 must not be used.
    g->Delete();
    EXPECT_EQ(deleted, (QStringList{"u1", "u2", "g"}));  // children first
    EXPECT_EQ(tree.Selected(), nullptr);
    EXPECT_EQ(tree.Selectlist, std::vector<TOnTreeNode*>{other});
    EXPECT_TRUE(tree.CheckNodes.empty());
    EXPECT_EQ(tree.Fhot_node, nullptr);
    EXPECT_EQ(texts(tree), QStringList{"other"});

    // Clear reports its nodes to OnDeletion as well. It also leaves no node to report later, when
    // the local list the handler writes to is already gone.
    tree.Items.Clear();
    EXPECT_EQ(tree.Items.Count(), 0);
    EXPECT_TRUE(tree.Selectlist.empty());
    EXPECT_EQ(deleted.last(), "other");
}

TEST(OnTreeview, NodeDataIsTypedAndNeverOwned) {
    TOnTreeview tree;
    RowA row{5};
    TOnTreeNode* n = tree.Items.Add(nullptr, "x");
    EXPECT_FALSE(n->HasData());
    n->SetData(&row);
    EXPECT_TRUE(n->HasData());
    EXPECT_EQ(n->DataAs<RowA>(), &row);
    EXPECT_EQ(n->DataAs<RowB>(), nullptr);  // another type reads as none
    n->ClearData();
    EXPECT_EQ(n->DataAs<RowA>(), nullptr);

    // A node of another tree showing the same row counts as selected data.
    TOnTreeview other;
    TOnTreeNode* m = other.Items.Add(nullptr, "y");
    m->SetData(&row);
    n->SetData(&row);
    tree.AddSelectNode(n);
    // The data test compares the row pointer, so m matches through n's row although m itself was
    // not selected; the node test compares the nodes.
    EXPECT_TRUE(tree.IsSelectNodeData(m));
    EXPECT_FALSE(tree.IsSelectNode(m));
    tree.AddSelectNode(n);  // toggles off
    EXPECT_FALSE(tree.IsSelectNodeData(m));
    n->Delete();
    // The row is a local variable: deleting the node must leave it alone, as freeing it would be
    // an error.
    EXPECT_EQ(row.n, 5);
}

TEST(OnTreeview, CustomSortOrdersEveryLevelStably) {
    TOnTreeview tree;
    TOnTreeNode* g2 = tree.Items.Add(nullptr, "2");
    tree.Items.Add(nullptr, "1");
    TOnTreeNode* g3 = tree.Items.Add(nullptr, "3");
    for (const char* t : {"b", "a2", "c", "a1"}) tree.Items.AddChild(g2, t);
    tree.Items.AddChild(g3, "z");
    TOnTreeNode* deep = tree.Items.AddChild(g3, "y");
    tree.Items.AddChild(deep, "q");
    tree.Items.AddChild(deep, "p");

    // Compare by the first letter only: equal keys keep their order.
    const auto by_first = [](TOnTreeNode* x, TOnTreeNode* y, intptr_t dir) {
        // The direction multiplies the result: for a and b the difference is -1, and with dir -1
        // it becomes 1, which puts b first. Equal letters give 0 either way, so a2 stays before a1
        // in both directions. The text must not be empty, since at(0) needs a first character.
        return int(dir) * (x->Text.at(0).unicode() - y->Text.at(0).unicode());
    };
    EXPECT_TRUE(tree.CustomSort(by_first, 1));
    EXPECT_EQ(texts(tree), (QStringList{"1", "2", "a2", "a1", "b", "c", "3", "y", "p", "q", "z"}));
    EXPECT_TRUE(tree.CustomSort(by_first, -1));
    EXPECT_EQ(texts(tree), (QStringList{"3", "z", "y", "q", "p", "2", "c", "b", "a2", "a1", "1"}));
    EXPECT_TRUE(tree.AlphaSort());
    EXPECT_EQ(texts(tree).first(), "1");
}

TEST(OnTreeview, SortTypeSortsAtOnceAndOnCompareOrdersTheLevelsBelowTheTop) {
    TOnTreeview tree;
    TOnTreeNode* b = tree.Items.Add(nullptr, "b");
    tree.Items.Add(nullptr, "a");
    TOnTreeNode* c = tree.Items.Add(nullptr, "c");
    for (const char* t : {"x1", "y22", "z333"}) tree.Items.AddChild(b, t);
    tree.Items.AddChild(c, "long one");
    tree.Items.AddChild(c, "s");
    const QStringList built = texts(tree);

    // By data without a comparison: stored, nothing moves.
    tree.SetSortType(stData);
    EXPECT_EQ(tree.SortType(), stData);
    EXPECT_EQ(texts(tree), built);

    // Longest text first below the top; the top level goes by text alone.
    int calls = 0;
    tree.OnCompare = [&](TOnTreeview* t, TOnTreeNode* x, TOnTreeNode* y, intptr_t, int& r) {
        EXPECT_EQ(t, &tree);
        // Fails if the handler is ever asked about top-level nodes.
        EXPECT_NE(x->Level(), 0);
        ++calls;
        // Negative puts x first: for z333 against y22 it is 3 - 4 = -1, so the longer text leads.
        r = int(y->Text.size() - x->Text.size());
    };
    tree.SetSortType(stData);  // unchanged value: no sort
    EXPECT_EQ(calls, 0);
    // A step through another value is needed, because setting the type it already has does
    // nothing.
    tree.SetSortType(stNone);
    tree.SetSortType(stBoth);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(texts(tree), (QStringList{"a", "b", "z333", "y22", "x1", "c", "long one", "s"}));

    // A loaded list keeps its lines' order until the sort type comes back.
    tree.OnCompare = nullptr;
    tree.SetSortType(stNone);
    tree.SetItemList({"q", " k", " j", "p"});
    EXPECT_EQ(texts(tree), (QStringList{"q", "k", "j", "p"}));
    tree.SetSortType(stText);
    // Loaded while the sort type is in force, the same lines end up sorted on both levels: p
    // before q, and j before k under q.
    tree.SetItemList({"q", " k", " j", "p"});
    EXPECT_EQ(tree.SortType(), stText);
    EXPECT_EQ(texts(tree), (QStringList{"p", "q", "j", "k"}));
}

TEST(OnTreeview, OrderSiblingsAppliesEachListsPermutationAndRefusesOthers) {
    TOnTreeview tree;
    TOnTreeNode* a = tree.Items.Add(nullptr, "a");
    tree.Items.Add(nullptr, "b");
    for (const char* t : {"a1", "a2", "a3"}) tree.Items.AddChild(a, t);
    TOnTreeNode* c = tree.Items.Add(nullptr, "c");
    for (const char* t : {"c1", "c2"}) tree.Items.AddChild(c, t);
    TOnTreeNode* d = tree.Items.Add(nullptr, "d");
    for (const char* t : {"d1", "d2"}) tree.Items.AddChild(d, t);
    TOnTreeNode* e = tree.Items.Add(nullptr, "e");
    for (const char* t : {"e1", "e2"}) tree.Items.AddChild(e, t);

    // Reversed, except lists handed back wrong: c's too short, d's repeating a position, e's
    // out of range.
    QStringList seen;
    EXPECT_TRUE(
        tree.OrderSiblings([&](const std::vector<TOnTreeNode*>& list, std::vector<int>& positions) {
            const QString first = list.front()->Text;
            seen << first;
            // The positions arrive empty and the callback fills them. A usable answer names each
            // index of the list exactly once; five top nodes give 4 3 2 1 0.
            for (int i = int(list.size()) - 1; i >= 0; --i) positions.push_back(i);
            if (first == "c1") positions.pop_back();
            if (first == "d1") positions = {0, 0};
            // A list of two has only the positions 0 and 1, so 2 is out of range.
            if (first == "e1") positions = {1, 2};
        }));
    // Sorted so that the check does not depend on the order in which the lists are visited.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"a", "a1", "c1", "d1", "e1"}));  // once a list of two or more
    // A refused list keeps its order without stopping the others: the top level and a's children
    // are reversed, while the children of c, d and e stay as they were.
    EXPECT_EQ(texts(tree), (QStringList{"e", "e1", "e2", "d", "d1", "d2", "c", "c1", "c2", "b", "a",
                                        "a3", "a2", "a1"}));
    EXPECT_EQ(a->getFirstChild()->Parent(), a);
    EXPECT_EQ(tree.Items.Item(0), e);
    EXPECT_EQ(a->Index(), 4);
}

TEST(OnTreeview, UpdateBracketIsEnteredOnce) {
    TOnTreeview tree;
    // An end without a begin leaves the flag down.
    tree.EndUpdate();
    EXPECT_FALSE(tree.FBeginUpdated);
    tree.BeginUpdate();
    tree.Items.BeginUpdate();
    EXPECT_TRUE(tree.FBeginUpdated);
    // The bracket is a flag, not a counter: one end closes both begins, so an inner pair also ends
    // the bracket around it.
    tree.EndUpdate();
    EXPECT_FALSE(tree.FBeginUpdated);
}

TEST(OnTreeview, MoveToKeepsTheSubtreeAndRefusesItsOwnDescendants) {
    TOnTreeview tree;
    TOnTreeNode* a = tree.Items.Add(nullptr, "a");
    TOnTreeNode* a1 = tree.Items.AddChild(a, "a1");
    TOnTreeNode* b = tree.Items.Add(nullptr, "b");
    // Allowing this would hang a below its own child and cut both off from the top level.
    a->MoveTo(a1, naAddChild);  // into its own subtree: refused
    EXPECT_EQ(texts(tree), (QStringList{"a", "a1", "b"}));
    a->MoveTo(b, naAddChildFirst);
    EXPECT_EQ(texts(tree), (QStringList{"b", "a", "a1"}));
    EXPECT_EQ(a1->Level(), 2);
    // With naInsert the target is the sibling to stand before, so a leaves b's children and
    // returns to the top level.
    a->MoveTo(b, naInsert);
    EXPECT_EQ(texts(tree), (QStringList{"a", "a1", "b"}));
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST(OnTreeview, CheckMarksAndChildTest) {
    TOnTreeview tree;
    TOnTreeNode* root = tree.Items.Add(nullptr, "r");
    TOnTreeNode* c = tree.Items.AddChild(root, "c");
    TOnTreeNode* g = tree.Items.AddChild(c, "g");
    TOnTreeNode* gg = tree.Items.AddChild(g, "gg");
    TOnTreeNode* leaf = tree.Items.AddChild(root, "leaf");

    EXPECT_TRUE(tree.IsChild(root, c));
    // The test reaches two levels down, children and grandchildren, and leaves out the node
    // itself.
    EXPECT_TRUE(tree.IsChild(root, g));
    EXPECT_FALSE(tree.IsChild(root, gg));  // great-grandchild
    EXPECT_FALSE(tree.IsChild(root, root));

    tree.SetCheckNodes(root, true);
    EXPECT_TRUE(tree.StateChecked(c) && tree.StateChecked(gg) && tree.StateChecked(leaf));
    EXPECT_FALSE(tree.StateChecked(root));
    // The whole subtree without its root: c, g, gg and leaf.
    EXPECT_EQ(tree.CheckNodes.size(), 4u);
    // Nodes are checked in tree order and each goes to the front, so leaf, the last one visited,
    // leads.
    EXPECT_EQ(tree.CheckNodes.front(), leaf);  // most recent first
    tree.SetChecked(g, false);
    EXPECT_FALSE(tree.FindCheckNode(g));
    tree.ClearCheckNodes();
    EXPECT_TRUE(tree.CheckNodes.empty());
    EXPECT_FALSE(tree.StateChecked(c));
    // Null is accepted and reads as unchecked.
    EXPECT_FALSE(tree.StateChecked(nullptr));

    tree.SetCheckParentNodes(gg, true);  // the groups above it, not the leaves
    EXPECT_TRUE(tree.StateChecked(root) && tree.StateChecked(c) && tree.StateChecked(g));
    EXPECT_FALSE(tree.StateChecked(leaf) || tree.StateChecked(gg));
}

// The shown rows follow expansion, heights, deletion, moves and sorting without a rebuild by
// the caller; lookups by position find the row whose span holds it.
TEST(OnTreeview, RowLayoutFollowsEveryChange) {
    TOnTreeview tree;
    TOnTreeNode* a = tree.Items.Add(nullptr, "b-group");
    TOnTreeNode* a1 = tree.Items.AddChild(a, "a1");
    tree.Items.AddChild(a, "a2");
    TOnTreeNode* b = tree.Items.Add(nullptr, "a-group");
    EXPECT_EQ(tree.RowCount(), 2);  // collapsed: children have no rows
    EXPECT_EQ(tree.NodeRow(a1), -1);
    a->SetExpanded(true);
    EXPECT_EQ(tree.RowCount(), 4);
    EXPECT_EQ(tree.NodeRow(b), 3);
    // The spans in units are now 0 to 1 for a, 1 to 4 for a1, 4 to 5 for a2 and 5 to 6 for b. A
    // span includes its start but not its end, so 4 already belongs to row 2 and 6 to no row.
    a1->SetHeight(3);
    const struct {
        double units;
        int row;
    } cases[] = {{0, 0}, {0.99, 0}, {1, 1}, {3.5, 1}, {4, 2}, {5, 3}, {6, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(tree.RowAtUnits(c.units), c.row) << c.units;
    // The row count is accepted as an index here and gives the end of the last row, the total
    // height: 1 + 3 + 1 + 1 = 6.
    EXPECT_EQ(tree.RowTopUnits(tree.RowCount()), 6);
    a1->Delete();
    EXPECT_EQ(tree.RowCount(), 3);
    tree.AlphaSort();
    EXPECT_EQ(tree.RowNode(0), b);
    // The new parent is expanded, so the moved node keeps a row: a, a2, b.
    b->MoveTo(a, naAddChild);
    EXPECT_EQ(tree.RowCount(), 3);
    EXPECT_EQ(tree.RowNode(2), b);
}

TEST(OnTreeview, ItemListFileRoundTrip) {
    TOnTreeview tree;
    tree.SetItemList({"top", " child", "second"});
    // The process id keeps test runs at the same time from sharing a file.
    const QString file = QDir::temp().filePath(QStringLiteral("item_list_%1.txt").arg(getpid()));
    ASSERT_TRUE(tree.SaveToFile(file));
    TOnTreeview copy;
    ASSERT_TRUE(copy.LoadFromFile(file));
    EXPECT_EQ(texts(copy), (QStringList{"top", "child", "second"}));
    EXPECT_EQ(copy.Items.Item(1)->Level(), 1);
    QFile::remove(file);
    EXPECT_FALSE(copy.LoadFromFile(file));
}

TEST(OnTreeview, ItemListTextRoundTripAndBadLevels) {
    TOnTreeview tree;
    // Each leading blank is one level below the top.
    const QStringList lines{"top", " child", "  grand", "second"};
    tree.SetItemList(lines);
    EXPECT_EQ(tree.Items.TopCount(), 2);
    EXPECT_EQ(tree.Items.Item(2)->Level(), 2);
    EXPECT_FALSE(tree.FBeginUpdated);
    QStringList back;
    tree.GetItemList(back);
    EXPECT_EQ(back, lines);

    // A tab counts as one level like a space and is written back as a space. The line holding
    // character 0x1A ends the list, so what follows is not read. The second GetItemList also shows
    // that the target is replaced, not added to.
    tree.SetItemList({"a", "\tb", QString(QChar(0x1A)), "ignored"});
    tree.GetItemList(back);
    EXPECT_EQ(back, (QStringList{"a", " b"}));

    // The first line has no node above it, so it must be at level 0.
    EXPECT_THROW(tree.SetItemList({"  deep"}), std::runtime_error);
    try {
        // A line may go at most one level deeper than the one before: after x at level 0 only
        // level 1 would do, and this is level 3.
        tree.SetItemList({"x", "   too deep"});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid TreeNode Level");
    }
    EXPECT_EQ(texts(tree), QStringList{"x"});  // nodes before the bad line stay
    // The update bracket is closed on the error path too; left open, the flag would still be up
    // after the throw.
    EXPECT_FALSE(tree.FBeginUpdated);
}
