// The buddy tree's new-group and add-users command.
#include "main_window/buddy_commands.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dialogs/select_user.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_parts.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/list_rows.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_tree_edits.h"
#include "trees/tree_calls.h"
#include "web/hint_windows.h"

namespace {

// A name no group at that level below base has: name, name_1, name_2 ...
QString free_group_name(const TNY_contacts_node& base, const QString& name, int level) {
    QString candidate = name;
    for (int i = 1; base.find_group_node(candidate, level); ++i)
        candidate = QStringLiteral("%1_%2").arg(name).arg(i);
    return candidate;
}

QStringList picked_ids() {
    return select_user_result.selected_users.split(u'|', Qt::SkipEmptyParts);
}

void hint(TNY_form* form, int text) {
    display_hint(form, dictionary_text(text), dictionary_text(91739), 2000, {});
}

bool is_call_address(const TNY_contacts_node* group) {
    return group && group->Fcontacts_type.toUpper() == u"CALLADDRESS";
}

constexpr int kNsSetUserMemo = 4683;

}  // namespace

void PL_add_user_to_user_buddy(TNY_form* form, bool from_other_tree, TNY_select_users_list* users,
                               const QString& caption, TNY_select_group_kind kind) {
    const TNY_ns_connection_parts& parts = ns_connection_parts();
    TNY_buddy_treeview* buddy = parts.buddy_rows;
    TNY_trees_context* trees = main_context().trees;
    if (!buddy || !parts.members || !trees || !self_tree_user_node) return;
    TOnTreeNode* remembered = buddy->tree().Selected();
    QString group_caption = caption;
    int level = 0;
    TNY_modal_kind answer = umk_cancel;
    QStringList ids;
    if (from_other_tree) {
        answer = PL_show_select_user_form(form, usuk_person_select_buddy, false, get_main_topmost(),
                                          users, nullptr, caption, buddy, false, {});
        group_caption = select_user_result.selected_group;
        level = select_user_result.selected_level;
        ids = picked_ids();
    } else {
        TNY_contacts_node* base = self_tree_user_node;
        if (remembered && kind != usgk_upper) {
            TOnTreeNode* row = is_group_treenode(remembered) ? remembered : remembered->Parent();
            if (TNY_contacts_node* g = TNY_buddy_treeview::node_group(row)) base = g;
        }
        level = base->Flevel + (kind == usgk_lower ? 1 : 0);
        if (base != self_tree_user_node) group_caption = base->Fcaption;
        if (kind == usgk_upper || kind == usgk_lower) {
            QString name = group_caption;
            // The dialog runs a loop: a rebuild of the tree meanwhile frees the rows read above.
            const std::uint64_t rows = buddy->rows_revision();
            if (showmodal_input(form, uik_input, name, dictionary_text(11701),
                                dictionary_text(8000430)) != umk_ok ||
                name.trimmed().isEmpty())
                return;
            if (buddy->rows_revision() != rows) {
                add_log(QStringLiteral("[PL_add_user_to_user_buddy] the tree changed meanwhile"),
                        0);
                return;
            }
            // Free among the groups at the new group's own level: the top-level groups stand at
            // the root's level, so one level below the root would miss them.
            name = free_group_name(*base, name.trimmed(), level);
            TNY_contacts_group_data group{new_buddy_group_code(), base->count(), level, name,
                                          base->Fcode};
            TNY_contacts_node::add_grop_node(group.key, name, buddy_save,
                                             base == self_tree_user_node ? nullptr : base, level,
                                             group.order, nullptr, true, false, false, {}, 0, {});
            const QString text = PL_make_contacts_json_data(*trees, group);
            add_log(QStringLiteral("add_contacts"), 0);
            add_log(text, 0);
            if (remembered) remembered->SetExpanded(true);
            return;
        }
        // This picker hands its picks back in the list only: the menu's command gives none, so
        // the picks go into one of our own.
        TNY_select_users_list own;
        TNY_select_users_list* list = users ? users : &own;
        answer = PL_show_select_user_form(form, usuk_add_user, false, get_main_topmost(), list,
                                          nullptr, group_caption, buddy, false, {});
        for (const TNY_select_users* u : *list) ids << u->user_id;
        free_ny_select_users(&own);
    }
    if (answer == umk_ok && !ids.isEmpty())
        parts.members->PL_add_users_to_buddy_group(buddy, group_caption, level, ids, usc_id, true);
}

QString PL_check_exist_group_name(const QString& name) {
    if (!self_tree_user_node) return {};
    QString lines;
    self_tree_user_node->get_subitem_text_all(lines);
    QSet<QString> captions;
    for (const QString& line : lines.split(u'\r', Qt::SkipEmptyParts))
        captions.insert(line.section(u'|', 0, 0).trimmed());
    const QString base = name.trimmed();
    QString candidate = base;
    for (int i = 1; captions.contains(candidate); ++i)
        candidate = QStringLiteral("%1_%2").arg(base).arg(i);
    return candidate;
}

void PL_create_buddy_sub_group(TNY_form* form, TOnTreeNode* group_row) {
    const TNY_ns_connection_parts& parts = ns_connection_parts();
    TNY_buddy_treeview* buddy = parts.buddy_rows;
    TNY_trees_context* trees = main_context().trees;
    TNY_contacts_node* parent = TNY_buddy_treeview::node_group(group_row);
    if (!buddy || !trees || !parent || !self_tree_user_node) return;
    const QString parent_code = parent->Fcode;
    QString name;
    // The dialog runs a loop: a rebuild of the tree meanwhile frees the rows read above.
    const std::uint64_t rows = buddy->rows_revision();
    if (showmodal_input(form, uik_input, name, dictionary_text(8000368), dictionary_text(11701)) !=
            umk_ok ||
        name.trimmed().isEmpty())
        return;
    if (buddy->rows_revision() != rows) {
        add_log(QStringLiteral("[PL_create_buddy_sub_group] the tree changed meanwhile"), 0);
        return;
    }
    name = PL_check_exist_group_name(name);
    const QString code = own_user_id() + get_utc_now_stamp(true);
    TNY_contacts_group_data group{code, parent->count(), 1, name, parent_code};
    TNY_contacts_node::add_grop_node(group.key, name, buddy_save, parent, parent->Flevel + 1,
                                     group.order, nullptr, true, false, false, {}, 0, {});
    const QString json = PL_make_contacts_json_data(*trees, group);
    add_log(QStringLiteral("add_contacts"), 0);
    add_log(json, 3);
}

void PL_change_conatact_user_pos(TNY_form* form, bool move) {
    const TNY_ns_connection_parts& parts = ns_connection_parts();
    auto* main = qobject_cast<TFM_main*>(get_main_form());
    if (!main || !parts.members || !parts.buddy_rows) return;
    TOnTreeviewWidget* tree = main->main_layout().FC_current_treeview;
    TOnTreeNode* row = tree ? tree->Selected() : nullptr;
    if (!row) return;
    if (is_group_treenode(row)) {
        add_log(QStringLiteral("[PL_change_conatact_user_pos] FL_node.ImageIndex < "
                               "ICON_STATE_ONLINE "),
                0);
        return;
    }
    QString caption;
    if (TNY_contacts_node* parent = TNY_buddy_treeview::node_group(row->Parent()))
        caption = parent->Fcaption;
    QStringList ids;
    std::vector<TOnTreeNode*> chosen = tree->Selections;
    if (chosen.empty()) chosen.push_back(row);
    for (TOnTreeNode* n : chosen)
        if (TNY_contacts_item* user = TNY_buddy_treeview::node_user(n)) ids << user->user_id;
    if (ids.isEmpty()) return;
    // The rows read above may go while the dialog runs its loop.
    const std::uint64_t rows = parts.buddy_rows->rows_revision();
    QString answer = caption;
    if (showmodal_input(form, uik_contacts, answer, dictionary_text(move ? 10000200 : 10000201)) !=
            umk_ok ||
        answer.isEmpty())
        return;
    const QStringList fields = answer.split(u'|');
    if (fields.size() < 3) return;
    if (parts.requests) parts.requests->FC_edit_buddy_list = ids;
    parts.members->PL_add_users_to_buddy_group(parts.buddy_rows, fields[0], fields[1].toInt(), ids,
                                               usc_id, true);
    // A move takes the members out of their old buddy groups (the rows must still be those read).
    const bool buddy_tree = &parts.buddy_rows->tree() == static_cast<TOnTreeview*>(tree);
    if (move && buddy_tree && parts.buddy_rows->rows_revision() == rows)
        parts.members->PL_del_users_from_buddy_group(parts.buddy_rows);
}

void PL_rename_buddy_group(TNY_form* form) {
    TNY_buddy_treeview* buddy = ns_connection_parts().buddy_rows;
    TNY_trees_context* trees = main_context().trees;
    if (!buddy || !trees || !self_tree_user_node) return;
    TOnTreeNode* row = buddy->tree().Selected();
    if (!row) {
        hint(form, 21055);
        return;
    }
    TNY_contacts_node* group = TNY_buddy_treeview::node_group(row);
    if (!group || TNY_buddy_treeview::node_user(row)) return;
    const QString code = group->Fcode;
    const QString old_name = group->Fcaption;
    QString name = old_name;
    // The dialog runs a loop: a rebuild of the tree meanwhile frees the rows read above.
    const std::uint64_t rows = buddy->rows_revision();
    if (showmodal_input(form, uik_input, name, dictionary_text(21292), dictionary_text(11701)) !=
        umk_ok)
        return;
    if (buddy->rows_revision() != rows) {
        add_log(QStringLiteral("[PL_rename_buddy_group] the tree changed meanwhile"), 0);
        return;
    }
    name = name.trimmed();
    if (name.isEmpty() || name == old_name) return;
    const bool call_address = is_call_address(group);
    if (!call_address) name = free_group_name(*self_tree_user_node, name, group->Flevel);
    (void)modify_treeview_groupname(buddy, row, name);
    (void)PL_make_contacts_edit_group_json_data(*trees, code, name, call_address);
}

void PL_delete_buddy_group(TNY_form* form) {
    TNY_buddy_treeview* buddy = ns_connection_parts().buddy_rows;
    TNY_trees_context* trees = main_context().trees;
    if (!buddy || !trees) return;
    if (!buddy->tree().Selected()) {
        hint(form, 21057);
        return;
    }
    const std::uint64_t rows = buddy->rows_revision();
    if (showmodal_dialog(form, nullptr, dictionary_text(21058), dictionary_text(8000427),
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    TOnTreeNode* row = buddy->tree().Selected();
    TNY_contacts_node* group = row ? TNY_buddy_treeview::node_group(row) : nullptr;
    if (buddy->rows_revision() != rows || !group || TNY_buddy_treeview::node_user(row)) return;
    QStringList codes;
    group->get_subitem_code_all(codes);
    codes << group->Fcode;
    const TNY_contacts_node* parent = group->Fparent;
    const QString text = PL_make_contacts_delete_group_json_data(
        codes, parent ? parent->Fcode : QString(), group->Forder, is_call_address(parent));
    add_log(QStringLiteral("del_contacts"), 0);
    add_log(text, 3);
    trees->send_json_cmd(kNsDelBuddy, text);
}

bool PL_delete_dept_group() {
    TNY_buddy_treeview* buddy = ns_connection_parts().buddy_rows;
    TNY_trees_context* trees = main_context().trees;
    TOnTreeNode* row = buddy ? buddy->tree().Selected() : nullptr;
    TNY_contacts_node* group = row ? TNY_buddy_treeview::node_group(row) : nullptr;
    if (!trees || !group || TNY_buddy_treeview::node_user(row)) return false;
    // The server's answer names no group: the row goes when it comes.
    trees->FC_delete_buddy_node = group;
    trees->FC_delete_buddy_gcode = group->Fgcode;
    return trees->send_json_cmd(kNsEditDeptContacts, PL_del_contacts_tree_json(group->Fcode));
}

bool PL_add_dept_group(TNY_form* form, TOnTreeviewWidget* tree, const QString& org_code) {
    TNY_trees_context* trees = main_context().trees;
    TOnTreeNode* row = tree ? tree->Selected() : nullptr;
    const auto* g = row ? row->DataAs<TNY_contacts_group_item>() : nullptr;
    if (!trees || !g || g->Fuser_item) return false;
    if (trees->FC_dept_group_list.contains(g->Fgroup_code)) {
        display_hint(form, dictionary_text(10000058), dictionary_text(91739), 3000, {});
        return false;
    }
    // A row whose count the server left out counts 0 (the count is only shown).
    bool counted = false;
    const int count = get_group_user_count(*config(), *g).toInt(&counted);
    const QString line = QStringLiteral("%1=%2|%3|%4|%5")
                             .arg(g->Fgroup_code, g->FText)
                             .arg(g->Fseq)
                             .arg(org_code)
                             .arg(counted ? count : 0);
    if (!PL_save_user_buddy_tree_dept(*trees, {line})) return false;
    // The first department replaces the department group's placeholder row.
    if (trees->FC_dept_group_list.size() == 1 && self_tree_user_node)
        for (TNY_contacts_node* n : self_tree_user_node->subitems())
            if (n->Fgroup && n->Fcontacts_type == u"dept" && n->Ftreenode)
                if (TOnTreeNode* dept = TNY_buddy_treeview::node_of(n->Ftreenode);
                    dept && dept->Count() > 0 && !dept->Item(0)->HasData()) {
                    dept->Item(0)->Delete();
                    break;
                }
    return true;
}

bool PL_edit_user_memo(TNY_form* form, TOnTreeviewWidget* tree, bool remove) {
    TOnTreeNode* row = tree ? tree->Selected() : nullptr;
    TNY_trees_context* trees = main_context().trees;
    if (!row || !trees) return false;
    if (is_group_treenode(row)) {
        add_log(QStringLiteral("[show_user_info] FL_node.ImageIndex < ICON_STATE_ONLINE "), 0);
        return false;
    }
    TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
    if (!user) return false;
    const QString user_id = user->user_id;
    QString memo;
    if (remove) {
        if (showmodal_dialog(form, nullptr, {}, dictionary_text(10000196), dictionary_text(90978),
                             dictionary_text(90979)) != umk_ok)
            return false;
    } else {
        const QString old_memo = main_parts_calls().user_memo(user_id);
        if (showmodal_input(form, uik_memo, memo, dictionary_text(10000198), old_memo) != umk_ok)
            return false;
        memo = memo.trimmed();
        if (memo.isEmpty()) return false;
    }
    // The dialogs run a loop: the entry is looked up again afterwards.
    TNY_contacts_item* entry = find_contacts_item_of_id(user_id);
    if (!entry) return false;
    entry->user_memo = memo;
    QJsonObject o;
    o.insert(QStringLiteral("user_id"), own_user_id());
    o.insert(QStringLiteral("friend_id"), user_id);
    o.insert(QStringLiteral("memo"), memo);
    const bool sent = trees->send_json_cmd(
        kNsSetUserMemo, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    if (TNY_buddy_treeview* buddy = ns_connection_parts().buddy_rows)
        if (TOnTreeNode* at = tree->Selected(); at && &buddy->tree() == tree && at->Parent())
            refresh_group_treenode(buddy, at->Parent(), false, true);
    return sent;
}
