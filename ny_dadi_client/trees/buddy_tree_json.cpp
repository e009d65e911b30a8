// The contacts request texts and the model parts read from the contacts answer or the cache.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_node.h"
#include "model/user_names.h"
#include "trees/buddy_tree.h"
#include "trees/buddy_tree_cache.h"
#include "trees/buddy_tree_values.h"

using ordered_json = nlohmann::ordered_json;

const std::vector<TNY_contacts_kind>& contacts_kinds() {
    static const std::vector<TNY_contacts_kind> kinds = {
        {"callcenter", [] { return dictionary_text(8000367); }, false},
        {"chat", [] { return dictionary_text(8000271); }, true},
        {"coop", [] { return dictionary_text(8000272); }, false},
        {"share", [] { return dictionary_text(8000273); }, false},
        {"agile", [] { return dictionary_text(8000274); }, false},
        {"dept", [] { return dictionary_text(10000053); }, true},
        {"callAddress", [] { return dictionary_text(8000592); }, true}};
    return kinds;
}

TNY_contacts_flags contacts_flags(const TNY_dadi_config& c) {
    if (c.Env_comp_company == u"KESTRUM_BANK")
        return {c.Env_view_use_consult,
                true,
                c.Env_view_use_portal_contacts,
                c.Env_view_use_portal_share,
                true,
                false,
                true};
    return {c.Env_contacts_callCenter, c.Env_contacts_chat,  c.Env_contacts_coop,
            c.Env_contacts_share,      c.Env_contacts_agile, c.Env_contacts_dept,
            c.Env_contacts_callAddress};
}

QString PL_create_contacts_json(bool callcenter, bool chat, bool dept, bool callAddress, bool agile,
                                bool share, bool coop, QString& kinds) {
    const bool on[] = {callcenter, chat, coop, share, agile, dept, callAddress};
    QStringList words;
    for (size_t i = 0; i < contacts_kinds().size(); ++i)
        if (on[i]) words << QString::fromLatin1(contacts_kinds()[i].word);
    kinds = words.join(',');
    const auto c = config();
    ordered_json data = ordered_json::object();
    data["reg_u_id"] = own_user_id().toStdString();
    data["addr_hash"] = c->Env_contacts_chat_latest.toStdString();
    data["call_hash"] = c->Env_contacts_call_latest.toStdString();
    if (callcenter) data["consult_hash"] = c->Env_contacts_consult_latest.toStdString();
    ordered_json j = ordered_json::object();
    j["type"] = "contacts";
    j["data"] = std::move(data);
    return QString::fromStdString(j.dump());
}

QString PL_create_contacts_tree_json(const QString& kind, const QString& group_id) {
    ordered_json j = ordered_json::object();
    j["data"] = {{"g_id", group_id.toStdString()}, {"reg_u_id", own_user_id().toStdString()}};
    j["type"] = kind.toStdString();
    return QString::fromStdString(j.dump());
}

QString contacts_text_of(const QJsonObject& o, QLatin1String key) {
    const QJsonValue v = o.value(key);
    switch (v.type()) {
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Double: {
            const double d = v.toDouble();
            return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
        }
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return {};
    }
}

int contacts_int_of(const QJsonObject& o, QLatin1String key, int fallback) {
    bool ok = false;
    const int n = contacts_text_of(o, key).toInt(&ok);
    return ok ? n : fallback;
}

namespace {

QString text_of(const QJsonObject& o, QLatin1String key) {
    return contacts_text_of(o, key);
}

int int_of(const QJsonObject& o, QLatin1String key, int fallback) {
    return contacts_int_of(o, key, fallback);
}

struct PartBuild {
    TNY_contacts_node* root;
    QString kind;
    TNY_outside_entries* outside;
    QString members;
    // Group codes to nodes, the first in depth-first order winning as find_code's walk
    // would; parent lookups of a large part then cost no walk per element.
    QHash<QString, TNY_contacts_node*> groups;
};

void index_groups(PartBuild& b, const TNY_contacts_node* n) {
    for (TNY_contacts_node* child : n->subitems()) {
        if (!child->Fgroup) continue;
        if (!b.groups.contains(child->Fcode)) b.groups.insert(child->Fcode, child);
        index_groups(b, child);
    }
}

bool is_below(const TNY_contacts_node* n, const TNY_contacts_node* ancestor) {
    for (const TNY_contacts_node* p = n ? n->Fparent : nullptr; p; p = p->Fparent)
        if (p == ancestor) return true;
    return false;
}

// A group's parent below the kind node: the node of the parent id, else the kind node.
TNY_contacts_node* group_parent(const PartBuild& b, const QString& upper) {
    TNY_contacts_node* kind_node = b.groups.value(b.kind);
    if (!kind_node) return b.root;
    TNY_contacts_node* found = b.groups.value(upper);
    if (!found || found == kind_node) return kind_node;
    if (is_below(found, kind_node)) return found;
    found = TNY_contacts_node::find_parent_node(kind_node, upper);
    return found ? found : kind_node;
}

const QLatin1String kGubun("gubun"), kDepth("g_depth"), kSeq("item_seq"), kId("id"),
    kUpper("upper_g_id"), kName("name");

// The node whose code is the element's parent id anywhere below the root; the root itself
// when the id is empty or unknown.
TNY_contacts_node* person_parent(const PartBuild& b, const QString& upper) {
    if (upper.isEmpty()) return b.root;
    TNY_contacts_node* n = b.groups.value(upper);
    return n ? n : b.root;
}

void add_element(PartBuild& b, const QJsonObject& e) {
    const QString gubun = text_of(e, kGubun);
    const QString id = text_of(e, kId);
    const QString upper = text_of(e, kUpper);
    if (gubun == u"3" || gubun == u"4") {
        TNY_contacts_node* parent =
            upper.isEmpty() || upper == u"chat" ? b.root : group_parent(b, upper);
        const int level = std::max(0, int_of(e, kDepth, 0) - 1);
        TNY_contacts_node* node = TNY_contacts_node::add_grop_node(
            id, text_of(e, kName), buddy_save, parent, level, int_of(e, kSeq, 0), nullptr, false,
            false, false, {}, 0, {});
        if (!node) return;
        if (!b.groups.contains(id)) b.groups.insert(id, node);
        node->Fphone_no1 = text_of(e, QLatin1String("phone_no1"));
        node->Fphone_no2 = text_of(e, QLatin1String("phone_no2"));
        node->Fphone_url = text_of(e, QLatin1String("ref_url"));
        node->Fcontacts_type = b.kind;
        for (const QJsonValue& child : e.value(QLatin1String("subArray")).toArray())
            add_element(b, child.toObject());
        return;
    }
    if (gubun == u"1") {
        auto* item = new TNY_contacts_item;
        item->user_id = id;
        item->user_name = text_of(e, kName);
        item->user_group_code = upper;
        item->user_paycl_name = text_of(e, QLatin1String("u_job_position"));
        item->user_comp_name = text_of(e, QLatin1String("u_company_name"));
        item->user_group_name = text_of(e, QLatin1String("u_dept_name"));
        item->user_tel_office = text_of(e, QLatin1String("u_company_number"));
        item->user_tel_mobile = text_of(e, QLatin1String("u_cel_phone"));
        item->user_tel_fax = text_of(e, QLatin1String("u_fax_number"));
        item->user_email = text_of(e, QLatin1String("u_email"));
        item->user_address = text_of(e, QLatin1String("u_company_addr"));
        item->user_zipno = text_of(e, QLatin1String("u_post_code"));
        item->user_birthday = text_of(e, QLatin1String("u_birth"));
        item->user_memo = text_of(e, QLatin1String("u_etc1"));
        item->user_gubun = QStringLiteral("4");
        // Address-book entries are not registered: the model they were read for keeps them.
        b.outside->push_back(std::unique_ptr<TNY_contacts_item>(item));
        TNY_contacts_node::add_grop_node(id, item->user_name, buddy_save, person_parent(b, upper),
                                         int_of(e, kDepth, -1), int_of(e, kSeq, 0), item, false,
                                         false, true, {}, 0, {});
        return;
    }
    if (gubun != u"0") return;
    const QString user_id = text_of(e, QLatin1String("u_id"));
    b.members += user_id + '|';
    const int depth = int_of(e, kDepth, 1);
    const int level = std::max(1, depth) - 1;
    TNY_registry_lock lock;
    TNY_contacts_item* user = find_contacts_item_of_id(user_id);
    if (!user) return;
    user->user_f_status = text_of(e, QLatin1String("f_status"));
    user->user_memo = text_of(e, QLatin1String("memo")).remove(QLatin1String("\\r\\n"));
    const QString caption =
        get_user_display_name(*config(), nullptr, user, user_name_kind(*config()), false, false);
    TNY_contacts_node::add_grop_node(id, caption, buddy_save, person_parent(b, upper), level,
                                     int_of(e, kSeq, -1), user, false, false, false, {}, 0, {});
}

// The top level of a part: the default group first, then by item_seq, name and id.
std::vector<QJsonObject> ordered_top_level(const QJsonArray& array) {
    const QString default_group = dictionary_text(8100014);
    std::vector<QJsonObject> first, rest;
    for (const QJsonValue& v : array) {
        QJsonObject o = v.toObject();
        (text_of(o, kName).compare(default_group, Qt::CaseInsensitive) == 0 ? first : rest)
            .push_back(std::move(o));
    }
    struct Key {
        int seq;
        QString name, id;
    };
    std::vector<std::pair<Key, QJsonObject*>> keyed;
    keyed.reserve(rest.size());
    for (QJsonObject& o : rest)
        keyed.push_back({{int_of(o, kSeq, INT_MAX), text_of(o, kName), text_of(o, kId)}, &o});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) {
        if (l.first.seq != r.first.seq) return l.first.seq < r.first.seq;
        const int n = l.first.name.compare(r.first.name, Qt::CaseInsensitive);
        if (n != 0) return n < 0;
        return l.first.id.compare(r.first.id, Qt::CaseInsensitive) < 0;
    });
    std::vector<QJsonObject> out = std::move(first);
    out.reserve(out.size() + keyed.size());
    for (auto& k : keyed) out.push_back(std::move(*k.second));
    return out;
}

// The text of the object that is the value of the first member named key, as it stands in
// the JSON text; empty when there is none. Strings (with their escapes) are skipped, so braces
// inside names do not count.
QStringView raw_object_text(QStringView text, const QString& key) {
    const QString needle = '"' + key + '"';
    const qsizetype n = text.size();
    auto skip_blanks = [&](qsizetype i) {
        while (i < n && text[i].isSpace()) ++i;
        return i;
    };
    for (qsizetype from = text.indexOf(needle); from >= 0;
         from = text.indexOf(needle, from + needle.size())) {
        qsizetype i = skip_blanks(from + needle.size());
        if (i >= n || text[i] != u':') continue;
        i = skip_blanks(i + 1);
        if (i >= n || text[i] != u'{') continue;
        int depth = 0;
        bool in_string = false;
        for (qsizetype j = i; j < n; ++j) {
            const char16_t c = text[j].unicode();
            if (in_string) {
                if (c == u'\\')
                    ++j;
                else if (c == u'"')
                    in_string = false;
            } else if (c == u'"') {
                in_string = true;
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if ((c == u'}' || c == u']') && --depth == 0) {
                return text.mid(i, j - i + 1);
            }
        }
        return {};
    }
    return {};
}

}  // namespace

QString PL_make_user_buddy_json(TNY_contacts_node* root, const QString& kind,
                                const QJsonObject& document, bool from_file, const QString& user_id,
                                TNY_outside_entries& outside, QStringView answer) {
    PartBuild b{root, kind, &outside, {}, {}};
    if (!root || document.isEmpty()) return {};
    index_groups(b, root);
    if (from_file) {
        for (const QJsonValue& v : document.value(kind).toArray()) add_element(b, v.toObject());
        return b.members;
    }
    QJsonObject part;
    QString key;  // the kind as the answer spells it
    for (const QJsonValue& v : document.value(QLatin1String("contacts")).toArray()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end() && key.isEmpty(); ++it)
            if (it.key().compare(kind, Qt::CaseInsensitive) == 0) key = it.key();
        if (!key.isEmpty()) {
            part = o.value(key).toObject();
            break;
        }
    }
    if (key.isEmpty()) return {};
    for (const QJsonObject& e : ordered_top_level(part.value(key).toArray())) add_element(b, e);
    // A refused id has no cache: the part is not even serialised then. The part's text is
    // taken as the answer holds it when the answer is at hand.
    if (const QString path = contacts_cache_path(user_id, kind + QStringLiteral(".dat"));
        !path.isEmpty()) {
        const QStringView raw = raw_object_text(answer, key);
        if (!raw.isEmpty())
            write_contacts_cache(path, raw);
        else
            write_contacts_cache(
                path, QString::fromUtf8(QJsonDocument(part).toJson(QJsonDocument::Compact)));
    }
    if (!b.members.isEmpty())
        write_contacts_cache(contacts_cache_path(user_id, kind + QStringLiteral("_user.dat")),
                             b.members);
    return b.members;
}
