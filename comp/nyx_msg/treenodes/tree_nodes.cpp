// The tree view's node model: node links, the node list operations, deletion with the
// tree's lists kept clean, sorting, selection and check lists, and the item list text form.
#include "treenodes/tree_nodes.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "treenodes/block_pool.h"

namespace {

// Only the first match is removed, so callers keep each node in a list once. The result tells
// whether the node was there, which AddSelectNode uses to toggle.
template <class List>
bool erase_node(List& list, const TOnTreeNode* node) {
    const auto it = std::find(list.begin(), list.end(), node);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// One counter serves all trees, so a value handed to one tree is never handed to another. The
// first call returns 1, which leaves 0 free to mean "no revision yet"; being atomic, it gives two
// threads different values.
std::uint64_t tree_revision_next() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// ---- TOnTreeNode -------------------------------------------------------------------------------

TOnTreeNode::~TOnTreeNode() = default;

using TNodePool = TBlockPool<sizeof(TOnTreeNode)>;

// The pool's blocks fit exactly this class. A derived class of another size goes to the global
// heap, and operator delete must make the same size test so that each block returns to where it
// came from.
void* TOnTreeNode::operator new(std::size_t size) {
    return size == sizeof(TOnTreeNode) ? TNodePool::take() : ::operator new(size);
}

void TOnTreeNode::operator delete(void* block, std::size_t size) noexcept {
    if (size == sizeof(TOnTreeNode))
        TNodePool::give(block);
    else
        ::operator delete(block);
}

void TOnTreeNode::SetText(const QString& text) {
    if (text == Text) return;
    Text = text;
    owner_->NodeChanged(this);
}

// The least height of 1 keeps tops_ strictly rising, so every row covers some units. A node under
// a closed parent is not in the layout; build_layout reads its new height when the parent opens.
void TOnTreeNode::SetHeight(int units) {
    units = std::max(1, units);
    if (units == height_) return;
    height_ = units;
    if (IsVisible()) owner_->TreeChanged();
}

void TOnTreeview::SetItemHeightPixels(int pixels) {
    pixels = std::max(1, pixels);
    if (pixels == ItemHeight) return;
    ItemHeight = pixels;
    TreeChanged();
    NodeChanged(nullptr);
}

void TOnTreeNode::SetImageIndex(int image, int selected) {
    if (image == ImageIndex && selected == SelectedIndex) return;
    ImageIndex = image;
    SelectedIndex = selected;
    owner_->NodeChanged(this);
}

// A node without children changes silently: it has nothing to show or hide (the builders
// mark groups open before they fill them).
void TOnTreeNode::SetExpanded(bool expanded) {
    if (expanded == expanded_) return;
    owner_->make_pending_before_change();
    if (children_.empty()) {
        expanded_ = expanded;
        return;
    }
    // A handler may refuse, and then nothing has changed yet. Nodes without children returned
    // earlier, so OnExpanding is not raised for an empty node and cannot be used to fill one.
    if (!owner_->NodeExpanding(this, expanded)) return;
    expanded_ = expanded;
    // Under a closed ancestor the rows on display stay the same, so no new layout is needed, but
    // the event below is still raised.
    if (IsVisible()) owner_->TreeChanged();
    owner_->NodeExpanded(this, expanded);
}

// Only the ancestors count: a top-level node is always visible, the node's own expanded state
// plays no part, and neither does the scroll position.
bool TOnTreeNode::IsVisible() const {
    for (const TOnTreeNode* p = parent_; p; p = p->parent_)
        if (!p->expanded_) return false;
    return true;
}

// This is the vector that owns the node, so erasing the node's entry frees it.
std::vector<std::unique_ptr<TOnTreeNode>>& TOnTreeNode::siblings() const {
    return parent_ ? parent_->children_ : owner_->roots_;
}

int TOnTreeNode::Level() const {
    int level = 0;
    for (const TOnTreeNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

int TOnTreeNode::Index() const {
    const auto& list = siblings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

// Counts depth first, closed subtrees included: with A, its child B and then C at the top, C has
// index 2. GetNext may make pending rows on the way.
int TOnTreeNode::AbsoluteIndex() const {
    int i = 0;
    for (TOnTreeNode* n = owner_->Items.GetFirstNode(); n; n = n->GetNext(), ++i)
        if (n == this) return i;
    return -1;
}

TOnTreeNode* TOnTreeNode::Item(int i) const {
    return i >= 0 && i < Count() ? children_[size_t(i)].get() : nullptr;
}

TOnTreeNode* TOnTreeNode::getNextSibling() const {
    for (;;) {
        const auto& list = siblings();
        const int i = Index();
        if (i >= 0 && size_t(i) + 1 < list.size()) return list[size_t(i) + 1].get();
        // Later siblings may be rows not made yet: while the last made row lies below the
        // parent, more are made (the painters draw a last child's lines apart).
        TOnTreeview* tree = owner_;
        // While the maker runs, the search ends with the nodes made so far, since MakePendingRows
        // does not enter itself.
        if (tree->pending_rows_ <= 0 || tree->making_) return nullptr;
        if (tree->layout_dirty_) tree->build_layout();
        const TOnTreeNode* last = tree->rows_.empty() ? nullptr : tree->rows_.back();
        // New rows are added after the last made row, so this node can get a later sibling only if
        // its parent is an ancestor of that last row. At the top level this is always possible.
        bool below = parent_ == nullptr;
        for (const TOnTreeNode* p = last ? last->parent_ : nullptr; p && !below; p = p->parent_)
            below = p == parent_;
        const int left = tree->pending_rows_;
        if (!below) return nullptr;
        tree->MakePendingRows(1);
        // Without this test a maker that adds nothing would keep the loop going for ever.
        if (tree->pending_rows_ == left) return nullptr;
    }
}

TOnTreeNode* TOnTreeNode::getPrevSibling() const {
    const auto& list = siblings();
    const int i = Index();
    return i > 0 ? list[size_t(i) - 1].get() : nullptr;
}

// Depth-first order: the first child, else the next sibling of the node or of its nearest ancestor
// that has one. After rows are made the search starts again from the children, as the new rows may
// lie below this very node.
TOnTreeNode* TOnTreeNode::GetNext() const {
    for (;;) {
        if (!children_.empty()) return children_.front().get();
        for (const TOnTreeNode* n = this; n; n = n->parent_)
            if (TOnTreeNode* s = n->getNextSibling()) return s;
        // The last made node: the next one may be a row not made yet.
        const int left = owner_->pending_rows_;
        if (left <= 0 || owner_->making_) return nullptr;
        owner_->MakePendingRows(1);
        if (owner_->pending_rows_ == left) return nullptr;
    }
}

bool TOnTreeNode::Selected() const {
    return owner_->Selected() == this;
}

void TOnTreeNode::Delete() {
    // Kept in a local because this object is gone after the erase, while the tree is still needed
    // for TreeChanged.
    TOnTreeview* tree = owner_;
    tree->make_pending_before_change();
    // Must come before the erase: the selection and check lists hold plain pointers, and
    // OnDeletion needs the node still whole.
    tree->forget_subtree(this, true);
    auto& list = siblings();
    // From the back: lists are emptied last node first, so that search is one step.
    const auto it =
        std::find_if(list.rbegin(), list.rend(), [this](const auto& p) { return p.get() == this; });
    // A reverse iterator's base() lies one element further on, so it is advanced once first to
    // name the same node.
    if (it != list.rend()) list.erase(std::next(it).base());  // frees this node and its subtree
    if (!tree->destroying_) tree->TreeChanged();
}

void TOnTreeNode::DeleteChildren() {
    while (!children_.empty()) children_.back()->Delete();
}

void TOnTreeNode::MoveTo(TOnTreeNode* dest, TNodeAttachMode mode) {
    // A node cannot move to itself or below itself: it would then own itself and be cut off from
    // the tree.
    for (const TOnTreeNode* p = dest; p; p = p->parent_)
        if (p == this) return;
    if (dest && dest->owner_ != owner_) return;
    owner_->make_pending_before_change();
    auto& from = siblings();
    const auto it =
        std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // Taking the pointer out first keeps the node alive; the erase then removes an empty entry.
    // The node's address stays the same, so the selection and check lists remain valid.
    std::unique_ptr<TOnTreeNode> self = std::move(*it);
    from.erase(it);

    const bool as_child = mode == naAddChild || mode == naAddChildFirst;
    // With no dest, every mode puts the node at the top level.
    TOnTreeNode* parent = as_child ? dest : (dest ? dest->parent_ : nullptr);
    auto& to = parent ? parent->children_ : owner_->roots_;
    size_t index = to.size();
    if (mode == naAddFirst || mode == naAddChildFirst)
        index = 0;
    else if (mode == naInsert && dest)
        index = size_t(std::max(0, dest->Index()));
    parent_ = parent;
    to.insert(to.begin() + std::ptrdiff_t(index), std::move(self));
    owner_->TreeChanged();
}

// ---- TOnTreeNodes ------------------------------------------------------------------------------

TOnTreeNode* TOnTreeNodes::insert_at(TOnTreeNode* parent, int index, const QString& text) {
    tree_->make_pending_before_change();
    auto& list = parent ? parent->children_ : tree_->roots_;
    // A negative index or one past the end appends; an index equal to the size is the end as well.
    const size_t at = index < 0 || size_t(index) > list.size() ? list.size() : size_t(index);
    std::unique_ptr<TOnTreeNode> node(new TOnTreeNode(tree_, parent, text));
    TOnTreeNode* raw = node.get();
    // Nodes added by the maker start open, so that their children become rows at once and
    // MakePendingRows can count them in the new layout.
    raw->expanded_ = tree_->making_;
    list.insert(list.begin() + std::ptrdiff_t(at), std::move(node));
    tree_->TreeChanged();
    return raw;
}

// The sibling only names the list; the node goes to its end, not next to the sibling. Null means
// the top level.
TOnTreeNode* TOnTreeNodes::Add(TOnTreeNode* sibling, const QString& text) {
    return insert_at(sibling ? sibling->parent_ : nullptr, -1, text);
}

TOnTreeNode* TOnTreeNodes::AddFirst(TOnTreeNode* sibling, const QString& text) {
    return insert_at(sibling ? sibling->parent_ : nullptr, 0, text);
}

TOnTreeNode* TOnTreeNodes::AddChild(TOnTreeNode* parent, const QString& text) {
    return insert_at(parent, -1, text);
}

TOnTreeNode* TOnTreeNodes::AddChildFirst(TOnTreeNode* parent, const QString& text) {
    return insert_at(parent, 0, text);
}

// The new node takes the sibling's place and the sibling moves one down; without a sibling it is
// added last at the top level.
TOnTreeNode* TOnTreeNodes::Insert(TOnTreeNode* sibling, const QString& text) {
    if (!sibling) return insert_at(nullptr, -1, text);
    return insert_at(sibling->parent_, sibling->Index(), text);
}

void TOnTreeNodes::Clear() {
    // Last top-level node first, each after its subtree, as deleting them one by one does; the
    // tree is laid out again once.
    auto& roots = tree_->roots_;
    // Pending rows are dropped here, not made, since they would be freed at once. This also
    // reports the change when there are no made nodes, so the return below loses nothing.
    tree_->DropPendingRows();
    if (roots.empty()) return;
    while (!roots.empty()) {
        tree_->forget_subtree(roots.back().get(), true);
        roots.pop_back();
    }
    if (!tree_->destroying_) tree_->TreeChanged();
}

int TOnTreeNodes::Count() const {
    tree_->MakeAllPendingRows();
    int n = 0;
    const auto count = [&n](TOnTreeNode*) { ++n; };
    walk_nodes(tree_->roots_, count);
    return n;
}

int TOnTreeNodes::TopCount() const {
    return int(tree_->roots_.size());
}

TOnTreeNode* TOnTreeNodes::GetFirstNode() const {
    return tree_->roots_.empty() ? nullptr : tree_->roots_.front().get();
}

// The index is the one AbsoluteIndex gives, and past the end the result is null. Each call walks
// from the first node, so a loop over all nodes should go through Nodes() instead.
TOnTreeNode* TOnTreeNodes::Item(int index) const {
    if (index < 0) return nullptr;
    tree_->MakeAllPendingRows();
    TOnTreeNode* node = GetFirstNode();
    for (int i = 0; node && i < index; ++i) node = node->GetNext();
    return node;
}

// The result is a snapshot: CustomSort and OrderSiblings reorder child lists while they go through
// it. The pointers hold until a node is deleted.
std::vector<TOnTreeNode*> TOnTreeNodes::Nodes() const {
    tree_->MakeAllPendingRows();
    std::vector<TOnTreeNode*> out;
    const auto add = [&out](TOnTreeNode* node) { out.push_back(node); };
    walk_nodes(tree_->roots_, add);
    return out;
}

// The flags are set directly, so no expand events are raised and no handler can refuse. Nodes
// without children are marked open too, but do not count as a change.
void TOnTreeNodes::ExpandAll() {
    bool changed = false;
    const auto expand = [&changed](TOnTreeNode* node) {
        if (node->expanded_) return;
        node->expanded_ = true;
        changed = changed || node->HasChildren();
    };
    walk_nodes(tree_->roots_, expand);
    if (changed) tree_->TreeChanged();
}

void TOnTreeNodes::BeginUpdate() {
    tree_->BeginUpdate();
}
void TOnTreeNodes::EndUpdate() {
    tree_->EndUpdate();
}

// ---- TOnTreeview -------------------------------------------------------------------------------

TOnTreeview::~TOnTreeview() {
    // Set first, so that code reached from here on raises no events. The plain pointers are
    // cleared before roots_ frees the nodes they point to; OnDeletion is not raised for them.
    destroying_ = true;
    pending_make_ = nullptr;
    pending_rows_ = pending_units_ = 0;
    selected_ = nullptr;
    Fhot_node = nullptr;
    Selectlist.clear();
    CheckNodes.clear();
    Selections.clear();
    roots_.clear();
}

// Children go before their parent: for P with A and B the order is A, B, P. OnDeletion comes
// first, so its handler still finds the node in the lists.
void TOnTreeview::forget_subtree(TOnTreeNode* node, bool notify) {
    for (auto& child : node->children_) forget_subtree(child.get(), notify);
    if (notify && OnDeletion && !destroying_) OnDeletion(this, node);
    erase_node(Selectlist, node);
    erase_node(CheckNodes, node);
    erase_node(Selections, node);
    if (!destroying_) NodeForgotten(node);
    if (Fhot_node == node) Fhot_node = nullptr;
    if (selected_ == node) {
        // Cleared before the event, so a handler that asks for the selection gets null and not the
        // node about to be freed.
        selected_ = nullptr;
        if (OnChange && !destroying_) OnChange(this, nullptr);
    }
}

bool TOnTreeview::NodeExpanding(TOnTreeNode* node, bool expand) {
    bool allow = true;
    if (const auto& event = expand ? OnExpanding : OnCollapsing) event(this, node, allow);
    return allow;
}

void TOnTreeview::NodeExpanded(TOnTreeNode* node, bool expanded) {
    if (const auto& event = expanded ? OnExpanded : OnCollapsed) event(this, node);
}

// Updates are not counted: a second BeginUpdate does nothing and the first EndUpdate ends them
// all. A nested user must therefore end only an update it began itself, as SetItemList does.
void TOnTreeview::BeginUpdate() {
    if (FBeginUpdated) return;
    FBeginUpdated = true;
}

void TOnTreeview::EndUpdate() {
    if (!FBeginUpdated) return;
    FBeginUpdated = false;
    TreeChanged();
}

void TOnTreeview::build_layout() const {
    layout_dirty_ = false;
    // A node's row_ is valid only while its serial equals this one. Nodes that are not reached
    // below, being under closed parents, become outdated without a pass to reset them.
    ++layout_serial_;
    rows_.clear();
    // tops_ has one entry more than rows_: heights 1, 2, 1 give 0, 1, 3, 4. Entry i is the top of
    // row i and the last one is the total height of the made rows.
    tops_.assign(1, 0);
    const auto add = [this](const auto& self,
                            const std::vector<std::unique_ptr<TOnTreeNode>>& list) -> void {
        for (const auto& child : list) {
            TOnTreeNode* node = child.get();
            node->row_ = int(rows_.size());
            node->row_serial_ = layout_serial_;
            rows_.push_back(node);
            tops_.push_back(tops_.back() + node->height_);
            if (node->expanded_) self(self, node->children_);
        }
    };
    add(add, roots_);
}

void TOnTreeview::SetPendingRows(int rows, int units, TRowMaker make) {
    // Keeps the rule that rows are pending only while there is a maker: without one the count
    // becomes 0, and with a count of 0 the maker is not kept.
    pending_rows_ = make ? std::max(0, rows) : 0;
    pending_units_ = pending_rows_ > 0 ? std::max(0, units) : 0;
    pending_make_ = pending_rows_ > 0 ? std::move(make) : nullptr;
    TreeChanged();
}

void TOnTreeview::DropPendingRows() {
    if (pending_rows_ == 0 && !pending_make_) return;
    pending_rows_ = pending_units_ = 0;
    // The maker may be running (it asked for a change that drops it): freed after it returns.
    TRowMaker gone = std::move(pending_make_);
    // A move need not leave its source empty, and a null maker is what the other methods test for.
    pending_make_ = nullptr;
    if (!destroying_) TreeChanged();
    if (making_) dropped_make_ = std::move(gone);
}

// When either count runs out the rest is dropped too, as rows without height, or height without
// rows, could not be placed. With 10 rows of 20 units, taking 4 and 8 leaves 6 and 12.
void TOnTreeview::LessPendingRows(int rows, int units) {
    if (pending_rows_ <= 0) return;
    pending_rows_ -= rows;
    pending_units_ -= units;
    if (pending_rows_ <= 0 || pending_units_ <= 0)
        DropPendingRows();
    else
        TreeChanged();
}

void TOnTreeview::MakePendingRows(int n) const {
    // making_ keeps out calls that the maker causes itself, for example by walking the nodes it
    // has just added.
    if (pending_rows_ <= 0 || making_ || !pending_make_) return;
    auto* self = const_cast<TOnTreeview*>(this);
    if (layout_dirty_) build_layout();
    const int rows_before = int(rows_.size()), units_before = tops_.back();
    // A few pages at least, so that the layout is made again only now and then.
    constexpr int kChunk = 128;
    // Half of the made rows is the other lower bound, so the chunks grow with the tree and the
    // total layout work stays in proportion to its size. Asked for 1 with 1000 made and 5000
    // pending, it makes 500.
    n = std::min(pending_rows_, std::max({n, kChunk, rows_before / 2}));
    making_ = true;
    bool ok = false;
    try {
        ok = self->pending_make_(n);
    } catch (...) {
        // A throwing maker counts as a failed one, so making_ is always reset and nothing is
        // thrown out of a const query such as RowNode.
        ok = false;
    }
    making_ = false;
    self->dropped_make_ = nullptr;
    build_layout();
    // The new rows and units are measured from the layout, not taken from n: the maker may add
    // more or fewer than it was asked for.
    const int made = int(rows_.size()) - rows_before, units = tops_.back() - units_before;
    pending_rows_ -= made;
    pending_units_ -= units;
    // Any failure, or a chunk that adds no rows, gives up what is left. The callers' loops rely on
    // this to end. It also sets back to 0 counts that went negative because the maker dropped the
    // pending rows while it ran.
    if (!ok || made <= 0 || pending_rows_ <= 0 || pending_units_ <= 0) {
        pending_rows_ = pending_units_ = 0;
        self->pending_make_ = nullptr;
    }
    // This can make the layout dirty again, which is why the row queries test layout_dirty_ once
    // more after a call.
    self->TreeChanged();
}

// Pending rows are counted without being made, so the number of rows is known before their nodes
// exist.
int TOnTreeview::RowCount() const {
    if (layout_dirty_) build_layout();
    return int(rows_.size()) + pending_rows_;
}

TOnTreeNode* TOnTreeview::RowNode(int i) const {
    if (layout_dirty_) build_layout();
    // Asks for just enough rows to reach i: with 200 made, row 250 needs 51 more. The maker may
    // give fewer, so the index is tested again below.
    if (i >= int(rows_.size()) && i < RowCount()) MakePendingRows(i + 1 - int(rows_.size()));
    if (layout_dirty_) build_layout();
    return i >= 0 && size_t(i) < rows_.size() ? rows_[size_t(i)] : nullptr;
}

int TOnTreeview::RowTopUnits(int i) const {
    if (layout_dirty_) build_layout();
    i = std::clamp(i, 0, RowCount());
    // The bottom edge is known from the totals, so asking for the full height makes no rows.
    if (i == int(rows_.size()) + pending_rows_) return tops_.back() + pending_units_;
    if (i > int(rows_.size())) MakePendingRows(i - int(rows_.size()));
    if (layout_dirty_) build_layout();
    // If the maker fell short of i, the answer is the end of the rows that exist.
    return tops_[size_t(std::min(i, int(rows_.size())))];
}

int TOnTreeview::RowAtUnits(double units) const {
    if (layout_dirty_) build_layout();
    while (units >= tops_.back() && units < tops_.back() + pending_units_ && pending_rows_ > 0) {
        // As many rows as the position lies past the made ones, at the pending rows' mean height.
        const double mean = double(pending_units_) / pending_rows_;
        const int left = pending_rows_;
        // With 100 units made and 50 rows of 100 units pending, position 130 asks for 30 / 2 + 1 =
        // 16 rows. Real heights may differ from the mean, hence the loop.
        MakePendingRows(int((units - tops_.back()) / mean) + 1);
        if (layout_dirty_) build_layout();
        if (pending_rows_ == left) break;
    }
    if (units < 0 || rows_.empty() || units >= tops_.back()) return -1;
    // the last top at or before the position
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), units,
                                     [](double u, int top) { return u < double(top); });
    return int(it - tops_.begin()) - 1;
}

// The result is -1 for null, for another tree's node and for a node under a closed parent, whose
// serial is out of date.
int TOnTreeview::NodeRow(const TOnTreeNode* node) const {
    if (!node || node->owner_ != this) return -1;
    if (layout_dirty_) build_layout();
    return node->row_serial_ == layout_serial_ ? node->row_ : -1;
}

void TOnTreeview::SetSelected(TOnTreeNode* node) {
    // A node of another tree is refused: that tree clears only its own pointers when it deletes
    // the node, so this one would be left dangling.
    if (node && node->owner_ != this) return;
    if (node == selected_) return;
    selected_ = node;
    if (OnChange) OnChange(this, node);
}

// This toggles: a node already in the list is taken out, any other goes to the front. The list
// therefore runs from the newest to the oldest and has no duplicates from here.
void TOnTreeview::AddSelectNode(TOnTreeNode* node) {
    if (!node) return;
    if (!erase_node(Selectlist, node)) Selectlist.insert(Selectlist.begin(), node);
}

bool TOnTreeview::DeleteSelectNode(TOnTreeNode* node) {
    return erase_node(Selectlist, node);
}

bool TOnTreeview::IsSelectNode(const TOnTreeNode* node) const {
    return node && std::find(Selectlist.begin(), Selectlist.end(), node) != Selectlist.end();
}

// Covers the current node and Selections; Selectlist is a separate list that IsSelectNode reads.
bool TOnTreeview::IsNodeSelected(const TOnTreeNode* node) const {
    return node && (node == selected_ ||
                    std::find(Selections.begin(), Selections.end(), node) != Selections.end());
}

// Compares data addresses, not nodes, so a node counts as selected when another node with the same
// data is in the list.
bool TOnTreeview::IsSelectNodeData(const TOnTreeNode* node) const {
    if (!node) return false;
    return std::any_of(Selectlist.begin(), Selectlist.end(), [node](const TOnTreeNode* n) {
        return n->DataAddress() == node->DataAddress();
    });
}

// Sets the state and the check list together. StateChecked reads only StateIndex while
// FindCheckNode reads only the list, so setting one alone would make them disagree.
void TOnTreeview::SetChecked(TOnTreeNode* node, bool checked) {
    if (!node) return;
    node->StateIndex = checked ? 1 : 0;
    if (checked)
        AddCheckNode(node);
    else
        DeleteCheckNode(node);
}

bool TOnTreeview::StateChecked(const TOnTreeNode* node) const {
    return node && node->StateIndex == 1;
}

// Sets all descendants at every depth; the node itself is left as it is.
void TOnTreeview::SetCheckNodes(TOnTreeNode* node, bool checked) {
    if (!node) return;
    for (auto& child : node->children_) {
        SetChecked(child.get(), checked);
        if (child->HasChildren()) SetCheckNodes(child.get(), checked);
    }
}

void TOnTreeview::SetCheckParentNodes(TOnTreeNode* node, bool checked) {
    if (!node) return;
    const int level = node->Level();
    for (TOnTreeNode* n : Items.Nodes()) {
        if (n == node) break;
        if (n->HasChildren() && n->Level() < level) SetChecked(n, checked);
    }
}

void TOnTreeview::ClearCheckNodes() {
    // Works on a copy, because SetChecked takes each node out of CheckNodes and would invalidate
    // iterators into it.
    const std::vector<TOnTreeNode*> nodes = CheckNodes;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) SetChecked(*it, false);
    CheckNodes.clear();
}

void TOnTreeview::AddCheckNode(TOnTreeNode* node) {
    if (node && !FindCheckNode(node)) CheckNodes.insert(CheckNodes.begin(), node);
}

bool TOnTreeview::DeleteCheckNode(TOnTreeNode* node) {
    return erase_node(CheckNodes, node);
}

bool TOnTreeview::FindCheckNode(const TOnTreeNode* node) const {
    return node && std::find(CheckNodes.begin(), CheckNodes.end(), node) != CheckNodes.end();
}

// Looks two levels down: children and grandchildren are found, deeper nodes are not.
bool TOnTreeview::IsChild(const TOnTreeNode* parent, const TOnTreeNode* node) const {
    if (!parent || !node) return false;
    for (const auto& child : parent->children_) {
        if (child.get() == node) return true;
        for (const auto& grandchild : child->children_)
            if (grandchild.get() == node) return true;
    }
    return false;
}

bool TOnTreeview::CustomSort(const TTVCompare& compare, intptr_t data) {
    make_pending_before_change();
    const auto sort_list = [&](std::vector<std::unique_ptr<TOnTreeNode>>& list, bool top) {
        // A stable sort, so nodes that compare equal keep their order. The compare function comes
        // first, then OnCompare for lists below the top level, then the text in the user's locale.
        std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
            if (compare) return compare(a.get(), b.get(), data) < 0;
            if (!top && OnCompare) {
                int result = 0;
                OnCompare(this, a.get(), b.get(), data, result);
                return result < 0;
            }
            return QString::localeAwareCompare(a->Text, b->Text) < 0;
        });
    };
    sort_list(roots_, true);
    for (TOnTreeNode* node : Items.Nodes())
        if (node->HasChildren()) sort_list(node->children_, false);
    TreeChanged();
    return true;
}

void TOnTreeview::SetSortType(TSortType v) {
    if (v == sort_type_) return;
    sort_type_ = v;
    // Sorting by data alone needs OnCompare; without a handler the type is stored and the order
    // stays.
    if (v == stText || v == stBoth || (v == stData && OnCompare)) AlphaSort();
}

bool TOnTreeview::OrderSiblings(const TTVOrder& order) {
    make_pending_before_change();
    std::vector<TOnTreeNode*> list;
    std::vector<int> positions;
    std::vector<char> seen;
    std::vector<std::unique_ptr<TOnTreeNode>> placed;
    const auto order_list = [&](std::vector<std::unique_ptr<TOnTreeNode>>& nodes) {
        if (nodes.size() < 2) return;
        list.clear();
        for (const auto& n : nodes) list.push_back(n.get());
        positions.clear();
        order(list, positions);
        // The answer must be a full permutation, checked before anything moves. A repeated
        // position would put an empty pointer into the list and a missing one would free a node,
        // so a bad answer leaves the list as it was.
        if (positions.size() != nodes.size()) return;
        seen.assign(nodes.size(), 0);
        for (const int p : positions) {
            if (p < 0 || size_t(p) >= nodes.size() || seen[size_t(p)]) return;
            seen[size_t(p)] = 1;
        }
        placed.clear();
        // Each position is the old index of the node that goes next: A B C with 2, 0, 1 becomes C
        // A B.
        for (const int p : positions) placed.push_back(std::move(nodes[size_t(p)]));
        nodes.swap(placed);
    };
    if (order) {
        order_list(roots_);
        for (TOnTreeNode* node : Items.Nodes())
            if (node->HasChildren()) order_list(node->children_);
    }
    TreeChanged();
    return true;
}

void TOnTreeview::GetItemList(QStringList& list) const {
    list.clear();
    for (TOnTreeNode* node : Items.Nodes()) list.append(QString(node->Level(), u' ') + node->Text);
}

void TOnTreeview::SetItemList(const QStringList& list) {
    const bool started = !FBeginUpdated;
    BeginUpdate();
    // The guards also run when a bad level throws, and in reverse order: the sort type is restored
    // first, while the update is still open, and then the update ends. Nodes added before the
    // throw stay in the tree.
    struct EndGuard {
        TOnTreeview* tree;
        bool end;
        ~EndGuard() {
            if (end) tree->EndUpdate();
        }
    } guard{this, started};
    // Loading puts lines in their given order; the old sort type comes back (and sorts) after.
    struct SortGuard {
        TOnTreeview* tree;
        TSortType old;
        ~SortGuard() { tree->SetSortType(old); }
    } sort_guard{this, sort_type_};
    // Written directly, without a sort. It also makes the old type differ from the current one, so
    // that SetSortType in the guard does sort.
    sort_type_ = stNone;
    Items.Clear();
    int previous = 0;
    TOnTreeNode* current = nullptr;
    for (const QString& line : list) {
        // A line with just this character ends the list; the lines after it are ignored.
        if (line == QString(QChar(0x1A))) break;
        int level = 0;
        while (level < line.size() && (line[level] == u' ' || line[level] == u'\t')) ++level;
        const QString text = line.mid(level);
        if (current && level <= previous) {
            // Climbs from the previous node to the new line's parent: after levels 0, 1, 2, a line
            // of level 1 goes up twice and becomes a child of the level 0 node.
            for (int k = previous; k >= level; --k) {
                current = current->Parent();
                // Reached when the first line was indented by one: it is stored at the top level
                // with previous at 1, so a later line without indent climbs past the top.
                if (!current && k > level) throw std::runtime_error("Invalid TreeNode Level");
            }
        } else if (level - previous > 1) {
            throw std::runtime_error("Invalid TreeNode Level");
        }
        current = Items.AddChild(current, text);
        previous = level;
    }
}

bool TOnTreeview::LoadFromFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromUtf8(f.readAll());
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    // The line break at the end of the file leaves one empty piece, which is not a node. Empty
    // lines in the middle stay and become nodes with empty text. An empty file clears the tree.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    SetItemList(lines);
    return true;
}

bool TOnTreeview::SaveToFile(const QString& file) const {
    QStringList lines;
    GetItemList(lines);
    // The lines go to a temporary file that replaces the old one only in commit(). A failed write
    // makes commit() return false and leaves the old file as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const QString& line : lines) f.write(line.toUtf8() + "\r\n");
    return f.commit();
}
