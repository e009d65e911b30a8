// The chat room windows' and the chat tab's calls as the running program answers them.
#include "app/chat_room_wiring.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "app/chat_tab_wiring.h"
#include "app/line_handlers_wiring.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "dispatch/arrival.h"
#include "dispatch/dispatch_table.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/line_services.h"
#include "main_window/main_query_helpers.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_open.h"
#include "messages/ns_server_cmds.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "net/network_component.h"
#include "ns/ns_client.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"
#include "room/floating_form.h"
#include "views/chat_input.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "web/hint_windows.h"
#include "web/link_file.h"
#include "web/popup_alerts.h"

namespace {

// The room's chat alert goes once its lines are seen.
void close_chat_alert(const QString& room_key) {
    // Alerts are found by room key; a room without an open alert is left as it is.
    if (TNY_PopupForm* alert = popup_form_list().find_form(room_key)) alert->close_popup();
}

// A link of an input box: a local file through the file opener (programs only shown in their
// folder), any other address through the web and mail rule.
void open_input_link(const QString& url, QObject* owner) {
    // Only a file: address counts as local; a bare path without that scheme goes the other way.
    // Blanks around the address are ignored for this test alone.
    if (QUrl(url.trimmed()).isLocalFile())
        open_link_file(owner, url);
    else
        open_chat_link(url, owner);
}

void close_profile_cards(const QString& user_id) {
    // The cards are collected before any is closed, because closing can change the set of
    // top-level windows. The guarded pointers cover a card that disappears while another one
    // closes.
    QList<QPointer<TFM_person>> cards;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<TFM_person*>(top);
            card && card->user_item() && card->user_item()->user_id == user_id)
            cards << card;
    for (const QPointer<TFM_person>& card : cards)
        if (card) card->close();
}

QString vacation_line_stamp(TNY_chat_room_item* room) {
    // The stamp comes back through the second argument; without a room the result is an empty
    // string.
    QString stamp;
    if (room) PL_check_vacation_line(room->room_key(), stamp);
    return stamp;
}

bool ns_host_alive(const QString& host) {
    return is_network_alive(host);
}

// The members of a room in the list pop-up, at a zero-size anchor on the owner.
void show_members_popup(TNY_form* owner, TNY_chat_room_item* room, const QPoint& at) {
    if (!owner || !room) return;
    // The owner is the anchor's parent, so the anchor is destroyed with it at the latest. The
    // screen position is converted, since a child's geometry is relative to its parent.
    auto* anchor = new TNYPositionXY(owner);
    anchor->setGeometry(QRect(owner->mapFromGlobal(at), QSize(0, 0)));
    // The owner may take the anchor with it before the list reports its end, so the closing
    // callback tests this guard before it deletes the anchor.
    QPointer<TNYPositionXY> guard(anchor);
    const QPointer<TNY_form> form(owner);
    // The pick callback writes this local by reference and it is read right after the call, so the
    // code relies on show_view_kinds_picker returning only when the list is finished.
    bool invite = false;
    // Set before the list opens and cleared in its closing callback, so the flag covers the whole
    // time the list is up.
    picker_open_flag() = true;
    show_view_kinds_picker(
        owner,
        room->Fchat_gubun == QLatin1String("open") ? utvk_chat_open_person : utvk_chat_person,
        // The list reads the members from the value and the room's kind from the second.
        dictionary_text(500117), room->Fattend_ids, room->Fchat_gubun, anchor, false,
        [guard](TNY_select_view_kinds_picker*) {
            picker_open_flag() = false;
            if (guard) guard->deleteLater();
        },
        [&invite](TNY_select_view_kinds_picker* picker, TNYChatLineInfo*) {
            // Once set, it stays set: a later pick without the invite entry does not take the wish
            // back.
            invite = invite || (picker && picker->FC_click_invite);
        },
        room->room_key(), room->Fopen_owner, room);
    // The list's invite entry: a room window's invite, once the list has closed.
    if (auto* chat = qobject_cast<TFM_chat*>(form.data()); chat && invite)
        QTimer::singleShot(0, chat, [chat] { chat->PM_chat_inviteClick(); });
}

}  // namespace

namespace {

// Builds a line that this client adds itself. Its key is made from the UTC clock rather than taken
// from a server, while numdate, the date the line carries, is chosen by the caller.
TNY_chat_params client_line(const QString& kind, const QString& send_id, const QString& data,
                            const QString& numdate) {
    const auto cfg = config();
    TNY_chat_params p;
    p.history = true;
    p.line_key = get_utc_now_stamp(true);
    p.chat_type = kind;
    p.unread_count = 0;
    p.send_id = send_id;
    p.viewctrl_kind = vck_None;
    // The same text fills both data fields.
    p.chat_data = p.last_chat_data = data;
    p.unread_line = false;
    p.last_line_numdate = numdate;
    p.font_info.FontName = cfg->Env_font_name;
    p.font_info.FontSize = cfg->get_font_size(0);
    return p;
}

// The room is looked up again: the caller's may have gone while it waited.
void add_client_line(const QString& room_key, TNY_chat_params& p) {
    TNY_chat_room_item* room = find_pushed_room(room_key);
    // A room that is no longer in the lists drops the line silently.
    if (!room) return;
    TNY_chat_window_calls& calls = chat_window_calls();
    // Window and tab are tested separately, so a room shown in both gets the line in each, from
    // the same parameters. The tab takes it only if this room is the one it shows now.
    if (room->Fform && calls.chat.add_chat) calls.chat.add_chat(room->Fform, p, nullptr, false);
    TNY_chat_tab* tab = main_chat_tab();
    if (tab && tab->chat_tab_room == room && calls.main.add_chat_at_chat_tab)
        calls.main.add_chat_at_chat_tab(p, nullptr, false, room->room_key());
}

}  // namespace

// The line is sent in the name of the own user and carries the user ids as its data. An empty kind
// or a null room adds nothing.
void add_chat_custom_msg(TNY_chat_room_item* room, const QString& kind, const QString& user_ids) {
    if (kind.isEmpty() || !room) return;
    TNY_chat_params p = client_line(kind, own_user_id(), user_ids, get_utc_now_stamp(true));
    // Only the key is handed on, so the room pointer is not used beyond this point.
    add_client_line(room->room_key(), p);
}

// Needs only the room's key, and the caller names the sender, so it serves lines that belong to
// another user as well.
void add_chat_command_line(const QString& room_key, const QString& kind, const QString& send_id,
                           const QString& chat_data) {
    if (kind.isEmpty() || room_key.isEmpty()) return;
    // The date comes from get_now_stamp, where add_chat_custom_msg uses the UTC stamp; the line
    // key is a UTC stamp in both.
    TNY_chat_params p = client_line(kind, send_id, chat_data, get_now_stamp());
    add_client_line(room_key, p);
}

void install_chat_room_wiring(TFM_main& window) {
    // The closures are kept in shared call tables and may run after the window is gone, so they
    // hold a guarded pointer instead of the reference.
    const QPointer<TFM_main> form = &window;
    TNY_chat_room_form_calls& c = chat_room_form_calls();
    c.add_chat_custom_msg = add_chat_custom_msg;
    c.check_vacation_line = vacation_line_stamp;
    c.check_vacation_user = PL_check_vacation_user;
    c.network_alive = ns_host_alive;
    c.stop_main_flash = [form] {
        if (form) form->flash_stop();
    };
    c.remove_alert_popup = [](TNY_chat_room_item* room) {
        if (room) close_chat_alert(room->room_key());
    };
    c.close_profile_card = close_profile_cards;
    c.show_send_msg_to_room = [](TNY_chat_room_item* room, const QString& mode) {
        (void)show_send_msg_to_room(room, mode, nullptr);
    };
    c.open_link = [](const QString& url, QWidget* owner) { open_input_link(url, owner); };
    // Hands out the address of the shared guard and not a copy, so room windows work on the same
    // object.
    c.escape_guard = [] { return &picker_escape_guard(); };
    c.show_room_members = [](TNY_form* owner, TNY_chat_room_item* room, const QPoint& at) {
        show_members_popup(owner, room, at);
    };
    c.show_profile = [](TNY_contacts_item* user, QWidget* anchor, std::function<void()> closed) {
        // The caller's closed function has to run in either case: when the card is destroyed, or
        // at once if no card could be shown. Otherwise a caller waiting for the end would never
        // hear of it.
        TFM_person* card = show_user_profile_local(user, anchor);
        if (card && closed)
            QObject::connect(card, &QObject::destroyed, card, [closed] { closed(); });
        else if (closed)
            closed();
    };
    c.show_notice_form = [](TNY_form* owner, const QString& room_key, TNYChatLineInfo& line,
                            bool top_most) {
        // The body shows the notice's text, as the chat tab's notice window does.
        const QString text = notice_text_of_line(line);
        // The notice stands 4 pixels to the right of the owner's frame, with the tops level: for a
        // frame at x 100 that is 400 wide, topRight is at 499 and the notice starts at 503.
        // Without an owner it stays where it opened.
        if (TFM_recv_msg* shown = show_chat_notice_copy(owner, room_key, line, top_most, &text))
            if (owner) shown->move(owner->frameGeometry().topRight() + QPoint(4, 0));
    };
    // Lines the server sends again while the NS client reconnects are not listed twice.
    TNY_room_add_calls adds = room_add_calls();
    adds.ns_reconnecting = [] {
        // Without a client nothing is reconnecting, so the answer is false.
        const TNY_ns_packet_object* ns = ns_client();
        return ns && ns->reconnecting();
    };
    // A room row's bottom notice goes when its lines are seen.
    adds.hide_bottom_notify = [](TNYChatLineInfo* row) {
        if (row && row->Owner) row->Owner->hide_bottom_notify(row);
    };
    // The table was copied, changed in two members and is now set as a whole, so calls put there
    // by others are kept.
    set_room_add_calls(adds);
    // A line sent under the client's key takes the server's in the transcripts that show it.
    server_cmd_calls().rename_line = [](TNY_form* f, const QString& old_key,
                                        const QString& new_key) {
        TOnChatView* view = nullptr;
        // A room window uses its own transcript, a null form stands for the chat tab, and a form
        // of another kind has no view here, so nothing is renamed for it.
        if (auto* chat = qobject_cast<TFM_chat*>(f))
            view = chat->VIEW_chat;
        else if (TNY_chat_tab* tab = f ? nullptr : main_chat_tab())
            view = tab->VIEW_chat;
        if (view) view->update_line_key(old_key, new_key);
    };
}

void release_chat_room_wiring() {
    TNY_chat_room_form_calls& c = chat_room_form_calls();
    c.add_chat_custom_msg = nullptr;
    c.check_vacation_line = nullptr;
    c.check_vacation_user = nullptr;
    c.network_alive = nullptr;
    c.stop_main_flash = nullptr;
    c.remove_alert_popup = nullptr;
    c.close_profile_card = nullptr;
    c.show_send_msg_to_room = nullptr;
    c.open_link = nullptr;
    c.escape_guard = nullptr;
    c.show_room_members = nullptr;
    c.show_profile = nullptr;
    c.show_notice_form = nullptr;
    // Read again rather than remembered from install, so entries set by others since then survive
    // the release.
    TNY_room_add_calls adds = room_add_calls();
    adds.ns_reconnecting = nullptr;
    adds.hide_bottom_notify = nullptr;
    set_room_add_calls(adds);
    server_cmd_calls().rename_line = nullptr;
}

void fill_chat_tab_wiring(TFM_main& window, TNY_chat_tab& tab) {
    const QPointer<TFM_main> form = &window;
    TNY_chat_tab_calls& c = tab.calls;
    // The closures below are stored in the tab's own calls or in those of its sender and input,
    // and what they need from the main window is looked up when they run.
    c.use_right = [form] {
        if (!form) return false;
        const TNY_main_layout& m = form->main_layout();
        // A visible right side is not enough: with FC_no_right_part set, the tab is told not to
        // use it.
        return m.FC_tab_right_visible && !m.FC_no_right_part;
    };
    c.is_active = [form] { return form && form->isActiveWindow(); };
    // The plain tab pointer is enough here, because the closure is kept in the calls of that same
    // tab.
    c.room_enabled_check = [t = &tab](TNY_chat_room_item* room) { t->PL_room_enabled_check(room); };
    c.remove_popup = close_chat_alert;
    // If the main window is gone, the guarded pointer passes null and show_members_popup returns
    // at once.
    c.show_room_members = [form](TNY_chat_room_item* room, const QPoint& at) {
        show_members_popup(form, room, at);
    };
    // The row's picture box in the list: the card stands beside the list at that row.
    c.show_profile = [](const QString& user_id, QWidget* list, const TRect& picture) {
        TNY_contacts_item* contact = find_contacts_item_of_id(user_id);
        if (!contact) return;
        // The card function receives only the contact and the list, so the row's picture box has
        // to be written on the contact before the call.
        contact->Fchat_list_rect = contact->Fmouse_rect = picture;
        (void)show_user_profile_local(contact, list);
    };
    c.tick_ms = [] {
        // The clock starts at the first call, which therefore returns about 0. The values are
        // useful only as differences: ticks of 1000 and 1250 lie 250 ms apart.
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return std::int64_t(clock.elapsed());
    };

    // The sender must exist before this function is called, as it is used without a test; the
    // input may be absent.
    TNY_chat_tab_send_calls& s = tab.sender->calls;
    // The client is fetched on each use instead of being stored, so the sender works with the one
    // that is current at that moment.
    s.ns = [] { return ns_client(); };
    s.network_alive = ns_host_alive;
    s.get_recv_line_key = [](TNY_chat_room_item* room) {
        // The entry is read when the sender asks, so it may be installed after this wiring or be
        // taken away again; while it is unset the key is empty.
        const auto& key = chat_window_calls().main.get_recv_line_key;
        return key ? key(room) : QString();
    };
    s.add_chat_custom_msg = add_chat_custom_msg;
    s.check_vacation_line = vacation_line_stamp;
    s.check_vacation_user = PL_check_vacation_user;
    s.wait_hint = [] { delay_show_hint(); };

    // What follows belongs to the input alone, so a tab without one is complete at this point.
    if (!tab.input) return;
    TNY_chat_tab_input_calls& in = tab.input->calls;
    in.ns = [] { return ns_client(); };
    in.show_send_msg_to_room = [](TNY_chat_room_item* room, const QString& mode) {
        (void)show_send_msg_to_room(room, mode, nullptr);
    };
    in.search_ps = [](const QString& ids) {
        // Looked up at the time of the call as well; while no search is installed the request does
        // nothing.
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    };
    in.open_link = [form](const QString& url) { open_input_link(url, form); };
    in.stay_on_top = [] { return get_main_topmost(); };
}
