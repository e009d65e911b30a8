// Group content fetched when a kind row of the buddy tree opens (6204, 6205), and the
// department-group list.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "model/contacts_node.h"
#include "model/ps_requests.h"
#include "model/user_names.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"
#include "trees/buddy_tree.h"
#include "trees/buddy_tree_values.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

namespace {

QString text_of(const QJsonObject& o, const char* key) {
    return contacts_text_of(o, QLatin1String(key));
}

int int_of(const QJsonObject& o, const char* key, int fallback) {
    return contacts_int_of(o, QLatin1String(key), fallback);
}

bool is_group(const QJsonObject& o) {
    const QString g = text_of(o, "gubun");
    return g == u"3" || g == u"4";
}

QString class_id_of(const QJsonObject& o) {
    const QString c = text_of(o, "c_id");
    return c.isEmpty() ? QStringLiteral("0") : c;
}

}  // namespace

bool TNY_buddy_tree::PL_get_user_buddy_tree(TNY_contacts_node* node) {
    if (!node) return false;
    return search_.PL_search_ps(6204, false, 0, false, {}, upict_none, {},
                                PL_create_contacts_tree_json(node->Fcontacts_type, node->Fcode));
}

bool TNY_buddy_tree::PL_get_user_buddy_tree_group(const QString& json) {
    if (json.isEmpty()) return false;
    return search_.PL_search_ps(6205, false, 0, false, {}, upict_none, {}, json);
}

void TNY_buddy_tree::PL_make_user_buddy_tree_server(TNY_contacts_node* node) {
    if (!node || !self_tree_user_node) return;
    const QJsonArray elements = QJsonDocument::fromJson(ps_last_user_buddy_tree.toUtf8())
                                    .object()
                                    .value(QLatin1String("data"))
                                    .toObject()
                                    .value(node->Fcode)
                                    .toArray();
    QStringList members;
    for (const QJsonValue& v : elements)
        if (text_of(v.toObject(), "gubun") == u"0") members << text_of(v.toObject(), "u_id");
    search_.PL_search_ps(PS_GET_USERS_REFRESH, true, 0, false, {}, upict_none, {},
                         members.join('|'));
    const auto c = config();
    TNY_buddy_tree_view* view = ctx_.buddy_view;
    TNY_contacts_node* kind_node = self_tree_user_node->find_code(node->Fcontacts_type);
    auto parent_of = [&](const QString& upper, bool group) -> TNY_contacts_node* {
        if (upper.isEmpty()) return self_tree_user_node;
        TNY_contacts_node* found =
            kind_node ? TNY_contacts_node::find_parent_node(kind_node, upper) : nullptr;
        if (found) return found;
        return group && kind_node ? kind_node : self_tree_user_node;
    };
    for (const QJsonValue& v : elements) {
        const QJsonObject e = v.toObject();
        const QString upper = text_of(e, "upper_g_id");
        if (is_group(e)) {
            TNY_contacts_node* parent = parent_of(upper, true);
            TNY_contacts_node* n = TNY_contacts_node::add_grop_node(
                text_of(e, "id"), text_of(e, "name"), buddy_save, parent, int_of(e, "g_depth", -1),
                int_of(e, "item_seq", 0), nullptr, false, false, false, text_of(e, "g_code"),
                class_id_of(e).toInt(), text_of(e, "org_code"));
            if (!n) continue;
            n->Fcontacts_type = node->Fcontacts_type;
            n->Fuser_cnt = int_of(e, "user_cnt", 0);
            if (view) n->Ftreenode = view->add_row(parent->Ftreenode, {}, 0, n, nullptr, 3);
            const QString g_code = text_of(e, "g_code");
            if (!ctx_.FC_dept_group_list.contains(g_code))
                ctx_.FC_dept_group_list.insert(
                    g_code, QStringList{text_of(e, "name"), class_id_of(e), text_of(e, "id"),
                                        text_of(e, "org_code")}
                                .join('|'));
        } else if (text_of(e, "gubun") == u"0") {
            TNY_registry_lock lock;
            TNY_contacts_item* user = find_contacts_item_of_id(text_of(e, "u_id"));
            if (!user) continue;
            TNY_contacts_node* parent = parent_of(upper, false);
            const QString name =
                get_user_display_name(*c, nullptr, user, user_name_kind(*c), false, false);
            TNY_contacts_node* n = TNY_contacts_node::add_grop_node(
                text_of(e, "id"), name, buddy_save, parent, int_of(e, "g_depth", -1),
                int_of(e, "item_seq", -1), user, false, false, true, {}, 0, {});
            if (!n || !view) continue;
            TNY_tree_row* row = view->add_row(parent->Ftreenode, name, user->user_state, nullptr,
                                              user, c->Env_view_use_pic ? 5 : 3);
            n->Ftreenode = row;
            n->Flevel = view->row_level(row);
            user->Ftreenode_items.add(row);
        }
    }
}

bool TNY_buddy_tree::PL_get_dept_group() {
    // The request runs on a pool task; its state (the event among it) outlives a time-out.
    struct Task {
        TNY_ps_event event;
        std::mutex m;
        bool done = false, ok = false;
        QString text;
    };
    auto task = std::make_shared<Task>();
    if (ctx_.calls.setup_ps_event) ctx_.calls.setup_ps_event(task->event);
    const QString json =
        PL_create_contacts_tree_json(QStringLiteral("dept"), QStringLiteral("dept"));
    start_in_pool(&dept_pool_, [task, json] {
        TNY_ps_packet_object client;
        task->event.bind(client, false);
        bind_ps_registry(client);
        client.Fcommand = 6204;
        client.Fsearch_condition = json;
        bool ok = false;
        try {
            ok = client.Execute() && !client.FOccursError;
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[PL_get_dept_group] error -> ") + QString::fromUtf8(e.what()),
                    1);
        }
        std::lock_guard g(task->m);
        task->event.Fnetwork_comp = nullptr;
        task->ok = ok;
        task->text = client.Fuser_contacts;
        task->done = true;
    });
    bool ok = false;
    delay_until(dept_wait_ms, {}, [&](const QString&) {
        std::lock_guard g(task->m);
        if (!task->done) return false;
        ok = task->ok;
        if (ok) ps_last_user_buddy_tree = task->text;
        return true;
    });
    return ok;
}

void TNY_buddy_tree::PL_read_dept_group() {
    const QJsonArray elements = QJsonDocument::fromJson(ps_last_user_buddy_tree.toUtf8())
                                    .object()
                                    .value(QLatin1String("data"))
                                    .toObject()
                                    .value(QLatin1String("dept"))
                                    .toArray();
    for (const QJsonValue& v : elements) {
        const QJsonObject e = v.toObject();
        if (!is_group(e)) continue;
        ctx_.FC_dept_group_list.insert(
            text_of(e, "g_code"),
            QStringList{text_of(e, "name"), class_id_of(e), text_of(e, "id")}.join('|'));
    }
}
