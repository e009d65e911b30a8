// The server's pushes that the main window's dispatch reads past the packet readers, on a
// logged-in user's real stores in the temporary folder: link alerts through their arrival
// steps (list, store, unread count, popup address), and the phone system's call-history pushes
// (a finished call, a changed memo). The first input byte picks the push; for an alert, its
// low bit chooses between the packet as received and lines that fill the alert's fields
// (action, key, system, sender, subject, options, address, contents, recipients, JSON), so the
// arrival steps get past the packet's head. A call row pushed twice is listed once.
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QtEndian>
#include <cstddef>
#include <cstdint>

#include "core/folders.h"
#include "core/work_queue.h"
#include "dispatch/arrival.h"
#include "dispatch/phone_events.h"
#include "fuzz_support.h"
#include "fuzz_users.h"
#include "localdb/db_files.h"
#include "model/list_lines.h"
#include "ns/link_alert_packet.h"

namespace {

const int kAlerts[] = {LINK_ALERT, LINK_ALERT_MOBILE, LINK_ALERT_DADI, LINK_ALERT_DADI_NEW};

struct TWorld {
    TNY_recv_queue queue;
    TWorld() {
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        set_recv_dadi_queue(&queue);
        fuzz_register_users({"kim", "lee"});
        db_create_components();
        db_create_all_tables();
        install_arrival_rows();
        update_config([](TNY_dadi_config& c) {
            c.Env_recv_alert = true;
            c.Env_language_name = QStringLiteral("ENGLISH");
        });
        TNY_phone_event_calls calls;
        calls.phone_period_today = [] { return true; };
        calls.pressed_phone_filter = [] { return QString(); };
        set_phone_event_calls(calls);
    }
};

QString line(const QList<QByteArray>& lines, int i) {
    return QString::fromUtf8(lines.value(i));
}

QByteArray alert_packet(int command, const QList<QByteArray>& l) {
    TNY_link_alert_fields f;
    f.command = command;
    f.action = line(l, 0);
    f.msg_key = line(l, 1);
    f.send_date = QStringLiteral("20261219090000");
    f.sysname = line(l, 2);
    f.send_id = f.send_name = line(l, 3);
    f.subject = line(l, 4);
    f.link_opt = line(l, 5);
    f.url = line(l, 6);
    f.contents = line(l, 7);
    f.recvids = line(l, 8).isEmpty() ? QStringLiteral("kim") : line(l, 8);
    f.json = line(l, 9);
    return make_link_alert_packet(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static TWorld world;
    const std::uint8_t pick = data[0];
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (pick & 0x80) {
        // A call-history push, twice: the second one lists nothing new.
        const QString json = QString::fromUtf8(body);
        const int kind = pick & 1 ? 2 : 1;
        PL_data_velmor_call_history(json, kind);
        const int rows = phone_list().Count();
        PL_data_velmor_call_history(json, kind);
        // A row without a key cannot be known again; one with a key is listed once.
        const QString key = QJsonDocument::fromJson(body)
                                .object()
                                .value(QLatin1String("searchPk"))
                                .toVariant()
                                .toString();
        if (!key.isEmpty() && phone_list().Count() != rows) __builtin_trap();
        if (rows > 200) phone_list().clear_object();
    } else {
        const int command = kAlerts[(pick >> 1) % std::size(kAlerts)];
        QByteArray packet;
        if (pick & 1) {
            packet = QByteArray(8, '\0') + body;
            qToLittleEndian<qint32>(command, packet.data());
            qToLittleEndian<qint32>(qint32(packet.size()), packet.data() + 4);
        } else {
            packet = alert_packet(command, body.split('\n'));
        }
        PL_recieved_link_alert(command, packet, pick & 0x40);
    }
    while (run_recv_queue_tick()) {
    }
    return 0;
}
