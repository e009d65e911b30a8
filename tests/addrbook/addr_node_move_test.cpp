// Moves, reorders and deletions in the address-book tree and its tree view, with what the
// address file and the server mirror received.
#include "addr_fixture.h"

namespace {
// One "user:group" text per stored relation. Sorting by user_id lets the tests compare with a
// fixed list, however the moves ordered their writes.
const char kRels[] = "SELECT user_id || ':' || group_id FROM tbl_users_rel ORDER BY user_id";
}  // namespace

// Follows kim through two moves and Park through one, checking after them the model, the view
// link, the stored relations and the statements sent. A final reload proves that the file alone
// rebuilds the same tree.
TEST_F(AddrTree, ContactMovesCarryTheStoredRelationEachTime) {
    book.LoadTable("All");
    show();
    TNY_addr_item* kim = node("u1")->Data;
    TOnTreeNode* shown = kim->TreeNode;
    book.MoveTo(false, node("u1"), false, node("g3"));
    book.BuildCount();  // the caller recounts after a move
    // A group's count includes the contacts of its subgroups: Alpha keeps 1 through Lee in Two,
    // and the root has 1 + 1 + 0 + 2 = 4.
    EXPECT_EQ(dump(book.RootNode()),
              "root[4](Alpha[1](Two[1](Lee)),Beta[1](kim),Lost[0],All[2](Choi,Park))");
    EXPECT_EQ(node("u1")->Data, kim);  // the same entry object follows the contact
    // The view node taken before the move is still the one in use, and its data now points at
    // kim's present model node.
    EXPECT_EQ(shown->DataAs<TNY_addr_tree_node>(), node("u1"));
    // A second move before any reload still replaces the stored relation.
    book.MoveTo(false, node("u1"), false, node("addr_all_id"));
    // Park has no stored relation, so this move sends two statements, an update that finds no row
    // and then an insert. With kim's two updates that makes the four expected below.
    book.MoveTo(false, node("u3"), false, node("g1"));
    EXPECT_EQ(rows(kRels), (QStringList{"u1:addr_all_id", "u2:g2", "u3:g1", "u4:addr_root_id"}));
    const QStringList out = sent();
    ASSERT_EQ(out.size(), 4) << out.join("\n").toStdString();
    // Each update names the group being left, g1 first and then g3. This works only if a move also
    // refreshes the stored group in the entry; a stale g1 in the second statement would miss the
    // row.
    EXPECT_TRUE(out[0].startsWith("26009 ") && out[0].endsWith("group_id = E'g1'"));
    EXPECT_TRUE(out[1].startsWith("26009 ") && out[1].endsWith("group_id = E'g3'"));
    EXPECT_TRUE(out[3].startsWith("26008 "));  // u3 had no relation to replace

    TNY_addr_node reloaded(QStringLiteral("root"));
    reloaded.LoadTable("All");
    EXPECT_EQ(dump(reloaded.RootNode()),
              "root[4](Alpha[2](Park,Two[1](Lee)),Beta[0],Lost[0],All[2](Choi,kim))");
}

// Moves Beta with its subgroup and contact below Alpha, then tries two moves that have to be
// refused.
TEST_F(AddrTree, GroupMovedDownALevelTakesItsSubtreeInModelViewAndStore) {
    store_group("g4", "g3", 2, 1, "Sub");
    store_contact("u5", "Yun", "g4");
    book.LoadTable("All");
    show();
    sent();
    // Same level under other parents: not a reorder, refused.
    QString direction;
    // Sub and Two are both at level 2 but under Beta and Alpha. With an empty direction the call
    // is a reorder among siblings, so it returns false and leaves model and view alone.
    EXPECT_FALSE(
        book.MoveGroup(&tree, node("g4")->Data->TreeNode, node("g2")->Data->TreeNode, direction));
    EXPECT_EQ(node("g4")->Parent(), node("g3"));
    EXPECT_EQ(node("g4")->Data->TreeNode->Parent(), node("g3")->Data->TreeNode);
    direction = "DOWNLEVEL";
    TOnTreeNode* beta = node("g3")->Data->TreeNode;
    beta->SetExpanded(true);
    // With "DOWNLEVEL" the first node becomes a child of the second instead of trading places with
    // it.
    ASSERT_TRUE(book.MoveGroup(&tree, beta, node("g1")->Data->TreeNode, direction));
    book.BuildCount();
    EXPECT_EQ(dump(book.RootNode()),
              "root[5](Alpha[3](kim,Two[1](Lee),Beta[1](Sub[1](Yun))),Lost[0],All[2](Choi,Park))");
    EXPECT_EQ(dump_view(tree), "Alpha| kim| Two|  Lee| Beta|  Sub|   Yun|Lost|All| Choi| Park");
    EXPECT_TRUE(beta->Expanded());
    EXPECT_EQ(beta->DataAs<TNY_addr_tree_node>(), node("g3"));
    // Levels shift for the whole subtree: Beta goes from 1 to 2, Sub from 2 to 3 and Yun from 3 to
    // 4.
    EXPECT_EQ(node("u5")->Data->Level, 4);
    // Beta gets order 3, its place behind kim and Two among Alpha's children, not Two's order 1
    // plus one.
    EXPECT_EQ(group_rows(), "g1:addr_root_id:1:1 g2:g1:2:1 g3:g1:2:3 g4:g3:3:1 gx:g_missing:1:5");
    const QStringList out = sent();
    ASSERT_EQ(out.size(), 2);
    // One statement goes out per moved group, parent before child. Yun needs none, since the
    // relation names g4, whose id has not changed.
    EXPECT_TRUE(
        out[0].startsWith("26006 UPDATE tbl_svr_group SET level = 2, upper_group_id = "
                          "E'g1', group_order = 3, "));
    EXPECT_TRUE(out[1].contains("level = 3, upper_group_id = E'g3', group_order = 1, "));
    // The contact inside keeps its relation.
    EXPECT_EQ(rows("SELECT group_id FROM tbl_users_rel WHERE user_id = 'u5'"), QStringList{"g4"});

    // Into its own subtree: refused, nothing changes.
    direction = "DOWNLEVEL";
    // Sub lies below Beta, which is now below Alpha, so this move would close the tree into a
    // ring.
    EXPECT_FALSE(
        book.MoveGroup(&tree, node("g1")->Data->TreeNode, node("g4")->Data->TreeNode, direction));
    // MoveTo has to refuse the same ring. Its outcome is read from the unchanged parent and the
    // silent peer.
    book.MoveTo(true, node("g1"), true, node("g4"));
    EXPECT_EQ(node("g4")->Parent(), node("g3"));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(AddrTree, SiblingReorderSwapsOrRenumbersWhenTheOrdersAreEqual) {
    book.LoadTable("All");
    show();
    QString direction;
    // Beta (2) onto Alpha (1): swapped in model, view and store.
    ASSERT_TRUE(
        book.MoveGroup(&tree, node("g3")->Data->TreeNode, node("g1")->Data->TreeNode, direction));
    // The direction is also an output: passed in empty, it comes back as "UP" or "DOWN".
    EXPECT_EQ(direction, "UP");
    EXPECT_EQ(dump(book.RootNode()),
              "root[4](Beta[0],Alpha[2](kim,Two[1](Lee)),Lost[0],All[2](Choi,Park))");
    EXPECT_TRUE(dump_view(tree).startsWith("Beta|Alpha|"));
    // Only the two orders are exchanged, Alpha 1 to 2 and Beta 2 to 1, hence two statements. Lost
    // keeps its 5.
    EXPECT_EQ(group_rows(), "g1:addr_root_id:1:2 g2:g1:2:1 g3:addr_root_id:1:1 gx:g_missing:1:5");
    EXPECT_EQ(sent().size(), 2);

    // Equal orders: every sibling is renumbered 1..n and stored.
    node("gx")->Data->addr_record.addr_seq = 2;
    // Alpha has order 2 since the swap and Lost was just given 2 as well, so exchanging them would
    // change nothing. The direction is cleared because the last call left "UP" in it.
    direction.clear();
    ASSERT_TRUE(
        book.MoveGroup(&tree, node("g1")->Data->TreeNode, node("gx")->Data->TreeNode, direction));
    EXPECT_EQ(direction, "DOWN");
    EXPECT_EQ(dump(book.RootNode()),
              "root[4](Beta[0],Lost[0],Alpha[2](kim,Two[1](Lee)),All[2](Choi,Park))");
    EXPECT_TRUE(dump_view(tree).startsWith("Beta|Lost|Alpha|"));
    QStringList seqs;
    for (TNY_addr_node_ptr c : book.RootNode()->Items())
        seqs << QString::number(c->Data->addr_record.addr_seq);
    EXPECT_EQ(seqs.join(","), "1,2,3,4");
    // Renumbering writes the parent too: Lost, shown under the root for want of its own upper
    // group, is now stored with addr_root_id in place of g_missing.
    EXPECT_EQ(group_rows(),
              "g1:addr_root_id:1:3 g2:g1:2:1 g3:addr_root_id:1:1 gx:addr_root_id:1:2");
    // The All group is a sibling and is renumbered as well, but group_rows() lists only ids that
    // begin with g.
    EXPECT_EQ(rows("SELECT group_order FROM tbl_group WHERE group_id = 'addr_all_id'"),
              QStringList{"4"});
    EXPECT_EQ(sent().size(), 4);
}

TEST_F(AddrTree, DeletingAGroupDropsItsSubtreeButKeepsTheContacts) {
    book.LoadTable("All");
    show();
    book.DeleteGroupNode(node("g1"));
    EXPECT_EQ(dump(book.RootNode()), "root[2](Beta[0],Lost[0],All[2](Choi,Park))");
    EXPECT_EQ(dump_view(tree), "Beta|Lost|All| Choi| Park");
    // The remaining groups are not renumbered; Beta keeps order 2 although nothing stands before
    // it.
    EXPECT_EQ(group_rows(), "g3:addr_root_id:1:2 gx:g_missing:1:5");
    EXPECT_EQ(rows(kRels), QStringList{"u4:addr_root_id"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tbl_users"), QStringList{"4"});
    const QStringList out = sent();
    ASSERT_EQ(out.size(), 4) << out.join("\n").toStdString();
    // The subtree goes from the bottom up and from the last child: Lee's relation and Two are
    // removed before Alpha's own row, which comes last.
    EXPECT_TRUE(out[0].startsWith("26010 ") && out[0].contains("E'u2'"));
    EXPECT_TRUE(out[1].startsWith("26007 ") && out[1].contains("E'g2'"));
    EXPECT_TRUE(out[3].startsWith("26007 ") && out[3].contains("E'g1'"));

    TNY_addr_node reloaded(QStringLiteral("root"));
    reloaded.LoadTable("All");
    // The contacts of the deleted groups have no relation left, so a reload files kim and Lee
    // under All.
    EXPECT_EQ(dump(reloaded.RootNode()), "root[4](Beta[0],Lost[0],All[4](Choi,kim,Lee,Park))");
}

TEST_F(AddrTree, DeletingAContactEverywhereTakesEveryCopy) {
    book.LoadTable("All");
    show();
    book.CopyTo(node("u3"), node("g3"));
    // Drops the statement sent by the copy, so that the count below covers the deletion alone.
    sent();
    std::vector<QString> removed;
    book.on_list_view_removed = [&](const QString& id) { removed.push_back(id); };
    book.DeleteTreeNode(node("u3")->Data, false);
    // Park stood under Beta and under All; deleting through one entry removes both nodes, in the
    // model and in the view.
    EXPECT_EQ(dump(book.RootNode()),
              "root[3](Alpha[2](kim,Two[1](Lee)),Beta[0],Lost[0],All[1](Choi))");
    EXPECT_FALSE(dump_view(tree).contains("Park"));
    EXPECT_TRUE(removed.empty());  // no list view shown
    EXPECT_EQ(rows(kRels), (QStringList{"u1:g1", "u2:g2", "u4:addr_root_id"}));
    EXPECT_EQ(sent().size(), 2);
    EXPECT_FALSE(book.DeleteNode(book.RootNode()));
}
