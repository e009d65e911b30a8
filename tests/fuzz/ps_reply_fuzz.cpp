// The presence-server reply readers (XML and JSON forms) on any reply body: every reader
// builds its tree, menu and user list without a fault or refuses the body with its own
// exception, and the tree it built comes apart again with no user left pointing into it.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/ps_readers.h"
#include "model/ps_records.h"
#include "model/ps_requests.h"
#include "model/ps_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_application();
    if (size == 0) return 0;
    // The first byte picks the reader and the search settings; the rest is the body.
    const std::uint8_t pick = data[0];
    const QString body =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    {
        TNY_ps_packet_object client;
        client.Fsearch_kind = pick & 0x10 ? QStringLiteral("ALL") : QStringLiteral("NAME");
        client.Fsearch_condition = pick & 0x20 ? QStringLiteral("{\"search_word\":\"k\"}") : body;
        client.Fsearch_class_id = pick & 0x40 ? 3 : 0;
        TNY_ps_tree tree(QStringLiteral("fuzz"));
        TNY_ps_popup_menu menu;
        QList<TNY_contacts_item*> found;
        TNY_ps_readers readers;
        readers.FViewControl = &tree;
        readers.FPopupMenu = &menu;
        readers.Freturn_list = &found;
        const auto kind = static_cast<TNY_ps_reader>(pick % 10);
        try {
            readers.read(client, kind, body);
            readers.read(client, kind, body);  // a second page into the same tree
        } catch (const TNY_ps_exception&) {
        }
        tree.Clear();
        if (tree.count() != 0) __builtin_trap();
        for (TNY_contacts_item* e : found)
            if (e->Ftreenode_items.count() != 0) __builtin_trap();
    }
    org_group_rows().clear({});
    search_group_rows().clear({});
    ps_found_users().clear();
    clear_search_org_keys();
    free_all_contacts_items();
    return 0;
}
