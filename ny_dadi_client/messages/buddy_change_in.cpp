// The received buddy change: the CONTACTS document read into one change type, its group
// values and its user lines, then applied through the buddy-tree upkeep.
#include "messages/buddy_change_in.h"

#include <QStringList>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "messages/window_calls.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "net/xml_reader.h"
#include "ns/ns_records.h"

namespace {

// A packet must be longer than this to be handled: with exactly 60 bytes there is a head but no
// document, so the handler returns without reading further.
constexpr int kHeadSize = 60;

// One parsed document. Group values are overwritten by each NODE, while user lines add up, so ten
// user nodes give ten lines but ten group nodes leave one set of values. Values that the type does
// not use stay empty or 0.
struct Change {
    QString type;
    // The group values of the last NODE.
    QString id, name, pname, oldname, srcname, tgtname, direction;
    int level = 0, plevel = 0, oldlevel = 0;
    // ADD_USER and DEL_USER lines hold group, level, id. MOVE_USER lines hold five fields: old
    // group, old level, new group, new level, id.
    QStringList lines;  // user lines, fields split by CR
};

QString attr(const TNY_xml_node_item* item, const char* name) {
    return TNY_xml_node::get_attr_content(item, QLatin1String(name));
}

// A missing or non-numeric attribute gives 0, because toInt returns 0 when it cannot convert.
int level_attr(const TNY_xml_node_item* item, const char* name) {
    return attr(item, name).trimmed().toInt();
}

bool is_user_type(const QString& type) {
    return type == QLatin1String("ADD_USER") || type == QLatin1String("DEL_USER") ||
           type == QLatin1String("MOVE_USER");
}

// False when the document is cut short or holds no known change.
bool read_change(const QString& xml, Change& c) {
    TNY_xml_parser parser;
    parser.InsertEndTag = true;
    parser.scan_xml_data(xml);
    const TNY_xml_node& items = parser.XmlNode();
    // Set only by the CONTACTS end tag, so a document cut off in the middle is refused even if its
    // earlier nodes were read in full.
    bool closed = false;
    for (int i = 0; i < items.Count(); ++i) {
        const TNY_xml_node_item* item = items[i];
        const QString tag = item->NameTag().toUpper();
        if (item->EndTag()) {
            if (tag == QLatin1String("CONTACTS")) closed = true;
            continue;
        }
        if (tag == QLatin1String("CONTACTS")) {
            // The type has to be known before the nodes are read: a NODE that comes ahead of
            // CONTACTS meets an empty type, matches no branch and adds nothing.
            c.type = attr(item, "type").trimmed().toUpper();
            continue;
        }
        if (tag != QLatin1String("NODE")) continue;
        const QString& t = c.type;
        if (t == QLatin1String("ADD_GROUP")) {
            c.id = attr(item, "id");
            c.pname = attr(item, "pname");
            c.plevel = level_attr(item, "plevel");
            c.name = attr(item, "name");
            c.level = level_attr(item, "level");
        } else if (t == QLatin1String("MOD_GROUP")) {
            c.oldname = attr(item, "oldname");
            c.oldlevel = level_attr(item, "oldlevel");
            c.name = attr(item, "name");
            c.level = level_attr(item, "level");
        } else if (t == QLatin1String("DEL_GROUP")) {
            c.name = attr(item, "name");
            c.level = level_attr(item, "level");
        } else if (t == QLatin1String("MOVE_GROUP")) {
            c.srcname = attr(item, "srcname");
            c.tgtname = attr(item, "tgtname");
            c.direction = attr(item, "direction");
            c.oldlevel = level_attr(item, "oldlevel");
            c.level = level_attr(item, "level");
        } else if (is_user_type(t)) {
            const QString group = attr(item, "group");
            const QString id = attr(item, "id");
            // A user node without a group or an id is skipped alone; the other nodes of the
            // document still count.
            if (group.isEmpty() || id.isEmpty()) continue;
            // Going through int normalizes the text: " 2 " becomes "2" and a missing level becomes
            // "0".
            const QString level = QString::number(level_attr(item, "level"));
            // Moving kim from Friends at level 1 to Sales at level 2 gives Friends, 1, Sales, 2,
            // kim, joined by CR.
            if (t == QLatin1String("MOVE_USER"))
                c.lines << QStringList{attr(item, "oldgroup"),
                                       QString::number(level_attr(item, "oldlevel")), group, level,
                                       id}
                               .join(u'\r');
            else
                c.lines << QStringList{group, level, id}.join(u'\r');
        }
    }
    static const QStringList known = {"ADD_GROUP", "MOD_GROUP", "DEL_GROUP", "MOVE_GROUP",
                                      "ADD_USER",  "DEL_USER",  "MOVE_USER"};
    return closed && known.contains(c.type);
}

// Finds the model node by caption and level together, then its row in the view. Gives null when
// there is no model or no such group, and the callers pass that null on.
TOnTreeNode* group_row(const QString& caption, int level) {
    if (!self_tree_user_node) return nullptr;
    const TNY_contacts_node* node = self_tree_user_node->find_group_node(caption, level);
    return node ? TNY_buddy_treeview::node_of(node->Ftreenode) : nullptr;
}

}  // namespace

void recieved_ns_change_buddy(const QByteArray& data, TNY_buddy_treeview* view,
                              const std::function<void(bool attached)>& mouse_move) {
    add_log(QStringLiteral("[DEBUG] recieved_ns_change_buddy."), 0);
    if (data.size() <= kHeadSize || !view) return;
    // Only the own user's other devices may change this tree.
    const QString changer = get_ns_text(data, 8, 51);
    // The empty test matters on its own: a head without a name would otherwise match whenever
    // own_user_id() is empty.
    if (changer.isEmpty() || changer != own_user_id()) {
        add_log(QStringLiteral("[ERROR] recieved_ns_change_buddy : a change of another user (%1) "
                               "is ignored")
                    .arg(changer),
                0);
        return;
    }
    // Zero bytes at the end are cut before decoding, so padding does not reach the parser as text.
    QByteArray body = data.mid(kHeadSize);
    while (body.endsWith('\0')) body.chop(1);
    Change c;
    // The whole document is read and checked before the tree is touched, so a malformed one cannot
    // leave a change half applied.
    if (!read_change(QString::fromUtf8(body), c)) {
        add_log(QStringLiteral("[ERROR] recieved_ns_change_buddy : malformed change"), 0);
        return;
    }
    // Only the three user branches set this; group changes leave it false and so cause no save
    // here.
    bool changed = false;
    if (c.type == QLatin1String("MOD_GROUP")) {
        modify_treeview_groupname(view, group_row(c.oldname, c.oldlevel), c.name);
    } else if (c.type == QLatin1String("ADD_GROUP")) {
        add_log(QStringLiteral("[TNY_ns_packet_object.recieved_ns_change_buddy] "
                               "make_treeview_groupname.."),
                0);
        // Unlike the other group branches, this one hands over the model node, not the view row.
        // It is null when no group has that name and level.
        TNY_contacts_node* parent =
            self_tree_user_node ? self_tree_user_node->find_group_node(c.pname, c.plevel) : nullptr;
        make_treeview_groupname(view, parent, c.id, nullptr, nullptr, 0, c.name);
    } else if (c.type == QLatin1String("DEL_GROUP")) {
        delete_treeview_group(view, group_row(c.name, c.level), c.name);
    } else if (c.type == QLatin1String("MOVE_GROUP")) {
        QString direct = c.direction;
        move_treeview_groupname(view, group_row(c.srcname, c.oldlevel),
                                group_row(c.tgtname, c.level), direct);
    } else if (c.type == QLatin1String("ADD_USER")) {
        // Ids reported as unregistered are searched for before the rows are added; the search is
        // skipped when there are none or no search call is set.
        const QString unknown = get_unregistered_user_ids(c.lines);
        if (!unknown.isEmpty() && chat_window_calls().main.search_ps)
            chat_window_calls().main.search_ps(unknown, nullptr);
        changed = add_treeview_user_list(view, c.lines);
    } else if (c.type == QLatin1String("DEL_USER")) {
        changed = delete_treeview_user_list(view, c.lines, mouse_move);
    } else {
        // Only MOVE_USER can arrive here, since read_change refuses unknown types. A new type
        // added to its list needs its own branch above.
        changed = move_treeview_user_list(view, c.lines);
    }
    if (changed) save_buddy_to_server(false);
}
