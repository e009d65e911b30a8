// The kept buddy lists: a person's chat groups as one JSON array per person.
#include "demo_buddy_trees.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <functional>

#include "demo_answers.h"
#include "demo_json.h"
#include "peers/fetch_peer.h"

namespace {

// Keeps each person's changed chat tree as one JSON text in the table buddy_trees. change checks
// the command, the type and the owner, loads the kept tree or starts from demo_chat_groups, lets
// apply edit it and writes the whole array back if something changed. apply does its edits through
// each_list, which walks the nested lists and stores them back into their parents. The types that
// begin with "call" are acknowledged, but apply has no branch for them, so they leave the tree as
// it is.
constexpr char kGroup[] = "3";

// gubun must be the text "3"; a JSON number 3 reads as empty text here and does not count.
bool is_group(const QJsonObject& e) {
    return e.value(QLatin1String("gubun")).toString() == QLatin1String(kGroup);
}

// Calls visit with the top list (its group "chat", depth 0) and each group's members list
// (the group's id and depth), top down; visit may change the list it is given.
void each_list(QJsonArray& list, const QString& group, int depth,
               const std::function<void(QJsonArray&, const QString&, int)>& visit) {
    // visit runs before the walk goes down, so the loop sees the list as visit left it: removed
    // groups are not entered, added ones are.
    visit(list, group, depth);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject e = list[i].toObject();
        if (!is_group(e)) continue;
        QJsonArray members = e.value(QLatin1String("subArray")).toArray();
        each_list(members, demo_json_text(e, "id"),
                  e.value(QLatin1String("g_depth")).toInt(depth + 1), visit);
        // e and members are copies, so both must be stored back; without that, changes in deeper
        // lists would be lost.
        e[QLatin1String("subArray")] = members;
        list[i] = e;
    }
}

// Elements that are not strings enter the set as empty text, and a value that is not an array
// gives an empty set.
QSet<QString> texts_of(const QJsonValue& array) {
    QSet<QString> out;
    for (const QJsonValue& v : array.toArray()) out.insert(v.toString());
    return out;
}

// The elements of the list taken out whose id is one of ids, in their order.
QJsonArray take(QJsonArray& list, const QSet<QString>& ids) {
    QJsonArray taken;
    // Going backwards keeps the indexes still to come valid after a removal, and prepend restores
    // the order. From a, b, c, d with ids b and d it returns b, d and leaves a, c.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (ids.contains(demo_json_text(list[i].toObject(), "id"))) {
            taken.prepend(list[i]);
            list.removeAt(i);
        }
    return taken;
}

// Looks at the given list and at all groups below it. The list is not const only because each_list
// writes its elements back; their content stays the same.
bool has_id(QJsonArray& groups, const QString& id) {
    bool found = false;
    each_list(groups, QStringLiteral("chat"), 0, [&](QJsonArray& list, const QString&, int) {
        for (const QJsonValue& v : list) found = found || demo_json_text(v.toObject(), "id") == id;
    });
    return found;
}

// The members entering a group, as the contacts answer gives members.
QJsonObject member(const QJsonObject& user, const QString& group, int depth) {
    // id is the user's a_key, and u_id is kept beside it. Removing, moving and the test for
    // duplicates all go by id, so they need the a_key.
    return {{"gubun", user.value(QLatin1String("u_gubun")).toString(QStringLiteral("0"))},
            {"g_depth", depth},
            {"item_seq", user.value(QLatin1String("u_order")).toInt()},
            {"id", demo_json_text(user, "a_key")},
            {"upper_g_id", group},
            {"u_id", demo_json_text(user, "u_id")},
            {"f_status", "A"}};
}

// One change applied to the groups; false when it changed nothing.
bool apply(QJsonArray& groups, std::int32_t command, const QString& type, const QJsonObject& data) {
    bool changed = false;
    const auto in_list = [&](const std::function<void(QJsonArray&, const QString&, int)>& visit) {
        each_list(groups, QStringLiteral("chat"), 0, visit);
    };
    if (command == 4850 && type == u"group") {
        const QJsonObject g = data.value(QLatin1String("group")).toObject();
        const QString id = demo_json_text(g, "g_id");
        // A group the client makes at the top of its tree names the root as its parent.
        QString upper = demo_json_text(g, "upper_g_id");
        if (upper.isEmpty() || upper == u"ROOT") upper = QStringLiteral("chat");
        // Groups are found by id alone, so a second one with the same id anywhere in the tree is
        // refused.
        if (id.isEmpty() || has_id(groups, id)) return false;
        in_list([&](QJsonArray& list, const QString& group, int depth) {
            // Only the first list that matches takes the group. If the parent does not exist,
            // changed stays false and nothing is stored. Under "chat", at depth 0, the new group
            // gets g_depth 1.
            if (changed || group != upper) return;
            list.append(QJsonObject{{"gubun", kGroup},
                                    {"g_depth", depth + 1},
                                    {"item_seq", g.value(QLatin1String("g_order")).toInt()},
                                    {"id", id},
                                    {"upper_g_id", upper},
                                    {"name", demo_json_text(g, "g_name")},
                                    {"subArray", QJsonArray()}});
            changed = true;
        });
    } else if (command == 4850 && type == u"map") {
        const QString target = demo_json_text(data, "g_id");
        const QJsonArray users = data.value(QLatin1String("users")).toArray();
        in_list([&](QJsonArray& list, const QString& group, int depth) {
            // The top list carries the name "chat" and holds groups, so members are not added to
            // it.
            if (group != target || target == u"chat") return;
            for (const QJsonValue& u : users) {
                const QJsonObject entry = member(u.toObject(), group, depth + 1);
                // has_id reads the list as it grows, so a user named twice in one request is added
                // once.
                if (demo_json_text(entry, "id").isEmpty() ||
                    has_id(list, demo_json_text(entry, "id")))
                    continue;
                list.append(entry);
                changed = true;
            }
        });
    } else if (command == 4852 && type == u"map") {
        const QString from = demo_json_text(data, "g_id");
        const QSet<QString> ids = texts_of(data.value(QLatin1String("addrs")));
        in_list([&](QJsonArray& list, const QString& group, int) {
            // take stands before changed on purpose: the other way round, the || would skip the
            // removal once changed is true.
            if (group == from) changed = !take(list, ids).isEmpty() || changed;
        });
    } else if (command == 4852 && type == u"all") {
        // Applies to every list at every depth. A group goes out together with its subArray, so
        // its members and subgroups go too.
        const QSet<QString> ids = texts_of(data.value(QLatin1String("delete_array")));
        in_list([&](QJsonArray& list, const QString&, int) {
            changed = !take(list, ids).isEmpty() || changed;
        });
    } else if (command == 4851 && type == u"groupName") {
        const QString id = demo_json_text(data, "g_id");
        in_list([&](QJsonArray& list, const QString&, int) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                QJsonObject e = list[i].toObject();
                if (!is_group(e) || demo_json_text(e, "id") != id) continue;
                e[QLatin1String("name")] = demo_json_text(data, "g_name");
                list[i] = e;
                changed = true;
            }
        });
    } else if (command == 4851 && type == u"groupOrder") {
        // The moved group takes the target's place among its siblings.
        const QJsonObject moved = data.value(QLatin1String("select_group")).toObject();
        const QString id = demo_json_text(moved, "g_id");
        const int target = data.value(QLatin1String("target_order")).toInt();
        in_list([&](QJsonArray& list, const QString&, int) {
            // The group is removed first, then put before the first sibling whose item_seq is at
            // least target. With A, B, C numbered 1, 2, 3, moving C to 1 finds A at index 0 and
            // gives C, A, B.
            QJsonArray one = take(list, {id});
            if (one.isEmpty()) return;
            // Without such a sibling the group goes to the end.
            qsizetype at = list.size();
            for (qsizetype i = 0; i < list.size(); ++i)
                if (list[i].toObject().value(QLatin1String("item_seq")).toInt() >= target) {
                    at = i;
                    break;
                }
            list.insert(at, one[0]);
            // Renumbers the whole list from 1, so that the next move finds the numbers without
            // gaps or repeats.
            for (qsizetype i = 0; i < list.size(); ++i) {
                QJsonObject e = list[i].toObject();
                e[QLatin1String("item_seq")] = int(i) + 1;
                list[i] = e;
            }
            changed = true;
        });
    } else if (command == 4851 && type == u"mapCode") {
        const QString from = demo_json_text(data, "g_id"),
                      to = demo_json_text(data, "target_group");
        // Two walks are needed because the target may come before the source in the tree. If no
        // target takes the members, changed stays false and change does not store the tree, so
        // they remain in their old group.
        QJsonArray moving;
        in_list([&](QJsonArray& list, const QString& group, int) {
            if (group == from)
                moving = take(list, texts_of(data.value(QLatin1String("addr_keys"))));
        });
        in_list([&](QJsonArray& list, const QString& group, int depth) {
            if (group != to || moving.isEmpty() || to == u"chat") return;
            for (const QJsonValue& m : moving) {
                // The members' own copies of parent and depth must follow the move, as nothing
                // else updates them.
                QJsonObject e = m.toObject();
                e[QLatin1String("upper_g_id")] = to;
                e[QLatin1String("g_depth")] = depth + 1;
                list.append(e);
            }
            // Emptied so that no further list with the same id receives the members again.
            moving = {};
            changed = true;
        });
    }
    return changed;
}

}  // namespace

// The primary key allows one row per person, which lets INSERT OR REPLACE in change overwrite the
// older tree.
void add_buddy_trees_table(TFetchPeerOptions& options) {
    options.setup << QStringLiteral(
        "CREATE TABLE buddy_trees(user_id TEXT PRIMARY KEY, groups TEXT)");
}

QByteArray TDemoBuddyTrees::change(const QString& login, std::int32_t command,
                                   const QByteArray& body) {
    // The answer's type for each kind of change the client sends.
    static const QHash<QString, const char*> kAnswers[3] = {
        {{"group", "success_create_group"},
         {"callGroup", "success_create_call_group"},
         {"map", "success_create_map"},
         {"callMap", "success_create_call_map"}},
        {{"groupName", "success_update_group"},
         {"callGroupName", "success_update_call_group"},
         {"groupOrder", "success_change_order_group"},
         {"callGroupOrder", "success_change_order_call_group"},
         {"mapCode", "success_change_group_map"},
         {"callMapCode", "success_change_call_group_map"}},
        {{"all", "success_delete_group"},
         {"callAll", "success_delete_call_group"},
         {"map", "success_delete_map"},
         {"callMap", "success_delete_call_map"}}};
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    const QJsonObject data = o.value(QLatin1String("data")).toObject();
    const QString type = demo_json_text(o, "type");
    // The range test guards the index: 4851 reads kAnswers[1]. A type missing from that table
    // gives a null pointer, which leads to the "fail" answer below.
    const char* answer =
        command >= 4850 && command <= 4852 ? kAnswers[command - 4850].value(type) : nullptr;
    // reg_u_id must be the login, whatever its case, so a person changes only his own tree.
    if (!answer || login.isEmpty() ||
        demo_json_text(data, "reg_u_id").compare(login, Qt::CaseInsensitive) != 0)
        return QJsonDocument(QJsonObject{{"type", "fail"}}).toJson(QJsonDocument::Compact);
    const QString user = login.toLower();
    // Reading, editing and writing form one transaction; otherwise, of two changes at once, the
    // later write could drop the earlier one.
    fetch_.in_transaction([&] {
        // demo_chat_groups runs even when a kept tree exists, since value_or evaluates its
        // argument first. this-> is needed because the local variable hides the method.
        QJsonArray groups = this->groups(user).value_or(demo_chat_groups(org_, user));
        if (apply(groups, command, type, data))
            fetch_.execute(
                QStringLiteral("INSERT OR REPLACE INTO buddy_trees VALUES(?1, ?2)"),
                {user, QString::fromUtf8(QJsonDocument(groups).toJson(QJsonDocument::Compact))});
        return true;
    });
    // The answer depends on the type alone: a change that found nothing to do gets the same
    // success, with its data sent back.
    return QJsonDocument(QJsonObject{{"type", answer}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

// nullopt means that no changed tree is kept for the person, unlike an empty array, which is a
// tree whose groups have all been deleted.
std::optional<QJsonArray> TDemoBuddyTrees::groups(const QString& user) {
    const std::vector<QStringList> rows = fetch_.rows(
        QStringLiteral("SELECT groups FROM buddy_trees WHERE user_id = ?1"), {user.toLower()});
    if (rows.empty() || rows.front().isEmpty()) return std::nullopt;
    return QJsonDocument::fromJson(rows.front().front().toUtf8()).array();
}
