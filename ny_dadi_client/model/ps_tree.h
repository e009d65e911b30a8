// TNY_ps_tree: the data side of an owner-drawn tree view that the presence-server readers
// fill (the organisation tree, the person-search categories). Each node carries its text,
// image index, height kind and data: an organisation-group row (in org_group_rows or
// search_group_rows, not owned), or a tree-model node. Group nodes are indexed by their row's
// sequence number, so the parent lookup of a reply record is not a walk over the tree.
//
// It is also the data side of the buddy tree views (TNY_buddy_tree_view), which the tree model
// fills; the upkeep hooks are events here.
//
// Threads: main thread only, like the view it stands for.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "model/contacts_item.h"   // TNY_tree_row
#include "model/contacts_node.h"   // TNY_buddy_tree_view
#include "treenodes/tree_nodes.h"  // tree_revision_next

class TNY_contacts_group_item;
class TNY_ps_tree;

class TNY_ps_tree_node final : public TNY_tree_row {
public:
    QString Text;
    int ImageIndex = 0;
    int HeightKind = 3;
    bool Expanded = false;
    TNY_contacts_group_item* Row = nullptr;  // data: a group or person row; not owned
    // data: a tree-model node, not owned; set through TNY_ps_tree::set_model, so that a freed
    // group is let go of by every tree naming it
    TNY_contacts_node* Model = nullptr;
    TNY_contacts_item* User = nullptr;       // the person of a person node; not owned

    // A group node: image 0 or 1 with data.
    [[nodiscard]] bool is_group() const {
        return (ImageIndex == 0 || ImageIndex == 1) && (Row || Model);
    }
    [[nodiscard]] const std::vector<std::unique_ptr<TNY_ps_tree_node>>& children() const {
        return children_;
    }
    [[nodiscard]] TNY_ps_tree_node* node_parent() const { return parent_; }
    [[nodiscard]] TNY_ps_tree& tree() const { return *tree_; }

    // TNY_tree_row
    [[nodiscard]] const void* tree_view() const override { return tree_; }
    [[nodiscard]] QString tree_view_name() const override;
    [[nodiscard]] TNY_tree_row* parent() const override { return parent_; }
    [[nodiscard]] TNY_contacts_item* user_item() const override;
    [[nodiscard]] QString caption() const override { return Text; }
    [[nodiscard]] int absolute_index() const override;
    void set_image_index(int index) override { ImageIndex = index; }
    void redraw() override {}
    void delete_row() override;

private:
    friend class TNY_ps_tree;
    TNY_ps_tree* tree_ = nullptr;
    TNY_ps_tree_node* parent_ = nullptr;
    std::vector<std::unique_ptr<TNY_ps_tree_node>> children_;
};

class TNY_ps_tree final : public TNY_buddy_tree_view {
public:
    explicit TNY_ps_tree(QString name) : Name(std::move(name)) {}
    ~TNY_ps_tree() override { Clear(); }
    TNY_ps_tree(const TNY_ps_tree&) = delete;
    TNY_ps_tree& operator=(const TNY_ps_tree&) = delete;

    const QString Name;  // the tree control's name (rows carry it as Ftreeview_name)
    int UpdateDepth = 0;
    int TopScrolls = 0;

    // Appends a node under parent (null: the root level) and returns it.
    TNY_ps_tree_node* add(TNY_ps_tree_node* parent, const QString& text, int image,
                          TNY_contacts_group_item* row, int height_kind);
    // Removes the node and its subtree (their user back-links too).
    void delete_node(TNY_ps_tree_node* node);
    // Names the tree-model group a node stands for.
    static void set_model(TNY_ps_tree_node* node, TNY_contacts_node* group);
    // A group being freed: no node of any tree names it from now on.
    static void drop_group(const TNY_contacts_node* group);
    void Clear();
    [[nodiscard]] const std::vector<std::unique_ptr<TNY_ps_tree_node>>& roots() const {
        return roots_;
    }
    // Number of nodes in the tree.
    [[nodiscard]] int count() const { return count_; }
    // The first group node in tree order whose row's Fseq is seq; null when none.
    [[nodiscard]] TNY_ps_tree_node* find_group_by_seq(int seq) const;
    // Calls fn for every node in tree order.
    template <typename Fn>
    void for_each(Fn&& fn) const {
        for (const auto& r : roots_) walk(r.get(), fn);
    }
    void BeginUpdate() { ++UpdateDepth; }
    void EndUpdate() {
        if (UpdateDepth > 0) --UpdateDepth;
    }
    void TopScroll() override { ++TopScrolls; }
    [[nodiscard]] std::uint64_t rows_revision() const override { return revision_; }

    // ---- TNY_buddy_tree_view
    int ItemHeight = 20;
    int Expands = 0;
    std::function<void(TNY_tree_row* group_row, bool active)> OnCalculate;
    std::function<void(TNY_contacts_item* user)> OnDrawBuddy;
    std::function<void()> OnSortByKind;
    [[nodiscard]] const void* view_id() const override { return this; }
    [[nodiscard]] int item_height() const override { return ItemHeight; }
    void clear_tree_view() override { Clear(); }
    TNY_tree_row* add_row(TNY_tree_row* parent, const QString& text, int image,
                          TNY_contacts_node* group, TNY_contacts_item* user,
                          int height_units) override;
    TNY_tree_row* insert_row(TNY_tree_row* parent, TNY_tree_row* after, const QString& text,
                             int image, TNY_contacts_node* group, TNY_contacts_item* user,
                             int height_units) override;
    [[nodiscard]] int row_level(const TNY_tree_row* row) const override;
    [[nodiscard]] int child_row_count(const TNY_tree_row* row) const override;
    void expand_all() override;
    void calculate_online_treeview(TNY_tree_row* group_row, bool active) override {
        if (OnCalculate) OnCalculate(group_row, active);
    }
    void draw_buddy_treenode(TNY_contacts_item* user) override {
        if (OnDrawBuddy) OnDrawBuddy(user);
    }
    void sort_treeview_by_kind() override {
        if (OnSortByKind) OnSortByKind();
    }

private:
    template <typename Fn>
    static void walk(TNY_ps_tree_node* n, Fn& fn) {
        fn(n);
        for (const auto& c : n->children_) walk(c.get(), fn);
    }
    void forget(TNY_ps_tree_node* node);
    [[nodiscard]] static bool before(const TNY_ps_tree_node* a, const TNY_ps_tree_node* b);

    std::vector<std::unique_ptr<TNY_ps_tree_node>> roots_;
    QHash<int, std::vector<TNY_ps_tree_node*>> by_seq_;
    int count_ = 0;
    std::uint64_t revision_ = tree_revision_next();
};
