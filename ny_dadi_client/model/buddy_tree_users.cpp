// The user routines of the buddy-tree upkeep: adding, moving and removing users by line
// lists, the row lookups, the clearing of a view, and the unregistered ids of a line list.
#include <QSet>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "treenodes/tree_nodes.h"

namespace {

// Fields count from 1, and n must be at least 1. With the line "Sales CR 1 CR kim", field 3 is
// "kim" and field 4 is an empty string, so a short line gives empty fields rather than an access
// past the end.
QString field(const QString& line, int n) {
    const QStringList parts = line.split(u'\r');
    return n <= parts.size() ? parts.at(n - 1) : QString();
}

// Joins with CR LF for the trace, which keeps line ends apart from the bare CR between fields.
QString lines_text(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}

// The found flag is dropped: the callers go by the pointer alone and take null as not registered.
TNY_contacts_item* registered(const QString& id) {
    bool found = false;
    return find_contacts_item(found, id, usc_id);
}

// The direct user child of group that shows user.
TNY_contacts_node* user_child(const TNY_contacts_node* group, const TNY_contacts_item* user) {
    // Callers hand over the results of node_group and node_user unchecked, so null on either side
    // has to end here. The match is by user id, not by entry address, and members of subgroups are
    // not looked at.
    if (!group || !user) return nullptr;
    for (TNY_contacts_node* child : group->subitems())
        if (!child->Fgroup && child->Fdata && child->Fdata->user_id == user->user_id) return child;
    return nullptr;
}

// Looks at the rows, not the model, and one level deep only. Both arguments must be non-null.
bool has_user_row(const TOnTreeNode* group_row, const TNY_contacts_item* user) {
    for (int i = 0; i < group_row->Count(); ++i) {
        const TNY_contacts_item* u = TNY_buddy_treeview::node_user(group_row->Item(i));
        if (u && u->user_id == user->user_id) return true;
    }
    return false;
}

}  // namespace

// With visual the row is made first, because the model node stores it in Ftreenode; without it the
// node is added with no row. The group row's counter and the sort order are left to the caller, so
// a list of users costs one refresh.
void add_treeview_user_node(TNY_buddy_treeview* view, TOnTreeNode* parent_row,
                            TNY_contacts_node* group, TNY_contacts_item* user,
                            TNY_no_work_type no_work, bool visual, const QString& code) {
    if (!view || !user || !group || (visual && !parent_row)) return;
    TNY_tree_row* row = nullptr;
    if (visual) {
        TOnTreeNode* node = view->tree().Items.AddChild(parent_row, user->user_name);
        node->SetData(user);
        node->ImageIndex = node->SelectedIndex = user->user_state;
        node->SetHeight(config()->Env_view_use_pic ? 5 : 3);
        row = view->row(node);
        // delete_user_node looks a row up in this list to decide who deletes it, so a new row has
        // to be entered here.
        user->Ftreenode_items.add(row);
        // The group may already hold the user in the model without a row in this view. Then the
        // new row is tied to the existing node and no second node is made; an empty code leaves
        // the node's code alone.
        if (TNY_contacts_node* known = group->find_user_id(user->user_id)) {
            known->Ftreenode = row;
            if (!code.isEmpty() && known->Fcode != code) known->Fcode = code;
            return;
        }
    }
    auto* node = new TNY_contacts_node;
    node->Fgroup = false;
    node->Fcaption = user->user_name;
    node->Fno_work = no_work;
    node->FImageIndex = user->user_state;
    node->Fdata = user;
    node->Fcode = code.isEmpty() ? user->user_id : code;
    node->Fu_id = user->user_id;
    node->Fparent = group;
    node->Flevel = group->Flevel + 1;
    node->Ftreenode = row;
    // The group may refuse the node. The user's back-link is therefore added only after success,
    // and no pointer to the deleted node stays behind.
    if (!group->Add(node)) {
        node->Ftreenode = nullptr;
        delete node;
        return;
    }
    user->Fcontacts_nodes.add(node);
    // Read after the add, so the position counts from 0: a count of 4 gives 3.
    node->Fseq = group->count() - 1;
}

// One call serves one group. Lines are tried until one names a group that has a row; from then on
// that group takes the users of all later lines, whose caption need only be non-empty.
bool add_treeview_user_list(TNY_buddy_treeview* view, const QStringList& lines) {
    if (!view) return false;
    add_log(QStringLiteral("[add_treeview_user_list] ") + lines_text(lines), 0);
    TNY_contacts_node* group = nullptr;
    TOnTreeNode* group_row = nullptr;
    bool added = false;
    for (const QString& line : lines) {
        const QString caption = field(line, 1);
        if (caption.isEmpty()) continue;
        if (!group_row && self_tree_user_node) {
            group = self_tree_user_node->find_group_node(caption, field(line, 2).toInt());
            group_row = group ? TNY_buddy_treeview::node_of(group->Ftreenode) : nullptr;
        }
        if (!group_row) continue;
        TNY_contacts_item* user = registered(field(line, 3));
        // Asked anew for each line, after the earlier lines have changed the group.
        if (!user || group->find_user_item_target_node(user->user_id)) continue;
        // The row comes with the node: the group's rows are not made again when it opens.
        add_treeview_user_node(view, group_row, group, user, buddy_save, true, QString());
        added = true;
    }
    // One recount and one sort for the whole change, however many users it brought.
    if (added) refresh_group_treenode(view, group_row, true, false);
    return added;
}

bool move_treeview_user_list(TNY_buddy_treeview* view, const QStringList& lines) {
    if (!view) return false;
    TOnTreeNode* last_target = nullptr;
    std::vector<TOnTreeNode*> left;
    for (const QString& line : lines) {
        // All five fields are needed, as in "Sales CR 1 CR Support CR 1 CR kim", which moves kim
        // from Sales to Support. The two level fields are not read: both groups are found by
        // caption alone.
        if (line.split(u'\r').size() < 5) continue;
        TOnTreeNode* target = find_treeview_group_name_or_user(view, true, field(line, 3), {});
        TOnTreeNode* row =
            find_treeview_group_name_or_user(view, false, field(line, 5), field(line, 1));
        if (!target || !row || is_group_treenode(row) || !row->Parent()) continue;
        TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
        TNY_contacts_node* target_node = TNY_buddy_treeview::node_group(target);
        // A user already shown under the target is left where it is, so a move never gives a group
        // two rows for one user id.
        if (!user || !target_node || row->Parent() == target || has_user_row(target, user))
            continue;
        // Kept before the move, since row->Parent() is the target afterwards and the old group
        // still needs its recount.
        TOnTreeNode* old_row = row->Parent();
        if (TNY_contacts_node* old_group = TNY_buddy_treeview::node_group(old_row)) {
            if (TNY_contacts_node* old = user_child(old_group, user)) {
                old_group->Delete(old);
                // The entry must let go of the node before it is deleted, or its list would keep a
                // dangling pointer.
                user->Fcontacts_nodes.remove(old);
                old->Ftreenode = nullptr;  // the row moves on with the user
                delete old;
            }
        }
        auto* node = new TNY_contacts_node;
        node->Fcaption = user->user_name;
        node->FImageIndex = user->user_state;
        node->Fdata = user;
        node->Fcode = user->user_id;
        node->Fu_id = user->user_id;
        node->Fparent = target_node;
        node->Flevel = target->Level() + 1;
        node->Ftreenode = view->row(row);
        if (target_node->Add(node)) {
            user->Fcontacts_nodes.add(node);
        } else {
            node->Ftreenode = nullptr;
            delete node;
        }
        // The row itself is moved, not made again, so the user's row list and the new node's
        // Ftreenode stay valid.
        row->MoveTo(target, naAddChild);
        if (config()->get_draw_user_buddy(0)) row->SetHeight(2);
        left.push_back(old_row);
        last_target = target;
    }
    if (!last_target) return false;
    // The groups the users left show their new counts too.
    for (TOnTreeNode* old_row : left) calculate_online_treeview(view, old_row);
    refresh_group_treenode(view, last_target, true, false);
    return true;
}

bool delete_treeview_user_list(TNY_buddy_treeview* view, const QStringList& lines,
                               const std::function<void(bool attached)>& mouse_move) {
    // Leaves before the handler is detached; past this point every path reaches the call that
    // attaches it again.
    if (!view) return false;
    if (mouse_move) mouse_move(false);
    add_log(QStringLiteral("[delete_treeview_user_list] ") + lines_text(lines), 0);
    std::vector<TOnTreeNode*> parents;
    bool removed = false;
    for (const QString& line : lines) {
        const QString caption = field(line, 1);
        if (caption.isEmpty()) continue;
        TOnTreeNode* row = find_treeview_group_name_or_user(view, false, field(line, 3), caption);
        if (!row || !row->Parent()) continue;
        // Taken now because the row is gone once delete_user_node returns.
        TOnTreeNode* parent = row->Parent();
        TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
        TNY_contacts_node* group = TNY_buddy_treeview::node_group(parent);
        // Only a user the group's model holds as a direct member is removed; otherwise the row
        // stays too.
        if (!user_child(group, user)) continue;
        delete_user_node(group, user, row);
        // A group that loses several users is listed once and so recounted once.
        if (std::find(parents.begin(), parents.end(), parent) == parents.end())
            parents.push_back(parent);
        removed = true;
    }
    // Removal does not disturb the order of the remaining rows, so no sort is asked for; the
    // ancestors are recounted as well.
    for (TOnTreeNode* parent : parents) refresh_group_treenode(view, parent, false, true);
    if (mouse_move) mouse_move(true);
    return removed;
}

void delete_user_node(TNY_contacts_node* group, TNY_contacts_item* user, TOnTreeNode* row) {
    if (!group || !user) return;
    TNY_tree_row* listed = nullptr;
    user->Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        for (TNY_tree_row* r : rows)
            if (TNY_buddy_treeview::node_of(r) == row) listed = r;
    });
    // A row the entry does not list goes first; the model then drops the node's own row.
    if (row && !listed) row->Delete();
    group->delete_of_user_item(user, listed);
}

bool PL_move_per_username(TNY_buddy_treeview* view, TOnTreeNode* row, TOnTreeNode* target,
                          QString& direct, const QString& target_name, const QString& source_name) {
    if (!view) return false;
    if (!row || !target) {
        add_log(row ? QStringLiteral("[DEBUG] PL_move_per_username - not found data. target "
                                     "user_name[") +
                          target_name + u']'
                    : QStringLiteral("[DEBUG] PL_move_per_username - not found data. source "
                                     "user_name[") +
                          source_name + u']',
                0);
        return false;
    }
    TNY_contacts_node* group = TNY_buddy_treeview::node_group(row->Parent());
    if (!group || group->count() == 0) return false;
    TOnTreeview& tree = view->tree();
    // Read before the move so that the check mark can be put back on the row afterwards.
    const bool checked = tree.StateChecked(row);
    TNY_contacts_node* from = user_child(group, TNY_buddy_treeview::node_user(row));
    TNY_contacts_node* to = user_child(group, TNY_buddy_treeview::node_user(target));
    // Sibling positions decide the direction: row at 4 and target at 1 gives "UP", and the row
    // lands before the target; otherwise it lands after it.
    const bool up = target->Index() < row->Index();
    direct = up ? QStringLiteral("UP") : QStringLiteral("DOWN");
    // The model follows only when both rows are users of this group.
    if (from && to) from->MoveTo(to, false);
    if (up) {
        row->MoveTo(target, naInsert);
    } else if (target->Index() + 1 == group->count()) {
        row->MoveTo(target, naAdd);
    } else {
        // To land after the target, the row is inserted before the target's next sibling. In A B C
        // D, moving A onto C inserts it before D and gives B C A D.
        TOnTreeNode* next = target->getNextSibling();
        if (next == row) next = row->getNextSibling();
        if (!next) return false;
        row->MoveTo(next, naInsert);
    }
    if (config()->Env_use_treeview_checkbox) tree.SetChecked(row, checked);
    set_user_rows_height(view, row);
    return true;
}

// The walk does not stop at the end of the group: it runs on through all later rows, skipping
// those without a user.
void set_user_rows_height(TNY_buddy_treeview* view, TOnTreeNode* row) {
    if (!view || !row || !config()->get_draw_user_buddy(0)) return;
    for (TOnTreeNode* n = row; n; n = n->GetNext())
        if (TNY_buddy_treeview::node_user(n)) n->SetHeight(2);
}

TOnTreeNode* find_treeview_group_name_or_user(TNY_buddy_treeview* view, bool group_mode,
                                              const QString& text, const QString& parent_caption) {
    if (!view) return nullptr;
    // Captions are compared trimmed on both sides, whereas a user id must match text exactly,
    // blanks included.
    const QString want = text.trimmed();
    const QString want_parent = parent_caption.trimmed();
    for (TOnTreeNode* n = view->tree().Items.GetFirstNode(); n; n = n->GetNext()) {
        if (!n->HasData()) continue;
        if (group_mode) {
            const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
            if (!g || g->Fcaption.trimmed() != want) continue;
            add_log(QStringLiteral("find_user_buudy_group_name_or_user - find data [%1 = %2]")
                        .arg(g->Fcaption, text),
                    0);
            return n;
        }
        // Only rows that carry a user entry directly can match; node_user would also accept
        // organisation rows. A top-level row has no parent group and is passed over.
        const TNY_contacts_item* u = n->DataAs<TNY_contacts_item>();
        const TNY_contacts_node* p = TNY_buddy_treeview::node_group(n->Parent());
        if (!u || !p || p->Fcaption.trimmed() != want_parent || u->user_id != text) continue;
        add_log(QStringLiteral("find_treeview_group_name_or_user - find data [%1 = %2]")
                    .arg(u->user_id, text),
                0);
        return n;
    }
    return nullptr;
}

QString get_unregistered_user_ids(const QStringList& lines) {
    QString ids;
    for (const QString& line : lines) {
        const QString id = field(line, 3);
        // Prepending reverses the order: unregistered a, then b, gives "b|a|". Repeated ids are
        // kept.
        if (!registered(id)) ids.prepend(id + u'|');
    }
    return ids;
}

void clear_treenode_in_treeview(TNY_buddy_treeview* view, bool keep_nodelete) {
    if (!view) return;
    TOnTreeview& tree = view->tree();
    tree.FClearing = true;
    if (!keep_nodelete) {
        // Every row goes: the binding's clearing unpicks their users and drops their
        // back-links in one pass.
        view->clear_tree_view_unpicking();
        tree.FClearing = false;
        return;
    }
    // A copy of the node list, since deleting rows changes the tree while the loop runs; it is
    // walked from the end.
    const std::vector<TOnTreeNode*> nodes = tree.Items.Nodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        TNY_contacts_item* user = TNY_buddy_treeview::node_user(*it);
        if (!user) continue;
        // Comes before the no-delete test, so users whose rows stay are deselected too.
        user->selected = false;
        if (user->Fnodelete == uudk_nodelete) continue;
        // Must precede Delete: the view's deletion hook frees the row object, and the entry would
        // be left pointing at it.
        user->Ftreenode_items.remove(view->row(*it));
        (*it)->Delete();
    }
    tree.FClearing = false;
}
