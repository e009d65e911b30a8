// The detail panes' layouts: fixed margins, rows filled skipping hidden controls.
#include "views/pane_layouts.h"

#include <QFont>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "config/dadi_config.h"
#include "core/text_lookup.h"
#include "forms/window_helpers.h"
#include "views/pane_layouts_private.h"

using namespace pane_layout;

namespace {

void chat_title_bar(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s) {
    QWidget* bar = c.PA_tab_right_chat_title;
    if (!bar) return;
    const int w = bar->width();
    // Right-hand buttons first: the title and the description end before the search button.
    const std::initializer_list<QWidget*> right = {c.BTN_chat_top_more, c.BTN_chat_top_alert,
                                                   c.BTN_chat_top_collect, c.BTN_chat_top_search};
    for (QWidget* b : right) set_shown(b, true);
    row_right_to_left(right, w - 20, 14, 20);
    const int search_left = c.BTN_chat_top_search ? c.BTN_chat_top_search->x() : w;
    place(c.BTN_chat_top_title, 10, 4, search_left - 10 - 10, 24);
    set_shown(c.BTN_chat_top_title, true);
    if (c.BTN_chat_top_title) c.BTN_chat_top_title->setCursor(Qt::ArrowCursor);
    place(c.BTN_chat_top_count, 10, bottom_of(c.BTN_chat_top_title) + 2, 90, 24);
    set_shown(c.BTN_chat_top_count, true);
    const int count_bottom = bottom_of(c.BTN_chat_top_count);
    if (c.BTN_chat_top_desc) {
        const int left = right_of(c.BTN_chat_top_count);
        place(c.BTN_chat_top_desc, left, c.BTN_chat_top_count ? c.BTN_chat_top_count->y() : 0,
              search_left - 4 - left, 24);
        set_shown(c.BTN_chat_top_desc,
                  s.has_room && s.chat_gubun == QLatin1String("open") && !s.open_desc.isEmpty());
    }

    for (QWidget* v : {c.BTN_chat_srh_close, c.SHP_chat_srh_box, c.BTN_chat_srh_down,
                       c.BTN_chat_srh_up, c.LA_find_count, c.ED_chat_search})
        set_shown(v, s.search_open);
    if (c.BTN_chat_srh_close)
        place(c.BTN_chat_srh_close, w - c.BTN_chat_srh_close->width() - 20, count_bottom + 2);
    const int close_left = c.BTN_chat_srh_close ? c.BTN_chat_srh_close->x() : w;
    const int close_top = count_bottom + 2;
    place(c.SHP_chat_srh_box, 10, count_bottom + 4, close_left - 20, 30);
    const int box_right = c.SHP_chat_srh_box ? right_of(c.SHP_chat_srh_box) : close_left - 10;
    const int box_top = count_bottom + 4;
    if (c.BTN_chat_srh_down)
        place(c.BTN_chat_srh_down, box_right - c.BTN_chat_srh_down->width() - 10, close_top);
    const int down_left = c.BTN_chat_srh_down ? c.BTN_chat_srh_down->x() : box_right - 10;
    if (c.BTN_chat_srh_up)
        place(c.BTN_chat_srh_up, down_left - 4 - c.BTN_chat_srh_up->width(), close_top);
    const int up_left = c.BTN_chat_srh_up ? c.BTN_chat_srh_up->x() : down_left;
    if (c.LA_find_count)
        place(c.LA_find_count, up_left - 4 - c.LA_find_count->width(),
              box_top + (30 - c.LA_find_count->height()) / 2);
    const int label_left = c.LA_find_count ? c.LA_find_count->x() : up_left;
    place(c.ED_chat_search, 12, box_top + 2, label_left - 20, 30 - 4);

    bar->resize(w, s.search_open ? box_top + 30 + 6 : count_bottom + 2);
}

void chat_button_row(const TNY_chat_pane_controls& c) {
    QWidget* row = c.PA_tab_right_chat_btns;
    if (!row) return;
    const int gap = config()->Env_use_normal_btn_caption ? 6 : 10;
    const int top = (row->height() - height_of(c.BTN_send)) / 2;
    std::vector<QWidget*> order = c.row_buttons;
    order.push_back(c.LA_typing);
    order.push_back(c.BTN_save);
    QWidget* previous = nullptr;
    int left = 10;
    for (QWidget* w : order) {
        if (!shown(w)) continue;
        // Only shown controls take part, so a hidden one leaves no gap.
        stack_control_horizontal(nullptr, w, previous, previous == nullptr, -gap, left, {});
        w->move(w->x(), w == c.LA_typing ? (row->height() - w->height()) / 2 : top);
        previous = w;
    }
    if (c.BTN_send) c.BTN_send->move(row->width() - c.BTN_send->width() - 10, top);
}

void chat_input_area(const TNY_chat_pane_controls& c) {
    QWidget* bottom = c.PA_tab_right_chat_bottom;
    if (!bottom) return;
    const bool cwall = config()->Env_comp_company == QLatin1String(kChatCwallCompany);
    set_shown(c.PA_chat_cwall, cwall);
    if (!cwall) {
        place(c.PA_tab_right_chat_edit, 10, 5, bottom->width() - 20, bottom->height() - 10);
        return;
    }
    place(c.PA_chat_cwall, 0, 0, bottom->width(), 30);
    if (c.LA_chat_cwall) {
        place(c.LA_chat_cwall, 8, (30 - 20) / 2, width_of(c.PA_chat_cwall) - 16, 20);
        if (auto* label = qobject_cast<QLabel*>(c.LA_chat_cwall))
            label->setText(QString::fromUtf8(kChatCwallText));
    }
    place(c.PA_tab_right_chat_edit, 10, 35, bottom->width() - 20, bottom->height() - 30 - 10);
}

void users_top_bar(const TNY_chat_pane_controls& c) {
    QWidget* bar = c.PA_tab_right_users_top;
    if (!bar || !c.btn_clear_users) return;
    const int top = (bar->height() - c.btn_clear_users->height()) / 2;
    row_right_to_left({c.btn_clear_users, c.btn_action, c.btn_select_msg, c.btn_select_chat},
                      bar->width() - 5, top, 10);
}

}  // namespace

void PL_reposition_right_chat_title(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s) {
    if (!s.use_right) return;
    chat_title_bar(c, s);
    chat_button_row(c);
    chat_input_area(c);
    users_top_bar(c);
}

void PL_reposition_right_link_title(const TNY_link_pane_controls& c, bool has_tree) {
    if (!has_tree) return;
    QWidget* btns = c.PA_tab_right_link_btns;
    if (btns) btns->resize(btns->width(), 40);
    if (c.LA_link_title) c.LA_link_title->move(c.LA_link_title->x(), 11);
    if (c.BTN_link_url && btns)
        place(c.BTN_link_url, btns->width() - c.BTN_link_url->width() - 16,
              (btns->height() - height_of(c.BTN_link_print)) / 2);
    place(c.IMG_link_users, 16, 14);
    const int x = right_of(c.IMG_link_users) + 4;
    place(c.LA_link_send_user, x, 14);
    place(c.LA_link_send_date, x, bottom_of(c.LA_link_send_user));
    const int top = bottom_of(c.LA_link_send_date) + 10;
    place(c.LA_link_subject_title, 16, top, 80, height_of(c.LA_link_subject_title));
    place(c.LA_link_subject_text, right_of(c.LA_link_subject_title) + 10, top,
          width_of(c.PA_tab_right_msg_title) - 80 - 40, height_of(c.LA_link_subject_text));
    if (c.PA_tab_right_link_title)
        c.PA_tab_right_link_title->resize(c.PA_tab_right_link_title->width(),
                                          bottom_of(c.LA_link_subject_title) + 10);
}

void PL_reposition_right_phone_title(const TNY_phone_pane_controls& c, bool has_tree) {
    if (!has_tree) return;
    set_shown(c.LA_my_num_title, false);
    set_shown(c.LA_my_num, false);
    QWidget* btns = c.PA_tab_right_phone_btns;
    if (btns) {
        btns->resize(btns->width(), height_of(c.PA_buddy_title) - 4);
        if (c.BTN_phone_call)
            place(c.BTN_phone_call, btns->width() - c.BTN_phone_call->width() - 16,
                  (btns->height() - c.BTN_phone_call->height()) / 2);
        if (c.BTN_phone_memo)
            place(c.BTN_phone_memo,
                  c.BTN_phone_call ? c.BTN_phone_call->x() - 12 - width_of(c.BTN_phone_memo) : 0,
                  (btns->height() - c.BTN_phone_memo->height()) / 2);
    }
    place(c.BTN_phone_img, 10, 10);
    const int x = right_of(c.BTN_phone_img) + 4;
    place(c.LA_send_num, x, 10);
    place(c.LA_call_date, x, bottom_of(c.LA_send_num));
    int top = bottom_of(c.LA_call_date);
    const std::pair<QWidget*, QWidget*> rows[] = {{c.LA_my_num_title, c.LA_my_num},
                                                  {c.LA_call_time_title, c.LA_call_time},
                                                  {c.LA_send_name_title, c.LA_send_name},
                                                  {c.LA_type_title, c.LA_type}};
    for (const auto& [title, value] : rows) {
        if (!title || (title == c.LA_my_num_title && !shown(title))) continue;
        place(title, 10, top + 2);
        place(value, right_of(title) + 2, title->y());
        top = bottom_of(title);
    }
    if (c.PA_phone_notice) {
        c.PA_phone_notice->resize(c.PA_phone_notice->width(), 46);
        place(c.PA_phone_memo, 10, 6, c.PA_phone_notice->width() - 20, 34);
        set_shown(c.PA_phone_memo, true);
    }
    if (c.PA_phone_memo) {
        const int h = c.PA_phone_memo->height();
        if (c.BT_phone_memo) place(c.BT_phone_memo, 10, (h - c.BT_phone_memo->height()) / 2);
        if (auto* label = qobject_cast<QLabel*>(c.LA_phone_memo)) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            label->setText(QStringLiteral("메모"));
            const int line = label->fontMetrics().height();
            const int left = right_of(c.BT_phone_memo) + 5;
            place(label, left, (h - line) / 2, c.PA_phone_memo->width() - left - 100, line);
        }
    }
    if (c.PA_tab_right_phone_title)
        c.PA_tab_right_phone_title->resize(c.PA_tab_right_phone_title->width(),
                                           bottom_of(c.LA_type) + 10);
}

int msg_cancel_hint_text(const TNY_msg_pane_state& s) {
    return s.line.res_date > s.now ? 8000631 : 99931;
}

int msg_file_panel_height(int lines) {
    return std::min(44 * lines + 4, 220);
}
