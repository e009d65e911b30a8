// The buddy tree's edit texts and the department-group answer.
#include "trees/buddy_tree_edits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <nlohmann/json.hpp>

#include "config/names_search.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_node.h"
#include "model/contacts_user_data.h"
#include "trees/tree_calls.h"

using ordered_json = nlohmann::ordered_json;

namespace {

// Turns edits of the contacts tree into JSON request texts and applies the answer to a department
// edit. The builders fill ordered_json objects, whose keys keep the order of assignment, and dump
// them to text; some also send it through the context, the others leave that to the caller. Adding
// departments takes two steps: the request leaves new nodes waiting in FC_add_dept_data, and
// PL_ns_edit_dept_contacts moves them into the model once the answer reports success.
// FC_dept_group_list holds the known departments, which keeps one from being requested twice, and
// FC_delete_buddy_node with FC_delete_buddy_gcode carry a pending deletion to its answer.
std::string utf8(const QString& text) {
    return text.toStdString();
}

std::string own_id() {
    return utf8(own_user_id());
}

QString dump(const ordered_json& j) {
    // An indent of -1 gives one compact line. With the replace handler, invalid UTF-8 becomes a
    // replacement character; the default handler would throw.
    return QString::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

ordered_json id_array(const QStringList& ids) {
    ordered_json a = ordered_json::array();
    for (const QString& id : ids) a.push_back(utf8(id));
    return a;
}

// Hands back the text whatever send_json_cmd reports, so a caller learns what was built, not
// whether it went out.
QString send(const TNY_trees_context& ctx, int command, const QString& text) {
    ctx.send_json_cmd(command, text);
    return text;
}

}  // namespace

// The tree as JSON text. The builders put it into "addr_contacts" as a string, so it travels
// escaped inside the outer JSON rather than as a nested object. Without a model it is an empty
// "chat" list, which keeps the field valid.
QString buddy_tree_edit_text() {
    if (self_tree_user_node) return self_tree_user_node->get_save_buddy_json();
    return QStringLiteral(R"({"chat":[]})");
}

QString PL_make_contacts_json_data(TNY_trees_context& ctx, const TNY_contacts_group_data& group) {
    ordered_json g = ordered_json::object();
    g["g_id"] = utf8(group.key);
    g["g_order"] = group.order;
    g["g_depth"] = group.depth;
    g["g_name"] = utf8(group.group_name);
    g["upper_g_id"] = utf8(group.par_key);
    ordered_json data = ordered_json::object();
    data["reg_u_id"] = own_id();
    data["group"] = std::move(g);
    data["addr_contacts"] = utf8(buddy_tree_edit_text());
    ordered_json j = ordered_json::object();
    j["type"] = "group";
    j["data"] = std::move(data);
    return send(ctx, kNsAddBuddy, dump(j));
}

QString PL_make_contacts_json_data(TNY_trees_context& ctx,
                                   const std::vector<const TNY_contacts_user_data*>& users,
                                   bool call_address) {
    ordered_json entries = ordered_json::array();
    QString group;
    for (const TNY_contacts_user_data* u : users) {
        if (!u) continue;
        // The request has a single "g_id", and the last non-null user sets it, so all users passed
        // in one call must belong to the same group.
        group = u->par_key;
        ordered_json e = ordered_json::object();
        e["a_key"] = utf8(u->key);
        e["u_order"] = u->order;
        e["u_gubun"] = utf8(u->gubun);
        e["u_id"] = utf8(u->id);
        entries.push_back(std::move(e));
    }
    // An empty list, or one of null pointers only, sends nothing and returns an empty text.
    if (entries.empty()) return {};
    ordered_json data = ordered_json::object();
    data["g_id"] = utf8(group);
    data["reg_u_id"] = own_id();
    data["users"] = std::move(entries);
    data["addr_contacts"] = utf8(buddy_tree_edit_text());
    ordered_json j = ordered_json::object();
    j["type"] = call_address ? "callMap" : "map";
    j["data"] = std::move(data);
    return send(ctx, kNsAddBuddy, dump(j));
}

// Builds the text without sending it. An empty ids list still gives a request, with an empty
// "addrs" array.
QString PL_make_contacts_delete_user_json_data(const QString& group_code, const QStringList& ids,
                                               bool call_address) {
    ordered_json data = ordered_json::object();
    data["reg_u_id"] = own_id();
    data["g_id"] = utf8(group_code);
    data["addrs"] = id_array(ids);
    data["addr_contacts"] = utf8(buddy_tree_edit_text());
    ordered_json j = ordered_json::object();
    j["type"] = call_address ? "callMap" : "map";
    j["data"] = std::move(data);
    return dump(j);
}

QString PL_make_contacts_delete_group_json_data(const QStringList& codes,
                                                const QString& parent_code, int order,
                                                bool call_address) {
    ordered_json data = ordered_json::object();
    data["reg_u_id"] = own_id();
    data["delete_array"] = id_array(codes);
    data["addr_contacts"] = utf8(buddy_tree_edit_text());
    // The list of pairs that each start with a string becomes a JSON object: {"upper_g_id": ...,
    // "g_order": ...}. The outer "delete_array" names the groups to delete, this one the parent
    // and the order given by the caller.
    data["delete_group"] = {{"upper_g_id", utf8(parent_code)}, {"g_order", order}};
    ordered_json j = ordered_json::object();
    j["type"] = call_address ? "callAll" : "all";
    j["data"] = std::move(data);
    return dump(j);
}

QString PL_make_contacts_edit_group_json_data(TNY_trees_context& ctx, const QString& group_code,
                                              const QString& name, bool call_address) {
    ordered_json data = ordered_json::object();
    data["g_name"] = utf8(name);
    data["g_id"] = utf8(group_code);
    data["reg_u_id"] = own_id();
    data["addr_contacts"] = utf8(buddy_tree_edit_text());
    ordered_json j = ordered_json::object();
    j["type"] = call_address ? "callGroupName" : "groupName";
    j["data"] = std::move(data);
    return send(ctx, kNsEditBuddy, dump(j));
}

// Asks for a group to take the place of another. Only the order of target is read, and neither
// node is changed here, so the model keeps its old order after the call.
QString PL_make_contacts_change_group_order_json_data(TNY_trees_context& ctx,
                                                      const TNY_contacts_node* moved,
                                                      const TNY_contacts_node* target) {
    if (!moved || !target) return {};
    const char* type = moved->Fcontacts_type == u"callAddress" ? "callGroupOrder" : "groupOrder";
    QString upper = moved->Fparent ? moved->Fparent->Fcode : QString();
    // A group without a parent, or whose parent has no code, is reported as lying under "chat".
    if (upper.isEmpty()) upper = QStringLiteral("chat");
    ordered_json data = ordered_json::object();
    data["select_group"] = {
        {"g_id", utf8(moved->Fcode)}, {"upper_g_id", utf8(upper)}, {"g_order", moved->Forder}};
    data["target_order"] = target->Forder;
    data["reg_u_id"] = own_id();
    // Order changes send the type word here instead of the tree text that the add, delete and
    // rename requests carry.
    data["addr_contacts"] = type;
    ordered_json j = ordered_json::object();
    j["type"] = type;
    j["data"] = std::move(data);
    const QString text = dump(j);
    add_log(QStringLiteral("[PL_make_contacts_change_group_order_json_data] ") + text, 0);
    return send(ctx, kNsEditBuddy, text);
}

QString PL_make_contacts_change_user_group_json_data(TNY_trees_context& ctx,
                                                     const QString& source_code,
                                                     const QString& target_code,
                                                     const QStringList& ids) {
    // With nobody to move, nothing is sent and the text is empty.
    if (ids.isEmpty()) return {};
    ordered_json data = ordered_json::object();
    data["reg_u_id"] = own_id();
    data["target_group"] = utf8(target_code);
    data["g_id"] = utf8(source_code);
    data["addr_keys"] = id_array(ids);
    data["addr_contacts"] = "mapCode";
    ordered_json j = ordered_json::object();
    j["type"] = "mapCode";
    j["data"] = std::move(data);
    return send(ctx, kNsEditBuddy, dump(j));
}

QString PL_del_contacts_tree_json(const QString& code) {
    ordered_json j = ordered_json::object();
    // "groups" is an array even for the single code, the same key under which the create request
    // lists its groups.
    j["data"] = {{"u_id", own_id()}, {"groups", id_array({code})}};
    j["type"] = "d";
    return dump(j);
}

QString new_buddy_group_code() {
    return own_user_id() + get_utc_now_stamp(true);
}

// The index keeps codes made under the same stamp apart. It is padded to at least three digits: 7
// gives "007", 1000 stays "1000". The arg() call applies to the last literal alone, so a percent
// sign in the user id is left untouched.
QString new_dept_group_code(int index) {
    return own_user_id() + QLatin1Char('_') + get_utc_now_stamp(false) +
           QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
}

TNY_contacts_user_data new_buddy_member(const TNY_contacts_node& group, const QString& user_id) {
    TNY_contacts_user_data r;
    // bounded(999) yields 0 to 998, unpadded, so the key's length varies.
    r.key = QStringLiteral("ADR_%1%2")
                .arg(get_utc_now_stamp(false))
                .arg(QRandomGenerator::global()->bounded(999));
    r.gubun = QStringLiteral("0");
    r.id = user_id;
    // The order is the group's count before the member joins: with a count of 4 the member gets 4.
    // The record is only filled here; adding it to the group is up to the caller.
    r.order = group.count();
    r.depth = group.Flevel + 1;
    r.par_key = group.Fcode;
    return r;
}

QString PL_add_contacts_tree_json(TNY_trees_context& ctx, const QStringList& lines,
                                  int first_order) {
    // Every entry is read before any is taken: a bad number refuses the list as a whole, so no
    // department enters the list as known without having been sent.
    struct Entry {
        int index;
        QString dept, name, org;
        int class_id, count;
    };
    std::vector<Entry> fresh;
    QSet<QString> seen;
    for (int i = 0; i < lines.size(); ++i) {
        const QString dept = lines[i].section(u'=', 0, 0);
        // A line reads dept=name|class|org|count: "D1=Sales|2|O9|14" gives D1, Sales, 2, O9 and
        // 14. Only the first '=' separates, so a later one stays in the name.
        const QStringList v = lines[i].section(u'=', 1).split(u'|');
        bool class_ok = false, count_ok = false;
        const int class_id = v.value(1).toInt(&class_ok);
        const int count = v.value(3).toInt(&count_ok);
        // A missing field reads as an empty string, which is no number either, so a line cut short
        // also refuses the list. The check precedes the duplicate test, so even an already known
        // department must have valid numbers.
        if (!class_ok || !count_ok) {
            add_log(QStringLiteral("[PL_add_contacts_tree_json] not a number: ") + lines[i], 1);
            return {};
        }
        // Skips departments known from earlier as well as repeats within this list.
        if (ctx.FC_dept_group_list.contains(dept) || seen.contains(dept)) continue;
        seen.insert(dept);
        fresh.push_back({i, dept, v.value(0), v.value(2), class_id, count});
    }
    // An empty result thus means either a refused list or nothing new; only the refusal is logged.
    if (fresh.empty()) return {};
    ordered_json groups = ordered_json::array();
    for (const Entry& e : fresh) {
        const QString code = new_dept_group_code(e.index);
        std::unique_ptr<TNY_contacts_node, TNY_trees_context::NodeFree> node(new TNY_contacts_node);
        node->Fgroup = true;
        node->Fcaption = e.name;
        node->Fcode = code;
        node->Fgcode = e.dept;
        node->Fseq2 = e.class_id;
        node->Fcontacts_type = QStringLiteral("dept");
        node->Flevel = 1;
        node->Forg_code = e.org;
        node->Fuser_cnt = e.count;
        // The node waits here until the answer arrives; its level of 1 is provisional and is set
        // again once it gets a parent.
        ctx.FC_add_dept_data.push_back(std::move(node));
        // The stored order differs from the input line: name, class, new group code, count, as in
        // "Sales|2|code|14".
        ctx.FC_dept_group_list.insert(
            e.dept,
            QStringList{e.name, QString::number(e.class_id), code, QString::number(e.count)}.join(
                u'|'));
        ordered_json g = ordered_json::object();
        g["g_name"] = utf8(e.name);
        g["g_id"] = utf8(code);
        g["c_id"] = e.class_id;
        g["g_code"] = utf8(e.dept);
        g["g_order"] = first_order + e.index;
        g["org_code"] = utf8(e.org);
        groups.push_back(std::move(g));
    }
    ordered_json j = ordered_json::object();
    j["data"] = {{"u_id", own_id()}, {"groups", std::move(groups)}};
    j["type"] = "c";
    return dump(j);
}

bool PL_save_user_buddy_tree_dept(TNY_trees_context& ctx, const QStringList& lines) {
    if (lines.isEmpty()) return false;
    // Frees nodes left from an earlier pick, so the next success answer adds only the departments
    // of this one.
    ctx.FC_add_dept_data.clear();
    // The size is read before the builder inserts its entries: with 5 known departments the first
    // order is 4.
    const QString text =
        PL_add_contacts_tree_json(ctx, lines, int(ctx.FC_dept_group_list.size()) - 1);
    if (text.isEmpty()) return false;
    return ctx.send_json_cmd(kNsEditDeptContacts, text);
}

namespace {

// The first top-level group of the department kind that the buddy tree shows.
TNY_contacts_node* shown_dept_group() {
    if (!self_tree_user_node) return nullptr;
    // A set Ftreenode means the group has a row, which the new rows need as their parent.
    for (TNY_contacts_node* n : self_tree_user_node->subitems())
        if (n->Fgroup && n->Ftreenode && n->Fcontacts_type == u"dept") return n;
    return nullptr;
}

void hint(const TNY_trees_context& ctx, int text) {
    if (ctx.calls.notice.show_notice) ctx.calls.notice.show_notice(dictionary_text(text), {}, 3000);
}

}  // namespace

// Applies the server's answer to a department create or delete. Text that does not parse gives an
// empty type and takes the last branch, like any other unexpected answer.
void PL_ns_edit_dept_contacts(TNY_trees_context& ctx, const QString& json) {
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString type = o.value(QLatin1String("type")).toString();
    if (type == u"success_create_dept") {
        TNY_contacts_node* parent = shown_dept_group();
        if (parent && ctx.buddy_view) {
            // The nodes join the model under the department group: the rows point at them, so
            // they live as long as the tree does, not until the next pick replaces the list.
            for (auto& pending : ctx.FC_add_dept_data) {
                TNY_contacts_node* node = pending.get();
                node->Fparent = parent;
                // Replaces the provisional level: below a group on level 1 the node gets 2.
                node->Flevel = parent->Flevel + 1;
                // A refused node stays with its unique_ptr and is freed by the clear below.
                if (!parent->Add(node)) continue;
                // Ownership passes to the parent only after Add accepted the node; keeping it here
                // as well would free it twice.
                pending.release();
                const QString text = QStringLiteral("%1 (%2)")
                                         .arg(get_multi_lang_name(node->Fcaption))
                                         .arg(node->Fuser_cnt);
                node->Ftreenode =
                    ctx.buddy_view->add_row(parent->Ftreenode, text, 0, node, nullptr, 3);
            }
        }
        // Released entries are null by now, so this frees only the nodes that did not join, which
        // is all of them when no department group is shown.
        ctx.FC_add_dept_data.clear();
        hint(ctx, 10000054);
    } else if (type == u"success_delete_dept") {
        if (TNY_contacts_node* node = ctx.FC_delete_buddy_node) {
            ctx.FC_dept_group_list.remove(ctx.FC_delete_buddy_gcode);
            // Copied before the row is deleted, so the call gets a code that does not depend on
            // the node staying alive.
            const QString dept = node->Fgcode;
            // Reset before the call, so the context no longer points at the node while its row is
            // being removed.
            ctx.FC_delete_buddy_node = nullptr;
            if (ctx.calls.buddy.delete_group_row) ctx.calls.buddy.delete_group_row(node, dept);
            ctx.FC_delete_buddy_gcode.clear();
        }
        hint(ctx, 10000055);
    } else {
        // Any other answer drops the pending code from the known departments and reloads the buddy
        // tree instead of patching it.
        ctx.FC_dept_group_list.remove(ctx.FC_delete_buddy_gcode);
        if (ctx.calls.buddy.refresh_user_buddy) ctx.calls.buddy.refresh_user_buddy();
    }
}
