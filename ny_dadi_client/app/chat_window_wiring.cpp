// The chat handlers' window calls, the user picker's follow-ups and the picture worker's way
// back to the views, as the running program answers them.
#include "app/chat_window_wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QStackedWidget>

#include "addons/agile_share.h"
#include "app/chat_room_wiring.h"
#include "app/chat_tab_wiring.h"
#include "app/message_tab_wiring.h"
#include "app/phone_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "dialogs/person.h"
#include "dialogs/select_user.h"
#include "dispatch/arrival.h"
#include "dispatch/error_callbacks.h"
#include "dispatch/presence_updates.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/common_form.h"
#include "forms/form_list.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "main/main_badges.h"
#include "main/main_close.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main/own_state.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/file_translation.h"
#include "main_window/imported_files.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "messages/ns_server_cmds.h"
#include "messages/window_calls.h"
#include "model/buddy_tree_upkeep.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/model_routines.h"
#include "model/user_names.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"
#include "platform/context_post.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"
#include "rows/chat_line_builder.h"
#include "trees/buddy_tree_edits.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"
#include "web/rest_web_calls.h"
#include "web/web_launchers.h"

namespace {

// The picture worker's results reach the views through this view: it lives as long as the
// process, so deferred work queued by the worker never meets a freed object; release empties
// its calls instead.
TNY_main_presence_view& picture_view() {
    // Made on first use and never deleted, so no destructor can run at exit while queued work
    // still refers to it.
    static auto* view = new TNY_main_presence_view();
    return *view;
}

// "%s asks to share a screen over an address that is not the company's relay server."
constexpr int kRemoteAddressQuestion = 10001301;

// A null pointer, a window of another class and a chat window that is already closing all give
// null, so callers need one test. The closing case matters because a late answer can name a window
// that is being taken down.
TFM_chat* live_chat(TNY_form* form) {
    auto* chat = qobject_cast<TFM_chat*>(form);
    return chat && !chat->closing() ? chat : nullptr;
}

// The chat tab while it shows a room's pane.
TNY_chat_tab* tab_with_view() {
    // The tab can exist while its view does not; callers that change the view get both tests here.
    TNY_chat_tab* tab = main_chat_tab();
    return tab && tab->VIEW_chat ? tab : nullptr;
}

// T is named at the call, since it can't be deduced from a lambda passed as a std::function. The
// cast picks the windows of that class out of the top-level widgets, hidden ones included.
template <typename T>
void each_top_level(const std::function<void(T*)>& fn) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top)) fn(w);
}

void repaint_pickers() {
    // A picker may lack some of these trees, hence the test on each. update only schedules a
    // paint, so several calls in a row end in one repaint.
    each_top_level<TFM_select_user>([](TFM_select_user* f) {
        for (TOnTreeviewWidget* tree : {f->TR_sel_user_buddy, f->TR_sel_org, f->TR_sel_user_search,
                                        f->TR_userlist, f->TR_user_agile, f->TR_sel_selected_users})
            if (tree) tree->update();
    });
}

void repaint_buddy_list() {
    // Does nothing while the trees context or its repaint call is absent.
    if (TNY_trees_context* trees = main_context().trees)
        if (trees->calls.buddy.repaint) trees->calls.buddy.repaint();
}

// One lookup for both the main window calls and the room model, so a list of members reads the
// same in both.
QString user_names_of_ids(const QString& ids) {
    return get_user_names_of_ids(0, ids, u'|', false, {}, 0);
}

// Shared by the main window calls and the user picker. With no connection object or an empty id
// list nothing is sent.
void register_ids(const QString& ids) {
    if (TNY_ns_packet_object* ns = ns_client(); ns && !ids.isEmpty())
        register_friends(*ns, ids, false);
}

// A link-talk record's text: its contents and system address; the system's icon is fetched
// off the main thread.
bool read_link_talk(const QString& line_key, const QString& text, QString& contents,
                    QString& system_url) {
    // False is returned only for an empty text, and then the two outputs keep what they held. Any
    // other text gives true, even when the record turns out to have no contents.
    if (text.isEmpty()) return false;
    TNYVazuViri link;
    init_link_dadi(link);
    parse_link_dadi(link, line_key, text, kChatFieldSeparator, dictionary_text(91723));
    contents = link.contents;
    system_url = link.SystemName_URL;
    // Name and address are copied into the job, because link is a local that may be gone when the
    // job runs. Both must be set, or no icon is fetched.
    if (!link.system_name.isEmpty() && !link.Dadi_Picture_URL.isEmpty())
        start_in_pool(nullptr, [name = link.system_name, url = link.Dadi_Picture_URL] {
            fetch_link_dadi_icon(name, url);
        });
    return true;
}

// Lets handlers act on the main window without knowing its class. The set is program-wide and can
// be called after the window is gone, so the calls that use form test the guarded pointer, and
// main_form then returns null. Calls about the tab ask for it afresh each time.
void fill_main_calls(TNY_main_form_calls& m, const QPointer<TFM_main>& form) {
    m.main_form = [form]() -> TNY_form* { return form.data(); };
    m.is_active = [form] { return form && form->isActiveWindow(); };
    m.shows_chat_card = [form] {
        // The main card must be showing and the chat card must be the front one of the tab card.
        // With another tab in front the answer is false, even if the chat tab has a room selected.
        TNY_chat_tab* tab = main_chat_tab();
        return form && tab && form->visible_card() == mc_main && form->PA_tab_card &&
               form->PA_tab_card->currentWidget() == tab->CARD_tab_chat;
    };
    m.stay_on_top = [] { return get_main_topmost(); };
    m.shake = [form] {
        if (form) shake_form(form, 150);
    };
    m.flash = [form] {
        if (form) form->flash_start();
    };
    m.focus_chat_input = [] {
        // Only an input that is on screen takes the focus; otherwise the focus stays where the
        // user is typing.
        if (TNY_chat_tab* tab = tab_with_view(); tab && tab->ED_chat && tab->ED_chat->isVisible())
            tab->ED_chat->setFocus();
    };
    // The button can be switched without a view, so this asks main_chat_tab and not tab_with_view.
    m.remote_btn_enable = [](bool on) {
        if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->BTN_remote_pc)
            tab->BTN_remote_pc->setEnabled(on);
    };
    // A recalled line keeps its place as a plain text line.
    m.update_line_text = [](const QString& key, const QString& text) {
        if (TNY_chat_tab* tab = tab_with_view()) tab->VIEW_chat->update_line_text(key, text, true);
    };
    m.delete_line = [](const QString& key) {
        if (TNY_chat_tab* tab = tab_with_view()) tab->VIEW_chat->delete_linekey(key);
    };
    m.apply_unread_line_keys = [](TNY_chat_room_item* room, const QString& key,
                                  const QString& reader, const QString& keys) {
        // The order changes here: the call receives key, reader, keys, while the function takes
        // key, keys, reader. All are strings, so a swap would compile without a word and mark the
        // wrong things as read.
        if (TNY_chat_tab* tab = tab_with_view())
            apply_unread_line_keys(tab->VIEW_chat, room, key, keys, reader);
    };
    // The search flag reaches program_contact_of_id only. When that finds nobody, the plain lookup
    // by id runs with or without the flag, so null means that both failed.
    m.get_contacts_item_userid = [](const QString& id, bool search) {
        TNY_contacts_item* found = program_contact_of_id(id, search);
        return found ? found : find_contacts_item_of_id(id);
    };
    // Without a person search among the connection parts the request is dropped. A caller with no
    // panel, such as the chat tab, passes null, which turns the fourth argument false and leaves
    // the target empty.
    m.search_ps = [](const QString& ids, void* panel) {
        if (TNY_person_search* search = ns_connection_parts().search)
            search->PL_search_ps(6005, true, 0, panel != nullptr, {nullptr, panel}, upict_chat_item,
                                 {}, ids);
    };
    m.get_username = user_names_of_ids;
    // Gives an empty string without a connection or without a room.
    m.get_recv_line_key = [](TNY_chat_room_item* room) {
        TNY_ns_packet_object* ns = ns_client();
        return ns && room ? get_recv_line_key(*ns, room->room_key()) : QString();
    };
    m.register_friends = register_ids;
    m.read_link_talk = read_link_talk;
    m.deferred_record = [](TNY_info_chat_record& r, TNY_chat_room_item* room) {
        PL_alert_sb_chat_record(r, room);
    };
}

// The chat windows' counterparts of the tab's calls above. The caller names the window, and
// live_chat drops the change when that window is closing or is no chat window.
void fill_room_calls(TNY_chat_form_calls& c) {
    c.update_line_text = [](TNY_form* f, const QString& key, const QString& text) {
        if (TFM_chat* w = live_chat(f)) w->VIEW_chat->update_line_text(key, text, true);
    };
    c.delete_line = [](TNY_form* f, const QString& key) {
        if (TFM_chat* w = live_chat(f)) w->VIEW_chat->delete_linekey(key);
    };
    c.remote_btn_enable = [](TNY_form* f, bool on) {
        if (TFM_chat* w = live_chat(f); w && w->BTN_remote_pc) w->BTN_remote_pc->setEnabled(on);
    };
}

void fill_shell_calls(TNY_shell_calls& s) {
    // The chat tab's hints and those of its summary menu go through this entry. They test it
    // before calling, so it may be emptied on release.
    s.display_hint = [](TNY_form* form, const QString& text, const QString& title, int ms) {
        display_hint(form, text, title, ms, {});
    };
    // A share towards an address other than the company's relay connects only on the user's
    // yes: the address came in a peer's chat line.
    s.confirm_remote_address = [](const QString& ip, const QString& port, const QString& sender) {
        // A sender without a contact entry is shown by id. For sender kim and port 5900 the
        // question then names kim, followed in brackets by the address, a colon and 5900.
        const TNY_contacts_item* who = find_contacts_item_of_id(sender);
        const QString name = who ? get_multi_lang_name(who->user_name) : sender;
        const QString text =
            fill_text_argument(dictionary_text(kRemoteAddressQuestion),
                               name + QStringLiteral(" (") + ip + u':' + port + u')');
        // The dialog is modal, so the caller waits here for the answer. Only umk_ok lets the share
        // go on; any other result counts as a refusal.
        return showmodal_dialog(get_main_form(), nullptr, dictionary_text(2542), text,
                                dictionary_text(90978), dictionary_text(90979)) == umk_ok;
    };
    s.start_pcshare = [](bool self, TNY_chat_room_item* room, const QString& user_id,
                         const TNY_remote_info& info) {
        // A result of 0 or below is reported as not started.
        return ny_self_call_pcshare(self, nullptr, room, user_id, info) > 0;
    };
}

void fill_picker_calls(TNY_select_user_calls& p) {
    // The opener frees what it is handed: it gets copies of the picks.
    p.show_chat_form = [](const TNY_select_users_list& users, bool) -> QWidget* {
        // Each pick is copied by assign_item into a new object that passes to the opener. Handing
        // over the originals would free entries that the picker's list still points to.
        TNY_chat_open_users open;
        for (const TNY_select_users* user : users) {
            auto* copy = new TNY_select_users;
            copy->assign_item(user);
            open.picked.push_back(copy);
        }
        return PL_show_chat_form(nullptr, get_main_topmost(), ucom_plain, &open, {}, {}, false, {});
    };
    p.focus_chat_edit = [](QWidget* window) {
        // The cast and live_chat both pass a null on, so a missing window and a closing one end in
        // the same test.
        if (TFM_chat* w = live_chat(qobject_cast<TNY_form*>(window)); w && w->ED_chat)
            w->ED_chat->setFocus();
    };
    // The card stands beside the clicked picture (a screen rectangle).
    p.show_user_profile = [](TNY_contacts_item* user, const TRect& screen) {
        if (!user) return;
        {
            // The lock covers only the write to the shared contact and ends with the inner braces,
            // before the profile window opens. Held any longer, it would keep other threads from
            // the registry while a window is being built.
            TNY_registry_lock lock;
            user->Fmouse_rect = screen;
        }
        (void)show_user_profile_local(user, nullptr);
    };
    p.register_friends = register_ids;
    p.unregister_friends = [](const QString& ids) {
        if (TNY_ns_packet_object* ns = ns_client(); ns && !ids.isEmpty())
            unregister_friends(*ns, ids, false);
    };
    p.request_user_picture = [](TNY_contacts_item* user) {
        request_user_picture(user, upict_select_treeview, false);
    };
    p.stay_on_top = [] { return get_main_topmost(); };
    p.save_user_buddy_tree_dept = [](const QStringList& lines) {
        if (TNY_trees_context* trees = main_context().trees)
            PL_save_user_buddy_tree_dept(*trees, lines);
    };
}

// Connects a picture's way from request to screen: the requester puts a person in the queue, the
// worker reports back through picture_view, and the calls filled here update badges and lists. The
// result handler is set last, so those calls are in place before the first result can come through
// it.
void fill_picture_calls(const QPointer<TFM_main>& form) {
    TNY_presence_calls& v = picture_view().calls;
    // The buddy list and the tree the list card shows (an organisation tree, the search hits).
    v.refresh_current_treeview = [form](const QString& reason) {
        repaint_buddy_list();
        if (form) form->main_layout().tabs().PL_refresh_current_treeview(reason);
    };
    v.refresh_treeview = repaint_registered_select_tree;
    v.change_user_picture = [form](const QString& id) {
        if (form) form->badges().PL_change_user_picture(id);
    };
    TNY_main_badge_calls& b = form->badges().calls;
    b.cached_picture = [](const QString& id) { return get_cached_picture_file(id); };
    // The views read the picture from the cache when they paint.
    b.user_picture_changed = [](const QString&, const QString&) {
        // A picture can show in the buddy list, the tab's chat, the chat windows and the user
        // pickers, so all four are repainted, whoever the picture belongs to.
        repaint_buddy_list();
        if (TNY_chat_tab* tab = tab_with_view()) tab->VIEW_chat->update();
        each_top_level<TFM_chat>([](TFM_chat* w) {
            if (w->VIEW_chat) w->VIEW_chat->update();
        });
        repaint_pickers();
    };
    set_buddy_picture_requester([](TNY_contacts_item* user, TNY_picture_thread_type kind) {
        // Read again on each request, so a changed setting counts from the next picture on. With
        // the realtime setting on, ReadCache is false.
        if (TNY_dadi_get_picture_queue* queue = picture_queue())
            queue->ReadCache = !config()->Env_user_picture_realtime;
        request_user_picture(user, kind, false);
    });
    TNY_dadi_get_picture_queue* queue = picture_queue();
    // Without a queue the calls set above stay in place; only the result handler is left out.
    if (!queue) return;
    queue->ReadCache = !config()->Env_user_picture_realtime;
    // The worker thread: the handler only queues deferred work for the main thread.
    queue->SetOnAfterDoRun([](QObject*, TNY_dadi_get_picture* r) {
        // A null result gives request false, type 0 and an empty id. The end marker also gives
        // false but keeps its id and type; any other result gives true.
        const bool request = r && r->user_id != QLatin1String(kPictureEndMarker);
        PL_on_after_dorun_ny_dadi_get_picture_queue(
            picture_view(), request, r ? int(r->pic_type) : 0, r ? r->user_id : QString());
    });
}

// The room model's window calls that the main window answers.
void fill_room_model_calls(const QPointer<TFM_main>& form) {
    // The current set is copied, changed and put back, so entries filled elsewhere survive.
    // compose_chat_tab adds its display_users to the same set in the same way.
    TNY_room_window_calls r = room_window_calls();
    r.find_form = [](const QString& key) -> TNY_form* {
        TNY_form_list* list = form_list();
        return list ? list->find_form(key) : nullptr;
    };
    r.repaint_chat_trees = [] {
        // The caller does not say which list a room is in, so all three are repainted.
        if (TNY_chat_tab* tab = main_chat_tab())
            for (TOnTreeviewWidget* tree :
                 {tab->TR_chat_list, tab->TR_open_chat_list, tab->TR_agile_chat_list})
                if (tree) tree->update();
    };
    r.user_names = user_names_of_ids;
    set_room_window_calls(r);
    // Unlike the room calls, this set starts empty and replaces the former one whole, so an entry
    // filled elsewhere before this point would be lost.
    TNY_own_state_calls own;
    own.clear_offline_login = [form] {
        if (form && form->login().CB_offline_login)
            form->login().CB_offline_login->setChecked(false);
    };
    set_own_state_calls(own);
    // What follows is stored in the window's own closing object, so it can't be filled without the
    // window.
    if (!form) return;
    // The close's notice while old logs are deleted, and the web layer's temporary files.
    TNY_main_close_calls& close = form->closing().calls;
    close.hint_animate = [form](const QString& text) {
        display_hint_animate(form, text, {}, 60000, kBusyFrameCount,
                             QLatin1String(kBusyFramePrefix));
    };
    close.hide_hint_animate = [] { hide_hint(true); };
    close.delete_web_temp_files = [] { delete_temp_files(); };
    // The main window's memo and link pages close before their temporary files go.
    close.free_web_views = [form] {
        if (!form) return;
        for (TNY_memo_view* view : form->findChildren<TNY_memo_view*>()) view->release_browser();
    };
    close.files_transferring = [] {
        // A missing message tab counts as no transfer, so it does not hold up the close.
        const TNY_message_tab* tab = main_message_tab();
        return tab && tab->files_transferring();
    };
    // A dark veil over the window while the close waits for work that must not be cut.
    close.shade_frame = [form](bool on) {
        if (!form) return;
        // The veil is found by its object name, so one widget is reused and no pointer to it has
        // to be kept. As a child of the window it is deleted with it.
        auto* shade = form->findChild<QWidget*>(QStringLiteral("main_shade_frame"),
                                                Qt::FindDirectChildrenOnly);
        // Lifting a veil that was never laid does nothing and creates none.
        if (!shade && !on) return;
        if (!shade) {
            shade = new QWidget(form);
            shade->setObjectName(QStringLiteral("main_shade_frame"));
            shade->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 96);"));
        }
        // The size is taken anew on each call, since the window may have been resized since the
        // last one. raise then puts the veil above children that were made after it.
        shade->setGeometry(form->rect());
        shade->setVisible(on);
        if (on) shade->raise();
    };
}

// A failed history read ends the waiting state of the window that read it.
void fill_error_calls(const QPointer<TFM_main>& form) {
    TNY_error_window_calls& e = error_window_calls();
    e.release_main = [form] {
        if (!form) return;
        // Shade and disabled controls are undone together; with only one of them gone the window
        // would look ready but refuse input, or the reverse.
        show_main_shade_frame(false, form);
        set_control_disable(false, form);
    };
    // A failed read lifts the shade that the chat tab's find laid over the buddy page.
    e.release_buddy_page = [form] {
        if (form) show_shade_frame(false, form->main_layout().PA_buddy, TColor());
    };
    e.release_chat_window = [](TNY_chat_room_item* room) {
        // False tells the caller that no open chat window took the release; a null room and a
        // closing window count the same.
        TFM_chat* w = room ? live_chat(room->Fform) : nullptr;
        if (!w) return false;
        // The same three marks that a finished history read sets in loading_end: controls on,
        // loading off, first load done. The window is usable again although no lines came.
        w->PL_enable_form();
        w->Setloading_data(false);
        w->Setfirst_load_data(true);
        if (w->VIEW_chat) {
            // Drawing may still be switched off from the read, so it goes on before refresh_all,
            // or the redraw would have no effect.
            w->VIEW_chat->NoDraw = false;
            w->VIEW_chat->refresh_all();
        }
        return true;
    };
    e.release_chat_tab = [] {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab) return;
        // The loading flag is cleared whenever the tab exists. Pane and view are tested separately
        // after it, as either can be missing and the flag must not stay set because of that.
        tab->FC_select_tab_room_var.loading_data = false;
        if (tab->PA_tab_right_chat_form)
            show_shade_frame(false, tab->PA_tab_right_chat_form, TColor());
        if (tab->VIEW_chat) {
            tab->VIEW_chat->NoDraw = false;
            tab->VIEW_chat->refresh_all();
        }
    };
}

// The chat room windows' buttons: the capture reply by window id, the board share, the
// members' presence.
void fill_room_button_calls() {
    // The capture tool answers the chat or compose window that started it.
    main_context().window_copy_data = [](std::uint64_t window, const QByteArray& data,
                                         std::int64_t pid) {
        // The chat windows are asked first and the compose windows only when none of those took
        // the reply, so one capture ends up in one place. True means that it was taken.
        return route_chat_copy_data(window, data, pid) || route_memo_copy_data(window, data, pid);
    };
    TNY_chat_room_form_calls& c = chat_room_form_calls();
    c.agile_share = [](const QString& kind, TNY_chat_room_item* room, QString& chosen) {
        // Without a room the share counts as cancelled and chosen stays as it was.
        return room ? int(show_agile_share(kind, room->Fattend_names, room->Fagile_code, chosen))
                    : int(umk_cancel);
    };
    c.user_states = [](const QString& ids, QStringList& out) {
        // The presence lookup is a method of the picture view, and that object is never freed, so
        // the call needs no guard.
        return picture_view().PL_get_state_ps(ids, out);
    };
    c.show_memo_to_room = [](TNY_chat_room_item* room,
                             const std::vector<std::pair<QString, QString>>* quote) {
        // Names and texts become memo lines in the same order. A null quote stays null and is not
        // turned into an empty list, so a plain memo can be told from a quoted one that has no
        // lines.
        std::vector<TNY_memo_quote_line> lines;
        if (quote)
            for (const auto& [name, text] : *quote) lines.push_back({name, text});
        (void)show_send_msg_to_room(room, {}, quote ? &lines : nullptr);
    };
    // The main window's translation: the file server's text translation.
    c.translate = [](const QString& text, const QString& language) {
        // The order turns round here: the window gives the text first and then the language, while
        // PL_translate takes source, target and text. The source language is left empty.
        return PL_translate({}, language, text, false);
    };
    c.pin_room = [](TNY_chat_room_item* room) {
        // The tab does the pinning for the chat windows too, so without a tab the request has no
        // effect.
        if (TNY_chat_tab* tab = main_chat_tab()) tab->PL_chat_room_pin(room);
    };
    // The main window's reader of a period's lines (the query server or the room's cache).
    c.get_chat_contents = [](TNY_chat_room_item* room, const QString& start, const QString& type,
                             QStringList& lines, const QString& end) {
        // Without the tab, lines stays as the caller passed it. The read's result is dropped, so
        // the caller has only lines to go by.
        if (TNY_chat_tab* tab = main_chat_tab())
            (void)tab->PL_get_chat_contents(room, start, type, lines, end);
    };
    c.open_url = [](const QString& url) { (void)shell_open_url(url); };
    // The import of a file a mobile client sent: its record on the query server, its withdrawal
    // at the organisation's web server.
    c.check_importing = [](const QString& key, QString& message, QString& path, QString& state) {
        return PL_check_importing(key, message, path, state);
    };
    c.cancel_importing = [](const QString& key) { return cancel_file_importing(key); };
}

// Empties the entries that fill_room_button_calls sets; a call added there belongs here too. They
// are cleared one by one, so entries of the same set that come from elsewhere are kept.
void release_room_button_calls() {
    main_context().window_copy_data = nullptr;
    TNY_chat_room_form_calls& c = chat_room_form_calls();
    c.agile_share = nullptr;
    c.user_states = nullptr;
    c.show_memo_to_room = nullptr;
    c.translate = nullptr;
    c.pin_room = nullptr;
    c.get_chat_contents = nullptr;
    c.open_url = nullptr;
    c.check_importing = nullptr;
    c.cancel_importing = nullptr;
}

}  // namespace

// Fills the sets through which handlers, pickers, rooms and the picture worker reach the windows.
// The main window must exist, since the picture and room model steps also write into objects it
// owns. release_chat_window_wiring is the counterpart that empties the program-wide sets.
void install_chat_window_wiring(TFM_main& window) {
    const QPointer<TFM_main> form = &window;
    TNY_chat_window_calls& calls = chat_window_calls();
    fill_main_calls(calls.main, form);
    fill_room_calls(calls.chat);
    fill_shell_calls(calls.shell);
    // Starts from the current set, because fill_picker_calls does not set the memo entries and a
    // fresh set would lose them.
    TNY_select_user_calls picker = select_user_calls();
    fill_picker_calls(picker);
    set_select_user_calls(picker);
    fill_picture_calls(form);
    fill_room_model_calls(form);
    fill_error_calls(form);
    install_chat_room_wiring(window);
    fill_room_button_calls();
}

// Takes the calls back so that nothing started later reaches a window that is going. An empty
// entry is a state that callers allow for: the chat tab's calls test display_hint or search_ps,
// for example, before running it.
void release_chat_window_wiring() {
    release_room_button_calls();
    release_chat_room_wiring();
    TNY_error_window_calls& e = error_window_calls();
    e.release_main = nullptr;
    e.release_buddy_page = nullptr;
    e.release_chat_tab = nullptr;
    e.release_chat_window = nullptr;
    // The worker is cut off before the view's calls are emptied, so no new result comes in, and
    // work it has already queued meets a view without calls.
    if (TNY_dadi_get_picture_queue* queue = picture_queue()) queue->SetOnAfterDoRun({});
    set_buddy_picture_requester({});
    picture_view().calls = {};
    // Only the three entries from fill_room_model_calls go; the rest of the set, with the
    // display_users of compose_chat_tab, is written back unchanged.
    TNY_room_window_calls rooms = room_window_calls();
    rooms.find_form = nullptr;
    rooms.repaint_chat_trees = nullptr;
    rooms.user_names = nullptr;
    set_room_window_calls(rooms);
    set_own_state_calls({});
    TNY_select_user_calls picker = select_user_calls();
    // The set is reset whole except for these two memo calls, which this wiring does not fill and
    // so must not remove. They are saved before the reset and put back after it.
    const auto memo = picker.show_send_msg_form;
    const auto memo_focus = picker.focus_send_msg_content;
    picker = {};
    picker.show_send_msg_form = memo;
    picker.focus_send_msg_content = memo_focus;
    set_select_user_calls(picker);
    // This is a reference, so the entries change at once and nothing has to be set back. They are
    // emptied by name: main.show_chat_form, for one, is not filled by this wiring's own steps and
    // is left alone here.
    TNY_chat_window_calls& calls = chat_window_calls();
    TNY_main_form_calls& m = calls.main;
    m.main_form = nullptr;
    m.is_active = m.shows_chat_card = m.stay_on_top = nullptr;
    // Filled with the arrival calls, for the window they were made for.
    m.shows_buddy_or_lock = nullptr;
    m.shake = m.flash = m.focus_chat_input = nullptr;
    m.remote_btn_enable = nullptr;
    m.update_line_text = nullptr;
    m.delete_line = nullptr;
    m.apply_unread_line_keys = nullptr;
    m.get_contacts_item_userid = nullptr;
    m.search_ps = nullptr;
    m.get_username = nullptr;
    m.get_recv_line_key = nullptr;
    m.register_friends = nullptr;
    m.read_link_talk = nullptr;
    m.deferred_record = nullptr;
    calls.chat.update_line_text = nullptr;
    calls.chat.delete_line = nullptr;
    calls.chat.remote_btn_enable = nullptr;
    calls.shell.display_hint = nullptr;
    calls.shell.start_pcshare = nullptr;
    calls.shell.confirm_remote_address = nullptr;
}
