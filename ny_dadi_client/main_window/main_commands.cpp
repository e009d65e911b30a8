// The main window's commands joined to the windows they open.
#include "main_window/main_commands.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "dialogs/person.h"
#include "dialogs/phone_packet.h"
#include "dialogs/select_user.h"
#include "dispatch/change_handlers.h"
#include "dispatch/dispatch_rows.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/main_tab_kind.h"
#include "layout/person_menus.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"
#include "main/main_auto_login.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/buddy_commands.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/func_buttons.h"
#include "main_window/list_helpers.h"
#include "main_window/main_hotkeys.h"
#include "main_window/main_look.h"
#include "main_window/main_parts.h"
#include "main_window/main_shortcuts.h"
#include "main_window/main_skin.h"
#include "main_window/person_events.h"
#include "memo/addr_form.h"
#include "memo/send_msg_open.h"
#include "messages/chat_out.h"
#include "messages/ns_server_cmds.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/model_routines.h"
#include "model/select_users.h"
#include "model/user_names.h"
#include "net/ds_client.h"
#include "ns/ns_buttons_in.h"
#include "ns/ns_client.h"
#include "room/chat_form_open.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"
#include "settings_ui/setup_form.h"
#include "trees/buddy_tree.h"
#include "trees/dest_lists.h"
#include "trees/org_trees.h"
#include "trees/person_trees.h"
#include "trees/tree_calls.h"
#include "web/hint_windows.h"
#include "web/web_link_openers.h"

namespace {

QPointer<TFM_main> g_window;
// The main card's arrangement as it was before the function buttons joined it.
TNY_call<void()> g_before_arrange;

void notice(TFM_main* form, int text, int ms) {
    if (form) display_hint(form, dictionary_text(text), dictionary_text(91739), ms, {});
}

// The tree's check marks cleared after a command, when the settings ask for it.
void auto_uncheck(TOnTreeviewWidget* tree) {
    if (!tree || !config()->Env_use_treeview_auto_uncheckbox) return;
    tree->ClearCheckNodes();
    tree->update();
}

// Opens a chat with the tree's chosen people in mode (0 chat, 8 not kept, 2 remote control).
// With chat blocked, or a remote control of a person whose chat is off, only the remote-control
// request goes out (when the program allows remote control); no window opens.
void PL_open_chat_with_selected(TFM_main* form, TOnTreeviewWidget* tree, int mode) {
    if (!form || !tree) return;
    const bool blocked_chat = config()->Env_use_block_chat;
    if (blocked_chat || mode == 2) {
        TNY_contacts_item* user = TNY_buddy_treeview::node_user(tree->Selected());
        if (!user) return;
        const bool blocked = !user->user_chat_enabled;
        if (blocked || blocked_chat) {
            if (mode == 2 && prog_opt().opt_use_remote)
                if (TNY_ns_packet_object* ns = ns_client())
                    (void)send_remote_pc(*ns, 15015, nullptr, form, true, user, {});
            return;
        }
    }
    const QString ids = selected_user_ids(tree);
    if (ids.isEmpty()) return;
    if (!show_chat_form_of_users(ids, get_main_topmost(), mode)) notice(form, 8000250, 2000);
    auto_uncheck(tree);
}

void PL_send_msg_to_selected(TFM_main* form, TOnTreeviewWidget* tree, bool as_notice) {
    if (!form || !tree || config()->Env_use_block_msg) return;
    const QString ids = selected_user_ids(tree);
    if (ids.isEmpty()) {
        notice(form, 8000250, 2000);
        return;
    }
    if (!show_send_msg_to_users(ids, {}, nullptr, as_notice, false)) notice(form, 8000250, 2000);
    auto_uncheck(tree);
}

// An e-mail to the tree's chosen people (none chosen: nothing).
void PL_mail_to_selected(TFM_main* form, TOnTreeviewWidget* tree) {
    if (!form) return;
    TNY_select_users_list users;
    make_select_users_of_ids(&users, selected_user_ids(tree));
    const std::vector<const TNY_select_users*> to(users.begin(), users.end());
    if (!to.empty()) send_mailto_users(form, to);
    free_ny_select_users(&users);
}

// Opens or closes a group row of the buddy tree, reading a kind group's content the first
// time.
void buddy_node_action(TOnTreeviewWidget* tree, TOnTreeNode* row, bool keep_open) {
    TNY_contacts_node* group = TNY_buddy_treeview::node_group(row);
    if (!group || TNY_buddy_treeview::node_user(row)) return;
    TNY_buddy_tree* buddy = ns_connection_parts().buddy_tree;
    if (row->Expanded()) {
        if (keep_open) return;
        tree->SetExpanded(row, false);
        if (buddy) buddy->PL_set_expand_buddy_group(group->Fcode, false);
        return;
    }
    const QString kind = group->Fcontacts_type.toUpper();
    const bool loaded_kind =
        kind == u"COOP" || kind == u"SHARE" || kind == u"AGILE" || kind == u"DEPT";
    if (!row->HasChildren() && loaded_kind && row->Level() == 0 && buddy &&
        buddy->PL_get_user_buddy_tree(group))
        buddy->PL_make_user_buddy_tree_server(group);
    tree->SetExpanded(row, true);
    if (buddy) buddy->PL_set_expand_buddy_group(group->Fcode, true);
}

// A department found by the person search, in its organisation's chart: that chart's tab
// shows, the chart opens down to the department and selects it.
void PM_grp_go_to_orgClick(TFM_main& w, const TNY_contacts_group_item& group) {
    // The hit goes with the search tree when the tab changes.
    const QString org_code = group.Forg_code;
    const int seq = group.Fseq;
    add_log(QStringLiteral("[PM_grp_go_to_orgClick] org_code - ") + org_code, 0);
    TNY_org_trees& org = w.org_trees();
    TNY_main_layout& m = w.main_layout();
    const int n = org.PL_org_tree_of_code(org_code);
    if (n == 0) {
        m.notice(dictionary_text(10000110), 3000);
        return;
    }
    m.tabs().PL_change_visible_card_tab_panel(n == 1   ? utstk_org1
                                              : n == 2 ? utstk_org2
                                                       : utstk_org3);
    if (TNY_trees_context* trees = main_context().trees) trees->FC_current_org_tab = n;
    if (org.calls.show_org_tab) org.calls.show_org_tab();
    TOnTreeviewWidget* tree = n == 1 ? m.TR_org1_buddy : n == 2 ? m.TR_org2_buddy : m.TR_org3_buddy;
    if (org.PL_get_org_code(0, tree).isEmpty() || seq < 0) return;
    org.PL_build_self_org(false, false);
    if (!org.PL_org_treeview_open_group(seq, tree))
        add_log(QStringLiteral("[PM_grp_go_to_orgClick] not reached - %1").arg(seq), 0);
}

void fill_person_tree_calls(TNY_person_tree_calls& c, const QPointer<TFM_main>& form) {
    c.set_current_tree = [form](TOnTreeviewWidget* tree) {
        if (form) form->main_layout().FC_current_treeview = tree;
    };
    c.goto_group_org = [form](const TNY_contacts_group_item& group) {
        if (form) PM_grp_go_to_orgClick(*form, group);
    };
    c.node_action = [form](TOnTreeviewWidget* tree, TOnTreeNode* row, bool keep_open) {
        if (form && form->org_trees().holds(tree))
            form->org_trees().PL_buddy_treeview_selected_node_action(tree, row, keep_open);
        else
            buddy_node_action(tree, row, keep_open);
    };
    c.PL_chat_with_selected = [form](TOnTreeviewWidget* tree) {
        PL_open_chat_with_selected(form, tree, 0);
    };
    c.PL_send_msg_to_selected = [form](TOnTreeviewWidget* tree, bool as_notice) {
        PL_send_msg_to_selected(form, tree, as_notice);
    };
    // The card opens at the row clicked (its screen rectangle).
    c.show_user_info = [form](TNY_contacts_item* user, const QRect& screen) {
        if (!form || !user) return;
        user->Fmouse_rect = {screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
        (void)PL_show_profile_window(nullptr, user);
    };
    c.show_person_menu = [form](TOnTreeviewWidget* tree, const QPoint& screen) {
        if (form) form->main_layout().person_menus().popup(tree, screen);
    };
    c.show_group_menu = [form](TOnTreeviewWidget* tree, const QPoint& screen) {
        if (form) form->main_layout().person_menus().popup_group(tree, screen);
    };
    c.show_state_menu = [form](const QPoint& screen) {
        if (form && form->login().PM_user_state) form->login().PM_user_state->popup(screen);
    };
    c.add_selected_user = [form](TNY_contacts_item* user) {
        if (form) form->person_trees().selected_users.PL_add_selected_user(user);
    };
    c.delete_selected_user = [form](TOnTreeNode* row) {
        if (form) form->person_trees().selected_users.PL_delete_selected_user_node(row);
    };
    c.call_active = [] { return is_call_active(); };
    c.mail_to = [form](TNY_contacts_item* user) {
        if (form && user) send_mailto_users(form, user);
    };
    c.open_homepage = [form](const QString& url) {
        if (form && !url.trimmed().isEmpty())
            PL_run_explorer(form, url, {}, {}, QStringLiteral("GET"), {});
    };
    c.right_pane_shown = [form] { return form && form->main_layout().FC_tab_right_visible; };
    c.show_hint = [form](int text) { notice(form, text, 3000); };
    c.list_hover = [form](TOnTreeviewWidget* tree, const QPoint& pos) {
        if (form) form->layout_events().PL_show_list_hover(tree, pos);
    };
    // The hover shows the tree's own tooltip of the row: the person's name and status.
    c.show_hover_info = [](TOnTreeviewWidget* tree, TOnTreeNode* row) {
        const TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
        tree->setToolTip(user ? plain_tooltip(get_user_display_name(nullptr, user, 0, false, false))
                              : QString());
    };
    c.delete_from_group = [form] {
        if (form) form->main_layout().person_menus().calls.delete_from_group();
    };
    c.closing = [] { return is_program_close(); };
}

void fill_person_menu_calls(TNY_person_menu_calls& c, const QPointer<TFM_main>& form) {
    c.PL_open_chat_with_selected = [form](TOnTreeviewWidget* tree, int mode) {
        PL_open_chat_with_selected(form, tree, mode);
    };
    c.PL_send_msg_to_selected = [form](TOnTreeviewWidget* tree, bool as_notice) {
        PL_send_msg_to_selected(form, tree, as_notice);
    };
    c.show_user_info = [form](TNY_contacts_item* user) {
        if (form && user) (void)PL_show_profile_window(form, user);
    };
    c.delete_from_group = [form] {
        TNY_buddy_treeview* rows = ns_connection_parts().buddy_rows;
        if (!form || !rows) return;
        if (!rows->tree().Selected()) {
            notice(form, 1059, 3000);
            return;
        }
        // The question runs a loop: a rebuild of the tree meanwhile frees the chosen rows.
        const std::uint64_t revision = rows->rows_revision();
        if (showmodal_dialog(form, nullptr, {}, dictionary_text(21060), dictionary_text(90978),
                             dictionary_text(90979)) != umk_ok)
            return;
        TNY_buddy_group_members* members = ns_connection_parts().members;
        if (members && ns_connection_parts().buddy_rows == rows &&
            rows->rows_revision() == revision)
            members->PL_del_users_from_buddy_group(rows);
    };
    c.add_to_group = [form](TOnTreeviewWidget* tree) {
        if (!form) return;
        TNY_select_users_list users;
        make_select_users_of_ids(&users, selected_user_ids(tree));
        if (!users.empty()) PL_add_user_to_user_buddy(form, true, &users, {}, usgk_current);
        free_ny_select_users(&users);
    };
    c.move_to_group = [form](bool move) {
        if (form) PL_change_conatact_user_pos(form, move);
    };
    c.selected_count = [](TOnTreeviewWidget* tree) {
        const QString ids = selected_user_ids(tree);
        return ids.isEmpty() ? 0 : int(ids.count(u'|')) + 1;
    };
    c.add_users_to_group = [form] {
        if (form) PL_add_user_to_user_buddy(form, false, nullptr, {}, usgk_current);
    };
    c.user_memo = [](const QString& user_id) { return main_parts_calls().user_memo(user_id); };
    c.edit_user_memo = [form](TOnTreeviewWidget* tree, bool remove) {
        if (form) (void)PL_edit_user_memo(form, tree, remove);
    };
    c.rename_group = [form] {
        if (form) PL_rename_buddy_group(form);
    };
    c.delete_group = [form] {
        if (form) PL_delete_buddy_group(form);
    };
    c.add_dept_group = [form](TOnTreeviewWidget* tree) {
        if (!form) return;
        TNY_org_trees& org = form->org_trees();
        QString code = org.PL_get_org_code(0, tree);
        if (code.isEmpty()) code = org.PL_get_org_code(0, form->main_layout().TR_org1_buddy);
        (void)PL_add_dept_group(form, tree, code);
    };
    c.delete_dept_group = [] { (void)PL_delete_dept_group(); };
    c.add_outside_contact = [form](const QString& group_code) {
        if (form) (void)show_user_addr(form, group_code, {}, false, nullptr);
    };
    c.PL_mail_to_selected = [form](TOnTreeviewWidget* tree) { PL_mail_to_selected(form, tree); };
    c.check_group_chat = [form](TOnTreeviewWidget* tree) {
        return form && form->person_trees().PL_check_group_chat(tree);
    };
}

void fill_main_menu_calls(TNY_main_menu_calls& c, const QPointer<TFM_main>& form) {
    c.show_setup = [form](bool login_card) {
        if (form) (void)showmodal_setup(form, get_main_topmost(), login_card, 0);
    };
    c.new_chat = [form] {
        if (form)
            (void)PL_show_select_user_form(form, usuk_chat, false, get_main_topmost(), nullptr,
                                           nullptr, {}, nullptr, false, {});
    };
    c.new_msg = [] { (void)show_send_msg_to_users({}, {}, nullptr, false, false); };
    c.new_notice = [] { (void)show_send_notice_form(); };
    c.refresh_user_buddy = [] { PL_refresh_user_buddy(true); };
    c.change_password = [form] {
        if (form) (void)form->login().PL_change_password(own_user_id(), false);
    };
    // An upgrade is offered when the dispatch server answers that another version is current.
    c.check_upgrade = [form] {
        return form && form->login().PL_ds_get_upgrade(false) &&
               global_ds_client().result_code() == DS_UPGRADE_CHANGE;
    };
}

// The organisation trees: their tab buttons, their rows painted as the buddy list's, their
// requests' friends watched on the notification connection.
void fill_org_tree_calls(TFM_main& w, const QPointer<TFM_main>& form) {
    TNY_main_layout& m = w.main_layout();
    TNY_org_trees& org = w.org_trees();
    org.bind(m.TR_org1_buddy, m.TR_org2_buddy, m.TR_org3_buddy, m.TR_org4_buddy);
    org.FC_expanded_treeview = &w.person_trees().FC_expanded_treeview;
    org.max_search_length = config()->Env_max_search_length;
    TNY_org_tree_calls& c = org.calls;
    c.show_tab = [form](int kind) {
        if (form)
            form->main_layout().tabs().PL_change_visible_card_tab_panel(
                TNY_dadi_screen_tab_kind(kind));
    };
    c.show_org_tab = [form] {
        if (form) form->main_layout().title_tabs().PL_show_org_tab();
    };
    c.after_select = [form] {
        if (!form) return;
        TNY_main_layout& layout = form->main_layout();
        layout.bars().PL_make_title_find_bar(true);
        if (layout.FC_current_tree_vert_scollbar) layout.FC_current_tree_vert_scollbar->hide();
        layout.tabs().PL_refresh_current_treeview(QStringLiteral("PL_click_btn_org_select"));
    };
    c.current_tree = [form]() -> TOnTreeviewWidget* {
        return form ? form->main_layout().FC_current_treeview : nullptr;
    };
    c.notice = [form](const QString& text, int ms) {
        if (form) display_hint(form, text, dictionary_text(91739), ms, {});
    };
    c.register_friends = [](const QString& ids) {
        if (TNY_ns_packet_object* ns = ns_client()) register_friends(*ns, ids, false);
    };
    c.after_read = [form](int prev_state, TNY_contacts_item* user, TNY_ps_read_after_kind kind) {
        main_ps_after_read(form, prev_state, user, kind);
    };
    c.find_box_text = [form]() -> QString {
        if (!form || !form->main_layout().FC_find_edit) return {};
        return form->main_layout().FC_find_edit->Text();
    };
    TNY_layout_calls& l = m.calls;
    l.click_btn_org_select = [form](const QString& code, int tag) {
        if (!form) return;
        const TOnGraphicButton* button = form->main_layout().title_tabs().FC_current_org_btn;
        form->org_trees().PL_click_btn_org_select(code, tag,
                                                  button ? button->Caption() : QString());
    };
    // The organisation labels build their slot as the tab buttons do: the own department, the
    // department lists or the organisation.
    l.build_org_tree = [form](int n, bool) {
        if (form) form->org_trees().PL_org_slot_action(n);
    };
    l.org_treeview_find_buddy = [form](const QString& text, TOnTreeviewWidget* tree, bool) {
        if (form) form->org_trees().PL_org_treeview_find_buddy(text, tree, 1);
    };
    // The person search's results show in TR_user_search.
    if (TNY_trees_context* trees = main_context().trees) {
        trees->search_view = org.bind_search(m.TR_user_search);
        TNY_search_tab_calls& tab = trees->calls.search_tab;
        tab.show_result_tree = [form](bool visible) {
            if (!form) return;
            if (visible)
                form->org_trees().PL_show_search_result();
            else
                form->main_layout().TR_user_search->hide();
        };
        tab.show_no_result = [form](const QString& text) {
            if (!form) return;
            form->org_trees().PL_clear_search_result();
            display_hint(form, text, dictionary_text(91739), 3000, {});
        };
        tab.clear_no_result = [form] {
            if (form) form->main_layout().TR_user_search->show();
        };
        tab.show_org_card = [form](int org_tree) {
            if (form)
                form->main_layout().tabs().PL_change_visible_card_tab_panel(
                    org_tree == 2 ? utstk_org2 : utstk_org1);
        };
        tab.show_search_filter = [form] {
            if (!form) return;
            TNY_main_layout& layout = form->main_layout();
            layout.PA_org_tab->hide();
            layout.PA_search_filter->show();
        };
        tab.goto_org_of_first_row = [form] {
            if (form) form->org_trees().PL_show_search_result();
        };
    }
    for (TOnTreeviewWidget* tree :
         {m.TR_org1_buddy, m.TR_org2_buddy, m.TR_org3_buddy, m.TR_org4_buddy, m.TR_user_search}) {
        if (!tree) continue;
        tree->ItemHeight = config()->get_treeview_item_height(0);
        hook_row_painter(tree, [](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& canvas,
                                  const TRect& r, unsigned state, int stage, bool& pictures,
                                  bool& plain) {
            TNY_buddy_paint_args args;
            args.use_pic = config()->Env_view_use_pic;
            args.is_org_tree = t->objectName() != u"TR_user_search";
            args.is_search_tree = !args.is_org_tree;
            custom_drawitem_treeview_buddy(args, t, n, canvas, r, state, stage, pictures, plain);
        });
    }
}

// The caption's menu button opens the main menu 8 pixels below the caption buttons.
void wire_frame_menu(TFM_main& w) {
    TOnSchemeForm* frame = w.Skin_form;
    if (!frame) return;
    QPointer<TFM_main> form(&w);
    frame->OnMenuButton = [form](QObject*) {
        if (!form || !form->Skin_form) return;
        TOnSchemeForm* f = form->Skin_form;
        int left = 0, bottom = 0;
        for (int i = 0; i < 8; ++i)
            if (f->Button(i).kind == 6) {
                left = f->Button(i).R.Left;
                bottom = f->Button(i).R.Bottom;
            }
        form->menus().Skin_formMenuButton(f->mapToGlobal(QPoint(left, bottom + 8)));
    };
}

}  // namespace

QString selected_user_ids(TOnTreeviewWidget* tree, bool org_by_server) {
    if (!tree) return {};
    TNY_registry_lock lock;
    std::vector<TNY_contacts_item*> users;
    if (g_window) {
        users = main_parts_calls().users_of_current_tree(*g_window, tree, QStringLiteral("all"),
                                                         org_by_server);
    } else {
        users = PL_make_dest_list(
            QStringLiteral("all"),
            std::vector<const TOnTreeNode*>(tree->Selections.begin(), tree->Selections.end()));
        if (users.empty() && tree->Selected())
            users = PL_make_dest_list(QStringLiteral("all"), {tree->Selected()});
    }
    QStringList ids;
    for (const TNY_contacts_item* user : users) ids << user->user_id;
    ids.removeAll(own_user_id());
    return ids.join(u'|');
}

void compose_main_commands(TFM_main& window) {
    g_window = &window;
    const QPointer<TFM_main> form(&window);
    TNY_main_layout& m = window.main_layout();
    TNY_person_trees& trees = window.person_trees();
    fill_person_tree_calls(trees.calls, form);
    trees.attach(m.TR_user_buddy,
                 {m.TR_org1_buddy, m.TR_org2_buddy, m.TR_org3_buddy, m.TR_org4_buddy},
                 m.TR_user_search, m.TR_selected_users);
    fill_person_menu_calls(m.person_menus().calls, form);
    fill_org_tree_calls(window, form);
    fill_main_menu_calls(window.menus().calls, form);
    wire_frame_menu(window);
    wire_main_shortcuts(window);
    wire_main_hotkeys(window);
    window.login().calls.show_setup_page = [form](int page) {
        if (form)
            (void)showmodal_setup(form, get_main_topmost(), form->visible_card() == mc_login, page);
    };
    trees.calls.change_alias = [form] {
        if (form) form->login().calls.show_setup_page(2);
    };
    trees.calls.change_job_state = [form] {
        if (form) form->login().calls.show_setup_page(3);
    };
    // The main menu's close, the command words and the connection's logout are the menus'.
    window.login().calls.main_close = [form] {
        if (form) form->menus().PM_main_closeClick();
    };
    window.login().calls.set_tray_icon = [form](bool online) {
        if (form) PL_set_tray_icon(*form, online);
    };
    window.login().calls.apply_view_options = [form] {
        if (form) PL_apply_person_drawing(*form);
    };
    TNY_command_word_calls& words = window.auto_login().calls;
    words.logout = [form] {
        if (form) form->menus().PM_main_logoutClick();
    };
    words.lock = [form] {
        if (form) form->menus().PM_main_lock_progClick();
    };
    // The function buttons' selected-users commands work on the current tree.
    TNY_func_btn_calls& func = func_btn_calls();
    func.clear_selected_users = [form] {
        if (form) form->person_trees().selected_users.btn_clear_usersClick();
    };
    func.PL_send_msg_to_selected = [form] {
        if (form) PL_send_msg_to_selected(form, form->main_layout().FC_current_treeview, false);
    };
    func.PL_chat_with_selected = [form] {
        if (form) PL_open_chat_with_selected(form, form->main_layout().FC_current_treeview, 0);
    };
    main_context().layout.apply_main_panels = [form] {
        if (form) form->menus().PL_apply_main_panels();
    };
    // The server's function buttons: made when a package arrived and when the main card
    // comes (a second login keeps the list of the first). Made anew, they show the unread
    // counts again: a login's totals come before its bar.
    dispatch_calls().button_data_ok = [](const QByteArray& packet) {
        if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
            handlers->PL_recieved_ns_button_data_ok(packet);
        main_parts_calls().news_after_buttons();
    };
    const auto make_func_buttons = [form] {
        if (!form) return;
        PL_make_func_buttons(*form);
        PG_push_work_message(DATA_VELMOR_REFRESH_UNREAD_COUNT, nullptr);
    };
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.rebuild_func_buttons = make_func_buttons;
    TNY_main_layout_calls& look = main_context().layout;
    g_before_arrange = look.arrange_buddy_card;
    look.arrange_buddy_card = [make_func_buttons, earlier = look.arrange_buddy_card] {
        if (earlier) earlier();
        make_func_buttons();
    };
}

void release_main_commands() {
    TFM_main* w = g_window;
    g_window = nullptr;
    main_context().layout.apply_main_panels = nullptr;
    main_context().layout.arrange_buddy_card = g_before_arrange;
    g_before_arrange = nullptr;
    dispatch_calls().button_data_ok = nullptr;
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.rebuild_func_buttons = nullptr;
    if (!w) return;
    w->person_trees().detach();
    w->org_trees().calls = {};
    if (TNY_trees_context* trees = main_context().trees) {
        trees->search_view = nullptr;
        trees->calls.search_tab = {};
    }
    w->org_trees().clear_all();
    TNY_layout_calls& l = w->main_layout().calls;
    l.click_btn_org_select = nullptr;
    l.build_org_tree = nullptr;
    l.org_treeview_find_buddy = nullptr;
    w->person_trees().calls = {};
    w->main_layout().person_menus().calls = {};
    w->menus().calls = {};
    w->login().calls.main_close = nullptr;
    w->login().calls.set_tray_icon = nullptr;
    w->login().calls.apply_view_options = nullptr;
    w->login().calls.show_setup_page = nullptr;
    w->auto_login().calls.logout = nullptr;
    w->auto_login().calls.lock = nullptr;
    if (w->Skin_form) w->Skin_form->OnMenuButton = nullptr;
}
