// The server's answers to the buddy tree's edits (JSON commands whose names begin "KESTRUM_"):
// the model and the main window's buddy list are brought into line with what the server
// stored - a new group's row, new members' rows, a new group name, members moved, an outside
// person's card, groups and members deleted - and the list is sorted again.
//
// Threads: main thread only.
#pragma once

#include <QString>

struct TNY_trees_context;
class TNY_buddy_treeview;
class TNY_person_search;

class TNY_buddy_results {
public:
    TNY_buddy_results(TNY_trees_context& context, TNY_person_search& search)
        : ctx_(context), search_(search) {}

    // The buddy list the answers change; without one only the model follows.
    TNY_buddy_treeview* buddy = nullptr;

    // Routes one answer by its command name ("KESTRUM_ADD_BUDDY", "KESTRUM_EDIT_BUDDY",
    // "KESTRUM_DEL_BUDDY") and the result words it holds.
    void PL_buddy_result(const QString& name, const QString& json);

    void PL_make_new_group(const QString& json);
    void PL_make_new_user(const QString& json);
    void PL_edit_group(const QString& json);
    void PL_change_user_group(const QString& json);
    void PL_update_ext_user(const QString& json);
    void PL_del_buddy_group(const QString& json);
    void PL_del_buddy_user(const QString& json);
    // Sorts the list by the configured kind; with refresh_all every top group opens.
    void PL_refresh_buddy(bool refresh_all);

private:
    TNY_trees_context& ctx_;
    TNY_person_search& search_;
};
