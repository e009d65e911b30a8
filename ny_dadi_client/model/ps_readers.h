// The presence-server reply readers: they parse a reply into PS records, bring every person
// into the user registry (one entry per id, updated in place), add the entries to the caller's
// list, and show people and groups in the tree the caller gave (TNY_ps_tree) or in a popup
// menu's items. The after-read events tell the caller whose pictures to fetch and when a tree
// level is complete.
//
// Also the process-wide lists they fill: the organisation and search-category rows, the users
// found by the last XML user query, and the organisation-search keys.
//
// Threads: main thread only (the registry entries they change are read by windows). A request
// run on a PS thread hands its reply bodies to the main thread, where these readers run.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "net/ps_client.h"

class TNY_contacts_item;
class TNY_contacts_group_items;
class TNY_ps_tree;
class TNY_ps_tree_node;
class TNY_PS_recieved_item;
class TNY_PS_recieved_items;

// The organisation-tree rows and the search-category rows of the run.
[[nodiscard]] TNY_contacts_group_items& org_group_rows();
[[nodiscard]] TNY_contacts_group_items& search_group_rows();
// The entries found by the last XML user query (main thread).
[[nodiscard]] QList<TNY_contacts_item*>& ps_found_users();
// The organisation-search keys "<user id>|<seq>|<upper seq>|<label>|<group code>" (main
// thread).
[[nodiscard]] QStringList& search_org_keys();

// One item of a popup menu as a reader makes it.
struct TNY_ps_menu_item {
    QString Caption, Name, Hint;
    int Tag = 0;
    int HelpContext = 0;
};
// The data side of a popup menu: the items and the click event they carry.
struct TNY_ps_popup_menu {
    std::vector<TNY_ps_menu_item> Items;
    std::function<void(void* Sender)> OnClick;
};

class TNY_ps_readers : public TNY_ps_reply_reader {
public:
    // Where the readers put what they read; none of it owned.
    TNY_ps_tree* FViewControl = nullptr;
    TNY_ps_tree_node* FViewParentNode = nullptr;
    TNY_ps_tree* FParentTree = nullptr;  // the tree of FViewParentNode
    TNY_ps_popup_menu* FPopupMenu = nullptr;
    QList<TNY_contacts_item*>* Freturn_list = nullptr;

    void read(TNY_ps_packet_object& client, TNY_ps_reader kind, const QString& body) override;
    void clear_view(TNY_ps_packet_object& client) override;

    void read_json_users(TNY_ps_packet_object& c, const QString& body);
    void read_json_groups(TNY_ps_packet_object& c, const QString& body);
    void read_json_search(TNY_ps_packet_object& c, const QString& body, bool detail);
    void read_xml_users(TNY_ps_packet_object& c, const QString& body);
    void read_xml_base(TNY_ps_packet_object& c, const QString& body, bool with_persons);
    void read_xml_child(TNY_ps_packet_object& c, const QString& body, bool with_persons);
    void read_xml_class_users(TNY_ps_packet_object& c, const QString& body);

    // The "search_word" member of a JSON condition; empty when it is not a JSON object.
    // Raises TNY_ps_exception for an object without the member.
    [[nodiscard]] static QString get_search_word(const QString& condition);

private:
    // Finds or makes the entry of a person record (lookup false: always a new one).
    TNY_contacts_item* person_entry(TNY_ps_packet_object& c, const TNY_PS_recieved_item& r,
                                    bool lookup, bool fire_events, bool* was_new = nullptr);
    TNY_ps_tree_node* add_user_to_view(TNY_ps_packet_object& c, TNY_contacts_item* e,
                                       TNY_ps_tree_node* parent);
    void add_to_return_list(TNY_contacts_item* e);
    // Shows the person records of a user list; keep_found also keeps their entries in
    // ps_found_users.
    void read_users(TNY_ps_packet_object& c, const TNY_PS_recieved_items& records,
                    const QString& reader, bool keep_found);
    int last_state_ = 0;
};
