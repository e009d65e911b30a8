// Layout of the title bar and the find bars on every switch of list tab, and the phone
// bottom bar.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "controls/align_layout.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/right_pane.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"

namespace {

// Top of a control vertically centred in a bar of height h, raised by 2 pixels.
int title_top(int h, const QWidget* w) {
    // A bar 60 high and a control 28 high give (60 - 28) / 2 - 2 = 14, so 14 pixels stay above the
    // control and 18 below. The control must already have its final height when this is called.
    return (h - w->height()) / 2 - 2;
}

// A widget placed by an align layout gets its height through that layout; any other widget is
// resized directly and keeps its width.
void set_height(QWidget* w, int h) {
    if (TNY_align_layout* l = TNY_align_layout::of(w))
        l->setExtent(w, h);
    else
        w->resize(w->width(), h);
}

}  // namespace

// Asks for 91754 first and turns to 91752 only when the answer equals the unassigned text of
// 91754. An empty answer does not count as missing and is returned as it is. A lookup passed in
// must therefore mark a missing number with that same unassigned text, and it is then also the
// source for 91752.
QString TNY_title_find_bars::buddy_prompt(const std::function<QString(int)>& lookup) {
    QString text;
    if (lookup)
        text = lookup(91754);
    else
        get_dictionary_text(91754, text);
    // The dictionary answers its unassigned text for a number it lacks.
    if (text == unassigned_text(91754)) text = lookup ? lookup(91752) : dictionary_text(91752);
    return text;
}

// All positions are in the bar's coordinates and each control is placed from the one before, so
// the order of the steps matters. In a bar 50 high, a frame of 300 by 36 goes to 10, 7. A clear
// button 16 wide goes to x = 300 - 16 - 4 = 280, and the edit starts at 14 and is 260 wide, which
// ends it 6 pixels before the button.
void TNY_title_find_bars::layout_find_bar(QWidget* bar, TNY_round_shape* frame,
                                          TOnGraphicButton* clear, TNY_find_edit* edit,
                                          int frame_width, int frame_height) {
    // Callers pass a width reached by subtraction, which can be negative while a bar is very
    // narrow, so it is cut to 0.
    frame->setGeometry(10, (bar->height() - frame_height) / 2, std::max(frame_width, 0),
                       frame_height);
    frame->show();
    // The frame covers the area of the edit and the clear button, so it has to lie beneath them or
    // it would hide both.
    frame->lower();
    clear->move(frame->width() - clear->width() - 4,
                frame->y() + (frame->height() - clear->height()) / 2);
    // Set again at each layout, so a resize or a tab switch also brings the button in line with
    // whether the edit holds text.
    clear->setVisible(!edit->Text().isEmpty());
    clear->raise();
    const int eh = frame->height() - 8;
    // The edit is 8 pixels lower than the frame and sits 2 below its middle: in a frame 36 high it
    // is 28 high and starts 6 pixels down.
    edit->setGeometry(frame->x() + 4, frame->y() + (frame->height() - eh) / 2 + 2,
                      std::max(clear->x() - 20, 0), eh);
    edit->show();
}

// The rightmost button is moved first because the slot of the others is measured from it. The
// three create buttons share that one slot, which works because PL_click_title_tab_btn shows the
// group button and hides the other two.
void TNY_title_find_bars::layout_title_buttons() {
    TNY_main_layout& m = m_;
    // Title buttons right to left, anchored top and right.
    QWidget* title = m.PA_buddy_title;
    const int h = title->height();
    TOnGraphicButton* visible_menu = m.FC_tab_visible_menu;
    visible_menu->move(title->width() - visible_menu->width(), title_top(h, visible_menu));
    const int slot = visible_menu->x() - 4;
    for (TOnGraphicButton* b :
         {m.FC_create_group_menu, m.FC_create_chat_menu, m.FC_create_msg_menu})
        b->move(slot - b->width(), title_top(h, b));
    // These two hang on the message and the chat create button, so those must have been moved
    // already. A hidden button still has a position, which is why this holds whichever create
    // button is showing.
    m.FC_tab_msg_ai_menu->move(m.FC_create_msg_menu->x() - 4 - m.FC_tab_msg_ai_menu->width(),
                               title_top(h, m.FC_tab_msg_ai_menu));
    m.FC_open_list_menu->move(m.FC_create_chat_menu->x() - 8 - m.FC_open_list_menu->width(),
                              title_top(h, m.FC_open_list_menu));
    // Sized to its text first, since title_top needs the resulting height.
    m.LA_title->adjustSize();
    m.LA_title->move(10, title_top(h, m.LA_title));
}

// The sort button is placed first and the frame takes what is left. In a bar 300 wide with a sort
// button 24 wide, the button goes to x = 266 and the frame is 246 wide, from 10 to 256, which
// leaves a gap of 10 before the button.
void TNY_title_find_bars::layout_chat_find() {
    TNY_main_layout& m = m_;
    QWidget* bar = m.PA_chat_find;
    m.FC_chat_sort_menu->move(bar->width() - m.FC_chat_sort_menu->width() - 10,
                              (bar->height() - m.FC_chat_sort_menu->height()) / 2);
    m.FC_chat_sort_menu->show();
    layout_find_bar(bar, m.FC_find_edit_chat_shape, m.FC_chat_refresh_srh, m.FC_find_edit_chat,
                    m.FC_chat_sort_menu->x() - 20, bar->height() - 14);
}

// Same arithmetic as layout_chat_find, but the sort button's visibility is left as it stands.
void TNY_title_find_bars::layout_msg_find() {
    TNY_main_layout& m = m_;
    QWidget* bar = m.PA_msg_find;
    m.FC_msg_sort_menu->move(bar->width() - m.FC_msg_sort_menu->width() - 10,
                             (bar->height() - m.FC_msg_sort_menu->height()) / 2);
    layout_find_bar(bar, m.FC_find_edit_msg_shape, m.FC_msg_refresh_srh, m.FC_find_edit_msg,
                    m.FC_msg_sort_menu->x() - 20, bar->height() - 14);
}

void TNY_title_find_bars::layout_link_find() {
    TNY_main_layout& m = m_;
    QWidget* bar = m.PA_link_find;
    // No sort button here: taking 20 from the width leaves a margin of 10 on each side of the
    // frame.
    layout_find_bar(bar, m.FC_find_edit_link_shape, m.FC_link_refresh_srh, m.FC_find_edit_link,
                    bar->width() - 20, bar->height() - 4);
}

// This bar has no round frame, so layout_find_bar is not used and the edit fills the bar itself,
// from x = 10 up to the clear button.
void TNY_title_find_bars::layout_phone_find() {
    TNY_main_layout& m = m_;
    QWidget* bar = m.PA_phone_find;
    constexpr int gap = 1;  // the bar's border gap
    TOnGraphicButton* clear = m.FC_phone_refresh_srh;
    TNY_find_edit* edit = m.FC_find_edit_phone;
    clear->move(bar->width() - clear->width() - 10, (bar->height() - clear->height()) / 2);
    clear->setVisible(!edit->Text().isEmpty());
    const int eh = bar->height() - 4;
    // With a bar 40 high the edit is 36 high and y is (40 - 1 - 36) / 2 = 1, leaving 1 pixel above
    // and 3 below.
    edit->setGeometry(10, (bar->height() - gap - eh) / 2, std::max(clear->x() - 10, 0), eh);
    edit->show();
}

// The handlers capture this object, so it must live as long as the bars can change size. They are
// set by assignment: further work on a bar's resize belongs inside these functions, as the right
// pane's call does for the title bar.
void TNY_title_find_bars::anchor() {
    TNY_main_layout& m = m_;
    m.PA_buddy_title->OnResize = [this] {
        layout_title_buttons();
        m_.right().PA_buddy_titleResize();
    };
    m.PA_chat_find->OnResize = [this] { layout_chat_find(); };
    m.PA_msg_find->OnResize = [this] { layout_msg_find(); };
    m.PA_link_find->OnResize = [this] { layout_link_find(); };
    m.PA_phone_find->OnResize = [this] { layout_phone_find(); };
    m.PA_link_bottom->OnResize = [this] { layout_link_bottom(); };
    // The main find bar's frame and edit follow its right edge.
    m.PA_buddy_find->OnResize = [this] {
        TNY_main_layout& l = m_;
        // The right edge of the room still free. Each showing button is put 8 pixels left of it
        // and then becomes the new edge, so the frame ends before the leftmost button.
        int a = l.PA_buddy_find->width();
        for (TOnGraphicButton* b : {l.FC_buddy_sort_menu, l.FC_buddy_org_filter}) {
            // isHidden asks for the button's own state, so the test also holds while the bar or
            // its card is not on screen.
            if (b->isHidden()) continue;
            b->move(a - b->width() - 8, b->y());
            a = b->x();
        }
        layout_find_bar(l.PA_buddy_find, l.FC_find_edit_shape, l.FC_find_refresh_srh,
                        l.FC_find_edit, a - 20, l.PA_buddy_find->height() - 14);
    };
}

// The heights come first because the later steps centre controls in them. The title buttons are
// then laid out by a direct call, since a height that did not change need not bring a resize
// event.
void TNY_title_find_bars::PL_make_title_find_bar(bool) {
    TNY_main_layout& m = m_;
    set_height(m.PA_buddy_find, 50);
    set_height(m.PA_buddy_title, 60);
    set_height(m.PA_tab_right_users_top, 60 - 4);
    layout_title_buttons();
    m.FC_tab_visible_menu->show();
    // The bars are made before the settings are read: the find frames take their colour here.
    const TColor back = config()->Env_find_edit_back_color;
    for (TNY_round_shape* shape : {m.FC_find_edit_shape, m.FC_find_edit_chat_shape,
                                   m.FC_find_edit_msg_shape, m.FC_find_edit_link_shape}) {
        // Brush is a plain field, so a new value needs the update call below to be seen; an
        // unchanged frame is not painted again.
        if (shape->Brush == back) continue;
        shape->Brush = back;
        shape->update();
    }
    for (TNY_find_edit* edit :
         {m.FC_find_edit, m.FC_find_edit_chat, m.FC_find_edit_msg, m.FC_find_edit_link}) {
        // Its ground in and out of focus too: the frame around it reads as one box.
        edit->SetColor(back);
        edit->EditStyle().SetFocusColor(back);
        edit->EditStyle().SetKillColor(back);
        edit->EditStyle().SetBorderColor(back);
        edit->EditStyle().SetBorderHotColor(back);
        // A modal window disables the main window: the box keeps its ground then, its text
        // greyed, instead of the edit's own grey block.
        edit->EditDisableColor().SetBackColor(back);
        // Grey is passed through the contrast helper together with the ground, because the
        // configured colour may be one on which plain grey is hard to read.
        edit->EditDisableColor().SetTextColor(gfx_contrast_color(back, clGray));
    }

    // The chat and message cards have their own find bars, laid out from their resize handlers, so
    // for them just the title's border is set here. The main find bar is laid out for the cards of
    // the next branch.
    QWidget* card = m.active_card();
    if (card == m.CARD_tab_chat || card == m.CARD_tab_msg) {
        m.PA_buddy_title->SetBottomBorder(false);
    } else if (card == m.CARD_tab_buddy || card == m.CARD_tab_org1 || card == m.CARD_tab_org2 ||
               card == m.CARD_tab_search) {
        // The person-search result keeps the bottom border its tab switch turned on.
        if (m.FC_current_treeview != m.TR_user_search) m.PA_buddy_title->SetBottomBorder(false);
        QWidget* find = m.PA_buddy_find;
        // As in the resize handler, this is the right edge left for the frame. With a bar 300 wide
        // and a sort button 24 wide, the button goes to 268, a becomes 268 and the frame is 248
        // wide.
        int a = find->width();
        if (card == m.CARD_tab_buddy) {
            m.PA_tab_right_users_empty->setText(dictionary_text(800120));
            m.PA_tab_right_users_empty->show();
            TOnGraphicButton* sort = m.FC_buddy_sort_menu;
            TOnGraphicButton* filter = m.FC_buddy_org_filter;
            auto place = [&](TOnGraphicButton* b) {
                b->move(a - b->width() - 8, (find->height() - b->height()) / 2 - 2);
                b->setEnabled(true);
                b->show();
            };
            // The buddy card serves several trees, so the tree decides the button: sorting for the
            // buddy tree, the organisation filter for the three organisation trees, neither for
            // another tree. The button not wanted is hidden, so that the resize handler skips it.
            const TOnTreeviewWidget* tree = m.FC_current_treeview;
            if (tree == m.TR_user_buddy) {
                filter->hide();
                place(sort);
                a = sort->x();
            } else if (tree == m.TR_org1_buddy || tree == m.TR_org2_buddy ||
                       tree == m.TR_org3_buddy) {
                sort->hide();
                place(filter);
                // The organisation strip offers the same choice: the frame takes the room.
                if (!m.PA_org_tab->isHidden())
                    filter->hide();
                else
                    a = filter->x();
            } else {
                sort->hide();
                filter->hide();
            }
        } else {
            m.FC_buddy_sort_menu->hide();
            // The notice for an empty selection goes once somebody is selected; with no entries
            // its visibility stays as it was.
            if (m.TR_selected_users->Items.Count() > 0) m.PA_tab_right_users_empty->hide();
        }
        layout_find_bar(find, m.FC_find_edit_shape, m.FC_find_refresh_srh, m.FC_find_edit, a - 20,
                        find->height() - 14);
    }
    m.LA_selected_users->resize(m.PA_tab_right_users_top->width() - 20,
                                m.LA_selected_users->height());
    // Centred after the bar received its height above; x is kept.
    m.LA_selected_users->move(
        m.LA_selected_users->x(),
        (m.PA_tab_right_users_top->height() - m.LA_selected_users->height()) / 2);
    // Prompts by card.
    if (card == m.CARD_tab_buddy) {
        m.FC_find_edit->SetEmptyText(buddy_prompt());
    } else if (card == m.CARD_tab_org1 || card == m.CARD_tab_org2 || card == m.CARD_tab_org3 ||
               card == m.CARD_tab_org4 || card == m.CARD_tab_search) {
        m.FC_find_edit->SetEmptyText(dictionary_text(91752));
    } else if (card == m.CARD_tab_chat) {
        m.FC_find_edit_chat->SetEmptyText(dictionary_text(99936));
    } else if (card == m.CARD_tab_msg) {
        // Two message trees share this card and edit, so the prompt depends on the tree in use and
        // not on the card alone.
        m.FC_find_edit_msg->SetEmptyText(m.FC_current_treeview == m.TR_recv_msg_list
                                             ? dictionary_text(8000633)
                                             : dictionary_text(8000632));
    } else if (card == m.CARD_tab_addr) {
        m.FC_find_edit->SetEmptyText(dictionary_text(2424));
    }
}

// The controls are made at the first call and laid out at each call. The bar is hidden at the
// start and shown at the end only if the phone conditions hold, so no half-placed state is seen
// and a changed setting can take the bar away. The bar must have a parent, whose width it takes.
void TNY_title_find_bars::PL_reposition_phone_tab() {
    TNY_main_layout& m = m_;
    QWidget* bottom = m.PA_buddy_bottom;
    bottom->hide();
    set_height(bottom, 106);
    // Laid out while hidden: at the width it will show with.
    bottom->resize(bottom->parentWidget()->width(), 106);
    const auto c = config();
    // One button stands for the whole set: all the controls in this block are made together, so a
    // control added here needs no test of its own.
    if (!BTN_phone_ctrl_call) {
        BTN_phone_ctrl_delete = make_bar_button(bottom, "BTN_phone_ctrl_delete", 24, 24, 1, {}, {},
                                                "btn_call_pad_remove.png");
        BTN_phone_ctrl_call = make_bar_button(bottom, "BTN_phone_ctrl_call", 28, 28, 1, {}, {},
                                              "btn_call_pad_call.png");
        BTN_phone_ctrl_pad =
            make_bar_button(bottom, "BTN_phone_ctrl_pad", 20, 20, 4, {}, {}, "icon_p_ctrl_pad.png");
        BTN_phone_ctrl_contacts = make_bar_button(bottom, "BTN_phone_ctrl_contacts", 20, 20, 4, {},
                                                  {}, "icon_p_ctrl_contacts.png");
        BTN_phone_ctrl_ivr = make_bar_button(bottom, "BTN_phone_ctrl_ivr", 20, 20, 4, {}, {},
                                             "icon_p_ctrl_ivr_off.png");
        BTN_phone_ctrl_fwd = make_bar_button(bottom, "BTN_phone_ctrl_fwd", 20, 20, 4, {}, {},
                                             "icon_p_ctrl_fwd_off.png");
        BTN_phone_ctrl_stop = make_bar_button(bottom, "BTN_phone_ctrl_stop", 20, 20, 1, {}, {},
                                              "icon_p_ctrl_stop.png");
        for (TOnGraphicButton* b : {BTN_phone_ctrl_delete, BTN_phone_ctrl_call, BTN_phone_ctrl_pad,
                                    BTN_phone_ctrl_contacts, BTN_phone_ctrl_ivr, BTN_phone_ctrl_fwd,
                                    BTN_phone_ctrl_stop}) {
            b->use_press = false;
            // make_bar_button leaves a button hidden. The bar is hidden at this point, so showing
            // its child only lets the button appear together with the bar.
            b->show();
        }
        // The counts' own panel colours from the start; a skin colour change gives them again.
        auto* counts = new TOnGradientPanel(bottom);
        counts->setObjectName(QStringLiteral("PA_phone_count"));
        counts->SetBeginColor(c->Env_layout2_panel_color);
        counts->SetEndColor(c->Env_layout2_panel_color);
        counts->SetBorderColor(c->Env_layout2_border_color);
        PA_phone_count = counts;
        const std::pair<TOnGraphicButton**, const char*> counters[] = {
            {&BTN_phone_ctrl_recv, "recv"},
            {&BTN_phone_ctrl_send, "send"},
            {&BTN_phone_ctrl_busy, "busy"}};
        // The short word gives both names: "recv" makes the object BTN_phone_ctrl_recv and the
        // picture icon_p_ctrl_recv.png. A new counter needs a field, a row in this table and a
        // picture of that name.
        for (const auto& [field, kind] : counters) {
            const QString name = QStringLiteral("BTN_phone_ctrl_") + QLatin1String(kind);
            const QString picture = QStringLiteral("icon_p_ctrl_%1.png").arg(QLatin1String(kind));
            TOnGraphicButton* b = make_bar_button(PA_phone_count, name.toLatin1().constData(), 14,
                                                  14, 1, {}, {}, picture.toLatin1().constData());
            b->ImageLayout = ilLeft;
            b->Font.Style |= fsBold;
            b->Font.Color = clBlack;
            b->use_press = false;
            b->show();
            *field = b;
        }
        SP_phone_number = new TNY_round_shape(QStringLiteral("SP_phone_number"), bottom);
        auto* number = new TOnCustomEdit(SP_phone_number);
        number->setObjectName(QStringLiteral("ED_phone_number"));
        // Made after the texts pass: its placeholder now, again on a language change.
        number->SetEmptyText(dictionary_text(8000759));
        // Without caption and label width the edit's whole width is left for the number; the
        // borders take the ground's colour, so the round shape is the visible frame.
        number->EditLabel().SetCaption({});
        number->EditLabel().SetWidth(0);
        number->SetColor(clWindow);
        number->EditStyle().SetBorderColor(clWindow);
        number->EditStyle().SetBorderHotColor(clWindow);
        ED_phone_number = number;
    }
    BTN_phone_ctrl_fwd->setVisible(c->Env_use_gnb_fwd);
    BTN_phone_ctrl_ivr->setVisible(c->Env_use_gnb_ivr);
    BTN_phone_ctrl_stop->hide();
    // Both sizes centre the counters at y = 5: (36 - 26) / 2 for a font above 10 and (30 - 20) / 2
    // otherwise. The rows below start from the panel's height and still fit in 106: with the large
    // font they begin at 44 and 78, and the last 20-pixel button ends at 98.
    const bool big = c->Env_font_size > 10;
    PA_phone_count->setGeometry(0, 0, bottom->width(), big ? 36 : 30);
    for (TOnGraphicButton* b : {BTN_phone_ctrl_recv, BTN_phone_ctrl_send, BTN_phone_ctrl_busy}) {
        b->Font.Size = big ? c->Env_font_size : 9;
        b->resize(b->width(), big ? 26 : 20);
        b->move(b->x(), (PA_phone_count->height() - b->height()) / 2);
    }
    const int w = bottom->width();
    const int row1 = PA_phone_count->height() + 8;
    BTN_phone_ctrl_call->move(w - 10 - BTN_phone_ctrl_call->width(), row1);
    BTN_phone_ctrl_delete->move(BTN_phone_ctrl_call->x() - 4 - BTN_phone_ctrl_delete->width(),
                                row1);
    SP_phone_number->setGeometry(10, row1, std::max(BTN_phone_ctrl_delete->x() - 10 - 10, 0), 26);
    ED_phone_number->setGeometry(1, 4, std::max(SP_phone_number->width() - 2, 0),
                                 std::max(SP_phone_number->height() - 8, 0));
    // Called after the counters have their font, since the caption widths are measured in it.
    PL_refresh_today_call_count();
    const int row2 = SP_phone_number->y() + SP_phone_number->height() + 8;
    int x = 10;
    // Starts one gap before the margin, so that adding 6 gives 10 when neither button shows. With
    // both showing, forwarding takes 10 to 30, the next button 36 to 56, and contacts starts at
    // 62.
    int last_right = 10 - 6;
    // isVisible would be false for each child here because the bar is hidden; isVisibleTo tells
    // whether the button would show with it.
    if (BTN_phone_ctrl_fwd->isVisibleTo(bottom)) {
        BTN_phone_ctrl_fwd->move(10, row2);
        last_right = BTN_phone_ctrl_fwd->x() + BTN_phone_ctrl_fwd->width();
    }
    if (BTN_phone_ctrl_ivr->isVisibleTo(bottom)) {
        BTN_phone_ctrl_ivr->move(last_right + 6, row2);
        last_right = BTN_phone_ctrl_ivr->x() + BTN_phone_ctrl_ivr->width();
    }
    x = last_right + 6;
    BTN_phone_ctrl_contacts->move(x, row2);
    BTN_phone_ctrl_stop->move(x + BTN_phone_ctrl_contacts->width() + 6, row2);
    BTN_phone_ctrl_pad->move(w - 10 - BTN_phone_ctrl_pad->width(), row2);
    // The hook may be unset, which counts as having no phone.
    const bool phone = m.calls.has_ip_phone && m.calls.has_ip_phone();
    if (phone && c->Env_visible_mainform_ipt && !c->Env_change_ipt_popupmenu) bottom->show();
}

namespace {

// The three count texts (received, sent, missed) with their counts.
QString count_caption(int i, int count) {
    // The text numbers are consecutive: 8000760 for received, 8000761 for sent and 8000762 for
    // missed, so the order of the callers' buttons and counts must match.
    return fill_text_argument(dictionary_text(8000760 + i), QString::number(count));
}

// Caption width in the button's font plus the margin.
int caption_width(const QString& caption, const TNY_font& font, int margin) {
    // The font has to be the one the button draws with, or the text may be cut. The counters pass
    // a margin of 30, as they carry a picture of 14 pixels; the filter buttons pass 16.
    return QFontMetrics(font.to_qfont()).horizontalAdvance(caption) + margin;
}

}  // namespace

// May be called before the phone bar or the period box exists; each part tests for its own
// controls. Widths follow the captions, so the counters are placed again in a chain: widths of 60
// and 70 put them at 10, 80 and 160.
void TNY_title_find_bars::PL_refresh_today_call_count() {
    if (BTN_phone_ctrl_recv) {
        int x = 10;
        int i = 0;
        for (TOnGraphicButton* b :
             {BTN_phone_ctrl_recv, BTN_phone_ctrl_send, BTN_phone_ctrl_busy}) {
            b->SetCaption(count_caption(i, FC_today_call_counts[i]));
            b->setGeometry(x, b->y(), caption_width(b->Caption(), b->Font, 30), b->height());
            x = b->x() + b->width() + 10;
            b->update();
            ++i;
        }
    }
    // Entry 0 is today. For another period the filter keeps the counts of that period, which
    // arrive through PL_refresh_search_call_count.
    if (CB_phone_term && CB_phone_term->currentIndex() == 0)
        PL_refresh_search_call_count(FC_today_call_counts[0], FC_today_call_counts[1],
                                     FC_today_call_counts[2]);
}

// The button for all calls carries no count and stays where it is; the other three follow it with
// gaps of 2, each as wide as its new caption. Without the filter nothing happens, and the hook at
// the end is not called either.
void TNY_title_find_bars::PL_refresh_search_call_count(int received, int sent, int missed) {
    if (!BTN_phone_all) return;
    const int counts[] = {received, sent, missed};
    int x = BTN_phone_all->x() + BTN_phone_all->width() + 2;
    int i = 0;
    for (TOnBitBtn* b : {BTN_phone_recv, BTN_phone_send, BTN_phone_busy}) {
        b->SetCaption(count_caption(i, counts[i]));
        b->setGeometry(x, b->y(), caption_width(b->Caption(), b->Font, 16), b->height());
        x = b->x() + b->width() + 2;
        b->update();
        ++i;
    }
    if (m_.calls.sync_phone_btn) m_.calls.sync_phone_btn(missed);
}
