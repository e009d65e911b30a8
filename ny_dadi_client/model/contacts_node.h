// TNY_contacts_node: one node of the buddy and organisation tree model, a group or a user.
// A node owns its children; a user node points at the user's registry entry and never owns
// it. Here: the node's fields, the tree operations (add, move, order, find, count, delete),
// the saved buddy list writers (buddy_list_file.cpp) and the projection of a subtree into a
// tree view (contacts_node_view.cpp) through the TNY_buddy_tree_view interface.
//
// Threads: the tree is changed on the main thread only (asserted in debug builds). Each
// node's child list has its own re-entrant lock, taken by every change and by the locked
// walks; a walk that descends takes each child's lock inside its parent's, top-down. Other
// threads never walk the live lists: they call snapshot() (or find_user_id, which walks
// locked) and use the copy.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "model/contacts_item.h"  // TRect, TNY_tree_row
#include "model/user_names.h"     // the pseudo-row ids velmor_sys_*

class TNY_contacts_node;
class TNY_contacts_search_index;

// Counts the changes of child lists in every tree (children added, removed, reordered or
// moved); the search index of a tree compares it to know when to walk the tree again. Node
// fields that the walk reads (Fgroup, Fdata) are set before a node is added. Any thread.
[[nodiscard]] std::uint64_t contacts_tree_revision();
// The node whose child list the change that moved the revision to revision was made on, and
// whether it was a user node then, while it is among the last contacts_tree_log_size() changes;
// a null node otherwise. The node may have been freed since: the pointer is for comparison only.
struct TNY_contacts_tree_change {
    const TNY_contacts_node* node = nullptr;
    bool user_node = false;
};
[[nodiscard]] TNY_contacts_tree_change contacts_tree_changed(std::uint64_t revision);
[[nodiscard]] std::uint64_t contacts_tree_log_size();

enum TNY_no_work_type { buddy_save, buddy_no_save, buddy_save_sync, buddy_no_save_self };

// The tree-view control as the tree model fills it; the owner-drawn tree control implements
// it. Rows are TNY_tree_row objects owned by the view. Main thread only.
class TNY_buddy_tree_view {
public:
    virtual ~TNY_buddy_tree_view() = default;
    // The identity the view's rows report as tree_view().
    [[nodiscard]] virtual const void* view_id() const = 0;
    [[nodiscard]] virtual int item_height() const = 0;
    // Removes every row, and with each row every back-link to it (unlink_tree_row).
    virtual void clear_tree_view() = 0;
    // Appends a row without text (null parent: top level) and returns it. A group row carries
    // its model node, a user row its user entry; height is in the tree's row units.
    virtual TNY_tree_row* add_row(TNY_tree_row* parent, const QString& text, int image,
                                  TNY_contacts_node* group, TNY_contacts_item* user,
                                  int height_units) = 0;
    // The same row placed right after the row after (a child of parent), or first under
    // parent when after is null.
    virtual TNY_tree_row* insert_row(TNY_tree_row* parent, TNY_tree_row* after, const QString& text,
                                     int image, TNY_contacts_node* group, TNY_contacts_item* user,
                                     int height_units) = 0;
    // Depth of the row: 0 at top level.
    [[nodiscard]] virtual int row_level(const TNY_tree_row* row) const = 0;
    [[nodiscard]] virtual int child_row_count(const TNY_tree_row* row) const = 0;
    virtual void expand_all() = 0;
    virtual void TopScroll() = 0;
    // Moves on every change of the rows (added, removed, moved, expanded), so a build can tell
    // whether the rows it left are still as it left them.
    [[nodiscard]] virtual std::uint64_t rows_revision() const = 0;
    // Buddy-tree upkeep: recount a group row (active: count active buddies only), request a
    // user's picture (null: the end marker of the picture queue), sort rows by kind.
    virtual void calculate_online_treeview(TNY_tree_row* group_row, bool active) = 0;
    virtual void draw_buddy_treenode(TNY_contacts_item* user) = 0;
    virtual void sort_treeview_by_kind() = 0;

    // Rows not made yet (a search build of many rows): a view that can hold them takes how
    // many rows follow the made ones, their height in units and a maker that adds the next of
    // them in tree order with add_row (at least n; false when it can make no more), and asks
    // for them as they come into view or are read. Others are handed every row at once.
    [[nodiscard]] virtual bool defers_rows() const { return false; }
    // Whether the view holds any row, made or not (a view that cannot tell says so).
    [[nodiscard]] virtual bool holds_rows() const { return true; }
    virtual void defer_rows(int rows, int units, std::function<bool(int n)> make) {
        (void)rows, (void)units, (void)make;
    }
    // Some of the rows not made yet are no longer to be made (their nodes left the tree).
    virtual void drop_deferred_rows(int rows, int units) { (void)rows, (void)units; }
};

// A view's row is going: every back-link to it goes too (the group's model node, the user
// entry's row list and the model nodes showing that user), so the model never reaches it.
void unlink_tree_row(TNY_tree_row* row, TNY_contacts_node* group, TNY_contacts_item* user);

// One node as snapshot() copies it, in depth-first order (a node before its children).
struct TNY_contacts_node_copy {
    QString code, caption, u_id, contacts_type;
    int level = 0;
    int depth = 0;  // distance from the node snapshot() was called on (its children: 1)
    bool group = false;
    TNY_no_work_type no_work = buddy_save;
    TNY_contacts_item* data = nullptr;  // registry entry; valid until logout
};

class TNY_contacts_node {
public:
    TNY_contacts_node() = default;
    ~TNY_contacts_node();
    TNY_contacts_node(const TNY_contacts_node&) = delete;
    TNY_contacts_node& operator=(const TNY_contacts_node&) = delete;

    int Fseq = -1;
    int Fmax_seq = 0;
    TNY_contacts_node* Fparent = nullptr;
    bool Fgroup = false;
    bool Fcreate_group = false;
    bool Fwork_group = false;
    TNY_contacts_item* Fdata = nullptr;  // user node's entry; not owned
    int Flevel = 0;
    TNY_tree_row* Fseltreenode = nullptr;  // row in a selection tree; not owned
    TNY_tree_row* Ftreenode = nullptr;     // row in the main tree; not owned
    TNY_no_work_type Fno_work = buddy_save;
    QString Fcaption;
    int FImageIndex = 0;
    bool Fno_save = false;
    QString Fu_id;
    QString Fphone_no1, Fphone_no2, Fphone_url;
    QString Fcontacts_type;  // "dept", "chat", ...
    int Fuser_cnt = 0;
    int Forder = 0;
    bool Flink_yes = false;
    TRect Ftext_rect, Fmore_rect, Fnote_rect, Fremote_rect, Flink_rect, Flink2_rect, Ficon_rect,
        Fcheck_rect, Fweb_con_rect;
    int Fonline_count = 0;
    QString Fcode;   // a group's code; a user node's key
    QString Fgcode;  // group code given by the builder
    int Fseq2 = 0;
    bool FPaintTreeview = false;  // a view is being built from this node
    QString Forg_code;

    // ---- changes (main thread)
    // Appends a child (taking it) and sets its Fseq to its index. Refused (false, the node
    // stays the caller's) for null, a node already listed, and a user node when a direct
    // child's Fcode equals the user's id. Fparent and Flevel stay for the caller to set.
    bool Add(TNY_contacts_node* node);
    // Removes the node from the children; frees nothing (the caller takes it back).
    void Delete(TNY_contacts_node* node);
    // Frees every child and its subtree (back-links of user entries are left alone).
    void ClearAll();
    [[nodiscard]] int get_max_seq() { return ++Fmax_seq; }
    // Orders the children: users by Fseq, then groups of the same level by Fseq.
    void Sort();
    // Sorts every group below (this node's own children excepted).
    void SortAll();
    // With a sibling of the same level and !down_level: swaps places and Fseq with it.
    // Otherwise moves this node into target as its last child (level target + 1). False, with
    // no change, for null, a node without a parent, a sibling move across parents, and a move
    // into the node itself or its own subtree. No visual row is touched.
    bool MoveTo(TNY_contacts_node* target, bool down_level);
    // Puts this node first among its parent's children; every Fseq stays (the saved list keeps
    // its sequence numbers). No visual row is touched.
    void MoveFirst();
    // Renumbers Forder of the group children: the one at src goes to tgt, those between shift.
    void modify_order(int src, int tgt);
    // Removes and frees every descendant; childless ones also leave their user entry's
    // back-links and their main-view row is deleted.
    void delete_contacts_node();
    // Removes the first direct child showing this user, its back-links and its row.
    void delete_of_user_id(const QString& user_id);
    // The same for the user of item; row (when given) is the row to delete.
    void delete_of_user_item(TNY_contacts_item* item, TNY_tree_row* row);
    // In the birthday group: removes every user whose real birthday is not date, except the
    // birthday pseudo row.
    void delete_birthday(const QString& date);

    // ---- reads
    [[nodiscard]] int count() const;
    [[nodiscard]] int usercount() const;
    // Users anywhere below whose entry's state is neither offline (9) nor unknown (-1).
    [[nodiscard]] int online_count() const;
    // Position in the parent's children; -1 without a parent or when not listed.
    [[nodiscard]] int NodeIndex() const;
    // "<caption>", then CR and each child's caption.
    [[nodiscard]] QString get_subitem_text() const;
    // Appends caption + "|" + code + CR per group below, depth-first.
    void get_subitem_text_all(QString& text) const;
    // Adds the code of every group below, depth-first.
    void get_subitem_code_all(QStringList& codes) const;
    // Direct child whose Fcode equals id.
    [[nodiscard]] TNY_contacts_node* find_child_node(const QString& id) const;
    // The entry of the first direct child whose entry has this user id.
    [[nodiscard]] TNY_contacts_item* find_user_item_target_node(const QString& user_id) const;
    // Fcode of the first direct user child with this Fu_id; "" when none or id is empty.
    [[nodiscard]] QString find_uid(const QString& user_id) const;
    // First direct user child with this Fcode.
    [[nodiscard]] TNY_contacts_node* find_code_user(const QString& code) const;
    // Group anywhere below with this code, depth-first (a child before its subtree).
    [[nodiscard]] TNY_contacts_node* find_code(const QString& code) const;
    [[nodiscard]] TNY_contacts_node* find_contacts_code(const QString& code,
                                                        const QString& type) const;
    [[nodiscard]] TNY_contacts_node* find_group_node(const QString& caption, int level) const;
    // Node below from (group or user) with this code; a match inside a group wins over the
    // group itself.
    [[nodiscard]] static TNY_contacts_node* find_parent_node(const TNY_contacts_node* from,
                                                             const QString& code);
    // User node below whose entry has this id. Walks locked: callable from any thread, but the
    // node it returns may only be used on the main thread.
    [[nodiscard]] TNY_contacts_node* find_user_id(const QString& user_id) const;
    // Copy of the subtree for walks from other threads (taken under the locks, top-down).
    [[nodiscard]] std::vector<TNY_contacts_node_copy> snapshot() const;
    // The children, for walks on the main thread.
    [[nodiscard]] const std::vector<TNY_contacts_node*>& subitems() const { return Fsubitems; }

    // ---- the saved buddy list (buddy_list_file.cpp)
    [[nodiscard]] QString get_save_buddy_xml() const;
    [[nodiscard]] QString get_save_buddy_json() const;

    // ---- projection into a tree view (contacts_node_view.cpp; main thread)
    // True when the group row's model node is one of the pseudo rows.
    [[nodiscard]] static bool is_no_expand_user_buddy(const TNY_contacts_node* row_node);
    // Brings the search index up to date now (made when missing), so that the next search
    // keystroke only matches; for idle moments after the tree was built or changed.
    void prepare_search_index();
    // The same for a tree no other thread reaches yet (a new tree, on the worker that built
    // it), so that the window thread gets it made: the registry lock is held only while the
    // entries' fields are copied.
    void prepare_detached_search_index();
    // The search index, when a search made it (for tests).
    [[nodiscard]] const TNY_contacts_search_index* search_index() const {
        return search_index_.get();
    }
    void make_user_buddy_treeview(TNY_buddy_tree_view* view, const QString& find_data, bool expand,
                                  bool first, bool is_draw_user_buddy, bool copy_mode,
                                  bool only_group, void* user_treeview, bool only_chat_group,
                                  bool use_seltree, bool use_sort, bool use_other_group);
    void make_user_buddy_treeview_active(TNY_buddy_tree_view* view, const QString& find_data,
                                         bool expand, bool first, bool is_draw_user_buddy,
                                         bool copy_mode, bool only_group, void* user_treeview,
                                         bool only_chat_group, bool use_seltree, bool use_sort,
                                         bool use_other_group);
    void make_user_buddy_treeview_other(TNY_buddy_tree_view* view, const QString& find_data,
                                        bool expand, bool first, bool is_draw_user_buddy,
                                        bool copy_mode, bool only_group, void* user_treeview,
                                        bool only_chat_group, bool use_seltree, bool use_sort,
                                        bool use_other_group);
    void copy_user_buddy_treeview(TNY_buddy_tree_view* view, const QString& find_data,
                                  bool is_draw_user_buddy, bool only_group, void* user_treeview);
    // The active users copied into a picker's view (the rows the nodes' Fseltreenode), sorted
    // by kind; a search into an emptied view that defers rows leaves them unmade.
    void copy_user_buddy_treeview_active(TNY_buddy_tree_view* view, const QString& find_data,
                                         bool is_draw_user_buddy, bool only_group,
                                         void* user_treeview);

    // Makes a node and hangs it under parent (null: the root self_tree_user_node). Null, the
    // node freed, when Add refuses it. A user node joins its entry's node list and, unless
    // no_add_friends or the entry is an address-book contact (user_gubun "4"), the friend set.
    static TNY_contacts_node* add_grop_node(const QString& code, const QString& caption,
                                            TNY_no_work_type no_work, TNY_contacts_node* parent,
                                            int level, int order, TNY_contacts_item* user_item,
                                            bool create_group, bool work_group, bool no_add_friends,
                                            const QString& gcode, int cid, const QString& org_code);

private:
    friend class TNY_contacts_search_index;
    enum class ViewKind { all, active, other };
    struct ViewBuild;
    struct IndexFree {
        void operator()(TNY_contacts_search_index* index) const;
    };
    void make_view(ViewKind kind, TNY_buddy_tree_view* view, const QString& find_data, bool expand,
                   bool first, bool is_draw_user_buddy, bool copy_mode, bool only_group,
                   bool only_chat_group, bool use_seltree, bool use_sort, bool use_other_group);
    void clear_view_rows();
    void clear_view_rows_flat();
    void fill_view(ViewBuild& b, bool top_level);
    // The search build from the index: which users match (find_users), then rows for them
    // and their groups only (make_found_rows), or the rows of the last search build with
    // those that no longer match taken out (keep_found_rows; false when they cannot be kept).
    void find_users(ViewBuild& b, bool top_level);
    void make_found_rows(ViewBuild& b);
    // The same rows handed to a view that makes them as they come into view (false: the view
    // cannot hold rows not made yet); sorted by kind as they are made when sort.
    bool defer_found_rows(ViewBuild& b, bool sort);
    bool keep_found_rows(ViewBuild& b, unsigned options);
    void snapshot_into(std::vector<TNY_contacts_node_copy>& out, int depth) const;
    // Removes child from the list and from its entry's back-links, deletes row (or the child's
    // own main row), and frees the child. The caller holds lock_.
    void drop_user_child(TNY_contacts_node* child, TNY_tree_row* row);

    mutable std::recursive_mutex lock_;
    std::vector<TNY_contacts_node*> Fsubitems;  // owned
    // Made by the first search build on this node (main thread, under the registry lock).
    std::unique_ptr<TNY_contacts_search_index, IndexFree> search_index_;
};

// The root of the buddy tree (a group "ROOT" at level 0); made, replaced and freed by the
// buddy-tree upkeep on the main thread, null outside a session. It reads as a plain pointer;
// the pointer itself is atomic because the debug check of a tree's thread asks it on the
// worker that builds a new tree while the main thread may replace the live one.
class TNY_contacts_root {
public:
    TNY_contacts_root& operator=(TNY_contacts_node* node) {
        node_.store(node);
        return *this;
    }
    operator TNY_contacts_node*() const { return node_.load(); }  // NOLINT: implicit
    TNY_contacts_node* operator->() const { return node_.load(); }

private:
    std::atomic<TNY_contacts_node*> node_{nullptr};
};
extern TNY_contacts_root self_tree_user_node;
