// The notification server's room and contact commands on any JSON text, answered by an
// offscreen main window with its chat tab: open rooms made, their owners, names and alerts
// changed, joined, the agile rooms' events, and the contacts offered and sent. The first input
// byte picks the command, the rest is its JSON. The commands take what fits and drop the rest
// without a fault; the main window and its chat tab stay whole.
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/chat_tab_wiring.h"
#include "app/client_start.h"
#include "core/work_queue.h"
#include "dispatch/json_commands.h"
#include "fuzz_gui.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/room_json_commands.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"

namespace {

const char* const kNames[] = {"CREATE_OPEN_CHAT", "CHANGE_OPEN_ALERT", "CHANGE_OPEN_OWNER",
                              "CHANGE_OPEN_ROOM", "JOIN_OPEN_CHAT",    "AGILE",
                              "ADD_CONTACTS",     "SEND_CONTACTS"};

struct World {
    std::unique_ptr<TFM_main> form;
    World() {
        fuzz_gui_application();
        fuzz_user_set_up(QStringLiteral("kim"));
        reset_main_context();
        // No dictionary here: the start's notice of that is taken, not shown in a modal box.
        main_context().start.show_message = [](const QString&) {};
        // Ended at exit after the window and before the process-wide objects the steps made
        // (function statics, which go in the reverse order of their making), as the program
        // ends them.
        static auto* steps = new TNY_start_steps(client_start_steps());
        if (!steps->start()) std::abort();
        std::atexit([] { steps->end(); });
        set_own_user_id(QStringLiteral("kim"));
        for (const char* id : {"kim", "lee", "park"}) {
            auto* item = new TNY_contacts_item;
            item->user_id = QLatin1String(id);
            item->user_name = QLatin1String(id);
            register_contacts_item(item, false);
        }
        form = std::make_unique<TFM_main>();
        if (!compose_chat_tab(*form)) std::abort();
        install_room_json_commands(*form);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static World w;
    const QString json =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    PL_data_velmor_common_json_cmd(json, QString::fromLatin1(kNames[data[0] % std::size(kNames)]));
    while (run_recv_queue_tick()) {
    }
    QCoreApplication::processEvents();
    // Every window the commands opened goes, as at a logout; the rooms with them.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w.form.get() && top->isVisible()) top->close();
    static int runs = 0;
    if (++runs % 100 == 0)
        for (TNY_chat_room_list* rooms :
             {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_openchat()})
            rooms->clear_all_chat_rooms();
    return 0;
}
