// The chat tab's place in the main window and its calls.
#include "app/chat_tab_wiring.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include "app/chat_room_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "edits/on_chat_rich_edit.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/room_json_commands.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_open.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/work_records.h"
#include "msgbox/view_kinds.h"
#include "ns/ns_requests.h"
#include "room/chat_form.h"
#include "room/chat_form_search.h"
#include "views/chat_input.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"

namespace {

// The chat input's edit-menu paste, pushed by the chat tab's menu.
constexpr int kSendClipboardChat = 100027;

QPointer<TNY_chat_tab> g_tab;

// A chat room window as a history read sees it: its paging fields and steps.
bool describe_chat_window(TNY_form* form, TNY_history_form& out) {
    auto* w = qobject_cast<TFM_chat*>(form);
    if (!w || w->closing()) return false;
    out.kind = TNY_history_form::chat_window;
    out.form = form;
    out.view = w->VIEW_chat;
    out.last_num_date = &w->FC_last_num_date;
    out.last_num_date_unread = &w->FC_last_num_date_unread;
    out.history_date = &w->FC_history_date;
    out.history_last_date = &w->FC_history_last_date;
    out.first_load = w->FC_first_load_data;
    out.active = w->isActiveWindow();
    QPointer<TFM_chat> guard(w);
    out.set_loading = [guard](bool on) {
        if (guard) guard->Setloading_data(on);
    };
    out.add_chat = [guard](TNY_chat_params& p, bool insert) {
        if (guard) guard->PL_add_chat(&p, nullptr, insert);
    };
    out.loading_end = [guard] {
        if (!guard) return;
        guard->Setfirst_load_data(true);
        guard->Setloading_data(false);
        guard->PL_enable_form();
        // Below the room's lines as they were before the restart.
        guard->PL_show_pending_uploads();
    };
    out.enable = [guard] {
        if (guard) guard->PL_enable_form();
    };
    out.find_chat_data = [guard] {
        if (guard && guard->FC_find) guard->FC_find->PL_find_chat_data(true);
    };
    return true;
}

}  // namespace

void release_chat_tab() {
    release_room_json_commands();
    set_dispatch_row(100001, {});
    set_dispatch_row(100003, {});
    set_dispatch_row(100014, {});
    set_dispatch_row(kSendClipboardChat, {});
    main_context().window_activation = nullptr;
    delete g_tab.data();
}

TNY_chat_tab* compose_chat_tab(TFM_main& window) {
    if (g_tab) return g_tab.data();
    auto* tab = new TNY_chat_tab(&window, window.PA_tab_card);
    window.PA_tab_card->addWidget(tab->CARD_tab_chat);
    g_tab = tab;
    set_main_chat_tab(tab);
    QPointer<TFM_main> form(&window);
    TNY_chat_tab_calls& c = tab->calls;
    c.display_hint = [form](const QString& text, const QString& title, int ms) {
        if (const auto& hint = chat_window_calls().shell.display_hint) hint(form, text, title, ms);
    };
    c.chat_card_active = [form, tab] {
        return form && form->PA_tab_card->currentWidget() == tab->CARD_tab_chat;
    };
    // Lines that came while another window was the active one are read on coming back; the
    // member picker, a window above all others, goes with the window's activation.
    main_context().window_activation = [guard = QPointer<TNY_chat_tab>(tab)](bool active) {
        if (!guard) return;
        if (active)
            guard->PL_send_unread_at_chat_tab();
        else if (guard->input)
            guard->input->PL_activation_changed();
    };
    c.search_ps = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    };
    c.search_ps_wait = c.search_ps;
    c.register_friends = [](const QString& ids) {
        if (const auto& add = chat_window_calls().main.register_friends) add(ids);
    };
    c.show_chat_form = [](TNY_chat_room_item* room) {
        const auto& show = chat_window_calls().main.show_chat_form;
        if (show) show(room, get_main_topmost(), 0);
    };
    c.check_room_notice = [] {
        if (const auto& check = chat_window_calls().main.check_room_notice) check();
    };
    c.stop_flash = [form] {
        if (form) form->flash_stop();
    };
    c.push_work_message = [](int command, const QString& ids, const QString& text,
                             const QString& data) {
        PG_push_work_message(command, nullptr, ids, text, data);
    };
    c.queue_list_job = [](int job) {
        auto item = std::make_unique<TNY_message_send_data>();
        item->cmd = job;
        // Both open-chat reads (plain and forced) go to the open-chat queue.
        job == 100631 || job == 100632 ? push_message_send_data(std::move(item))
                                       : push_chat_list_request(std::move(item));
    };
    c.trans_lang = [](const QString& room_key) {
        TNY_ns_packet_object* ns = ns_client();
        return ns ? get_recv_status_trans_lang(*ns, room_key) : QString();
    };
    c.describe_form = describe_chat_window;
    c.picker_closed = [] { picker_open_flag() = false; };
    // The emoticon picker of the input's emoticon button; its choice goes to the tab.
    tab->BTN_emo->OnClick = [form, tab](QObject*) {
        picker_open_flag() = true;
        show_view_kinds_picker(
            form, utvk_emo, dictionary_text(2530), QStringLiteral("ALL"), {}, tab->BTN_emo, false,
            [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; },
            [tab](TNY_select_view_kinds_picker*, TNYChatLineInfo* line) {
                if (!line) return;
                TNY_chat_tab::TEmoticonChoice choice;
                choice.kind = utvk_emo;
                choice.group = line->extra().Subject;
                choice.file_name = QFileInfo(line->file_name).fileName();
                choice.picture_file = line->file_name;
                choice.image_key = line->extra().image_key;
                choice.image_index = line->image_index;
                tab->PL_select_emoticon_at_chat_tab(choice);
            });
    };
    // A line too long for a chat goes to the members as a memo; the schedule page opens in a
    // read window centred on the main window.
    tab->sender->calls.show_send_msg_form = [](const QString& ids, const QString& text) {
        (void)show_send_msg_html(ids, memo_html_of_text(text));
    };
    tab->sender->calls.show_web_form = [form](const QString& key, const QString& options,
                                              const QString& url) {
        if (TFM_recv_msg* w = show_recv_msg_form_kind(form, key, {}, url, options,
                                                      get_main_topmost(), umfk_web, {}))
            w->set_position_at_center(form);
    };
    fill_chat_tab_wiring(window, *tab);
    tab->install();

    // The chat room windows and the chat tab read their history through the tab: 100001 the
    // plain reload, 100014 around a found line.
    for (const int command : {100001, 100014})
        set_dispatch_row(command, [command](TNY_message_recieved_data& r) {
            // The data names the window ("CHAT_FORM", "TAB_FORM"), tmp the clear flag.
            if (g_tab)
                g_tab->PL_data_velmor_get_chat_history(command, r.user_ids, r.user_tmp_data,
                                                       r.user_data);
        });
    // The chat input's edit-menu paste, while the right-hand pane is in use: the clipboard's
    // files go into the shown room (asked first) where files may be sent, else its text goes in
    // at the caret; anything else takes the input's own paste (pictures).
    set_dispatch_row(kSendClipboardChat, [form](TNY_message_recieved_data&) {
        if (!g_tab || !form) return;
        const TNY_main_layout& m = form->main_layout();
        if (!m.FC_tab_right_visible || m.FC_no_right_part) return;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!clipboard_local_files(data).isEmpty()) {
            if (config()->Env_send_file_yes) g_tab->sender->PL_paste_files_at_chat_tab();
        } else if (data && data->hasText()) {
            g_tab->ED_chat->textCursor().insertText(data->text());
        } else {
            g_tab->ED_chat->paste();
        }
    });
    // Ctrl+V in the input takes copied files as the menu's Paste does.
    if (tab->ED_chat)
        tab->ED_chat->OnPasteFiles = [](TOnChatRichEdit*, const QMimeData* data) {
            if (!g_tab || clipboard_local_files(data).isEmpty() || !config()->Env_send_file_yes)
                return false;
            QTimer::singleShot(0, g_tab, [] {
                if (g_tab) g_tab->sender->PL_paste_files_at_chat_tab();
            });
            return true;
        };
    TNY_room_window_calls rooms = room_window_calls();
    const auto windows = rooms.display_users;
    rooms.display_users = [windows, form](TNY_form* f) {
        if (f && f == form.data()) {
            if (g_tab) g_tab->PL_room_display_users();
        } else if (windows) {
            windows(f);
        }
    };
    set_room_window_calls(rooms);
    install_room_json_commands(window);
    return tab;
}
