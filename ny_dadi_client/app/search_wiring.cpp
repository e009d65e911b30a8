// The search window's calls as the main window's parts answer them, and the function bar's
// search button.
#include "app/search_wiring.h"

#include <QPointer>
#include <map>
#include <memory>

#include "app/chat_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/html_text.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "dialogs/person.h"
#include "dialogs/phone_packet.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/buddy_commands.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/file_translation.h"
#include "main_window/func_buttons.h"
#include "main_window/list_helpers.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/select_users.h"
#include "model/user_names.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "room/chat_form.h"
#include "room/chat_form_open.h"
#include "room/collect_view.h"
#include "search/search_form.h"
#include "trees/buddy_group_members.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"
#include "views/chat_tab.h"
#include "web/hint_windows.h"
#include "web/rest_web_calls.h"

namespace {

// The memo as a memo line, the form the compose window's preparation reads.
void memo_as_line(const TNY_local_message& m, const QString& html, TNYChatLineInfo& line) {
    line.Linekey = m.msg_key;
    line.sender_id = m.msg_send_id;
    line.sender_name = m.msg_send_name;
    line.write_date = date_text_by_locale(m.msg_send_date, false, false, false);
    TNYChatLineExtra& x = line.extra_w();
    x.Subject = m.msg_subject;
    line.read_user_ids = m.msg_recv_ids;
    x.refer_read_user_ids = m.msg_refer_ids;
    x.hidden_refer_read_user_ids = m.msg_hidden_refer_ids;
    x.res_date = m.msg_res_date;
    x.html = html.isEmpty() ? m.msg_contents : html;
}

QString ids_of(const std::vector<TNY_contacts_item*>& people) {
    QString ids;
    for (const TNY_contacts_item* p : people) ids += p->user_id + u'|';
    return ids;
}

}  // namespace

void install_search_calls() {
    // The window's person searches only fill the registry: no tree, no animation.
    static TNY_trees_context context;
    static TNY_person_search search(context);
    TNY_srh_user_calls calls;
    calls.search_user = [](int command, const QString& json, const QString& kind) {
        return search.PL_search_user(command, json, {}, false, false, {}, kind);
    };
    calls.search_ps = [](const QString& ids) {
        if (const auto& ps = chat_window_calls().main.search_ps) ps(ids, nullptr);
    };
    calls.display_hint = [](QWidget* at, const QString& text, int ms, bool error) {
        display_hint(
            at, text, dictionary_text(91739), ms,
            skin_image(error ? QStringLiteral("help_error.png") : QStringLiteral("help_info.png")));
    };
    calls.display_wait = [](QWidget* at, const QString& text) {
        display_hint_animate(at, text, {}, 0, kBusyFrameCount, QLatin1String(kBusyFramePrefix));
    };
    calls.hide_hint = [] { hide_hint(false); };
    calls.buddy_groups = [] {
        QString lines;
        if (self_tree_user_node) self_tree_user_node->get_subitem_text_all(lines);
        return lines;
    };
    // The people join the buddy group of the key through the buddy tree's own request.
    calls.PL_add_contacts = [](TFM_srh_user*, const QString& key,
                               const std::vector<TNY_contacts_item*>& people) {
        const TNY_ns_connection_parts& parts = ns_connection_parts();
        const TNY_contacts_node* group =
            self_tree_user_node ? self_tree_user_node->find_code(key) : nullptr;
        if (!group || !parts.members) return;
        QStringList ids;
        for (const TNY_contacts_item* p : people) ids << p->user_id;
        parts.members->PL_add_users_to_buddy_group(parts.buddy_rows, group->Fcaption, group->Flevel,
                                                   ids, usc_id, true);
    };
    calls.show_profile = [](TNY_contacts_item* person) {
        (void)show_user_profile_local(person, nullptr);
    };
    // Without an anchor the card stands at the mouse rectangle: the clicked label's.
    calls.show_profile_of_id = [](const QString& id, const QRect& at) {
        if (TNY_contacts_item* person = find_contacts_item_of_id(id)) {
            person->Fmouse_rect = {at.left(), at.top(), at.right() + 1, at.bottom() + 1};
            (void)show_user_profile_local(person, nullptr);
        }
    };
    calls.open_chat = [](const std::vector<TNY_contacts_item*>& people, bool top_most) {
        (void)show_chat_form_of_users(ids_of(people), top_most, ucom_plain);
    };
    calls.open_chat_ids = [](const QString& ids, bool top_most) {
        (void)show_chat_form_of_users(ids, top_most, ucom_plain);
    };
    calls.open_memo = [](const std::vector<TNY_contacts_item*>& people, bool top_most) {
        TNY_memo_recipients to;
        to.contacts = people;
        (void)PL_show_send_msg_form(to, QStringLiteral("SRH_USER"), {}, {}, {}, top_most, false, {},
                                    false);
    };
    calls.make_call = [](const QString& number, int inner, bool manual) {
        make_call(own_user_id(), number, inner != 0, manual);
    };
    calls.phone_enabled = [] { return enable_ipphone(); };
    calls.compose = [](const TNY_local_message& shown, int mode, const QString& to, bool flag,
                       bool quote, const QString& shown_html) {
        // Copies first: the compose window's making runs events, in which the search window
        // may read its list anew (freeing the row's memo) or close.
        const TNY_local_message memo = shown;
        const QString ids = to, html = shown_html;
        TFM_send_msg* form = show_send_msg_to_users(ids, {}, nullptr, false, flag);
        if (!form) return false;
        if (quote) {
            TNYChatLineInfo line;
            memo_as_line(memo, html, line);
            PL_reply_content_msg_form(mode, line, html.isEmpty() ? nullptr : &html, form);
        }
        return true;
    };
    calls.work_message = [](int code, const QString& key) {
        PG_push_work_message(code, nullptr, key);
    };
    calls.translate = [](const QString& language, const QString& html) {
        return PL_translate({}, language, html, true);
    };
    calls.show_people = [](TFM_srh_user* w, int kind, const QString& key, const QString& ids,
                           QWidget* anchor) {
        (void)show_view_kinds_picker(w, TNY_dadi_ViewKinds(kind), dictionary_text(500167), ids, key,
                                     anchor, false, {}, {});
    };
    calls.sender_org_differs = [](const QString& id) {
        const TNY_contacts_item* sender = find_contacts_item_of_id(id);
        const TNY_contacts_item* self = find_contacts_item_of_id(own_user_id());
        return sender && self && sender->user_org_code != self->user_org_code;
    };
    // A sent memo taken back: asked first, then the server and the store are told.
    calls.retract = [](const TNY_local_message& memo) {
        const bool ahead = memo.msg_res_date > get_utc_now_stamp().left(14);
        if (showmodal_dialog(srh_user_form(), nullptr, dictionary_text(ahead ? 8000634 : 500215),
                             {}, dictionary_text(90978), dictionary_text(90979)) != umk_ok)
            return;
        if (TNY_ns_packet_object* ns = ns_client())
            send_retrieve_message(*ns, memo.msg_key, memo.msg_recv_ids, memo.msg_refer_ids,
                                  memo.msg_hidden_refer_ids);
        db_update_message_edit_flag(QStringLiteral("SEND"), memo.msg_key);
    };
    // The memo as text: its header lines, then the body and the attached files.
    calls.save_text = [](const TNY_local_message& memo, const QString& html) {
        const auto names = [](const QString& ids, const QString& fallback) {
            return get_user_names_of_ids(0, ids, u',', false, fallback, 0);
        };
        QStringList out{dictionary_text(8000994) + QStringLiteral(" : ") + memo.msg_subject,
                        dictionary_text(8000979) + QStringLiteral(" : ") +
                            names(memo.msg_send_id, memo.msg_send_name),
                        dictionary_text(8000980) + QStringLiteral(" : ") +
                            names(memo.msg_recv_ids, memo.msg_recv_name),
                        date_text_by_locale(memo.msg_send_date, false, false, false),
                        QString(),
                        html_to_text(html.isEmpty() ? memo.msg_contents : html)};
        const QStringList files = memo.msg_file_list.split(u'|', Qt::SkipEmptyParts);
        if (!files.isEmpty()) out << QString() << dictionary_text(8000680) << files;
        return out.join(QStringLiteral("\r\n"));
    };
    // A room's window: raised when open (the line is not sought), else opened at the line.
    calls.open_chat_line = [](TFM_srh_user* w, const QString& room_key, const QString& line_key) {
        TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(room_key);
        if (!room) room = chat_room_list_openchat().get_chat_item_in_chattingroom(room_key);
        if (!room) return;
        if (room->Fform) {
            PL_show_blinked_chat_form(room);
            return;
        }
        auto* chat = qobject_cast<TFM_chat*>(
            PL_show_chat_form(room, w && w->top_most, ucom_plain, nullptr, {}, {}, false, {}));
        if (chat && !line_key.isEmpty()) chat->PL_reply_jump(line_key);
    };
    // The read window keeps the line it is given: one kept line per memo key.
    calls.open_stored_memo = [](TFM_srh_user* w, const TNY_local_message& memo) {
        static std::map<QString, std::unique_ptr<TNYChatLineInfo>> kept;
        std::unique_ptr<TNYChatLineInfo>& line = kept[memo.msg_kind + u'|' + memo.msg_key];
        if (!line) line = std::make_unique<TNYChatLineInfo>();
        memo_as_line(memo, {}, *line);
        (void)PL_show_recv_msg_form(w, memo.msg_kind == u"send" ? umfk_send : umfk_recv, line.get(),
                                    w && w->top_most, 0, memo.msg_key, {}, {}, {}, {});
    };
    calls.server_datetime = [] { return get_server_datetime(); };
    calls.logging_out = [] { return is_logouting(); };
    calls.start_background_data = [] {
        if (TNY_chat_tab* tab = main_chat_tab()) tab->PL_check_and_start_background_data();
    };
    calls.print = [](TFM_srh_user* w, const TNY_local_message& m, const QString& html) {
        if (!w) return;
        TNY_print_memo memo;
        memo.subject = m.msg_subject;
        memo.sender_id = m.msg_send_id;
        memo.sender_name = m.msg_send_name;
        memo.recv_ids = m.msg_recv_ids;
        memo.refer_ids = m.msg_refer_ids;
        memo.utc_date = m.msg_send_date;
        memo.picture_key = m.msg_key;
        memo.file_names = memo_file_names(w->LV_msg_files);
        (void)print_msg_content(w, memo, html);
    };
    calls.download_all = [](TFM_srh_user* w, const TNY_local_message&, const QString& folder) {
        if (w) (void)w->PL_download_all_files(folder);
    };
    calls.memo_to_room = [](TNY_chat_room_item* room,
                            const std::vector<std::pair<QString, QString>>* quote) {
        std::vector<TNY_memo_quote_line> lines;
        if (quote)
            for (const auto& [name, text] : *quote) lines.push_back({name, text});
        (void)show_send_msg_to_room(room, {}, quote ? &lines : nullptr);
    };
    calls.add_to_buddy = [](TFM_srh_user* w, const QString& ids, const QString& caption) {
        TNY_select_users_list users;
        make_select_users_of_ids(&users, ids);
        PL_add_user_to_user_buddy(w, true, &users, caption, usgk_current);
        free_ny_select_users(&users);
    };
    // The room of the main list is left as its chat window leaves it: its row goes from the
    // chat tree (unless the tree lists left rooms) and the chat tab stops showing it.
    calls.leave_room = [](const QString& key) {
        TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(key);
        TNY_ns_packet_object* ns = ns_client();
        if (!room || !ns) return false;
        if (TNY_chat_tab* tab = main_chat_tab()) {
            if (tab->TR_chat_list && !tab->TR_chat_list->FViewOutRoom)
                chat_room_list_main().forget_rows(room);
            if (tab->chat_tab_room == room) forget_tab_room(*tab);
        }
        return send_goodbye_user(*ns, room, own_user_id(), srh_user_form());
    };
    calls.save_chat = [](TFM_srh_user* w, TNY_chat_room_item* room, bool xls) {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab || !w) return 0;
        const QPointer<TFM_srh_user> guard(w);
        return tab->PL_save_chat_contents(room, w, xls, [guard, room] {
            return guard && guard->FC_selected_room_item.get() == room;
        });
    };
    // The stored room as the room lists hold it, read from the server's list when missing.
    calls.show_collect = [](TFM_srh_user* w, const QString& key, const QString& kind) {
        const auto& find = inout_box_calls().find_room;
        if (!find) return false;
        const QString gubun = kind == u"OPEN"    ? QStringLiteral("open")
                              : kind == u"AGILE" ? QStringLiteral("agile")
                                                 : QStringLiteral("chat");
        TNY_chat_room_item* room = find(key, gubun);
        if (!room) return false;
        return PL_show_collect_form(room, w && w->top_most) != nullptr;
    };
    set_srh_user_calls(calls);
    func_btn_calls().show_search = [] { (void)show_srh_user(true); };
}
