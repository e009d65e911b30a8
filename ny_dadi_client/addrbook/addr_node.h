// The personal address book in memory: the entry object TNY_addr_item and the tree
// TNY_addr_node with the operations that find, add, sort, count, copy, move and delete
// entries. Every operation that changes the tree stores the change at once (the address
// database, and the server mirror when server use is on; localdb/addr_store.h), and a failed
// store never undoes the change in memory. Two global instances: the tree shown in the main
// window's address-book tree view, and a flat list (contacts directly under the root) that
// feeds the address list view and the phone-number look-ups.
//
// Ownership: an instance owns its nodes and their entries. DeleteNode and the destructor
// release entries; removing a node from its parent releases the node and its subtree's nodes
// but never their entries (a move first hangs the entry on its new node). A tree-view node's
// data is the model node it shows.
//
// Threads: main thread only.
#pragma once

#include <QRect>
#include <QString>
#include <functional>

#include "model/addr_records.h"
#include "net/tree_node.h"

class TNY_addr_item;
class TNY_canvas;
class TNY_db_session;
class TOnTreeview;
class TOnTreeNode;
class TOnChatView;
class TNYChatLineInfo;
class TNY_user_DataFormat;

// A node of the model tree: its data is the entry it holds (not owned by the node).
using TNY_addr_tree_node = TNode<TNY_addr_item*>;
using TNY_addr_node_ptr = TNY_addr_tree_node*;

// One entry of a tree.
class TNY_addr_item {
public:
    // Create: a copy of the record, not yet in a tree.
    explicit TNY_addr_item(const TNY_addr_record& record);
    TNY_addr_item(const TNY_addr_item&) = delete;
    TNY_addr_item& operator=(const TNY_addr_item&) = delete;

    // Copies the other entry's record and addr_rect only.
    void Assign(const TNY_addr_item& other);
    // For a group in a tree: the contact entries anywhere in its subtree (a contact filed in
    // two groups counts in each); 0 for a contact or a detached entry.
    [[nodiscard]] int get_user_count() const;

    TNY_addr_node_ptr addr_node = nullptr;  // the node holding the entry
    TNY_addr_record addr_record;
    // The row and its parts, set when the row is painted.
    QRect addr_rect, rect_text1, rect_text2, rect_more, rect_mail, rect_tel_mobile,
        rect_tel_company;
    TOnTreeNode* TreeNode = nullptr;  // the tree-view node showing the entry
    int Level = -1;                   // depth of the node (root 0); -1 until inserted
};

class TNY_addr_node {
public:
    // Create: an empty tree whose root is the group "addr_root_id" with the caption.
    explicit TNY_addr_node(const QString& caption, const QString& name = {}, bool no_tree = false);
    ~TNY_addr_node();
    TNY_addr_node(const TNY_addr_node&) = delete;
    TNY_addr_node& operator=(const TNY_addr_node&) = delete;

    QString FName;
    bool FNoTree = false;  // the flat list instance, never shown in a tree view
    TNY_addr_node_ptr FRootNode = nullptr;
    TNY_addr_node_ptr FEtcNode = nullptr;  // the "addr_all_id" group, or none
    TNY_canvas* FCanvas = nullptr;         // measures texts
    TOnTreeview* FTreeview = nullptr;      // the tree view last filled
    TOnChatView* FChatView = nullptr;      // the list view last filled
    bool FLoadingData = false;
    int FTotalCount = 0;    // rows of the last load (groups plus contact rows)
    int FReadedIndex = -1;  // last entry added to the list view, -1 when none
    // Widest text seen so far per column.
    int width_caption = 0, width_company = 0, width_class = 0, width_tel_mobile = 0,
        width_tel_company = 0, width_email = 0;

    [[nodiscard]] const QString& Name() const { return FName; }
    [[nodiscard]] bool NoTree() const { return FNoTree; }
    [[nodiscard]] TNY_addr_node_ptr RootNode() const { return FRootNode; }
    [[nodiscard]] TNY_addr_node_ptr EtcNode() const { return FEtcNode; }
    [[nodiscard]] int TotalCount() const { return FTotalCount; }
    [[nodiscard]] TNY_canvas* Canvas() const { return FCanvas; }
    [[nodiscard]] TOnChatView* ChatView() const { return FChatView; }
    [[nodiscard]] bool LoadingData() const { return FLoadingData; }

    // The list view's side of MakeUserNode and DeleteTreeNode, set by the list view's owner:
    // a contact node was added (the row is added and the list re-sorted), a contact's line
    // is to go. Called only while FChatView is set.
    std::function<void(TNY_addr_node_ptr node)> on_list_view_added;
    std::function<void(const QString& addr_id)> on_list_view_removed;

    void SetRootNodeCaption(const QString& text);
    // 0 without a canvas or for blank text; else the markup-aware width plus that of "W".
    [[nodiscard]] int get_text_width(const QString& text) const;

    // Pre-order walk from start (the root when null); the last node whose addr_id equals id
    // wins. recursive false looks at the direct children only.
    [[nodiscard]] TNY_addr_node_ptr FindNode(TNY_addr_node_ptr start, const QString& id,
                                             bool recursive) const;
    // Matches the number's dialable characters against the mobile, office and home numbers;
    // the last match in walk order wins.
    [[nodiscard]] TNY_addr_node_ptr FindNodeOfTel(TNY_addr_node_ptr start, const QString& number,
                                                  bool recursive) const;
    // The entry of this instance for the contact shown by a tree-view node, or none.
    [[nodiscard]] TNY_addr_item* FindAddrItem(TOnTreeNode* tree_node) const;

    // Inserts the entry object itself under parent (the root when null): a new id when blank,
    // addr_seq = child count + 1; the given parent's children are sorted.
    TNY_addr_node_ptr AddChild(TNY_addr_node_ptr parent, TNY_addr_item* entry);
    // Inserts a new entry made from a copy of the record under parent (the root when null):
    // addr_seq = child count + 1 when 0 or less, a new id when blank, the parent's id and
    // caption as its group; widens the columns and sorts the parent.
    TNY_addr_node_ptr AddChild(TNY_addr_node_ptr parent, const TNY_addr_record& record);

    // A new group with its tree-view node, stored; none without a tree view.
    TNY_addr_node_ptr MakeGroupNode(TNY_addr_node_ptr parent, const QString& caption);
    // Renames the group, stored; the tree-view text is the caller's.
    void ModifyGroup(TNY_addr_node_ptr group, const QString& caption);
    // A new contact node holding a copy of the entry; not stored (the caller stores the
    // relation). build: sort and count the parent afterwards.
    TNY_addr_node_ptr MakeUserNode(TNY_addr_node_ptr parent, const TNY_addr_item* entry,
                                   bool build);
    // Files a copy of the contact in the group; stored as a new relation.
    void CopyTo(TNY_addr_node_ptr contact, TNY_addr_node_ptr group);
    // Moves a contact into the target group, or a group under (down_level) or beside the
    // target, or reorders two sibling groups; stored.
    void MoveTo(bool is_group, TNY_addr_node_ptr source, bool down_level, TNY_addr_node_ptr target);
    // Moves a group in model and tree view. direction: "", "UPLEVEL" or "DOWNLEVEL"; a
    // reorder answers "UP" or "DOWN" in it.
    bool MoveGroup(TOnTreeview* tree, TOnTreeNode* source, TOnTreeNode* target, QString& direction);
    void SwapSeq(TNY_addr_node_ptr a, TNY_addr_node_ptr b);
    // Deletes one node (not the root) with its tree-view node and entry; stored as the
    // instance dictates (flat: the contact and its relations; tree: the relation or the
    // group row). kind is the entry kind the caller expects; false when nothing was deleted.
    bool DeleteNode(TNY_addr_node_ptr node, TNY_addr_kind kind = uak_user);
    // Deletes every node of the contact (in the "addr_all_id" group only with no_group).
    void DeleteTreeNode(const TNY_addr_item* entry, bool no_group);
    // Deletes a group with its whole subtree.
    void DeleteGroupNode(TNY_addr_node_ptr group);
    // Recomputes addr_user_count from node up to the root, or everywhere without a node.
    void BuildCount(TNY_addr_node_ptr node = nullptr);
    // Sorts node's children (the root's when null), then the tree view's nodes when given.
    void Sort(TOnTreeview* tree, TNY_addr_node_ptr node);
    void SortAndCount(TNY_addr_node_ptr node);

    // Fills the tree from the address database; caption names the "addr_all_id" group.
    void LoadTable(const QString& all_caption);
    // Fills the flat instance with every stored contact directly under the root.
    void LoadAddrTable();

    // ---- the views (defined with the tree and list views)
    QString GetChildUsers(TNY_addr_node_ptr group, TNY_user_DataFormat* drag);
    void ApplyView(TOnTreeview* tree, const QString& find_text);
    void ApplyList(TOnChatView* view, const QString& find_text, bool all_data);
    void Clear_view();
    TNYChatLineInfo* AddNodeToChatView(TNY_addr_node_ptr node);
    QString GetNodeChatViewContent(TNY_addr_node_ptr node);

private:
    [[nodiscard]] QString new_entry_id(TNY_addr_node_ptr parent) const;
    void widen_columns(const TNY_addr_record& record);
    // A tree-view node for node under parent's, linked both ways; none without a tree view.
    TOnTreeNode* add_view_node(TNY_addr_node_ptr parent, TNY_addr_node_ptr node,
                               const QString& caption, int height);
    // The group writer (kind 0 insert, 4 rename, 5 delete, 7 move) for the group node with the
    // order given, then its server statement whatever the local outcome.
    void store_group(int kind, TNY_addr_node_ptr node, int order);
    void reattach_children(TNY_addr_node_ptr from, TNY_addr_node_ptr to);
    // Releases the entries of node's subtree, then node's own, and frees the nodes.
    void free_subtree(TNY_addr_node_ptr node);
    // Removes the node from its parent and frees it and its subtree's nodes, not entries.
    static void detach_node(TNY_addr_node_ptr node);
    // Loads insert without sorting; the tree is sorted once at the end.
    bool defer_sort_ = false;
    void sort_all();
    // Runs rows on a session of the address connection with sorting deferred, then sorts;
    // answers the failure text (empty on success).
    QString load_with(const std::function<QString(TNY_db_session&)>& rows);
};

// The two global instances; null before create_self_addr_nodes and after the release.
[[nodiscard]] TNY_addr_node* self_addr_node();
[[nodiscard]] TNY_addr_node* self_find_addr_node();
// Releases the current pair and makes a new one, both with the root caption "root".
void create_self_addr_nodes();
void free_self_addr_nodes();
