// The buddy tree's edit texts: every change the user makes to the personal buddy tree travels to
// the server as a JSON command of the notification client (4850 add, 4851 edit, 4852 delete,
// 4859 department groups). Each builder returns its text; those that name their command also
// send it through the trees context's send call. The server answers later with JSON commands
// of its own; the department-group answer is handled here too.
//
// Threads: main thread only (the texts carry the buddy model, which the main thread owns).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "model/contacts_user_data.h"

struct TNY_contacts_group_data;
struct TNY_trees_context;
class TNY_contacts_node;

enum : int {
    kNsAddBuddy = 4850,
    kNsEditBuddy = 4851,
    kNsDelBuddy = 4852,
    kNsEditDeptContacts = 4859,
};

// The chat part of the buddy model as the edit texts carry it ({"chat": [...]}).
[[nodiscard]] QString buddy_tree_edit_text();

// A new group, sent with 4850.
QString PL_make_contacts_json_data(TNY_trees_context& ctx, const TNY_contacts_group_data& group);
// Members added to a group, sent with 4850 when the list holds one: "callMap" for the
// call-address part, else "map". The group is the last member's par_key.
QString PL_make_contacts_json_data(TNY_trees_context& ctx,
                                   const std::vector<const TNY_contacts_user_data*>& users,
                                   bool call_address);
// Members removed from a group (the caller sends it with 4852).
[[nodiscard]] QString PL_make_contacts_delete_user_json_data(const QString& group_code,
                                                             const QStringList& ids,
                                                             bool call_address);
// Groups deleted below a parent (the caller sends it with 4852).
[[nodiscard]] QString PL_make_contacts_delete_group_json_data(const QStringList& codes,
                                                              const QString& parent_code, int order,
                                                              bool call_address);
// A group's new name, sent with 4851.
QString PL_make_contacts_edit_group_json_data(TNY_trees_context& ctx, const QString& group_code,
                                              const QString& name, bool call_address);
// A group moved to the place of target (both group nodes), sent with 4851 and logged; empty
// and nothing sent without both nodes.
QString PL_make_contacts_change_group_order_json_data(TNY_trees_context& ctx,
                                                      const TNY_contacts_node* moved,
                                                      const TNY_contacts_node* target);
// Members moved from one group to another, sent with 4851; nothing for no ids.
QString PL_make_contacts_change_user_group_json_data(TNY_trees_context& ctx,
                                                     const QString& source_code,
                                                     const QString& target_code,
                                                     const QStringList& ids);
// A department group deleted (the caller sends it with 4859).
[[nodiscard]] QString PL_del_contacts_tree_json(const QString& code);

// The new-group codes: the user id and the server's UTC time ("yyyymmddhhnnsszzz"); a
// department group's adds "_", the time to the second and the entry's index in three digits.
[[nodiscard]] QString new_buddy_group_code();
[[nodiscard]] QString new_dept_group_code(int index);
// A new member of group: its key is "ADR_", the server's UTC time to the second and a number
// 0-998; gubun "0"; it goes after the group's present children.
[[nodiscard]] TNY_contacts_user_data new_buddy_member(const TNY_contacts_node& group,
                                                      const QString& user_id);

// The departments picked for the buddy tree ("<code>=<name>|<class id>|<org code>|<count>"
// lines): the unknown ones become pending department nodes and enter the department list, and
// the text lists them with orders from first_order. Empty when none is new. A class id or
// count that is no number refuses the whole list (logged) and changes nothing.
QString PL_add_contacts_tree_json(TNY_trees_context& ctx, const QStringList& lines,
                                  int first_order);
// The same with a fresh pending list, sent with 4859: false when nothing is new or the send
// fails.
bool PL_save_user_buddy_tree_dept(TNY_trees_context& ctx, const QStringList& lines);

// The server's answer to a department-group text ("EDIT_DEPT_CONTACTS").
void PL_ns_edit_dept_contacts(TNY_trees_context& ctx, const QString& json);
