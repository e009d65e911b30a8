// The buddy change handler on random change documents of the own user, over a small buddy
// tree (a group with one user) bound to a tree control: every change is applied or dropped
// without a fault, and the view and the tree come apart afterwards.
#include <cstdint>
#include <memory>

#include "treenodes/tree_nodes.h"
#include "core/process_state.h"
#include "fuzz_support.h"
#include "messages/buddy_change_in.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "ns/ns_records.h"

namespace {

void add_user(const char* id) {
    auto* item = new TNY_contacts_item;
    item->user_id = QLatin1String(id);
    item->user_name = QLatin1String(id);
    register_contacts_item(item, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz_application();
        set_own_user_id(QStringLiteral("kim"));
        return true;
    }();
    (void)ready;
    add_user("kim");
    add_user("lee");
    create_self_tree_user_node();
    TNY_contacts_node* team =
        TNY_contacts_node::add_grop_node(QStringLiteral("G1"), QStringLiteral("Team"), buddy_save,
                                         nullptr, 1, 0, nullptr, false, false, true, {}, 0, {});
    bool found = false;
    TNY_contacts_item* lee = find_contacts_item(found, QStringLiteral("lee"), usc_id);
    TNY_contacts_node::add_grop_node(QStringLiteral("lee"), QStringLiteral("lee"), buddy_save, team,
                                     2, 0, lee, false, false, true, {}, 0, {});
    {
        TOnTreeview tree;
        auto view = std::make_unique<TNY_buddy_treeview>(tree);
        self_tree_user_node->make_user_buddy_treeview(view.get(), {}, true, false, false, false,
                                                      false, nullptr, false, false, false, false);
        const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
        recieved_ns_change_buddy(raw, view.get(), {});
        // The own user's head and the input as the change document.
        QByteArray packet = make_ns_record(4610, 60);
        put_ns_text(packet, 8, QStringLiteral("kim"), 51);
        recieved_ns_change_buddy(packet + raw, view.get(), [](bool) {});
        view.reset();
        clear_self_tree_user_node();
    }
    user_friends().clear();
    free_all_contacts_items();
    return 0;
}
