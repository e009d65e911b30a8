// The binding of a tree control's nodes as buddy tree rows, and the clean-up of every
// back-link when a node goes.
#include "model/buddy_treeview.h"

#include <typeinfo>
#include <unordered_map>

#include "model/buddy_tree_upkeep.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/ps_tree.h"
#include "treenodes/block_pool.h"
#include "treenodes/tree_nodes.h"

using TRowPool = TBlockPool<sizeof(TNY_buddy_row)>;

namespace {

// The group rows of every binding, by their group. A group keeps one row of a picker
// (Fseltreenode): a picker's copy made over another picker's takes that slot, and the other
// picker's row is then found here when the group is freed.
std::unordered_multimap<const TNY_contacts_node*, TOnTreeNode*>& group_rows() {
    static std::unordered_multimap<const TNY_contacts_node*, TOnTreeNode*> rows;
    return rows;
}

void forget_group_row(const TNY_contacts_node* group, const TOnTreeNode* node) {
    auto& rows = group_rows();
    const auto [from, to] = rows.equal_range(group);
    for (auto it = from; it != to; ++it)
        if (it->second == node) {
            rows.erase(it);
            return;
        }
}

}  // namespace

void* TNY_buddy_row::operator new(std::size_t) {
    return TRowPool::take();
}

void TNY_buddy_row::operator delete(void* block) noexcept {
    TRowPool::give(block);
}

const void* TNY_buddy_row::tree_view() const {
    return &view_->tree();
}

QString TNY_buddy_row::tree_view_name() const {
    return view_->tree().Name;
}

TNY_tree_row* TNY_buddy_row::parent() const {
    return view_->row(node_->Parent());
}

TNY_contacts_item* TNY_buddy_row::user_item() const {
    return TNY_buddy_treeview::node_user(node_);
}

QString TNY_buddy_row::caption() const {
    return node_->Text;
}

int TNY_buddy_row::absolute_index() const {
    return node_->AbsoluteIndex();
}

void TNY_buddy_row::set_image_index(int index) {
    node_->ImageIndex = index;
    node_->SelectedIndex = index;
    node_->Owner()->NodeChanged(node_);
}

void TNY_buddy_row::redraw() {
    view_->tree().NodeChanged(node_);
}

int TNY_buddy_treeview::item_height() const {
    return tree_.ItemHeight;
}

void TNY_buddy_treeview::TopScroll() {
    tree_.TopScroll();
}

std::uint64_t TNY_buddy_treeview::rows_revision() const {
    return tree_.Revision();
}

void TNY_buddy_row::delete_row() {
    // The deletion hook frees this object: nothing may follow.
    node_->Delete();
}

TNY_buddy_treeview::TNY_buddy_treeview(TOnTreeview& tree)
    : tree_(tree), chained_(std::move(tree.OnDeletion)) {
    tree_.OnDeletion = [this](TOnTreeview* t, TOnTreeNode* node) {
        forget(node);
        if (chained_) chained_(t, node);
    };
}

TNY_buddy_treeview::~TNY_buddy_treeview() {
    tree_.DropPendingRows();  // their maker adds rows through this binding
    for (TOnTreeNode* node : tree_.Items.Nodes()) forget(node);
    tree_.OnDeletion = std::move(chained_);
}

TNY_buddy_row* TNY_buddy_treeview::row(TOnTreeNode* node) const {
    if (!node || node->Owner() != &tree_) return nullptr;
    if (!node->Binding)
        node->Binding = new TNY_buddy_row(const_cast<TNY_buddy_treeview*>(this), node);
    return static_cast<TNY_buddy_row*>(node->Binding);
}

TOnTreeNode* TNY_buddy_treeview::node_of(const TNY_tree_row* row) {
    // The row class is final: its dynamic type decides, without the cast's search (a fill
    // asks this for every row it adds).
    if (!row || typeid(*row) != typeid(TNY_buddy_row)) return nullptr;
    return static_cast<const TNY_buddy_row*>(row)->node();
}

TNY_contacts_item* TNY_buddy_treeview::node_user(const TOnTreeNode* node) {
    if (!node) return nullptr;
    if (TNY_contacts_item* user = node->DataAs<TNY_contacts_item>()) return user;
    if (const auto* org = node->DataAs<TNY_contacts_group_item>()) return org->Fuser_item;
    return nullptr;
}

TNY_contacts_node* TNY_buddy_treeview::node_group(const TOnTreeNode* node) {
    return node ? node->DataAs<TNY_contacts_node>() : nullptr;
}

void TNY_buddy_treeview::forget(TOnTreeNode* node) {
    auto* row = static_cast<TNY_buddy_row*>(node->Binding);
    if (!row) return;
    node->Binding = nullptr;
    TNY_contacts_node* group = node_group(node);
    if (group) forget_group_row(group, node);
    unlink_tree_row(row, group, node_user(node));
    delete row;
}

void TNY_buddy_treeview::drop_group_rows(const TNY_contacts_node* group) {
    auto& rows = group_rows();
    for (auto it = rows.find(group); it != rows.end(); it = rows.find(group)) {
        TOnTreeNode* node = it->second;
        rows.erase(it);
        node->Delete();  // the rows below it leave the index with it
    }
    TNY_ps_tree::drop_group(group);
}

void TNY_buddy_treeview::clear_tree_view() {
    clear_rows(false);
}

void TNY_buddy_treeview::clear_tree_view_unpicking() {
    clear_rows(true);
}

void TNY_buddy_treeview::clear_rows(bool unpick) {
    tree_.DropPendingRows();
    // The back-links go first, in one pass with the entries fetched a few rows ahead (they lie
    // apart in memory); the nodes then go without work for this binding.
    scratch_.clear();
    tree_.Items.ForEach([this](TOnTreeNode* node) { scratch_.push_back(node); });
    // Rows kept over a logout (a picker left open under waiting windows) point at the entries
    // and groups it freed: only the rows' own bindings go.
    if (entries_ != contacts_entries_generation()) {
        for (TOnTreeNode* node : scratch_) {
            if (const TNY_contacts_node* group = node_group(node)) forget_group_row(group, node);
            delete static_cast<TNY_buddy_row*>(node->Binding);
            node->Binding = nullptr;
        }
        scratch_.clear();
        tree_.Items.Clear();
        entries_ = contacts_entries_generation();
        return;
    }
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < scratch_.size(); ++i) {
        if (i + kAhead < scratch_.size())
            if (const TNY_contacts_item* next = node_user(scratch_[i + kAhead])) {
                __builtin_prefetch(&next->Ftreenode_items);
                __builtin_prefetch(&next->Fcontacts_nodes);
                if (unpick) __builtin_prefetch(&next->selected);
            }
        if (unpick)
            if (TNY_contacts_item* user = node_user(scratch_[i])) user->selected = false;
        forget(scratch_[i]);
    }
    scratch_.clear();
    tree_.Items.Clear();
}

TNY_tree_row* TNY_buddy_treeview::add_row(TNY_tree_row* parent, const QString& text, int image,
                                          TNY_contacts_node* group, TNY_contacts_item* user,
                                          int height_units) {
    // A parent row of another tree starts a top-level row.
    TOnTreeNode* p = node_of(parent);
    if (p && p->Owner() != &tree_) p = nullptr;
    return bind(tree_.Items.AddChild(p, text), image, group, user, height_units);
}

TNY_tree_row* TNY_buddy_treeview::insert_row(TNY_tree_row* parent, TNY_tree_row* after,
                                             const QString& text, int image,
                                             TNY_contacts_node* group, TNY_contacts_item* user,
                                             int height_units) {
    TOnTreeNode* p = node_of(parent);
    if (p && p->Owner() != &tree_) p = nullptr;
    TOnTreeNode* a = node_of(after);
    if (!a || a->Owner() != &tree_ || a->Parent() != p)
        return bind(tree_.Items.AddChildFirst(p, text), image, group, user, height_units);
    // Mostly the new row goes last: no search for the next sibling then.
    TOnTreeNode* next = p && p->GetLastChild() == a ? nullptr : a->getNextSibling();
    TOnTreeNode* node = next ? tree_.Items.Insert(next, text) : tree_.Items.Add(a, text);
    return bind(node, image, group, user, height_units);
}

TNY_tree_row* TNY_buddy_treeview::bind(TOnTreeNode* node, int image, TNY_contacts_node* group,
                                       TNY_contacts_item* user, int height_units) {
    node->ImageIndex = image;
    node->SelectedIndex = image;
    node->SetHeight(height_units);
    if (group) {
        node->SetData(group);
        group_rows().emplace(group, node);
    } else if (user) {
        node->SetData(user);
    }
    entries_ = contacts_entries_generation();
    return row(node);
}

int TNY_buddy_treeview::row_level(const TNY_tree_row* row) const {
    const TOnTreeNode* node = node_of(row);
    return node ? node->Level() : -1;
}

int TNY_buddy_treeview::child_row_count(const TNY_tree_row* row) const {
    const TOnTreeNode* node = node_of(row);
    return node ? node->Count() : 0;
}

void TNY_buddy_treeview::expand_all() {
    tree_.Items.ExpandAll();
}

void TNY_buddy_treeview::calculate_online_treeview(TNY_tree_row* group_row, bool active) {
    if (active)
        ::calculate_online_treeview_buddy(this, node_of(group_row));
    else
        ::calculate_online_treeview(this, node_of(group_row));
}

void TNY_buddy_treeview::draw_buddy_treenode(TNY_contacts_item* user) {
    ::draw_buddy_treenode(user, upict_buddy_treeview, false);
}

void TNY_buddy_treeview::defer_rows(int rows, int units, std::function<bool(int n)> make) {
    tree_.SetPendingRows(rows, units, std::move(make));
    tree_.MakePendingRows(1);  // the first rows at once: the builders look at the first group
}

bool TNY_buddy_treeview::holds_rows() const {
    return tree_.Items.TopCount() > 0 || tree_.PendingRows() > 0;
}

void TNY_buddy_treeview::drop_deferred_rows(int rows, int units) {
    tree_.LessPendingRows(rows, units);
}

void TNY_buddy_treeview::sort_treeview_by_kind() {
    ::sort_treeview_by_kind(this);
}
