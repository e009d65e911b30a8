// Chat lines, memos, pins and line states arriving on the main window.
#include "dispatch/arrival.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/prog_opt.h"
#include "core/dadi_buffer.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "messages/chat_in.h"
#include "messages/chat_out.h"
#include "messages/memo_in.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/model_routines.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"

namespace {

TNY_arrival_calls g_calls;

constexpr int kRemoteAccept = 15013, kRemoteRefuse = 15014;
constexpr int kAskRemoteTitle = 2572, kOkText = 2561, kCancelText = 2562;
constexpr int kRefusedText = 2575, kRefusedOtherText = 2577, kHintTitle = 91739;
constexpr int kLineState = 4685;

QString bool_text(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

TNY_contacts_item* contact_of(const QString& id, bool search) {
    const auto& get = chat_window_calls().main.get_contacts_item_userid;
    return get ? get(id, search) : find_contacts_item_of_id(id);
}

// The click of a chat or memo popup: to the front while locked, else the window of the key.
std::function<void(const QString&)> popup_click(int command) {
    return [command](const QString& key) {
        if (key.trimmed().isEmpty()) return;
        if (TNY_dadi_config::get_program_lock())
            PG_push_work_message(DATA_VELMOR_SHOW_FOREGROUND, nullptr);
        else
            PG_push_work_message(command, nullptr, key);
    };
}

void sound(const QString& file) {
    if (g_calls.play_sound) g_calls.play_sound(file, 3000);
}

// The remote-PC request of a blocked chat user.
void answer_remote(TNY_ns_packet_object& ns, const TNY_info_chat_record& r,
                   TNY_chat_room_item* room) {
    const auto c = config();
    if (r.remote_kind == 2 || r.remote_kind == 3) {
        if (g_calls.hint)
            g_calls.hint(dictionary_text(r.remote_kind == 2 ? kRefusedText : kRefusedOtherText),
                         dictionary_text(kHintTitle), 3000);
        return;
    }
    TNY_contacts_item* sender = contact_of(r.send_id, false);
    const bool linux_viewer = c->Env_rs_company == QLatin1String("LINUX");
    const auto share = [&] {
        return ny_self_call_pcshare(false, nullptr, room, r.send_id, remote_info()) != 0;
    };
    const auto reply = [&](int cmd) { send_remote_pc(ns, cmd, room, nullptr, true, sender, {}); };
    bool asked_ok = get_auto_remote_yes(*c, r.send_id);
    if (!asked_ok)
        asked_ok =
            g_calls.ask && g_calls.ask(dictionary_text(kAskRemoteTitle), dictionary_text(kOkText),
                                       dictionary_text(kCancelText));
    if (asked_ok && share()) {
        if (!linux_viewer) reply(kRemoteAccept);
        return;
    }
    reply(kRemoteRefuse);
}

// The memo kinds that are shown; any other kind is dropped.
bool shown_kind(const QString& kind) {
    static const QStringList kinds{"ADMIN",      "COMMON",     "INVEST",     "NO_READ",
                                   "COMMON_IN",  "COMMON_PD",  "COMMON_NI",  "CONFIRM",
                                   "CONFIRM_IN", "CONFIRM_PD", "CONFIRM_NI", "CUSTOMER"};
    return kinds.contains(kind);
}

bool noti_kind(const QString& kind) {
    return kind == QLatin1String("COMMON_NI") || kind == QLatin1String("CONFIRM_NI");
}

QString popup_kind(const QString& kind) {
    if (kind == QLatin1String("COMMON_PD") || kind == QLatin1String("CONFIRM_PD"))
        return QStringLiteral("RECVMSG_PD");
    if (noti_kind(kind)) return QStringLiteral("RECVMSG_NOTI");
    return QStringLiteral("RECVMSG");
}

void fill_line(TNYChatLineInfo* line, const TNY_info_message_record& m) {
    if (!line) return;
    line->read_user_ids = m.dest_recvids;
    line->extra_w().refer_read_user_ids = m.dest_refer_recvids;
    line->extra_w().hidden_refer_read_user_ids = m.dest_hidden_recvids;
    line->extra_w().html = m.decypt_content;
}

// Appends to a view, fills the line and stores the memo; the message box gets it as box.
TNYChatLineInfo* list_memo(TNY_info_message_record& m, int view_kind, const QString& box,
                           bool store) {
    TNYChatLineInfo* line =
        g_calls.append_inout_view ? g_calls.append_inout_view(m, view_kind) : nullptr;
    fill_line(line, m);
    if (store) {
        QString error;
        insert_tbl_message(m, false, error);
    }
    if (g_calls.add_msg_list) g_calls.add_msg_list(m, box);
    return line;
}

bool view_has(int kind, const QString& key) {
    return g_calls.view_has_key && g_calls.view_has_key(kind, key);
}

// A text as a JSON string, quotes included.
QString json_string(const QString& text) {
    const QString array =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

// The family's one pin list, which the login's room list, the server's answer and the pin
// command all read and write.
QStringList& pins_of(const QString& kind) {
    if (kind == QLatin1String("open")) return pinned_open_rooms();
    if (kind == QLatin1String("agile")) return pinned_agile_rooms();
    return pinned_chat_rooms();
}

TNY_chat_room_list& list_of(const QString& kind) {
    return chat_room_list_of_gubun(kind);
}

void sort_tree(const QString& kind) {
    if (kind != QLatin1String("agile") && g_calls.sort_chat_tree) g_calls.sort_chat_tree(kind);
}

void send_line_state(const QString& room_key, const QString& line_key, const char* state) {
    if (room_key.isEmpty()) return;
    TNY_chat_room_item* room = nullptr;
    for (const char* kind : {"", "agile", "open"})
        if (!room) room = list_of(QLatin1String(kind)).get_chat_item_in_chattingroom(room_key);
    TNY_ns_packet_object* ns = ns_client();
    if (!room || !ns) return;
    // The pairs in this order.
    const QString json = QStringLiteral(R"({"user_id":%1,"room_key":%2,"line_key":%3,)"
                                        R"("chat_gubun":%4,"state":"%5","dest_id":%6})")
                             .arg(json_string(own_user_id()), json_string(room->room_key()),
                                  json_string(line_key), json_string(room->Fchat_gubun),
                                  QLatin1String(state), json_string(room->Fattend_ids));
    send_json_cmd_packet(*ns, kLineState, json);
}

}  // namespace

void set_arrival_calls(const TNY_arrival_calls& calls) {
    g_calls = calls;
}

TNY_arrival_calls& arrival_calls() {
    return g_calls;
}

bool PL_recieved_sb_chat_data(const TNY_dadi_buffer& data) {
    add_log(QStringLiteral("[PL_recieved_sb_chat_data]"), 0);
    const auto c = config();
    if (c->Env_use_block_chat && !prog_opt().opt_use_remote) {
        add_log(QStringLiteral("[PL_recieved_sb_chat_data] Env_use_block_chat is true..."), 0);
        return false;
    }
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return false;
    TNY_chat_room_item* room = nullptr;
    const TNY_info_chat_record r = recieved_sb_chat_data(*ns, data, room, nullptr);
    return PL_alert_sb_chat_record(r, room);
}

bool PL_alert_sb_chat_record(const TNY_info_chat_record& r, TNY_chat_room_item* room) {
    const auto c = config();
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return false;
    if (r.remote_kind >= 1 && r.remote_kind <= 3 && c->Env_use_block_chat) {
        answer_remote(*ns, r, room);
        return false;
    }
    if (!room) return false;
    // The fixed first popup of a line that shook no window is left out (see the closing note).
    add_log(QStringLiteral("[PL_recieved_sb_chat_data] alert_popup=%1, NoUseAlertPopup=%2")
                .arg(bool_text(r.alert_popup), bool_text(room->FNoUseAlertPopup)),
            0);
    if (r.chat_type == QLatin1String("TA") || !r.alert_popup || room->FNoUseAlertPopup) return true;
    TNY_contacts_item* sender = contact_of(r.send_id, false);
    if (g_calls.set_popup_icon) g_calls.set_popup_icon(false);
    if (g_calls.alert_chat) g_calls.alert_chat(sender, room, r, popup_click(DATA_VELMOR_SHOW_CHAT));
    return true;
}

void PL_recieved_ns_send_msg(const QByteArray& packet, bool left_msg) {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    TNY_info_message_record m = recieved_ns_send_msg(*ns, packet, left_msg);
    if (m.msg_result == QLatin1String("ERROR")) return;
    if (m.msg_result == QLatin1String("NS_SEND_RETRIEVE") && m.cmd == NS_SEND_RETRIEVE) {
        db_update_message_edit_flag(QStringLiteral("ALL"), m.msg_key);
        if (g_calls.retrieve_view) g_calls.retrieve_view(m.msg_key, true);
        return;
    }
    const auto c = config();
    add_log(QStringLiteral("[PL_recieved_ns_send_msg] 수신된 메세지 FL_msg_db_rec.send_save : %1 "
                           "reg gubun -> %2 Env_directview=%3")
                .arg(bool_text(m.send_save))
                .arg(m.msg_reg_gubun)
                .arg(bool_text(c->Env_msg_open_window)),
            3);
    if (!shown_kind(m.msg_gubun)) return;
    const QString kind = popup_kind(m.msg_gubun);
    add_log(m.srh_contents, 0);
    const bool admin = m.msg_gubun == QLatin1String("ADMIN");
    TNYChatLineInfo* line = nullptr;
    TNY_contacts_item* sender = nullptr;
    if (!admin) {
        sender = contact_of(m.send_id, true);
        if (m.send_kind_msg) {
            const bool reply = !m.res_date.isEmpty();
            m.msg_kind = QStringLiteral("send");
            line = list_memo(m, reply ? utvk_send_msg_res : utvk_send_msg,
                             reply ? QStringLiteral("res") : QStringLiteral("send"), true);
            m.msg_kind = QStringLiteral("recv");
        }
        if (m.send_id == own_user_id()) {
            const bool reply = !m.res_date.isEmpty();
            const int view = reply ? utvk_send_msg_res : utvk_send_msg;
            if (!view_has(view, m.msg_key)) {
                m.msg_kind = QStringLiteral("send");
                line = list_memo(m, view, reply ? QStringLiteral("res") : QStringLiteral("send"),
                                 true);
            }
            m.msg_kind = QStringLiteral("recv");
        }
        if (!noti_kind(m.msg_gubun)) {
            if (m.msg_gubun == QLatin1String("COMMON_IN") ||
                m.msg_gubun == QLatin1String("CONFIRM_IN")) {
                m.dest_recvids = own_user_id();
                m.dest_refer_recvids.clear();
                m.dest_hidden_recvids.clear();
            }
            line = list_memo(m, utvk_recv_msg, QStringLiteral("recv"), false);
            if (g_calls.show_tab_kind_control) g_calls.show_tab_kind_control();
        } else {
            line = list_memo(m, -1, QStringLiteral("recv"), false);
        }
    }

    const auto open = [&](int mode) {
        if (g_calls.show_recv_msg_form)
            g_calls.show_recv_msg_form(line, noti_kind(m.msg_gubun) ? uark_recv_noti : uark_recv,
                                       m.msg_key, mode);
    };
    if (m.send_kind_msg || left_msg || (m.msg_reg_gubun != 1 && m.msg_reg_gubun != 3)) {
        if (m.msg_reg_gubun == 2 && !left_msg && line) open(0);
        return;
    }
    if (m.hot_message == QLatin1String("1") && line) {
        open(2);
        return;
    }
    if (!g_calls.shows_buddy_or_lock || !g_calls.shows_buddy_or_lock()) return;
    if (g_calls.set_tray_memo) g_calls.set_tray_memo(m.msg_key, m.subject);
    if (g_calls.set_popup_icon) g_calls.set_popup_icon(false);
    if (g_calls.alert_msg)
        g_calls.alert_msg(m.send_id.isEmpty() ? m.send_name : m.send_id, sender, kind, m.msg_key,
                          m.subject, popup_click(DATA_VELMOR_SHOW_MESSAGE_VIEW));
    if (c->Env_recv_alert_new_sound) sound(QStringLiteral("nyx_message.wav"));
    if (admin || !is_popup_allowed()) return;
    switch (c->get_msg_open_window_opt()) {
        case 0:
            open(1);
            break;
        case 1:
            open(2);
            break;
        default:
            if (g_calls.flash_main) g_calls.flash_main();
    }
}

void PL_recieved_ns_confirm_msg(const QByteArray& packet, bool left_msg) {
    if (TNY_ns_packet_object* ns = ns_client())
        recieved_ns_confirm_msg(*ns, packet, left_msg, g_calls.find_sent_line, true);
}

QStringList pinned_room_keys(const QString& kind) {
    return pins_of(kind);
}

void PL_received_pinlist(const QString& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return;
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("result")).toVariant().toString() != QLatin1String("100")) return;
    const QString gubun = o.value(QLatin1String("chat_gubun")).toString();
    const QString kind = gubun == QLatin1String("open") || gubun == QLatin1String("agile")
                             ? gubun
                             : QStringLiteral("main");
    TNY_chat_room_list& list = list_of(gubun);
    QStringList& pins = pins_of(kind);
    for (const QString& key : pins)
        if (TNY_chat_room_item* room = list.get_chat_item_in_chattingroom(key))
            if (room->Fchat_list_item) {
                room->Fchat_list_item->Fuse_pin = false;
                room->Fchat_list_item->Fpinorder.clear();
            }
    pins.clear();
    const QString keys = o.value(QLatin1String("room_keys")).toString();
    if (keys.isEmpty()) {
        sort_tree(kind);
        return;
    }
    bool missing = false;
    for (const QString& key : keys.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        TNY_chat_room_item* room = list.get_chat_item_in_chattingroom(key);
        if (!room) {
            missing = true;
            break;
        }
        if (!room->Fchat_list_item)
            room->add_view_lineinfo(false, kind == QLatin1String("open"),
                                    kind == QLatin1String("agile"), false, false, nullptr);
    }
    if (missing) {
        if (g_calls.reset_chat_find) g_calls.reset_chat_find(kind);
        return;
    }
    PL_set_pinlist(kind, keys);
}

void PL_set_pinlist(const QString& kind, const QString& keys) {
    TNY_chat_room_list& list = list_of(kind);
    QStringList& pins = pins_of(kind);
    int order = 0;
    for (const QString& key : keys.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        TNY_chat_room_item* room = list.get_chat_item_in_chattingroom(key);
        if (!room) continue;
        ++order;
        if (room->Fchat_list_item) {
            room->Fchat_list_item->Fuse_pin = true;
            room->Fchat_list_item->Fpinorder = QString::number(order);
        }
        if (!pins.contains(key)) pins << key;
    }
    sort_tree(kind);
}

void PL_send_line_state_2(const QString& room_key, const QString& line_key) {
    send_line_state(room_key, line_key, "2");
}

void PL_send_line_state_3(const QString& room_key, const QString& line_key) {
    send_line_state(room_key, line_key, "3");
}

void PL_check_vacation_line(const QString& room_key, QString& out) {
    out.clear();
    TNY_ns_packet_object* ns = ns_client();
    if (room_key.isEmpty() || !ns) return;
    QJsonObject o;
    o.insert(QStringLiteral("user_id"), own_user_id());
    o.insert(QStringLiteral("room_key"), room_key);
    out = get_vacation_line_key(*ns,
                                QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void install_arrival_rows() {
    set_dispatch_row(SB_CHAT_DATA,
                     [](TNY_message_recieved_data& r) { PL_recieved_sb_chat_data(r.data); });
    for (int n : {NS_SEND_MSG, NS_SEND_RETRIEVE})
        set_dispatch_row(
            n, [](TNY_message_recieved_data& r) { PL_recieved_ns_send_msg(r.bytes(), false); });
    set_dispatch_row(NS_CONFIRM_MSG, [](TNY_message_recieved_data& r) {
        PL_recieved_ns_confirm_msg(r.bytes(), false);
    });
    for (int n : {9001, 9002, 9004, 9005})
        set_dispatch_row(n, [](TNY_message_recieved_data& r) {
            PL_recieved_link_alert(r.cmd, r.bytes(), false);
        });
}
