// The address-book tree: the load from the address file, its order and counts, look-ups,
// new groups and copies with what they stored, and the flat instance.
#include <QRegularExpression>

#include "addr_fixture.h"
#include "addrbook/addr_node_support.h"

// Loads the small book and checks where each entry lands, including the group without an upper
// group and the contacts without a usable one.
TEST_F(AddrTree, LoadBuildsTheTreeInOrderWithCountsAndTheAllGroup) {
    book.LoadTable("All contacts");
    // Lost names an upper group that does not exist and is placed below the root instead of being
    // dropped. Park and Choi go to the All group, which takes the caption passed to LoadTable.
    EXPECT_EQ(dump(book.RootNode()),
              "root[4](Alpha[2](kim,Two[1](Lee)),Beta[0],Lost[0],All contacts[2](Choi,Park))");
    // Five groups and four contacts; the root itself is not counted.
    EXPECT_EQ(book.TotalCount(), 9);
    ASSERT_NE(book.EtcNode(), nullptr);
    EXPECT_EQ(book.EtcNode()->Data->addr_record.addr_id, "addr_all_id");
    const TNY_addr_record& choi = node("u4")->Data->addr_record;
    // Choi's relation in the file names the hidden root. The load turns it into addr_all_id in
    // both group fields of the entry, while the row in the file stays as it was.
    EXPECT_EQ(choi.addr_group_id, "addr_all_id");
    EXPECT_EQ(choi.addr_group_id_db, "addr_all_id");
    EXPECT_EQ(choi.addr_group_name, "All contacts");
    // Levels count from the root's children: Alpha 1, Two 2, Lee 3.
    EXPECT_EQ(node("u2")->Data->Level, 3);
    EXPECT_EQ(node("u1")->Data->addr_record.addr_tel_mobile, "010-1234-0001");

    // A stored name other than "ALL" or the caption stays.
    run("UPDATE tbl_group SET group_name = 'Mine' WHERE group_id = 'addr_all_id'");
    TNY_addr_node again(QStringLiteral("root"));
    again.LoadTable("All contacts");
    EXPECT_EQ(again.EtcNode()->Data->addr_record.addr_caption, "Mine");
}

// Checks the caption comparison by itself, then the order of children on a book that has not been
// loaded.
TEST_F(AddrTree, OrderFoldsOnlyAsciiCaseAndPutsContactsBeforeGroups) {
    EXPECT_EQ(addr_caption_compare("Bob", "bOB"), 0);
    EXPECT_LT(addr_caption_compare("alice", "Bob"), 0);
    // Accented letters are not folded, so the capital and the small form count as different names.
    EXPECT_NE(addr_caption_compare(QStringLiteral("\u00c9"), QStringLiteral("\u00e9")), 0);
    // With case folded, "Bo" is the beginning of "bob", and the shorter text sorts first.
    EXPECT_LT(addr_caption_compare("Bo", "bob"), 0);
    TNY_addr_record g = group("gz", "Zed");
    g.addr_seq = 2;
    book.AddChild(nullptr, g);
    g = group("ga", "Aaa");
    g.addr_seq = 9;
    book.AddChild(nullptr, g);
    book.AddChild(nullptr, contact("c1", "zoe"));
    book.AddChild(nullptr, contact("c2", "Adam"));
    book.BuildCount();
    // Contacts come first, sorted by caption although they were added last. Groups follow by order
    // number, so Zed with 2 stands before Aaa with 9.
    EXPECT_EQ(dump(book.RootNode()), "root[2](Adam,zoe,Zed[0],Aaa[0])");
}

TEST_F(AddrTree, NewGroupNeedsATreeViewAndIsStoredAndMirrored) {
    // The book gets its tree view only in show(). Until then no group is made, and neither the
    // file nor the peer sees anything.
    EXPECT_EQ(book.MakeGroupNode(nullptr, "New"), nullptr);
    EXPECT_TRUE(rows("SELECT group_id FROM tbl_group WHERE group_name = 'New'").isEmpty());
    EXPECT_TRUE(sent().isEmpty());

    book.LoadTable("All");
    show();
    TNY_addr_node_ptr made = book.MakeGroupNode(nullptr, "New 'one'");
    ASSERT_NE(made, nullptr);
    const TNY_addr_item& e = *made->Data;
    // The last 17 digits are not known beforehand, so only the form of the id is checked.
    EXPECT_TRUE(QRegularExpression("^addr_0_4_\\d{17}$").match(e.addr_record.addr_id).hasMatch())
        << e.addr_record.addr_id.toStdString();
    // Four groups stand below the root, so the new one gets 4 + 1 = 5. Lost is stored with 5 too:
    // the number comes from the count, not from the highest order, and need not be unique.
    EXPECT_EQ(e.addr_record.addr_seq, 5);
    ASSERT_NE(e.TreeNode, nullptr);
    EXPECT_EQ(e.TreeNode->DataAs<TNY_addr_tree_node>(), made);
    EXPECT_EQ(e.TreeNode->SelectedIndex, 1);
    EXPECT_EQ(rows("SELECT upper_group_id || ':' || level || ':' || group_order FROM tbl_group "
                   "WHERE group_name = 'New ''one'''"),
              QStringList{"addr_root_id:1:5"});
    QStringList out = sent();
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].startsWith("26005 INSERT INTO tbl_svr_group"));
    // The quotes in the name are doubled for the server text. The 0 and 5 after it are the contact
    // count and the order.
    EXPECT_TRUE(out[0].contains("E'New ''one''', 0, 5, E'")) << out[0].toStdString();

    book.ModifyGroup(made, "Renamed");
    EXPECT_EQ(
        rows("SELECT group_name FROM tbl_group WHERE group_id = '" + e.addr_record.addr_id + "'"),
        QStringList{"Renamed"});
    out = sent();
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].startsWith("26006 UPDATE tbl_svr_group SET group_name = E'Renamed', "));
}

TEST_F(AddrTree, CopyShowsTheContactInBothGroupsButTheStoreKeepsOneRelation) {
    book.LoadTable("All");
    show();
    book.CopyTo(node("u1"), node("g3"));
    // The copy counts as a contact of its own, so the root rises from 4 to 5 although the book
    // still has four people.
    EXPECT_EQ(dump(book.RootNode()),
              "root[5](Alpha[2](kim,Two[1](Lee)),Beta[1](kim),Lost[0],All[2](Choi,Park))");
    TNY_addr_node_ptr copy = book.FindNode(node("g3"), "u1", false);
    ASSERT_NE(copy, nullptr);
    // The copy has its own record, which names the group it was put in.
    EXPECT_EQ(copy->Data->addr_record.addr_group_id, "g3");
    EXPECT_TRUE(copy->Data->TreeNode &&
                copy->Data->TreeNode->Parent() == node("g3")->Data->TreeNode);
    EXPECT_TRUE(node("g3")->Data->TreeNode->Expanded());
    // The last match in walk order wins.
    EXPECT_EQ(node("u1"), copy);
    // The contact has a relation already: refused as a duplicate, logged, nothing mirrored.
    EXPECT_EQ(rows("SELECT group_id FROM tbl_users_rel WHERE user_id = 'u1'"), QStringList{"g1"});
    // The copy stays in the tree although the store refused its relation, so model and file differ
    // here; a reload would show kim under Alpha only.
    EXPECT_TRUE(logged("[DB_ERROR] "));
    EXPECT_TRUE(sent().isEmpty());

    // A contact filed nowhere gets its relation.
    book.CopyTo(node("u3"), node("g3"));
    EXPECT_EQ(rows("SELECT group_id FROM tbl_users_rel WHERE user_id = 'u3'"), QStringList{"g3"});
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(AddrTree, LookUpsByTelephoneAndByTreeViewNode) {
    book.LoadTable("All");
    show();
    TNY_addr_node_ptr lee = node("u2");
    // Only the digits are compared: "(010) 1234-0002" matches the stored "010-1234-0002".
    EXPECT_EQ(book.FindNodeOfTel(nullptr, "(010) 1234-0002", true), lee);
    EXPECT_EQ(book.FindNodeOfTel(nullptr, "010 1234 0009", true), nullptr);
    lee->Data->addr_record.addr_tel_company = "02-555-0101";
    EXPECT_EQ(book.FindNodeOfTel(nullptr, "025550101", true), lee);
    // With false as the last argument only the direct children of the start node are searched,
    // here those of the root. Lee sits two groups deeper and is found only when the search starts
    // at g2.
    EXPECT_EQ(book.FindNodeOfTel(nullptr, "02 555 0101", false), nullptr);  // not a child
    EXPECT_EQ(book.FindNodeOfTel(node("g2"), "02.555.0101", false), lee);
    // Blank numbers match nobody, not every entry without a telephone.
    EXPECT_EQ(book.FindNodeOfTel(nullptr, " - ", true), nullptr);

    EXPECT_EQ(book.FindAddrItem(lee->Data->TreeNode), lee->Data);
    // The look-up answers for contacts only; a group's view node gives null, as does a null node.
    EXPECT_EQ(book.FindAddrItem(node("g1")->Data->TreeNode), nullptr);
    EXPECT_EQ(book.FindAddrItem(nullptr), nullptr);
}

TEST_F(AddrTree, FlatInstanceHoldsEveryContactAndDeletesThemForGood) {
    TNY_addr_node flat(QStringLiteral("root"), QStringLiteral("self_find_addr_node"), true);
    flat.LoadAddrTable();
    // The flat book has no groups: every contact hangs directly below the root, sorted by caption,
    // and the root's own count stays 0.
    EXPECT_EQ(dump(flat.RootNode()), "root[0](Choi,kim,Lee,Park)");
    EXPECT_EQ(flat.TotalCount(), 4);
    TNY_addr_node_ptr lee = flat.FindNodeOfTel(nullptr, "01012340002", true);
    ASSERT_NE(lee, nullptr);
    EXPECT_EQ(lee->Data->addr_record.addr_caption, "Lee");

    flat.DeleteTreeNode(lee->Data, false);
    EXPECT_EQ(dump(flat.RootNode()), "root[0](Choi,kim,Park)");
    // The same DeleteTreeNode call removes the contact's row and its relation, and the peer gets
    // one statement for each.
    EXPECT_TRUE(rows("SELECT user_id FROM tbl_users WHERE user_id = 'u2'").isEmpty());
    EXPECT_TRUE(rows("SELECT user_id FROM tbl_users_rel WHERE user_id = 'u2'").isEmpty());
    const QStringList out = sent();
    ASSERT_EQ(out.size(), 2);
    EXPECT_TRUE(out[0].startsWith("26004 DELETE FROM tbl_svr_users "));
    EXPECT_TRUE(out[1].startsWith("26010 DELETE FROM tbl_svr_users_rel "));
}

TEST_F(AddrTree, GlobalInstancesArePairedAndReplaced) {
    create_self_addr_nodes();
    ASSERT_NE(self_addr_node(), nullptr);
    EXPECT_FALSE(self_addr_node()->NoTree());
    EXPECT_TRUE(self_find_addr_node()->NoTree());
    EXPECT_EQ(self_find_addr_node()->Name(), "self_find_addr_node");
    self_addr_node()->LoadTable("All");
    EXPECT_GT(self_addr_node()->RootNode()->Count(), 0);
    create_self_addr_nodes();
    // The second call put a new, empty book in place of the loaded one, so a pointer kept from
    // before it must not be used afterwards.
    EXPECT_EQ(self_addr_node()->RootNode()->Count(), 0);
    free_self_addr_nodes();
    EXPECT_EQ(self_addr_node(), nullptr);
}

TEST_F(AddrTree, NewContactNodesGoToTheAllGroupAndStoreNothing) {
    book.LoadTable("All");
    show();
    settings([](TNY_dadi_config& c) { c.Env_view_use_pic = true; });
    TNY_addr_item entry(contact("u7", "Ahn"));
    EXPECT_EQ(entry.get_user_count(), 0);
    // A null parent means the All group in a book with a tree, and the root in a flat one, as the
    // last check shows.
    TNY_addr_node_ptr made = book.MakeUserNode(nullptr, &entry, true);
    ASSERT_NE(made, nullptr);
    // The entry passed in is a local variable of the caller, so the node needs its own item to
    // outlive it.
    EXPECT_NE(made->Data, &entry);  // a copy
    EXPECT_EQ(made->Parent(), book.EtcNode());
    EXPECT_EQ(dump(book.EtcNode()), "All[3](Ahn,Choi,Park)");
    ASSERT_NE(made->Data->TreeNode, nullptr);
    // With pictures switched on, the contact's row in the view is two units high.
    EXPECT_EQ(made->Data->TreeNode->Height(), 2);
    EXPECT_EQ(made->Data->TreeNode->Parent(), book.EtcNode()->Data->TreeNode);
    // The view node goes to its sorted place, before Choi, and not to the end of the group.
    EXPECT_TRUE(dump_view(tree).endsWith("All| Ahn| Choi| Park"));
    // Making a node changes only the model and the view; the contact is not written to the file or
    // sent.
    EXPECT_TRUE(rows("SELECT user_id FROM tbl_users WHERE user_id = 'u7'").isEmpty());
    EXPECT_TRUE(sent().isEmpty());

    TNY_addr_node flat(QStringLiteral("root"), {}, true);
    EXPECT_EQ(flat.MakeUserNode(nullptr, &entry, false)->Parent(), flat.RootNode());
}
