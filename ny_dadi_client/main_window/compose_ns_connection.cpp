// The main window's notification-connection concern, composed.
#include "main_window/compose_ns_connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "dialogs/confirmbox.h"
#include "dialogs/dialog_common.h"
#include "dialogs/msgbox.h"
#include "dialogs/person.h"
#include "dialogs/select_user.h"
#include "dispatch/change_handlers.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/error_callbacks.h"
#include "dispatch/history_sync.h"
#include "dispatch/json_commands.h"
#include "dispatch/ns_connection.h"
#include "dispatch/presence_updates.h"
#include "forms/form_list.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_lock.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main/own_state.h"
#include "main_context/main_context.h"
#include "main_window/list_helpers.h"
#include "main_window/main_look.h"
#include "main_window/main_parts.h"
#include "main_window/person_events.h"
#include "messages/ns_server_cmds.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/list_lines.h"
#include "msgbox/view_kinds.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"
#include "room/chat_form.h"
#include "room/chat_form_open.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"
#include "settings_ui/setup_form.h"
#include "trees/buddy_group_members.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_results.h"
#include "trees/buddy_tree.h"
#include "trees/buddy_tree_edits.h"
#include "trees/org_trees.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"
#include "views/chat_tab.h"
#include "web/popup_alerts.h"
#include "web/web_launchers.h"

namespace {

// Builds the objects that tie the notification connection to the main window and its buddy list,
// and joins them by filling their call tables with lambdas. compose_ns_connection releases an
// earlier set, creates the objects so that each finds those it refers to, binds the handlers and
// installs last; release_ns_connection takes the handlers back and then frees the objects. g_owned
// holds the objects and g_parts lends plain pointers to them. Many lambdas capture such pointers
// raw, so a handler kept outside these objects must be cleared before its object goes, while the
// window is held through QPointer.
struct TOwned {
    std::unique_ptr<TNY_person_search> search;
    std::unique_ptr<TNY_buddy_tree> buddy_tree;
    std::unique_ptr<TNY_ns_connection> connection;
    std::unique_ptr<TNY_main_presence_view> presence;
    std::unique_ptr<TNY_change_handlers> handlers;
    std::unique_ptr<TNY_buddy_requests> requests;
    std::unique_ptr<TNY_buddy_group_members> members;
    std::unique_ptr<TNY_buddy_results> results;
    // The main window's buddy list bound as the buddy tree's view.
    QPointer<TOnTreeviewWidget> buddy_list;
    std::unique_ptr<TNY_buddy_treeview> buddy_rows;
};

// Null members mean that nothing is composed. Code that can run after a release, such as the
// history sync's calls, reads the member again each time instead of keeping the pointer.
TOwned g_owned;
// Borrowed copies of g_owned's pointers, emptied in release_ns_connection before the objects are
// freed.
TNY_ns_connection_parts g_parts;

// Runs fn on the main thread and waits for it; a call that has not started within ms is
// dropped, so a worker never hangs on a busy window.
void on_main_and_wait(std::function<void()> fn, int ms) {
    QElapsedTimer waited;
    waited.start();
    // The condition turns true once more than ms have passed: with 30000, a call still not started
    // after 30 seconds is given up. The timer is captured by reference, so this function must not
    // return before the wait is over.
    run_on_main_and_wait(std::move(fn), [&waited, ms] { return waited.elapsed() > ms; });
}

// The history sync lives as long as the program: the sync worker may still run it while the
// connection is composed again.
TNY_history_sync& history_sync() {
    // Built on first use; the language guards this when two threads arrive together.
    static TNY_history_sync sync;
    return sync;
}

void install_history_sync() {
    TNY_history_sync& sync = history_sync();
    sync.calls.search_people_wait = [](const QString& ids) {
        on_main_and_wait(
            [ids] {
                // The search is looked up when the call runs on the main thread, not when the sync
                // asks for it. If a release came in between, the pointer is null and the search is
                // skipped.
                if (TNY_person_search* search = g_owned.search.get())
                    search->PL_search_ps_wait(6005, false, false, {}, upict_none, ids, false);
            },
            30000);
    };
    sync.calls.search_people = [](const QString& ids) {
        // Queued on the application object: the sync goes on at once while the search runs later
        // on the main thread. The ids are captured by value because the caller's string may be
        // gone by then.
        QMetaObject::invokeMethod(
            qApp,
            [ids] {
                if (TNY_person_search* search = g_owned.search.get())
                    search->PL_search_ps(6005, false, 0, false, {}, upict_inout_item, {}, ids);
                // Registering needs only the client, so it is done even when there is no search
                // object.
                if (TNY_ns_packet_object* ns = ns_client()) register_friends(*ns, ids, false);
            },
            Qt::QueuedConnection);
    };
    // Read when a run fails: the dispatcher's handlers may be installed after this.
    sync.calls.fetch_error = [](TNY_fetch_packet_object* sender, const QString& data, int at) {
        if (const auto& error = dispatch_calls().fetch_error) error(sender, data, at);
    };
    sync.calls.network_error = PL_callback_network_error;
    // The current dialog calls are copied, changed and set again, so that the ones other code
    // filled in are kept.
    TNY_dialog_calls calls = dialog_calls();
    calls.sync_chat_list_all = [](const QStringList& kinds, const QString& term,
                                  QStringList& rooms) {
        // The sync lists its rooms as "kind|key", and the loop below turns each entry round:
        // "open|12" becomes "12|open".
        TNY_history_sync& s = history_sync();
        bool ok = true;
        // The call stands before "&& ok" so that every kind is synced even after one failed; with
        // the operands swapped, the first failure would skip the rest. The answer is true only if
        // all succeeded.
        for (const QString& kind : kinds) ok = s.PL_sync_chat_list_all(kind, term) && ok;
        // The box reads "room key|room kind".
        for (const QString& entry : s.sync_room_key_list())
            rooms << entry.section(u'|', 1) + u'|' + entry.section(u'|', 0, 0);
        return ok;
    };
    calls.sync_chat_data_all = [](const QString& room_key, const QString& kind,
                                  const QString& term) {
        // The argument order changes here: the dialog passes the room key first, the sync takes
        // the kind first.
        return history_sync().PL_sync_chat_data_all(kind, room_key, term);
    };
    calls.sync_msg_data_all = [](const QStringList& kinds, const QString& term) {
        bool ok = true;
        for (const QString& kind : kinds)
            ok = history_sync().PL_sync_msg_data_all(kind, term) && ok;
        return ok;
    };
    calls.sync_finished = [] { history_sync().clear_sync_lists(); };
    set_dialog_calls(calls);
}

// The buddy tree's rows go into the main window's buddy list, painted by the buddy row painter.
void bind_buddy_list(TFM_main& window, TNY_trees_context& trees) {
    TOnTreeviewWidget* list = window.main_layout().TR_user_buddy;
    // Without the list nothing is bound: buddy_rows stays null, and bind_buddy_results passes that
    // null on as the results' view.
    if (!list) return;
    g_owned.buddy_list = list;
    g_owned.buddy_rows = std::make_unique<TNY_buddy_treeview>(*list);
    // The buddy list's searches make the rows that come into view, not one row per match.
    g_owned.buddy_rows->set_defer_rows(true);
    list->ItemHeight = config()->get_treeview_item_height(0);
    // The context only borrows the binding; unbind_buddy_list has to take the pointer out before
    // the binding is freed.
    trees.buddy_view = g_owned.buddy_rows.get();
    TNY_buddy_view_calls& buddy = trees.calls.buddy;
    // The calls below live in the trees context, which can outlast the widget, so each tests this
    // guarded pointer before use.
    const QPointer<TOnTreeviewWidget> guarded = list;
    // Every person tree of the window: their rows point at user entries, which a logout frees.
    const QPointer<TFM_main> form(&window);
    buddy.clear_all_treeview = [guarded, form](const QString&) {
        // The buddy list is cleared before the window is tested, as it has a guard of its own.
        if (guarded) guarded->Items.Clear();
        if (!form) return;
        form->org_trees().clear_all();
        TNY_main_layout& m = form->main_layout();
        for (TOnTreeviewWidget* t : {m.TR_user_search, m.TR_selected_users})
            if (t) t->Items.Clear();
    };
    buddy.repaint = [guarded] {
        if (guarded) guarded->update();
    };
    // The person-server requests of the trees report to the main window, as the organisation
    // trees' do.
    trees.calls.setup_ps_event = [form](TNY_ps_event& event) { setup_main_ps_event(event, form); };
    buddy.show_buddy_tree = [guarded](bool visible) {
        if (guarded) guarded->setVisible(visible);
    };
    // The painter keeps trees by reference and passes on the address of build_running, so the
    // context has to outlive the painting of this list.
    hook_row_painter(
        list, [&trees](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c, const TRect& r,
                       unsigned s, int stage, bool& pictures, bool& plain) {
            TNY_buddy_paint_args args;
            // Read at each paint, so a changed picture setting shows at the next repaint.
            args.use_pic = config()->Env_view_use_pic;
            args.is_buddy_tree = true;
            args.building = &trees.build_running;
            custom_drawitem_treeview_buddy(args, t, n, c, r, s, stage, pictures, plain);
        });
}

// The buddy tree's edits go out on the notification connection; the server's department answer
// comes back as a JSON command.
void bind_buddy_edits(TNY_trees_context& trees, TNY_buddy_tree* tree) {
    // The client is asked for at each send instead of being captured, since it can be gone or
    // replaced by then. Without a client the answer is false, as for a failed send.
    trees.calls.ns.send_json_cmd = [](int command, const QString& json) {
        TNY_ns_packet_object* ns = ns_client();
        return ns && send_json_cmd_packet(*ns, command, json);
    };
    trees.calls.ns.register_friends = [](const QString& ids) {
        if (TNY_ns_packet_object* ns = ns_client(); ns && !ids.isEmpty())
            register_friends(*ns, ids, false);
    };
    trees.calls.buddy.refresh_user_buddy = [] { PL_refresh_user_buddy(true); };
    trees.calls.buddy.delete_group_row = [](TNY_contacts_node* node, const QString& dept_code) {
        // A node that has no row, or a row of another type, gives null here, and nothing is
        // deleted.
        auto* row = dynamic_cast<TNY_buddy_row*>(node->Ftreenode);
        if (row && g_owned.buddy_rows)
            delete_treeview_group(g_owned.buddy_rows.get(), row->node(), dept_code);
    };
    set_json_cmd_handler(QStringLiteral("EDIT_DEPT_CONTACTS"),
                         [&trees](const QString& json) { PL_ns_edit_dept_contacts(trees, json); });
}

// The popup alert of a user on the main window.
std::function<void(const QString&, const QString&, TNY_contacts_item*)> main_alert(
    const QPointer<TFM_main>& form) {
    return [form](const QString& title, const QString& text, TNY_contacts_item* user) {
        // The popup is looked up for each alert; when the window has none, the alert is dropped.
        if (auto* popup = owned_alert_popup(form.data())) alert_normal(popup, title, text, user);
    };
}

// Buddy requests: their prompts in the main window, their alerts as JSON commands, and the
// pending check after login.
void bind_buddy_requests(TNY_trees_context& trees, TNY_buddy_requests* requests,
                         const QPointer<TFM_main>& form) {
    TNY_buddy_request_calls& r = trees.calls.requests;
    r.confirm = [form](const QString& title, const QString& text, const QString& text2) {
        QString input;
        // The box requires a string for typed input, which is not used here; only the OK button
        // counts as yes.
        return showmodal_confirmbox(form, QStringLiteral("BUDDY"), {}, {}, title, {}, text, text2,
                                    false, 0, 0, input) == umk_ok;
    };
    r.ask = [form](const QString& text, const QString& ok, const QString& cancel) {
        return showmodal_dialog(form, nullptr, {}, text, ok, cancel) == umk_ok;
    };
    r.show_request_page = [form] {
        (void)showmodal_setup(form, get_main_topmost(), main_context().card == mc_login, 12);
    };
    r.alert = main_alert(form);
    // This handler and the next two keep requests as a raw pointer in tables that outlive it, so
    // unbind_buddy_edits has to clear them before the object is freed.
    set_json_cmd_handler(QStringLiteral("NS_BUDDY_REQUEST_ALERT"), [requests](const QString& j) {
        requests->PL_recv_ebron_buddy_request_alert(j);
    });
    set_json_cmd_handler(QStringLiteral("NS_BUDDY_RESPONSE_ALERT"), [requests](const QString& j) {
        requests->PL_recv_ebron_buddy_response_alert(j);
    });
    // The row only triggers the check; the message's own data is not read.
    set_dispatch_row(100649, [requests](TNY_message_recieved_data&) {
        requests->PL_data_velmor_buddy_request_check();
    });
}

// The server's answers to the buddy tree's edits change the main window's buddy list.
void bind_buddy_results(TNY_buddy_results* results) {
    // Taken from g_owned, so bind_buddy_list has to run before this.
    results->buddy = g_owned.buddy_rows.get();
    for (const char* name : {"KESTRUM_ADD_BUDDY", "KESTRUM_EDIT_BUDDY", "KESTRUM_DEL_BUDDY"}) {
        // Each handler gets its own copy of the command name, as one method serves all three
        // commands and tells them apart by it.
        const QString command = QString::fromLatin1(name);
        set_json_cmd_handler(command, [results, command](const QString& json) {
            results->PL_buddy_result(command, json);
        });
    }
}

// Takes back what bind_buddy_edits, bind_buddy_requests and bind_buddy_results registered. A
// command or call added in one of them needs its counterpart here, or its handler would keep
// pointing at a freed object.
void unbind_buddy_edits() {
    for (const char* name : {"KESTRUM_ADD_BUDDY", "KESTRUM_EDIT_BUDDY", "KESTRUM_DEL_BUDDY"})
        set_json_cmd_handler(QString::fromLatin1(name), nullptr);
    set_json_cmd_handler(QStringLiteral("EDIT_DEPT_CONTACTS"), nullptr);
    set_json_cmd_handler(QStringLiteral("NS_BUDDY_REQUEST_ALERT"), nullptr);
    set_json_cmd_handler(QStringLiteral("NS_BUDDY_RESPONSE_ALERT"), nullptr);
    set_dispatch_row(100649, nullptr);
    if (TNY_trees_context* trees = main_context().trees) {
        trees->calls.ns.send_json_cmd = nullptr;
        trees->calls.ns.register_friends = nullptr;
        trees->calls.buddy.refresh_user_buddy = nullptr;
        trees->calls.buddy.delete_group_row = nullptr;
        // Assigning an empty table drops all request calls at once, including any added to it
        // later.
        trees->calls.requests = {};
    }
}

// The rows go before the binding: their deletion clears the model's links to them.
void unbind_buddy_list() {
    if (TNY_trees_context* trees = main_context().trees) {
        // The view is cleared only while it is still this binding; one set by other code stays.
        if (trees->buddy_view == g_owned.buddy_rows.get()) trees->buddy_view = nullptr;
        trees->calls.buddy.clear_all_treeview = nullptr;
        trees->calls.buddy.repaint = nullptr;
        trees->calls.buddy.show_buddy_tree = nullptr;
        trees->calls.setup_ps_event = nullptr;
    }
    if (g_owned.buddy_list) g_owned.buddy_list->Items.Clear();
    g_owned.buddy_rows.reset();
    g_owned.buddy_list = nullptr;
}

// Shared by the connection's and the presence view's calls, so that both change the own state by
// the same path.
void change_self_state(const QString& reason, int state, bool force, bool send) {
    PL_change_self_state(reason, state, force, send);
}

void fill_connection_calls(TNY_ns_connection_calls& c, const QPointer<TFM_main>& form,
                           TNY_trees_context& trees) {
    // The calls below capture search and tree raw. That holds because release_ns_connection frees
    // the connection, which owns these calls, before either of them.
    TNY_person_search* search = g_owned.search.get();
    TNY_buddy_tree* tree = g_owned.buddy_tree.get();
    c.close_all_windows = [] {
        // What the person typed and had not sent comes back when the room opens again.
        keep_chat_inputs();
        // The rooms are freed next: no sync may still be writing one.
        if (TNY_chat_tab* tab = main_chat_tab()) tab->stop_room_syncs();
        if (TNY_form_list* list = form_list()) list->close_all_forms(true);
    };
    c.offline_login = [form] {
        // A missing window or checkbox counts as not being an offline login.
        return form && form->login().CB_offline_login &&
               form->login().CB_offline_login->isChecked();
    };
    c.enable_main_card = [form] {
        if (form) form->PA_main_card->setEnabled(true);
    };
    c.release_main_shade = [form] {
        if (form) form->setEnabled(true);
    };
    // After a renewal: the chat tab's room and each chat window that had read its room read
    // their history again, so the lines of the break show; then the window takes input again.
    c.reload_open_chats = [form] {
        TNY_chat_tab* tab = main_chat_tab();
        if (!form || !tab) return;
        if (TNY_chat_room_item* room = tab->chat_tab_room) {
            // A room whose form is the main window is shown in the tab itself and is always read
            // again. One that has a chat window of its own is read for the tab only if that window
            // had already loaded its first data.
            const TFM_chat* own = qobject_cast<const TFM_chat*>(room->Fform);
            if (room->Fform == form.data() || (own && own->FC_first_load_data))
                tab->PL_view_chat_history_all(100001, form, {}, false, true, room);
        }
        std::vector<TNY_form*> chats;
        if (TNY_form_list* list = form_list()) list->find_form_list(chats, uft_chat);
        add_log(
            QStringLiteral("[PL_data_velmor_reload_chat_history] form count(%1)").arg(chats.size()),
            3);
        // The windows are gathered as guarded pointers before the first read, because the raw
        // pointers in chats could dangle once a read lets a window close.
        std::vector<QPointer<TFM_chat>> windows;
        for (TNY_form* f : chats)
            if (auto* chat = qobject_cast<TFM_chat*>(f)) windows.emplace_back(chat);
        // A read pumps events: a window closed meanwhile is skipped.
        for (const QPointer<TFM_chat>& chat : windows) {
            TNY_chat_room_item* room = chat ? chat->room_item() : nullptr;
            if (!room || chat->closing()) continue;
            add_log(
                QStringLiteral("[PL_data_velmor_reload_chat_history] %1 new(%2) first(%3)")
                    .arg(room->Fattend_names)
                    .arg(room->Fnew_count)
                    .arg(chat->FC_first_load_data ? QLatin1String("True") : QLatin1String("False")),
                3);
            // A window that has not read its room yet is left alone; it has no history on show
            // that could lack lines.
            if (chat->FC_first_load_data)
                tab->PL_view_chat_history_all(100001, chat, {}, false, true, room);
        }
        // Tested again although it was checked at the start: the reads above pump events, and the
        // window may have gone meanwhile.
        if (form) form->setEnabled(true);
    };
    c.get_user_buddy = [tree] { return tree->PL_get_user_buddy(); };
    c.search_profiles = [search](const QString& ids) {
        search->PL_search_ps_thread(6006, true, 0, false, {}, upict_none, ids);
    };
    // An atomic flag, so it can be read here while another thread changes it.
    c.loading_profiles = [&trees] { return trees.FC_loading_user_buddy.load(); };
    c.build_user_buddy = [tree](bool read_cache) {
        tree->PL_build_user_buddy(true, read_cache, true);
    };
    c.delete_web_temp_files = [] { delete_temp_files(); };
    // The renewed session reads the call history from its first page.
    c.reset_phone_paging = [] {
        TNY_phone_list& calls = phone_list();
        calls.FOffset = 0;
        calls.FLastReadData = false;
        calls.FEndData = false;
    };
    c.refresh_news = [](bool clear) { main_parts_calls().refresh_news(clear); };
    // Answers -1 when the groups could not be fetched, otherwise their number after reading, so 0
    // means an empty list and not a failure.
    c.read_dept_group = [tree, &trees]() -> int {
        if (!tree->PL_get_dept_group()) return -1;
        tree->PL_read_dept_group();
        return int(trees.FC_dept_group_list.size());
    };
    c.set_tray_icon = [form](bool online) {
        if (form) PL_set_tray_icon(*form, online);
    };
    c.change_self_state = change_self_state;
    // The lock remembers the pressed function button, as the menu's lock does.
    c.lock_program = [form] {
        if (form) PL_lock_program(*form);
    };
    c.show_main_card = [form] {
        if (form) form->PL_change_visible_card_panel(mc_main, false, false);
    };
    c.show_login_card = [form] {
        if (form) form->PL_change_visible_card_panel(mc_login, false, false);
    };
    c.logout = [form](int kind) {
        // The kind arrives as a plain number and is cast unchecked, so callers must pass a value
        // of TNY_logout_kind.
        if (form) form->login().PL_logout(static_cast<TNY_logout_kind>(kind));
    };
    c.menu_logout = [form] {
        if (form) form->menus().PM_main_logoutClick();
    };
    c.program_close = [form] {
        if (!form) return;
        // A close call that was set on the login takes the place of the login's own program close;
        // just one of the two runs.
        if (form->login().calls.main_close)
            form->login().calls.main_close();
        else
            form->login().PL_program_close();
    };
    c.ds_get_server_info = [form](const QString& gubun, const QString& position, bool no_connect) {
        // Answers false when the window is gone, like a request that failed.
        return form && form->login().PL_ds_get_server_info(gubun, position, no_connect);
    };
    c.message_box = [form](const QString& title, const QString& text, const QString& button) {
        showmodal_dialog(form, nullptr, title, text, button, {});
    };
    // A menu left open would stand over the notice and act on a session that is gone.
    c.close_popup_menus = [] {
        // An open menu is a top-level widget of its own, so it is found here and not among the
        // main window's children. Hidden menus are left out.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) menu->close();
    };
    c.form_closing = [] { return is_program_close(); };
}

void fill_presence_calls(TNY_presence_calls& p, TNY_trees_context& trees,
                         const QPointer<TFM_main>& form) {
    p.change_self_state = change_self_state;
    // Read from the context at each call, so after unbind_buddy_list the answer is null and not
    // the freed binding.
    p.buddy_view = [&trees] { return trees.buddy_view; };
    // The buddy list and the tree the list card shows (an organisation tree, the search hits).
    p.refresh_current_treeview = [&trees, form](const QString& reason) {
        // The call is tested because unbind_buddy_list empties it while the presence view still
        // exists.
        if (trees.calls.buddy.repaint) trees.calls.buddy.repaint();
        if (form) form->main_layout().tabs().PL_refresh_current_treeview(reason);
    };
    p.network_error = PL_callback_network_error;
    // The chat tab's presence marks of its room's members.
    p.chat_tab_room = [] {
        // The chat tab is looked up at each call; without one there is no room, and the calls
        // below do nothing or answer an empty list.
        TNY_chat_tab* tab = main_chat_tab();
        return tab ? tab->chat_tab_room : nullptr;
    };
    p.change_user_state_at_chat_tab = [](const QString& id, int state, bool refresh) {
        if (TNY_chat_tab* tab = main_chat_tab())
            tab->PL_modify_user_state_at_chat_tab(id, state, refresh);
    };
    p.chat_tab_visible_senders = [] {
        TNY_chat_tab* tab = main_chat_tab();
        return tab ? tab->visible_senders() : QStringList();
    };
    // The profile cards shown draw the person's new mark; the user pickers repaint their rows.
    p.change_state_select_user_pickers = [](const QString& user_id) {
        // Each visible card is given the user id, whoever it shows, so it is left to PL_draw_state
        // to match the person.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* card = qobject_cast<TFM_person*>(top); card && card->isVisible())
                card->PL_draw_state(user_id);
        repaint_registered_select_tree();
    };
    p.change_state_select_view_pickers = change_state_select_view_pickers;
    // The connect alert on the main window's popup.
    p.alert_normal = main_alert(form);
    p.repaint_chat_tab = [] {
        if (TNY_chat_tab* tab = main_chat_tab()) tab->VIEW_chat->refresh_validate(0);
    };
}

}  // namespace

// The same object is returned across compositions and also when nothing is composed, so a caller
// may keep the reference.
TNY_history_sync& main_history_sync() {
    return history_sync();
}

void compose_ns_connection(TFM_main& window) {
    TNY_ns_packet_object* ns = ns_client();
    TNY_trees_context* trees = main_context().trees;
    // Leaves before the release below, so without a client or a trees context an earlier
    // composition stays in place untouched.
    if (!ns || !trees) return;
    // The old set goes first: assigning new objects over it would free the old ones while
    // registered handlers still point at them.
    release_ns_connection();
    const QPointer<TFM_main> form = &window;
    // Created first because the buddy tree, the requests, the members and the results all take the
    // search by reference.
    g_owned.search = std::make_unique<TNY_person_search>(*trees);
    g_owned.buddy_tree = std::make_unique<TNY_buddy_tree>(*trees, *g_owned.search);
    g_owned.connection = std::make_unique<TNY_ns_connection>();
    g_owned.presence = std::make_unique<TNY_main_presence_view>();
    g_owned.handlers = std::make_unique<TNY_change_handlers>();
    fill_connection_calls(g_owned.connection->calls, form, *trees);
    fill_presence_calls(g_owned.presence->calls, *trees, form);
    TNY_change_handler_calls& h = g_owned.handlers->calls;
    TNY_person_search* search = g_owned.search.get();
    h.search_profiles = [search](const QString& ids) {
        search->PL_search_ps_thread(6006, true, 0, false, {}, upict_none, ids);
    };
    // Here trees is a local pointer and is captured by value; a reference to it would dangle once
    // this function returns.
    h.loading_profiles = [trees] { return trees->FC_loading_user_buddy.load(); };
    install_history_sync();
    // Has to come before bind_buddy_results, which takes the list binding made here.
    bind_buddy_list(window, *trees);
    bind_buddy_edits(*trees, g_owned.buddy_tree.get());
    g_owned.requests = std::make_unique<TNY_buddy_requests>(*trees, *g_owned.search);
    bind_buddy_requests(*trees, g_owned.requests.get(), form);
    // Takes the requests by reference, so it is created after them and freed before them.
    g_owned.members =
        std::make_unique<TNY_buddy_group_members>(*trees, *g_owned.search, *g_owned.requests);
    g_owned.results = std::make_unique<TNY_buddy_results>(*trees, *g_owned.search);
    bind_buddy_results(g_owned.results.get());
    // Installing comes last, when the call tables are filled, so that an event arriving right away
    // finds its calls set.
    g_owned.connection->install(*ns);
    g_owned.presence->install();
    g_owned.handlers->install();
    // The pointers are listed in the order of the struct's fields, so a field added there needs
    // its place here. The last one is null when the window has no buddy list.
    g_parts = {g_owned.search.get(),   g_owned.buddy_tree.get(), g_owned.connection.get(),
               g_owned.presence.get(), g_owned.handlers.get(),   g_owned.requests.get(),
               g_owned.members.get(),  g_owned.buddy_rows.get()};
}

// Can be called with nothing composed, as compose_ns_connection does the first time: each step
// tests its object, and resetting an empty pointer does nothing.
void release_ns_connection() {
    if (g_owned.connection)
        if (TNY_ns_packet_object* ns = ns_client()) g_owned.connection->release(*ns);
    if (g_owned.presence) g_owned.presence->release();
    if (g_owned.handlers) g_owned.handlers->release();
    // Emptied before anything is freed, so that ns_connection_parts does not hand out a pointer to
    // a deleted object.
    g_parts = {};
    // Both unbind steps come before the resets: the registered handlers hold raw pointers to the
    // requests and the results, and clearing the list's rows still needs the binding.
    unbind_buddy_edits();
    unbind_buddy_list();
    // Users are freed before what they refer to: the members before the requests, and the search
    // last, since the buddy tree and the others hold a reference to it.
    g_owned.handlers.reset();
    g_owned.results.reset();
    g_owned.members.reset();
    g_owned.requests.reset();
    g_owned.presence.reset();
    g_owned.connection.reset();
    g_owned.buddy_tree.reset();
    g_owned.search.reset();
}

const TNY_ns_connection_parts& ns_connection_parts() {
    // The pointers are null while nothing is composed and change with each composition, so callers
    // should read them afresh instead of storing them.
    return g_parts;
}
