// Collecting the people of chosen tree rows.
#include "trees/dest_lists.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <exception>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "treenodes/tree_nodes.h"

namespace {

constexpr int kStateOffline = 9;

// Gathers the people of one call. The own id and the chat setting are read once at construction,
// so the whole run is judged by the same values. Entries go straight into the caller's vector,
// which is why people collected before an exception are still returned.
class TCollector {
public:
    TCollector(const QString& filter, std::vector<TNY_contacts_item*>& out)
        : filter_(filter),
          out_(out),
          self_(own_user_id()),
          all_online_(config()->Env_chat_all_online) {}

    // Tests the person against the filter without adding him, and leaves the exclusion of
    // address-book and pending entries to the callers. With "no_offline" a person in state 9 fails
    // and one in state 2 passes, unless it is the user himself. A filter text not named here falls
    // through to true.
    bool passes(const TNY_contacts_item& u) const {
        const bool self = u.user_id.compare(self_, Qt::CaseInsensitive) == 0;
        if (filter_ == u"online") return is_chat_state(all_online_, u.user_state);
        if (filter_ == u"online or noself")
            return !self && is_chat_state(all_online_, u.user_state);
        if (filter_ == u"no_offline") return !self && u.user_state != kStateOffline;
        return true;
    }
    // Keeps the first entry met for an id and ignores later ones, so the order of calls is the
    // order of the result. Ids are compared exactly here, while the own id is compared without
    // regard to case. Null is ignored.
    void add(TNY_contacts_item* u) {
        if (!u || taken_.contains(u->user_id)) return;
        taken_.insert(u->user_id);
        out_.push_back(u);
    }
    [[nodiscard]] bool is_self(const TNY_contacts_item& u) const {
        return u.user_id.compare(self_, Qt::CaseInsensitive) == 0;
    }
    // Walks the group depth first, so the people of a subgroup come at the place of its row. An
    // empty subgroup adds nothing. The pending and birthday tests made for a chosen person row are
    // not made for people reached this way.
    void group(const TOnTreeNode* row) {
        for (int i = 0; i < row->Count(); ++i) {
            const TOnTreeNode* child = row->Item(i);
            TNY_contacts_item* u = TNY_buddy_treeview::node_user(child);
            if (!u) {
                if (child->HasChildren()) group(child);
            } else if (u->user_gubun != u"4" && passes(*u)) {
                add(u);
            }
        }
    }

private:
    const QString& filter_;
    std::vector<TNY_contacts_item*>& out_;
    QSet<QString> taken_;
    const QString self_;
    const bool all_online_;
};

// A row that carries a person is never the group itself, even when it also has a group. Null gives
// false, so the parent of a top row can be passed unchecked.
bool is_chat_bot_group(const TOnTreeNode* row) {
    const TNY_contacts_node* g = row ? TNY_buddy_treeview::node_group(row) : nullptr;
    return g && !TNY_buddy_treeview::node_user(row) && g->Fcode == velmor_sys_chat_bot;
}

}  // namespace

std::vector<TNY_contacts_item*> PL_make_dest_list(const QString& filter,
                                                  const std::vector<const TOnTreeNode*>& rows) {
    std::vector<TNY_contacts_item*> out;
    TCollector collect(filter, out);
    const bool several = rows.size() >= 2;
    for (const TOnTreeNode* row : rows) {
        if (!row) continue;
        TNY_contacts_item* u = TNY_buddy_treeview::node_user(row);
        // A person is judged by his direct parent row, a group by itself. With a single chosen row
        // the test is skipped, so the chat-bot group alone still gives its people.
        if (several && (u ? is_chat_bot_group(row->Parent()) : is_chat_bot_group(row))) continue;
        if (!u) {
            if (row->HasChildren() || is_group_treenode(row)) collect.group(row);
            continue;
        }
        if (u->user_gubun == u"4" || u->user_f_status == u"W") continue;
        if (!collect.passes(*u) || u->user_id == velmor_sys_birthday) continue;
        collect.add(u);
    }
    return out;
}

// One shared set of calls, made on first use: whoever fills it and the collectors that read it
// reach the same object through this function.
TNY_dest_list_calls& dest_list_calls() {
    static TNY_dest_list_calls calls;
    return calls;
}

// ---- buddy rows -----------------------------------------------------------------------------

namespace {

constexpr int kStateOnline = 2;

// The same exclusions as for a chosen person row in PL_make_dest_list, but take_buddy_row applies
// them at every depth, to members of walked groups too.
bool is_buddy_person(const TNY_contacts_item& u) {
    return u.user_gubun != u"4" && u.user_f_status != u"W" && u.user_id != velmor_sys_birthday;
}

// A buddy row: a person is taken, a group walked, an empty group queued as "<kind>|<code>"
// under its own kind.
void take_buddy_row(const TOnTreeNode* row, TCollector& collect, QStringList& queued) {
    if (TNY_contacts_item* u = TNY_buddy_treeview::node_user(row)) {
        if (is_buddy_person(*u)) collect.add(u);
    } else if (row->HasChildren()) {
        for (int i = 0; i < row->Count(); ++i) take_buddy_row(row->Item(i), collect, queued);
    } else if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(row)) {
        // The kind is not checked here; PL_buddy_dest_json later drops kinds it does not know. The
        // duplicate test matters when a group is chosen along with its parent, since both ways
        // lead to the same pair.
        const QString pair = g->Fcontacts_type + u'|' + g->Fcode;
        if (!queued.contains(pair)) queued << pair;
    }
}

}  // namespace

// Turns the queued pairs into one request. {"coop|12", "share|7", "coop|15"} gives data with coop
// ["12","15"] and share ["7"], plus the own id as reg_u_id. Without a code of a known kind the
// result is empty, which tells the caller to send nothing.
QString PL_buddy_dest_json(const QStringList& queued, bool all_groups) {
    QJsonObject data;
    bool any = false;
    for (const char* kind : {"coop", "agile", "share"}) {
        QJsonArray codes;
        for (const QString& pair : queued) {
            // The cut is at the first bar, so a code that contains a bar itself stays whole.
            const qsizetype bar = pair.indexOf(u'|');
            if (pair.left(bar).compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
                codes.append(pair.mid(bar + 1));
        }
        if (codes.isEmpty()) continue;
        data.insert(QLatin1String(kind), codes);
        any = true;
    }
    if (!any) return {};
    data.insert(QStringLiteral("reg_u_id"), own_user_id());
    const QJsonObject request{{QStringLiteral("data"), data},
                              {QStringLiteral("type"), QLatin1String(all_groups ? "all" : "one")}};
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

// Works in two stages: people found in the tree first, then the server's members of the queued
// empty groups. Both go through the same collector, so a member already taken from the tree keeps
// his earlier place and does not come twice.
std::vector<TNY_contacts_item*> PL_make_buddy_dest_list(const std::vector<const TOnTreeNode*>& rows,
                                                        bool all_groups) {
    std::vector<TNY_contacts_item*> out;
    TCollector collect(QStringLiteral("all"), out);
    QStringList queued;
    try {
        // Only the chosen rows are taken backwards; the rows inside a group keep their tree order.
        // An exception ends the walk, but the groups queued until then are still asked below.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (*it) take_buddy_row(*it, collect, queued);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_make_dest_list] ") + QString::fromUtf8(e.what()), 1);
    }
    const QString json = PL_buddy_dest_json(queued, all_groups);
    TNY_dest_list_calls& calls = dest_list_calls();
    if (json.isEmpty() || !calls.buddy_group_members) return out;
    add_log(json, 0);
    const QString answer = calls.buddy_group_members(json);
    QStringList ids;
    // Each step of the chain gives an empty value when the part is missing or of another type, so
    // an empty or malformed answer ends as an empty list and the tree's people are returned.
    const QJsonArray users = QJsonDocument::fromJson(answer.toUtf8())
                                 .object()
                                 .value(QLatin1String("data"))
                                 .toObject()
                                 .value(QLatin1String("users"))
                                 .toArray();
    for (const QJsonValue& v : users) {
        // Ids may come as text or as JSON numbers: 4711 becomes "4711" and is then treated like
        // any other id.
        const QString id = v.isString() ? v.toString() : QString::number(v.toInteger());
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    }
    if (ids.isEmpty()) return out;
    // This must come before the look-up below, which reads the registry and skips ids without an
    // entry there.
    if (calls.search_users) calls.search_users(ids.join(u'|'));
    for (const QString& id : ids)
        if (TNY_contacts_item* u = find_contacts_item_of_id(id)) collect.add(u);
    return out;
}

// ---- organisation rows ----------------------------------------------------------------------

int org_users_command(const QString& filter) {
    if (filter == u"online" || filter == u"online or noself") return 6017;
    if (filter == u"no_offline") return 6018;
    return 6015;
}

std::vector<TNY_contacts_item*> PL_make_org_dest_list(const TNY_org_dest_args& args,
                                                      const std::vector<const TOnTreeNode*>& rows) {
    const bool no_top = config()->Env_org_group_no_topnode;
    std::vector<const TOnTreeNode*> taken;
    for (const TOnTreeNode* row : rows) {
        if (!row || !row->HasData()) continue;
        // The walk ends here for good: later rows are dropped too, even those below the top level.
        // Rows without data were skipped before this test and so cannot end it.
        if (args.stop_at_top && row->Level() == 0 && !no_top) break;
        const auto* org = row->DataAs<TNY_contacts_group_item>();
        // A top row counts when the setting allows it or its item has a group code, as the rows
        // made by TNY_org_trees::add_top_row do when their organisation code is not empty.
        if (row->Level() > 0 || no_top || (org && !org->Forg_group_code.isEmpty()))
            taken.push_back(row);
    }
    add_log(QStringLiteral("[START] PL_make_org_dest_list = %1").arg(taken.size()), 0);
    std::vector<TNY_contacts_item*> out;
    TCollector collect(args.filter, out);
    const QString self = own_user_id();
    // The server's people of a group row (its class id, -1 without a group).
    const auto from_server = [&](const TOnTreeNode* row) {
        add_log(QStringLiteral("[PL_get_user_list_in_part_from_server] ") + row->Text, 0);
        TNY_dest_list_calls& calls = dest_list_calls();
        if (!calls.org_group_users) return;
        const auto* org = row->DataAs<TNY_contacts_group_item>();
        // The organisation code of the row wins over the one of the tree.
        const QString code = org && !org->Forg_code.isEmpty() ? org->Forg_code : args.org_code;
        for (TNY_contacts_item* u :
             calls.org_group_users(org_users_command(args.filter), org ? org->Fseq : -1, code))
            if (u) collect.add(u);
    };
    try {
        for (const TOnTreeNode* row : taken) {
            if (!is_group_treenode(row)) {
                if (TNY_contacts_item* u = TNY_buddy_treeview::node_user(row))
                    if (collect.passes(*u)) collect.add(u);
                continue;
            }
            if (!row->HasChildren()) {
                from_server(row);
                continue;
            }
            add_log(QStringLiteral("[PL_get_user_list_in_part] %1 count(%2)")
                        .arg(row->Text)
                        .arg(row->Count()),
                    0);
            const bool online = args.filter == u"online" || args.filter == u"online or noself";
            for (int i = 0; i < row->Count(); ++i) {
                // Only direct children are looked at. A sub-department row has no person and is
                // passed over, not walked.
                TNY_contacts_item* u = TNY_buddy_treeview::node_user(row->Item(i));
                if (!u) continue;
                if (online && u->user_state != kStateOnline) continue;
                if (args.filter == u"online or noself" && collect.is_self(*u)) continue;
                collect.add(u);
            }
            // Asked after the loaded people were added, so those keep their places and the
            // server's copies of them are dropped by id.
            if (exists_part(row)) from_server(row);
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_make_org_dest_list] ") + QString::fromUtf8(e.what()), 1);
    }
    add_log(
        QStringLiteral("[END] PL_make_org_dest_list = %1=>%2").arg(out.size()).arg(taken.size()),
        0);
    return out;
}

// ---- recipient texts ------------------------------------------------------------------------

QString PL_get_users_dropdwon(const std::vector<TNY_contacts_item*>& users, bool self_include,
                              const QString& old_ids) {
    QStringList fresh;
    // Prepending reverses the order. Users A, B, C with the old text "X|B|" make the new list C,
    // B, A; B is dropped from the old ids, and the result is "X|C|B|A|".
    for (const TNY_contacts_item* u : users)
        if (u && u->user_group_code != u"SEND_ORG_ALL") fresh.prepend(u->user_id);
    if (!self_include) {
        const QString self = own_user_id();
        fresh.removeIf(
            [&](const QString& id) { return id.compare(self, Qt::CaseInsensitive) == 0; });
    }
    QStringList all;
    // Empty parts are skipped, so a text returned from here, with its closing bar, can be passed
    // in again as old_ids.
    for (const QString& id : old_ids.split(u'|', Qt::SkipEmptyParts))
        if (!fresh.contains(id) && !all.contains(id)) all << id;
    all << fresh;
    QString text;
    for (const QString& id : all) text += id + u'|';
    return text;
}
