// The other side of the assembled client's chat tests, in a process of its own (the own user
// and the room lists are process-wide): logs in as the given user at the NS of the local
// servers through the client's own NS client, reads every line it is shown (its read receipt
// goes back, as a person reading the line) and prints each chat record it gets as one line:
//
//   line <chat cmd>\t<chat type>\t<room key>\t<line key>\t<sender>\t<text>
//
// with tabs and line breaks of the text as "\t" and "\n". A line "say <room key>\t<ids>\t<text>"
// on stdin sends a line into the room (made with those "|" members when missing); a fourth field
// "server-key" leaves its line key to the server. A line "invite <room key>\t<ids>\t<new ids>"
// adds the "|" new ids to the room, as the room's add-member command does. A line
// "file <room key>\t<ids>\t<name>\t<server name>\t<size>" sends a file line naming a file the
// file server keeps under that server name. A line
// "emoticon <room key>\t<ids>\t<group>\t<file>" sends an emoticon line naming the picture of
// that emoticon group (a pack's code). A line "state <n>" changes the own presence state
// to n, as the state menu does. Each memo it gets prints as
//
//   memo <memo key>\t<sender>\t<subject>\t<file list>
//
// and a line "read-memo <memo key>\t<sender>" confirms that she read that memo (4018). A
// reaction to a line of her rooms prints as
//
//   reaction <room key>\t<line key>\t<who reacted>\t<the line's reactions>
//
// and a status message someone set as "status <user id>\t<message>".
//
// Arguments: <root folder> <own user id> <NS port> [<id>=<name> ...]. Prints "ready" once
// logged in; ends when stdin closes.
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtEndian>
#include <cstdio>

#include "chatlines/chat_line_data.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "messages/chat_out.h"
#include "model/chat_line_in.h"
#include "model/chat_room_item.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "peers/chat_side.h"

namespace {

QString escaped(QString text) {
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QString())
        .replace(u'\n', QStringLiteral("\\n"));
}

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    QList<QPair<QString, QString>> users;
    for (int i = 4; i < args.size(); ++i)
        users.append({args[i].section(u'=', 0, 0), args[i].section(u'=', 1)});
    TChatSide side(args[1], args[2], users);
    if (!side.login(quint16(args[3].toUInt()), 10000)) return 3;
    side.on_line = [&](const TChatSide::Line& line) {
        const TNY_info_chat_record& r = line.record;
        print(QStringLiteral("line %1\t%2\t%3\t%4\t%5\t%6")
                  .arg(r.chat_cmd)
                  .arg(r.chat_type, r.room_key, r.line_key, r.send_id, escaped(r.chat_data_desc)));
    };
    side.on_record = [&](TNY_message_recieved_data& r) {
        const QByteArray bytes = r.bytes();
        if (r.cmd == 4030 && bytes.size() >= 60) {
            print(QStringLiteral("status %1\t%2")
                      .arg(QString::fromUtf8(bytes.mid(8, 51)).section(QChar(0), 0, 0),
                           escaped(QString::fromUtf8(bytes.mid(60)).section(QChar(0), 0, 0))));
            return true;
        }
        if ((r.cmd == 4770 || r.cmd == 4774 || r.cmd == 4775) && bytes.size() >= 368) {
            const auto text = [&bytes](int at, int size) {
                return QString::fromUtf8(bytes.mid(at, size)).section(QChar(0), 0, 0);
            };
            const qint32 skip = qFromLittleEndian<qint32>(bytes.constData() + 360);
            print(QStringLiteral("reaction %1\t%2\t%3\t%4")
                      .arg(text(8, 128), text(136, 128), text(264, 60),
                           QString::fromUtf8(bytes.mid(368 + skip))));
            return true;
        }
        TNY_memo_packet_fields f;
        if (r.cmd != NS_SEND_MSG || !split_memo_packet(bytes, f)) return false;
        print(QStringLiteral("memo %1\t%2\t%3\t%4")
                  .arg(f.msg_key, f.send_id, escaped(f.subject), escaped(f.file_list)));
        return true;
    };
    print(QStringLiteral("ready"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    bool open = true;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            open = false;
            return;
        }
        for (const QString& command : QString::fromUtf8(buffer, n).split(u'\n')) {
            if (command.startsWith(QStringLiteral("invite "))) {
                const QStringList parts = command.mid(7).split(u'\t');
                if (parts.size() < 3) continue;
                TNY_chat_room_item* room = side.room(parts[0], parts[1], 2);
                send_invite_user(side.ns(), room, parts[2], nullptr, true);
                continue;
            }
            if (command.startsWith(QStringLiteral("read-memo "))) {
                const QStringList parts = command.mid(10).split(u'\t');
                if (parts.size() == 2) send_confirm_msg(side.ns(), parts[0], parts[1]);
                continue;
            }
            if (command.startsWith(QStringLiteral("file "))) {
                const QStringList parts = command.mid(5).split(u'\t');
                if (parts.size() < 5) continue;
                TNY_chat_room_item* room = side.room(parts[0], parts[1], 1);
                const QString description = parts[2] + u'|' + parts[4] +
                                            QStringLiteral("|SAVE_SERVER|127.0.0.1;0|") + parts[3];
                send_chat_data(side.ns(), SB_CHAT_DATA, 15035, room, nullptr, description, false,
                               get_unique_key(), nullptr, nullptr, true, nullptr, false,
                               PL_make_file_json_data(room, file_kind_code(parts[2])));
                continue;
            }
            if (command.startsWith(QStringLiteral("emoticon "))) {
                const QStringList parts = command.mid(9).split(u'\t');
                if (parts.size() < 4) continue;
                TNY_chat_room_item* room = side.room(parts[0], parts[1], 1);
                TNYChatLineInfo sticker;
                sticker.StyleNo = -4;  // its group and file travel in the font field
                sticker.extra_w().Subject = parts[2];
                sticker.file_name = parts[3];
                send_chat_data(side.ns(), SB_CHAT_DATA, 0, room, nullptr, QString(), true,
                               get_unique_key(), &sticker, nullptr, true, nullptr, false, {});
                continue;
            }
            if (command.startsWith(QStringLiteral("state "))) {
                const int state = command.mid(6).toInt();
                side.ns().set_user_state(state);
                side.ns().send_state_packet(4010, own_user_id(), false, state);
                continue;
            }
            if (!command.startsWith(QStringLiteral("say "))) continue;
            const QStringList parts = command.mid(4).split(u'\t');
            if (parts.size() < 3) continue;
            TNY_chat_room_item* room = side.room(parts[0], parts[1], 1);
            // A fourth field "server-key": the line's key is left to the server, as clients
            // that use server line keys do.
            const QString key =
                parts.size() > 3 && parts[3] == u"server-key"
                    ? QStringLiteral("NO_LINE_KEY_") + own_user_id() + get_utc_now_stamp(true)
                    : get_unique_key();
            send_chat_data(side.ns(), SB_CHAT_DATA, 0, room, nullptr, parts[2], true, key, nullptr,
                           nullptr, true, nullptr, false, {});
        }
    });
    side.pump_until(24 * 3600 * 1000, [&] { return !open; });
    return 0;
}
