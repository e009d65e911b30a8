// The user picker's organisation card: the tree built one level at a time from the person
// server (the base level, then each group's children once), the department picks of the
// department kind, and the presence registration of the tree's users, undone when the tree is
// reset or the picker closes.
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/select_user.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/ps_requests.h"
#include "model/ps_tree.h"

bool TFM_select_user::PL_search_ps_org(int command, TNY_ps_tree_node* parent, int class_id,
                                       const QString& code, const QString& org_code,
                                       const QString& user_id) {
    add_log(
        QStringLiteral("[PL_search_ps_org] Aorg_code=%1 Aclass_id=%2").arg(org_code).arg(class_id),
        0);
    // The holder is shared: its friend registration points at the picker for this request.
    TNY_ps_event& holder = ps_event_select();
    const auto previous = holder.FOnRegisterFirends;
    holder.FOnRegisterFirends = [this](TNY_ps_packet_object*, const QString& ids) {
        QStringList added;
        for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
            if (!FC_org_registered.contains(id)) added << id;
        FC_org_registered << added;
        if (!added.isEmpty() && select_user_calls().register_friends)
            select_user_calls().register_friends(added.join(u'|'));
    };
    QString ids;
    bool ok = false;
    try {
        ok = search_ps_org(command, holder, false, FC_search, false, nullptr, nullptr, parent,
                           FC_org_tree.get(), ids, user_id, class_id, code, org_code);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[Error] ") + QString::fromUtf8(e.what()), 3);
    }
    holder.FOnRegisterFirends = previous;
    return ok;
}

// Rows of the control for the data nodes below parent that have none yet.
void TFM_select_user::mirror_org(TOnTreeNode* row, const TNY_ps_tree_node* parent) {
    const auto& children = parent ? parent->children() : FC_org_tree->roots();
    for (const auto& child : children) {
        TOnTreeNode* r = FC_org_rows.value(child.get());
        if (!r && child->Row) {
            r = TR_sel_org->Items.AddChild(row, child->Text);
            r->SetData(child->Row);
            r->ImageIndex = child->Row->Fuser_item ? 2 : 0;
            r->SetHeight(child->HeightKind);
            FC_org_rows.insert(child.get(), r);
        }
        if (r) mirror_org(r, child.get());
    }
}

void TFM_select_user::PL_reset_org() {
    unregister_org_users();
    if (auto* v = view_of(TR_sel_org)) clear_treenode_in_treeview(v, false);
    FC_org_rows.clear();
    FC_org_tree->Clear();
    org_group_rows().clear(FC_org_tree->Name);
}

void TFM_select_user::unregister_org_users() {
    if (FC_org_registered.isEmpty()) return;
    if (select_user_calls().unregister_friends)
        select_user_calls().unregister_friends(FC_org_registered.join(u'|'));
    FC_org_registered.clear();
}

void TFM_select_user::PL_build_org_by_code(const QString& org_code) {
    if (FC_read_org_server) return;
    FC_read_org_server = true;
    PL_reset_org();
    if (FC_kind == usuk_add_group) FC_search = QStringLiteral("GROUP");
    PL_search_ps_org(6009, nullptr, -1, org_code, org_code);
    mirror_org(nullptr, nullptr);
    if (TOnTreeNode* first = TR_sel_org->Items.GetFirstNode()) {
        TR_sel_org->SetExpanded(first, true);
        TR_sel_org->SetSelectedNode(first);
        TR_sel_org->TopScroll();
    }
    FC_read_org_server = false;
}

void TFM_select_user::PL_locate_own_org_user() {
    if (FC_read_org_server) return;
    if (FC_kind == usuk_add_group) FC_search = QStringLiteral("GROUP");
    const QString org = org_tab_name1();
    const QString own = own_user_id();
    clear_search_org_keys();
    FC_read_org_server = true;
    const bool asked = PL_search_ps_org(6030, nullptr, -1, own, org);
    FC_read_org_server = false;
    if (!asked) {
        dialog_notice(this, dictionary_text(99020), 3000, uni_error, dictionary_text(91739));
        return;
    }
    TNY_search_org_key_record key;
    get_search_org_key(-1, key);
    // The rows in tree order up to the first without data; group rows open on the way when
    // the setting asks for it.
    const auto find_seq = [this](int seq) -> TOnTreeNode* {
        for (TOnTreeNode* row : TR_sel_org->Items.Nodes()) {
            auto* group = row->DataAs<TNY_contacts_group_item>();
            if (!group) break;
            if (!group->Fuser_item && config()->Env_find_treeview_expand)
                TR_sel_org->SetExpanded(row, true);
            if (group->Fseq == seq) return row;
        }
        return nullptr;
    };
    TOnTreeNode* found = key.seq >= 0 ? find_seq(key.seq) : nullptr;
    if (!found && key.upper_seq >= 0) {
        FC_read_org_server = true;
        PL_search_ps_org(6031, nullptr, key.upper_seq, {}, org, own);
        FC_read_org_server = false;
        mirror_org(nullptr, nullptr);
        found = find_seq(key.upper_seq);
    }
    if (!found) return;
    if (TOnTreeNode* parent = found->Parent()) TR_sel_org->SetExpanded(parent, true);
    TR_sel_org->SetSelectedNode(found);
    TR_sel_org->MakeVisible(found);
}

TNY_ps_tree_node* TFM_select_user::org_data_node(const TOnTreeNode* row) const {
    for (auto it = FC_org_rows.cbegin(); it != FC_org_rows.cend(); ++it)
        if (it.value() == row) return const_cast<TNY_ps_tree_node*>(it.key());
    return nullptr;
}

// A group's children once: a second expansion asks nothing.
void TFM_select_user::PL_load_org_children(TOnTreeNode* row, bool add_box) {
    auto* group = row ? row->DataAs<TNY_contacts_group_item>() : nullptr;
    TNY_ps_tree_node* data = org_data_node(row);
    if (!group || !data || group->Fuser_item || FC_read_org_server) return;
    if (!group->Fread_ps) {
        FC_read_org_server = true;
        const QString org = !group->Forg_code.isEmpty() ? group->Forg_code : org_tab_name1();
        if (PL_search_ps_org(6013, data, group->Fseq, group->Fgroup_code, org)) {
            group->Fread_ps = true;
            mirror_org(row, data);
            if (FC_kind != usuk_add_group) row->ImageIndex = 1;
        } else {
            row->SetText(dictionary_text(90989).arg(org, group->Fgroup_code));
        }
        FC_read_org_server = false;
    }
    if (!add_box) TR_sel_org->SetExpanded(row, true);
}

// The department kind picks the department itself, once.
void TFM_select_user::PL_add_selected_group(TOnTreeNode* row) {
    auto* group = row ? row->DataAs<TNY_contacts_group_item>() : nullptr;
    if (!group || group->Fuser_item) return;
    for (const QString& line : FC_selected_group_list)
        if (line.section(u'=', 0, 0) == group->Fgroup_code) return;
    auto* node = new TNY_contacts_node;
    node->Fgroup = true;
    node->Fcaption = group->FText;
    node->Fcode = group->Fgroup_code;
    node->Fseq2 = group->Fseq;
    node->Forg_code = group->Forg_code;
    const QString count = get_group_user_count(*config(), *group);
    node->Fuser_cnt = count.toInt();
    FC_virtual_groups.emplace_back(node);
    view_of(TR_sel_selected_users)
        ->add_row(nullptr, node->Fcaption, 0, node, nullptr, config()->Env_view_use_pic ? 5 : 3);
    FC_selected_group_list << QStringLiteral("%1=%2|%3|%4|%5")
                                  .arg(group->Fgroup_code, group->FText)
                                  .arg(group->Fseq)
                                  .arg(group->Forg_code)
                                  .arg(count);
    TR_sel_selected_users->EndScroll();
    PL_refresh_selected_panel();
}

// A click on a group row of the organisation tree: the add box picks (the department in the
// department kind, else every user the group holds once loaded); elsewhere it opens or closes.
void TFM_select_user::TR_sel_orgGroupMouseDown(TOnTreeNode* row, int x, int y) {
    auto* group = row->DataAs<TNY_contacts_group_item>();
    const TRect& box = group->Fmore_rect;
    const bool add_box =
        !box.is_empty() && x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
    if (add_box) {
        if (FC_kind == usuk_add_group) {
            PL_add_selected_group(row);
            return;
        }
        PL_load_org_children(row, true);
        for (int i = 0; i < row->Count(); ++i)
            if (TNY_contacts_item* u = TNY_buddy_treeview::node_user(row->Item(i));
                u && !u->selected)
                PL_add_selected_user(u, true);
        return;
    }
    if (row->Expanded())
        TR_sel_org->SetExpanded(row, false);
    else
        PL_load_org_children(row, false);
}
