// The memo detail pane's layout: which buttons a memo of each box offers, the sender block,
// the rows of subject, recipients, copies, survey and files, the download folder row, the
// attachment panel and the pane's height.
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/text_lookup.h"
#include "views/pane_layouts.h"
#include "views/pane_layouts_private.h"

using namespace pane_layout;

namespace {

// Decides which memo buttons the current box offers, lines them up, and stacks the sender block
// and detail rows down the pane. Visibility comes first: choose_buttons resets and shows the
// controls, and button_row and the row code then read that state to decide what takes up room. In
// the detail rows a running top edge passes from one detail_row call to the next, so a hidden row
// leaves no gap. The pane's height is added up separately at the end from the same visible
// controls, and has to be kept in step with the rows.
constexpr int kTitleWidth = 80;
constexpr int kLeft = 16;

// Starts by hiding everything, so nothing remains from the memo shown before. A button that no
// case below turns on stays hidden in every box.
void choose_buttons(const TNY_msg_pane_controls& c, const TNY_msg_pane_state& s) {
    for (QWidget* b :
         {c.BTN_tab_chat_msg, c.BTN_tab_delete_msg, c.BTN_tab_forward_msg, c.BTN_tab_more_msg,
          c.BTN_tab_new_msg, c.BTN_tab_next_unread, c.BTN_tab_print_msg, c.BTN_tab_reply_msg,
          c.BTN_tab_reply_all_msg, c.BTN_tab_resend_msg, c.BTN_tab_save_msg, c.BTN_tab_send_msg,
          c.BTN_tab_translate_msg, c.BTN_tab_edit_msg, c.BTN_tab_cancel_msg,
          c.BTN_tab_content_summary, c.SP_res_panel, c.BTN_res_date})
        set_shown(b, false);
    set_shown(c.PA_tab_right_msg_title, true);
    // Upper-casing makes the comparisons below independent of the case in which the value arrives.
    const QString value = s.line.Value2.toUpper();
    switch (s.list) {
        case umpl_recv:
            set_shown(c.BTN_tab_reply_all_msg, value == QLatin1String("TRUE"));
            set_shown(c.BTN_tab_reply_msg, value == QLatin1String("TRUE"));
            set_shown(c.SP_res_panel, value == QLatin1String("NO_READ"));
            for (QWidget* b : {c.BTN_tab_forward_msg, c.BTN_tab_delete_msg, c.BTN_tab_more_msg})
                set_shown(b, true);
            set_shown(c.BTN_tab_content_summary, s.ai_summary);
            break;
        case umpl_send:
            set_shown(c.SP_res_panel, value == QLatin1String("NO_READ"));
            for (QWidget* b : {c.BTN_tab_resend_msg, c.BTN_tab_forward_msg, c.BTN_tab_delete_msg,
                               c.BTN_tab_more_msg})
                set_shown(b, true);
            break;
        case umpl_res: {
            for (QWidget* b :
                 {c.BTN_tab_cancel_msg, c.BTN_tab_edit_msg, c.BTN_tab_more_msg, c.SP_res_panel})
                set_shown(b, true);
            const int hint = msg_cancel_hint_text(s);
            // The hint number doubles as the test for a reservation whose time has come: 99931
            // also withdraws the edit button.
            if (hint == 99931) set_shown(c.BTN_tab_edit_msg, false);
            if (c.BTN_tab_cancel_msg) c.BTN_tab_cancel_msg->setToolTip(dictionary_text(hint));
            // A retrieved memo offers delete in place of cancel. This comes after the general
            // showing above so that it has the last word.
            if (s.line.retrieved) {
                set_shown(c.BTN_tab_cancel_msg, false);
                set_shown(c.BTN_tab_delete_msg, true);
            }
            break;
        }
    }
    // The date button follows its panel, so this check has to wait until the switch has settled
    // the panel's visibility.
    if (shown(c.SP_res_panel)) set_shown(c.BTN_res_date, true);
}

// Relies on choose_buttons having run, because the lists below name candidates and some of them
// may be hidden. Sizes here are fixed pixels and do not follow the scale.
void button_row(const TNY_msg_pane_controls& c, const TNY_msg_pane_state& s) {
    QWidget* row = c.PA_tab_right_msg_btns;
    if (!shown(row)) return;
    row->resize(row->width(), 40);
    if (c.LA_tab_msg_title) c.LA_tab_msg_title->move(10, (40 - c.LA_tab_msg_title->height()) / 2);
    // The "more" button is offered in all three boxes, so its height serves as the measure for
    // centring the row.
    const int top = (40 - height_of(c.BTN_tab_more_msg)) / 2;
    std::vector<QWidget*> order;
    switch (s.list) {
        case umpl_recv:
            // The lists run from right to left, with the first entry at the right edge. A button
            // newly offered in choose_buttons also needs an entry here, or it is shown without
            // being positioned.
            order = {c.BTN_tab_more_msg,  c.BTN_tab_delete_msg,    c.BTN_tab_forward_msg,
                     c.BTN_tab_reply_msg, c.BTN_tab_reply_all_msg, c.BTN_tab_content_summary};
            break;
        case umpl_send:
            order = {c.BTN_tab_more_msg, c.BTN_tab_delete_msg, c.BTN_tab_forward_msg,
                     c.BTN_tab_resend_msg};
            break;
        case umpl_res:
            if (s.line.retrieved)
                order = {c.BTN_tab_more_msg, c.BTN_tab_delete_msg, c.BTN_tab_edit_msg};
            else
                order = {c.BTN_tab_more_msg, c.BTN_tab_cancel_msg, c.BTN_tab_edit_msg};
            break;
    }
    row_right_to_left(order, row->width() - 10, top, 6);
}

// One row: title at the left margin, its value 10 pixels right of it; the next row's top.
int detail_row(QWidget* title, QWidget* value, int top, int pane_width, int value_drop = 0,
               QWidget* open_button = nullptr) {
    // A hidden title drops the whole row and returns top unchanged, so the next row moves up into
    // its place.
    if (!shown(title)) return top;
    place(title, kLeft, top, kTitleWidth, title->height());
    // In a pane 400 wide the value runs from 106 to 360. With an open button 24 wide, which then
    // stands at 356, it ends at 346.
    int value_right = pane_width - 40;
    if (open_button) {
        open_button->move(pane_width - 20 - open_button->width(), top);
        value_right = open_button->x() - 10;
    }
    const int left = right_of(title) + 10;
    if (value) place(value, left, top + value_drop, value_right - left, value->height());
    // Only the title's height moves the next row down, so a value taller than its title does not
    // add room by itself.
    return top + title->height() + 10;
}

}  // namespace

void PL_reposition_right_msg_btns(const TNY_msg_pane_controls& c, const TNY_msg_pane_state& s) {
    choose_buttons(c, s);
    button_row(c, s);
}

void PL_reposition_right_msg_title(const TNY_msg_pane_controls& c, const TNY_msg_pane_state& s,
                                   bool has_list) {
    if (!has_list) return;
    // Must come before the rows: it settles whether SP_res_panel is shown, which affects both the
    // stacking and the height below.
    choose_buttons(c, s);
    button_row(c, s);
    QWidget* pane = c.PA_tab_right_msg_title;
    const int pane_width = pane ? pane->width() : 0;

    // Sender block.
    int x = kLeft;
    if (c.IMG_msg_users) {
        if (s.user_pictures) {
            // The picture is the one size here that follows the scale: 42 becomes 63 at 1.5.
            const int side = int(std::lround(42 * s.scale));
            place(c.IMG_msg_users, kLeft, 14, side, side);
        } else {
            place(c.IMG_msg_users, kLeft, 16, 20, 20);
        }
        x = right_of(c.IMG_msg_users) + 8;
    }
    // The name moves right only for a visible urgency icon; x keeps the edge beside the picture
    // for the date line.
    int sender_left = x;
    if (c.BTN_urgency_icon) {
        set_shown(c.BTN_urgency_icon, s.line.urgency);
        if (s.line.urgency) {
            c.BTN_urgency_icon->move(x, 16);
            sender_left = right_of(c.BTN_urgency_icon) + 4;
        }
    }
    // With pictures the date stands beside the picture under the name; without them it goes back
    // to the left margin.
    const int date_left = s.user_pictures ? x : kLeft;
    place(c.LA_msg_send_user, sender_left, 12, pane_width - sender_left - 16,
          height_of(c.LA_msg_send_user));
    place(c.LA_msg_send_date, date_left, bottom_of(c.LA_msg_send_user), pane_width - date_left - 16,
          height_of(c.LA_msg_send_date));

    // Rows.
    int top = bottom_of(c.LA_msg_send_date) + 10;
    if (shown(c.SP_res_panel)) {
        const int w =
            (c.PA_tab_right_msg_btns ? c.PA_tab_right_msg_btns->width() : pane_width) - 40;
        place(c.SP_res_panel, kLeft, top, w, c.SP_res_panel->height());
        // These coordinates are relative to the reservation panel, unlike those of the panel
        // itself; the 24-pixel button is centred in its height.
        place(c.BTN_res_date, 8, (c.SP_res_panel->height() - 24) / 2, w - 20, 24);
        top += c.SP_res_panel->height() + 10;
    }
    top = detail_row(c.LA_msg_subject_title, c.LA_msg_subject_text, top, pane_width);
    top = detail_row(c.LA_msg_recv_title, c.LA_msg_recv_user, top, pane_width, 0,
                     c.BTN_msg_recv_open);
    top = detail_row(c.LA_msg_refer_title, c.LA_msg_recv_refer_user, top, pane_width);
    top = detail_row(c.LA_msg_hidden_refer_title, c.LA_msg_recv_hidden_refer_user, top, pane_width);
    // The 3 drops the value slightly below its title's top edge, here and in the file row.
    top = detail_row(c.LA_msg_survey, c.LA_msg_survey_detail, top, pane_width, 3);
    top =
        detail_row(c.LA_msg_file_title, c.LA_msg_filelist, top, pane_width, 3, c.BTN_msg_file_open);

    if (shown(c.SP_msg_downdir)) {
        // Lines the folder row up with the file list, or with the column where a value would
        // start: 16 + 80 + 10 = 106.
        const int left = c.LA_msg_filelist ? c.LA_msg_filelist->x() : kLeft + kTitleWidth + 10;
        place(c.SP_msg_downdir, left, top, pane_width - left - 25, 34);
        // The field is positioned with the panel's own left and top, so both share one coordinate
        // system and the field lies over the panel.
        place(c.ED_msg_downdir, left + 6, top + 3, c.SP_msg_downdir->width() - 15, 34 - 4);
        if (c.CB_msg_down_open) c.CB_msg_down_open->move(left, bottom_of(c.SP_msg_downdir) + 5);
    }
    if (shown(c.PA_tab_right_msg_file)) {
        if (c.BTN_msg_file_open) c.BTN_msg_file_open->setProperty("tag", 0);
        const int h = msg_file_panel_height(s.file_lines);
        QWidget* panel = c.PA_tab_right_msg_file;
        panel->resize(panel->width(), h);
        const int left = c.LA_msg_file_title ? c.LA_msg_file_title->x() : kLeft;
        place(c.PA_tab_right_msg_file_view, left, 0, panel->width() - 30, h);
    }

    // Everything is already in place at this point; keep_height only leaves the pane's height as
    // it was.
    if (s.keep_height || !pane) return;
    // Beginning again from 48 lets the pane shrink when rows disappear. The height is read back
    // because resize respects the widget's minimum and maximum size.
    pane->resize(pane_width, 48);
    int needed = pane->height();
    if (shown(c.SP_res_panel)) needed += c.SP_res_panel->height() + 10;
    // These are the six titles passed to detail_row, with the same step of height plus 10. Two
    // visible titles 20 high give 48 + 30 + 30 = 108, and the closing 16 makes 124.
    for (QWidget* label : {c.LA_msg_subject_title, c.LA_msg_recv_title, c.LA_msg_refer_title,
                           c.LA_msg_hidden_refer_title, c.LA_msg_survey, c.LA_msg_file_title})
        if (shown(label)) needed += label->height() + 10;
    if (shown(c.SP_msg_downdir))
        needed += c.SP_msg_downdir->height() + height_of(c.CB_msg_down_open) + 16;
    if (pane->height() < needed + 16) pane->resize(pane_width, needed + 16);
}
