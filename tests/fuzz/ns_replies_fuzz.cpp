// The notification client's readers of reply and event packets on random bodies: the reply
// slots of the waiting requests, the recommended-answer list change, the phone event walk
// and the received button packages. The first input byte picks the command, the rest is the
// packet's body behind its 8-byte head. A saved button package must land in the button
// folder, and the queued answers reach the main thread whole.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>

#include "config/dadi_button_groups.h"
#include "config/small_lists.h"
#include "core/folders.h"
#include "core/work_queue.h"
#include "fuzz_support.h"
#include "ns/ns_buttons_in.h"
#include "ns/ns_client.h"
#include "ns/ns_phone.h"
#include "ns/ns_requests.h"

namespace {

constexpr int kCheckMsg = NS_CHECK_MSG_RESULT;
constexpr int kCommands[] = {NS_CHAT_LINEKEY,
                             NS_VACATION_LINE_KEY,
                             NS_STATUS_TRANS_LANG,
                             NS_HOT_MESSAGE,
                             NS_RECV_BLOCK_LIST,
                             NS_READ_DELETE_ALL,
                             4654,
                             4655,
                             4656,
                             NS_USER_MEMO,
                             NS_CHAT_LINEKEY_RESPONSE,
                             kCheckMsg,
                             IPPHONE_RECV_DATA,
                             NS_READ_FUNCTION_BTN,
                             NS_READ_COUNT_BTN};

struct World {
    TNY_recv_queue queue;
    QString buttons;
    World() {
        fuzz_application();
        make_folder_tree();
        buttons = QDir(folder_tree().buttons_dir).absolutePath();
        if (buttons.isEmpty()) std::abort();
        set_recv_dadi_queue(&queue);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    int command = 0;
    QByteArray packet;
    if (!fuzz_ns_packet(data, size, kCommands, command, packet)) return 0;

    TNY_ns_packet_object ns;
    ns.set_user_id(QStringLiteral("fuzz"));
    TNY_recommend_list list;
    list.add_recommend(QStringLiteral("1"), QStringLiteral("k"), QStringLiteral("G"),
                       QStringLiteral("c"));
    ns.FOnProcessRecieved = [&](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
        const QByteArray bytes = r.bytes();
        if (bytes != packet) __builtin_trap();
        recieved_recommend_list_change(bytes, list);
    };
    store_ns_reply(ns, command, packet);
    while (run_recv_queue_tick()) {
    }
    if (command == kCheckMsg) {
        recieved_check_msg_callback(ns, packet);
        apply_common_json_result(ns, QString::fromUtf8(packet.mid(8)),
                                 QStringLiteral("JOIN_OPEN_CHAT"));
    } else if (command == IPPHONE_RECV_DATA) {
        int fired = 0;
        const TNY_phone_call_event count = [&](TNY_ns_packet_object*,
                                               const TNY_info_ipphone_record&) { ++fired; };
        const TNY_ns_phone_event_object events{count, count, count, count, count,
                                               count, count, count, count};
        (void)recieved_ns_phone_recv_data(ns, packet, events);
    } else if (command == NS_READ_FUNCTION_BTN || command == NS_READ_COUNT_BTN) {
        const QString zip = recieved_ns_button_data(packet);
        if (!zip.isEmpty()) {
            // The code and version are the server's: the file may go nowhere but the folder.
            if (QFileInfo(zip).absolutePath() != world.buttons) __builtin_trap();
            if (!QFile::remove(zip)) __builtin_trap();
        }
        button_package_list().clear();
    }
    return 0;
}
