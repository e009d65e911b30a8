// The presence server's answers the contact trees read, on any text served by a loopback PS
// peer: a kind row's groups and members (6204) into the buddy tree, the department list (6204)
// into the department groups, an expired user's name (6052), and the members of buddy groups
// without member rows (6205) taken into a recipient list. The first input byte picks the
// reader, the rest is the answer. The readers take what fits and drop the rest: no fault, and
// no recipient twice or unknown.
#include <QSet>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "core/folders.h"
#include "fuzz_support.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/ps_tree.h"
#include "peers/ps_peer.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_tree.h"
#include "trees/contact_lookup.h"
#include "trees/dest_lists.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

namespace {

struct World {
    std::mutex lock;
    int command = 0;  // under lock: the command answered with the input, others get nothing
    QByteArray answer;
    TPsPeer peer{{[this](const TPsPeerRequest& r) {
        std::lock_guard g(lock);
        return std::vector<TPsPeerReply>{{r.command, r.command == command ? answer : QByteArray()}};
    }}};
    TNY_ps_tree buddy_view{"TR_user_buddy"};
    TNY_trees_context ctx;
    std::unique_ptr<TNY_person_search> search;
    std::unique_ptr<TNY_buddy_tree> tree;
    std::unique_ptr<TNY_contact_lookup> lookup;
    World() {
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        const int port = peer.port();
        update_config([port](TNY_dadi_config& c) {
            c.Env_ps_ip = QStringLiteral("127.0.0.1");
            c.Env_ps_port = port;
            c.Env_use_proxy = false;
        });
        ctx.buddy_view = &buddy_view;
        search = std::make_unique<TNY_person_search>(ctx);
        tree = std::make_unique<TNY_buddy_tree>(ctx, *search);
        lookup = std::make_unique<TNY_contact_lookup>(ctx, *search);
        dest_list_calls().buddy_group_members = [this](const QString& json) {
            (void)json;
            std::lock_guard g(lock);
            return QString::fromUtf8(answer);
        };
        dest_list_calls().search_users = [](const QString&) {};
        for (const char* id : {"kim", "lee", "park"}) {
            auto* item = new TNY_contacts_item;
            item->user_id = QLatin1String(id);
            item->user_name = QLatin1String(id);
            register_contacts_item(item, false);
        }
    }
    void serve(int with, const QByteArray& bytes) {
        std::lock_guard g(lock);
        command = with;
        answer = bytes;
    }
};

TNY_contacts_node* kind_group(const char* code, const char* kind) {
    TNY_contacts_node* n =
        TNY_contacts_node::add_grop_node(QLatin1String(code), QLatin1String(code), buddy_save,
                                         nullptr, 0, 0, nullptr, true, false, true, {}, 0, {});
    if (n) n->Fcontacts_type = QLatin1String(kind);
    return n;
}

// A buddy group without member rows of the kind, chosen for a recipient list.
void dest_list_of_group(const char* kind) {
    TNY_contacts_node* group = kind_group("C1", kind);
    TOnTreeview control;
    TNY_buddy_treeview view(control);
    self_tree_user_node->make_user_buddy_treeview(&view, {}, true, false, false, false, false,
                                                  nullptr, false, false, false, false);
    const TOnTreeNode* row = group ? TNY_buddy_treeview::node_of(group->Ftreenode) : nullptr;
    if (!row) return;
    TNY_registry_lock lock;
    QSet<QString> seen;
    for (TNY_contacts_item* u : PL_make_buddy_dest_list({row}, true)) {
        if (!u || u != find_contacts_item_of_id(u->user_id)) __builtin_trap();
        if (seen.contains(u->user_id)) __builtin_trap();
        seen.insert(u->user_id);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static World w;
    const QByteArray answer(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    create_self_tree_user_node();
    switch (data[0] % 5) {
        case 0:
        case 1: {
            // A kind row opened: its groups and members come under it.
            TNY_contacts_node* kind =
                kind_group(data[0] % 5 ? "coop" : "agile", data[0] % 5 ? "coop" : "agile");
            w.serve(6204, answer);
            if (kind && w.tree->PL_get_user_buddy_tree(kind))
                w.tree->PL_make_user_buddy_tree_server(kind);
            break;
        }
        case 2:
            w.serve(6204, answer);
            if (w.tree->PL_get_dept_group()) w.tree->PL_read_dept_group();
            break;
        case 3:
            w.serve(6052, answer);
            (void)w.lookup->PL_expired_user(QStringLiteral("gone"));
            break;
        default:
            w.serve(6205, answer);
            dest_list_of_group(size % 2 ? "coop" : "share");
            break;
    }
    // Every group read names its department entry as "name|class|id[|org]".
    for (const QString& entry : std::as_const(w.ctx.FC_dept_group_list))
        if (entry.count(u'|') < 2) __builtin_trap();
    w.ctx.FC_dept_group_list.clear();
    w.buddy_view.Clear();
    clear_self_tree_user_node();
    // The users outlive the tree here (the program frees both at its end): their links to the
    // freed groups go with it, as the next input starts a new tree.
    for (const char* id : {"kim", "lee", "park"}) {
        TNY_registry_lock lock;
        if (TNY_contacts_item* u = find_contacts_item_of_id(QLatin1String(id))) u->clear();
    }
    return 0;
}
