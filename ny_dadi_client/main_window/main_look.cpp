// The main window's look steps as the running program fills them, and the name table of the
// controls the passes reach.
#include "main_window/main_look.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWidget>

#include "capture_overlay/capture_rect_form.h"
#include "chatview/on_chat_view.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_context/main_context.h"
#include "main_window/addr_menus.h"
#include "main_window/main_parts.h"
#include "main_window/phone_menus.h"
#include "memo/recv_msg_view.h"
#include "trees/address_tab.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"

namespace {

// Gives null when there is no main form or it is of another class. The look steps installed below
// test for this and then do nothing.
TFM_main* main_window() {
    return dynamic_cast<TFM_main*>(get_main_form());
}

}  // namespace

// The parts keep their controls in members; many of them carry no object name, so the table
// names them here, by the names the look passes use.
#define NY_ADD(owner, member) add(QStringLiteral(#member), (owner)->member)

// Builds the table in layers: object names first, then member names, then menu items and the tabs.
// In add a later entry takes over a name, while add_menu leaves a taken name alone, so the order
// decides what find returns. The table is a snapshot: all_ holds plain pointers that each() casts,
// so build one for a pass, as main_apply_form does, and don't keep it after controls may have been
// deleted.
TNY_main_controls::TNY_main_controls(TFM_main& w) : window(w) {
    // Everything named among the window's children first.
    all_ = w.findChildren<QObject*>();
    // findChildren searches the whole tree below the window. Children without a name stay in all_,
    // so each() still reaches them though find() can't.
    for (QObject* child : all_)
        if (!child->objectName().isEmpty()) add(child->objectName(), child);
    // The macro turns the member's own name into the key, so renaming a member changes what the
    // passes must ask for. A null member is skipped by add.
    NY_ADD(&w, ED_user_id);
    NY_ADD(&w, ED_password);
    NY_ADD(&w, CB_auto_login);
    NY_ADD(&w, BTN_login);
    NY_ADD(&w, Skin_form);
    // The login button and the password box under the names the look tables give them.
    add(QStringLiteral("BT_login"), w.BTN_login);
    // The box can now be found as ED_password and as ED_pass, but a control has one entry in
    // names_, so name_of answers with the later one, "ED_pass".
    add(QStringLiteral("ED_pass"), w.ED_password);
    {
        // Pointers are taken to the parts because NY_ADD reaches members with an arrow.
        TNY_main_login* l = &w.login();
        NY_ADD(l, CB_save_id);
        NY_ADD(l, CB_save_pass);
        NY_ADD(l, CB_use_proxy);
        NY_ADD(l, CB_use_no_sso);
        NY_ADD(l, CB_offline_login);
        NY_ADD(l, LA_opt1);
        NY_ADD(l, LA_opt2);
        NY_ADD(l, LA_lock_repass);
        NY_ADD(l, PM_user_state);
        // The presence items in the menu's order.
        const char* states[] = {"PM_user_oneline", "PM_user_absent",       "PM_user_other",
                                "PM_user_outing",  "PM_user_calling",      "PM_user_eating",
                                "PM_user_meeting", "PM_user_offline_disp", "PM_user_secret"};
        // Names go by position, so state_items must keep the order above: item 1 becomes
        // PM_user_absent. The two bounds cover a shorter list and one with more than nine items,
        // whose extra items get no name here.
        for (int i = 0; i < int(l->state_items.size()) && i < 9; ++i)
            add(QString::fromLatin1(states[i]), l->state_items[i]);
    }
    {
        TNY_main_layout* m = &w.main_layout();
        NY_ADD(m, PA_buddy);
        NY_ADD(m, PA_buddy_client);
        NY_ADD(m, PA_advert);
        NY_ADD(m, PA_tab_card);
        NY_ADD(m, LA_selected_users);
        NY_ADD(m, PA_tab_right_users_empty);
        NY_ADD(m, PA_tab_right_chat_empty);
        NY_ADD(m, PA_tab_right_msg_empty);
        NY_ADD(m, PA_tab_right_link_empty);
        NY_ADD(m, PA_tab_right_phone_empty);
        NY_ADD(m, PA_tab_right_part);
        NY_ADD(m, PA_tab_right);
        NY_ADD(m, SPLIT_tab_right_part);
        NY_ADD(m, FC_find_edit);
        // A tree is registered by its object name here and by its member name below, so both
        // lookups work and name_of gives the member name. The null test has to come before
        // objectName(), ahead of the one in add.
        for (TOnTreeviewWidget* tree : {m->TR_user_buddy, m->TR_org1_buddy, m->TR_org2_buddy,
                                        m->TR_org3_buddy, m->TR_org4_buddy, m->TR_user_search,
                                        m->TR_phone_list, m->TR_link_list, m->TR_selected_users})
            if (tree && !tree->objectName().isEmpty()) add(tree->objectName(), tree);
        NY_ADD(m, TR_user_buddy);
        NY_ADD(m, TR_org1_buddy);
        NY_ADD(m, TR_org2_buddy);
        NY_ADD(m, TR_org3_buddy);
        NY_ADD(m, TR_org4_buddy);
        NY_ADD(m, TR_user_search);
        NY_ADD(m, TR_phone_list);
        NY_ADD(m, TR_link_list);
        NY_ADD(m, TR_selected_users);
        TNY_list_menus* menus = &m->menus();
        NY_ADD(menus, PM_chat_col_recent);
        NY_ADD(menus, PM_chat_col_noread);
        NY_ADD(menus, PM_open_chat_col_recent);
        NY_ADD(menus, PM_open_chat_col_noread);
        NY_ADD(menus, PM_agile_chat_col_recent);
        NY_ADD(menus, PM_agile_chat_col_noread);
        NY_ADD(menus, PM_buddy_sort_name);
        NY_ADD(menus, PM_buddy_sort_paycl);
        NY_ADD(menus, PM_buddy_sort_group);
        NY_ADD(menus, PM_buddy_sort_company);
        NY_ADD(menus, PM_buddy_sort_memo);
        NY_ADD(menus, PM_buddy_view_online);
        NY_ADD(menus, PM_buddy_view_all);
        NY_ADD(menus, PM_org1);
        NY_ADD(menus, PM_org2);
        NY_ADD(menus, PM_org3);
        TNY_title_find_bars* b = &m->bars();
        NY_ADD(b, BTN_phone_all);
        NY_ADD(b, BTN_phone_recv);
        NY_ADD(b, BTN_phone_send);
        NY_ADD(b, BTN_phone_busy);
        NY_ADD(b, BTN_link_all_read);
        NY_ADD(b, BTN_link_all_delete);
        NY_ADD(b, LA_link_unread);
        NY_ADD(b, LA_search_company);
        NY_ADD(b, LA_search_type);
        NY_ADD(b, PA_search_company);
        NY_ADD(b, PA_search_type);
        NY_ADD(b, PA_phone_term);
        NY_ADD(b, PA_phone_count);
        NY_ADD(b, ED_phone_number);
    }
    // The menus the window's parts keep without a parent: their items by name.
    for (QMenu* menu : {PM_call_ctrl(), PM_callcenter(), PM_phone_ctrl(), PM_phone_opt(),
                        PM_phonelist(), PM_func_ipt(), PM_addr_form(), PM_addr_tel()})
        add_menu(menu);
    // Before the address tab is set its menus are left out, and find() answers null for their
    // items.
    if (TNY_address_tab* a = address_tab()) {
        add_menu(a->PM_addr_list());
        add_menu(a->PopupPanel_addr());
    }
    // The tab's members are read only when the tab exists; a table built earlier doesn't gain them
    // later, the next one does.
    if (TNY_chat_tab* t = main_chat_tab()) {
        NY_ADD(t, TR_chat_list);
        NY_ADD(t, TR_open_chat_list);
        NY_ADD(t, TR_agile_chat_list);
        NY_ADD(t, PA_chat_view);
        NY_ADD(t, PA_tab_right_chat_form);
        NY_ADD(t, PA_tab_right_chat_top);
        NY_ADD(t, PA_tab_right_chat_view);
        NY_ADD(t, PA_tab_right_chat_bottom);
        NY_ADD(t, PA_tab_right_chat_edit);
        NY_ADD(t, PA_tab_right_chat_btns);
        NY_ADD(t, BTN_chat_top_title);
        NY_ADD(t, BTN_chat_top_count);
        NY_ADD(t, BTN_chat_top_desc);
        NY_ADD(t, BTN_chat_top_alert);
        NY_ADD(t, BTN_chat_reply_close);
        // list_view_options compares the name from each() with "VIEW_chat" to keep list settings
        // off the transcript. This entry supplies that name even when the view has no object name.
        NY_ADD(t, VIEW_chat);
        NY_ADD(t, ED_chat);
        NY_ADD(t, BTN_emo);
        NY_ADD(t, BTN_font);
        NY_ADD(t, BTN_file);
        NY_ADD(t, BTN_nudge);
        NY_ADD(t, BTN_capture);
        NY_ADD(t, BTN_remote_pc);
        NY_ADD(t, BTN_conference);
        NY_ADD(t, BTN_schedule);
        NY_ADD(t, BTN_zoom);
        NY_ADD(t, BTN_workcard);
        NY_ADD(t, BTN_workdoc);
        NY_ADD(t, BTN_text_trans_ai);
        NY_ADD(t, BTN_send);
    }
    if (TNY_message_tab* t = main_message_tab()) {
        NY_ADD(t, VIEW_recv_msg_list);
        NY_ADD(t, VIEW_recv_msg_im_list);
        NY_ADD(t, VIEW_recv_msg_bl_list);
        NY_ADD(t, VIEW_unread_msg_list);
        NY_ADD(t, VIEW_recv_msg_noti_list);
        NY_ADD(t, VIEW_send_msg_list);
        NY_ADD(t, VIEW_send_msg_res_list);
        NY_ADD(t, VIEW_link_list);
        NY_ADD(t, BTN_recv_msg_noread);
        NY_ADD(t, BTN_recv_msg);
        NY_ADD(t, BTN_recv_msg_noti);
        NY_ADD(t, BTN_send_msg);
        NY_ADD(t, BTN_send_msg_res);
        NY_ADD(t, BTN_recv_link);
        NY_ADD(t, BTN_trans);
        NY_ADD(t, IMG_msg_users);
        NY_ADD(t, LA_msg_send_user);
        NY_ADD(t, LA_msg_send_date);
        NY_ADD(t, LA_msg_subject_text);
        NY_ADD(t, LA_msg_recv_title);
        NY_ADD(t, LA_msg_recv_user);
        NY_ADD(t, LA_msg_refer_title);
        NY_ADD(t, LA_msg_recv_refer_user);
        NY_ADD(t, LA_msg_hidden_refer_title);
        NY_ADD(t, LA_msg_recv_hidden_refer_user);
        NY_ADD(t, LA_msg_file_title);
        NY_ADD(t, LA_msg_filelist);
        NY_ADD(t, PA_inout_view);
        NY_ADD(t, BTN_res_date);
        NY_ADD(t, BTN_msg_recv_open);
        NY_ADD(t, BTN_msg_file_open);
        NY_ADD(t, ED_msg_downdir);
        NY_ADD(t, CB_msg_down_open);
        // The option pass depends on this name twice: list_view_options turns AcceptDraw on for it
        // whatever the setting, and file_list_options looks it up to make it a file list.
        NY_ADD(t, LV_msg_files);
        NY_ADD(t, DED_link_content);
    }
    // The survey pane's answer boxes name their vertical bars after themselves.
    for (const char* box : {"submit", "result"})
        if (auto* area = get<QScrollArea>(QStringLiteral("SCBOX_") + QLatin1String(box)))
            add(QStringLiteral("SCB_") + QLatin1String(box), area->verticalScrollBar());
}

#undef NY_ADD

// Walks the menu and its submenus, adding items to all_ as well, so that each() visits actions
// that aren't below the window.
void TNY_main_controls::add_menu(QMenu* menu) {
    if (!menu) return;
    for (QAction* item : menu->actions()) {
        // An item may already be listed, as a child of the window or through another menu; a
        // second entry would make each() call its function twice for it.
        if (!all_.contains(item)) all_ << item;
        // The first holder of a name keeps it. A later item with the same name is still visited by
        // each(), and name_of falls back to its object name.
        if (!item->objectName().isEmpty() && !by_name_.contains(item->objectName()))
            add(item->objectName(), item);
        // A plain item has no submenu, so the call gets null and returns at once, which ends the
        // recursion.
        add_menu(item->menu());
    }
}

// Touches only the two name tables, not all_: a control that isn't below the window and is
// registered just by member is found by find() but not visited by each().
void TNY_main_controls::add(const QString& name, QObject* control) {
    if (!control) return;
    // Replaces any earlier control of this name. The stored QPointer turns null when the control
    // is deleted, so find() then answers null.
    by_name_.insert(name, control);
    names_.insert(control, name);
}

TNY_capture_btns_info& main_capture_btns_info() {
    // Made on the first call and shared from then on, so what one pass writes, such as
    // lang_codepage from PL_apply_charset, is still there for the next.
    static TNY_capture_btns_info record;
    return record;
}

void install_main_look_calls() {
    // Each step looks the window up when it runs instead of capturing it, which is why the steps
    // can be installed before the window exists and do nothing once it is gone.
    TNY_main_layout_calls& look = main_context().layout;
    look.load_image_file = [] {
        if (TFM_main* window = main_window()) main_load_image_file(*window);
    };
    look.assign_dictionary = [] {
        if (TFM_main* window = main_window()) main_assign_dictionary(*window);
    };
    look.apply_form = [] {
        if (TFM_main* window = main_window()) main_apply_form(*window);
    };
}
