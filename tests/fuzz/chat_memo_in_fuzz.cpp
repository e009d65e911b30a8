// Received chat and memo packets through their handlers, with the arrival steps of the main
// window behind them, on a logged-in user's real stores in the temporary folder. The first
// input byte picks the packet: a chat line (5003), a membership change (5010), a memo (4011),
// its retraction (4025), the server's refusal (4251) or a read confirmation (4018). The rest is
// either the packet body as received (first byte odd) or lines that fill the record's fields
// (room or memo key, line key, sender, chat command, content, members, options, cipher
// header, subject, recipients), so that the handlers get past the head. Rooms, lines and memos
// are stored or refused without a fault.
#include <QDir>
#include <QList>
#include <QtEndian>
#include <cstddef>
#include <cstdint>

#include "core/folders.h"
#include "core/process_state.h"
#include "core/work_queue.h"
#include "dispatch/arrival.h"
#include "fuzz_support.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "main_context/main_context.h"
#include "messages/chat_in.h"
#include "messages/memo_in.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "platform/registry.h"

namespace {

const int kCommands[] = {SB_CHAT_DATA,          5010,          NS_SEND_MSG, NS_SEND_RETRIEVE,
                         NS_RES_SEND_MSG_EXEED, NS_CONFIRM_MSG};

struct TWorld {
    QString root;
    TNY_recv_queue queue;
    std::unique_ptr<TNY_ns_packet_object> ns;
    TWorld() : root(fuzz_application()) {
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        set_recv_dadi_queue(&queue);
        for (const char* id : {"kim", "lee", "park"}) {
            auto* item = new TNY_contacts_item;
            item->user_id = QLatin1String(id);
            item->user_name = QLatin1String(id);
            register_contacts_item(item, false);
        }
        db_create_components();
        db_create_all_tables();
        install_chat_room_db();
        install_memo_read_recorder();
        ns = std::make_unique<TNY_ns_packet_object>();
        ns->set_user_id(QStringLiteral("kim"));
        set_ns_client(ns.get());
    }
};

QString line(const QList<QByteArray>& lines, int i) {
    return QString::fromUtf8(lines.value(i));
}

QByteArray chat_packet(int command, const QList<QByteArray>& l) {
    TNY_chat_packet_fields f;
    f.command = command;
    f.room_key = line(l, 0);
    f.line_key = line(l, 1);
    f.send_id = f.send_name = line(l, 2);
    f.chat_cmd = line(l, 3).toInt();
    f.content = line(l, 4);
    const QString ids = line(l, 5).isEmpty() ? QStringLiteral("kim|lee") : line(l, 5);
    f.destination = ids + u'\r' + ids;
    f.chat_key = f.room_key + u'|' + ids;
    f.room_type = ids.count(u'|') > 1 ? 2 : 1;
    f.option = line(l, 6);
    f.encrypt_key = line(l, 7);
    f.send_date = QStringLiteral("20260303120000");
    f.font.FontName = QStringLiteral("Gulim");
    f.font.FontSize = 10;
    return make_chat_packet(f);
}

QByteArray memo_packet(int command, const QList<QByteArray>& l) {
    TNY_memo_packet_fields f;
    f.command = command;
    f.msg_key = line(l, 0);
    f.msg_gubun = line(l, 1);
    f.send_id = f.send_name = line(l, 2);
    f.subject = line(l, 3);
    f.content = line(l, 4);
    f.recvids = f.all_recvids = line(l, 5).isEmpty() ? QStringLiteral("kim") : line(l, 5);
    f.recvnames = f.recvids;
    f.option = line(l, 6);
    f.encrypt_key = line(l, 7);
    f.file_list = line(l, 8);
    f.pictures = l.value(9);
    f.send_date = QStringLiteral("20260303120000");
    return make_memo_packet(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static TWorld world;
    const int command = kCommands[(data[0] >> 1) % std::size(kCommands)];
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray packet;
    if (data[0] & 1) {
        packet = QByteArray(8, '\0') + body;
        qToLittleEndian<qint32>(command, packet.data());
        qToLittleEndian<qint32>(qint32(packet.size()), packet.data() + 4);
    } else {
        const QList<QByteArray> lines = body.split('\n');
        if (command == SB_CHAT_DATA || command == 5010)
            packet = chat_packet(command, lines);
        else if (command == NS_CONFIRM_MSG)
            packet = make_memo_confirm_record(NS_CONFIRM_MSG, line(lines, 0), line(lines, 2),
                                              QStringLiteral("kim"), line(lines, 1));
        else
            packet = memo_packet(command, lines);
    }
    TNY_dadi_buffer buffer;
    buffer.WriteBuffer(packet.constData(), int(packet.size()));
    try {
        switch (command) {
            case SB_CHAT_DATA:
                (void)PL_recieved_sb_chat_data(buffer);
                break;
            case 5010:
                (void)recieved_sb_chat_user_change(*world.ns, buffer);
                break;
            case NS_CONFIRM_MSG:
                PL_recieved_ns_confirm_msg(packet, size % 2 == 0);
                break;
            default:
                PL_recieved_ns_send_msg(packet, size % 2 == 0);
                break;
        }
    } catch (const std::exception&) {
        // The chat handler logs and raises again; the dispatcher takes it there.
    }
    while (run_recv_queue_tick()) {
    }
    static int runs = 0;
    if (++runs % 200 == 0)
        for (TNY_chat_room_list* rooms :
             {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_openchat()})
            rooms->clear_all_chat_rooms();
    return 0;
}
