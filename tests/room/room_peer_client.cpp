// The second client of the room exchange test, in a process of its own (the own user and the
// room lists are process-wide): logs in as the given user at the NS peer, answers the first
// text line of another user with a typing notice and then a line of its own, and ends once
// that line was read (its read receipt came back).
//
// Arguments: <root folder> <own user id> <NS port>. Prints "ready" once logged in, then
// "sent <line key>" when its line went out.
#include <QCoreApplication>
#include <cstdio>

#include "core/process_state.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "ns/chat_packet.h"
#include "ns/ns_records.h"
#include "peers/chat_side.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    TChatSide side(args[1], args[2]);
    if (!side.login(quint16(args[3].toUInt()))) return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    QString mine;
    side.on_line = [&](const TChatSide::Line& line) {
        const TNY_info_chat_record& r = line.record;
        if (!mine.isEmpty() || r.send_id == own_user_id() || r.chat_data_desc.isEmpty()) return;
        if (r.chat_cmd != 0 && r.chat_cmd != 15030) return;
        TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(r.room_key);
        if (!room) return;
        send_chat_data(side.ns(), SB_CHAT_DATA, 15004, room, nullptr, {}, false, {}, nullptr,
                       nullptr, true, nullptr, false, {});
        mine = get_unique_key();
        send_chat_data(side.ns(), SB_CHAT_DATA, 0, room, nullptr, QStringLiteral("seen it"), true,
                       mine, nullptr, nullptr, true, nullptr, false, {});
        std::printf("sent %s\n", qPrintable(mine));
        std::fflush(stdout);
    };
    const bool read = side.pump_until(30000, [&] {
        for (const QString& receipt : side.receipts)
            if (!mine.isEmpty() && receipt.startsWith(mine + "|")) return true;
        return false;
    });
    side.pump_until(200, [] { return false; });  // lets the last packets leave
    return read ? 0 : 4;
}
