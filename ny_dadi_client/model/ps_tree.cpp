// The tree that the presence-server readers fill: nodes, removal with their back-links, and
// the sequence index of the group nodes.
#include "model/ps_tree.h"

#include <algorithm>
#include <unordered_map>

#include "model/list_rows.h"

namespace {

// Child positions from the root down to the node.
std::vector<int> path_of(const TNY_ps_tree_node* n, const TNY_ps_tree& tree) {
    // Collected from the node upwards, so the positions come out leaf first and need the reverse
    // below. The first child of the third root is gathered as 0, 2 and returned as 2, 0.
    std::vector<int> path;
    for (; n; n = n->node_parent()) {
        const auto& siblings = n->node_parent() ? n->node_parent()->children() : tree.roots();
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [n](const auto& s) { return s.get() == n; });
        path.push_back(int(it - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The nodes of every tree by the group they name.
std::unordered_multimap<const TNY_contacts_node*, TNY_ps_tree_node*>& model_nodes() {
    // One map serves all trees, which is how drop_group can reach nodes without knowing their
    // trees. It is a multimap because several nodes, in one tree or in several, may name the same
    // group.
    static std::unordered_multimap<const TNY_contacts_node*, TNY_ps_tree_node*> nodes;
    return nodes;
}

// Takes out only this node's pair; other nodes naming the same group keep theirs. It searches by
// node->Model, so it has to run before that field is overwritten or the node is freed.
void forget_model_node(TNY_ps_tree_node* node) {
    if (!node->Model) return;
    auto& nodes = model_nodes();
    const auto [from, to] = nodes.equal_range(node->Model);
    for (auto it = from; it != to; ++it)
        if (it->second == node) {
            nodes.erase(it);
            return;
        }
}

}  // namespace

QString TNY_ps_tree_node::tree_view_name() const {
    return tree_->Name;
}

TNY_contacts_item* TNY_ps_tree_node::user_item() const {
    if (User) return User;
    return Row ? Row->Fuser_item : nullptr;
}

// Counts nodes in tree order, parents before their children, from 0. The walk does not stop at the
// match, so each call costs a pass over the whole tree.
int TNY_ps_tree_node::absolute_index() const {
    int index = -1;
    int i = 0;
    tree_->for_each([&](const TNY_ps_tree_node* n) {
        if (n == this) index = i;
        ++i;
    });
    return index;
}

// The node is destroyed inside this call, so the caller must not touch it or its descendants
// afterwards.
void TNY_ps_tree_node::delete_row() {
    tree_->delete_node(this);
}

TNY_ps_tree_node* TNY_ps_tree::add(TNY_ps_tree_node* parent, const QString& text, int image,
                                   TNY_contacts_group_item* row, int height_kind) {
    auto node = std::make_unique<TNY_ps_tree_node>();
    node->Text = text;
    node->ImageIndex = image;
    node->Row = row;
    node->HeightKind = height_kind;
    node->tree_ = this;
    node->parent_ = parent;
    // The raw pointer is taken before the unique_ptr is moved away. It stays valid when the
    // sibling vector grows, since only the owning pointers move, so the indexes can hold it.
    TNY_ps_tree_node* raw = node.get();
    (parent ? parent->children_ : roots_).push_back(std::move(node));
    ++count_;
    revision_ = tree_revision_next();
    // forget reads Fseq again to find this entry, so the row must outlive the node and keep its
    // number meanwhile.
    if (row && (image == 0 || image == 1)) by_seq_[row->Fseq].push_back(raw);
    return raw;
}

// Undoes the bookkeeping for a whole subtree, children first, but frees nothing. The caller
// releases the nodes afterwards, while this still needs them alive.
void TNY_ps_tree::forget(TNY_ps_tree_node* node) {
    for (const auto& c : node->children_) forget(c.get());
    --count_;
    if (node->Row) {
        const auto it = by_seq_.find(node->Row->Fseq);
        if (it != by_seq_.end()) {
            std::erase(it.value(), node);
            if (it.value().empty()) by_seq_.erase(it);
        }
    }
    unlink_tree_row(node, node->Model, node->User);
    forget_model_node(node);
}

// The old pair must go first, because it is found through the old Model value. The early return
// keeps a repeated call from adding a second pair; a null group just leaves the node without one.
void TNY_ps_tree::set_model(TNY_ps_tree_node* node, TNY_contacts_node* group) {
    if (node->Model == group) return;
    forget_model_node(node);
    node->Model = group;
    if (group) model_nodes().emplace(group, node);
}

// The group pointer serves only as a key here. The nodes stay in their trees with a null Model, so
// a later forget_model_node returns at once for them.
void TNY_ps_tree::drop_group(const TNY_contacts_node* group) {
    auto& nodes = model_nodes();
    const auto [from, to] = nodes.equal_range(group);
    for (auto it = from; it != to; ++it) it->second->Model = nullptr;
    nodes.erase(from, to);
}

void TNY_ps_tree::delete_node(TNY_ps_tree_node* node) {
    if (!node) return;
    revision_ = tree_revision_next();
    forget(node);
    // The sibling list is looked up before the erase, which frees the node and everything below
    // it.
    auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
    std::erase_if(siblings, [node](const auto& s) { return s.get() == node; });
}

void TNY_ps_tree::Clear() {
    revision_ = tree_revision_next();
    for (const auto& r : roots_) forget(r.get());
    roots_.clear();
    by_seq_.clear();
    count_ = 0;
}

// Vectors compare element by element and a prefix sorts first, which gives tree order: 0, 3 comes
// before 1, and 1 before 1, 0.
bool TNY_ps_tree::before(const TNY_ps_tree_node* a, const TNY_ps_tree_node* b) {
    return path_of(a, a->tree()) < path_of(b, b->tree());
}

// With two nodes of sequence 7 at paths 1 and 0, 2, the one at 0, 2 is returned, whichever was
// added first.
TNY_ps_tree_node* TNY_ps_tree::find_group_by_seq(int seq) const {
    const auto it = by_seq_.constFind(seq);
    if (it == by_seq_.constEnd() || it.value().empty()) return nullptr;
    const auto& nodes = it.value();
    // Sequences are unique within one tree as a rule; only duplicates cost a comparison.
    return *std::min_element(nodes.begin(), nodes.end(), before);
}

// ---- the buddy tree view side -------------------------------------------------------------

TNY_tree_row* TNY_ps_tree::add_row(TNY_tree_row* parent, const QString& text, int image,
                                   TNY_contacts_node* group, TNY_contacts_item* user,
                                   int height_units) {
    // A parent row of another view starts a top-level row.
    auto* p = dynamic_cast<TNY_ps_tree_node*>(parent);
    // The row argument is null, so nodes made here never enter by_seq_ and find_group_by_seq does
    // not return them.
    TNY_ps_tree_node* node =
        add(p && p->tree_ == this ? p : nullptr, text, image, nullptr, height_units);
    set_model(node, group);
    node->User = user;
    return node;
}

TNY_tree_row* TNY_ps_tree::insert_row(TNY_tree_row* parent, TNY_tree_row* after,
                                      const QString& text, int image, TNY_contacts_node* group,
                                      TNY_contacts_item* user, int height_units) {
    auto* node =
        static_cast<TNY_ps_tree_node*>(add_row(parent, text, image, group, user, height_units));
    // add_row appended it: it moves to its place.
    auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
    const auto* a = dynamic_cast<const TNY_ps_tree_node*>(after);
    // Stays at the front when after is null, belongs to another view or has a different parent, so
    // the new row then becomes the first sibling.
    auto at = siblings.begin();
    if (a && a->parent_ == node->parent_) {
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [a](const auto& s) { return s.get() == a; });
        if (it != siblings.end()) at = std::next(it);
    }
    // Moves the last element to at and shifts the rest by one. With siblings A, B, C and new N,
    // after A gives A, N, B, C; after C, at is already N and nothing moves.
    std::rotate(at, std::prev(siblings.end()), siblings.end());
    return node;
}

// A top-level row is level 0, its children 1; a null row gives -1.
int TNY_ps_tree::row_level(const TNY_tree_row* row) const {
    int level = -1;
    for (const TNY_tree_row* r = row; r; r = r->parent()) ++level;
    return level;
}

int TNY_ps_tree::child_row_count(const TNY_tree_row* row) const {
    return row ? int(static_cast<const TNY_ps_tree_node*>(row)->children().size()) : 0;
}

void TNY_ps_tree::expand_all() {
    ++Expands;
    revision_ = tree_revision_next();
    for_each([](TNY_ps_tree_node* n) { n->Expanded = true; });
}
