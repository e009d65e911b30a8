// The memo compose window's calls as the main window's parts answer them.
#include "app/memo_wiring.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <thread>

#include "addons/ai_requests.h"
#include "app/inout_box_wiring.h"
#include "app/line_handlers_wiring.h"
#include "app/message_tab_wiring.h"
#include "app/phone_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dialogs/select_user.h"
#include "dispatch/arrival.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/memo_helpers.h"
#include "forms/ny_form.h"
#include "main/own_state.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/file_translation.h"
#include "main_window/imported_files.h"
#include "main_window/main_drop.h"
#include "main_window/main_query_helpers.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "messages/window_calls.h"
#include "model/friends.h"
#include "model/list_lines.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "room/chat_form_open.h"
#include "trees/dest_lists.h"
#include "trees/person_search.h"
#include "views/chat_view_look.h"
#include "views/line_handlers.h"
#include "views/message_tab.h"
#include "web/picture_queue.h"
#include "web/rest_web_calls.h"
#include "web/web_link_openers.h"

namespace {

// The transcript's file handlers of one attachment list, made with the list: its clicks and
// transfers go the way a chat line's file does (no room: no work message of a room follows).
TNY_line_handlers* file_handlers(TNY_form* window, TOnChatView* list) {
    if (!window || !list) return nullptr;
    for (TNY_line_handlers* h :
         window->findChildren<TNY_line_handlers*>(Qt::FindDirectChildrenOnly))
        if (h->view() == list) return h;
    auto* h = new TNY_line_handlers(
        window, list, [] { return nullptr; }, line_handler_calls());
    h->bind();
    return h;
}

// A file command of the read window's menu as the list's own link of that kind.
void file_command(TNY_form* window, TOnChatView* list, int line_no, TNYChatLinkKind kind) {
    TNY_line_handlers* h = file_handlers(window, list);
    if (!h || line_no < 0 || line_no >= list->LineCount()) return;
    h->PL_file_list_command(list->GetChatLineInfo(line_no), list->GetChatDrawLineInfo(line_no),
                            kind);
}

TNY_dadi_ViewKinds view_kind_of(TNY_memo_popup_kind kind) {
    switch (kind) {
        case mpk_msg_person:
            return utvk_msg_person;
        case mpk_group_find:
            return utvk_group_find;
        case mpk_msg_tmp_list:
            return utvk_msg_tmp_list;
        case mpk_color:
            return utvk_color;
        case mpk_font_back_color:
            return utvk_font_back_color;
        case mpk_back_color:
            return utvk_back_color;
        case mpk_emo:
            return utvk_emo;
        default:
            return utvk_person_find;
    }
}

// What the list popup hands back, in the compose window's terms.
TNY_memo_popup_answer popup_answer(TNY_memo_popup_kind kind,
                                   const TNY_select_view_kinds_picker* picker,
                                   const TNYChatLineInfo* line) {
    TNY_memo_popup_answer a;
    a.kind = kind;
    if (!picker) return a;
    a.value = picker->FC_value;
    a.changed = picker->FC_change;
    a.change_ids = picker->FC_change_ids;
    a.click_invite = picker->FC_click_invite;
    if (line) {
        a.chosen = true;
        a.line_key = line->Linekey;
        a.line_sender = line->sender_name;
        a.line_url = line->url;
    }
    return a;
}

}  // namespace

void install_memo_window_calls() {
    // Other wirings may have filled members already (the message box's list).
    TNY_memo_window_calls calls = memo_window_calls();
    calls.display_hint = [](QWidget* at, const QString& text, const QString& title, int ms, bool) {
        if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(qobject_cast<TNY_form*>(at), text, title, ms);
    };
    calls.search_condition = [](const QString&, const QString& name) {
        return program_count_of_name(name);
    };
    calls.search_ps = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    };
    calls.send_msg_reply = [](const QString& key, const QString& type) {
        PL_send_msg_reply(key, type);
    };
    calls.main_topmost = [] { return get_main_topmost(); };
    calls.hide_main_for_capture = [] {
        TNY_form* main = get_main_form();
        if (!main || !main->isVisible() || main->isMinimized()) return false;
        main->hide();
        return true;
    };
    calls.show_main_after_capture = [] {
        if (TNY_form* main = get_main_form()) main->show();
    };
    calls.dragged_users = [] { return main_drop() ? main_drop()->dragged_users() : QString(); };
    // The HTTP client caps what it reads of a reply.
    calls.download_picture = [](const QString& url, const QString& folder) {
        QString file;
        return download_image_package(url, folder, false, &file) ? file : QString();
    };
    calls.is_pc_suspended = [] { return is_pc_suspended(); };
    calls.get_state_filename = [](int state) {
        QString file;
        PL_get_state_filename(state, file);
        return file;
    };
    calls.show_view_kinds_picker = [](TNY_form* owner, TNY_memo_popup_kind kind,
                                      const QString& title, const QString& value, QWidget* anchor,
                                      TNY_memo_popup_event select, TNY_memo_popup_event close) {
        (void)show_view_kinds_picker(
            owner, view_kind_of(kind), title, value, {}, anchor, false,
            [kind, close](TNY_select_view_kinds_picker* p) {
                TNY_memo_popup_answer a = popup_answer(kind, p, nullptr);
                if (close) close(a);
            },
            [kind, select](TNY_select_view_kinds_picker* p, TNYChatLineInfo* line) {
                TNY_memo_popup_answer a = popup_answer(kind, p, line);
                if (select) select(a);
            });
    };
    // Both memo windows' file lists show the skin's icon of each file's kind.
    calls.bind_file_list = [](TNY_form* window, TOnChatView* list) {
        apply_file_list_icons(list);
        (void)file_handlers(window, list);
    };
    calls.get_virtual_group_user = [](const QString& request) {
        TNY_person_search* search = ns_connection_parts().search;
        return search ? search->PL_get_virtual_group_user(request) : QString();
    };
    set_memo_window_calls(calls);

    // The read window: receipts and confirmations through the main window's memo services; the
    // attachment commands come with the transcript's file handlers.
    TNY_recv_msg_calls read;
    read.send_msg_confirm = [](TNYChatLineInfo& line) { PL_send_msg_confirm(line); };
    read.link_confirm = [](TNYChatLineInfo& line) { PL_link_confirm(&line); };
    read.open_outside = [](const QString& url) { shell_open(url); };
    read.files.bind_list = [](TNY_form* window, TOnChatView* list) {
        apply_file_list_icons(list);
        TNY_line_handlers* h = file_handlers(window, list);
        if (!h) return;
        // Its lines are file-list entries: their links (open, save, save as, cancel) take the
        // file list's road, not a transcript line's.
        list->OnLink = [h = QPointer<TNY_line_handlers>(h)](
                           QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                           const TNYChatLinkInfo* link, const QString&, const QString&) {
            if (h) h->VIEW_filelistLink(L, R, link);
        };
    };
    read.files.open_file = [](TNY_form* window, TOnChatView* list, int line_no) {
        file_command(window, list, line_no, rvlkTempSave);
    };
    read.files.download_file = [](TNY_form* window, TOnChatView* list, int line_no) {
        file_command(window, list, line_no, rvlkSave);
    };
    // The vote of a memo: its survey data from the query server, the people asked from the
    // person server (their names show with the text answers).
    read.get_survey_data = [](int command, const QString& line_key) {
        return PL_get_survey_data(command, line_key);
    };
    read.search_users = [](const QString& ids) {
        if (dest_list_calls().search_users.is_set()) dest_list_calls().search_users(ids);
    };
    // The read window's commands through the main window's memo views and the message box.
    read.delete_inout_msg = [](const QString& key, const QString& kind) {
        if (TFM_inout_box* box = inout_box()) box->PL_delete_inout_msg(key, kind);
    };
    read.retrieve_view = [](const QString& key) {
        if (TNY_message_tab* tab = main_message_tab()) tab->PL_retrieve_view(key);
    };
    read.retrieve_message = [](TNYChatLineInfo& line, QWidget* asker) {
        if (TNY_message_tab* tab = main_message_tab())
            tab->PL_view_msg_list_retrieve_message(&line, asker);
    };
    read.next_unread = [] { return PL_get_unread_msg_lineinfo(); };
    // The memo lists read again while a read window shows one of their lines.
    TNY_list_line_calls rows = list_line_calls();
    rows.line_freed = [](TNYChatLineInfo* line) { recv_msg_keep_freed_line(line); };
    set_list_line_calls(rows);
    read.show_chat = [](TNY_form*, const QString& ids) {
        (void)show_chat_form_of_users(ids, get_main_topmost(), 0);
    };
    read.translate_html = [](bool ai, const QString& target, const QString& html) {
        if (!ai) return PL_translate({}, target, html, true);
        // The AI service blocks its caller: it runs on a worker while the window stays live.
        auto out = std::make_shared<QString>();
        auto done = std::make_shared<std::atomic_bool>(false);
        const QString user = own_user_id();
        std::thread worker([out, done, user, target, html] {
            QString word;
            *out = PL_ai_translate(word, user, html, target, true);
            *done = true;
        });
        while (!*done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        worker.join();
        return *out;
    };
    // The folder of a download-all opens the way the list's files open.
    read.files.open_folder = [](TNY_form* window, const QString& folder) {
        TNY_line_handlers* h = window ? window->findChild<TNY_line_handlers*>() : nullptr;
        if (h && h->calls.shell_open.is_set())
            h->calls.shell_open(folder);
        else
            shell_open(folder);
    };
    read.send_read_alert = [](const QString& key) { (void)PL_send_read_alert(key); };
    read.run_explorer = [](TNY_form* window, const QString& url, const QString& options) {
        PL_run_explorer(window, url, options, {}, QStringLiteral("GET"), {});
    };
    read.open_with_tokens = PL_open_with_login_tokens;
    read.search_url_caption = program_search_caption;
    read.run_search_url = [](TNY_form* window, const QString& text) {
        run_program_search(window, text);
    };
    read.translate_file_list = [](TNYChatLineInfo* line, const QString& memo_key) {
        return PL_translate_file_list(line, memo_key);
    };
    read.request_file_translate = [](TNY_form* window, TNYChatLineInfo* line, const QString& key) {
        PL_request_memo_file_translate(line, key, window);
    };
    read.show_translation_picker = [](TNY_form* window, TNYChatLineInfo* line, const QString& list,
                                      const QPoint& global, std::function<void()> pick) {
        if (!window) return;
        show_translation_picker(window, line, list, window->mapFromGlobal(global),
                                [pick](TNY_select_view_kinds_picker*, TNYChatLineInfo* picked) {
                                    // After the picker has closed.
                                    if (picked && pick) QTimer::singleShot(0, pick);
                                });
    };
    read.show_profile = show_profile_beside;
    read.show_user_list = [](TNY_form* window, bool sent, const QString& key, const QString& ids,
                             QWidget* anchor) {
        // A sent memo's list reports its confirm button to the read window (the read list
        // export).
        const QPointer<TNY_form> owner(window);
        std::function<void(TNY_select_view_kinds_picker*, TNYChatLineInfo*)> select;
        if (sent)
            select = [owner](TNY_select_view_kinds_picker* picker, TNYChatLineInfo*) {
                if (auto* read = qobject_cast<TFM_recv_msg*>(owner.data()))
                    read->PL_view_kind_select(picker && picker->FC_click_invite);
            };
        (void)show_view_kinds_picker(window, sent ? utvk_send_msg_person : utvk_recv_msg_person,
                                     dictionary_text(500167), ids, key, anchor, false, {}, select);
    };
    read.read_user_list = [](const QString& key) {
        QStringList rows;
        return PL_read_user_list_fetch(key, &rows) ? rows : QStringList();
    };
    read.check_msg_importing = [](TOnChatView* list, const QString& key, QString& caption,
                                  QString& state) {
        QString path;
        return PL_check_msg_importing(list, key, path, state, caption);
    };
    read.cancel_importing = [](const QString& key) { return cancel_file_importing(key); };
    set_recv_msg_calls(read);
    arrival_calls().show_recv_msg_form = [](TNYChatLineInfo* line, TNY_arrival_read_kind kind,
                                            const QString& key, int mode) {
        const TNY_msg_form_kind k = kind == uark_link        ? umfk_link
                                    : kind == uark_recv_noti ? umfk_recv_noti
                                                             : umfk_recv;
        (void)PL_show_recv_msg_form(nullptr, k, line, false, mode, key, {}, {}, {}, {});
    };
    // A click on a memo's alert: the received memo of the key in its read window (one that
    // waits in blink state comes up).
    set_dispatch_row(DATA_VELMOR_SHOW_MESSAGE_VIEW, [](TNY_message_recieved_data& record) {
        const QString key = record.user_ids.trimmed();
        TNY_message_tab* tab = main_message_tab();
        if (key.isEmpty() || !tab) return;
        if (TNYChatLineInfo* line = tab->line_of_key(utvk_recv_msg, key))
            (void)PL_show_recv_msg_form(nullptr, umfk_recv, line, get_main_topmost(), rsm_normal,
                                        key, {}, {}, {}, {});
    });
    // A read window opened in blink state: its taskbar entry takes the window's caption.
    set_dispatch_row(DATA_VELMOR_TASKBAR_CHECK, [](TNY_message_recieved_data& record) {
        if (TFM_recv_msg* w = find_recv_msg_form(record.user_ids))
            w->setWindowTitle(w->windowTitle());
    });

    TNY_select_user_calls picker = select_user_calls();
    picker.show_send_msg_form = [](const TNY_select_users_list& users, const QString& mode,
                                   bool top_most) -> QWidget* {
        TNY_memo_recipients recipients;
        for (const TNY_select_users* user : users) {
            auto* copy = new TNY_select_users;
            copy->assign_item(user);
            recipients.picks.push_back(copy);
        }
        return PL_show_send_msg_form(recipients, mode, {}, {}, {}, top_most, false, {}, false);
    };
    picker.focus_send_msg_content = [](QWidget* window) {
        if (auto* memo = qobject_cast<TFM_send_msg*>(window)) memo->PL_setfocus_DED_content(true);
    };
    set_select_user_calls(picker);
}

void release_memo_window_calls() {
    set_memo_window_calls({});
    set_recv_msg_calls({});
    arrival_calls().show_recv_msg_form = nullptr;
    set_dispatch_row(DATA_VELMOR_SHOW_MESSAGE_VIEW, {});
    set_dispatch_row(DATA_VELMOR_TASKBAR_CHECK, {});
    TNY_select_user_calls picker = select_user_calls();
    picker.show_send_msg_form = nullptr;
    picker.focus_send_msg_content = nullptr;
    set_select_user_calls(picker);
}
