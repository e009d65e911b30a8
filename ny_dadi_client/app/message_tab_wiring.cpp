// The message tab's place in the main window and its calls.
#include "app/message_tab_wiring.h"

#include <QLabel>
#include <QPointer>

#include "addons/ai_form.h"
#include "addons/ai_requests.h"
#include "app/chat_tab_wiring.h"
#include "app/line_handlers_wiring.h"
#include "chatview/on_chat_view.h"
#include "config/alert_groups.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/info_records.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dialogs/person.h"
#include "dialogs/phone_packet.h"
#include "dialogs/select_user.h"
#include "dispatch/arrival.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/memo_helpers.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "localdb/memo_store.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main_context/main_context.h"
#include "main_window/file_translation.h"
#include "main_window/main_query_helpers.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "messages/memo_in.h"
#include "messages/window_calls.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/url_params_item.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "popups/on_ny_popup.h"
#include "room/chat_form_open.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"
#include "web/popup_alerts.h"
#include "web/web_link_openers.h"

namespace {

QPointer<TNY_message_tab> g_tab;

// The tree of one of the dispatcher's three memo lists: received, sent, reserved.
int view_kind_of_list(TNY_memo_list list) {
    return list == ml_received ? utvk_recv_msg
           : list == ml_sent   ? utvk_send_msg
                               : utvk_send_msg_res;
}

bool memo_code(const QString& code) {
    return code == u"msg_recv" || code == u"msg_send" || code == u"msg_res";
}

}  // namespace

bool open_memo_compose(const QString& ids, TNYChatLineInfo* line, int kind, const QString& html,
                       TOnChatView* files) {
    // The memo's row and its file list may go while the window opens.
    const std::unique_ptr<TNYChatLineInfo> memo_line =
        line && kind > 0 ? memo_line_copy(*line) : nullptr;
    const QPointer<TOnChatView> file_list(files);
    TFM_send_msg* memo = show_send_msg_to_users(ids, {}, nullptr, false, false);
    if (!memo) return false;
    // The copied lines open the file pane themselves.
    if (file_list && file_list->LineCount() > 0) memo->PL_copy_file(file_list);
    if (memo_line)
        PL_reply_content_msg_form(kind, *memo_line, html.isEmpty() ? nullptr : &html, memo);
    return true;
}

QString translate_memo_html(const QString& target, const QString& html) {
    return PL_translate({}, target, html, true);
}

QString ai_translate_memo_html(const QString& target, const QString& html) {
    // The service's status word stays here: the translation is what the request answers.
    QString status;
    return PL_ai_translate(status, own_user_id(), html, target, true);
}

void PL_get_binary_data(const TNYChatLineInfo* line) {
    if (!line || line->Linekey.isEmpty()) return;
    TNY_line_query q(33027, {line->Linekey});
    q.client.UseAllRead = false;
    q.run();
}

void release_message_tab() {
    delete g_tab.data();
}

TNY_message_tab* compose_message_tab(TFM_main& window) {
    if (g_tab) return g_tab.data();
    TNY_main_layout& m = window.main_layout();
    TNY_message_tab_controls ctl;
    ctl.host = &window;
    ctl.CARD_tab_msg = m.CARD_tab_msg;
    ctl.TR_recv_msg_list = m.TR_recv_msg_list;
    ctl.TR_send_msg_list = m.TR_send_msg_list;
    ctl.TR_res_msg_list = m.TR_res_msg_list;
    ctl.PA_tab_right_msg_form = m.PA_tab_right_msg_form;
    ctl.PA_tab_right_msg_empty = m.PA_tab_right_msg_empty;
    ctl.PA_tab_right_link_form = m.PA_tab_right_link_form;
    ctl.PM_VIEW_msg_list = m.menus().PM_view_msg;
    ctl.PM_VIEW_send_msg_list = m.menus().PM_view_smsg;
    auto* tab = new TNY_message_tab(ctl);
    g_tab = tab;
    set_main_message_tab(tab);
    QPointer<TFM_main> form(&window);
    TNY_message_tab_calls& c = tab->calls;
    c.hint = [form](const QString& text, const QString& title, int ms, bool) {
        if (const auto& hint = chat_window_calls().shell.display_hint) hint(form, text, title, ms);
    };
    c.hide_hint = [] { hide_hint(false); };
    c.use_right = [&m] { return m.FC_tab_right_visible && !m.FC_no_right_part; };
    c.card_active = [&m] { return m.active_card() == m.CARD_tab_msg; };
    c.logging_out = [] { return is_logouting(); };
    c.closing = [] { return is_program_close(); };
    c.list_find_text = [&m] { return m.FC_find_edit ? m.FC_find_edit->Text() : QString(); };
    c.link_find_text = [&m] {
        return m.FC_find_edit_link ? m.FC_find_edit_link->Text() : QString();
    };
    c.search_ps = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    };
    c.search_ps_wait = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
        return true;
    };
    c.send_msg_confirm = [](TNYChatLineInfo* line) {
        if (!line || line->unread_count <= 0) return;
        db_update_message_confirm(line->Linekey, false);
        PL_send_msg_confirm(*line);
    };
    c.get_binary_data = PL_get_binary_data;
    c.show_recv_msg_form = [form](TNY_msg_form_kind kind, TNYChatLineInfo* line) {
        if (line)
            PL_show_recv_msg_form(form, kind, line, get_main_topmost(), rsm_normal, line->Linekey,
                                  {}, {}, {}, {});
    };
    c.show_web_poll = [form](const QString& url, const QString& key) {
        show_recv_msg_form_kind(form, key, {}, url, {}, get_main_topmost(), umfk_web_poll, key);
    };
    c.show_list_hover = [w = &window](QWidget* tree, const QPoint& p) {
        w->layout_events().PL_show_list_hover(tree, p);
    };
    c.show_profile = [](const QString& id, QWidget* list, const TRect& picture) {
        TNY_contacts_item* contact = find_contacts_item_of_id(id);
        if (!contact) return;
        contact->Fmsg_list_rect = contact->Fmouse_rect = picture;
        show_user_profile_local(contact, list);
    };
    // Who has read a sent memo, in the list popup at a zero-size anchor beside the picture.
    c.show_read_status = [form](const QString& key, const QString& ids, const QPoint& at) {
        if (!form) return;
        auto* anchor = new TNYPositionXY(form);
        anchor->setGeometry(QRect(form->mapFromGlobal(at), QSize(0, 0)));
        QPointer<TNYPositionXY> guard(anchor);
        show_view_kinds_picker(form, utvk_send_msg_person, dictionary_text(500167), key, ids,
                               anchor, false,
                               [guard](TNY_select_view_kinds_picker*) {
                                   if (guard) guard->deleteLater();
                               },
                               {});
    };

    c.set_list_find = [&m](const QString& prompt, const QString& text) {
        if (!m.FC_find_edit) return;
        m.FC_find_edit->SetEmptyText(prompt);
        m.FC_find_edit->SetText(text);
    };
    c.make_title_find_bar = [&m] { m.bars().PL_make_title_find_bar(true); };
    c.chat_tab_loading = [] {
        const TNY_chat_tab* chat = main_chat_tab();
        return chat && chat->FC_select_tab_room_var.loading_data;
    };
    c.link_confirm = [](TNYChatLineInfo* line) { PL_link_confirm(line); };
    c.compose_to = [](const QString& ids) {
        show_send_msg_to_users(ids, {}, nullptr, false, false);
    };
    c.chat_with = [](const QString& ids) { show_chat_form_of_users(ids, get_main_topmost(), 0); };
    // A reply quotes the memo only when the settings say so; a resend takes its files along.
    c.reply_content = [](TNYChatLineInfo* shown, int kind) {
        if (!shown) return;
        const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*shown);
        const QString to = kind == mrk_resend ? line->read_user_ids : line->sender_id;
        TFM_send_msg* form = show_send_msg_to_users(to, {}, nullptr, false, false);
        if (!form) return;
        // A resend takes the memo's files along (the file pane opens when there are any).
        if (kind == mrk_resend && !line->extra().Value1.isEmpty()) form->PL_view_file(*line, true);
        if (kind == mrk_resend || config()->Env_msg_reply_include_contents)
            PL_reply_content_msg_form(kind, *line, &line->extra().html, form);
    };
    // The detail pane's and the line buttons' compose window: addressed, filled from the memo
    // and given its attachments as the command asks.
    c.compose_memo = open_memo_compose;
    c.show_summary = [form](const QString& key) {
        QString result;
        if (form)
            (void)show_ai(form, uak_msg_detail_summary, result, dictionary_text(10000115), form,
                          nullptr, {}, key);
    };
    c.translate = translate_memo_html;
    c.ai_translate = ai_translate_memo_html;
    c.is_contact = [](const QString& id) { return find_contacts_item_of_id(id) != nullptr; };
    c.make_call = [](const QString& id, const QString& number) {
        make_call(id, number, false, true);
    };
    // The notice list's add button: the picker of the people a notice goes to.
    c.select_notice_users = [] {
        if (TNY_form* form = get_main_form())
            (void)PL_show_select_user_form(form, usuk_msg_noti, false, get_main_topmost(), nullptr,
                                           nullptr, {}, nullptr, false, {});
    };
    // A notice of the alert list in the memo window, at its address and with its options.
    c.show_notice_form = [](TNYChatLineInfo* line) {
        return line &&
               show_recv_msg_form_notice(get_main_form(), line->Linekey, line->extra().Subject,
                                         line->url, line->extra().Value4, get_main_topmost());
    };
    c.inout_box_refresh = [](TNYChatLineInfo* line) {
        if (TFM_inout_box* box = inout_box()) box->PL_refresh_msg_view_list(line);
    };
    c.inout_box_delete = [](const QString& key, const QString& kind) {
        if (TFM_inout_box* box = inout_box()) box->PL_delete_inout_msg(key, kind);
    };
    // The message box window takes the tab's chat-view lists as its source views.
    TNY_inout_box_calls box_calls = inout_box_calls();
    box_calls.main_views = [] {
        TNY_inout_box_views v;
        if (!g_tab) return v;
        v.unread = g_tab->VIEW_unread_msg_list, v.recv = g_tab->VIEW_recv_msg_list;
        v.send = g_tab->VIEW_send_msg_list, v.res = g_tab->VIEW_send_msg_res_list;
        v.link = g_tab->VIEW_link_list, v.noti = g_tab->VIEW_recv_msg_noti_list;
        return v;
    };
    set_inout_box_calls(box_calls);
    // Memos deleted on the server (4026): the keys and the box word.
    set_dispatch_row(100626, [](TNY_message_recieved_data& r) {
        if (g_tab) g_tab->PL_delete_message_of_msg_key_list(r.user_data, r.user_ids);
    });
    TNY_dispatch_calls& d = dispatch_calls();
    d.delete_recv_view = [](const QString& key) {
        if (g_tab) g_tab->PL_delete_recv_inout_view(key, true);
    };
    d.delete_send_view = [](const QString& key) {
        if (g_tab) g_tab->PL_delete_send_inout_view(key, true);
    };

    // The layout's memo tabs read through the tab; its other lists keep their readers.
    TNY_layout_calls& l = m.calls;
    const auto find = l.view_msg_find;
    l.view_msg_find = [find](const QString& code, const QString& text, bool changed) {
        if (!memo_code(code)) {
            if (find) find(code, text, changed);
            return;
        }
        if (g_tab) g_tab->select_box(TNY_message_tab::box_of_code(code), text, changed);
    };
    const auto page = l.view_msg;
    l.view_msg = [page](const QString& code, const QString& order) {
        if (!memo_code(code)) {
            if (page) page(code, order);
        } else if (g_tab && g_tab->current_box() == TNY_message_tab::box_of_code(code)) {
            g_tab->PL_view_msg(order, false);
        }
    };
    const auto reading = l.list_reading;
    l.list_reading = [reading](const QString& list) {
        if (!memo_code(list)) return reading ? reading(list) : false;
        return g_tab && (g_tab->FC_loading ||
                         g_tab->model_of(TNY_message_tab::box_of_code(list)).FIsReadData);
    };
    const auto at_end = l.list_at_end;
    l.list_at_end = [at_end](const QString& list) {
        if (!memo_code(list)) return at_end ? at_end(list) : false;
        if (!g_tab) return true;
        const TNY_msg_list& model = g_tab->model_of(TNY_message_tab::box_of_code(list));
        // A short page ends the paging too: the next read would find nothing.
        return model.FLastReadData || model.FEndData;
    };
    // The alert box's top button makes the link list current.
    const auto inout = l.inout_click;
    l.inout_click = [inout](const QString& code) {
        if (code == u"recv_link" && g_tab)
            g_tab->BTN_inout_click(g_tab->BTN_recv_link);
        else if (inout)
            inout(code);
    };
    // The memo sort button's list options belong to the tab; other menus keep their opener.
    const auto popup = l.popup_menu;
    l.popup_menu = [popup](const QString& menu, int x, int y) {
        if (menu == u"PM_msg_collect_opt" && g_tab)
            g_tab->PM_msg_collect_optPopup(QPoint(x, y));
        else if (popup)
            popup(menu, x, y);
    };
    c.search_url_caption = program_search_caption;
    c.run_search_url = [form](const QString& text) { run_program_search(form, text); };
    c.translate_file_list = [](TNYChatLineInfo* line, const QString& key) {
        return PL_translate_file_list(line, key);
    };
    c.request_file_translate = [](TNYChatLineInfo* line) { PL_request_file_translate(line, true); };
    c.show_translation_picker = [form](TNYChatLineInfo* line, const QString& list,
                                       const QPoint& at) {
        TNY_message_tab* tab = main_message_tab();
        if (form && tab)
            show_translation_picker(form, line, list,
                                    form->mapFromGlobal(tab->LV_msg_files->mapToGlobal(at)),
                                    PL_view_kind_file_translate_msg);
    };
    c.srh_caption = [](const QString& item) {
        return TNY_find_edits::PL_get_msg_srh_caption(item);
    };
    const auto clear_doc = l.clear_memo_doc;
    l.clear_memo_doc = [clear_doc] {
        if (clear_doc.is_set()) clear_doc();
        if (g_tab) g_tab->FC_select_tab_msg_lineinfo = nullptr;
    };

    // Memos that arrive or are sent from here join the trees.
    TNY_arrival_calls& a = arrival_calls();
    a.append_inout_view = [](const TNY_info_message_record& memo, int kind) -> TNYChatLineInfo* {
        return g_tab ? g_tab->PL_append_inout_view(kind, memo) : nullptr;
    };
    a.view_has_key = [](int kind, const QString& key) {
        return g_tab && g_tab->view_has_key(kind, key);
    };
    a.retrieve_view = [](const QString& key, bool) {
        if (g_tab) g_tab->PL_retrieve_view(key);
    };
    // The memo services of the dispatcher and the memo handlers reach the three memo trees and
    // the unread view through the tab.
    TNY_memo_list_calls& lists = memo_list_calls();
    lists.find_line = [](TNY_memo_list list, const QString& key) -> TNYChatLineInfo* {
        return g_tab ? g_tab->line_of_key(view_kind_of_list(list), key) : nullptr;
    };
    lists.repaint = [](TNY_memo_list list) {
        if (TOnTreeviewWidget* tree =
                g_tab ? g_tab->tree_of_kind(view_kind_of_list(list)) : nullptr)
            tree->update();
    };
    lists.delete_unread_line = [](const QString& key) {
        return g_tab && g_tab->PL_delete_view_unread_msg_list(key);
    };
    TNY_memo_view_calls views = memo_view_calls();
    views.mark_received_read = [](const QString& key) {
        TNYChatLineInfo* line = g_tab ? g_tab->line_of_key(utvk_recv_msg, key) : nullptr;
        if (!line) return;
        line->unread_count = 0;
        if (TOnTreeviewWidget* tree = g_tab->tree_of_kind(utvk_recv_msg)) tree->update();
    };
    views.alert_confirm = [form](const TNY_info_message_record& memo, const QString& text) {
        auto* popup = owned_alert_popup(form.data());
        (void)alert_confirm(popup, memo.msg_key, text, find_contacts_item_of_id(memo.send_id));
    };
    views.lookup_user = [](const QString& id) {
        if (const auto& lookup = chat_window_calls().main.get_contacts_item_userid)
            (void)lookup(id, true);
    };
    views.login_running = [] { return is_logining(); };
    views.include_box_group_id = [](const QString& subject) {
        return inout_box_infos().include_box_group_id(subject);
    };
    set_memo_view_calls(views);
    memo_window_calls().append_sent_lists = [](const TNY_info_message_record& memo,
                                               const QString& res_date) {
        if (!g_tab) return;
        const auto fill = [&memo](TNYChatLineInfo* line) {
            if (!line) return;
            line->read_user_ids = memo.dest_recvids;
            line->extra_w().refer_read_user_ids = memo.dest_refer_recvids;
            line->extra_w().hidden_refer_read_user_ids = memo.dest_hidden_recvids;
            line->extra_w().html = memo.decypt_content;
        };
        if (!res_date.isEmpty()) {
            TNYChatLineInfo* line = g_tab->PL_append_inout_view(utvk_send_msg_res, memo);
            fill(line);
            if (line) line->extra_w().res_date = res_date;
        }
        TNYChatLineInfo* line = g_tab->PL_append_inout_view(utvk_send_msg, memo);
        fill(line);
        if (line) line->use_binary = memo.use_binary;
    };
    return tab;
}
