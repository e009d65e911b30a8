// The history sync's page handlers on any query-server page: the input is the page's XML body,
// read into rows as the fetch client reads it, then stored by the handler the first input
// byte picks - the recent rooms of a kind (into the sync room list), one room's lines (into its
// caches and the search index), the memos of a box, or the link alerts - on a logged-in user's
// real stores in the temporary folder. Rows take what fits; nothing faults.
#include <cstddef>
#include <cstdint>

#include "core/folders.h"
#include "dispatch/history_sync.h"
#include "fuzz_support.h"
#include "fuzz_users.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"

namespace {

const int kListCommands[] = {100633, 100634, 100635};  // the room kinds: chat, open, agile
constexpr int kChatDataCommand = 100639;
const int kMsgCommands[] = {100636, 100637, 100638};  // the memo boxes
constexpr int kLinkCommand = 100640;

struct World {
    TNY_history_sync sync;
    std::unique_ptr<TNY_chat_room_item> room;
    World() {
        const QString root = fuzz_application();
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        fuzz_register_users({"kim", "lee"});
        db_create_components();
        db_create_all_tables();
        install_chat_room_db();
        room = std::make_unique<TNY_chat_room_item>(nullptr);
        room->Froom_type = 2;
        room->Fattend_ids = QStringLiteral("kim|lee");
        room->Fattend_ids_noself = QStringLiteral("lee");
        room->Froom_cache_db_dir = root + QStringLiteral("/room_cache");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static World w;
    const QString body =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    TNY_fetch_packet_object page;
    (void)read_xml_rows(body, page.sqlResult);
    const std::uint8_t pick = data[0];
    switch (pick % 4) {
        case 0:
            page.command = kListCommands[(pick >> 2) % 3];
            w.sync.PL_sync_chat_list_fetch_after_read(&page, {});
            if (w.sync.sync_room_key_list().size() > 200) w.sync.clear_sync_lists();
            break;
        case 1:
            page.command = kChatDataCommand;
            page.room_item = w.room.get();
            w.sync.PL_sync_chat_data_fetch_after_read(&page, {});
            break;
        case 2:
            page.command = kMsgCommands[(pick >> 2) % 3];
            w.sync.PL_sync_msg_data_fetch_after_read(&page, {});
            break;
        default:
            page.command = kLinkCommand;
            w.sync.PL_sync_link_data_fetch_after_read(&page);
            break;
    }
    return 0;
}
