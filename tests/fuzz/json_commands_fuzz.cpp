// Pushed JSON commands and the contacts answer on any JSON text. The first input byte picks:
// one command name of the router (pins, link confirmations and permissions, buddy requests and
// answers, buddy edits, an unknown name), or the contacts answer read into a new buddy model
// for each kind, as the server's answer (which is cached) and as the cached part read back.
// The router, the handlers and the model take what fits and drop the rest without a fault; a
// cached part reads back to the members the answer gave.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/folders.h"
#include "core/process_state.h"
#include "core/work_queue.h"
#include "dispatch/json_commands.h"
#include "fuzz_support.h"
#include "localdb/db_files.h"
#include "model/buddy_tree_upkeep.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/ps_tree.h"
#include "platform/registry.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_results.h"
#include "trees/buddy_tree.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

namespace {

const char* const kNames[] = {
    "CHAT_LIST_PIN",           "SEND_LINK_READ_DELETE", "SEND_LINK_READ_DELETE_ALL",
    "ALLOW_LINK_SET",          "ALLOW_LINK_LIST",       "NS_BUDDY_REQUEST_ALERT",
    "NS_BUDDY_RESPONSE_ALERT", "KESTRUM_ADD_BUDDY",     "KESTRUM_EDIT_BUDDY",
    "KESTRUM_DEL_BUDDY",       "NO_SUCH_COMMAND"};

struct TWorld {
    TNY_recv_queue queue;
    TNY_trees_context ctx;
    TNY_ps_tree buddy_view{"TR_user_buddy"};
    std::unique_ptr<TNY_person_search> search;
    std::unique_ptr<TNY_buddy_requests> requests;
    std::unique_ptr<TNY_buddy_results> results;
    TWorld() {
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        set_recv_dadi_queue(&queue);
        db_create_components();
        db_create_all_tables();
        ctx.buddy_view = &buddy_view;
        search = std::make_unique<TNY_person_search>(ctx);
        requests = std::make_unique<TNY_buddy_requests>(ctx, *search);
        results = std::make_unique<TNY_buddy_results>(ctx, *search);
        install_json_cmd_rows();
        set_json_cmd_handler(QStringLiteral("NS_BUDDY_REQUEST_ALERT"), [this](const QString& j) {
            requests->PL_recv_ebron_buddy_request_alert(j);
        });
        set_json_cmd_handler(QStringLiteral("NS_BUDDY_RESPONSE_ALERT"), [this](const QString& j) {
            requests->PL_recv_ebron_buddy_response_alert(j);
        });
        for (const char* name : {"KESTRUM_ADD_BUDDY", "KESTRUM_EDIT_BUDDY", "KESTRUM_DEL_BUDDY"}) {
            const QString command = QString::fromLatin1(name);
            set_json_cmd_handler(command, [this, command](const QString& json) {
                results->PL_buddy_result(command, json);
            });
        }
    }
};

void add_user(const char* id) {
    auto* item = new TNY_contacts_item;
    item->user_id = QLatin1String(id);
    item->user_name = QLatin1String(id);
    register_contacts_item(item, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static TWorld world;
    const QString json =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::size_t pick = data[0] % (std::size(kNames) + 1);
    add_user("kim");
    add_user("lee");
    create_self_tree_user_node();
    if (pick < std::size(kNames)) {
        PL_data_velmor_common_json_cmd(json, QString::fromLatin1(kNames[pick]));
    } else {
        const QJsonObject answer = QJsonDocument::fromJson(json.toUtf8()).object();
        const QJsonObject part = answer.value(QLatin1String("data")).toObject();
        for (const TNY_contacts_kind& kind : contacts_kinds()) {
            const QString word = QString::fromLatin1(kind.word);
            TNY_outside_entries outside;
            TNY_contacts_node root;
            const QString members = PL_make_user_buddy_json(&root, word, part, false,
                                                            QStringLiteral("kim"), outside, json);
            // The cached object of the kind, as a later start reads it.
            TNY_outside_entries outside_again;
            TNY_contacts_node again;
            QJsonObject cached;
            for (const QJsonValue& v : part.value(QLatin1String("contacts")).toArray()) {
                const QJsonObject o = v.toObject();
                for (auto it = o.begin(); it != o.end() && cached.isEmpty(); ++it)
                    if (it.key().compare(word, Qt::CaseInsensitive) == 0)
                        cached.insert(word, it.value().toObject().value(it.key()));
            }
            if (cached.isEmpty()) continue;
            QStringList got = members.split(u'|', Qt::SkipEmptyParts);
            QStringList read = PL_make_user_buddy_json(&again, word, cached, true,
                                                       QStringLiteral("kim"), outside_again)
                                   .split(u'|', Qt::SkipEmptyParts);
            got.sort();
            read.sort();
            if (got != read) __builtin_trap();
        }
    }
    while (run_recv_queue_tick()) {
    }
    world.buddy_view.Clear();
    clear_self_tree_user_node();
    user_friends().clear();
    free_all_contacts_items();
    return 0;
}
