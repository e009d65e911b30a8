// A buddy model over a bound tree control, for the tests of what changes the main window's
// buddy list: groups and members are made in the model, build() gives them their rows.
#pragma once

#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "treenodes/tree_nodes.h"
#include "trees_fixture.h"

class BuddyListTest : public TreesTest {
protected:
    void SetUp() override {
        TreesTest::SetUp();
        create_self_tree_user_node();
        view = std::make_unique<TNY_buddy_treeview>(tree);
    }
    void TearDown() override {
        // A derived fixture may have pointed the context at view. It goes back to the base
        // fixture's view before view is destroyed, so that nothing later in the teardown follows a
        // dangling pointer.
        ctx.buddy_view = &buddy_view;
        view.reset();
        clear_self_tree_user_node();
        TreesTest::TearDown();
    }
    // Call it after the groups and members are made: a node has no row to look up with row_of
    // until then.
    void build() {
        self_tree_user_node->make_user_buddy_treeview(view.get(), {}, true, false, false, false,
                                                      false, nullptr, false, false, false, false);
    }
    // Without a parent and at level 0, the group stands at the top of the tree.
    static TNY_contacts_node* group(const char* code, const char* caption) {
        return TNY_contacts_node::add_grop_node(code, caption, buddy_save, nullptr, 0, 0, nullptr,
                                                true, false, true, {}, 0, {});
    }
    static TNY_contacts_item* user(const char* id, const char* name) {
        auto* u = new TNY_contacts_item();
        u->user_id = id;
        u->user_name = name;
        register_contacts_item(u, false);
        return u;
    }
    // The node's code is the key, such as ADR_k, not the user's id; requests to the server name
    // members by it. The person is returned, not the node, so reach the row through the group's
    // find_user_id.
    static TNY_contacts_item* buddy(TNY_contacts_node* g, const char* id, const char* name,
                                    const char* key) {
        TNY_contacts_item* u = user(id, name);
        TNY_contacts_node::add_grop_node(key, name, buddy_save, g, g->Flevel + 1, 0, u, false,
                                         false, true, {}, 0, {});
        return u;
    }
    static TOnTreeNode* row_of(const TNY_contacts_node* n) {
        return n ? TNY_buddy_treeview::node_of(n->Ftreenode) : nullptr;
    }

    // Declared before view, which is bound to it, so the control is destroyed after the view.
    TOnTreeview tree;
    std::unique_ptr<TNY_buddy_treeview> view;
};
