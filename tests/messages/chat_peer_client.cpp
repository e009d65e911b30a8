// The second client of the exchange test, in a process of its own (the own user and the room
// lists are process-wide): logs in as the given user at the NS peer, answers every "ping <n>"
// line with "pong <n>" in the same room, and ends when a nudge arrives.
//
// Arguments: <root folder> <own user id> <NS port>. Prints "ready" once logged in.
#include <QCoreApplication>
#include <cstdio>

#include "peers/chat_side.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "ns/chat_packet.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    TChatSide side(args[1], args[2]);
    if (!side.login(quint16(args[3].toUInt()))) return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    bool done = false;
    side.on_line = [&](const TChatSide::Line& line) {
        const TNY_info_chat_record& r = line.record;
        if (r.chat_cmd == 15020) done = true;
        if (r.chat_cmd != 0 || !r.chat_data_desc.startsWith("ping ")) return;
        TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(r.room_key);
        if (!room) return;
        const QString reply = "pong " + r.chat_data_desc.mid(5);
        send_chat_data(side.ns(), SB_CHAT_DATA, 0, room, nullptr, reply, true, {}, nullptr, nullptr,
                       true, nullptr, false, {});
    };
    if (!side.pump_until(60000, [&] { return done; })) return 4;
    // Lets the last receipts and lines leave before the link closes.
    side.pump_until(200, [] { return false; });
    return 0;
}
