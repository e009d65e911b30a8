// The chat, message, alert and phone tab routines and the read-more handlers of the lists.
#include "layout/tab_buttons.h"

#include <QLabel>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"

namespace {

// FC_loading for the duration of a routine, cleared on every way out.
class TLoadingGuard {
public:
    explicit TLoadingGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TLoadingGuard() { flag_ = false; }
    TLoadingGuard(const TLoadingGuard&) = delete;
    TLoadingGuard& operator=(const TLoadingGuard&) = delete;

private:
    bool& flag_;
};

void paint_tab_buttons(const std::vector<TOnGraphicButton*>& buttons, TOnGraphicButton* chosen,
                       TColor title) {
    const auto c = config();
    // The chosen tab's text stays readable on the title colour (the down font colour is a light
    // one, made for a dark title); under a select line it is black, but not on a dark title.
    const TColor down = gfx_contrast_color(title, c->Env_tit_tab_btn_down_font_color);
    const TColor lined = gfx_contrast_color(title, clBlack);
    for (TOnGraphicButton* b : buttons) {
        const bool on = b == chosen;
        b->BackColor = on ? title : c->Env_tit_tab_btn_down_sel_color;
        b->DownFontColor = b->UseSelectLine() ? lined : down;
        b->Font.Color = on ? down : c->Env_tit_tab_btn_font_color;
        b->SelectLineColor = c->Env_tit_tab_btn_down_line_color;
        b->Setdown(on);
    }
}

}  // namespace

void TNY_tab_buttons::make_current(TOnTreeviewWidget* tree, TOnScrollBar* bar) {
    m_.FC_current_tree_vert_scollbar = bar;
    m_.FC_current_tab_kind_ctrl = tree;
    tree->SetVScrollBar(bar);
    tree->show();
    bar->hide();
}

void TNY_tab_buttons::attach_read_more() {
    TNY_main_layout& m = m_;
    for (TOnTreeviewWidget* t : {m.TR_chat_list, m.TR_open_chat_list})
        t->OnReadData = [this](TOnTreeviewWidget* tree) { TR_chat_listOnReadData(tree); };
    for (TOnTreeviewWidget* t : {m.TR_recv_msg_list, m.TR_send_msg_list, m.TR_res_msg_list})
        t->OnReadData = [this](TOnTreeviewWidget* tree) { TR_msg_listOnReadData(tree); };
    m.TR_phone_list->OnReadData = [this](TOnTreeviewWidget* tree) {
        TR_phone_listOnReadData(tree);
    };
    m.TR_link_list->OnReadData = [this](TOnTreeviewWidget* tree) { TR_link_listOnReadData(tree); };
}

void TNY_tab_buttons::PL_click_tab_chat_btn(TOnGraphicButton* button) {
    TNY_main_layout& m = m_;
    if (m.FC_loading || !button) return;
    if (m.calls.chat_view_transferring && m.calls.chat_view_transferring()) {
        m.notice(dictionary_text(91607), 3000);
        return;
    }
    for (TOnGraphicButton* b : {m.FC_create_group_menu, m.FC_create_msg_menu, m.FC_tab_msg_ai_menu})
        b->hide();
    paint_tab_buttons(m.title_tabs().FC_chat_tab_btns, button, frame_title_color(m.FM_main));
    if (m.calls.forget_chat_tab_room) m.calls.forget_chat_tab_room();
    m.PA_tab_right_chat_empty->setText(dictionary_text(8000118));
    m.PA_tab_right_chat_empty->show();
    m.PA_tab_right_chat_form->hide();
    FC_current_chat_view_btn = button;
    for (TOnScrollBar* b : {m.SCR_view_chat_list_vert, m.SCR_view_open_chat_list_vert,
                            m.SCR_view_agile_chat_list_vert})
        b->hide();

    TOnTreeviewWidget* tree = nullptr;
    TOnScrollBar* bar = nullptr;
    QString hint, order;
    int list = 0;
    if (button->Code == u"chat_common") {
        tree = m.TR_chat_list, bar = m.SCR_view_chat_list_vert;
        hint = dictionary_text(8000126), order = QStringLiteral("PM_chat_col_recent");
        m.FC_open_list_menu->hide();
    } else if (button->Code == u"chat_open") {
        tree = m.TR_open_chat_list, bar = m.SCR_view_open_chat_list_vert;
        hint = dictionary_text(8000255), order = QStringLiteral("PM_open_chat_col_recent");
        m.FC_open_list_menu->setToolTip(dictionary_text(8000254));
        m.FC_open_list_menu->show();
        list = 1;
    } else if (button->Code == u"chat_agile") {
        tree = m.TR_agile_chat_list, bar = m.SCR_view_agile_chat_list_vert;
        hint = dictionary_text(8000243), order = QStringLiteral("PM_agile_chat_col_recent");
        m.FC_open_list_menu->hide();
        list = 2;
    }
    if (!tree) return;
    m.FC_create_chat_menu->setToolTip(hint);
    make_current(tree, bar);
    m.FC_find_edit_chat->SetText({});
    m.finds().FC_find_edit_chat_txt.clear();
    m.bars().PL_make_title_find_bar(true);
    m.finds().chat_find_active[list] = false;
    m.FC_create_msg_menu->hide();
    m.FC_tab_msg_ai_menu->hide();
    m.FC_create_chat_menu->show();
    // The chosen tree shows; an empty panel comes back when its read finds nothing.
    for (TOnTreeviewWidget* t : {m.TR_chat_list, m.TR_open_chat_list, m.TR_agile_chat_list})
        if (t != tree) t->hide();
    for (QLabel* empty : {m.PA_chat_view, m.PA_open_chat, m.PA_agile_chat}) empty->hide();
    tree->show();
    m.FC_current_treeview = tree;
    bar->show();
    if (tree->FFirstReadData) {
        // Read before: again, with the find text in force.
        tree->FReloadData = true;
        m.finds().PL_find_current_tab();
    } else if (tree->Items.Count() < 10) {
        m.menus().PM_chat_col_orderClick(m.menus().order_item(order));
    }
}

void TNY_tab_buttons::PL_click_tab_msg_btn(TOnGraphicButton* button) {
    TNY_main_layout& m = m_;
    if (m.FC_loading || !button) return;
    add_log(QStringLiteral("[PL_click_tab_msg_btn]"), 0);
    const auto c = config();
    m.FC_create_group_menu->hide();
    m.FC_create_msg_menu->setToolTip(dictionary_text(8000127));
    m.FC_create_msg_menu->show();
    m.FC_tab_msg_ai_menu->setToolTip(dictionary_text(10000113));
    m.FC_tab_msg_ai_menu->setVisible(c->Env_ai_msg_summary_list);
    m.FC_create_chat_menu->hide();
    m.FC_open_list_menu->hide();
    paint_tab_buttons(m.title_tabs().FC_msg_tab_btns, button, frame_title_color(m.FM_main));
    FC_current_inout_view_btn = button;
    m.FC_current_tab_kind_ctrl = nullptr;
    m.FC_select_tab_msg_lineinfo = nullptr;
    for (TOnScrollBar* b :
         {m.SCR_view_chat_list_vert, m.SCR_view_recv_msg_list_vert, m.SCR_view_send_msg_list_vert,
          m.SCR_view_send_msg_res_list_vert, m.SCR_link_tree_vert})
        b->hide();
    for (TOnTreeviewWidget* t : {m.TR_recv_msg_list, m.TR_res_msg_list, m.TR_send_msg_list})
        t->hide();
    m.PA_tab_right_msg_empty->show();
    m.PA_tab_right_msg_form->hide();
    if (m.calls.clear_memo_doc) m.calls.clear_memo_doc();

    TOnTreeviewWidget* tree = nullptr;
    TOnScrollBar* bar = nullptr;
    bool changed = false, sort = true;
    int index = 0;
    const TUnReadCountRecord& unread = unread_counts();
    if (button->Code == u"msg_recv") {
        tree = m.TR_recv_msg_list, bar = m.SCR_view_recv_msg_list_vert;
        changed = unread.msg_recv_change, index = 1;
    } else if (button->Code == u"msg_send") {
        tree = m.TR_send_msg_list, bar = m.SCR_view_send_msg_list_vert;
        changed = unread.msg_send_change, index = 2;
        m.FC_tab_msg_ai_menu->hide();
    } else if (button->Code == u"msg_res") {
        tree = m.TR_res_msg_list, bar = m.SCR_view_send_msg_res_list_vert;
        changed = unread.msg_send_res_change, index = 3, sort = false;
        m.FC_tab_msg_ai_menu->hide();
    }
    if (!tree) return;
    FC_msg_change = changed;
    make_current(tree, bar);
    m.FC_current_treeview = tree;
    FC_find_msg_filter_idx = 0;
    m.FC_find_edit_msg->SetText({});
    m.finds().FC_find_edit_msg_txt.clear();
    bar->hide();
    m.bars().PL_make_title_find_bar(true);
    m.FC_msg_sort_menu->setVisible(sort);
    if (sort && FC_current_inout_view_order_menu.isEmpty())
        FC_current_inout_view_order_menu = QStringLiteral("PM_inout_date_order");
    // The tab for the next start.
    update_config(
        [index](TNY_dadi_config& cfg) { cfg.Env_auto_visible_final_msg_tab_idx = index; });
    config()->UpdateInteger(QStringLiteral("general"),
                            QStringLiteral("auto_visible_final_msg_tab_idx"), index);
    if (m.calls.view_msg_find)
        m.calls.view_msg_find(button->Code, m.FC_find_edit_msg->Text(), changed);
}

void TNY_tab_buttons::PL_click_tab_alert_btn() {
    TNY_main_layout& m = m_;
    m.FC_select_tab_link_lineinfo = nullptr;
    if (m.FC_loading) return;
    TLoadingGuard loading(m.FC_loading);
    make_current(m.TR_link_list, m.SCR_link_tree_vert);
    m.TR_link_list->show();
    m.FC_current_treeview = m.TR_link_list;
    m.PA_tab_right_link_empty->show();
    m.PA_tab_right_link_form->hide();
    if (m.calls.clear_link_doc) m.calls.clear_link_doc();
    if (!m.TR_link_list->FFirstReadData) PL_restart_link_list();
}

void TNY_tab_buttons::PL_restart_link_list() {
    TNY_main_layout& m = m_;
    m.TR_link_list->Items.Clear();
    m.TR_link_list->FLastLineKey = QStringLiteral("99999999999999999");
    if (m.calls.clear_list) m.calls.clear_list(QStringLiteral("link"));
    m.queue_to_main_thread([&m] {
        if (m.calls.read_link_list) m.calls.read_link_list();
    });
}

void TNY_tab_buttons::PL_click_tab_phone_btn() {
    TNY_main_layout& m = m_;
    if (m.FC_loading) return;
    TLoadingGuard loading(m.FC_loading);
    make_current(m.TR_phone_list, m.SCR_phone_tree_vert);
    if (m.FC_phone_order.isEmpty()) {
        FC_current_phone_order_menu = QStringLiteral("PM_phone_all_order");
        m.FC_phone_order = QStringLiteral("All");
    }
    m.TR_phone_list->show();
    m.FC_current_treeview = m.TR_phone_list;
    m.PA_tab_right_phone_empty->show();
    m.PA_tab_right_phone_form->hide();
    if (m.FC_phone_ctrl_click || m.TR_phone_list->FFirstReadData) return;
    m.TR_phone_list->Items.Clear();
    m.queue_to_main_thread([&m] {
        if (m.calls.read_call_list) m.calls.read_call_list();
    });
}

void TNY_tab_buttons::TR_chat_listOnReadData(TOnTreeviewWidget* tree) {
    TNY_main_layout& m = m_;
    if (m.FC_loading || tree == m.TR_agile_chat_list) return;
    TLoadingGuard loading(m.FC_loading);
    const bool open = tree == m.TR_open_chat_list;
    const QString kind = open ? QStringLiteral("open") : QStringLiteral("chat");
    const QString& find =
        open ? m.finds().FC_find_edit_open_chat_txt : m.finds().FC_find_edit_chat_txt;
    const TNY_layout_calls& c = m.calls;
    if (!find.isEmpty()) {
        // The found rooms page from the rows shown so far.
        const int shown = c.view_data ? c.view_data(kind, tree->Items.Count()) : 0;
        if (shown == 0) tree->OnReadData = nullptr;
        return;
    }
    if ((tree->FFirstReadData && !tree->FReloadData) || tree->FSyncData) {
        const int shown = c.find_data_offset ? c.find_data_offset(kind, find, tree) : 0;
        if (shown == 0) tree->OnReadData = nullptr;
        return;
    }
    if (c.view_chat_collect_fetch) c.view_chat_collect_fetch(tree);
}

void TNY_tab_buttons::queue_next_page(const QString& list, std::function<void()> read) {
    if (is_logouting()) return;
    const TNY_layout_calls& c = m_.calls;
    if ((c.list_reading && c.list_reading(list)) || (c.list_at_end && c.list_at_end(list))) return;
    // After the current event: the tree is shown when its page arrives.
    m_.queue_to_main_thread(std::move(read));
}

void TNY_tab_buttons::TR_msg_listOnReadData(TOnTreeviewWidget*) {
    TNY_main_layout& m = m_;
    const QString code = FC_current_inout_view_btn ? FC_current_inout_view_btn->Code : QString();
    const QString list =
        code == u"msg_recv" || code == u"msg_send" ? code : QStringLiteral("msg_res");
    const QString order =
        code == u"recv_link" ? FC_current_link_order_menu : FC_current_inout_view_order_menu;
    queue_next_page(list, [&m, list, order] {
        if (m.calls.view_msg) m.calls.view_msg(list, order);
    });
}

void TNY_tab_buttons::TR_phone_listOnReadData(TOnTreeviewWidget*) {
    TNY_main_layout& m = m_;
    queue_next_page(QStringLiteral("phone"), [&m] {
        if (m.calls.read_call_list) m.calls.read_call_list();
    });
}

void TNY_tab_buttons::TR_link_listOnReadData(TOnTreeviewWidget*) {
    TNY_main_layout& m = m_;
    queue_next_page(QStringLiteral("link"), [&m] {
        if (m.calls.read_link_list) m.calls.read_link_list();
    });
}

void TNY_tab_buttons::BTN_phone_allClick(TOnBitBtn* button) {
    TNY_main_layout& m = m_;
    TNY_title_find_bars& bars = m.bars();
    for (TOnBitBtn* b :
         {bars.BTN_phone_all, bars.BTN_phone_recv, bars.BTN_phone_send, bars.BTN_phone_busy})
        apply_tab_button_color(b, b == button);
    const QString order = button == bars.BTN_phone_recv   ? QStringLiteral("Receive")
                          : button == bars.BTN_phone_send ? QStringLiteral("Send")
                          : button == bars.BTN_phone_busy ? QStringLiteral("Missed")
                                                          : QStringLiteral("All");
    if (order == m.FC_phone_order && !m.FC_phone_term_change) return;
    m.FC_phone_term_change = false;
    m.FC_phone_order = order;
    if (m.calls.clear_list) m.calls.clear_list(QStringLiteral("phone"));
    if (m.calls.view_phone_find) m.calls.view_phone_find(m.FC_find_edit_phone->Text());
}
