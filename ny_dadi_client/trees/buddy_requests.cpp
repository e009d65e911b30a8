// Buddy requests, their alerts, the pending check and the default group.
#include "trees/buddy_requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/contacts_user_data.h"
#include "model/ps_requests.h"
#include "model/user_names.h"
#include "trees/buddy_tree_edits.h"
#include "trees/buddy_tree_values.h"
#include "trees/contact_lookup.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

using ordered_json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The text is one line with its keys in the order they were set. Invalid UTF-8 is replaced instead
// of making dump throw.
QString dump(const ordered_json& j) {
    return QString::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Malformed text, or JSON that is not an object, gives an empty object, so the handlers see absent
// fields rather than an error.
QJsonObject parse(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

QString text_of(const QJsonObject& o, const char* key) {
    return contacts_text_of(o, QLatin1String(key));
}

int int_of(const QJsonObject& o, const char* key) {
    return contacts_int_of(o, QLatin1String(key), -1);
}

QString with_name(int text, const QString& name) {
    return fill_text_argument(dictionary_text(text), name);
}

// The ids of the users the buddy tree shows a row for.
void shown_user_ids(const TNY_contacts_node* n, QSet<QString>& ids) {
    for (const TNY_contacts_node* child : n->subitems()) {
        if (child->Fgroup)
            shown_user_ids(child, ids);
        else if (child->Ftreenode && child->Fdata)
            ids.insert(child->Fdata->user_id);
    }
}

// The model node of a user somewhere in the buddy tree.
TNY_contacts_node* user_node(const QString& user_id) {
    return self_tree_user_node ? self_tree_user_node->find_user_id(user_id) : nullptr;
}

}  // namespace

TNY_req_buddy_list& req_buddy_list() {
    // Made at the first call and shared by the request alert, the response alert and the pending
    // check, which empties and refills it.
    static TNY_req_buddy_list list;
    return list;
}

void TNY_buddy_requests::PL_send_ebron_buddy_request(
    const std::vector<const TNY_contacts_user_data*>& members) {
    QSet<QString> shown;
    if (self_tree_user_node) shown_user_ids(self_tree_user_node, shown);
    const QString own = own_user_id();
    ordered_json receivers = ordered_json::array();
    QString group;
    for (const TNY_contacts_user_data* m : members) {
        // With own id 7, a row for 12, and members 7, 12 and 15, only 15 is asked.
        if (!m || m->id == own || shown.contains(m->id)) continue;
        receivers.push_back(utf8(m->id));
        // One request carries one g_id, set by the last member kept, so a call must pass members
        // of a single group, as PL_add_users_to_buddy_group does.
        group = m->par_key;
    }
    if (receivers.empty()) {
        add_log(QStringLiteral(
                    "PL_send_ebron_buddy_request : No targets found (All duplicated or self)."),
                0);
        return;
    }
    ordered_json j = ordered_json::object();
    j["sender_id"] = utf8(own);
    j["receiver_ids"] = std::move(receivers);
    j["g_id"] = utf8(group);
    const QString text = dump(j);
    add_log(QStringLiteral("PL_send_ebron_buddy_request req"), 0);
    add_log(text, 0);
    ctx_.send_json_cmd(kNsBuddyRequest, text);
}

void TNY_buddy_requests::PL_recv_ebron_buddy_request_alert(const QString& json) {
    const QJsonObject o = parse(json);
    const QString sender = text_of(o, "sender_id");
    const QString group = text_of(o, "g_id");
    const int request_id = int_of(o, "request_id");
    TNY_contact_lookup lookup(ctx_, search_);
    TNY_contacts_item* user = lookup.PL_get_contacts_item_userid(
        sender, true, false, false, QStringLiteral("PL_recv_ebron_buddy_request_alert"), usc_id,
        false);
    if (!user) return;
    TNY_req_buddy_list& list = req_buddy_list();
    add_log(QStringLiteral("[PL_recv_ebron_buddy_request_alert] count - %1").arg(list.Count()), 0);
    // A sender already in the list, whatever the status there, does not bring up the question
    // again.
    if (list.FindById(sender)) return;
    auto item = std::make_unique<TNY_req_buddy_item>();
    QString name;
    {
        // The fields are copied under the registry lock, and the lock ends with this block, so it
        // is not held while the question is on screen.
        TNY_registry_lock lock;
        item->user_id = user->user_id;
        item->user_name = name = user->user_name;
        item->comp_name = user->user_comp_name;
        item->group_name = user->user_group_name;
    }
    item->status = QStringLiteral("W");
    item->req_id = request_id;
    item->g_id = group;
    TNY_req_buddy_item* listed = item.get();
    if (!list.AddReqItem(std::move(item))) return;
    const TNY_buddy_request_calls& calls = ctx_.calls.requests;
    const bool accepted =
        calls.confirm && calls.confirm(with_name(8100002, get_multi_lang_name(name)),
                                       dictionary_text(8100003), dictionary_text(8100004));
    // A refusal sends no answer to the server and leaves the entry at W; the same happens when no
    // confirm call is set.
    if (!accepted) return;
    listed->status = QStringLiteral("A");
    PL_send_ebron_buddy_response(sender, group, true, request_id, QStringLiteral("A"));
    if (ctx_.calls.notice.show_notice)
        ctx_.calls.notice.show_notice(with_name(8100015, name), dictionary_text(91739), 3000);
}

void TNY_buddy_requests::PL_send_ebron_buddy_response(const QString& requester,
                                                      const QString& group_key, bool add_buddy,
                                                      int request_id, const QString& status) {
    ordered_json j = ordered_json::object();
    // The answer keeps the roles of the request: sender_id is the person who asked, receiver_id
    // the own user, although the own user sends it.
    j["sender_id"] = utf8(requester);
    j["receiver_id"] = utf8(own_user_id());
    j["g_id"] = utf8(group_key);
    j["status"] = utf8(status);
    j["request_id"] = request_id;
    ctx_.send_json_cmd(kNsBuddyResponse, dump(j));
    // With add_buddy the requester also joins the local default group, when there is one, without
    // waiting for the server.
    if (add_buddy) PL_add_buddy_user(requester);
}

void TNY_buddy_requests::PL_recv_ebron_buddy_response_alert(const QString& json) {
    const QJsonObject o = parse(json);
    const QString receiver = text_of(o, "receiver_id");
    const QString status = text_of(o, "status");
    // Only an acceptance goes further; any other status leaves the list and the tree as they are.
    if (status != u"A") return;
    auto item = std::make_unique<TNY_req_buddy_item>();
    item->user_id = receiver;
    item->status = status;
    item->req_id = int_of(o, "request_id");
    item->g_id = text_of(o, "g_id");
    req_buddy_list().AddReqItem(std::move(item));
    TNY_contacts_node* node = user_node(receiver);
    // The tree's own item is preferred; a receiver without a node there, or with a node lacking
    // data, is looked up by id instead.
    TNY_contacts_item* user =
        node && node->Fdata ? node->Fdata : find_contacts_item_of_id(receiver);
    if (user) {
        QString name;
        {
            TNY_registry_lock lock;
            user->user_f_status = status;
            name = get_user_display_name(nullptr, user, 2, false, false);
        }
        // Ids copied by a drop wait in FC_edit_buddy_list. The first acceptance takes the id out
        // silently, so a later one from the same person raises the alert.
        if (FC_edit_buddy_list.contains(receiver)) {
            add_log(QStringLiteral("[PL_recv_ebron_buddy_response_alert] - FC_edit_buddy_list - "
                                   "count - %1")
                        .arg(FC_edit_buddy_list.size()),
                    0);
            FC_edit_buddy_list.removeAll(receiver);
        } else if (ctx_.calls.requests.alert) {
            ctx_.calls.requests.alert(dictionary_text(8100019), name + dictionary_text(8100020),
                                      user);
        }
    }
    if (ctx_.calls.buddy.repaint) ctx_.calls.buddy.repaint();
}

void TNY_buddy_requests::PL_data_velmor_buddy_request_check() {
    // While a build runs the model is not there yet (a first login) or about to be replaced:
    // the build's end makes the default group and takes the chat node's rows out.
    if (ctx_.build_running) {
        ctx_.default_group_after_build = true;
    } else {
        // Before the chat rows go: the new group takes its order from the chat node's count.
        PL_make_default_group();
        PL_delete_chat_group();
    }
    ordered_json query = ordered_json::object();
    query["receiver_id"] = utf8(own_user_id());
    query["gubun"] = "1";
    query["view_row"] = "1000";
    query["page"] = "1";
    const QString text = dump(query);
    add_log(QStringLiteral("PL_buddy_request_check req"), 0);
    add_log(text, 0);
    TNY_ps_event event;
    if (ctx_.calls.setup_ps_event) ctx_.calls.setup_ps_event(event);
    bool ok = false;
    // A throw is logged below and leaves ok false, so a failed query ends the check with the old
    // request list untouched.
    try {
        ok = search_ps_data(kPsBuddyRequestList, event, false, nullptr, nullptr, upict_none, {},
                            text);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_buddy_request_check] error -> ") + QString::fromUtf8(e.what()),
                1);
    }
    if (!ok) return;
    add_log(QStringLiteral("PL_buddy_request_check result"), 3);
    add_log(ps_last_buddy_request_list, 3);
    const QJsonDocument doc = QJsonDocument::fromJson(ps_last_buddy_request_list.toUtf8());
    // Checked before Clear, so an unreadable answer keeps the old list, while a valid empty array
    // empties it.
    if (!doc.isArray()) {
        add_log(QStringLiteral("[PL_buddy_request_check] Response is not JSON array"), 1);
        return;
    }
    TNY_req_buddy_list& list = req_buddy_list();
    list.Clear();
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        auto item = std::make_unique<TNY_req_buddy_item>();
        item->user_id = text_of(o, "sender_id");
        item->user_name = text_of(o, "user_name");
        item->comp_name = text_of(o, "user_comp_name");
        item->group_name = text_of(o, "user_group_name");
        item->status = text_of(o, "status");
        item->g_id = text_of(o, "g_id");
        item->req_id = int_of(o, "request_id");
        list.AddReqItem(std::move(item));
    }
    search_.PL_search_ps(6005, false, 0, false, {}, upict_none, {}, list.GetAllUserIds());
    const int waiting = list.GetWaitCount();
    if (waiting <= 0) return;
    const TNY_buddy_request_calls& calls = ctx_.calls.requests;
    // With 3 waiting, the question shows 3 in text 8100018; the request page opens only on a yes.
    if (calls.ask &&
        calls.ask(with_name(8100018, QString::number(waiting)), dictionary_text(90978),
                  dictionary_text(90979)) &&
        calls.show_request_page)
        calls.show_request_page();
}

TNY_contacts_node* TNY_buddy_requests::default_group(bool level0_only) const {
    if (!self_tree_user_node) return nullptr;
    // The group is recognised by its caption, not by a key, so PL_make_default_group must name it
    // with this same text.
    const QString caption = dictionary_text(8100014);
    if (TNY_contacts_node* g = self_tree_user_node->find_group_node(caption, 0)) return g;
    // Level 1 is tried only for callers that pass false: making the group accepts either level as
    // already there, while adding a buddy wants level 0.
    return level0_only ? nullptr : self_tree_user_node->find_group_node(caption, 1);
}

bool TNY_buddy_requests::PL_make_default_group() {
    if (!self_tree_user_node || default_group(false)) return true;
    const TNY_contacts_node* chat = self_tree_user_node->find_code(QStringLiteral("chat"));
    if (!chat) return true;
    TNY_contacts_group_data group;
    group.key = own_user_id() + get_utc_now_stamp(true);
    group.order = chat->count();
    // The record puts the group at depth 1 under chat, but the local node below is made without a
    // parent at depth 0 and moved first, where default_group(true) finds it.
    group.depth = 1;
    group.group_name = dictionary_text(8100014);
    group.par_key = QStringLiteral("chat");
    PL_make_contacts_json_data(ctx_, group);
    // First, as the next login's tree lists it.
    if (TNY_contacts_node* node =
            TNY_contacts_node::add_grop_node(group.key, group.group_name, buddy_save, nullptr, 0,
                                             group.order, nullptr, true, false, false, {}, 0, {}))
        node->MoveFirst();
    return true;
}

bool TNY_buddy_requests::PL_delete_chat_group() {
    if (!self_tree_user_node) return true;
    // Set even when no chat node or row is there, so the flag does not tell that a row was
    // removed.
    ctx_.chat_group_dropped = true;
    TNY_contacts_node* chat = self_tree_user_node->find_code(QStringLiteral("chat"));
    if (chat && chat->Ftreenode && ctx_.calls.buddy.delete_group_row)
        ctx_.calls.buddy.delete_group_row(chat, chat->Fcode);
    return true;
}

bool TNY_buddy_requests::PL_add_buddy_user(const QString& ids, bool test_add) {
    TNY_contacts_node* group = default_group(true);
    // Only a test_add stops without a group. Otherwise the loop still marks each known user as
    // accepted, and makes no node or record.
    if (test_add && !group) return false;
    std::vector<TNY_contacts_user_data> records;
    // Ids are split at the bar and empty parts skipped: "12||15|" gives 12 and 15.
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts)) {
        TNY_contacts_item* user = find_contacts_item_of_id(id);
        if (!user) continue;
        QString name;
        int state = 0;
        {
            TNY_registry_lock lock;
            if (!test_add) user->user_f_status = QStringLiteral("A");
            name = user->user_name;
            state = user->user_state;
        }
        if (!group) continue;
        TNY_contacts_user_data r = new_buddy_member(*group, id);
        // Node and record share key, depth and order, so the local tree matches what is put into
        // the JSON.
        TNY_contacts_node* node = TNY_contacts_node::add_grop_node(
            r.key, name, buddy_save, group, r.depth, r.order, user, false, false, false, {}, 0, {});
        // Without a view or a group row the user gets no row now, but the node and the record are
        // still kept.
        if (node && ctx_.buddy_view && group->Ftreenode) {
            TNY_tree_row* row = ctx_.buddy_view->add_row(group->Ftreenode, name, state, nullptr,
                                                         user, config()->Env_view_use_pic ? 5 : 3);
            // Node and user both have to know the row; the user holds a collection, as one person
            // can have rows in several groups. The lock covers only the change to the shared user
            // item.
            node->Ftreenode = row;
            TNY_registry_lock lock;
            user->Ftreenode_items.add(row);
        }
        records.push_back(std::move(r));
    }
    if (ctx_.calls.buddy.add_spacer_row) ctx_.calls.buddy.add_spacer_row();
    if (self_tree_user_node) self_tree_user_node->SortAll();
    std::vector<const TNY_contacts_user_data*> list;
    // Pointers are taken after the loop, since records may move its elements while it grows.
    for (const TNY_contacts_user_data& r : records) list.push_back(&r);
    PL_make_contacts_json_data(ctx_, list, false);
    return true;
}
