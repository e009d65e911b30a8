// The dial pad's and the profile card's calls.
#include "app/phone_wiring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <memory>
#include <thread>

#include "core/process_state.h"
#include "dialogs/phone_windows.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "memo/addr_form.h"
#include "messages/ns_server_cmds.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "ns/ns_requests.h"
#include "rows/persons_image.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_tree_edits.h"
#include "trees/contact_lookup.h"
#include "trees/tree_calls.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"

namespace {

// Supplies the dial pad, profile card and address editor with contacts, pictures and memos without
// those windows knowing the connection or the trees. Questions about people go through one lookup
// object, made on first need from the connection's search and the tree context. Edits travel the
// other way: the editor's JSON goes to the server, and the same values are written into the
// contact held in memory. Installing fills both call sets, and releasing empties them before the
// lookup is dropped.
std::unique_ptr<TNY_contact_lookup> g_lookup;

TNY_contact_lookup* lookup() {
    if (g_lookup) return g_lookup.get();
    TNY_person_search* search = ns_connection_parts().search;
    TNY_trees_context* trees = main_context().trees;
    // Nothing is stored when a part is still absent, so a call made too early gets null and a
    // later one tries again.
    if (!search || !trees) return nullptr;
    // The lookup is built on these two objects and is not rebuilt if they change;
    // release_phone_window_calls drops it.
    g_lookup = std::make_unique<TNY_contact_lookup>(*trees, *search);
    return g_lookup.get();
}

// The picture server is asked on a worker while the event loop turns: the card stays painted
// and a card closed meanwhile is left alone by its caller.
void fetch_picture_keeping_events(const QString& user_id, const QString& name, const QString& pos) {
    // The request and the flag are shared with the worker, which holds its own references to both.
    auto request = std::make_shared<TNY_dadi_get_picture>(upict_user_form);
    request->user_id = user_id;
    request->user_name = name;
    request->user_pic_pos = pos;
    request->force_refresh = true;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The caller waits in turns of up to 20 ms of event handling until the worker sets the flag,
    // its last step. Other handlers can run inside this call, so a caller must check its own
    // objects again afterwards.
    std::thread worker([request, done] {
        int counter = 0;
        get_image_server(*request, counter, {});
        done->store(true);
    });
    while (!done->load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The flag is already set, so this wait is short; a std::thread destroyed without being joined
    // would end the program.
    worker.join();
}

}  // namespace

TNY_contacts_item* program_contact_of_id(const QString& id, bool search) {
    TNY_contact_lookup* l = lookup();
    // Null covers both an empty id and a lookup that cannot be made yet, as well as an unknown
    // person.
    if (!l || id.isEmpty()) return nullptr;
    return l->PL_get_contacts_item_userid(id, search, false, false, QStringLiteral("profile"),
                                          usc_id, false);
}

// Waits for the server's answer. No connection, an empty id and a failed request all give an empty
// text, so the caller cannot tell them from a person without a memo.
QString PL_get_user_memo(const QString& user_id) {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns || user_id.isEmpty()) return {};
    QJsonObject o;
    o.insert(QStringLiteral("user_id"), own_user_id());
    o.insert(QStringLiteral("friend_id"), user_id);
    QString memo;
    if (!get_usermemo(*ns, NS_USER_MEMO,
                      QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)), &memo))
        return {};
    return memo;
}

// The contacts already loaded decide first: two known namesakes give 2 without asking the server.
// Only a count of 0 for a name that is not blank starts a search, after which the loaded contacts
// are counted again.
int program_count_of_name(const QString& name) {
    const int known = count_contacts_items_of_name(name);
    if (known > 0 || name.trimmed().isEmpty()) return known;
    TNY_contact_lookup* l = lookup();
    if (!l || !l->PL_search_condition(QStringLiteral("NAME"), name, true, {}, false, false))
        return 0;
    return count_contacts_items_of_name(name);
}

// The address-book entry a profile card shows, as the address editor edits it.
TNY_addr_record addr_record_of(const TNY_contacts_item& c) {
    TNY_addr_record r;
    // Sets the starting values first, so that fields not copied below are defined.
    init_addr_record(r);
    r.addr_kind = uak_user;
    r.addr_id = c.user_id;
    r.addr_group_id = c.user_group_code;
    r.addr_name = c.user_name;
    r.addr_class = c.user_paycl_name;
    r.addr_comp_name = c.user_comp_name;
    r.addr_group_name = c.user_group_name;
    r.addr_tel_mobile = c.user_tel_mobile;
    // An entry read from the address book keeps its company number and note in the office
    // number and the memo: left out, the editor would show them empty and send them emptied.
    r.addr_tel_company = c.user_tel_company.isEmpty() ? c.user_tel_office : c.user_tel_company;
    r.addr_tel_fax = c.user_tel_fax;
    r.addr_email = c.user_email;
    r.addr_etc1 = c.user_bigo.isEmpty() ? c.user_memo : c.user_bigo;
    return r;
}

void install_addr_form_calls() {
    TNY_addr_form_calls calls;
    calls.buddy_text = [] { return buddy_tree_edit_text(); };
    // The result is dropped and nothing is sent without a connection, so the editor learns of no
    // failure here.
    calls.send_json = [](int command, const QString& json) {
        if (TNY_ns_packet_object* ns = ns_client()) (void)send_json_cmd_packet(*ns, command, json);
    };
    // The entry shows what was sent until the next address-book load: the registry's, or the
    // buddy tree's own outside entry (the registry holds none of those).
    calls.entry_edited = [](const TNY_addr_record& r) {
        // Shared by both places an entry can live in; it holds the record by reference and is used
        // only during this call.
        const auto apply = [&r](TNY_contacts_item& c) {
            c.user_name = TNY_search_text(r.addr_name);
            c.user_paycl_name = TNY_search_text(r.addr_class);
            c.user_comp_name = TNY_search_text(r.addr_comp_name);
            c.user_group_name = TNY_search_text(r.addr_group_name);
            c.user_tel_mobile = TNY_search_text(r.addr_tel_mobile);
            c.user_tel_company = TNY_search_text(r.addr_tel_company);
            c.user_tel_fax = r.addr_fax;
            c.user_email = r.addr_email;
            c.user_bigo = r.addr_etc1;
            // These entries keep the number and note twice, and both copies must follow the edit.
            // If the user empties company number 123 and the office copy stayed, addr_record_of
            // would fall back to it and show 123 again.
            if (c.user_gubun == u"4") {
                c.user_tel_office = c.user_tel_company;
                c.user_memo = r.addr_etc1;
            }
        };
        // A registry hit ends the work; the tree is walked only for entries the registry does not
        // know.
        if (TNY_contacts_item* c = find_contacts_item_of_id(r.addr_id)) {
            apply(*c);
            return;
        }
        TNY_trees_context* trees = main_context().trees;
        // The cast gives null for a missing view or one of another type, and the edit then ends
        // without a change in memory.
        auto* view = trees ? dynamic_cast<TNY_buddy_treeview*>(trees->buddy_view) : nullptr;
        if (!view) return;
        // The walk goes on after a match, so an entry shown under several nodes is updated at each
        // of them.
        for (TOnTreeNode* n = view->tree().Items.GetFirstNode(); n; n = n->GetNext())
            if (TNY_contacts_item* c = TNY_buddy_treeview::node_user(n);
                c && c->user_gubun == u"4" && c->user_id == r.addr_id) {
                apply(*c);
                n->SetText(c->user_name);  // repaints the row
            }
    };
    // A new outside contact's group opens in the buddy tree.
    calls.expand_group = [](const QString& group_code) {
        TNY_trees_context* trees = main_context().trees;
        auto* view = trees ? dynamic_cast<TNY_buddy_treeview*>(trees->buddy_view) : nullptr;
        if (!view) return;
        // Stops at the first group with the code, unlike the walk over entries above.
        for (TOnTreeNode* n = view->tree().Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
                g && g->Fcode == group_code) {
                n->SetExpanded(true);
                return;
            }
    };
    set_addr_form_calls(calls);
}

void install_phone_window_calls() {
    // The address editor is opened from the profile card through edit_address, so its calls are
    // installed along with these.
    install_addr_form_calls();
    TNY_phone_window_calls calls;
    calls.contact_of_id = [](const QString& id, bool search) {
        return program_contact_of_id(id, search);
    };
    calls.contact_of_phone = [](const QString& number) -> TNY_contacts_item* {
        TNY_contact_lookup* l = lookup();
        return l ? l->PL_get_contacts_item_phone(number, true) : nullptr;
    };
    calls.register_friends = [](const QString& id) {
        if (TNY_ns_packet_object* ns = ns_client()) register_friends(*ns, id, false);
    };
    // Without a picture of his own a person has the default picture the trees give his name.
    calls.picture_file = [](const TNY_contacts_item* user) {
        const QString file = get_user_picture_file(user);
        return is_default_user_picture(file) ? user_picture_file(user) : file;
    };
    // Handles events while it waits, so the card that asked may be closed before it returns.
    calls.fetch_picture = fetch_picture_keeping_events;
    calls.user_memo = PL_get_user_memo;
    calls.show_dummy_form = [] { show_dummy_form(false); };
    calls.display_hint = [](QObject* form, const QString& text, int ms) {
        // An object that is not a widget becomes a null parent through the cast.
        display_hint(qobject_cast<QWidget*>(form), text, {}, ms, {});
    };
    calls.edit_address = [](const TNY_contacts_item* contact) {
        if (!contact) return;
        // The editor is given a copy, not the contact itself; the contact changes only through
        // entry_edited. The copy lives until this call returns.
        const TNY_addr_record entry = addr_record_of(*contact);
        (void)show_user_addr(nullptr, {}, {}, get_main_topmost(), &entry);
    };
    set_phone_window_calls(calls);
}

void release_phone_window_calls() {
    // The calls are emptied before the lookup goes, because one of them arriving later would make
    // a new lookup on parts about to be freed.
    set_phone_window_calls({});
    set_addr_form_calls({});
    g_lookup.reset();
}
