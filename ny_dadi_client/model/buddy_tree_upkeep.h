// The buddy-tree upkeep: the routines that keep the rows of a bound tree control in step with
// the tree model when groups and users are made, renamed, moved or removed; the group
// counters and images; the comparers that order a buddy tree; the two model roots; the save of
// the buddy list to the server and the default-contacts reader.
//
// Rows are the control's nodes (TOnTreeNode); a group row carries its model node, a user row
// its user entry (TNY_buddy_treeview). Line lists hold one line per item with the fields of a
// line separated by CR.
//
// Threads: main thread only (every routine touches a tree control). Routines do nothing or
// answer false on null arguments; the trace lines are their only reports.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "model/contacts_node.h"  // TNY_no_work_type
#include "net/ps_client.h"        // TNY_picture_thread_type

class TNY_buddy_treeview;
class TNY_contacts_item;
class TNY_contacts_node;
class TNY_ns_packet_object;
class TOnTreeNode;

// ---- roots -----------------------------------------------------------------------------------

// The picker's buddy tree model (a "ROOT" group at level 0 like self_tree_user_node).
extern TNY_contacts_node* select_tree_user_node;
void create_self_tree_user_node();
void clear_self_tree_user_node();
void create_select_tree_user_node();
void clear_select_tree_user_node();

// The buddy list as last received from the person server or saved by save_buddy_to_server.
extern QString buddy_list_text;

// The NS client that save_buddy_to_server and draw_buddy_treenode use (not owned; null while
// there is none). Installed by the main window.
void set_buddy_tree_ns_client(TNY_ns_packet_object* ns);

// How a user's picture is asked for (the picture queue of the link layer); the null user is
// the queue's end marker. Installed by the window layer; while unset nothing is asked.
void set_buddy_picture_requester(
    std::function<void(TNY_contacts_item* user, TNY_picture_thread_type kind)> request);

// ---- sorting ---------------------------------------------------------------------------------

// Orders sibling rows by the kind of Env_display_contacts_sort_type: 0 name, 1 rank,
// 2 department, 3 company, 4 memo; any other value keeps the order.
void sort_treeview_by_kind(TNY_buddy_treeview* view);
// The order sort_treeview_by_kind gives one list of sibling rows below the top level, for rows
// not made yet (each a group's node or a user's entry): positions[i] is the item that goes
// i-th. False, positions left as they were, when the setting's kind does not sort.
using TNY_row_sort_item = std::pair<const TNY_contacts_node*, const TNY_contacts_item*>;
bool order_rows_by_kind(const std::vector<TNY_row_sort_item>& list, std::vector<int>& positions);
// The comparer of one kind: <0 row a first, 0, >0 row b first.
[[nodiscard]] int compare_buddy_rows(int kind, const TOnTreeNode* a, const TOnTreeNode* b);
// Ordinal, case-sensitive order of the row captions: -1, 0, 1.
[[nodiscard]] int compare_treenode_text(const TOnTreeNode* a, const TOnTreeNode* b);

// ---- groups ----------------------------------------------------------------------------------

// A group under parent (null: the root) in the model (unless node is given) and as a row of
// view, and with sel_view a row in that selection tree too. Result 0.
int make_treeview_groupname(TNY_buddy_treeview* view, TNY_contacts_node* parent,
                            const QString& code, TNY_contacts_node* node,
                            TNY_buddy_treeview* sel_view, int order, const QString& caption);
// Renames a group row and its model node and recounts it.
bool modify_treeview_groupname(TNY_buddy_treeview* view, TOnTreeNode* row, const QString& caption);
// Moves a group next to target (or under it: rows on different levels, a non-empty direct, or
// "DOWNLEVEL"); direct becomes "UP" or "DOWN". False when the model refuses the move.
bool move_treeview_groupname(TNY_buddy_treeview* view, TOnTreeNode* row, TOnTreeNode* target,
                             QString& direct);
// Deletes a group (row null: the group row captioned code) from the model and the view.
void delete_treeview_group(TNY_buddy_treeview* view, TOnTreeNode* row, const QString& code);
// Frees a group of the model taken out of parent: its members, its subgroups and its rows in
// every view.
void free_group_node(TNY_contacts_node* node, TNY_contacts_node* parent);
// Recounts a group row (with parents every ancestor row), sorts the tree with sort, then
// collapses the row and every row below it.
void refresh_group_treenode(TNY_buddy_treeview* view, TOnTreeNode* row, bool sort, bool parents);
// The counter text "caption (n)" and image of a group row; the buddy variant leaves waiting
// buddies ("W") out of the count.
void calculate_online_treeview(TNY_buddy_treeview* view, TOnTreeNode* row);
void calculate_online_treeview_buddy(TNY_buddy_treeview* view, TOnTreeNode* row);
// Some child row shows an organisation group without a person, or is a group row without data.
[[nodiscard]] bool exists_part(const TOnTreeNode* row);
// The row exists and its image index is below 2.
[[nodiscard]] bool is_group_treenode(const TOnTreeNode* row);

// ---- users -----------------------------------------------------------------------------------

// Adds a user under a group: with visual a row under parent_row too.
void add_treeview_user_node(TNY_buddy_treeview* view, TOnTreeNode* parent_row,
                            TNY_contacts_node* group, TNY_contacts_item* user,
                            TNY_no_work_type no_work, bool visual, const QString& code);
// Lines "caption CR level CR user id": registered users not yet in the group join its model
// and get their rows under it; the group is recounted and the tree sorted once.
bool add_treeview_user_list(TNY_buddy_treeview* view, const QStringList& lines);
// Lines "old caption CR old level CR caption CR level CR user id": the user's row and node
// move to the target group.
bool move_treeview_user_list(TNY_buddy_treeview* view, const QStringList& lines);
// Lines "caption CR level CR user id": the users leave the groups and their rows go; the
// tree's mouse-move handler (when given) is detached (false) meanwhile and attached again.
bool delete_treeview_user_list(TNY_buddy_treeview* view, const QStringList& lines,
                               const std::function<void(bool attached)>& mouse_move);
void delete_user_node(TNY_contacts_node* group, TNY_contacts_item* user, TOnTreeNode* row);
// Moves a user row among its siblings (and its model node in the group's list).
bool PL_move_per_username(TNY_buddy_treeview* view, TOnTreeNode* row, TOnTreeNode* target,
                          QString& direct, const QString& target_name, const QString& source_name);
// With tree pictures on: every user row from row to the end (display order) gets height 2.
void set_user_rows_height(TNY_buddy_treeview* view, TOnTreeNode* row);
// Group mode: the first group row captioned text (trimmed); user mode: the first user row of
// user id text under a group captioned parent_caption.
[[nodiscard]] TOnTreeNode* find_treeview_group_name_or_user(TNY_buddy_treeview* view,
                                                            bool group_mode, const QString& text,
                                                            const QString& parent_caption);
// The ids (field 3) of the lines whose user is not registered, each as id + "|" in front.
[[nodiscard]] QString get_unregistered_user_ids(const QStringList& lines);
// Empties the view and unlinks its users; keep_nodelete keeps the rows of no-delete users and
// the group rows.
void clear_treenode_in_treeview(TNY_buddy_treeview* view, bool keep_nodelete);
// Queues a picture request for a tree row's user (null: the end marker); nothing while the NS
// client reconnects or the program closes, nor without tree pictures unless kind is
// upict_all_item.
void draw_buddy_treenode(TNY_contacts_item* user, TNY_picture_thread_type kind, bool flag);

// ---- server and defaults ---------------------------------------------------------------------

// Saves the buddy tree's XML with the NS client (3022; direct: written at once); on success
// keeps it in buddy_list_text and stamps Env_contacts_date and "contacts_date_<own id>".
bool save_buddy_to_server(bool direct);
// The ids of the default contacts in buddy_list_text, each followed by "|".
[[nodiscard]] QString load_default_contacts();
