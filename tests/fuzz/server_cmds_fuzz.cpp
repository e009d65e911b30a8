// The handlers of pushed server commands that read packet bytes, on random bodies: the first
// input byte picks the command, the rest is the packet's body behind its 8-byte head. Two
// users are known, so the user changes reach an entry; every handler decodes, posts its work
// messages or drops the packet without a fault, and the posted messages are drained.
#include <cstdint>

#include "core/process_state.h"
#include "core/work_queue.h"
#include "fuzz_support.h"
#include "messages/ns_server_cmds.h"
#include "model/contacts_item.h"
#include "ns/ns_client.h"

namespace {

constexpr int kCommands[] = {3099,  4030, 4041, 4052, 4054, 4055,  4056,  11002, 11001,
                             3057,  4657, 4681, 4682, 4687, 10010, 10011, 10008, 10012,
                             10013, 4262, 4249, 4250, 4758, 4770,  4641,  4680,  4757};

struct World {
    TNY_recv_queue queue;
    World() {
        fuzz_application();
        set_own_user_id(QStringLiteral("kim"));
        set_recv_dadi_queue(&queue);
    }
};

void add_user(const char* id) {
    auto* item = new TNY_contacts_item;
    item->user_id = QLatin1String(id);
    item->user_name = QLatin1String(id);
    register_contacts_item(item, false);
}

void handle(TNY_ns_packet_object& ns, int command, const QByteArray& packet) {
    switch (command) {
        case 3099: {
            TNS_coonect_ip_info info;
            (void)recieved_dup_user(packet, info);
            break;
        }
        case 4030:
        case 4041:
        case 4052:
        case 4054:
        case 4055:
        case 4056:
            recieved_ns_change_user(command, packet);
            break;
        case 11002:
            recieved_count_user_put_data(ns, packet);
            break;
        case 11001:
            recieved_count_put_data(ns, packet);
            break;
        case 3057:
            (void)recieved_ds_tool_apply_env(packet);
            break;
        case 4657:
            recieved_json_cmd(ns, packet);
            break;
        case 4681:
        case 4682:
        case 4687:
            recieved_ns_new_version(ns, packet);
            break;
        case 10010:
        case 10011:
            recieved_hs_data(ns, packet);
            break;
        case 10008:
            recieved_hs_call_data(ns, packet);
            break;
        case 10012:
            recieved_hs_select_data_chat(ns, packet);
            break;
        case 10013:
            recieved_hs_select_data_msg(ns, packet);
            break;
        case 4262:
            recieved_ns_unreadall_count(ns, packet, {});
            break;
        case 4249:
            recieved_ns_chatroom_unread_cnt(packet);
            break;
        case 4250:
            recieved_ns_chatline_unread_cnt(packet);
            break;
        case 4758:
            recieved_ns_set_trans_lang(packet);
            break;
        case 4770:
            update_reaction(packet);
            break;
        case 4641:
            recieved_ns_chat_linekey_response(packet);
            break;
        case 4680:
            recieved_custom_json_data(ns, packet);
            break;
        default:
            recieved_translate_callback(ns, packet);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    int command = 0;
    QByteArray packet;
    if (!fuzz_ns_packet(data, size, kCommands, command, packet)) return 0;
    add_user("kim");
    add_user("lee");
    {
        TNY_ns_packet_object ns;
        ns.set_user_id(QStringLiteral("kim"));
        handle(ns, command, packet);
        while (run_recv_queue_tick()) {
        }
    }
    free_all_contacts_items();
    return 0;
}
