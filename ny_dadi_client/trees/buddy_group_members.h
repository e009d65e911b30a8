// Members of buddy groups added, removed, moved and copied: the shared operations of the drop
// on the buddy tree and of the add-to-group and remove-from-group commands. The server keeps
// the groups; each operation sends its change (4850 add, 4851 move, 4852 remove) and the
// server's answer changes the tree.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "model/contacts_item.h"

struct TNY_trees_context;
class TNY_buddy_requests;
class TNY_buddy_treeview;
class TNY_person_search;
class TOnTreeNode;

// Where the new-group and add-users command puts its group: users added to an existing group,
// a new top-level group, or a new group below the selected one.
enum TNY_select_group_kind { usgk_current = 0, usgk_upper = 1, usgk_lower = 2 };

class TNY_buddy_group_members {
public:
    TNY_buddy_group_members(TNY_trees_context& context, TNY_person_search& search,
                            TNY_buddy_requests& requests)
        : ctx_(context), search_(search), requests_(requests) {}

    // The users (ids) join the first group in tree order with this caption and level: those it
    // already holds are counted as duplicates and noticed; the others are sent, asked for their
    // consent, and (with notice) announced. Nothing without a buddy tree or such a group.
    void PL_add_users_to_buddy_group(TNY_buddy_treeview* buddy, const QString& caption, int level,
                                     const QStringList& user_ids, TNY_search_condition kind,
                                     bool notice);
    // The selected members (last selected first) leave their groups: one request per group.
    void PL_del_users_from_buddy_group(TNY_buddy_treeview* buddy);
    // A drop on the buddy tree: a group onto a group reorders the groups; members go to the
    // target's group, copied (FC_copy_contacts) or moved.
    void PL_user_buddy_drag_drop(TNY_buddy_treeview* buddy, TOnTreeNode* source,
                                 TOnTreeNode* target);

    bool FC_copy_contacts = false;

private:
    TNY_trees_context& ctx_;
    TNY_person_search& search_;
    TNY_buddy_requests& requests_;
};
