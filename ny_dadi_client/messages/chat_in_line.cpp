// The room commands and the line path of an incoming chat record.
#include <QtEndian>
#include <memory>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "messages/chat_in.h"
#include "messages/chat_in_private.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"
#include "sound/sound_thread.h"

namespace {

const QString kAllUnreadKey = QStringLiteral("ALL_UNREAD_KEY");

bool form_is(const std::function<bool(TNY_form*)>& fn, TNY_form* form) {
    return form && fn && fn(form);
}

bool chat_tab_shows(TNY_chat_room_item* room) {
    auto& tab = chat_window_calls().main.chat_tab_room;
    return room && tab && tab() == room;
}

bool main_says(const std::function<bool()>& fn) {
    return fn && fn();
}

// The room again after a wait with the event loop running: it may have gone meanwhile.
TNY_chat_room_item* room_again(const TNY_info_chat_record& r) {
    return chat_room_list_of_gubun(r.chat_gubun).get_chat_item_in_chattingroom(r.room_key);
}

void play_chat_sound() {
    auto& shell = chat_window_calls().shell;
    const QString file = QStringLiteral("nyx_chat.wav");
    if (shell.play_sound)
        shell.play_sound(file, 3000);
    else
        play_sound(file, true, 3000);
}

void set_alerts(TNY_info_chat_record& r, TNY_chat_room_item* room, TNY_form* chat_form,
                bool own_line) {
    auto& calls = chat_window_calls();
    const auto cfg = config();
    const int cmd = r.chat_cmd;
    last_alerted_room() = room;
    const bool form_quiet =
        !chat_form || (!cfg->Env_chat_alert_onec && (!form_is(calls.chat.is_active, chat_form) ||
                                                     form_is(calls.chat.is_blinking, chat_form)));
    if (cfg->use_sound_chat()) r.alert_sound = form_quiet && !own_line;
    if (is_popup_chat_kind(cmd) && !is_sip_end_chat_kind(cmd) &&
        main_says(calls.main.shows_buddy_or_lock)) {
        r.alert_popup = form_quiet;
        if (r.alert_popup && main_says(calls.main.is_active) &&
            main_says(calls.main.shows_chat_card) && chat_tab_shows(room)) {
            r.alert_popup = false;
            add_log(QStringLiteral("recieved_sb_chat_data] alert popup is false."), 0);
        }
        if (r.alert_popup && own_line) {
            r.alert_popup = false;
            add_log(QStringLiteral("recieved_sb_chat_data] alert popup is false.(FL_send_user.user_"
                                   "id = Self_user_id)"),
                    0);
        }
    }
    if (room->FNoUseAlertPopup || !is_popup_allowed()) return;
    const bool top = main_says(calls.main.stay_on_top);
    auto show = [&](int kind) {
        if (calls.main.show_chat_form) calls.main.show_chat_form(room, top, kind);
    };
    if (is_pc_share_chat_kind(cmd) || is_sip_chat_kind(cmd)) {
        show(6);
    } else if (chat_form) {
        if (calls.chat.flash) calls.chat.flash(chat_form);
    } else {
        const int opt = cfg->get_chat_open_opt();
        if (opt > 0) {
            show(6);
        } else if (opt == 0) {
            show(0);
            if (room->Fform && calls.chat.flash) calls.chat.flash(room->Fform);
        } else if (calls.main.flash) {
            calls.main.flash();
        }
    }
}

}  // namespace

int get_chat_packet_command(const QByteArray& packet) {
    return packet.size() < 4 ? 0 : qFromLittleEndian<qint32>(packet.constData());
}

bool handle_room_command(TNY_info_chat_record& r, TNY_chat_room_item* room, TNY_form* chat_form,
                         const QString& text) {
    auto& calls = chat_window_calls();
    const int cmd = r.chat_cmd;
    switch (cmd) {
        case 15020:
            r.alert_shake = 0;
            if (chat_form && !form_is(calls.chat.is_blinking, chat_form)) {
                r.alert_shake = 1;
                if (calls.chat.shake_window) calls.chat.shake_window(chat_form, r.send_id);
            } else if (chat_tab_shows(room)) {
                r.alert_shake = 1;
                if (calls.main.shake) calls.main.shake();
            }
            return false;
        case 15040: {
            if (!room) return true;
            room->dml_delete_line_key(r.line_key, true);
            const QString deleted = dictionary_text(600238);
            if (chat_form && calls.chat.update_line_text)
                calls.chat.update_line_text(chat_form, r.line_key, deleted);
            if (chat_tab_shows(room) && calls.main.update_line_text)
                calls.main.update_line_text(r.line_key, deleted);
            return true;
        }
        case 15039: {
            if (!room) return true;
            room->dml_delete_line_key(r.line_key, false);
            QStringList keys{r.line_key};
            bool numeric = false;
            const qint64 value = r.line_key.trimmed().toLongLong(&numeric);
            // The automatic translation of a line carries the next key.
            if (room->Fauto_trans_status && numeric && value < std::numeric_limits<qint64>::max())
                keys << QString::number(value + 1);
            for (const QString& k : keys) {
                if (chat_form && calls.chat.delete_line) calls.chat.delete_line(chat_form, k);
                if (chat_tab_shows(room) && calls.main.delete_line) calls.main.delete_line(k);
            }
            return true;
        }
        case 15038:
            if (r.send_id == own_user_id() && room) {
                room->Froom_title = true;
                room->set_attend_names(text);
            }
            return true;
        case 15037:
            if (room) {
                room->Froom_title = true;
                room->set_attend_names(text);
            }
            return true;
        case 15088:
        case 15089:
            add_log(QStringLiteral("[recieved_sb_chat_data] %1 room_key[%2]")
                        .arg(get_chat_command_name(cmd), r.room_key),
                    0);
            return true;
        case 15050:
        case 15051:
            if (text == own_user_id() && room)
                chat_room_list_main().delete_chat_item(
                    room, QStringLiteral("CHAT_OUT_ROOM-recieved_sb_chat_data"));
            return true;
        default:
            return false;
    }
}

bool handle_line_path(TNY_ns_packet_object& ns, TNY_info_chat_record& r, TNY_chat_room_item*& room,
                      TNY_form* chat_form, TNY_contacts_item* sender, const QString& text,
                      const QString& search_ids, bool accept, void* panel, QString& step) {
    auto& calls = chat_window_calls();
    const auto cfg = config();
    const int cmd = r.chat_cmd;
    const QString own = own_user_id();
    const QString room_head =
        QStringLiteral("[recieved_sb_chat_data] room_key[%1] ").arg(r.room_key);

    step = QStringLiteral("line-empty");
    if (is_unread_chat_kind(cmd) && text.trimmed().isEmpty()) {
        const TNYChatViewCtrlKind kind = chat_type_to_viewctrl_kind(r.chat_type, {}, {});
        if (kind == vck_None || kind == vck_file || kind == vck_picture) {
            add_log(room_head + QStringLiteral("The recieved data is empty.[%1]").arg(r.chat_data),
                    1);
            return false;
        }
    }
    step = QStringLiteral("line-search");
    if (!search_ids.isEmpty() && calls.main.search_ps) calls.main.search_ps(search_ids, panel);
    sender = find_contacts_item_of_id(r.send_id);
    if (!sender) {
        // The working text is left out: it may be a deciphered private line.
        add_log(room_head +
                    QStringLiteral("Does not exist a user for the %1 sent user id.").arg(r.send_id),
                1);
        return false;
    }

    step = QStringLiteral("line-room");
    bool from_server = false;
    if (!room && is_chat_line_kind(cmd)) {
        TNY_dadi_fetch_fields row;
        row.AssignFrom(r);
        add_log(QStringLiteral("[recieved_sb_chat_data] Create a chat room for the %1 room key. "
                               "(unread count=%2)")
                    .arg(r.room_key)
                    .arg(row.FieldInteger(QStringLiteral("room_new_count"))),
                0);
        if (calls.main.select_chat_collect_room_key)
            room = calls.main.select_chat_collect_room_key(r.room_key, r.chat_gubun);
        if (room) {
            if (room->Froom_type == 1 && room->Fattend_ids != r.destid && !r.destid.isEmpty())
                room->set_attend_ids(r.destid);
            from_server = true;
        } else {
            room = chat_room_list_of_gubun(r.chat_gubun)
                       .create_room_item(utnck_insert, row, 0, false,
                                         r.chat_gubun == QStringLiteral("open"),
                                         r.chat_gubun == QStringLiteral("agile"), false, true);
        }
        if (!room) {
            add_log(QStringLiteral("[recieved_sb_chat_data] It does not create a chat room for the "
                                   "%1 room key.")
                        .arg(r.room_key),
                    1);
            return false;
        }
        chat_form =
            room->Fform && (!calls.chat.is_chat_form || calls.chat.is_chat_form(room->Fform))
                ? room->Fform
                : nullptr;
    }
    step = QStringLiteral("line-alert");
    const bool own_line = r.send_id == own;
    if (room && is_chat_line_kind(cmd)) {
        set_alerts(r, room, chat_form, own_line);
        // The alert may have opened the room's window: the line is shown there too.
        if (!chat_form && room->Fform &&
            (!calls.chat.is_chat_form || calls.chat.is_chat_form(room->Fform)))
            chat_form = room->Fform;
    } else
        add_log(QStringLiteral("[recieved_sb_chat_data] no alert kind %1").arg(cmd), 0);

    step = QStringLiteral("line-info");
    if ((cmd == 15004 || cmd == 15005 || is_unread_chat_kind(cmd) || cmd == 15035) &&
        !cfg->Env_chat_no_use_input_info) {
        if (chat_form && calls.chat.add_info)
            calls.chat.add_info(chat_form, cmd, r.send_id, r.send_name);
        if (chat_tab_shows(room) && calls.main.add_info_at_chat_tab)
            calls.main.add_info_at_chat_tab(cmd, r.send_id, r.send_name);
    }

    step = QStringLiteral("line-add");
    const bool call_kind = is_link_or_call_chat_kind(cmd);
    const bool remote_kind = is_pc_share_chat_kind(cmd);
    if (room && (is_unread_chat_kind(cmd) || call_kind || remote_kind || cmd == 15035)) {
        TNY_chat_params params;
        params.AssignParam(r);
        const TNY_chat_item_count count = call_kind     ? ucic_Read
                                          : from_server ? ucic_is_svr_room_new
                                                        : ucic_New;
        bool auto_accepted = false;
        if (remote_kind) {
            const bool auto_yes = cmd == 15015 && get_auto_remote_yes(*cfg, r.send_id);
            if (cmd == 15013 || auto_yes) {
                wait_before_share();
                room = room_again(r);
                if (!room) return false;
                chat_form = room->Fform;
                remote_info().chat_data = text;
                accept = accept && linux_accepts(text);
                if (auto_yes && accept) {
                    auto_accepted = true;
                    r.chat_type = params.chat_type = QStringLiteral("RA");
                    remote_info().no_close = true;
                    if (!start_remote_share(true, room))
                        send_remote_pc(ns, 15014, room, nullptr, true, nullptr,
                                       remote_info().chat_data);
                } else if (cmd == 15013 && accept) {
                    start_remote_share(false, room);
                }
            }
        } else {
            room->add_chat(r, sender, count, &params, false);
            if (room->Froom_type != 8 && room->Froom_type != 9 && room->FLineInfo &&
                calls.main.focus_chat_input)
                calls.main.focus_chat_input();
        }
        if (!auto_accepted) {
            bool receipt = false;
            if (chat_form) {
                if (calls.chat.set_recommend) calls.chat.set_recommend(chat_form, params);
                if (calls.chat.add_chat) calls.chat.add_chat(chat_form, params, sender, false);
                if (r.chat_type == QStringLiteral("NT") && calls.chat.check_room_notice)
                    calls.chat.check_room_notice(chat_form);
                if (form_is(calls.chat.is_active, chat_form) &&
                    !form_is(calls.chat.is_blinking, chat_form))
                    receipt = send_read_ok(ns, room, r.line_key, chat_form, {});
            }
            if (chat_tab_shows(room)) {
                if (calls.main.set_recommend) calls.main.set_recommend(params);
                if (calls.main.add_chat_at_chat_tab)
                    calls.main.add_chat_at_chat_tab(params, sender, false, r.room_key);
                if (r.chat_type == QStringLiteral("NT") && calls.main.check_room_notice)
                    calls.main.check_room_notice();
                if (main_says(calls.main.is_active) && !receipt)
                    send_read_ok(ns, room, r.line_key, nullptr, {});
            }
        }
    }

    step = QStringLiteral("line-read");
    if (cmd == 15031) {
        const bool all = r.line_key == kAllUnreadKey;
        const QString keys = all ? text : QString();
        if (chat_form && calls.chat.read_chat_line)
            calls.chat.read_chat_line(chat_form, r.line_key, keys, r.send_id);
        if (room && chat_tab_shows(room) && calls.main.apply_unread_line_keys)
            calls.main.apply_unread_line_keys(room, r.line_key, r.send_id, keys);
    }

    step = QStringLiteral("line-sound");
    if (r.alert_sound && room && !room->FNoUseAlertPopup && cmd != 15780 &&
        cfg->Env_recv_alert_new_sound)
        play_chat_sound();
    return true;
}
