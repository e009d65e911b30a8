// The message box window's calls as the main window's parts answer them.
#include "app/inout_box_wiring.h"

#include <QSlider>
#include <QVBoxLayout>

#include "addrbook/addr_node.h"
#include "app/message_tab_wiring.h"
#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "dialogs/phone_packet.h"
#include "dialogs/phone_windows.h"
#include "dispatch/arrival.h"
#include "dispatch/memo_helpers.h"
#include "localdb/memo_store.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "messages/ns_server_cmds.h"
#include "messages/window_calls.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "room/chat_form_open.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"
#include "web/web_link_openers.h"

namespace {

// The user-list popup of a memo's people under a control of the box.
void show_people(TFM_inout_box* box, int kind, const QString& key, const QString& ids,
                 QWidget* anchor) {
    (void)show_view_kinds_picker(box, TNY_dadi_ViewKinds(kind), dictionary_text(500167), ids, key,
                                 anchor, false, {}, {});
}

}  // namespace

// The contact entry itself carries the place, so both of its rectangles are overwritten before the
// card is opened. QRect's right() and bottom() name the last pixel inside, while the stored edges
// lie one past it: a label at left 100, top 50, 40 wide and 20 high has right() 139 and bottom()
// 69, and is stored as 100, 50, 140, 70.
void show_profile_beside(const QString& id, const QRect& screen_rect) {
    TNY_contacts_item* contact = find_contacts_item_of_id(id);
    if (!contact) return;
    // Without an anchor the card stands at the mouse rectangle (on the screen).
    contact->Fmsg_list_rect = contact->Fmouse_rect = {
        screen_rect.left(), screen_rect.top(), screen_rect.right() + 1, screen_rect.bottom() + 1};
    show_user_profile_local(contact, nullptr);
}

// Fills a local call set and hands it over whole, then hooks the box into three call sets that
// other windows own. Those three are single assignments into existing sets, so a later install
// that replaces such a set whole would drop the hook. Most entries look up their window, client or
// hook when they are called, so each has to cope with one that is not there.
void install_inout_box_calls() {
    TNY_inout_box_calls calls;
    calls.search_ps_wait = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
        // True also when no search hook is set, so the result does not tell whether the ids were
        // found.
        return true;
    };
    calls.display_hint = [](QWidget* at, const QString& text, const QString& title, int ms, bool) {
        // The cast gives null for a widget that is not a TNY_form, and the hook then gets null as
        // its window. The last flag of the box's call is not passed on.
        if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(qobject_cast<TNY_form*>(at), text, title, ms);
    };
    // A shown unread memo: read in the store, the receipt to the sender, the lists in step.
    calls.PL_read_msg = [](TFM_inout_box*, TNYChatLineInfo* line) {
        // A line without an unread count stops here: nothing is written to the store and no
        // receipt goes out.
        if (!line || line->unread_count <= 0) return;
        db_update_message_confirm(line->Linekey, false);
        PL_send_msg_confirm(*line);
    };
    calls.show_profile = show_profile_beside;
    calls.hide_hint = [] { hide_hint(false); };
    calls.logging_out = [] { return is_logouting(); };
    calls.show_user_list = show_people;
    calls.show_read_status = [](TFM_inout_box* box, const QString& key, const QString& ids,
                                const QPoint& at) {
        // A point of the list anchors the popup; the popup frees the anchor when it closes.
        auto* anchor = new TNYPositionXY(box->TR_msg_list);
        // The point comes in screen coordinates, but the anchor is a child of the list and is
        // moved in the list's own.
        anchor->move(box->TR_msg_list->mapFromGlobal(at));
        show_people(box, utvk_send_msg_person, key, ids, anchor);
    };
    calls.get_binary_data = PL_get_binary_data;
    // The line is dereferenced for its key, so the caller must pass one.
    calls.show_recv_msg_form = [](TNYChatLineInfo* line, bool sent, bool top_most) {
        (void)PL_show_recv_msg_form(inout_box(), sent ? umfk_send : umfk_recv, line, top_most, 0,
                                    line->Linekey, {}, {}, {}, {});
    };
    calls.show_poll = [](TFM_inout_box* box, const QString& url, const QString& key) {
        if (TFM_recv_msg* poll =
                show_recv_msg_form_kind(box, key, {}, url, {}, box->top_most, umfk_web_poll, {}))
            poll->set_position_at_side(box, false, false);
    };
    calls.open_outside = [](const QString& url) { shell_open(url); };
    // The web card's browser, made with the card's first page, shows the configured intranet
    // page with its link options.
    calls.load_web_box = [](TFM_inout_box* box, const QString& url, const QString& options) {
        // Tested before the browser is looked up, so a blank address never creates one.
        if (!box || !box->CARD_web || url.trimmed().isEmpty()) return false;
        // The object name is what finds the browser again, so it must stay the same as the one set
        // below. With a match, later pages reuse that browser and its layout; a second QVBoxLayout
        // on the card would not be accepted by Qt.
        auto* web = box->CARD_web->findChild<TWebContainerView*>(QStringLiteral("ED_web_browser"));
        if (!web) {
            web = new TWebContainerView(box->CARD_web, TWebPagePolicy::web);
            web->setObjectName(QStringLiteral("ED_web_browser"));
            auto* fill = new QVBoxLayout(box->CARD_web);
            fill->setContentsMargins(0, 0, 0, 0);
            fill->addWidget(web->host()->ViewWidget());
        }
        // Done on each call, so a reused view that was hidden meanwhile shows again.
        web->host()->ViewWidget()->show();
        return bool(PL_run_in_explorer(web->host(), {}, url, options, {}, {}));
    };
    calls.reply_msg = [](TFM_inout_box*, TNYChatLineInfo* shown) {
        // The copy belongs to this call and is freed when it returns, so the reply form must take
        // over what it needs from the line before then.
        const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*shown);
        // No compose form, no reply: the quoted content is only filled into a form that opened.
        if (TFM_send_msg* form = show_send_msg_to_users(line->sender_id, {}, nullptr, false, true))
            PL_reply_content_msg_form(mrk_reply, *line, nullptr, form);
    };
    calls.push_work = [](int command, const QString& ids) {
        PG_push_work_message(command, nullptr, ids);
    };
    calls.compose_memo = [](TFM_inout_box*, const QString& ids, TNYChatLineInfo* line, int kind,
                            const QString& html, TOnChatView* files) {
        return open_memo_compose(ids, line, kind, html, files);
    };
    calls.translate = translate_memo_html;
    calls.ai_translate = ai_translate_memo_html;
    calls.chat_with = [](const QString& ids) {
        show_chat_form_of_users(ids, get_main_topmost(), 0);
    };
    calls.retract_msg = [](TNYChatLineInfo* line, QWidget* asker) {
        TNY_message_tab* tab = main_message_tab();
        // False without a message tab; otherwise the tab's own answer.
        return tab && tab->PL_view_msg_list_retrieve_message(line, asker);
    };
    calls.send_retract = [](TNYChatLineInfo* line) {
        // Sends nothing without a client or a line. The retraction names three groups of people:
        // the readers, the referred and the hidden referred.
        if (TNY_ns_packet_object* ns = ns_client(); ns && line)
            send_retrieve_message(*ns, line->Linekey, line->read_user_ids,
                                  line->extra().refer_read_user_ids,
                                  line->extra().hidden_refer_read_user_ids);
    };
    // A stored room of the chat card among the main window's lists, loaded from the server's
    // room list when a kind is given.
    calls.register_friends = [](const QString& ids) {
        if (TNY_ns_packet_object* ns = ns_client(); ns && !ids.isEmpty())
            (void)register_friends(*ns, ids, false);
    };
    calls.find_room = [](const QString& key, const QString& gubun) -> TNY_chat_room_item* {
        // The lists are tried in this order and the first one holding the key wins.
        for (TNY_chat_room_list* list :
             {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
            if (TNY_chat_room_item* room = list->get_chat_item_in_chattingroom(key)) return room;
        // An empty kind limits the search to the lists in memory; the result is then null for a
        // room they do not hold.
        if (gubun.isEmpty()) return nullptr;
        const auto& load = chat_window_calls().main.select_chat_collect_room_key;
        return load ? load(key, gubun) : nullptr;
    };
    calls.open_room_chat = [](const QString& key, bool top_most) {
        const auto& find = inout_box_calls().find_room;
        // This first try already covers all three lists, so an open room held in memory is found
        // here under the kind "chat" too. Only a room in none of them is loaded, first as "chat",
        // then as "open".
        TNY_chat_room_item* room = find(key, QStringLiteral("chat"));
        if (!room) room = find(key, QStringLiteral("open"));
        if (!room) return false;
        (void)PL_show_chat_form(room, top_most, ucom_plain, nullptr, {}, {}, false, {});
        return true;
    };
    calls.make_call = [](const QString& user_id, const QString& number, bool inner, bool manual) {
        make_call(user_id, number, inner, manual);
    };
    calls.contact_of_phone = [](const QString& number, bool) {
        const auto& find = phone_window_calls().contact_of_phone;
        const TNY_contacts_item* contact = find ? find(number) : nullptr;
        // An empty string stands for both no lookup hook and no match.
        return contact ? QString(contact->user_id) : QString();
    };
    calls.addr_has_tel = [](const QString& number) {
        // Without an address book the answer is false, the same as for a number it does not hold.
        const TNY_addr_node* book = self_addr_node();
        return book && book->FindNodeOfTel(nullptr, number, true) != nullptr;
    };
    calls.execute_fetch = [](int command, const QString& key, const QString& value) {
        return PL_dml_execute_fetch(command, key, {}, value);
    };
    calls.send_custom_link = [](const QString& term, const QString& system, const QString& action) {
        if (TNY_ns_packet_object* ns = ns_client())
            (void)send_custom_link(*ns, term, system, action);
    };
    calls.link_read = [](const QString&) { PL_link_unread_count(-1); };
    // The box's list-height slide bar moves the main window's.
    calls.list_height_change = [](QSlider* slider) {
        // The cast is null while there is no main form, and the slider move is then dropped.
        if (auto* w = qobject_cast<TFM_main*>(get_main_form()))
            w->layout_events().SLBAR_list_heightChange(slider, ulhk_main);
    };
    // Everything the box may call has to be in the set by now, since calls is a local that ends
    // with this function.
    set_inout_box_calls(calls);
    install_inout_box_opener();

    // The open box follows what other windows do with memos.
    memo_window_calls().msgbox_add_msg_list = [](const TNY_info_message_record& memo,
                                                 const QString& kind) {
        // The box is looked up for each memo instead of being captured, so the hook may outlive
        // any one box; with none open the memo is skipped.
        if (TFM_inout_box* box = inout_box()) box->PL_add_msg_list(memo, kind);
    };
    // Arriving memos enter the box through the same routine as those from the compose window, so a
    // change to it affects both.
    arrival_calls().add_msg_list = [](const TNY_info_message_record& memo, const QString& kind) {
        if (TFM_inout_box* box = inout_box()) box->PL_add_msg_list(memo, kind);
    };
    // Only the key is passed, so the box has to find the memo's row by it.
    memo_list_calls().msgbox_sync = [](const QString& key) {
        if (TFM_inout_box* box = inout_box()) box->PL_msg_list_sync(key);
    };
}
