// The user picker's group rows: opening a group of the buddy or organisation tree (reading a
// kind group's branch or a department's children from the server the first time), the clicks
// on a group row and its add box, the picking of whole groups, and the mouse cursor over rows.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/msgbox.h"
#include "dialogs/select_user.h"
#include "forms/on_help_window.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/ps_requests.h"
#include "model/ps_tree.h"
#include "model/user_names.h"
#include "trees/buddy_tree.h"
#include "trees/person_search.h"
#include "web/hint_windows.h"

namespace {

bool is_type(const QString& type, const char* word) {
    return type.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool contains(const TRect& r, int x, int y) {
    return !r.is_empty() && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

QString text_of(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toInteger()) : QString();
}

int int_of(const QJsonObject& o, const char* key, int fallback) {
    bool ok = false;
    const int n = text_of(o, key).toInt(&ok);
    return ok ? n : fallback;
}

// The nearest department row: the row itself first, then its ancestors.
TOnTreeNode* dept_row_of(TOnTreeNode* row) {
    for (TOnTreeNode* r = row; r; r = r->Parent()) {
        if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(r);
            g && is_type(g->Fcontacts_type, "DEPT"))
            return r;
        if (const auto* o = r->DataAs<TNY_contacts_group_item>();
            o && is_type(o->Fcontacts_type, "DEPT"))
            return r;
    }
    return nullptr;
}

}  // namespace

bool TFM_select_user::holds_row(const TOnTreeviewWidget* tree, const TOnTreeNode* row) const {
    if (!tree || !row) return false;
    const std::vector<TOnTreeNode*> nodes = tree->Items.Nodes();
    return std::find(nodes.begin(), nodes.end(), row) != nodes.end();
}

void TFM_select_user::reset_buddy_branches() {
    FC_dept_rows.clear();
    FC_dept_tree->Clear();
    org_group_rows().clear(FC_dept_tree->Name);
    FC_branch_root->ClearAll();
    FC_read_groups.clear();
}

// ---- opening a group ------------------------------------------------------------------------

void TFM_select_user::PL_buddy_treeview_selected_node_action(TOnTreeNode* row,
                                                             TOnTreeviewWidget* tree,
                                                             bool add_box) {
    if (!row || !holds_row(tree, row)) return;
    const bool one_click = config()->Env_buddy_treeview_group_one_click;
    if (row->HasChildren()) {
        if (row->Expanded()) {
            if (one_click) tree->SetExpanded(row, false);
        } else if (one_click && !add_box) {
            tree->SetExpanded(row, true);
        }
        return;
    }
    if (row->DataAs<TNY_contacts_group_item>()) {
        PL_load_org_children(row, add_box);
        return;
    }
    TNY_contacts_node* group = TNY_buddy_treeview::node_group(row);
    if (!group || is_type(group->Fcontacts_type, "CHAT") ||
        is_type(group->Fcontacts_type, "CALLADDRESS"))
        return;
    const TOnTreeNode* dept = dept_row_of(row);
    if (dept && dept != row) return;  // rows below a department are organisation rows
    const QString type = group->Fcontacts_type;
    if (row->Level() == 0) {
        if (is_type(type, "COOP") || is_type(type, "SHARE") || is_type(type, "AGILE") ||
            is_type(type, "DEPT")) {
            if (FC_read_org_server) return;
            FC_read_org_server = true;
            if (FC_person_search->PL_search_ps(
                    6204, false, 0, false, {}, upict_none, {},
                    PL_create_contacts_tree_json(group->Fcontacts_type, group->Fcode)))
                PL_load_buddy_branch(group, row);
            FC_read_org_server = false;
        }
    } else if (!FC_read_org_server && !FC_read_groups.contains(group)) {
        // A department of the buddy list: its children as organisation rows below it.
        FC_read_org_server = true;
        TNY_ps_tree_node* data = FC_dept_tree->add(nullptr, group->Fcaption, 0, nullptr, 3);
        TNY_ps_tree::set_model(data, group);
        FC_dept_rows.insert(data, row);
        add_log(QStringLiteral("[DEBUG] [START-Agroup_code space] PL_get_child_buddy. "
                               "(group_code[null] : %1 org_group_code : %2 position : "
                               "PL_buddy_treeview_selected_node_action)")
                    .arg(group->Fgcode, group->Forg_code),
                0);
        const QString org = group->Forg_code.isEmpty() ? current_org_code() : group->Forg_code;
        if (PL_search_ps_org(6013, FC_dept_tree.get(), data, group->Fseq2, {}, org)) {
            mirror_org(row, data);
            FC_read_groups.insert(group);
        }
        // A fetched group becomes a department; the buddy list's own groups stay as they are.
        if (group->Fparent == FC_branch_root.get()) group->Fcontacts_type = QStringLiteral("dept");
        FC_read_org_server = false;
    }
    if (!add_box) tree->SetExpanded(row, true);
}

// The branch of a kind group as the last 6204 reply holds it: its users are asked for first,
// then every group and known user becomes a row below the group's row.
void TFM_select_user::PL_load_buddy_branch(TNY_contacts_node* group, TOnTreeNode* row) {
    const QJsonArray elements = QJsonDocument::fromJson(ps_last_user_buddy_tree.toUtf8())
                                    .object()
                                    .value(QLatin1String("data"))
                                    .toObject()
                                    .value(group->Fcode)
                                    .toArray();
    QStringList members;
    for (const QJsonValue& v : elements)
        if (text_of(v.toObject(), "gubun") == u"0") members << text_of(v.toObject(), "u_id");
    if (!members.isEmpty())
        FC_person_search->PL_search_ps(6006, false, 0, false, {}, upict_none, {},
                                       members.join(u'|'));
    TNY_buddy_treeview* view = view_of(TR_sel_user_buddy);
    TNY_tree_row* parent = view->row(row);
    const auto c = config();
    for (const QJsonValue& v : elements) {
        const QJsonObject e = v.toObject();
        const QString gubun = text_of(e, "gubun");
        if (gubun == u"3" || gubun == u"4") {
            TNY_contacts_node* n = TNY_contacts_node::add_grop_node(
                text_of(e, "id"), text_of(e, "name"), buddy_save, FC_branch_root.get(),
                int_of(e, "g_depth", 0), int_of(e, "item_seq", 0), nullptr, false, false, true,
                text_of(e, "g_code"), int_of(e, "c_id", 0), text_of(e, "org_code"));
            if (!n) continue;
            n->Fcontacts_type = group->Fcontacts_type;
            n->Fuser_cnt = int_of(e, "user_cnt", 0);
            n->Fseq2 = int_of(e, "c_id", 0);
            n->Fgcode = text_of(e, "g_code");
            view->add_row(parent, n->Fcaption, 0, n, nullptr, 3);
        } else if (gubun == u"0") {
            // The row carries the user itself: the entry's back-link goes with the row.
            TNY_contacts_item* user = find_contacts_item_of_id(text_of(e, "u_id"));
            if (!user) continue;
            const QString name =
                get_user_display_name(*c, nullptr, user, user_name_kind(*c), false, false);
            TNY_tree_row* r = view->add_row(parent, name, user->user_state, nullptr, user,
                                            c->Env_view_use_pic ? 5 : 3);
            user->Ftreenode_items.add(r);
        }
    }
}

// ---- clicks on group rows -------------------------------------------------------------------

void TFM_select_user::post_group_load(TOnTreeviewWidget* tree, TOnTreeNode* row, bool add_box) {
    FC_selected_treenode = row;
    tree->SetSelectedNode(row);
    QTimer::singleShot(0, this, [this, tree, row, add_box] {
        if (FC_read_org_server || FC_clear_treeview) return;
        PL_buddy_treeview_selected_node_action(row, tree, add_box);
        if (FC_selected_treenode == row) FC_selected_treenode = nullptr;
    });
}

void TFM_select_user::TR_sel_groupMouseDown(TOnTreeviewWidget* tree, TOnTreeNode* row, int x,
                                            int y) {
    const auto* org = row->DataAs<TNY_contacts_group_item>();
    const TNY_contacts_node* group = TNY_buddy_treeview::node_group(row);
    const TRect box = org ? org->Fmore_rect : group ? group->Fmore_rect : TRect{};
    if (!contains(box, x, y)) {
        if (row->Expanded())
            tree->SetExpanded(row, false);
        else
            post_group_load(tree, row, false);
        return;
    }
    if (!row->Expanded())
        post_group_load(tree, row, true);
    else
        tree->SetSelectedNode(row);
    const bool add_group = FC_kind == usuk_add_group && org;
    bool add_all = false;
    if (FC_kind != usuk_add_group && config()->Env_select_user_all)
        add_all = showmodal_dialog(this, this, dictionary_text(10000154), {},
                                   dictionary_text(90978), dictionary_text(90979)) == umk_ok;
    QTimer::singleShot(0, this, [this, add_group, add_all] {
        if (FC_read_org_server || FC_clear_treeview) return;
        FC_read_org_server = true;
        PL_add_selected_user_list(add_group, add_all);
        FC_read_org_server = false;
    });
}

// ---- whole-group picks ----------------------------------------------------------------------

// The users below a row: its direct user rows, or every user of its sub-groups too.
void TFM_select_user::collect_users(TOnTreeNode* row, bool recursive,
                                    QList<TNY_contacts_item*>& out) const {
    for (int i = 0; i < row->Count(); ++i) {
        TOnTreeNode* child = row->Item(i);
        TNY_contacts_item* u = TNY_buddy_treeview::node_user(child);
        if (u && !TNY_buddy_treeview::node_group(child)) {
            if (!out.contains(u)) out << u;
        } else if (recursive) {
            collect_users(child, true, out);
        }
    }
}

// Every user of a department and the departments below it, in one request.
bool TFM_select_user::read_group_users(int class_id, const QString& org_code,
                                       QList<TNY_contacts_item*>& out) {
    const QString org = org_code.isEmpty() ? current_org_code() : org_code;
    return PL_search_ps_org(6015, nullptr, nullptr, class_id, {}, org, {}, &out);
}

void TFM_select_user::PL_add_selected_user_list(bool add_group, bool add_all) {
    // The busy balloon with its frames while the users are gathered.
    if (!FC_busy_hint) {
        FC_busy_hint = new TOnHelpWindow(this);
        FC_busy_hint->ImageFiles = hint_frame_files(QStringLiteral("loading_big_"), 18);
    }
    FC_busy_hint->DisplayAnimate(this, dictionary_text(10000191), 0);
    setCursor(Qt::BusyCursor);
    const bool org_card = PA_card_panel->currentWidget() == PA_card_org;
    TOnTreeviewWidget* tree = org_card ? TR_sel_org : TR_sel_user_buddy;
    TOnTreeNode* clicked = tree->Selected();
    QList<TNY_contacts_item*> users;
    bool ok = true;
    if (add_group) {
        PL_add_selected_group(clicked);
    } else if (add_all && clicked) {
        const auto* org = clicked->DataAs<TNY_contacts_group_item>();
        const TNY_contacts_node* group = TNY_buddy_treeview::node_group(clicked);
        if (org && !org->Fuser_item)
            ok = read_group_users(org->Fseq, org->Forg_code, users);
        else if (group && is_type(group->Fcontacts_type, "DEPT"))
            ok = read_group_users(group->Fseq2, group->Forg_code, users);
        else
            collect_users(clicked, true, users);
        if (!ok) add_log(QStringLiteral("[PL_add_selected_user_list] all error - 6015"), 0);
    } else {
        std::vector<TOnTreeNode*> rows = tree->Selections;
        if (clicked && std::find(rows.begin(), rows.end(), clicked) == rows.end())
            rows.push_back(clicked);
        for (TOnTreeNode* r : rows) {
            const auto* org = r->DataAs<TNY_contacts_group_item>();
            if (org_card && org && !org->Fuser_item && !org->Fread_ps) {
                add_log(QStringLiteral("[PL_get_user_list_in_part_from_server] ") + r->Text, 0);
                ok = read_group_users(org->Fseq, {}, users);
            } else {
                collect_users(r, false, users);
            }
            if (!ok) {
                add_log(QStringLiteral("[PL_make_dest_list] 6015"), 1);
                break;
            }
        }
    }
    // The users gathered so far are kept after an error. A department's own users only: the
    // reply lists those of the departments below it after them.
    bool added = false;
    const QString first_group = users.isEmpty() ? QString() : users.first()->user_group_code;
    for (TNY_contacts_item* u : users) {
        if (org_card && !add_all && u->user_group_code != first_group) break;
        if (!find_contacts_item_of_id(u->user_id) || selected_row_of(u->user_id)) continue;
        PL_add_selected_user(u, false);
        added = true;
    }
    if (added) {
        TR_sel_selected_users->EndScroll();
        PL_refresh_selected_panel();
    }
    TR_sel_selected_users->show();
    FC_busy_hint->HideHint(false);
    unsetCursor();
    repaint_sources();
}

// ---- mouse cursor ---------------------------------------------------------------------------

TNY_user_row_pointer user_row_pointer(TOnTreeNode* node, int x, int y) {
    TNY_user_row_pointer p;
    TNY_contacts_item* user = node ? TNY_buddy_treeview::node_user(node) : nullptr;
    if (user && !TNY_buddy_treeview::node_group(node)) {
        const bool reserved = user->user_id == QLatin1String("velmor_sys_chat_bot") ||
                              user->user_id == QLatin1String("velmor_sys_birthday");
        if (contains(user->Fclose_rect, x, y)) {
            p.hand = true;
            p.hint = dictionary_text(500184);
        } else if (config()->Env_use_disp_device_forward && contains(user->Fweb_con_rect, x, y)) {
            // The clients the user is on; an app-only user has none while its text is unset.
            if (user->connect_type_any())
                p.hint = dictionary_text(21198) + user->get_terminal_string();
            else if (user->connect_type_only_app())
                p.hint = dictionary_text_or(21199, {});
            else if (user->connect_type_mobile())
                p.hint = dictionary_text(21197) + user->get_terminal_string();
            else if (user->connect_type_web_con())
                p.hint = dictionary_text(21193);
            p.hand = !p.hint.isEmpty() || !user->connect_type_only_app();
        } else if (contains(user->Fstate_rect, x, y)) {
            p.hand = user->user_id == own_user_id();
            // A state without a name (the offline picture) shows none.
            const QString name = get_state_name(*config(), user->user_state);
            if (name != QString::number(user->user_state)) p.hint = name;
        } else {
            p.hand = !reserved && contains(user->Ficon_rect, x, y);
        }
    } else if (node) {
        const auto* org = node->DataAs<TNY_contacts_group_item>();
        const TNY_contacts_node* group = TNY_buddy_treeview::node_group(node);
        if (contains(org ? org->Fmore_rect : group ? group->Fmore_rect : TRect{}, x, y)) {
            p.hand = true;
            p.hint = dictionary_text(900981);
        }
    }
    return p;
}

namespace {

// The pointer's cursor and hint over a person list; the hint is set again only when its text
// changed, and cleared outside the marks.
void point_at(TOnTreeviewWidget* tree, int x, int y) {
    const TNY_user_row_pointer p = user_row_pointer(tree->GetNodeAt(x, y), x, y);
    if (p.hand)
        tree->setCursor(Qt::PointingHandCursor);
    else
        tree->unsetCursor();
    if (tree->toolTip() != p.hint) tree->setToolTip(p.hint);
}

}  // namespace

void follow_user_row_pointer(TOnTreeviewWidget* tree) {
    tree->setMouseTracking(true);
    tree->OnMouseMove = [](TOnTreeviewWidget* t, Qt::MouseButton, Qt::KeyboardModifiers, int x,
                           int y) { point_at(t, x, y); };
    tree->OnMouseUp = [](TOnTreeviewWidget* t, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        t->setToolTip({});
    };
}

void TFM_select_user::TR_sel_user_buddyMouseMove(TOnTreeviewWidget* tree, int x, int y) {
    TOnTreeNode* node = tree->GetNodeAt(x, y);
    if (node != FC_hint_treenode) tree->Hidehint(QStringLiteral("move"));
    FC_hint_treenode = node;
    if (TNY_contacts_item* user = node ? TNY_buddy_treeview::node_user(node) : nullptr;
        user && contains(user->Fclose_rect, x, y))
        add_log(QStringLiteral("[TR_sel_user_searchMouseMove] Close"), 0);
    point_at(tree, x, y);
}
