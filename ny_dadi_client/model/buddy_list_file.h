// The saved buddy list: the XML document the buddy tree is stored as on the server and the
// JSON text of the buddy ("chat") group for the address-book senders are written by
// TNY_contacts_node::get_save_buddy_xml and get_save_buddy_json (buddy_list_file.cpp); the
// reader here turns such an XML document back into a tree.
//
// Values written into the XML have &, <, >, " and the control characters escaped as XML
// references, and the reader decodes them, so every id and name comes back unchanged.
//
// Threads: the writers and the reader run on the main thread (or on a tree that is not yet
// hung under the root).
#pragma once

#include <QString>
#include <functional>

class TNY_contacts_item;
class TNY_contacts_node;

// Deepest nesting of groups the reader accepts; deeper nodes are left out.
inline constexpr int kMaxBuddyListDepth = 64;

// The entry a user line of the list stands for, or null to leave the user out.
using TNY_buddy_user_lookup =
    std::function<TNY_contacts_item*(const QString& user_id, const QString& user_name)>;

// Appends the groups and users of a saved buddy list below root, in document order: each
// group line becomes a group node (code, caption, level; read="N" marks buddy_save_sync), each
// user line a user node of the entry that user_for gives (which joins the entry's node list;
// the friend set is left alone). False, with root unchanged, when the text is not a buddy list
// (its first element is not "contacts").
bool read_save_buddy_xml(const QString& xml, TNY_contacts_node* root,
                         const TNY_buddy_user_lookup& user_for);

// The text with &, <, >, " and every control character written as XML references.
[[nodiscard]] QString buddy_xml_escape(const QString& value);
