// The main window's smaller call sets joined to the parts that answer them.
#include "app/main_calls_wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

#include "app/chat_tab_wiring.h"
#include "app/layout_wiring.h"
#include "app/list_rows_wiring.h"
#include "app/message_tab_wiring.h"
#include "app/phone_wiring.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dispatch/change_handlers.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/error_callbacks.h"
#include "dispatch/ns_connection.h"
#include "fetch/fetch_jobs.h"
#include "forms/scheme_form.h"
#include "graphics/picture_formats.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "localdb/db_files.h"
#include "main/main_badges.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main/own_state.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/chat_list_sorts.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_look.h"
#include "main_window/main_skin.h"
#include "messages/ns_server_cmds.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/list_lines.h"
#include "model/model_routines.h"
#include "msgbox/inout_box.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"
#include "room/collect_view.h"
#include "rows/row_frame.h"
#include "settings_ui/setup_calls.h"
#include "trees/tree_calls.h"
#include "views/chat_input.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"

namespace {

QPointer<TFM_main> g_window;

TFM_main* main_window() {
    return qobject_cast<TFM_main*>(get_main_form());
}

// The window's controls of one kind. The views and trees carry no meta-object of their own,
// so a typed findChildren would hand back every widget.
template <class T>
std::vector<T*> children_of(const QWidget& w) {
    std::vector<T*> found;
    for (QWidget* child : w.findChildren<QWidget*>())
        if (auto* c = dynamic_cast<T*>(child)) found.push_back(c);
    return found;
}

// The memo counts are refused here: the memo box counts its own.
constexpr int kFetchCountRecvMemo = 25807, kFetchCountSendMemo = 25808;
constexpr int kFetchCountLink = 25822, kRefreshUnreadCount = 99949;

void fill_buddy_view_calls(TNY_tree_window_calls& t, const QPointer<TFM_main>& form) {
    TNY_buddy_view_calls& b = t.buddy;
    b.set_item_heights = [form] {
        if (form) PL_set_height_treeviews(*form);
    };
    // The main window's list views draw their people's pictures as the trees do.
    b.set_person_drawing = [form](bool on) {
        if (form) PL_set_list_person_drawing(*form, on);
    };
    b.hide_hint = [form] {
        if (form) form->main_layout().TR_user_buddy->Hidehint(QStringLiteral("buddy_view"));
    };
    b.expand_row = [](TNY_tree_row* row, bool children) {
        TOnTreeNode* node = TNY_buddy_treeview::node_of(row);
        auto* tree = node ? dynamic_cast<TOnTreeviewWidget*>(node->Owner()) : nullptr;
        if (!tree) return;
        tree->SetExpanded(node, true);
        if (children)
            for (int i = 0; i < node->Count(); ++i) tree->SetExpanded(node->Item(i), true);
    };
    // The model's birthday refresh after each build; birthday rows are not shown in the buddy
    // tree, so it leaves the tree as it is.
    b.refresh_birthday_group = [form] {
        if (form) add_birthday_nodes(form->main_layout().TR_user_buddy, QString());
    };
    b.add_spacer_row = [form] {
        if (form) add_no_draw_treenode(form->main_layout().TR_user_buddy);
    };
    // Every buddy announced again as a watched friend.
    b.register_friends = [] {
        if (TNY_ns_packet_object* ns = ns_client()) register_friends(*ns, {}, true);
    };
    b.find_text = [form]() -> QString {
        return form ? form->main_layout().FC_find_edit->Text() : QString();
    };
    b.enable_sort_menu = [form] {
        if (form) form->main_layout().FC_buddy_sort_menu->setEnabled(true);
    };
    // A tree's wait shows as the busy pointer over it; the other controls have no wait here.
    t.wait.wait_animation = [form](const void* control, bool on) {
        if (!form) return;
        TNY_main_layout& m = form->main_layout();
        TNY_trees_context* trees = main_context().trees;
        TOnTreeviewWidget* tree = nullptr;
        if (trees && control == trees->buddy_view) tree = m.TR_user_buddy;
        if (trees && control == trees->search_view) tree = m.TR_user_search;
        if (!tree) return;
        if (on)
            tree->setCursor(Qt::BusyCursor);
        else
            tree->unsetCursor();
    };
    t.notice.show_notice = [form](const QString& text, const QString& title, int ms) {
        if (form) display_hint(form, text, title, ms, {});
    };
    t.notice.hide_notice = [] { hide_hint(false); };
}

// The list views' top buttons cleared and their kinds set, once per window.
void init_view_lists(TFM_main& w) {
    if (w.property("view_lists_done").toBool()) return;
    w.setProperty("view_lists_done", true);
    const auto view = [&w](const char* name) {
        return dynamic_cast<TOnChatView*>(w.findChild<QWidget*>(QString::fromLatin1(name)));
    };
    for (const char* name :
         {"VIEW_chat_list", "VIEW_recv_msg_list", "VIEW_unread_msg_list", "VIEW_send_msg_list",
          "VIEW_send_msg_res_list", "VIEW_link_list", "VIEW_noti_all", "VIEW_addr_list"})
        if (TOnChatView* v = view(name)) v->TopButtons.ClearButtons();
    if (TOnChatView* v = view("VIEW_chat_list")) v->UseViewListKind = ruvkChatList;
    for (const char* name : {"VIEW_recv_msg_noti_list", "VIEW_unread_msg_list",
                             "VIEW_send_msg_list", "VIEW_send_msg_res_list"})
        if (TOnChatView* v = view(name)) v->UseViewListKind = ruvkMsgList;
    // The memo lists' row buttons come back after the clear.
    if (TNY_message_tab* tab = main_message_tab()) tab->PL_add_memo_line_buttons();
}

// The pointer over the list views, the room trees and the panels goes to the main window's
// list hover, which brings the function bar at their top, as the person trees' hover does.
class TListHover : public QObject {
public:
    explicit TListHover(TFM_main& w) : QObject(&w), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove)
            if (auto* list = qobject_cast<QWidget*>(watched))
                w_.layout_events().PL_show_list_hover(
                    list, static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    }

private:
    TFM_main& w_;
};

void install_list_hover(TFM_main& w) {
    if (w.property("list_hover_done").toBool()) return;
    w.setProperty("list_hover_done", true);
    auto* hover = new TListHover(w);
    for (const char* name :
         {"PA_buddy", "PA_chat_view", "PA_inout_view", "PA_buddy_find", "VIEW_chat_list",
          "VIEW_recv_msg_list", "VIEW_recv_msg_im_list", "VIEW_recv_msg_bl_list",
          "VIEW_recv_msg_noti_list", "VIEW_unread_msg_list", "VIEW_send_msg_list",
          "VIEW_send_msg_res_list", "VIEW_link_list", "VIEW_noti_all", "VIEW_noti_part",
          "TR_chat_list", "TR_open_chat_list", "TR_agile_chat_list"})
        for (QWidget* list : w.findChildren<QWidget*>(QString::fromLatin1(name))) {
            list->setMouseTracking(true);
            list->installEventFilter(hover);
        }
}

// The own-state button shows the picture of the state.
void set_state_button(TFM_main& w, int state) {
    QString file;
    PL_get_state_filename(state, file);
    if (file.isEmpty()) return;
    // The own picture on the function bar carries the same mark on its corner.
    if (auto* profile = w.findChild<TOnGraphicButton*>(QStringLiteral("BTN_profile"))) {
        profile->StateFile = skin_image(file);
        profile->update();
    }
    auto* button = w.findChild<TOnGraphicButton*>(QStringLiteral("BTN_self_state"));
    if (!button) return;
    button->SetBitmapFile(skin_image(file));
    button->raise();
    button->update();
}

// A resize of the chat pane's transcript panel takes the line-action and reaction bars down:
// they stood at a line that has moved (PA_tab_right_chat_viewResize).
class TChatViewResize : public QObject {
public:
    TChatViewResize(TNY_chat_tab& tab, QObject* owner) : QObject(owner), tab_(&tab) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && tab_)
            for (QWidget* bar : {tab_->PA_more, tab_->PA_reaction})
                if (bar) bar->hide();
        return false;
    }

private:
    QPointer<TNY_chat_tab> tab_;
};

}  // namespace

void PL_fetch_count_read_data_completed(TNY_fetch_packet_object* client) {
    if (!client) return;
    client->Position = QStringLiteral("FL_fetch.sqlResult.List.LockList");
    const int rows = client->sqlResult.Count();
    const TNY_dadi_fetch_fields* last = rows > 0 ? client->sqlResult.GetFields(rows - 1) : nullptr;
    const int count = last ? last->FieldInteger(QStringLiteral("count")) : 0;
    if (client->command != kFetchCountLink || config()->Env_use_save_server_alert) return;
    const bool new_only = client->NewOnlyData;
    // The counters belong to the main thread: the fetch thread hands the count over.
    queue_to_main_thread([count, new_only] {
        TUnReadCountRecord& unread = unread_counts();
        unread.msg_link_change = false;
        add_log(QStringLiteral("[FETCH COUNT] self_unread_rec.msg_count=%1 , read_count=%2")
                    .arg(unread.link_count)
                    .arg(count),
                3);
        if (count != unread.link_count && new_only) unread.msg_link_change = true;
        unread.link_count = count;
        PG_push_work_message(kRefreshUnreadCount, nullptr, QStringLiteral("LINK"));
    });
}

void PL_start_fetch_thread(int command, const QStringList* params, bool new_only) {
    if (command == kFetchCountRecvMemo || command == kFetchCountSendMemo) return;
    auto job = std::make_unique<TNY_fetch_thread>(QStringLiteral("PL_start_fetch_thread"));
    TNY_fetch_packet_object& client = job->client();
    client.command = command;
    client.set_user_id(own_user_id());
    client.OnError = dispatch_calls().fetch_error;
    client.CallbackErrorEvent = dispatch_calls().network_error;
    client.sqlDBKind = server_db_kind();
    client.UseAllRead = false;
    client.Query_select = &link_connection();
    client.NewOnlyData = new_only;
    client.sqlParams = params ? *params : QStringList{QString(17, u'0')};
    client.OnReadDataCompleted = PL_fetch_count_read_data_completed;
    TNY_fetch_thread::Start(std::move(job));
}

namespace {

void start_fetch_thread(int command) {
    PL_start_fetch_thread(command, nullptr, false);
}

}  // namespace

void install_main_window_calls() {
    TNY_main_context& c = main_context();
    c.start.enable_login_ctrls = [](bool on) {
        if (TFM_main* w = main_window())
            w->login().PL_enable_login_ctrls(on, QStringLiteral("start"));
    };
    c.layout.change_tab = [](int tab) {
        if (TFM_main* w = main_window()) change_main_tab(*w, tab);
    };
    install_chat_list_sorts();
    // A file line's picture on its room's row of the chat list, from the line's hex thumbnail.
    TNY_list_line_calls rows = list_line_calls();
    rows.gfx_hex_image_to_bitmap_stream = [](const QString& hex, QByteArray* stream) {
        TRect size;
        gfx_hex_image_to_bitmap_stream(stream, hex, &size);
        return QSize(size.Width(), size.Height());
    };
    set_list_line_calls(rows);
}

void compose_main_calls(TFM_main& window) {
    g_window = &window;
    const QPointer<TFM_main> form(&window);
    // A file the desktop could not open (no program for its kind) is said over the window the
    // user opened it from.
    set_shell_open_failure([form](const QString& path) {
        QWidget* at = QApplication::activeWindow();
        if (!at) at = form;
        dialog_notice(at, fill_text_argument(dictionary_text(91717), QFileInfo(path).fileName()),
                      3000, uni_error);
    });
    // A deleted user's rows are marked with the buddy tree's mouse-move handler taken off, so
    // no move handles a row while it changes; it is put back after.
    server_cmd_calls().tree_mouse_move =
        [form, kept = std::make_shared<TOnTreeviewWidget::TMouseEvent>()](bool attached) {
            TOnTreeviewWidget* tree = form ? form->main_layout().TR_user_buddy : nullptr;
            if (!tree) return;
            if (!attached) {
                if (tree->OnMouseMove) *kept = std::exchange(tree->OnMouseMove, nullptr);
            } else if (*kept) {
                tree->OnMouseMove = std::exchange(*kept, nullptr);
            }
        };
    if (TNY_trees_context* trees = main_context().trees) fill_buddy_view_calls(trees->calls, form);
    window.main_layout().calls.init_view_lists = [form] {
        if (form) init_view_lists(*form);
    };
    window.main_layout().calls.apply_view_list_options = [form](bool hide, bool right_time) {
        if (form) PL_apply_view_list_options(*form, hide, right_time);
    };
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->PA_tab_right_chat_view)
        tab->PA_tab_right_chat_view->installEventFilter(
            new TChatViewResize(*tab, tab->PA_tab_right_chat_view));
    window.login().calls.close_mention = [] {
        if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->input) tab->input->PL_close_mention();
    };
    TNY_own_state_calls own;
    own.set_state_button = [form](int state) {
        if (form) set_state_button(*form, state);
    };
    own.clear_offline_login = [form] {
        if (form && form->login().CB_offline_login)
            form->login().CB_offline_login->setChecked(false);
    };
    set_own_state_calls(own);
    if (TNY_ns_connection* connection = ns_connection_parts().connection) {
        TNY_ns_connection_calls& n = connection->calls;
        n.enable_frame_controls = [form](bool enable) {
            if (form && form->Skin_form) form->Skin_form->EnableControls(enable);
        };
        // Built while the frame is still disabled, so the rows exist before the main card shows.
        n.build_tab_bars = [form] {
            if (form) build_tab_bars(form->main_layout());
        };
        // After the telephone monitoring the dispatch set: the scroll bars.
        n.start_monitors = [form, phone = n.start_monitors.function()] {
            if (phone) phone();
            if (form) PL_apply_scrollbars(*form);
        };
        n.apply_main_panels = [form] {
            if (form) form->menus().PL_apply_main_panels();
        };
        n.init_state_button = [form] {
            if (form) set_state_button(*form, 0);
        };
        // Brought up without taking the focus from what the user is typing in.
        n.activate_main = [form] {
            if (form) form->ActivateForm();
        };
        // The part of the first connect's set-up that waits for the main screen's next tick.
        n.finish_main_screen = [form] {
            if (!form) return;
            PL_reposition_more_btn(*form);
            form->login().FC_work_buddy = true;
            if (form->Skin_form) form->Skin_form->EnableControls(true);
            const auto c = config();
            if (prog_opt().opt_no_visible_top_contacts && c->Env_use_contacts_tab)
                form->main_layout().tabs().PL_click_btn_top_org();
            if (c->Env_use_auto_run_postit) (void)form->menus().PM_postitClick();
        };
    }
    TNY_room_add_calls adds = room_add_calls();
    adds.ns_reconnecting = [] {
        const TNY_ns_packet_object* ns = ns_client();
        return ns && ns->reconnecting();
    };
    set_room_add_calls(adds);
    TNY_login_calls& login = window.login().calls;
    login.display_hint = [form](const QString& text, const QString& title, int ms) {
        if (form) display_hint(form, text, title, ms, {});
    };
    login.hide_hint = [] { hide_hint(false); };
    dispatch_calls().start_fetch_thread = start_fetch_thread;
    TNY_setup_calls setup = setup_calls();
    // The profile page: the own entry, the person server asked when the lists lack it.
    setup.own_contact = [](const QString& user_id, TNY_setup_profile& profile) {
        const TNY_contacts_item* own = program_contact_of_id(user_id, true);
        if (!own) return false;
        profile.alias = own->user_aliasname;
        profile.company = own->user_comp_name;
        profile.mobile = own->user_tel_mobile;
        profile.fax = own->user_tel_fax;
        profile.email = own->user_email;
        profile.work_status = own->user_work_status;
        profile.working_time_view_opt = own->working_time_view_opt;
        profile.ipphone = own->user_tel_ipphone;
        profile.ipphone_dbgroup = own->user_ipphone_dbgroup;
        profile.picture_pos = own->user_picture_pos;
        return true;
    };
    setup.show_dummy_form = [](bool focus) { show_dummy_form(focus); };
    set_setup_calls(setup);
    // A failed request leaves no wait of the open collection window's lists running (they read
    // the room's local cache and show no wait of their own at present).
    error_window_calls().release_collection_view = [] {
        if (TFM_collect_view* view = collect_view_form()) {
            if (view->VIEW_collect) view->VIEW_collect->StopAni();
            if (view->VIEW_collect_line) view->VIEW_collect_line->StopAni();
        }
    };
    error_window_calls().release_msgbox = [](bool) {
        if (TFM_inout_box* box = inout_box()) {
            box->setEnabled(true);
            if (box->TR_msg_list) box->TR_msg_list->StopAni();
        }
    };
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers) {
        TNY_change_handler_calls& h = handlers->calls;
        // No count bar in this build: the count list is kept, nothing is laid out.
        h.rebuild_count_buttons = [](bool) {};
        // The window has no top chat button; the function bar's chat button takes its badge
        // from the unread counts (PL_sync_chat_btn).
        h.set_chat_badge = [](int) { return false; };
        h.count_panel_has_height = [] { return false; };
        h.hide_hint = [] { hide_hint(false); };
        h.select_first_buddy_row = [form] {
            TOnTreeviewWidget* tree = form ? form->main_layout().TR_user_buddy : nullptr;
            TOnTreeNode* first = tree ? tree->Items.GetFirstNode() : nullptr;
            if (!first) return false;
            tree->SetSelectedNode(first);
            return true;
        };
        // The server's totals reach the badges and the urgent banner.
        h.refresh_unread_counts = [form] {
            if (form) form->badges().PL_refresh_unread_count();
        };
    }
    window.menus().calls.apply_view_options = [form] {
        if (!form) return;
        const auto c = config();
        for (TOnTreeviewWidget* tree : children_of<TOnTreeviewWidget>(*form)) {
            tree->UseGroupHint = c->Env_main_use_hint;
            tree->UseButtonArea = c->Env_main_use_button_area;
            tree->update();
        }
    };
    install_list_hover(window);
    install_list_rows_wiring(window);
    window.layout_events().calls.list_hover = [](QWidget*, const QPoint&) {
        // The lists show their rows' buttons under the pointer themselves.
    };
    window.layout_events().calls.inout_box_line_count = [](int lines) {
        if (TFM_inout_box* box = inout_box()) box->PL_apply_list_height(lines);
    };
}

void release_main_calls() {
    TFM_main* w = g_window;
    g_window = nullptr;
    set_shell_open_failure({});
    if (TNY_trees_context* trees = main_context().trees) {
        trees->calls.buddy.set_item_heights = nullptr;
        trees->calls.buddy.set_person_drawing = nullptr;
        trees->calls.buddy.hide_hint = nullptr;
        trees->calls.buddy.expand_row = nullptr;
        trees->calls.buddy.add_spacer_row = nullptr;
        trees->calls.buddy.refresh_birthday_group = nullptr;
        trees->calls.buddy.register_friends = nullptr;
        trees->calls.buddy.find_text = nullptr;
        trees->calls.buddy.enable_sort_menu = nullptr;
        trees->calls.wait = {};
        trees->calls.notice.show_notice = nullptr;
        trees->calls.notice.hide_notice = nullptr;
    }
    server_cmd_calls().tree_mouse_move = nullptr;
    set_own_state_calls({});
    TNY_room_add_calls adds = room_add_calls();
    adds.ns_reconnecting = nullptr;
    set_room_add_calls(adds);
    dispatch_calls().start_fetch_thread = nullptr;
    TNY_setup_calls setup = setup_calls();
    setup.own_contact = nullptr;
    setup.show_dummy_form = nullptr;
    set_setup_calls(setup);
    error_window_calls().release_msgbox = nullptr;
    error_window_calls().release_collection_view = nullptr;
    if (!w) return;
    w->main_layout().calls.init_view_lists = nullptr;
    w->main_layout().calls.apply_view_list_options = nullptr;
    w->login().calls.display_hint = nullptr;
    w->login().calls.hide_hint = nullptr;
    w->menus().calls.apply_view_options = nullptr;
    w->layout_events().calls.list_hover = nullptr;
    w->layout_events().calls.inout_box_line_count = nullptr;
}
