// The server's answers to the buddy tree's edits.
#include "trees/buddy_results.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node.h"
#include "model/contacts_user_data.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_tree_values.h"
#include "trees/contact_lookup.h"
#include "trees/tree_calls.h"

namespace {

QJsonObject data_of(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("data")).toObject();
}

QString text(const QJsonObject& o, const char* key) {
    return contacts_text_of(o, QLatin1String(key));
}

int number(const QJsonObject& o, const char* key) {
    return contacts_int_of(o, QLatin1String(key), 0);
}

TNY_contacts_node* find_group(const QString& code) {
    return self_tree_user_node && !code.isEmpty() ? self_tree_user_node->find_code(code) : nullptr;
}

TOnTreeNode* row_of(const TNY_contacts_node* n) {
    return n ? TNY_buddy_treeview::node_of(n->Ftreenode) : nullptr;
}

// A result is named by a whole string value of the answer, never by part of another text (a
// group or contact name may hold the same letters).
bool has_string_value(const QJsonValue& v, QLatin1String word) {
    if (v.isString()) return v.toString() == word;
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            if (has_string_value(e, word)) return true;
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (has_string_value(it.value(), word)) return true;
    }
    return false;
}

bool contains_any(const QString& json, const char* a, const char* b) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    const QJsonValue root = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    return has_string_value(root, QLatin1String(a)) || has_string_value(root, QLatin1String(b));
}

// The member record of one element of a members-added answer.
TNY_contacts_user_data member_record(const QJsonObject& e, const QString& group) {
    TNY_contacts_user_data r;
    const QString kind = text(e, "u_gubun");
    if (kind != u"0" && kind != u"1") return r;
    r.key = text(e, "a_key");
    r.order = number(e, "u_order");
    r.gubun = kind;
    r.par_key = group;
    if (kind == u"0") {
        r.id = text(e, "u_id");
        return r;
    }
    r.id = r.key;
    r.name = text(e, "u_name");
    r.paycl_name = text(e, "u_job_position");
    r.comp_name = text(e, "u_company_name");
    r.dept_name = text(e, "u_dept_name");
    r.tel_mobile = text(e, "u_cel_phone");
    r.tel_comp = text(e, "u_company_number");
    r.post_code = text(e, "u_post_code");
    r.comp_addr = text(e, "u_company_addr");
    r.fax = text(e, "u_fax_number");
    r.email = text(e, "u_email");
    r.birth = text(e, "u_birth");
    r.etc1 = text(e, "u_etc1");
    return r;
}

}  // namespace

void TNY_buddy_results::PL_buddy_result(const QString& name, const QString& json) {
    if (name == u"KESTRUM_ADD_BUDDY") {
        if (contains_any(json, "success_create_group", "success_create_call_group"))
            PL_make_new_group(json);
        if (contains_any(json, "success_create_map", "success_create_call_map"))
            PL_make_new_user(json);
        PL_refresh_buddy(false);
    } else if (name == u"KESTRUM_EDIT_BUDDY") {
        if (contains_any(json, "success_update_group", "success_update_call_group"))
            PL_edit_group(json);
        if (contains_any(json, "success_change_order_group", "success_change_order_call_group")) {
            if (buddy) buddy->tree().BeginUpdate();
            if (ctx_.calls.buddy.refresh_user_buddy) ctx_.calls.buddy.refresh_user_buddy();
            if (buddy) buddy->tree().EndUpdate();
            TNY_buddy_requests(ctx_, search_).PL_delete_chat_group();
            PL_refresh_buddy(false);
        }
        if (contains_any(json, "success_change_group_map", "success_change_call_group_map")) {
            PL_change_user_group(json);
            PL_refresh_buddy(false);
        }
        if (contains_any(json, "success_update_contacts", "success_update_call_contacts"))
            PL_update_ext_user(json);
    } else if (name == u"KESTRUM_DEL_BUDDY") {
        if (contains_any(json, "success_delete_group", "success_delete_call_group"))
            PL_del_buddy_group(json);
        if (contains_any(json, "success_delete_map", "success_delete_call_map"))
            PL_del_buddy_user(json);
        PL_refresh_buddy(false);
    }
}

void TNY_buddy_results::PL_make_new_group(const QString& json) {
    const QJsonObject group = data_of(json).value(QLatin1String("group")).toObject();
    TNY_contacts_node* node = find_group(text(group, "g_id"));
    if (!node) return;
    node->Fcontacts_type = text(group, "upper_g_id").toUpper() == u"CALLADDRESS"
                               ? QStringLiteral("callAddress")
                               : QStringLiteral("chat");
    // The request side made the node; only its row is new.
    if (buddy && !node->Ftreenode)
        make_treeview_groupname(buddy, nullptr, node->Fcode, node, nullptr, node->Forder,
                                node->Fcaption);
}

void TNY_buddy_results::PL_make_new_user(const QString& json) {
    const QJsonObject data = data_of(json);
    const QString group_code = text(data, "g_id");
    QString ids;
    TNY_contacts_node* group = find_group(group_code);
    TOnTreeNode* group_row = row_of(group);
    TNY_contact_lookup lookup(ctx_, search_);
    const QString own = own_user_id();
    for (const QJsonValue& v : data.value(QLatin1String("users")).toArray()) {
        const TNY_contacts_user_data r = member_record(v.toObject(), group_code);
        if (!group || r.id.isEmpty()) continue;
        TNY_contacts_item* user = nullptr;
        if (r.gubun == u"0") {
            user = lookup.PL_get_contacts_item_userid(
                r.id, true, false, false, QStringLiteral("PL_make_new_user"), usc_id, false);
        } else {
            user = new TNY_contacts_item();
            user->assign_contacts(&r);
            register_contacts_item(user, false);
        }
        if (!user) continue;
        {
            TNY_registry_lock lock;
            const TNY_req_buddy_item* request = req_buddy_list().FindById(r.id);
            if (request && request->status != u"A")
                user->user_f_status = QStringLiteral("W");
            else if (!request && user->user_f_status != u"A" && r.id != own)
                user->user_f_status = QStringLiteral("W");
            if (r.id == own) user->user_f_status = QStringLiteral("A");
        }
        ids += r.id + QLatin1Char('|');
        // A member the request side showed already (an accepted buddy request adds its row as
        // it sends the change) keeps its one row.
        if (const TNY_contacts_node* known = group->find_user_id(r.id); known && row_of(known))
            continue;
        add_treeview_user_node(buddy, group_row, group, user, buddy_save, group_row != nullptr,
                               r.key);
    }
    if (group_row && buddy) {
        group_row->SetExpanded(true);
        calculate_online_treeview(buddy, group_row);
    }
    if (ctx_.calls.ns.register_friends && !ids.isEmpty()) ctx_.calls.ns.register_friends(ids);
}

void TNY_buddy_results::PL_edit_group(const QString& json) {
    const QJsonObject data = data_of(json);
    TNY_contacts_node* node = find_group(text(data, "g_id"));
    if (!node) return;
    const QString caption = text(data, "g_name");
    if (TOnTreeNode* row = row_of(node); row && buddy)
        modify_treeview_groupname(buddy, row, caption);
    else
        node->Fcaption = caption;
}

void TNY_buddy_results::PL_change_user_group(const QString& json) {
    const QJsonObject data = data_of(json);
    const QJsonArray keys = data.value(QLatin1String("addr_keys")).toArray();
    TNY_contacts_node* source = find_group(text(data, "g_id"));
    TNY_contacts_node* target = find_group(text(data, "target_group"));
    const bool pictures = config()->get_draw_user_buddy(0);
    for (const QJsonValue& k : keys) {
        const QString key = k.toString();
        if (!source || !target) continue;
        TNY_contacts_node* old = source->find_code_user(key);
        if (!old || !old->Fdata) continue;
        TNY_contacts_item* user = old->Fdata;
        TNY_tree_row* row = old->Ftreenode;
        const int level = old->Flevel;
        source->Delete(old);
        {
            TNY_registry_lock lock;
            user->Fcontacts_nodes.remove(old);
            if (user->user_gubun == u"4") user->user_group_code = target->Fcode;
        }
        old->Ftreenode = nullptr;  // the row moves on with the member
        delete old;
        auto* node = new TNY_contacts_node;
        {
            TNY_registry_lock lock;
            node->Fcaption = user->user_name;
            node->Fu_id = user->user_id;
            node->FImageIndex = user->user_state;
        }
        node->Fcode = key;
        node->Fdata = user;
        node->Fparent = target;
        node->Ftreenode = row;
        node->Flevel = level;
        if (!target->Add(node)) {
            add_log(QStringLiteral("PL_user_buddy_drag_drop - error(same group) : ") + key, 0);
            node->Ftreenode = nullptr;
            delete node;
            continue;
        }
        {
            TNY_registry_lock lock;
            user->Fcontacts_nodes.add(node);
        }
        if (TOnTreeNode* r = TNY_buddy_treeview::node_of(row); r && row_of(target)) {
            r->MoveTo(row_of(target), naAddChild);
            r->SetHeight(pictures ? 5 : 3);
        }
        target->Sort();
    }
    if (source && target && buddy) {
        if (TOnTreeNode* r = row_of(source)) calculate_online_treeview(buddy, r);
        if (TOnTreeNode* r = row_of(target)) calculate_online_treeview(buddy, r);
    }
}

void TNY_buddy_results::PL_update_ext_user(const QString& json) {
    const QJsonObject data = data_of(json);
    const QJsonObject info = data.value(QLatin1String("addr_info")).toObject();
    TNY_contacts_node* group = find_group(text(data, "g_id"));
    TNY_contacts_node* member = group ? group->find_code_user(text(info, "a_key")) : nullptr;
    if (!member || !member->Fdata) return;
    TNY_registry_lock lock;
    TNY_contacts_item* u = member->Fdata;
    u->user_id = text(info, "a_key");
    u->user_name = text(info, "u_name");
    u->user_paycl_name = text(info, "u_job_position");
    u->user_comp_name = TNY_search_text(text(info, "u_company_name"));
    u->user_group_name = TNY_search_text(text(info, "u_dept_name"));
    u->user_tel_mobile = text(info, "u_cel_phone");
    u->user_tel_office = text(info, "u_company_number");
    u->user_tel_fax = text(info, "u_fax_number");
    u->user_email = text(info, "u_email");
    u->user_memo = text(info, "u_etc1");
}

void TNY_buddy_results::PL_del_buddy_group(const QString& json) {
    const QJsonObject data = data_of(json);
    const QString upper = text(data.value(QLatin1String("delete_group")).toObject(), "upper_g_id");
    TNY_contacts_node* parent = find_group(upper);
    if (!parent) parent = self_tree_user_node;
    if (!parent) return;
    for (const QJsonValue& v : data.value(QLatin1String("delete_array")).toArray()) {
        TNY_contacts_node* node = parent->find_code(v.toString().remove(u'"'));
        if (!node) continue;
        if (TOnTreeNode* row = row_of(node); row && buddy) {
            delete_treeview_group(buddy, row, node->Fcode);
        } else if (TNY_contacts_node* p = node->Fparent) {
            free_group_node(node, p);
        }
    }
}

void TNY_buddy_results::PL_del_buddy_user(const QString& json) {
    const QJsonObject data = data_of(json);
    TNY_contacts_node* group = find_group(text(data, "g_id"));
    if (!group) return;
    bool removed = false;
    for (const QJsonValue& v : data.value(QLatin1String("addrs")).toArray()) {
        TNY_contacts_node* member = group->find_code_user(v.toString());
        if (!member || !member->Fdata) continue;
        group->delete_of_user_id(member->Fdata->user_id);
        removed = true;
    }
    if (removed && buddy)
        if (TOnTreeNode* row = row_of(group)) calculate_online_treeview(buddy, row);
}

void TNY_buddy_results::PL_refresh_buddy(bool refresh_all) {
    if (!buddy) return;
    TOnTreeview& tree = buddy->tree();
    tree.BeginUpdate();
    sort_treeview_by_kind(buddy);
    tree.EndUpdate();
    if (!refresh_all || !self_tree_user_node) return;
    const auto& top = self_tree_user_node->subitems();
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        if (TOnTreeNode* row = row_of(*it)) row->SetExpanded(true);
}
