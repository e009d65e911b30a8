// The show requests of outside programs and of the alerts' clicks, the automatic logout, the
// report of a closed room notice, and the start button of a login.
#include "main_window/show_requests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <utility>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dialogs/msgbox.h"
#include "dispatch/arrival.h"
#include "dispatch/dispatch_table.h"
#include "forms/common_form.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "layout/right_pane.h"
#include "main/main_form.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_window/func_buttons.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_open.h"
#include "messages/ns_server_cmds.h"
#include "messages/window_calls.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "ns/ns_requests.h"
#include "room/chat_form_open.h"

namespace {

constexpr int kRunFuncBtn = 100618;
constexpr int kExternalCheck = 100621;
constexpr int kShowMsgView = 100613;
constexpr int kShowChatRoom = 100615;
constexpr int kShowChatToo = 100629;   // the floating room title's double click
constexpr int kLineState2 = 100619;    // a room notice closed in its window
constexpr int kLineState3 = 100620;    // a room notice deleted in its window
constexpr int kLineStateCommand = 4685;
constexpr int kTopClass = 8;  // member classes above it are outside staff

// The users' profiles from the person server (6005), waited for, so that the windows name them.
void load_users(const QString& ids) {
    if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
}

}  // namespace

int PL_data_velmor_run_func_btn(TFM_main& w) {
    if (w.FC_final_work) return 0;
    w.FC_final_work = true;
    const auto cfg = config();
    TNY_main_layout& m = w.main_layout();
    m.FC_tab_right_visible = cfg->Env_visible_right_tab;
    m.right().PL_change_form_mode(false, false);
    const int index = cfg->Env_auto_visible_tab_idx;
    if (TNY_dadi_btn_object* button = func_btn_list().get_btn_info(index)) {
        button->Fbtn_imageindex = index;
        PL_click_main_func_btn(w, button);
    }
    return 0;
}

void PL_external_check(TFM_main& w, const QString& local_ips) {
    const QString member_class = own_member_class();
    if (office_ip_prefixes().isEmpty() || member_class.isEmpty()) return;
    const bool top = member_class.toInt() <= kTopClass;
    int notice = 0;
    if (find_local_ip_in_list(local_ips)) {
        if (top) notice = 8000650;
    } else if (!top) {
        notice = 8000651;
    } else {
        return;
    }
    update_config([](TNY_dadi_config& c) { c.Env_permit_file = false; });
    if (notice)
        (void)showmodal_dialog(&w, nullptr, dictionary_text(notice), {}, dictionary_text(90980),
                               {});
}

void PL_data_velmor_show_send_msg_form(const QString& ids) {
    if (ids.isEmpty()) return;
    load_users(ids);
    TNY_memo_recipients recipients;
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
        if (TNY_contacts_item* user = find_contacts_item_of_id(id))
            recipients.contacts.push_back(user);
    (void)PL_show_send_msg_form(recipients, {}, {}, {}, {}, get_main_topmost(), false, {}, false);
}

void PL_data_velmor_show_blinked_chat(const QString& ids) {
    if (ids.isEmpty()) return;
    load_users(ids);
    if (TNY_form* chat = show_chat_form_of_users(ids, get_main_topmost(), ucom_plain))
        force_foreground_window(chat);
}

void PL_data_velmor_show_msg_view(const QString& url, const QString& text) {
    // Only web pages: the address comes from an outside program.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        add_log(QStringLiteral("[PL_data_velmor_show_msg_view] refused address scheme ") + scheme,
                1);
        return;
    }
    (void)show_recv_msg_form_kind(get_main_form(), text, {}, url, {}, get_main_topmost(),
                                  umfk_web_button, {});
}

void PL_data_velmor_show_chat_room(TFM_main& w, const QString& room_key) {
    if (room_key.isEmpty()) return;
    TNY_main_layout& m = w.main_layout();
    if (m.TR_chat_list && !m.TR_chat_list->FFirstReadData) {
        m.FC_current_treeview = m.TR_chat_list;
        m.menus().PM_chat_col_orderClick(m.menus().PM_chat_col_recent);
    }
    TNY_chat_room_item* room = find_pushed_room(room_key);
    if (!room) return;
    if (TNY_form* chat =
            PL_show_chat_form(room, get_main_topmost(), ucom_plain, nullptr, {}, {}, false, {}))
        force_foreground_window(chat);
}

void PL_data_velmor_show_chat(const QString& room_key) {
    const QString key = room_key.trimmed();
    if (key.isEmpty()) return;
    TNY_chat_room_item* room = find_pushed_room(key);
    if (!room) return;
    if (room->Fform)
        PL_show_blinked_chat_form(room);
    else
        (void)PL_show_chat_form(room, get_main_topmost(), ucom_plain, nullptr, {}, {}, false, {});
}

void PL_data_velmor_open_link_alert(const QString& key) {
    if (is_logouting()) return;
    TNYChatLineInfo* line = msg_list_link().find_msg_key(key);
    // A second click while the first one opens it does nothing.
    if (!line || line->clicked) return;
    line->clicked = true;
    if (const auto& open = arrival_calls().show_recv_msg_form) open(line, uark_link, key, 0);
    // The list may have been read again while the window opened: the line is looked up anew.
    if (TNYChatLineInfo* still = msg_list_link().find_msg_key(key)) still->clicked = false;
}

void PL_send_line_state(const QString& room_key, const QString& line_key, int state) {
    if (room_key.isEmpty()) return;
    TNY_chat_room_item* room = find_pushed_room(room_key);
    TNY_ns_packet_object* ns = ns_client();
    if (!room || !ns) return;
    const QJsonObject o{{QStringLiteral("user_id"), own_user_id()},
                        {QStringLiteral("room_key"), room_key},
                        {QStringLiteral("line_key"), line_key},
                        {QStringLiteral("chat_gubun"), room->Fchat_gubun},
                        {QStringLiteral("state"), QString::number(state)},
                        {QStringLiteral("dest_id"), room->Fattend_ids}};
    (void)send_json_cmd_packet(*ns, kLineStateCommand,
                               QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void install_show_requests(TFM_main& window) {
    QPointer<TFM_main> form(&window);
    set_dispatch_row(kRunFuncBtn, [form](TNY_message_recieved_data&) {
        if (form) PL_data_velmor_run_func_btn(*form);
    });
    set_dispatch_row(kExternalCheck, [form](TNY_message_recieved_data&) {
        if (form) PL_external_check(*form);
    });
    set_dispatch_row(kShowMsgView, [](TNY_message_recieved_data& record) {
        PL_data_velmor_show_msg_view(record.user_ids, record.user_data);
    });
    set_dispatch_row(kShowChatRoom, [form](TNY_message_recieved_data& record) {
        if (form) PL_data_velmor_show_chat_room(*form, record.user_ids);
    });
    set_dispatch_row(DATA_VELMOR_SHOW_SEND_MSG_FORM, [](TNY_message_recieved_data& record) {
        PL_data_velmor_show_send_msg_form(record.user_ids);
    });
    set_dispatch_row(DATA_VELMOR_SHOW_BLINKED_CHAT, [](TNY_message_recieved_data& record) {
        PL_data_velmor_show_blinked_chat(record.user_ids);
    });
    for (const int row : {DATA_VELMOR_SHOW_CHAT, kShowChatToo})
        set_dispatch_row(row, [](TNY_message_recieved_data& record) {
            PL_data_velmor_show_chat(record.user_ids);
        });
    set_dispatch_row(DATA_VELMOR_OPEN_LINK_ALERT, [](TNY_message_recieved_data& record) {
        PL_data_velmor_open_link_alert(record.user_ids);
    });
    set_dispatch_row(DATA_VELMOR_LOGOUT, [form](TNY_message_recieved_data&) {
        if (form) form->menus().PM_main_logoutClick();
    });
    for (const auto& [row, state] : {std::pair{kLineState2, 2}, std::pair{kLineState3, 3}})
        set_dispatch_row(row, [state = state](TNY_message_recieved_data& record) {
            PL_send_line_state(record.user_ids, record.user_data, state);
        });
}

void release_show_requests() {
    for (const int row :
         {kRunFuncBtn, kExternalCheck, kShowMsgView, kShowChatRoom, DATA_VELMOR_SHOW_SEND_MSG_FORM,
          DATA_VELMOR_SHOW_BLINKED_CHAT, DATA_VELMOR_SHOW_CHAT, kShowChatToo,
          DATA_VELMOR_OPEN_LINK_ALERT, DATA_VELMOR_LOGOUT, kLineState2, kLineState3})
        set_dispatch_row(row, {});
}
