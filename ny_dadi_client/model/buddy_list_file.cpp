// The saved buddy list: the XML writer and reader and the JSON writer of the buddy group.
#include "model/buddy_list_file.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "net/xml_reader.h"

namespace {

using ordered_json = nlohmann::ordered_json;

// Both writers ask this but use the answer differently: xml_entries drops an unsaved node with all
// that hangs below it, while json_elements still writes an unsaved node that has children.
bool is_saved(const TNY_contacts_node* n) {
    return n->Fno_work != buddy_no_save && n->Fno_work != buddy_no_save_self;
}

// The read="N" mark is how buddy_save_sync survives a save: read_save_buddy_xml turns it back into
// that value and gives a line without it buddy_save.
QString node_open(const TNY_contacts_node* n) {
    return n->Fno_work == buddy_save_sync ? QStringLiteral("<node read=\"N\" gubun=\"")
                                          : QStringLiteral("<node gubun=\"");
}

// Depth first: a group's opening line, its children's lines, then its closing line. depth is 1 for
// the children of the starting node and counts the recursion, not Flevel.
void xml_entries(const TNY_contacts_node* node, QStringList& lines, int depth) {
    if (depth > kMaxBuddyListDepth) return;  // what the reader could not take back
    for (const TNY_contacts_node* c : node->subitems()) {
        if (!is_saved(c) || !c->Fparent) continue;
        // Written for whoever reads the XML elsewhere; read_save_buddy_xml ignores pid and takes
        // the parent from the nesting of the elements.
        const QString pid = buddy_xml_escape(c->Fparent->Fcode);
        const QString level = QString::number(c->Flevel);
        // The element is left open, so each use must add its own closing line. The empty string
        // put before it becomes a blank line in the text.
        const auto group_line = [&] {
            return node_open(c) + QStringLiteral("G\" id=\"") + buddy_xml_escape(c->Fcode) +
                   QStringLiteral("\" pid=\"") + pid + QStringLiteral("\" name=\"") +
                   buddy_xml_escape(c->Fcaption.trimmed()) + QStringLiteral("\" level=\"") + level +
                   QStringLiteral("\">");
        };
        // Children are tested before the entry, so a node that has both is written as a group.
        if (c->count() > 0) {
            lines << QString() << group_line();
            xml_entries(c, lines, depth + 1);
            lines << QStringLiteral("</node>");
        } else if (c->Fdata) {
            const QString id = c->Fdata->user_id.trimmed();
            // The id is what the reader looks the user up by, so a user whose id is blank after
            // trimming is logged and skipped; the siblings still follow.
            if (id.isEmpty()) {
                add_log(QStringLiteral("[get_save_buddy_xml] user id is null. [") + c->Fcaption +
                            QLatin1Char(']'),
                        1);
                continue;
            }
            lines << node_open(c) + QStringLiteral("U\" id=\"") + buddy_xml_escape(id) +
                         QStringLiteral("\" name=\"") + buddy_xml_escape(c->Fdata->user_name) +
                         QStringLiteral("\" pid=\"") + pid + QStringLiteral("\" level=\"") + level +
                         QStringLiteral("\"/>");
        } else {
            // Neither children nor an entry: an empty group, written with its closing line so that
            // it comes back on reading.
            lines << QString() << group_line() << QStringLiteral("</node>");
        }
    }
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

// The nested form of the same walk. self_id is handed down unchanged, since each element carries
// it as reg_u_id.
ordered_json json_elements(const TNY_contacts_node* node, const std::string& self_id, int depth) {
    ordered_json array = ordered_json::array();
    if (depth > kMaxBuddyListDepth) return array;
    for (const TNY_contacts_node* c : node->subitems()) {
        const bool has_children = c->count() > 0;
        // An unsaved node is dropped only when it has no children; otherwise its saved descendants
        // would go with it.
        if (!c->Fparent || (!is_saved(c) && !has_children)) continue;
        const std::string depth_text = std::to_string(c->Flevel);
        const std::string seq = std::to_string(c->Fseq);
        const std::string upper = utf8(c->Fparent->Fcode);
        // An ordered object writes its keys in the order they are assigned below, so moving a line
        // changes the text. Numbers go in as strings.
        ordered_json e = ordered_json::object();
        const TNY_contacts_item* u = c->Fdata;
        // gubun tells the three shapes apart: "3" a group, "0" a user known by id, "1" an entry
        // whose user_gubun is "4", which carries its contact details along.
        if (has_children || !u) {
            e["g_depth"] = depth_text;
            e["item_seq"] = seq;
            e["name"] = utf8(c->Fcaption);
            e["id"] = utf8(c->Fcode);
            e["upper_g_id"] = upper;
            e["gubun"] = "3";
            e["reg_u_id"] = self_id;
            // An empty group has no subArray key at all, rather than an empty array.
            if (has_children) e["subArray"] = json_elements(c, self_id, depth + 1);
        } else if (u->user_gubun.trimmed() != QLatin1String("4")) {
            e["u_id"] = utf8(u->user_id);
            e["g_depth"] = depth_text;
            e["item_seq"] = seq;
            e["id"] = utf8(c->Fcode);
            e["upper_g_id"] = upper;
            e["gubun"] = "0";
            e["reg_u_id"] = self_id;
        } else {
            e["u_fax_number"] = utf8(u->user_tel_fax);
            e["u_company_name"] = utf8(u->user_comp_name);
            e["u_cel_phone"] = utf8(u->user_tel_mobile);
            e["u_post_code"] = "";
            e["g_depth"] = depth_text;
            e["u_email"] = utf8(u->user_email);
            e["item_seq"] = seq;
            e["u_dept_name"] = utf8(u->user_group_name);
            e["u_company_addr"] = "";
            e["gubun"] = "1";
            e["u_id"] = utf8(u->user_id);
            e["u_etc1"] = utf8(u->user_memo);
            e["name"] = utf8(u->user_name);
            e["u_company_number"] = utf8(u->user_tel_company);
            e["id"] = utf8(c->Fcode);
            e["u_job_position"] = utf8(u->user_paycl_name);
            e["upper_g_id"] = upper;
            e["u_birth"] = "";
            e["reg_u_id"] = self_id;
        }
        array.push_back(std::move(e));
    }
    return array;
}

}  // namespace

// One pass over the input, so the ampersand of a reference just written is not escaped again. Line
// breaks need references because an XML parser turns a raw one inside an attribute into a space.
QString buddy_xml_escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        if (c == '&')
            out += QLatin1String("&amp;");
        else if (c == '<')
            out += QLatin1String("&lt;");
        else if (c == '>')
            out += QLatin1String("&gt;");
        else if (c == '"')
            out += QLatin1String("&quot;");
        else if (c < 0x20)  // control characters, line breaks among them, survive as references
            out += QStringLiteral("&#%1;").arg(int(c));
        else
            out += ch;
    }
    return out;
}

QString TNY_contacts_node::get_save_buddy_xml() const {
    QStringList lines{QStringLiteral("<contacts type=\"P\" name =\"\">")};
    {
        // The lock covers the walk alone; joining and logging work on the finished lines.
        std::lock_guard g(lock_);
        xml_entries(this, lines, 1);
    }
    lines << QStringLiteral("</contacts>");
    const QString text = lines.join(QLatin1String("\r\n")).trimmed();
    add_log(QStringLiteral("[get_save_buddy_xml] Save my buddy data."), 3);
    add_log(text, 0);
    return text;
}

QString TNY_contacts_node::get_save_buddy_json() const {
    ordered_json doc = ordered_json::object();
    const TNY_contacts_node* chat = find_code(QStringLiteral("chat"));
    // The chat group itself is not written, only what is below it, starting at depth 1. Without
    // such a group the document still has the key, with an empty array.
    doc["chat"] = chat ? json_elements(chat, utf8(own_user_id()), 1) : ordered_json::array();
    // Text that is no valid UTF-16 (a lone surrogate) is written as U+FFFD, never dropped.
    const QString text =
        QString::fromStdString(doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    add_log(QStringLiteral("[get_save_buddy_json]"), 0);
    add_log(text, 0);
    return text;
}

// The scanner gives a flat list of items with depths; a stack of open elements rebuilds the
// nesting from it. Nothing is added to root before the document element has been accepted.
bool read_save_buddy_xml(const QString& xml, TNY_contacts_node* root,
                         const TNY_buddy_user_lookup& user_for) {
    if (!root) return false;
    TNY_xml_parser parser;
    parser.scan_xml_data(xml, true);  // the scanner decodes the references
    const TNY_xml_node& items = parser.XmlNode();
    int first = 0;
    while (first < items.Count() && (items.Items(first)->NameTag().startsWith(QLatin1Char('<')) ||
                                     items.Items(first)->NameTag() == QLatin1String("DTD")))
        ++first;
    if (first >= items.Count() || items.Items(first)->NameTag() != QLatin1String("contacts"))
        return false;
    const int top_depth = items.Items(first)->Depth();
    // Open elements: their depth and the group node that takes their children (null: the
    // element takes none, such as a user line or a node left out).
    std::vector<std::pair<int, TNY_contacts_node*>> open{{top_depth, root}};
    for (int i = first + 1; i < items.Count(); ++i) {
        const TNY_xml_node_item* item = items.Items(i);
        if (item->EndTag()) continue;
        if (item->Depth() <= top_depth) break;  // past the document element
        while (open.size() > 1 && open.back().first >= item->Depth()) open.pop_back();
        TNY_contacts_node* parent = open.back().second;
        // A foreign element still takes a place on the stack, with null, so that nodes inside it
        // are left out instead of landing in the group around it.
        if (item->NameTag() != QLatin1String("node")) {
            open.emplace_back(item->Depth(), nullptr);
            continue;
        }
        TNY_contacts_node* made = nullptr;
        // The stack size equals the new node's depth: 1 directly below contacts. Depth 64 is still
        // accepted, the same limit as in xml_entries.
        if (parent && int(open.size()) <= kMaxBuddyListDepth) {
            const auto attr = [&](const char* name) {
                return TNY_xml_node::get_attr_content(item, QLatin1String(name));
            };
            const TNY_no_work_type no_work =
                attr("read") == QLatin1String("N") ? buddy_save_sync : buddy_save;
            bool ok = false;
            int level = attr("level").toInt(&ok);
            // A missing or non-numeric level falls back to one below the parent.
            if (!ok) level = parent->Flevel + 1;
            const QString id = attr("id");
            if (attr("gubun") == QLatin1String("G")) {
                made = TNY_contacts_node::add_grop_node(id, attr("name"), no_work, parent, level, 0,
                                                        nullptr, false, false, true, {}, 0, {});
            } else if (attr("gubun") == QLatin1String("U") && user_for) {
                // The user node is not stored in made, so nothing can nest below a user. A null
                // from user_for leaves out this one line.
                if (TNY_contacts_item* user = user_for(id, attr("name")))
                    TNY_contacts_node::add_grop_node(id, QString(), no_work, parent, level, 0, user,
                                                     false, false, true, {}, 0, {});
            }
        }
        // Pushed even when no node was made, which leaves out everything inside the element too.
        open.emplace_back(item->Depth(), made);
    }
    return true;
}
