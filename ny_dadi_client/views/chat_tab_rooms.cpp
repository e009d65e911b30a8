// TNY_chat_tab: the three room trees - pages from the query server, one room's row, the
// search, and the mouse and key handlers; a row's click loads its room into the chat pane.
#include <QApplication>
#include <QCursor>
#include <QLabel>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dispatch/error_callbacks.h"
#include "edits/on_chat_rich_edit.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "graphics/canvas.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "model/work_records.h"
#include "rows/chat_list_rows.h"
#include "views/chat_input.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "views/chat_tab_fetch.h"

namespace {

constexpr int kPageRows = 20;
constexpr int kArrowGapMs = 500;

const char* true_false(bool on) {
    return on ? "True" : "False";
}

bool is_open_command(int c) {
    return c == 33014 || c == 33038 || c == 33061;
}
bool is_agile_command(int c) {
    return c == 33015 || c == 33039;
}

TNY_chatlist_item* row_of(TOnTreeNode* node) {
    return node ? node->DataAs<TNY_chatlist_item>() : nullptr;
}

QString row_key(const TNY_chatlist_item* item) {
    return item && item->Flineinfo ? item->Flineinfo->Linekey : QString();
}

}  // namespace

std::unique_ptr<TNY_fetch_packet_object> new_tab_fetch(int command) {
    auto f = std::make_unique<TNY_fetch_packet_object>();
    f->command = command;
    f->set_user_id(own_user_id());
    f->sqlDBKind = server_db_kind();
    f->CallbackErrorEvent = PL_callback_network_error;
    f->OnError = [](TNY_fetch_packet_object* s, const QString& data, int position) {
        PL_error_packet_object(s, data, TNY_error_position(position));
    };
    return f;
}

TNY_chat_room_list& TNY_chat_tab::list_of(const TOnTreeviewWidget* tree) const {
    if (tree == TR_open_chat_list) return chat_room_list_open();
    if (tree == TR_agile_chat_list) return chat_room_list_agile();
    return chat_room_list_main();
}

// ---- pages ------------------------------------------------------------------------------------

void TNY_chat_tab::PL_view_chat_collect_fetch(bool all_read, bool force_add) {
    TOnTreeviewWidget* tree = FC_current_treeview;
    int command = 0;
    QStringList params;
    if (tree == TR_chat_list || tree == TR_open_chat_list) {
        command = tree == TR_chat_list ? 33060 : 33061;
        params = chat_room_list_page_params(tree->Items.Count(), tree->FViewOutRoom,
                                            tree->FOrderType != 0);
    } else if (tree == TR_agile_chat_list) {
        command = 33015;
    } else {
        return;
    }
    auto f = new_tab_fetch(command);
    if (all_read)
        tree->FSyncData = true;
    else
        FC_loading = true;
    f->sqlParams = params;
    f->OnAfterReadEvent = [this](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                                 const QString& ids) {
        PL_view_chat_collect_fetch_after_read(s, ids);
    };
    f->OnReadDataCompleted = [this](TNY_fetch_packet_object* s) {
        PL_view_chat_collect_read_data_completed(s);
    };
    f->TreeView = static_cast<TOnTreeview*>(tree);
    f->sqlOrder.clear();
    f->UseAllRead = all_read;
    f->ForceAddTreeNode = force_add;
    QPointer<TOnTreeviewWidget> guard(tree);
    f->Execute();
    f.reset();
    FC_loading = false;
    if (guard) guard->FSyncData = false;
}

void TNY_chat_tab::PL_view_chat_collect_fetch_after_read(TNY_fetch_packet_object* p,
                                                         const QString& user_ids) {
    if (!p || is_program_close()) return;
    if (calls.search_ps_wait && !user_ids.isEmpty()) calls.search_ps_wait(user_ids);
    const int c = p->command;
    const bool open = is_open_command(c);
    const bool agile = is_agile_command(c);
    TNY_chat_room_list& list = open    ? chat_room_list_open()
                               : agile ? chat_room_list_agile()
                                       : chat_room_list_main();
    list.Forder_kind = p->sqlOrder;
    auto* tree = static_cast<TOnTreeview*>(p->TreeView.load());
    const QString own = own_user_id();
    const QString self_key = make_room_key(false, own + u'|' + own, u'|', true);
    bool add_to_view = true;
    // The rows stay the packet's for the walk: the list's rooms are made from copies.
    for (int i = 0; i < p->sqlResult.Count(); ++i) {
        if (is_logouting()) break;
        if (c != 33015 && (i >= kPageRows || p->UseAllRead) && !p->ForceAddTreeNode)
            add_to_view = false;
        const TNY_dadi_fetch_fields* row = p->sqlResult.GetFields(i);
        TNY_chat_room_item* room = list.create_room_item(add_to_view ? utnck_add : utnck_none, *row,
                                                         0, false, open, agile, false, add_to_view);
        if (room) {
            if (tree) tree->FLastLineKey = room->Flast_line_key;
            const bool alone = room->Fattend_ids == own;
            if (!alone || room->room_key() == self_key) {
                const auto& names = chat_window_calls().main.get_username;
                room->Froom_members =
                    names ? names(room->Fattend_ids_noself)
                          : get_user_names_of_ids(0, room->Fattend_ids_noself, u',', false, {}, 0);
            }
            push_db_send_data(TNY_db_send_data::of_room(kChatListSaveRow, *room));
            if (c == 25855 && room->Fnew_count > 0) room->Freaded_svr_data = false;
        }
        // The window stays responsive between rows; FC_loading keeps clicks out meanwhile.
        QApplication::processEvents();
    }
}

void TNY_chat_tab::PL_view_chat_collect_read_data_completed(TNY_fetch_packet_object* p) {
    if (!p) return;
    auto* t = static_cast<TOnTreeview*>(p->TreeView.load());
    if (!t) return;
    const int n = p->RecordCount;
    const int c = p->command;
    if (!t->FFirstReadData) t->FFirstReadData = n > 0 && c != 25855;
    if (!t->FLastReadData || t->FReloadData) {
        t->FLastReadData = n < kPageRows;
        if (p->UseAllRead || t->FLastReadData) {
            t->FLastReadData = true;
            t->FReloadData = false;
        }
    }
    const auto page_end = [&](TOnTreeviewWidget* tree, QLabel* panel) {
        if (p->UseAllRead) return;
        // Paging stays wired only while more pages may exist.
        if (n > 0) {
            if (t->FLastReadData)
                tree->OnReadData = {};
            else
                tree->OnReadData = [this](TOnTreeviewWidget* w) { TR_chat_listOnReadData(w); };
            set_empty_panel(panel, tree, false, 0);
        } else {
            tree->OnReadData = {};
            if (tree->Items.Count() == 0) set_empty_panel(panel, tree, true, 8000253);
        }
    };
    if (c == 33037 || c == 33060) {
        page_end(TR_chat_list, PA_chat_view);
    } else if (c == 33015) {
        if (n == 0 && !FC_background) {
            set_empty_panel(PA_agile_chat, TR_agile_chat_list, true, 8000252);
            return;
        }
        if (TR_agile_chat_list->Items.Count() > 0) {
            set_empty_panel(PA_agile_chat, TR_agile_chat_list, false, 0);
            for (TOnTreeNode* node : TR_agile_chat_list->Items.Nodes())
                if (node->HasChildren()) node->SetExpanded(true);
        }
    } else if (c == 33038 || c == 33061) {
        page_end(TR_open_chat_list, PA_open_chat);
    }
}

void TNY_chat_tab::set_empty_panel(QLabel* panel, TOnTreeviewWidget* tree, bool show, int text) {
    if (show) {
        panel->setText(dictionary_text(text));
        tree->hide();
        // The list's bar goes with it: a hidden list no longer measures its rows for the bar.
        if (TOnScrollBar* bar = tree->VScrollBar()) bar->hide();
        panel->show();
    } else {
        panel->hide();
        tree->show();
        tree->RefreshScrollbar();
    }
}

void TNY_chat_tab::TR_chat_listOnReadData(TOnTreeviewWidget* tree) {
    if (FC_loading) return;
    FC_current_treeview = tree;
    PL_view_chat_collect_fetch(false, false);
}

bool TNY_chat_tab::PL_run_view_chat_collect(bool gubun, bool new_read, bool all_read) {
    (void)all_read;
    // The room trees carry the read marks of the list they show.
    TOnTreeviewWidget* t = FC_current_treeview ? FC_current_treeview : TR_chat_list;
    const int lines = t->Items.Count();
    add_log(
        QStringLiteral("[PL_run_view_chat_collect] VIEW_chat_list.FirstReadData=%1, "
                       "VIEW_chat_list.LastReadData=%2, AnewRead=%3, "
                       "VIEW_chat_list.LineCount=%4")
            .arg(true_false(t->FFirstReadData), true_false(t->FLastReadData), true_false(new_read))
            .arg(lines),
        3);
    const bool due = gubun ? (t->FFirstReadData || lines == 0)
                           : !(t->FFirstReadData && t->FLastReadData && lines > 0 && !new_read);
    if (!due) return false;
    t->FLastReadData = false;
    FC_current_treeview = t;
    PL_view_chat_collect_fetch(false, false);
    return true;
}

TNY_chat_room_item* TNY_chat_tab::PL_select_chat_collect_room_key(const QString& room_key,
                                                                  const QString& type) {
    if (type == u"agile") {
        // The agile list is read whole: a room not yet there comes with the list's first read.
        if (!TR_agile_chat_list->FFirstReadData) {
            TOnTreeviewWidget* before = FC_current_treeview;
            FC_current_treeview = TR_agile_chat_list;
            TR_agile_chat_list->FReloadData = true;
            PL_view_chat_collect_fetch(false, false);
            FC_current_treeview = before;
        }
        return chat_room_list_agile().get_chat_item_in_chattingroom(room_key);
    }
    const bool open = type == u"open";
    TNY_chat_room_list& list = open ? chat_room_list_open() : chat_room_list_main();
    auto f = new_tab_fetch(open ? 33017 : 25820);
    f->sqlParams = QStringList{room_key};
    f->UseAllRead = true;
    TNY_chat_room_item* room = nullptr;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                              const QString&) {
        if (s->sqlResult.Count() == 0) return;
        room = list.create_room_item(utnck_insert, *s->sqlResult.GetFields(0), 0, false, open,
                                     false, false, true);
        if (FC_current_treeview == TR_open_chat_list && TR_open_chat_list->isHidden())
            set_empty_panel(PA_open_chat, TR_open_chat_list, false, 0);
    };
    f->Execute();
    if (open) PL_tr_chat_item_sort(TR_open_chat_list, true);
    return room;
}

// ---- search -----------------------------------------------------------------------------------

void TNY_chat_tab::PL_set_chat_list_visible(bool visible, const QString& picture,
                                            const QString& text) {
    (void)picture;
    TOnTreeviewWidget* tree = FC_current_treeview ? FC_current_treeview : TR_chat_list;
    QLabel* panel = tree == TR_open_chat_list    ? PA_open_chat
                    : tree == TR_agile_chat_list ? PA_agile_chat
                                                 : PA_chat_view;
    panel->setText(text);
    tree->setVisible(visible);
    panel->setVisible(!visible);
    if (visible)
        tree->RefreshScrollbar();
    else if (TOnScrollBar* bar = tree->VScrollBar())
        bar->hide();
}

void TNY_chat_tab::PL_view_chat_collect_find(const QString& text, TOnTreeviewWidget* tree) {
    const auto log_find = [&] {
        add_log(QStringLiteral("[view_chat_list_find-find_data] ") + text, 0);
    };
    if (tree == TR_chat_list || tree == TR_open_chat_list) {
        const bool open = tree == TR_open_chat_list;
        TNY_chat_room_list& list = list_of(tree);
        (open ? FC_open_find_text : FC_chat_find_text) = text;
        tree->OnReadData = {};
        FC_current_treeview = tree;
        if (!text.isEmpty()) {
            (open ? FC_open_find : FC_chat_find) = true;
            tree->FReloadData = false;
            log_find();
            const QString keys =
                open ? list.find_room_list(text, false, false)
                     : list.find_room_list(text, tree->FViewOutRoom, text == own_user_name());
            if (!keys.isEmpty()) {
                list.view_data(keys, open ? QStringLiteral("open") : QStringLiteral("chat"),
                               text == own_user_name(), true, 0);
                PL_set_chat_list_visible(true, {}, {});
                tree->OnReadData = [this](TOnTreeviewWidget* w) { TR_chat_listOnReadData(w); };
            } else {
                list.view_data({}, {}, false, true, 0);
                PL_set_chat_list_visible(false, {}, dictionary_text(99020));
            }
            PL_tr_chat_item_sort(tree, true);
            return;
        }
        (open ? FC_open_find : FC_chat_find) = false;
        list.view_data({}, {}, false, true, 0);
        tree->FReloadData = true;
        list.clear_finded({});
        PL_view_chat_collect_fetch(false, false);
        // The first empty search after login also asks for the whole list in the background.
        if (!tree->FLoginData) {
            tree->FLoginData = true;
            if (calls.queue_list_job) calls.queue_list_job(open ? 100631 : 100630);
        }
        if (!tree->FLastReadData)
            tree->OnReadData = [this](TOnTreeviewWidget* w) { TR_chat_listOnReadData(w); };
        if (open) PL_tr_chat_item_sort(tree, true);
        return;
    }
    if (tree != TR_agile_chat_list) return;
    if (!text.isEmpty()) FC_agile_find = true;
    FC_agile_find_text = text;
    if (!tree->FFirstReadData) {
        add_log(QStringLiteral("[view_chat_list_find-PL_view_chat_collect] ") + text, 0);
        QPointer<TNY_chat_tab> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self) return;
                self->FC_current_treeview = self->TR_agile_chat_list;
                self->PL_view_chat_collect_fetch(false, false);
            },
            Qt::QueuedConnection);
        return;
    }
    log_find();
    FC_current_treeview = tree;
    if (chat_room_list_agile().find_agile_data(text, QStringLiteral("agile")))
        PL_set_chat_list_visible(true, {}, {});
    else
        PL_set_chat_list_visible(false, {}, dictionary_text(99020));
    for (TOnTreeNode* node : tree->Items.Nodes())
        if (node->HasChildren()) node->SetExpanded(true);
    tree->SetTopUnits(0);
    PL_tr_chat_item_sort_agile(tree, true);
}

// ---- clicks and keys --------------------------------------------------------------------------

void TNY_chat_tab::TR_chat_listClick(TOnTreeviewWidget* tree) {
    if (FC_loading || is_logouting()) return;
    TOnTreeNode* node = tree->Selected();
    TNY_chatlist_item* item = row_of(node);
    if (!item) return;
    // A board's folder row opens and closes also where no chat pane shows the rooms.
    if (item->Fgroup && !FC_select_tab_room_var.loading_data) {
        tree->SetExpanded(node, !node->Expanded());
        return;
    }
    if (calls.use_right && !calls.use_right()) return;
    if (VIEW_chat->IsFileWork()) {
        if (calls.display_hint)
            calls.display_hint(dictionary_text(91607), dictionary_text(91739), 3000);
        return;
    }
    FC_loading = true;
    TNY_chat_room_list& list = list_of(tree);
    ED_chat->clear();
    struct Finally {
        TNY_chat_tab* tab;
        ~Finally() {
            tab->FC_loading = false;
            tab->VIEW_chat->refresh_all();
            add_log(QStringLiteral("open_chat - end"), 3);
        }
    } finally{this};
    if (FC_select_tab_room_var.loading_data) {
        // A history read still runs: the selection goes back to the row being shown.
        if (FC_selected_chat_line_info)
            for (TOnTreeNode* n : tree->Items.Nodes())
                if (TNY_chatlist_item* r = row_of(n);
                    r && r->Flineinfo == FC_selected_chat_line_info)
                    tree->SetSelectedNode(n);
        add_log(QStringLiteral("[VIEW_chat_listClick] Data is loading..."), 3);
        return;
    }
    FC_selected_chat_line_info = item->Flineinfo;
    TNY_chat_room_item* previous = chat_tab_room;
    const QString previous_key = previous ? previous->room_key() : QString();
    chat_tab_room = list.get_chat_item_in_chattingroom(row_key(item));
    if (!chat_tab_room) return;
    if (chat_tab_room->Fchat_gubun == u"agile" && chat_tab_room->Froom_state == u"N") {
        PA_tab_right_chat_empty->setText(dictionary_text(8000549));
        PA_tab_right_chat_empty->show();
        PA_tab_right_chat_form->hide();
        if (previous && previous->FMainForm == FMainForm) previous->FMainForm = nullptr;
        chat_tab_room = nullptr;
        return;
    }
    add_log(QStringLiteral("open_chat - start"), 3);
    if (item->Flineinfo) chat_tab_room->disconnect_database();
    if (chat_tab_room->room_key() == previous_key && !FC_use_goto_final_work &&
        VIEW_chat->LineCount() > 0) {
        show_chat_pane();
        PA_tab_right_chat_empty->hide();
        PL_setup_chat_form_at_right();
        return;
    }
    load_room_into_tab(chat_tab_room, previous);
}

void TNY_chat_tab::load_room_into_tab(TNY_chat_room_item* room, TNY_chat_room_item* previous) {
    if (sender) sender->reset_room();
    if (input) input->reset_room();
    const auto c = config();
    const QString own = own_user_id();
    BTN_emo->setVisible(c->Env_send_chat_yes);
    BTN_font->setVisible(c->Env_send_chat_yes);
    BTN_file->setVisible(c->Env_send_file_yes);
    BTN_capture->setVisible(c->Env_user_capture);
    BTN_schedule->setVisible(FC_current_treeview != TR_open_chat_list && c->Env_visible_schedule);
    BTN_remote_pc->setVisible(room->Froom_type == 1 && c->Env_send_remote_yes &&
                              room->Fattend_ids_noself != own);
    BTN_workcard->setVisible(FC_current_treeview == TR_agile_chat_list);
    BTN_workdoc->setVisible(FC_current_treeview == TR_agile_chat_list);
    BTN_text_trans_ai->setVisible(c->Env_ai_chat_trans_send);
    BTN_nudge->setVisible(c->Env_user_nudge);
    BTN_zoom->setVisible(c->Env_use_zoom);
    BTN_conference->setVisible(!c->Env_tandrel_con_join_url.isEmpty() && c->Env_tandrel_con_use);
    BTN_text_trans->hide();
    BTN_save->hide();
    BTN_emoji->hide();
    if (const auto& enable = chat_window_calls().main.remote_btn_enable) enable(true);

    if (previous && previous->FMainForm == FMainForm) previous->FMainForm = nullptr;
    room->FMainForm = FMainForm;
    VIEW_chat->hide_notify(false);
    VIEW_chat->clear_all(true);
    VIEW_chat->set_CachePath(room->Froom_cache_dir);
    ED_chat->cachePath = room->Froom_cache_clip_dir;
    PL_setup_chat_form_at_right();
    PL_display_attended_users_at_chat_tab();

    FC_vacation_line = FC_offline_line = false;
    // The bar answered a line of the room that went.
    BTN_chat_recommend_closeClick();
    FC_recommend_linekey.clear();
    PA_chat_notice->hide();
    FC_notice_line.reset();
    VIEW_chat->NoticeVisible = false;
    PA_tab_right_chat_reply->hide();
    FC_reply_line.reset();
    PA_more->hide();
    PA_reaction->hide();
    BTN_capture->setEnabled(true);
    LA_typing->clear();
    if (FC_chat_search) BTN_chat_srh_closeClick();
    FC_select_tab_room_var.room_key = room->room_key();
    FC_select_tab_room_var.typing = FC_select_tab_room_var.chatbot = false;
    clear_chat_tab_view_record(FC_select_tab_room_var);
    if (calls.room_enabled_check) calls.room_enabled_check(room);
    BTN_chat_top_alert->setProperty("pressed", room->FNoUseAlertPopup);
    BTN_chat_top_alert->Setdown(room->FNoUseAlertPopup);
    VIEW_chat->FirstReadData = false;
    PL_reposition_right_chat_title();

    add_log(QStringLiteral("open_chat - history start"), 3);
    PL_view_chat_history_all(100001, FMainForm, {}, true, true, room);
    add_log(QStringLiteral("open_chat - history end"), 3);
    // The read may have pumped events: the shown room is what counts from here.
    room = chat_tab_room;
    if (!room) return;
    if (calls.remove_popup) calls.remove_popup(room->room_key());
    update_config([&](TNY_dadi_config& cfg) { cfg.Env_auto_visible_final_key = room->room_key(); });
    if (room == last_alerted_room()) {
        if (calls.stop_flash) calls.stop_flash();
    } else if (room->Froom_type == 1) {
        const QStringList ids = room->Fattend_ids.split(u'|', Qt::SkipEmptyParts);
        if (ids.size() == 2 && room->Fattend_ids_noself != own)
            if (const auto& lookup = chat_window_calls().main.get_contacts_item_userid)
                lookup(room->Fattend_ids_noself, true);
    }
    show_chat_pane();
    PA_tab_right_chat_empty->hide();
    PL_send_unread_at_chat_tab();
    add_log(QStringLiteral("open_chat - notice_check start"), 3);
    if (calls.check_room_notice) calls.check_room_notice();
    add_log(QStringLiteral("open_chat - notice_check end"), 3);
}

void TNY_chat_tab::show_chat_pane() {
    const bool was_hidden = PA_tab_right_chat_form->isHidden();
    PA_tab_right_chat_form->show();
    if (was_hidden) PL_send_unread_at_chat_tab();
}

TNY_chat_room_item* TNY_chat_tab::selected_row_room() {
    TOnTreeviewWidget* tree = FC_current_treeview;
    TNY_chatlist_item* item = tree ? row_of(tree->Selected()) : nullptr;
    if (!item || item->Fgroup) return nullptr;
    return list_of(tree).get_chat_item_in_chattingroom(row_key(item));
}

void TNY_chat_tab::TR_chat_listDblClick(TOnTreeviewWidget* tree) {
    if (is_logouting()) return;
    TNY_chatlist_item* item = row_of(tree->Selected());
    if (!item || item->Fgroup) return;
    try {
        TNY_chat_room_item* room = list_of(tree).get_chat_item_in_chattingroom(row_key(item));
        if (!room) return;
        if (room->Fchat_gubun == u"agile" && room->Froom_state == u"N") {
            if (calls.display_hint)
                calls.display_hint(dictionary_text(8000549), dictionary_text(91739), 3000);
            return;
        }
        if (calls.show_chat_form) calls.show_chat_form(room);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TR_chat_listDblClick] ") + QString::fromUtf8(e.what()), 1);
    }
}

bool TNY_chat_tab::TR_chat_listKeyDown(TOnTreeviewWidget* tree, int key) {
    (void)tree;
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    if (FC_loading) return true;
    const std::int64_t now = ticks();
    if (FC_list_tickcnt != 0 && now - FC_list_tickcnt < kArrowGapMs) return true;
    FC_list_tickcnt = now;
    return false;
}

void TNY_chat_tab::TR_chat_listKeyUp(TOnTreeviewWidget* tree, int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) return;
    if (calls.use_right && !calls.use_right()) return;
    TR_chat_listClick(tree);
}

void TNY_chat_tab::TR_chat_listMouseDown(TOnTreeviewWidget* tree, bool left, int x, int y) {
    TOnTreeNode* node = tree->GetNodeAt(x, y);
    if (left && !node) tree->SetSelectedNode(nullptr);
    if (!left && node) tree->SetSelectedNode(node);
}

void TNY_chat_tab::TR_chat_listMouseMove(TOnTreeviewWidget* tree, int x, int y) {
    try {
        FC_current_treeview = tree;
        TOnTreeNode* node = tree->GetNodeAt(x, y);
        TNY_chatlist_item* item = row_of(node);
        if (!item) {
            tree->setCursor(Qt::ArrowCursor);
            tree->Hidehint(QStringLiteral("move"));
            FC_hint_treenode = nullptr;
            return;
        }
        const TRect& r = item->Fpic_rect;
        const bool in_picture = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        tree->setCursor(in_picture ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (node != FC_hint_treenode || !in_picture) tree->Hidehint(QStringLiteral("move"));
        FC_hint_treenode = node;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TR_chat_listMouseMove] ") + QString::fromUtf8(e.what()), 1);
    }
}

void TNY_chat_tab::TR_chat_listMouseUp(TOnTreeviewWidget* tree, bool plain_left, int x, int y) {
    if (is_program_close()) return;
    tree->Hidehint(QStringLiteral("up"));
    if (!plain_left) return;
    TNY_chatlist_item* item = row_of(tree->GetNodeAt(x, y));
    if (!item || item->Fgroup) return;
    const TRect& r = item->Fpic_rect;
    if (!(x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)) return;
    tree->FDragged = false;
    TNY_chat_room_item* room = list_of(tree).get_chat_item_in_chattingroom(row_key(item));
    if (room && room->Fattend_ids.split(u'|', Qt::SkipEmptyParts).size() > 2) {
        if (calls.show_room_members)
            calls.show_room_members(room, tree->mapToGlobal(QPoint(r.Left + 10, r.Top + 10)));
    } else if (calls.show_profile) {
        calls.show_profile(item->Fuserids.split(u'|', Qt::SkipEmptyParts).value(0), tree, r);
    }
}

// Every row is painted by the chat-room row painter, told which of the three lists it is in.
void TNY_chat_tab::TR_chat_listAdvancedCustomDrawItem(TOnTreeviewWidget* tree, TOnTreeNode* node,
                                                      TNY_canvas& canvas, const TRect& rect,
                                                      unsigned state, bool& default_draw) {
    TNY_chatlist_flags flags;
    flags.is_open = tree == TR_open_chat_list;
    flags.is_agile = tree == TR_agile_chat_list;
    bool paint_images = false;
    custom_drawitem_treeview_chatlist(this, flags, tree, node, canvas, rect, state, 0, paint_images,
                                      default_draw);
}
