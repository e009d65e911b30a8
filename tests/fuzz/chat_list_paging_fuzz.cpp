// The chat list's paging lines on any reply body: the rows of a chat-list page become rooms
// (keys that are no safe file-name part refused), are paged and searched into the list view,
// and come apart again without a fault. Room folders go to the temporary folder only.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "treenodes/tree_nodes.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "fetch/fetch_client.h"
#include "fuzz_support.h"
#include "model/chat_room_lists.h"

namespace {

struct World {
    World() {
        const QString root = fuzz_application();
        set_program_path_override(root + QStringLiteral("/prog/Tandrel6"));
        set_registry_file(TRegRoot::current_user, root + QStringLiteral("/registry.ini"));
        set_folder_options({});
        set_own_user_id(QStringLiteral("me"));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    // The first byte picks the family and the page offset; the rest is the page's body.
    const std::uint8_t pick = data[0];
    const QString body =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    TNY_dadi_fetch_result rows;
    const int count = read_xml_rows(body, rows);
    if (count != rows.Count()) __builtin_trap();

    const bool open = pick & 1, agile = pick & 2;
    const QString gubun = open    ? QStringLiteral("open")
                          : agile ? QStringLiteral("agile")
                                  : QString();
    const int offset = (pick >> 2) % 8;
    TOnTreeview view;  // outlives the list's rooms
    {
        TNY_chat_room_list list;
        list.Ftreeview = &view;
        QStringList keys;
        for (int i = 0; i < count && i < 64; ++i) {
            TNY_chat_room_item* room =
                list.create_room_item(i % 3 ? utnck_add : utnck_insert, *rows.GetFields(i), 0, true,
                                      open, agile, false, true);
            if (room) keys << room->Froom_key;
        }
        if (list.Count() > count) __builtin_trap();
        (void)list.view_data(keys.join(u'|'), gubun, false, true, offset);
        (void)list.find_data_offset(keys.value(0), gubun, false, offset, true);
        (void)list.find_data(body.left(8), gubun, false);
        (void)list.find_room_list(body.left(4), true, false);
        list.clear_all_chat_rooms();
    }
    view.Items.Clear();
    return 0;
}
