// The chat tab's menu calls.
#include "app/chat_tab_menu_wiring.h"

#include <QElapsedTimer>
#include <QPointer>

#include "addons/ai_form.h"
#include "app/chat_tab_wiring.h"
#include "app/message_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_buttons.h"
#include "config/names_search.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "edits/on_custom_edit.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/buddy_commands.h"
#include "main_window/file_translation.h"
#include "main_window/imported_files.h"
#include "main_window/list_helpers.h"
#include "main_window/main_query_helpers.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_open.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/select_users.h"
#include "model/url_params_item.h"
#include "msgbox/view_kinds.h"
#include "room/chat_form.h"
#include "room/chat_form_search.h"
#include "room/chat_setup_form.h"
#include "room/collect_view.h"
#include "room/thread_form.h"
#include "trees/buddy_group_members.h"
#include "views/chat_tab.h"
#include "web/rest_web_calls.h"
#include "web/web_link_openers.h"
#include "web/web_services.h"

namespace {

// Stands a just opened window beside the main one. Either pointer may be null, so callers pass an
// opener's result straight in, and a window that was not opened is simply not placed.
void place_at_side(TNY_form* w, TNY_form* main) {
    if (w && main) w->set_position_at_side(main, false, false);
}

// The title bar's search (the find of the tab and of the chat windows) and its collection
// button.
void install_chat_tab_title_calls(TFM_main& window, TNY_chat_tab& tab) {
    // The lambdas outlive this function, so they hold the window through a guarded pointer that
    // turns null when the window is destroyed; each one that uses it tests it first.
    const QPointer<TFM_main> form = &window;
    TNY_chat_tab_calls& c = tab.calls;
    c.buddy_page = [form]() -> QWidget* {
        return form ? static_cast<QWidget*>(form->main_layout().PA_buddy) : nullptr;
    };
    // A window that is no chat window, or one without its search bar, gives an empty text.
    c.window_find_text = [](TNY_form* f) {
        auto* chat = qobject_cast<TFM_chat*>(f);
        return chat && chat->FC_find ? chat->FC_find->ED_search->Text() : QString();
    };
    // The old hits are cleared before the new keys go in, or the list would mix two searches. The
    // loading state ends before PL_find_chat_data runs, which gets true for 5 rows and false for
    // 0.
    c.window_find_result = [](TNY_form* f, const QStringList& keys, int rows) {
        auto* chat = qobject_cast<TFM_chat*>(f);
        if (!chat || !chat->FC_find) return;
        chat->PL_clear_chat_find_list();
        for (const QString& key : keys) chat->PL_add_chat_find_list(key);
        chat->Setloading_data(false);
        chat->PL_find_chat_data(rows > 0);
    };
    c.enable_form = [](TNY_form* f) {
        if (auto* chat = qobject_cast<TFM_chat*>(f)) chat->PL_enable_form();
    };
    c.show_collect_form = [](TNY_chat_room_item* room) {
        (void)PL_show_collect_form(room, get_main_topmost());
    };
    // The open flag goes up only after the checks, so an early return can't leave it set; the
    // picker's closing callback takes it down again. The empty braces stand where the emoticon
    // picker passes its choice handler; here the room itself is handed over instead.
    c.show_member_picker = [form](TNY_chat_room_item* room, int kind, QWidget* anchor) {
        if (!form || !room) return;
        picker_open_flag() = true;
        show_view_kinds_picker(
            form, TNY_dadi_ViewKinds(kind), dictionary_text(500117), room->Fattend_ids,
            room->Fchat_gubun, anchor, false,
            [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; }, {}, room->room_key(),
            room->Fopen_owner, room);
    };
    // The order click is given no tree, so the agile chat list is made the current one for the
    // length of the call and the former one is put back. Without the last step FC_current_treeview
    // would go on naming a list the user did not choose.
    c.reload_agile_recent = [form] {
        if (!form) return;
        TNY_main_layout& m = form->main_layout();
        TOnTreeviewWidget* current = m.FC_current_treeview;
        m.FC_current_treeview = m.TR_agile_chat_list;
        m.menus().PM_chat_col_orderClick(m.menus().PM_agile_chat_col_recent);
        m.FC_current_treeview = current;
    };
    // The find request of a window: "TAB_FORM" the tab, any other word the room's window.
    set_dispatch_row(100003, [form](TNY_message_recieved_data& r) {
        // The row stays registered until release_chat_tab empties it, so tab and window are
        // checked afresh on each message.
        TNY_chat_tab* t = main_chat_tab();
        if (!t || !form) return;
        TNY_form* asker = form;
        if (r.user_data != QLatin1String("TAB_FORM")) {
            // user_ids holds the room key here. When none of the three lists knows the room, the
            // asker stays null and the find still goes to the tab.
            asker = nullptr;
            for (TNY_chat_room_list* list :
                 {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_open()})
                if (TNY_chat_room_item* room = list->get_chat_item_in_chattingroom(r.user_ids))
                    asker = room->Fform;
        }
        t->PL_view_chat_find(asker, r.user_ids);
    });
}

}  // namespace

// Fills the tab's call set in place: a menu action of the tab runs one of these functions, which
// opens the window or asks the service it needs. The title bar's calls and the find row come
// first, through install_chat_tab_title_calls. Without a composed tab there is no set to fill and
// nothing is installed.
void install_chat_tab_menu_calls(TFM_main& window) {
    TNY_chat_tab* tab = main_chat_tab();
    if (!tab) return;
    const QPointer<TFM_main> form = &window;
    TNY_chat_tab_calls& c = tab->calls;
    install_chat_tab_title_calls(window, *tab);
    install_list_helpers(window, *tab);
    tab->bind_room_list_menu(window.main_layout().menus().PM_view_chat_list);
    c.check_notice = PL_check_notice;
    c.check_importing = [](const QString& key, QString& message, QString& path, QString& state) {
        return PL_check_importing(key, message, path, state);
    };
    // The text goes in without a line key, the reverse of the summary below, which passes a key
    // and no text. show_ai wants a string for a result; it is dropped here, and only the window is
    // used.
    c.show_ai_line_trans = [form](const QString& text, TNY_chat_room_item* room) {
        QString result;
        if (form)
            place_at_side(show_ai(form, uak_chat_line_trans, result, dictionary_text(8000531), form,
                                  room, text, {}),
                          form);
    };
    c.show_ai_summary = [form](const QString& line_key, TNY_chat_room_item* room) {
        if (!form || !room) return;
        // A copy, because the query server's answer is written into it when the caller named no
        // line.
        QString key = line_key;
        // The room's summary without a line: the query server tells where it starts.
        if (key.isEmpty()) {
            const auto& hint = chat_window_calls().shell.display_hint;
            if (!PL_ai_chat_search_read_linekey(key, room->room_key(), room->Fchat_gubun)) {
                if (hint) hint(form, dictionary_text(10000120), {}, 3000);
                return;
            }
            // A successful read can still answer with this word instead of a line key; it must be
            // caught here, or show_ai would take it for a key.
            if (key == u"NO_LINEKEY") {
                if (hint) hint(form, dictionary_text(10000130), {}, 3000);
                return;
            }
            // At most one summary every 3 s.
            static QElapsedTimer last;
            // The timer is static, so the limit holds across rooms, but it counts only requests
            // without a line. After a summary at 0 ms, one at 3000 ms is refused and one at 3001
            // ms goes through. A timer never started is not valid, so the first request passes.
            if (last.isValid() && last.elapsed() <= 3000) {
                if (hint) hint(form, dictionary_text(10000135), {}, 2000);
                return;
            }
            // Started only once the checks are passed, so a refused try does not lengthen the
            // wait.
            last.start();
        }
        QString result;
        place_at_side(show_ai(form, uak_chat_room_summary, result, dictionary_text(10000115), form,
                              room, {}, key),
                      form);
    };
    // Kind 6 selects the umfk_web_edge window; any other number gives the umfk_web one.
    c.show_web_window = [form](const QString& key, int kind, const QString& options,
                               const QString& url) {
        if (!form) return;
        place_at_side(show_recv_msg_form_kind(form, key, {}, url, options, get_main_topmost(),
                                              kind == 6 ? umfk_web_edge : umfk_web, {}),
                      form);
    };
    c.add_to_buddy = [form](const QString& ids, const QString& caption) {
        if (!form) return;
        // The list's entries are freed by hand, and only after the picker call has returned, as
        // that call works on this same list.
        TNY_select_users_list users;
        make_select_users_of_ids(&users, ids);
        PL_add_user_to_user_buddy(form, true, &users, caption, usgk_current);
        free_ny_select_users(&users);
    };
    c.show_send_msg_to_room = [](TNY_chat_room_item* room, bool quote) {
        TNY_chat_tab* t = main_chat_tab();
        // Quoted are the lines the tab's view holds now, in view order, without entries that have
        // a negative StyleNo or no text. Of three entries with StyleNo 0, -1 and 0, the last one
        // without text, only the first is quoted. Without quote a null pointer is passed, which is
        // not the same as an empty list.
        std::vector<TNY_memo_quote_line> lines;
        if (quote && t)
            for (int i = 0; i < t->VIEW_chat->LineCount(); ++i)
                if (const TNYChatLineInfo* l = t->VIEW_chat->PeekChatLineInfo(i);
                    l && l->StyleNo >= 0 && !l->Text.isEmpty())
                    lines.push_back({l->sender_name, l->Text});
        (void)show_send_msg_to_room(room, {}, quote ? &lines : nullptr);
    };
    c.open_url = [](const QString& url) { (void)shell_open_url(url); };
    // The chat window's reply-thread and room settings windows serve the tab as well.
    c.show_thread_form = [](TNY_chat_room_item* room, const QString& thread_key) {
        (void)show_thread_form(room, thread_key);
    };
    c.show_chat_setup = [](TNY_chat_room_item* room) {
        (void)PL_show_chat_setup(room, get_main_topmost());
    };
    // The room menu's "save contents" as text or spreadsheet.
    c.save_chat = [](bool xls) {
        if (TNY_chat_tab* t = main_chat_tab()) t->PM_chat_save_textClick(xls);
    };
    // The program-search button of the server's buttons searches the selected text.
    c.search_url_caption = program_search_caption;
    c.run_search_url = [form](const QString& text) { run_program_search(form, text); };
    c.translate = [](const QString& source, const QString& target, const QString& text) {
        return PL_translate(source, target, text, false);
    };
    c.translate_file_list = [](TNYChatLineInfo* line) { return PL_translate_file_list(line); };
    c.request_file_translate = [](TNYChatLineInfo* line) {
        PL_request_file_translate(line, false);
    };
    c.cancel_importing = [](const QString& key) { return cancel_file_importing(key); };
    c.show_translation_picker = [form](TNYChatLineInfo* line, const QString& list,
                                       const QPoint& at) {
        show_translation_picker(form, line, list, at, PL_view_kind_file_translate);
    };
}
