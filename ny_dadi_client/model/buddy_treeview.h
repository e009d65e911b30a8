// TNY_buddy_treeview: a tree control's node model (TOnTreeview) bound as a buddy tree view, so
// that the tree model's builders and the buddy-tree upkeep fill and change the control's own
// nodes. A group node carries its model node as data, a user node its user entry.
//
// Model nodes and user entries hold rows as TNY_tree_row pointers; each control node that is
// reached that way gets one small row object here, made on first use, kept in the node's
// Binding slot (so one binding per tree) and freed when the node is deleted. The deletion hook also
// clears every back-link to the row (the user entry's row list, the Ftreenode and Fseltreenode of
// its model nodes), so no row pointer outlives its node. The binding chains the tree's previous
// OnDeletion and restores it when it goes; it must go before the tree.
//
// Threads: main thread only, like the control.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/contacts_node.h"  // TNY_buddy_tree_view

class TOnTreeview;
class TOnTreeNode;
class TNY_buddy_treeview;

class TNY_buddy_row final : public TNY_tree_row {
public:
    TNY_buddy_row(TNY_buddy_treeview* view, TOnTreeNode* node) : view_(view), node_(node) {}
    // Rows come from a block pool, like the nodes they stand for.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
    [[nodiscard]] TOnTreeNode* node() const { return node_; }
    [[nodiscard]] TNY_buddy_treeview* view() const { return view_; }

    [[nodiscard]] const void* tree_view() const override;
    [[nodiscard]] QString tree_view_name() const override;
    [[nodiscard]] TNY_tree_row* parent() const override;
    [[nodiscard]] TNY_contacts_item* user_item() const override;
    [[nodiscard]] QString caption() const override;
    [[nodiscard]] int absolute_index() const override;
    void set_image_index(int index) override;
    void redraw() override;
    void delete_row() override;

private:
    TNY_buddy_treeview* view_;
    TOnTreeNode* node_;
};

class TNY_buddy_treeview final : public TNY_buddy_tree_view {
public:
    explicit TNY_buddy_treeview(TOnTreeview& tree);
    ~TNY_buddy_treeview() override;
    TNY_buddy_treeview(const TNY_buddy_treeview&) = delete;
    TNY_buddy_treeview& operator=(const TNY_buddy_treeview&) = delete;

    [[nodiscard]] TOnTreeview& tree() const { return tree_; }
    // The row object of a node of this tree (made on first use); null for null or a node of
    // another tree.
    [[nodiscard]] TNY_buddy_row* row(TOnTreeNode* node) const;
    // The control node of a row of any bound tree; null for null or another kind of row.
    [[nodiscard]] static TOnTreeNode* node_of(const TNY_tree_row* row);
    // The user entry a node shows (directly or through its organisation-group row), or null.
    [[nodiscard]] static TNY_contacts_item* node_user(const TOnTreeNode* node);
    [[nodiscard]] static TNY_contacts_node* node_group(const TOnTreeNode* node);
    // A group is being freed: its rows in every bound tree go, also those whose slot in the
    // group a later view's row took, and no node of a presence tree names it. Main thread.
    static void drop_group_rows(const TNY_contacts_node* group);
    // clear_tree_view, and every row's user loses its picked mark (in the same pass over the
    // entries).
    void clear_tree_view_unpicking();

    // ---- TNY_buddy_tree_view
    [[nodiscard]] const void* view_id() const override { return &tree_; }
    [[nodiscard]] int item_height() const override;
    void clear_tree_view() override;
    TNY_tree_row* add_row(TNY_tree_row* parent, const QString& text, int image,
                          TNY_contacts_node* group, TNY_contacts_item* user,
                          int height_units) override;
    TNY_tree_row* insert_row(TNY_tree_row* parent, TNY_tree_row* after, const QString& text,
                             int image, TNY_contacts_node* group, TNY_contacts_item* user,
                             int height_units) override;
    [[nodiscard]] int row_level(const TNY_tree_row* row) const override;
    [[nodiscard]] int child_row_count(const TNY_tree_row* row) const override;
    void expand_all() override;
    void TopScroll() override;
    [[nodiscard]] std::uint64_t rows_revision() const override;
    void calculate_online_treeview(TNY_tree_row* group_row, bool active) override;
    void draw_buddy_treenode(TNY_contacts_item* user) override;
    void sort_treeview_by_kind() override;
    // A search build hands this view its rows unmade, made as they come into view; off by
    // default (a search that narrows then keeps the rows of the one before instead).
    void set_defer_rows(bool on) { defer_ = on; }
    [[nodiscard]] bool defers_rows() const override { return defer_; }
    [[nodiscard]] bool holds_rows() const override;
    void defer_rows(int rows, int units, std::function<bool(int n)> make) override;
    void drop_deferred_rows(int rows, int units) override;

private:
    void forget(TOnTreeNode* node);
    void clear_rows(bool unpick);
    TNY_tree_row* bind(TOnTreeNode* node, int image, TNY_contacts_node* group,
                       TNY_contacts_item* user, int height_units);

    TOnTreeview& tree_;
    std::function<void(TOnTreeview*, TOnTreeNode*)> chained_;
    std::vector<TOnTreeNode*> scratch_;  // the nodes of a clearing, kept between clearings
    // The user entries' generation when a row was last bound: a logout since freed the entries
    // (and the groups) the rows point at.
    std::uint64_t entries_ = 0;
    bool defer_ = false;
};
