// The buddy tree's new-group and add-users command of the main window: a new group named in the
// input dialog, or users picked into a group in the user picker, sent to the server.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "model/select_users.h"
#include "trees/buddy_group_members.h"

class TNY_form;
class TOnTreeNode;
class TOnTreeviewWidget;

// Moves (or copies) the users chosen in the current tree of the main window to a buddy group
// chosen in the input dialog.
void PL_change_conatact_user_pos(TNY_form* form, bool move);

// A free name for a new buddy group: the name itself when no group has that caption, else the
// name followed by "_" and the first number that gives a free caption; empty without a buddy
// tree.
[[nodiscard]] QString PL_check_exist_group_name(const QString& name);
// The "more" button of a buddy group: a sub-group named in the input dialog is created below
// the group's row and sent to the server.
void PL_create_buddy_sub_group(TNY_form* form, TOnTreeNode* group_row);

// The buddy tree's selected group renamed to a name asked in the input dialog, made free among
// the groups of its level (outside-contact groups keep the typed name), sent to the server.
void PL_rename_buddy_group(TNY_form* form);
// The buddy tree's selected group and all its sub-groups deleted on the server, asked first.
void PL_delete_buddy_group(TNY_form* form);

// The private memo about the tree's selected person: a new text asked in the input dialog (the
// present memo as its prompt), or the memo deleted after a question; stored in the person's
// entry and sent to the server. False when nothing was sent.
bool PL_edit_user_memo(TNY_form* form, TOnTreeviewWidget* tree, bool remove);
// The buddy tree's selected department group taken out of the contacts (4859); the row goes
// when the server's answer comes. True when it was sent.
bool PL_delete_dept_group();
// The organisation group selected in tree joins the contacts as a department group (4859),
// with the tree's organisation code; a group the contacts hold already shows 10000058. True
// when it was sent.
bool PL_add_dept_group(TNY_form* form, TOnTreeviewWidget* tree, const QString& org_code);

// from_other_tree: the users come from another tree or tab, and the picker chooses the group;
// otherwise the kind says where the group is (the buddy tree's selected row is the base).
// users are the picker's presets (may be null).
void PL_add_user_to_user_buddy(TNY_form* form, bool from_other_tree, TNY_select_users_list* users,
                               const QString& caption, TNY_select_group_kind kind);
