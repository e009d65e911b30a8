// recieved_sb_chat_data: a received chat record into the chat model and the open windows.
#include "messages/chat_in.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <vector>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/dadi_buffer.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "messages/chat_in_private.h"
#include "messages/chat_out.h"
#include "messages/chat_out_private.h"
#include "messages/window_calls.h"
#include "model/chat_line_in.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/model_routines.h"
#include "model/work_records.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"

namespace {

// Packets of a room that arrived while a handler of that room waited, in arrival order.
std::map<QString, std::vector<QByteArray>>& deferred_packets() {
    static std::map<QString, std::vector<QByteArray>> packets;
    return packets;
}

TNY_form* chat_form_of(TNY_chat_room_item* room) {
    if (!room || !room->Fform) return nullptr;
    auto& is_chat = chat_window_calls().chat.is_chat_form;
    return !is_chat || is_chat(room->Fform) ? room->Fform : nullptr;
}

void enable_remote_buttons(TNY_chat_room_item* room) {
    auto& calls = chat_window_calls();
    if (TNY_form* f = chat_form_of(room); f && calls.chat.remote_btn_enable)
        calls.chat.remote_btn_enable(f, true);
    if (calls.main.remote_btn_enable) calls.main.remote_btn_enable(true);
}

void queue_room_job(int cmd, TNY_chat_room_item* room) {
    if (room) push_db_send_data(TNY_db_send_data::of_room(cmd, *room));
}

}  // namespace

// The "LINUX" acceptance test of an invitation: field 3 "PC" and field 4 this PC's MAC.
bool linux_accepts(const QString& text) {
    if (config()->Env_rs_company != QStringLiteral("LINUX")) return true;
    if (get_token(3, text, u'|').isEmpty()) return true;
    return get_token(3, text, u'|') == QStringLiteral("PC") &&
           get_token(4, text, u'|') == local_mac();
}

bool defer_if_busy(const QString& room_key, const TNY_dadi_buffer& data) {
    if (!TNY_room_handler_guard::is_busy(room_key)) return false;
    add_log(QStringLiteral("[recieved_sb_chat_data] room_key[%1] kept while its handler waits")
                .arg(room_key),
            0);
    deferred_packets()[room_key].push_back(data.Bytes());
    return true;
}

TNY_chat_room_list& chat_room_list_of_gubun(const QString& gubun) {
    if (gubun == QStringLiteral("agile")) return chat_room_list_agile();
    if (gubun == QStringLiteral("open")) return chat_room_list_open();
    return chat_room_list_main();
}

bool start_remote_share(bool self, TNY_chat_room_item* room) {
    TNY_remote_info& info = remote_info();
    auto& shell = chat_window_calls().shell;
    // The address comes from the peer's chat text: only the configured relay is trusted.
    if (!is_configured_remote_relay(info.remote_ip, info.remote_port)) {
        add_log(QStringLiteral("[recieved_sb_chat_data] remote-PC address is not the relay[%1:%2]")
                    .arg(info.remote_ip, info.remote_port),
                1);
        if (!shell.confirm_remote_address ||
            !shell.confirm_remote_address(info.remote_ip, info.remote_port, info.remoted_user_id))
            return false;
    }
    if (shell.start_pcshare) return shell.start_pcshare(self, room, info.user_id, info);
    return ny_self_call_pcshare(self, nullptr, room, info.user_id, info) > 0;
}

void wait_before_share() {
    if (config()->Env_rs_company != QStringLiteral("VELMOR"))
        delay(chat_window_calls().shell.remote_wait_ms);
}

TNY_info_chat_record recieved_sb_chat_data(TNY_ns_packet_object& ns, const TNY_dadi_buffer& Adata,
                                           TNY_chat_room_item*& Aroom_item, void* APanel) {
    TNY_info_chat_record r;
    QString step = QStringLiteral("read");
    try {
        if (!read_chat_line_record(Adata, r)) return r;
        note_line_key(r.line_key);
        if (defer_if_busy(r.room_key, Adata)) return r;
        {
            TNY_room_handler_guard guard(r.room_key);
            handle_chat_line(ns, r, Aroom_item, APanel, step);
        }
        replay_deferred(ns, r.room_key, APanel);
    } catch (const std::exception& e) {
        add_log(
            QStringLiteral("[recieved_sb_chat_data-%1] %2").arg(step, QString::fromUtf8(e.what())),
            1);
        throw;
    }
    return r;
}

void replay_deferred(TNY_ns_packet_object& ns, const QString& room_key, void* panel) {
    for (;;) {
        auto it = deferred_packets().find(room_key);
        if (it == deferred_packets().end() || it->second.empty()) {
            if (it != deferred_packets().end()) deferred_packets().erase(it);
            return;
        }
        const QByteArray bytes = it->second.front();
        it->second.erase(it->second.begin());
        TNY_dadi_buffer b;
        b.WriteBuffer(bytes.constData(), int(bytes.size()));
        if (get_chat_packet_command(bytes) == 5010) {
            recieved_sb_chat_user_change(ns, b);
            continue;
        }
        TNY_chat_room_item* room = nullptr;
        TNY_info_chat_record rec = recieved_sb_chat_data(ns, b, room, panel);
        if (auto& fn = chat_window_calls().main.deferred_record) fn(rec, room);
    }
}

void handle_chat_line(TNY_ns_packet_object& ns, TNY_info_chat_record& r,
                      TNY_chat_room_item*& Aroom_item, void* APanel, QString& step) {
    auto& calls = chat_window_calls();
    const auto cfg = config();
    const QString own = own_user_id();
    const int cmd = r.chat_cmd;

    step = QStringLiteral("translate");
    if ((cmd == 15777 || cmd == 15778) && r.send_id != own) {
        add_log(QStringLiteral("diff user translate message"), 0);
        return;
    }

    step = QStringLiteral("room");
    TNY_chat_room_item* room =
        chat_room_list_of_gubun(r.chat_gubun).get_chat_item_in_chattingroom(r.room_key);
    const QString search_ids =
        cmd == 15022 ? r.send_id
                     : r.send_id + QLatin1Char('|') + keep_first_tokens(r.attend_ids, 20, u'|');
    QString text = r.chat_data_desc;

    step = QStringLiteral("sender");
    TNY_contacts_item* sender = calls.main.get_contacts_item_userid
                                    ? calls.main.get_contacts_item_userid(r.send_id, true)
                                    : find_contacts_item_of_id(r.send_id);
    bool blocked = false;
    if (sender) {
        if (calls.main.register_friends) calls.main.register_friends(r.send_id);
        blocked = !sender->user_chat_enabled;
    }

    step = QStringLiteral("remote");
    const bool remote_kind = is_pc_share_chat_kind(cmd);
    TNY_remote_info& info = remote_info();
    bool accept = true;
    if (remote_kind) {
        info.remoted_user_id = r.send_id;
        info.chat_data = text;
        if (cmd == 15015) {
            info.remote_ip = get_token(1, text, u'|');
            info.remote_port = get_token(2, text, u'|');
            info.user_id = r.room_key.left(20);
            accept = linux_accepts(text);
        } else if (cmd == 15014 || cmd == 15120) {
            enable_remote_buttons(room);
            r.remote_kind = 2;
            info.working = false;
            info.room_key.clear();
            if (cmd == 15120) {
                r.remote_kind = 3;
                if (calls.shell.kill_remote_server) calls.shell.kill_remote_server();
            }
        } else if (cmd == 15013) {
            enable_remote_buttons(room);
            const bool linux_share = cfg->Env_rs_company == QStringLiteral("LINUX");
            info.user_id = (linux_share && room ? room->room_key() : r.room_key).left(20);
            if (info.remote_ip.isEmpty()) info.remote_ip = cfg->Env_rs_ip;
            if (info.remote_port.isEmpty()) info.remote_port = QString::number(cfg->Env_rs_port);
        }
        if (blocked || cfg->Env_use_block_chat) {
            if (cmd == 15015) r.remote_kind = 1;
            if (cmd == 15013) {
                wait_before_share();
                if (accept) start_remote_share(false, nullptr);
            }
            return;
        }
    }

    step = QStringLiteral("link");
    if (r.font_info.FontName == QStringLiteral("VAZUVIRI") && calls.main.read_link_talk) {
        QString contents, url;
        if (calls.main.read_link_talk(r.line_key, text, contents, url)) {
            text = r.chat_data_desc = contents;
            r.room_system_url = url;
        }
    }

    step = QStringLiteral("log");
    // The content is never logged: it may be a deciphered private line.
    add_log(cmd == 15099
                ? QStringLiteral("<< recieved_sb_chat_data(CHAT TEST)----------------------")
                : QStringLiteral("<< recieved_sb_chat_data----------------------"),
            0);
    add_log(QStringLiteral("room_key[%1] line_key[%2] chat_cmd[%3] send_id[%4] chat_type[%5] "
                           "length[%6]")
                .arg(r.room_key, r.line_key, get_chat_command_name(cmd), r.send_id, r.chat_type)
                .arg(text.size()),
            0);

    TNY_form* chat_form = chat_form_of(room);
    if (room && is_chat_line_kind(cmd)) queue_room_job(100646, room);

    step = QStringLiteral("collection");
    if ((r.chat_type == QStringLiteral("R") || cmd == 15040) &&
        !get_token(1, r.chat_data, u'|').isEmpty()) {
        auto job = std::make_unique<TNY_collection_data>();
        job->cmd = cmd;
        job->gubun = r.chat_gubun;
        job->room_key = r.room_key;
        job->line_key = r.line_key;
        job->send_date = r.send_date;
        job->send_id = r.send_id;
        job->send_name = r.send_name;
        job->content = r.chat_data;
        push_collection_data(std::move(job));
    }
    if (cmd == 15099) return;

    step = QStringLiteral("command");
    if (handle_room_command(r, room, chat_form, text)) return;

    step = QStringLiteral("line");
    if (handle_line_path(ns, r, room, chat_form, sender, text, search_ids, accept, APanel, step))
        Aroom_item = room;
}
