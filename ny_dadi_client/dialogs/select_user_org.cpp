// The user picker's organisation card: the tree built one level at a time from the person
// server (the base level, then each group's children once), the organisation views (the menu
// of organisation tabs and extra groups, the own department, the own organisation groups) with
// the tab strip over the card, the department picks of the department kind, and the presence
// registration of the tree's users, undone when the tree is reset or the picker closes.
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>

#include "config/alert_groups.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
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
#include "rows/row_frame.h"

namespace {

QString css_color(TColor c) {
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

bool TFM_select_user::PL_search_ps_org(int command, TNY_ps_tree* view, TNY_ps_tree_node* parent,
                                       int class_id, const QString& code, const QString& org_code,
                                       const QString& user_id, QList<TNY_contacts_item*>* users) {
    add_log(
        QStringLiteral("[PL_search_ps_org] Aorg_code=%1 Aclass_id=%2").arg(org_code).arg(class_id),
        0);
    TOnTreeviewWidget* shown = view == FC_dept_tree.get() ? TR_sel_user_buddy : TR_sel_org;
    shown->ShowAni();
    shown->setCursor(Qt::BusyCursor);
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
        ok = search_ps_org(command, holder, false, FC_search, false, users, nullptr, parent, view,
                           ids, user_id, class_id, code, org_code);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[Error] ") + QString::fromUtf8(e.what()), 3);
    }
    holder.FOnRegisterFirends = previous;
    shown->StopAni();
    shown->unsetCursor();
    return ok;
}

void TFM_select_user::mirror_org(TOnTreeNode* row, const TNY_ps_tree_node* parent) {
    const bool dept = parent && &parent->tree() == FC_dept_tree.get();
    TOnTreeviewWidget* tree = dept ? TR_sel_user_buddy : TR_sel_org;
    auto& rows = dept ? FC_dept_rows : FC_org_rows;
    const auto c = config();
    const auto& children = parent ? parent->children() : FC_org_tree->roots();
    for (const auto& child : children) {
        TOnTreeNode* r = rows.value(child.get());
        if (!r && child->Row) {
            r = tree->Items.AddChild(row, child->Text);
            r->SetData(child->Row);
            r->ImageIndex = child->Row->Fuser_item ? 2 : 0;
            r->SetHeight(child->HeightKind);
            rows.insert(child.get(), r);
            if (child->Row->Fuser_item && c->Env_buddy_picture &&
                select_user_calls().request_user_picture)
                select_user_calls().request_user_picture(child->Row->Fuser_item);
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

// ---- organisation views ---------------------------------------------------------------------

QString TFM_select_user::current_org_code() const {
    if (FC_select_org_index >= 1 && FC_select_org_index <= 4)
        return org_tab_name(FC_select_org_index);
    if (FC_select_org_index > 4 && FC_selected_org_menu_item)
        return FC_selected_org_menu_item->Hint;
    return {};
}

void TFM_select_user::PL_select_org_menu(TNY_menu_entry* entry) {
    if (FC_read_org_server || !entry) return;
    if (PA_card_panel->currentWidget() != PA_card_org) show_card(PA_card_org);
    if (entry == FC_selected_org_menu_item) return;
    FC_selected_org_menu_item = entry;
    BTN_org->SetCaption(entry->Caption);
    PL_check_org_popup();
    place_tab_buttons();
    const auto c = config();
    const int tag = org_menu_tag(entry);
    int index = c->Env_use_contacts_tab ? tag - 1 : tag;
    if (FC_kind == usuk_add_group && c->Env_use_contacts_tab)
        for (int n = 1; n <= 3; ++n)
            if (!org_tab_name(n).isEmpty() && org_tab_name(n) == org_tab_name1() &&
                n != self_dept_tab)
                index = n;
    FC_select_org_index = index;
    if (tag != self_dept_tab || FC_kind == usuk_add_group) {
        if (index > 0 && index == org_list_tab) {
            PL_build_self_org_dynamic();
        } else {
            PL_build_org_by_code(current_org_code());
            if (!FC_org_located) {
                FC_org_located = true;
                add_log(QStringLiteral("11"), 0);
                PL_locate_own_org_user();
            }
        }
    } else {
        PL_build_self_org();
    }
}

void TFM_select_user::PL_build_org_by_code(const QString& org_code) {
    if (FC_read_org_server) return;
    FC_read_org_server = true;
    PL_reset_org();
    if (FC_kind == usuk_add_group) FC_search = QStringLiteral("GROUP");
    PL_search_ps_org(6009, FC_org_tree.get(), nullptr, -1, org_code, org_code);
    mirror_org(nullptr, nullptr);
    add_no_draw_treenode(TR_sel_org);
    if (TOnTreeNode* first = TR_sel_org->Items.GetFirstNode()) {
        TR_sel_org->SetExpanded(first, true);
        TR_sel_org->SetSelectedNode(first);
        TR_sel_org->TopScroll();
    }
    FC_read_org_server = false;
}

// One top row per own organisation group ("organisation$group" lines; the own department when
// the group code is the own one), each holding that group's children.
void TFM_select_user::PL_build_self_org() {
    if (FC_read_org_server) return;
    FC_read_org_server = true;
    PL_reset_org();
    const QString org = current_org_code().isEmpty() ? org_tab_name1() : current_org_code();
    auto add_top = [this](const QString& org_group) {
        auto* top = new TNY_contacts_group_item;
        top->Fseq = 0;
        top->FText = dictionary_text(90974);
        top->FParent_node_id = 0;
        top->Ftreeview_name = FC_org_tree->Name;
        top->Forg_group_code = org_group;
        top->Fread_ps = true;
        org_group_rows().add(top);
        return FC_org_tree->add(nullptr, top->FText, 0, top, 3);
    };
    add_log(QStringLiteral("[DEBUG] [START] PL_get_child_buddy. (group_code : %1 org_group_code : "
                           "%2 position : test)")
                .arg(own_group_code(), org),
            0);
    PL_search_ps_org(6013, FC_org_tree.get(), add_top({}), -1, own_group_code(), org);
    mirror_org(nullptr, nullptr);
    add_no_draw_treenode(TR_sel_org);
    if (TOnTreeNode* first = TR_sel_org->Items.GetFirstNode()) {
        TR_sel_org->SetExpanded(first, true);
        TR_sel_org->SetSelectedNode(first);
        TR_sel_org->MakeVisible(first);
    }
    FC_read_org_server = false;
}

void TFM_select_user::PL_build_self_org_dynamic() {
    if (FC_read_org_server) return;
    FC_read_org_server = true;
    PL_reset_org();
    for (const QString& line : config()->Env_ps_user_org_groups) {
        const QString org = line.section(u'$', 0, 0), group = line.section(u'$', 1, 1);
        add_log(QStringLiteral("[PL_build_self_org_dynamic] treeview_name[%1] org_code[%2] "
                               "grp_code[%3]")
                    .arg(FC_org_tree->Name, org, group),
                1);
        if (group.isEmpty()) continue;
        auto* top = new TNY_contacts_group_item;
        top->Fseq = 0;
        top->FText = dictionary_text(90974);
        top->Ftreeview_name = FC_org_tree->Name;
        top->Forg_group_code = org;
        top->Forg_code = org;
        top->Fread_ps = true;
        org_group_rows().add(top);
        TNY_ps_tree_node* node = FC_org_tree->add(nullptr, top->FText, 0, top, 3);
        if (!PL_search_ps_org(6013, FC_org_tree.get(), node, -1, group, org)) {
            top->FText = dictionary_text(90989).arg(org, group);
            node->Text = top->FText;
        }
    }
    mirror_org(nullptr, nullptr);
    add_no_draw_treenode(TR_sel_org);
    FC_read_org_server = false;
}

bool TFM_select_user::org_tab_visible() const {
    if (!config()->Env_use_org_tab) return false;
    int set = 0;
    for (int n = 1; n <= 3; ++n) set += org_tab_name(n).isEmpty() ? 0 : 1;
    return set >= 2;
}

void TFM_select_user::LA_org_Click(int tab) {
    if (tab < 1 || tab > 3 || FC_read_org_server) return;
    clear_search_org_keys();
    FC_current_org = tab;
    FC_select_org_index = tab;
    if (self_dept_tab != tab || FC_kind == usuk_add_group)
        PL_build_org_by_code(org_tab_name(tab));
    else
        PL_build_self_org();
    PL_reposition_org_tab();
}

// Shapes 24 high, centred, from 10 and 5 apart, each as wide as its caption plus 16; the
// chosen one in the selection colour.
void TFM_select_user::PL_reposition_org_tab() {
    if (!PA_org_tab || closing_) return;
    const auto c = config();
    const int dept = self_dept_tab;
    int x = 10;
    for (int n = 1; n <= 3; ++n) {
        QLabel* label = LA_org[n - 1];
        QWidget* shape = SP_org[n - 1];
        const bool on = !org_tab_name(n).isEmpty();
        shape->setVisible(on);
        label->setText(dept == n ? self_dept_caption() : org_tab_opt(n));
        const bool chosen = n == FC_current_org;
        label->setProperty("tag", chosen ? 1 : 0);
        const TColor brush = chosen ? c->Env_org_tab_select_color : clWhite;
        const TColor font = chosen ? TColor(contrast_text_color(std::int32_t(brush))) : clBlack;
        shape->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border: 1px solid %3; "
                                            "border-radius: 4px; }")
                                 .arg(shape->objectName(), css_color(brush), css_color(0xE6E2DE)));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(css_color(font)));
        const int text_w = label->fontMetrics().horizontalAdvance(label->text());
        shape->setGeometry(x, (PA_org_tab->height() - 24) / 2, text_w + 16, 24);
        label->setGeometry(8, 2, text_w, 20);
        if (on) x += shape->width() + 5;
    }
}

// ---- the own user ---------------------------------------------------------------------------

void TFM_select_user::PL_locate_own_org_user() {
    if (FC_read_org_server) return;
    if (FC_kind == usuk_add_group) FC_search = QStringLiteral("GROUP");
    const QString org = current_org_code().isEmpty() ? org_tab_name1() : current_org_code();
    const QString own = own_user_id();
    clear_search_org_keys();
    FC_read_org_server = true;
    const bool asked = PL_search_ps_org(6030, FC_org_tree.get(), nullptr, -1, own, org);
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
        PL_search_ps_org(6031, FC_org_tree.get(), nullptr, key.upper_seq, {}, org, own);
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
    for (const auto* rows : {&FC_org_rows, &FC_dept_rows})
        for (auto it = rows->cbegin(); it != rows->cend(); ++it)
            if (it.value() == row) return const_cast<TNY_ps_tree_node*>(it.key());
    return nullptr;
}

// A group's children once: a second expansion asks nothing. Rows of the organisation tree and
// department rows inside the buddy tree alike.
void TFM_select_user::PL_load_org_children(TOnTreeNode* row, bool add_box) {
    auto* group = row ? row->DataAs<TNY_contacts_group_item>() : nullptr;
    TNY_ps_tree_node* data = org_data_node(row);
    if (!group || !data || group->Fuser_item || FC_read_org_server) return;
    TOnTreeviewWidget* tree = &data->tree() == FC_dept_tree.get() ? TR_sel_user_buddy : TR_sel_org;
    if (!group->Fread_ps) {
        FC_read_org_server = true;
        QString org = group->Forg_code;
        if (org.isEmpty()) org = current_org_code();
        if (org.isEmpty()) org = org_tab_name1();
        add_log(QStringLiteral("[DEBUG] [START-Agroup_code space] PL_get_child_buddy. "
                               "(group_code[null] : %1 org_group_code : %2 position : "
                               "PL_buddy_treeview_selected_node_action)")
                    .arg(group->Fgroup_code, org),
                0);
        if (PL_search_ps_org(6013, &data->tree(), data, group->Fseq, {}, org)) {
            group->Fread_ps = true;
            mirror_org(row, data);
            if (FC_kind != usuk_add_group) row->ImageIndex = 1;
        } else {
            row->SetText(dictionary_text(90989).arg(org, group->Fgroup_code));
        }
        FC_read_org_server = false;
    }
    if (!add_box) tree->SetExpanded(row, true);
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
