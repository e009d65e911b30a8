// The tree view behind the owner-drawn lists of the client (buddy list, chat-room, message,
// link and search lists, pickers) as its node model: nodes with their texts, images, heights
// and flags, the node list operations, sorting, the multi-selection and check lists, the row
// layout (shown rows with running sums of their heights), and the state flags that the
// owners' row builders and painters read and write. The painting control
// (controls/on_treeview_widget.h) derives from this class and answers its virtual hooks, so
// code below the widgets fills and reads the control through this one type.
//
// Ownership: the tree owns its top-level nodes and every node owns its children; deleting a
// node deletes its subtree. Node data belongs to the owner: the tree stores a typed pointer
// and never reads or frees it (owners free it in OnDeletion when they want).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

class TOnTreeview;

// A number never handed out before in this process (any thread): the revisions of trees and
// of other row lists, so that a list made where a freed one lay never shows the freed one's
// revision.
[[nodiscard]] std::uint64_t tree_revision_next();

// What the tree sorts by when its SortType is set: nothing, OnCompare, the texts, or both.
enum TSortType { stNone, stData, stText, stBoth };

// Where MoveTo puts a node relative to its destination.
enum TNodeAttachMode { naAdd = 0, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TOnTreeNode {
public:
    ~TOnTreeNode();
    TOnTreeNode(const TOnTreeNode&) = delete;
    TOnTreeNode& operator=(const TOnTreeNode&) = delete;
    // Nodes come from a block pool (treenodes/block_pool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    QString Text;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    int StateIndex = -1;  // 1 checked, 0 unchecked, -1 none
    // The native check image, apart from StateIndex: 1 reads unchecked, any other checked.
    int CheckImage = 0;
    bool Visible = true;
    bool Bold = false;  // the caption is drawn bold

    // Sets Text and has its row repainted (writing Text directly repaints nothing).
    void SetText(const QString& text);
    // Sets ImageIndex and SelectedIndex and has the row repainted.
    void SetImageIndex(int image, int selected);
    // Row height in standard row heights (at least 1); a change relays the tree out.
    [[nodiscard]] int Height() const { return height_; }
    void SetHeight(int units);
    // Whether the children are shown; a change relays the tree out. On a node with children
    // the tree's expanding (collapsing) event may refuse the change; the expanded (collapsed)
    // event follows it.
    [[nodiscard]] bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    // Whether every ancestor is expanded, so that the node has a row.
    [[nodiscard]] bool IsVisible() const;

    [[nodiscard]] TOnTreeview* Owner() const { return owner_; }
    [[nodiscard]] TOnTreeNode* Parent() const { return parent_; }
    // Depth: 0 for a top-level node.
    [[nodiscard]] int Level() const;
    // Position among its siblings.
    [[nodiscard]] int Index() const;
    // Position in tree order (pre-order over all nodes).
    [[nodiscard]] int AbsoluteIndex() const;
    [[nodiscard]] int Count() const { return int(children_.size()); }
    [[nodiscard]] bool HasChildren() const { return !children_.empty(); }
    // Child i, null outside 0..Count()-1.
    [[nodiscard]] TOnTreeNode* Item(int i) const;
    [[nodiscard]] TOnTreeNode* getFirstChild() const { return Item(0); }
    [[nodiscard]] TOnTreeNode* GetLastChild() const { return Item(Count() - 1); }
    [[nodiscard]] TOnTreeNode* getNextSibling() const;
    [[nodiscard]] TOnTreeNode* getPrevSibling() const;
    // The next node in tree order (first child, else next sibling, else an ancestor's next
    // sibling); null after the last.
    [[nodiscard]] TOnTreeNode* GetNext() const;
    // Whether this node is the tree's selected node.
    [[nodiscard]] bool Selected() const;

    // Deletes this node and its subtree (OnDeletion fires for each, children first). The
    // pointer is dangling afterwards.
    void Delete();
    void DeleteChildren();
    // Moves the node (with its subtree) relative to dest; nothing when dest is this node or
    // inside its subtree. A null dest with naAdd/naAddChild/naInsert appends it at the top
    // level, with naAddFirst/naAddChildFirst puts it first there.
    void MoveTo(TOnTreeNode* dest, TNodeAttachMode mode);

    // The owner's object of the row; the tree neither owns nor reads it.
    template <class T>
    void SetData(T* data) {
        data_ = static_cast<void*>(data);
        data_type_ = data ? std::type_index(typeid(T)) : std::type_index(typeid(void));
    }
    // The data as T, or null when none or stored as another type.
    template <class T>
    [[nodiscard]] T* DataAs() const {
        return data_ && data_type_ == std::type_index(typeid(T)) ? static_cast<T*>(data_) : nullptr;
    }
    [[nodiscard]] bool HasData() const { return data_ != nullptr; }
    void ClearData() { SetData<void>(nullptr); }
    // The address only, for identity comparisons.
    [[nodiscard]] const void* DataAddress() const { return data_; }

    // The object a binding of the tree keeps for this node (one binding per tree sets it and
    // frees it in OnDeletion); the tree never reads it. Saves the binding a lookup table.
    void* Binding = nullptr;

private:
    friend class TOnTreeview;
    friend class TOnTreeNodes;
    TOnTreeNode(TOnTreeview* owner, TOnTreeNode* parent, QString text)
        : Text(std::move(text)), owner_(owner), parent_(parent) {}
    [[nodiscard]] std::vector<std::unique_ptr<TOnTreeNode>>& siblings() const;

    TOnTreeview* owner_;
    TOnTreeNode* parent_;
    int height_ = 1;
    bool expanded_ = false;
    // The node's row in the tree's layout, valid while row_serial_ equals the layout's serial.
    mutable int row_ = -1;
    mutable unsigned row_serial_ = 0;
    std::vector<std::unique_ptr<TOnTreeNode>> children_;
    void* data_ = nullptr;
    std::type_index data_type_ = std::type_index(typeid(void));
};

// The node list of a tree: the Items of TOnTreeview.
class TOnTreeNodes {
public:
    explicit TOnTreeNodes(TOnTreeview* tree) : tree_(tree) {}
    TOnTreeNodes(const TOnTreeNodes&) = delete;
    TOnTreeNodes& operator=(const TOnTreeNodes&) = delete;

    // A new last sibling of sibling (a top-level node when sibling is null).
    TOnTreeNode* Add(TOnTreeNode* sibling, const QString& text);
    // A new first sibling of sibling (first top-level node when null).
    TOnTreeNode* AddFirst(TOnTreeNode* sibling, const QString& text);
    // A new last child of parent (a top-level node when null).
    TOnTreeNode* AddChild(TOnTreeNode* parent, const QString& text);
    // A new first child of parent (first top-level node when null).
    TOnTreeNode* AddChildFirst(TOnTreeNode* parent, const QString& text);
    // A new node just before sibling (a last top-level node when null).
    TOnTreeNode* Insert(TOnTreeNode* sibling, const QString& text);
    // Deletes every node (OnDeletion fires for each).
    void Clear();
    void Delete(TOnTreeNode* node) {
        if (node) node->Delete();
    }
    // All nodes.
    [[nodiscard]] int Count() const;
    [[nodiscard]] int TopCount() const;
    [[nodiscard]] TOnTreeNode* GetFirstNode() const;
    // The node at an absolute index (tree order); null outside.
    [[nodiscard]] TOnTreeNode* Item(int index) const;
    // Every node in display (tree) order.
    [[nodiscard]] std::vector<TOnTreeNode*> Nodes() const;
    // Calls fn(node) for every node in tree order; the nodes must not change meanwhile.
    template <class Fn>
    void ForEach(Fn&& fn) const;
    // Expands every node, with one relayout.
    void ExpandAll();
    void BeginUpdate();
    void EndUpdate();

private:
    TOnTreeNode* insert_at(TOnTreeNode* parent, int index, const QString& text);
    // Calls fn for every node of list and below, in tree order.
    template <class Fn>
    static void walk_nodes(const std::vector<std::unique_ptr<TOnTreeNode>>& list, Fn& fn) {
        for (const auto& node : list) {
            fn(node.get());
            if (!node->children_.empty()) walk_nodes(node->children_, fn);
        }
    }
    TOnTreeview* tree_;
};

class TOnTreeview {
public:
    // Compares two nodes: <0, 0, >0. data is the caller's value handed to CustomSort.
    using TTVCompare = std::function<int(TOnTreeNode*, TOnTreeNode*, intptr_t data)>;

    TOnTreeview() = default;
    // Frees the nodes without OnDeletion (the owner is going away too).
    virtual ~TOnTreeview();
    TOnTreeview(const TOnTreeview&) = delete;
    TOnTreeview& operator=(const TOnTreeview&) = delete;

    TOnTreeNodes Items{this};
    QString Name;
    bool Visible = true;
    bool MultiSelect = false;

    // Fired before a node is freed (children before their parent): owners free row data here.
    std::function<void(TOnTreeview*, TOnTreeNode*)> OnDeletion;
    // Fired when the selected node changes.
    std::function<void(TOnTreeview*, TOnTreeNode*)> OnChange;
    // Fired around every expansion change of a node that has children (not by
    // Items.ExpandAll, a bulk step of the builders): clearing allow keeps the node as it is.
    using TTVExpandingEvent = std::function<void(TOnTreeview*, TOnTreeNode*, bool& allow)>;
    using TTVExpandedEvent = std::function<void(TOnTreeview*, TOnTreeNode*)>;
    TTVExpandingEvent OnExpanding, OnCollapsing;
    TTVExpandedEvent OnExpanded, OnCollapsed;

    // ---- owner state: read and written by the owners, never interpreted by the tree ----
    QString FLastLineKey = QStringLiteral("9999999999999999");  // paging state
    bool FFirstReadData = false;
    bool FLastReadData = false;
    bool FLoginData = false;
    bool FReloadData = false;
    bool FSyncData = false;
    bool FViewOutRoom = false;
    int FOrderType = 0;          // the owner's sort order code
    bool FClearing = false;      // owners empty the tree; row painters skip drawing
    bool FNoCustomDraw = false;  // painting frozen
    bool FMovingNode = false;    // owners move nodes
    bool FDragged = false;       // owners drag
    bool FAdded = false;         // a node-added notification runs
    bool FExpanding = false;     // a node is being expanded
    bool FPaintMouseMove = false;
    bool FUseButton = false;  // rows carry owner-drawn buttons
    bool FUseGroupHint = false;
    bool Fhot_use_track = false;
    TOnTreeNode* Fhot_node = nullptr;  // node under the mouse (cleared when it is deleted)
    int FMouseLeft = 0;
    int FMouseDownLeft = 0;
    bool FMouseUpped = false;

    // ---- updates ----
    // The first BeginUpdate sets FBeginUpdated; nested calls are ignored; EndUpdate acts only
    // while the flag is set.
    void BeginUpdate();
    void EndUpdate();
    bool FBeginUpdated = false;

    // ---- selection ----
    [[nodiscard]] TOnTreeNode* Selected() const { return selected_; }
    void SetSelected(TOnTreeNode* node);
    // The owner-managed multi-selection, most recent first (nodes not owned).
    std::vector<TOnTreeNode*> Selectlist;
    // Removes the node when listed, else puts it first.
    void AddSelectNode(TOnTreeNode* node);
    bool DeleteSelectNode(TOnTreeNode* node);
    [[nodiscard]] bool IsSelectNode(const TOnTreeNode* node) const;
    // Some listed node carries the same data object (nodes of other trees count).
    [[nodiscard]] bool IsSelectNodeData(const TOnTreeNode* node) const;
    void ClearSelectNode() { Selectlist.clear(); }
    // The control's own multi-selection (rubber band, Ctrl clicks), apart from Selectlist.
    std::vector<TOnTreeNode*> Selections;
    [[nodiscard]] bool IsNodeSelected(const TOnTreeNode* node) const;

    // ---- check marks ----
    std::vector<TOnTreeNode*> CheckNodes;  // checked nodes, most recent first
    void SetChecked(TOnTreeNode* node, bool checked);
    [[nodiscard]] bool StateChecked(const TOnTreeNode* node) const;
    void SetCheckNodes(TOnTreeNode* node, bool checked);
    // Every node before node in tree order that has children and a lower level gets the state.
    void SetCheckParentNodes(TOnTreeNode* node, bool checked);
    void ClearCheckNodes();
    void AddCheckNode(TOnTreeNode* node);
    bool DeleteCheckNode(TOnTreeNode* node);
    [[nodiscard]] bool FindCheckNode(const TOnTreeNode* node) const;

    // Whether node is a child or grandchild of parent (deeper levels are not searched).
    [[nodiscard]] bool IsChild(const TOnTreeNode* parent, const TOnTreeNode* node) const;

    // Sorts the top level, then the children of every node that has some, each once. Without
    // a comparison nodes compare by text (locale-aware). Stable. True.
    bool CustomSort(const TTVCompare& compare, intptr_t data = 0);
    // The same without a comparison: the top level by text alone, the levels below through
    // OnCompare when it is set.
    bool AlphaSort() { return CustomSort({}, 0); }
    // Compares two nodes for AlphaSort below the top level: compare < 0, 0 or > 0.
    std::function<void(TOnTreeview*, TOnTreeNode*, TOnTreeNode*, intptr_t data, int& compare)>
        OnCompare;
    // A new value sorts at once (AlphaSort) when it sorts by text, or by data with OnCompare
    // set. Nodes added later are not put in order: owners sort again.
    [[nodiscard]] TSortType SortType() const { return sort_type_; }
    void SetSortType(TSortType v);
    // The node under the mouse, and whether the owners' painters draw it hot.
    [[nodiscard]] TOnTreeNode* hot_node() const { return Fhot_node; }
    [[nodiscard]] bool hot_use_track() const { return Fhot_use_track; }
    void Sethot_use_track(bool v) { Fhot_use_track = v; }
    // Reorders the top level and every node's children, each list once: order gets the list
    // in its present order and fills positions with the new one (positions[i]: the index of
    // the node that goes i-th). Positions that are not a permutation of the list (left empty,
    // say) keep that list as it is. For orders whose keys are costly to read: the caller reads
    // each node once instead of at every comparison. True.
    using TTVOrder =
        std::function<void(const std::vector<TOnTreeNode*>& list, std::vector<int>& positions)>;
    bool OrderSiblings(const TTVOrder& order);

    // The list as text: one node a line in tree order, its level in blanks before its text.
    void GetItemList(QStringList& list) const;
    // Rebuilds the tree from such lines (blanks and tabs count one level each; a line of only
    // character 0x1A ends the list). Throws std::runtime_error("Invalid TreeNode Level") on a
    // line more than one level deeper than the one before; nodes added so far stay.
    void SetItemList(const QStringList& list);
    // The same through a UTF-8 text file; false when it cannot be read or written. Loading
    // throws like SetItemList on a bad level.
    bool LoadFromFile(const QString& file);
    bool SaveToFile(const QString& file) const;

    // ---- row layout: the shown nodes (all ancestors expanded) in tree order, with their tops
    // as running sums of their heights. Rebuilt once after a change of the nodes, their
    // heights or expansion; lookups by position are binary searches.
    int ItemHeight = 20;  // pixels of one standard row height
    // A new standard row height in pixels (at least 1), laid out and painted again.
    void SetItemHeightPixels(int pixels);
    [[nodiscard]] int RowCount() const;
    // The node of row i, null outside.
    [[nodiscard]] TOnTreeNode* RowNode(int i) const;
    // Top of row i in standard row heights (RowCount() gives the total).
    [[nodiscard]] int RowTopUnits(int i) const;
    // The row whose span holds the unit position, -1 outside.
    [[nodiscard]] int RowAtUnits(double units) const;
    // The row of a node, -1 when it has none (hidden under a collapsed parent, or null).
    [[nodiscard]] int NodeRow(const TOnTreeNode* node) const;
    // Moves on every change of the nodes, their order, heights or expansion (see
    // tree_revision_next).
    [[nodiscard]] std::uint64_t Revision() const { return revision_; }

    // ---- rows not made yet: a build of many rows hands over how many rows follow the made ones,
    // their total height in units, and a maker that appends the next rows in tree order (at
    // least n of them; false when it can make no more, which drops the rest). The rows count in
    // RowCount and the scroll range at once; they are made when a lookup reaches past the made
    // rows (painting, hit tests, keys, GetNext, a row asked for) and all of them before any
    // change of the nodes by others and before a read of the whole list (Count, Item, Nodes,
    // ForEach). Nodes made so come expanded. Items.Clear drops them unmade.
    using TRowMaker = std::function<bool(int n)>;
    void SetPendingRows(int rows, int units, TRowMaker make);
    void DropPendingRows();
    [[nodiscard]] int PendingRows() const { return pending_rows_; }
    // Makes at least n more of them (fewer when fewer are left).
    void MakePendingRows(int n) const;
    // Some of them are no longer to be made (the maker skips them).
    void LessPendingRows(int rows, int units);
    void MakeAllPendingRows() const {
        if (pending_rows_ > 0) MakePendingRows(pending_rows_);
    }

    // ---- what a painting control answers (the node model alone has no screen)
    // The first row shown at the top.
    [[nodiscard]] virtual TOnTreeNode* TopItem() const { return Items.GetFirstNode(); }
    virtual void TopScroll() {}
    // One node's row needs repainting (its text or picture changed); null: every row.
    virtual void NodeChanged(TOnTreeNode* node) { (void)node; }

protected:
    // The nodes, their order, heights or expansion changed: the layout is rebuilt on the next
    // lookup. Overrides call the base.
    virtual void TreeChanged() {
        layout_dirty_ = true;
        revision_ = tree_revision_next();
    }
    // The node is about to be freed: drop every reference to it.
    virtual void NodeForgotten(TOnTreeNode* node) { (void)node; }
    // Around a node's expansion change: the base fires OnExpanding or OnCollapsing (false:
    // refused) and OnExpanded or OnCollapsed. Overrides call the base.
    virtual bool NodeExpanding(TOnTreeNode* node, bool expand);
    virtual void NodeExpanded(TOnTreeNode* node, bool expanded);

private:
    friend class TOnTreeNode;
    friend class TOnTreeNodes;
    void build_layout() const;
    // Before a change of the nodes that the pending rows' maker does not make itself.
    void make_pending_before_change() const {
        if (pending_rows_ > 0 && !making_) MakeAllPendingRows();
    }
    // The node and its subtree leave every list of the tree; OnDeletion fires when asked.
    void forget_subtree(TOnTreeNode* node, bool notify);

    std::vector<std::unique_ptr<TOnTreeNode>> roots_;
    TOnTreeNode* selected_ = nullptr;
    TSortType sort_type_ = stNone;
    bool destroying_ = false;
    mutable bool layout_dirty_ = true;
    std::uint64_t revision_ = tree_revision_next();
    mutable unsigned layout_serial_ = 0;
    mutable std::vector<TOnTreeNode*> rows_;
    mutable std::vector<int> tops_;  // rows_.size() + 1 running sums
    TRowMaker pending_make_;
    TRowMaker dropped_make_;  // dropped while it ran: freed when it returns
    mutable int pending_rows_ = 0, pending_units_ = 0;
    mutable bool making_ = false;
};

template <class Fn>
void TOnTreeNodes::ForEach(Fn&& fn) const {
    tree_->MakeAllPendingRows();
    walk_nodes(tree_->roots_, fn);
}
