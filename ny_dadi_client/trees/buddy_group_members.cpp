// Members of buddy groups added, removed, moved and copied.
#include "trees/buddy_group_members.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node.h"
#include "model/contacts_user_data.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_tree_edits.h"
#include "trees/contact_lookup.h"
#include "trees/tree_calls.h"

namespace {

// The nodes the user chose, in the order chosen: the control's multi-selection, else the
// selected node.
std::vector<TOnTreeNode*> chosen_nodes(const TOnTreeview& tree) {
    if (!tree.Selections.empty()) return tree.Selections;
    if (TOnTreeNode* n = tree.Selected()) return {n};
    return {};
}

// The group a row stands for: itself when it is a group row, else its parent.
TOnTreeNode* group_row_of(TOnTreeNode* row) {
    if (!row) return nullptr;
    return is_group_treenode(row) ? row : row->Parent();
}

bool is_call_address(const TNY_contacts_node* group) {
    return group && group->Fcontacts_type == u"callAddress";
}

}  // namespace

void TNY_buddy_group_members::PL_add_users_to_buddy_group(TNY_buddy_treeview* buddy,
                                                          const QString& caption, int level,
                                                          const QStringList& user_ids,
                                                          TNY_search_condition kind, bool notice) {
    // Ids are first sorted into records and duplicates, and only then is one consent request sent
    // for all the records together.
    if (!buddy || !self_tree_user_node) return;
    TNY_contacts_node* target = self_tree_user_node->find_group_node(caption, level);
    if (!target) return;
    TNY_contact_lookup lookup(ctx_, search_);
    std::vector<TNY_contacts_user_data> records;
    // With ids A, B and C, where B is already in the group and C cannot be looked up, found ends
    // at 2, duplicates at 1, and records holds A alone.
    int found = 0, duplicates = 0;
    for (const QString& id : user_ids) {
        TNY_contacts_item* user = lookup.PL_get_contacts_item_userid(
            id, true, false, false, QStringLiteral("PL_add_users_to_buddy_group"), kind, false);
        if (!user) continue;
        ++found;
        if (target->find_user_item_target_node(id)) {
            ++duplicates;
            continue;
        }
        records.push_back(new_buddy_member(*target, id));
    }
    self_tree_user_node->SortAll();
    if (ctx_.calls.buddy.add_spacer_row) ctx_.calls.buddy.add_spacer_row();
    std::vector<const TNY_contacts_user_data*> list;
    // Pointers into records are taken only now that it has stopped growing; a later push_back
    // could move the elements and leave them dangling.
    for (const TNY_contacts_user_data& r : records) list.push_back(&r);
    const QString json = PL_make_contacts_json_data(ctx_, list, is_call_address(target));
    add_log(QStringLiteral("add_contacts"), 3);
    add_log(json, 3);
    // The request leaves out the own user and anyone who already has a row in the buddy tree, so a
    // person copied from one group to another is not asked for consent again. With no records left
    // it only logs.
    requests_.PL_send_ebron_buddy_request(list);
    if (target->Ftreenode && ctx_.calls.buddy.expand_row)
        ctx_.calls.buddy.expand_row(target->Ftreenode, false);
    // Duplicates are noticed even when notice is false, and take the place of the announcement.
    // One id gets the plain text 21030; three ids of which one is a duplicate get 21031 filled
    // with 3, then 1.
    if (duplicates > 0) {
        const QString text =
            user_ids.size() < 2
                ? dictionary_text(21030)
                : fill_text_argument(
                      fill_text_argument(dictionary_text(21031), QString::number(user_ids.size())),
                      QString::number(duplicates));
        ctx_.notice(text, 3000);
    } else if (notice) {
        ctx_.notice(
            fill_text_argument(fill_text_argument(dictionary_text(500316), QString::number(found)),
                               target->Fcaption),
            3000);
    }
}

void TNY_buddy_group_members::PL_del_users_from_buddy_group(TNY_buddy_treeview* buddy) {
    if (!buddy) return;
    TOnTreeview& tree = buddy->tree();
    if (tree.FMovingNode) return;
    // The mouse-move repaint stays off while the selection is read and the rows may change.
    const bool hover = tree.FPaintMouseMove;
    // Each path from here must reach the line at the end that puts the old value back, so an early
    // return added between them would leave the repaint off.
    tree.FPaintMouseMove = false;
    const std::vector<TOnTreeNode*> chosen = chosen_nodes(tree);
    // One request per group: a request names one group, and the keys of members of other
    // groups would not be found there (the last selected member's group comes first).
    std::vector<std::pair<TNY_contacts_node*, QStringList>> groups;
    // A selection of a1 in G1, b1 in G2 and a2 in G1 is walked from the back and gives G1 with a2
    // and a1, then G2 with b1.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        TOnTreeNode* row = *it;
        if (!row->HasData() || is_group_treenode(row) || !row->Parent()) continue;
        TNY_contacts_node* parent = TNY_buddy_treeview::node_group(row->Parent());
        TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
        if (!parent || !user) continue;
        // The delete request names members by the key their group holds for them, not by user id,
        // so the key is looked up in the row's own group.
        const QString key = parent->find_uid(user->user_id);
        if (key.isEmpty()) continue;
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [parent](const auto& g) { return g.first == parent; });
        if (same == groups.end()) same = groups.insert(groups.end(), {parent, {}});
        same->second << key;
    }
    for (const auto& [group, keys] : groups) {
        const QString json =
            PL_make_contacts_delete_user_json_data(group->Fcode, keys, is_call_address(group));
        add_log(QStringLiteral("del_contacts"), 3);
        add_log(json, 3);
        ctx_.send_json_cmd(kNsDelBuddy, json);
    }
    tree.ClearCheckNodes();
    tree.FPaintMouseMove = hover;
}

void TNY_buddy_group_members::PL_user_buddy_drag_drop(TNY_buddy_treeview* buddy,
                                                      TOnTreeNode* source, TOnTreeNode* target) {
    if (!buddy) return;
    TOnTreeview& tree = buddy->tree();
    tree.FDragged = false;
    if (!source || !target || source == target) return;
    const std::vector<TOnTreeNode*> chosen = chosen_nodes(tree);
    // Reordering needs exactly one chosen row with group rows at both ends; any other drop is
    // treated as one of members.
    if (chosen.size() == 1 && is_group_treenode(source) && is_group_treenode(target)) {
        PL_make_contacts_change_group_order_json_data(ctx_, TNY_buddy_treeview::node_group(source),
                                                      TNY_buddy_treeview::node_group(target));
        return;
    }
    // A drop on a member counts as a drop on its group.
    TNY_contacts_node* target_group = TNY_buddy_treeview::node_group(group_row_of(target));
    TNY_contacts_node* source_group = TNY_buddy_treeview::node_group(group_row_of(source));
    if (!target_group || !source_group) return;
    // Emptied for a move too, so ids left from an earlier copy no longer silence the alert in
    // PL_recv_ebron_buddy_response_alert.
    requests_.FC_edit_buddy_list.clear();
    QStringList keys, copies;
    for (TOnTreeNode* row : chosen) {
        TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
        if (!user || target_group->find_user_item_target_node(user->user_id)) continue;
        // Keys come from the group of the dragged row, so a chosen member with no entry in that
        // group is left out.
        const QString key = source_group->find_uid(user->user_id);
        if (key.isEmpty()) continue;
        keys << key;
        if (FC_copy_contacts) {
            requests_.FC_edit_buddy_list << user->user_id;
            copies << user->user_id;
        }
    }
    // A copy goes by user id through the add path and its consent request, a move by the members'
    // keys between two group codes.
    if (FC_copy_contacts)
        PL_add_users_to_buddy_group(buddy, target_group->Fcaption, target_group->Flevel, copies,
                                    usc_id, false);
    else
        PL_make_contacts_change_user_group_json_data(ctx_, source_group->Fcode, target_group->Fcode,
                                                     keys);
}
