// The detail panes' layouts: fixed margins, rows filled skipping hidden controls.
#include "views/pane_layouts.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QWidget>
#include <algorithm>

#include "config/dadi_config.h"
#include "core/text_lookup.h"
#include "forms/window_helpers.h"
#include "views/pane_layouts_private.h"

using namespace pane_layout;

namespace {

// Lays out the chat, link and phone-call detail panes by placing controls from the measured edges
// of earlier ones, so the order of the statements carries the layout. Each public routine returns
// at once when its pane is not in use, and otherwise starts from the current panel sizes. Controls
// that must follow a later resize go through set_anchors, which stores their edge distances as
// widget properties and gives the parent a TAnchorKeeper. The keeper then adjusts them on resize
// events without a new layout call. Two small functions at the end supply the memo pane with a
// hint number and a panel height.
constexpr char kAnchors[] = "pane_anchors";
constexpr char kAnchorGaps[] = "pane_anchor_gaps";

// Moves and stretches the anchored children of one parent when it is resized.
class TAnchorKeeper : public QObject {
public:
    // The parent widget owns the keeper as a QObject child, so the filter goes away with the
    // widget and nobody has to remove it.
    explicit TAnchorKeeper(QWidget* parent) : QObject(parent) {
        // set_anchors looks the keeper up by this name; both strings must stay the same, or every
        // call would add another filter.
        setObjectName(QStringLiteral("pane_anchor_keeper"));
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A Resize event arrives when the widget already has its new size, so width() and height()
        // below are the new values.
        if (event->type() != QEvent::Resize) return QObject::eventFilter(watched, event);
        auto* parent = static_cast<QWidget*>(watched);
        const int pw = parent->width(), ph = parent->height();
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const int a = w->property(kAnchors).toInt();
            // A child without the property reads as 0, so children that were never anchored keep
            // their place.
            if (a == 0) continue;
            // left, top, right and bottom distances as recorded.
            const QRect d = w->property(kAnchorGaps).toRect();
            // Starting from the current geometry keeps whatever the anchors do not govern: a child
            // anchored only left and top ends up where it already was.
            QRect g = w->geometry();
            // With both sides anchored the width is what remains between the recorded distances:
            // left 10 and right 20 give 370 in a parent 400 wide and 470 at 500. The max stops the
            // width at 0 when the parent is narrower than both distances. With the right side
            // alone the control keeps its width and moves.
            if ((a & ua_left) && (a & ua_right))
                g.setRect(d.left(), g.y(), std::max(0, pw - d.left() - d.width()), g.height());
            else if (a & ua_right)
                g.moveLeft(pw - d.width() - g.width());
            if ((a & ua_top) && (a & ua_bottom))
                g.setRect(g.x(), d.top(), g.width(), std::max(0, ph - d.top() - d.height()));
            else if (a & ua_bottom)
                g.moveTop(ph - d.height() - g.height());
            w->setGeometry(g);
        }
        // The base filter returns false, so the parent still handles its own resize.
        return QObject::eventFilter(watched, event);
    }
};

// Works from the right edge inwards and from top to bottom. Where a neighbour is null, a
// substitute edge is used, so the remaining controls still get a position.
void chat_title_bar(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s) {
    QWidget* bar = c.PA_tab_right_chat_title;
    if (!bar) return;
    const auto px = [&s](int v) { return scaled(v, s.scale); };
    const int w = bar->width();
    // Right-hand buttons first: the title and the description end before the search button.
    const std::initializer_list<QWidget*> right = {c.BTN_chat_top_more, c.BTN_chat_top_alert,
                                                   c.BTN_chat_top_collect, c.BTN_chat_top_search};
    for (QWidget* b : right) set_shown(b, true);
    row_right_to_left(right, w - px(20), px(14), px(20));
    for (QWidget* b : right) set_anchors(b, ua_top | ua_right);
    // Without a search button the title and description may run up to the bar's right edge.
    const int search_left = c.BTN_chat_top_search ? c.BTN_chat_top_search->x() : w;
    // The title starts at 10 and ends 10 before the search button: at scale 1 with the button at
    // 280 it is 260 wide and ends at 270.
    place(c.BTN_chat_top_title, px(10), px(4), search_left - px(10) - px(10), px(24));
    set_anchors(c.BTN_chat_top_title, ua_left | ua_top);
    set_shown(c.BTN_chat_top_title, true);
    if (c.BTN_chat_top_title) c.BTN_chat_top_title->setCursor(Qt::ArrowCursor);
    place(c.BTN_chat_top_count, px(10), bottom_of(c.BTN_chat_top_title) + px(2), px(90), px(24));
    set_shown(c.BTN_chat_top_count, true);
    const int count_bottom = bottom_of(c.BTN_chat_top_count);
    if (c.BTN_chat_top_desc) {
        const int left = right_of(c.BTN_chat_top_count);
        place(c.BTN_chat_top_desc, left, c.BTN_chat_top_count ? c.BTN_chat_top_count->y() : 0,
              search_left - px(4) - left, px(24));
        // The description has been placed by now whether or not it is shown; it appears only for a
        // room of kind "open" whose description is not empty.
        set_shown(c.BTN_chat_top_desc,
                  s.has_room && s.chat_gubun == QLatin1String("open") && !s.open_desc.isEmpty());
    }

    // Visibility follows search_open, but the positions below are computed either way, so opening
    // the search needs no separate placement code.
    for (QWidget* v : {c.BTN_chat_srh_close, c.SHP_chat_srh_box, c.BTN_chat_srh_down,
                       c.BTN_chat_srh_up, c.LA_find_count, c.ED_chat_search})
        set_shown(v, s.search_open);
    const int box_h = px(30);
    if (c.BTN_chat_srh_close)
        place(c.BTN_chat_srh_close, w - c.BTN_chat_srh_close->width() - px(20),
              count_bottom + px(2));
    const int close_left = c.BTN_chat_srh_close ? c.BTN_chat_srh_close->x() : w;
    const int close_top = count_bottom + px(2);
    // The box begins at 10, so subtracting 20 from the close button's left edge makes it end 10
    // before that button. The fallback for box_right is the same edge.
    place(c.SHP_chat_srh_box, px(10), count_bottom + px(4), close_left - px(20), box_h);
    const int box_right = c.SHP_chat_srh_box ? right_of(c.SHP_chat_srh_box) : close_left - px(10);
    const int box_top = count_bottom + px(4);
    if (c.BTN_chat_srh_down)
        place(c.BTN_chat_srh_down, box_right - c.BTN_chat_srh_down->width() - px(10), close_top);
    // The chain runs leftwards from the box's right end: down, up, find count, then the edit
    // field. Each step takes the left edge of the previous control, so these statements cannot be
    // reordered.
    const int down_left = c.BTN_chat_srh_down ? c.BTN_chat_srh_down->x() : box_right - px(10);
    if (c.BTN_chat_srh_up)
        place(c.BTN_chat_srh_up, down_left - px(4) - c.BTN_chat_srh_up->width(), close_top);
    const int up_left = c.BTN_chat_srh_up ? c.BTN_chat_srh_up->x() : down_left;
    if (c.LA_find_count)
        place(c.LA_find_count, up_left - px(4) - c.LA_find_count->width(),
              box_top + (box_h - c.LA_find_count->height()) / 2);
    const int label_left = c.LA_find_count ? c.LA_find_count->x() : up_left;
    const int box_left = c.SHP_chat_srh_box ? c.SHP_chat_srh_box->x() : px(10);
    // The field starts 2 inside the box and ends 8 before the find count when the box is at 10: 10
    // + 2 + label_left - 20. Taking 4 off the height leaves 2 above and below.
    place(c.ED_chat_search, box_left + px(2), box_top + px(2), label_left - px(20), box_h - px(4));
    // Box and field stretch with the bar, while the three buttons only keep their distance from
    // the right edge.
    for (QWidget* v : {c.SHP_chat_srh_box, c.ED_chat_search})
        set_anchors(v, ua_left | ua_top | ua_right);
    for (QWidget* v : {c.BTN_chat_srh_close, c.BTN_chat_srh_down, c.BTN_chat_srh_up})
        set_anchors(v, ua_top | ua_right);

    // An open search makes the bar 38 taller at scale 1: 4 + 30 + 6 below the count instead of 2.
    // The height may change after the anchors are recorded because no child here is anchored to
    // the bottom.
    bar->resize(w, s.search_open ? box_top + box_h + px(6) : count_bottom + px(2));
}

void chat_button_row(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s) {
    QWidget* row = c.PA_tab_right_chat_btns;
    if (!row) return;
    const auto px = [&s](int v) { return scaled(v, s.scale); };
    const int gap = px(config()->Env_use_normal_btn_caption ? 6 : 10);
    // BTN_send's height sets the common top of the row's buttons; LA_typing is centred by its own
    // height instead.
    const int top = (row->height() - height_of(c.BTN_send)) / 2;
    // This is a copy, so adding the typing label and the save button does not change the caller's
    // list.
    std::vector<QWidget*> order = c.row_buttons;
    order.push_back(c.LA_typing);
    order.push_back(c.BTN_save);
    QWidget* previous = nullptr;
    int left = px(10);
    for (QWidget* w : order) {
        if (!shown(w)) continue;
        // Only shown controls take part, so a hidden one leaves no gap.
        stack_control_horizontal(nullptr, w, previous, previous == nullptr, -gap, left, {});
        // The stacking call settles the horizontal position; this move keeps that x and sets only
        // the row's vertical position.
        w->move(w->x(), w == c.LA_typing ? (row->height() - w->height()) / 2 : top);
        previous = w;
    }
    // The send button is measured from the right edge and therefore needs an anchor; the others
    // run from the left edge and stay put when the row widens.
    if (c.BTN_send) c.BTN_send->move(row->width() - c.BTN_send->width() - px(10), top);
    set_anchors(c.BTN_send, ua_top | ua_right);
}

void chat_input_area(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s) {
    QWidget* bottom = c.PA_tab_right_chat_bottom;
    if (!bottom) return;
    const auto px = [&s](int v) { return scaled(v, s.scale); };
    const bool cwall = config()->Env_comp_company == QLatin1String(kChatCwallCompany);
    set_shown(c.PA_chat_cwall, cwall);
    const int edit_anchors = ua_left | ua_top | ua_right | ua_bottom;
    // Without the strip the edit panel fills the bottom panel except for 10 at the sides and 5
    // above and below.
    if (!cwall) {
        place(c.PA_tab_right_chat_edit, px(10), px(5), bottom->width() - px(20),
              bottom->height() - px(10));
        set_anchors(c.PA_tab_right_chat_edit, edit_anchors);
        return;
    }
    const int strip = px(30);
    place(c.PA_chat_cwall, 0, 0, bottom->width(), strip);
    set_anchors(c.PA_chat_cwall, ua_left | ua_top | ua_right);
    if (c.LA_chat_cwall) {
        place(c.LA_chat_cwall, px(8), (strip - px(20)) / 2, width_of(c.PA_chat_cwall) - px(16),
              px(20));
        set_anchors(c.LA_chat_cwall, ua_left | ua_top | ua_right);
        if (auto* label = qobject_cast<QLabel*>(c.LA_chat_cwall))
            label->setText(QString::fromUtf8(kChatCwallText));
    }
    // The strip shifts the top down and shortens the height by the same amount, so the lower
    // margin remains 5. In a panel 120 high at scale 1 the edit panel runs from 35 to 115, against
    // 5 to 115 without the strip.
    place(c.PA_tab_right_chat_edit, px(10), strip + px(5), bottom->width() - px(20),
          bottom->height() - strip - px(10));
    set_anchors(c.PA_tab_right_chat_edit, edit_anchors);
}

void users_top_bar(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s) {
    QWidget* bar = c.PA_tab_right_users_top;
    // btn_clear_users is required because its height centres the whole group.
    if (!bar || !c.btn_clear_users) return;
    const auto px = [&s](int v) { return scaled(v, s.scale); };
    const int top = (bar->height() - c.btn_clear_users->height()) / 2;
    const std::initializer_list<QWidget*> buttons = {c.btn_clear_users, c.btn_action,
                                                     c.btn_select_msg, c.btn_select_chat};
    row_right_to_left(buttons, bar->width() - px(5), top, px(10));
    for (QWidget* b : buttons) set_anchors(b, ua_top | ua_right);
}

}  // namespace

// The four steps deal with separate panels and each returns when its own panel is null, so a
// missing one does not stop the rest.
void PL_reposition_right_chat_title(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s) {
    if (!s.use_right) return;
    chat_title_bar(c, s);
    chat_button_row(c, s);
    chat_input_area(c, s);
    users_top_bar(c, s);
}

void PL_reposition_right_link_title(const TNY_link_pane_controls& c, bool has_tree) {
    if (!has_tree) return;
    QWidget* btns = c.PA_tab_right_link_btns;
    // The height is fixed before the URL button is centred, because that calculation reads it
    // back.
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
    // The 80 is the title's width from the line above. The total comes from
    // PA_tab_right_msg_title, so that panel's width must be current when this runs.
    place(c.LA_link_subject_text, right_of(c.LA_link_subject_title) + 10, top,
          width_of(c.PA_tab_right_msg_title) - 80 - 40, height_of(c.LA_link_subject_text));
    if (c.PA_tab_right_link_title)
        c.PA_tab_right_link_title->resize(c.PA_tab_right_link_title->width(),
                                          bottom_of(c.LA_link_subject_title) + 10);
}

void PL_reposition_right_phone_title(const TNY_phone_pane_controls& c, bool has_tree) {
    if (!has_tree) return;
    // Hiding the title here is also what makes the row loop below pass over the first pair.
    set_shown(c.LA_my_num_title, false);
    set_shown(c.LA_my_num, false);
    QWidget* btns = c.PA_tab_right_phone_btns;
    if (btns) {
        btns->resize(btns->width(), height_of(c.PA_buddy_title) - 4);
        if (c.BTN_phone_call)
            place(c.BTN_phone_call, btns->width() - c.BTN_phone_call->width() - 16,
                  (btns->height() - c.BTN_phone_call->height()) / 2);
        // The memo button stands 12 left of the call button, which must have been placed first;
        // without a call button it goes to 0.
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
        // Only the own-number row depends on visibility. Any other row with a title takes up its
        // line even if that title is hidden.
        if (!title || (title == c.LA_my_num_title && !shown(title))) continue;
        place(title, 10, top + 2);
        place(value, right_of(title) + 2, title->y());
        // Rows advance by the title's height plus 2: after a call date ending at 50, titles 16
        // high start at 52, 70 and 88.
        top = bottom_of(title);
    }
    if (c.PA_phone_notice) {
        c.PA_phone_notice->resize(c.PA_phone_notice->width(), 46);
        // The strip in the window colour, without a border.
        QPalette strip = c.PA_phone_notice->palette();
        // Automatic filling paints with the Window role, so the Base colour is copied into that
        // role first.
        strip.setColor(QPalette::Window, strip.color(QPalette::Base));
        c.PA_phone_notice->setPalette(strip);
        c.PA_phone_notice->setAutoFillBackground(true);
        // 6 above and 34 of height leave 6 below in the strip's 46.
        place(c.PA_phone_memo, 10, 6, c.PA_phone_notice->width() - 20, 34);
        set_anchors(c.PA_phone_memo, ua_left | ua_top | ua_right);
        set_shown(c.PA_phone_memo, true);
    }
    if (c.PA_phone_memo) {
        const int h = c.PA_phone_memo->height();
        if (c.BT_phone_memo) place(c.BT_phone_memo, 10, (h - c.BT_phone_memo->height()) / 2);
        // The cast gives null for a null pointer or a widget that is not a label, and the text
        // setup is then skipped.
        if (auto* label = qobject_cast<QLabel*>(c.LA_phone_memo)) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            label->setText(QStringLiteral("메모"));
            // The metrics are read after the bold font is set, so the line height belongs to the
            // font actually drawn.
            const int line = label->fontMetrics().height();
            const int left = right_of(c.BT_phone_memo) + 5;
            // 100 pixels stay free at the right: in a panel 400 wide with left at 35 the label is
            // 265 wide and ends at 300.
            place(label, left, (h - line) / 2, c.PA_phone_memo->width() - left - 100, line);
            set_anchors(label, ua_left | ua_top | ua_right);
            // Window-frame text on the colour of the translucent panel.
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, colours.color(QPalette::Dark));
            if (c.PA_trans)
                colours.setColor(QPalette::Window, c.PA_trans->palette().color(QPalette::Window));
            label->setPalette(colours);
            // Without PA_trans there is no colour to take over, so the label does not fill its own
            // background.
            label->setAutoFillBackground(c.PA_trans != nullptr);
        }
    }
    if (c.PA_tab_right_phone_title)
        c.PA_tab_right_phone_title->resize(c.PA_tab_right_phone_title->width(),
                                           bottom_of(c.LA_type) + 10);
}

// Call this after the control has its final place, since the distances come from the geometry at
// that moment. Calling it again after a new layout replaces the old distances.
void pane_layout::set_anchors(QWidget* w, int anchors) {
    if (!w || !w->parentWidget()) return;
    QWidget* parent = w->parentWidget();
    // The distances ride in a rectangle: left, top, then right and bottom as its size.
    const QRect g = w->geometry();
    w->setProperty(kAnchors, anchors);
    w->setProperty(kAnchorGaps, QRect(g.x(), g.y(), parent->width() - g.x() - g.width(),
                                      parent->height() - g.y() - g.height()));
    if (!parent->findChild<TAnchorKeeper*>(QStringLiteral("pane_anchor_keeper"),
                                           Qt::FindDirectChildrenOnly))
        new TAnchorKeeper(parent);
}

int msg_cancel_hint_text(const TNY_msg_pane_state& s) {
    // Comparing text gives time order because both values are fixed-width digits from year down to
    // second. An equal time or an empty res_date counts as no longer due.
    return s.line.res_date > s.now ? 8000631 : 99931;
}

int msg_file_panel_height(int lines) {
    // Four lines give 180; five would give 224 and are held at 220. No lines still give 4.
    return std::min(44 * lines + 4, 220);
}
