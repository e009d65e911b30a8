// The main window's scale: fonts, bar heights, scroll-bar widths and list rows for the current
// screen scale.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_window/main_skin.h"
#include "main_window/main_skin_private.h"
#include "web/hint_windows.h"

namespace {

void set_height(QWidget* control, int height) {
    if (control) control->resize(control->width(), height);
}

}  // namespace

void PL_apply_scale(TFM_main& w, bool reset_hint) {
    add_log(QStringLiteral("[PL_apply_scale]"), 3);
    const auto c = config();
    if (reset_hint) apply_hint_scale();
    TNY_main_layout& m = w.main_layout();
    // 2. The find edits of the title bar, those made so far.
    for (TNY_find_edit* edit : {m.FC_find_edit, m.FC_find_edit_chat, m.FC_find_edit_msg,
                                m.FC_find_edit_phone, m.FC_find_edit_link}) {
        if (!edit) continue;
        QFont font = edit->font();
        font.setFamily(c->Env_font_name);
        font.setPointSize(c->get_font_size(0));
        edit->setFont(font);
    }
    // 3. The bars of the organisation tabs and of the memo and notice tabs.
    const int bar = c->get_scale_factor(38);
    set_height(m.PA_org_select, bar);
    set_height(named<QWidget>(w, "PA_inout_top_menu"), bar);
    set_height(named<QWidget>(w, "PA_tab_noti_top_menu"), bar);
    // 5. Scroll bars.
    for (TOnScrollBar* s : all_of<TOnScrollBar>(w)) s->DefaultWidth = c->get_scale_factor(10);
    // 5, 6. The transcripts and lists: scale, accept rows.
    const int picture_height = QImage(skin_image(QStringLiteral("chat_remote_pc.png"))).height();
    for (TOnChatView* v : all_of<TOnChatView>(w)) {
        v->scalefactor = c->Env_scalefactor;
        v->scalefactor_d = c->Env_scalefactor_d;
        const QString name = v->objectName();
        if (name == QLatin1String("VIEW_chat")) {
            v->AcceptTitleHeight = c->get_font_height(1) + 6;
            if (v->AcceptTitleHeight < picture_height) v->AcceptTitleHeight = picture_height + 4;
            v->AcceptBtnHeight = 40;
        } else {
            v->AcceptTitleHeight = c->get_font_height(1);
            v->AcceptBtnHeight = c->get_scale_factor(30);
        }
    }
    // 8. The login and lock buttons, the lock text.
    const int big = c->get_font_size(0) + 2;
    set_font(w.BTN_login, big, true);
    set_font(named<QWidget>(w, "BT_sign"), big, true);
    set_font(named<QWidget>(w, "BT_lock_ok"), big, true);
    set_font(named<QWidget>(w, "LA_lock_desc"), big, false);
    // 9. The login links.
    if (auto* opt1 = named<QLabel>(w, "LA_opt1")) opt1->setVisible(c->Env_use_member_manage);
    if (auto* opt2 = named<QLabel>(w, "LA_opt2")) opt2->setVisible(c->Env_use_login_bottom_btn);
    if (auto* repass = named<QLabel>(w, "LA_lock_repass")) repass->hide();
    for (const char* name : {"LA_opt1", "LA_opt2", "LA_setup"}) {
        if (auto* link = named<QLabel>(w, name))
            link->setFixedWidth(caption_w_width(link, link->text()));
    }
    // 10, 11. The title, the selected-users label and the empty-list panels.
    if (m.LA_title) set_height(m.LA_title, 20);
    const bool large = c->Env_font_size > 10;
    const int size = large ? c->Env_font_size : 10;
    const int title_size = large ? c->Env_font_size : 11;
    set_font(w.CB_auto_login, size, w.CB_auto_login && w.CB_auto_login->font().bold());
    set_font(m.LA_title, title_size, true);
    set_font(m.LA_selected_users, title_size, true);
    if (m.LA_selected_users) set_height(m.LA_selected_users, 20);
    for (QLabel* panel :
         {m.PA_tab_right_users_empty, m.PA_tab_right_phone_empty, m.PA_tab_right_link_empty,
          m.PA_tab_right_msg_empty, m.PA_tab_right_chat_empty, m.PA_agile_chat, m.PA_open_chat,
          m.PA_chat_view}) {
        if (!panel) continue;
        set_font(panel, size, true);
        panel->setAlignment(Qt::AlignCenter);
    }
    for (const char* name : {"PA_phone_view", "PA_link_view", "PA_user_buddy_treeview",
                             "PA_no_service", "LA_search_company", "LA_search_type"})
        set_font(named<QWidget>(w, name), size, true);
}

void PL_apply_scrollbars(TFM_main& w) {
    const int width = config()->get_scale_factor(10);
    for (TOnScrollBar* s : all_of<TOnScrollBar>(w)) {
        const bool shown = !s->isHidden();
        s->hide();
        s->DefaultWidth = width;
        s->resize(width, s->height());
        if (shown) s->show();
    }
}

void PL_set_height_treeviews(TFM_main& w) {
    const auto c = config();
    add_log(QStringLiteral("[PL_set_height_treeviews] itemheight=") +
                QString::number(c->get_treeview_item_height(0)),
            3);
    TNY_main_layout& m = w.main_layout();
    const auto set = [](TOnTreeviewWidget* tree, int pixels) {
        if (tree) tree->SetItemHeightPixels(pixels);
    };
    for (TOnTreeviewWidget* t : {m.TR_user_buddy, m.TR_org1_buddy})
        set(t, c->get_treeview_item_height(1));
    for (TOnTreeviewWidget* t :
         {m.TR_user_search, m.TR_org2_buddy, m.TR_org3_buddy, m.TR_org4_buddy, m.TR_selected_users})
        set(t, c->get_treeview_item_height(0));
    set(named<TOnTreeviewWidget>(w, "TR_svc"), c->get_treeview_item_height(0));
    // A contact row of the address tree is two units high and paints two lines of text: at
    // the one-line unit they overlapped, so the tree's unit is a line's height.
    set(m.TR_user_addr, 2 * c->get_treeview_item_height(1));
    set(m.TR_link_list, 45);
    set(m.TR_phone_list, 50);
    set(m.TR_agile_chat_list, 10);
    for (TOnTreeviewWidget* t : {m.TR_chat_list, m.TR_open_chat_list, m.TR_recv_msg_list,
                                 m.TR_res_msg_list, m.TR_send_msg_list})
        set(t, 36);
}
