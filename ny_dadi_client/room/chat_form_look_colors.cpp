// TFM_chat: the colours every control takes from one skin colour, the input area's style of the
// background kinds that style it, the buttons' backgrounds, and the sizes that follow the scale.
#include <QComboBox>
#include <QLabel>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_splitter.h"
#include "core/log_thread.h"
#include "edits/control_colors.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/scheme_form.h"
#include "graphics/graphic_colors.h"
#include "graphics/picture_cache.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "room/chat_form.h"
#include "room/chat_form_search.h"

namespace {

constexpr TColor kTag99PanelColor = 16447992;
constexpr int kKeepColourTag = 44;
constexpr int kWhitePanelTag = 99;
constexpr TColor kHoverColor = 12632256;
constexpr TColor kNoticeTextColor = 2696481;
constexpr TColor kGreyLabelColor = 9405818;
constexpr TColor kShapePen = 15461355;

QColor to_qcolor(TColor colour) {
    const TColor rgb = color_to_rgb(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The widget's background colour, painted only where it fills its background itself.
void set_back_colour(QWidget* w, TColor colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, to_qcolor(colour));
    w->setPalette(p);
}

void fill(QWidget* w, TColor colour) {
    set_back_colour(w, colour);
    w->setAutoFillBackground(true);
}

void set_label_colour(QLabel* label, TColor colour) {
    if (!label) return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, to_qcolor(colour));
    label->setPalette(p);
    label->setStyleSheet(QStringLiteral("color: %1").arg(to_qcolor(colour).name()));
}

void set_frame_style(QWidget* w, const QString& style) {
    if (w->styleSheet() != style) w->setStyleSheet(style);
}

QString border_style(TColor colour) {
    return QStringLiteral("#PA_chat_edit { border: 1px solid %1; }").arg(to_qcolor(colour).name());
}

// The window's controls of a class; by dynamic type, as some control classes carry no meta
// object of their own.
template <typename T>
std::vector<T*> controls_of(QWidget* window) {
    std::vector<T*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (auto* control = dynamic_cast<T*>(w)) out.push_back(control);
    return out;
}

}  // namespace

void apply_room_control_colors(QWidget* window, TOnChatStyle& style, TColor v,
                               const std::vector<QWidget*>& bars, TColor brush) {
    const auto c = config();
    set_chat_style_color(style, v, c->Env_skin_color, false);
    style.SelColor = gfx_color_darken(clNavy, 16);
    style.HoverColor = kHoverColor;
    style.BtnHoverColor = kHoverColor;
    style.InfoColor = clBtnFace;
    const TColor s24 = gfx_color_shade(v, 24);
    for (TOnGradientPanel* p : controls_of<TOnGradientPanel>(window)) {
        const int tag = p->property("Tag").toInt();
        if (tag != kKeepColourTag) {
            const TColor colour = tag == kWhitePanelTag ? kTag99PanelColor : v;
            p->SetColor(colour);
            p->SetBeginColor(colour);
            p->SetEndColor(colour);
        }
        p->SetBorderColor(s24);
    }
    for (TOnSplitter* s : controls_of<TOnSplitter>(window)) {
        apply_splitter_color(s, v);
        s->SetTransparent(true);
    }
    for (TOnScrollBar* bar : controls_of<TOnScrollBar>(window))
        apply_scrollbar_color(bar, v, c->Env_scrollbar_color);
    for (QWidget* shape : bars) {
        if (!shape) continue;
        shape->setAttribute(Qt::WA_StyledBackground);
        set_frame_style(shape, QStringLiteral("#%1 { background: %2; border: 1px solid %3; "
                                              "border-radius: 4px; }")
                                   .arg(shape->objectName(), to_qcolor(brush).name(),
                                        to_qcolor(kShapePen).name()));
    }
}

TColor TFM_chat::form_erase_color(bool bottom) const {
    const TColor form = gfx_pixel_to_rgb(PA_form->palette().color(QPalette::Window).rgb());
    if (FC_back_picture.isNull()) return form;
    // The prevailing colours along the picture's fourth row from its top and its bottom, read
    // once per picture (the layout asks at every resize).
    if (FC_erase_key != FC_back_picture.cacheKey()) {
        QImage picture = FC_back_picture.convertToFormat(QImage::Format_ARGB32);
        TNY_canvas canvas(&picture);
        const int w = picture.width() - 2;
        FC_erase_top =
            gfx_sample_dominant_color(canvas, 1, std::min(4, picture.height() - 1), w, clNone);
        FC_erase_bottom =
            gfx_sample_dominant_color(canvas, 1, std::max(1, picture.height() - 4), w, clNone);
        FC_erase_key = FC_back_picture.cacheKey();
    }
    const TColor sampled = bottom ? FC_erase_bottom : FC_erase_top;
    return sampled == clNone ? form : sampled;
}

void TFM_chat::PL_apply_skin_color(TColor v) {
    TNY_form::PL_apply_skin_color(v);
    const auto c = config();
    const TColor s24 = gfx_color_shade(v, 24), s64 = gfx_color_shade(v, 64);
    const TColor s10 = gfx_color_shade(v, 10);
    const TColor chat_back = c->get_chat_back_color();
    const bool own_back = chat_back != clNone && v == c->Env_skin_color;

    // The window and its panel; a configured chat colour stands in for the skin colour.
    set_back_colour(this, v);
    set_back_colour(PA_form, own_back ? chat_back : v);
    set_bodyColor(c->get_menu_color());
    Skin_form->SetColor(v);
    if (c->Env_use_chat_top_bitmap) {
        const TColor title = Skin_form->TitleColor();
        Skin_form->SetColor(title);
        Skin_form->BorderColor = title;
    } else if (c->Env_use_tit_color) {
        Skin_form->BorderColor = Skin_form->blend_color;
    } else {
        Skin_form->BorderColor = gfx_color_darken(own_back ? chat_back : v, 16);
    }
    if (own_back) Skin_form->SetColor(chat_back);
    const TColor frame = Skin_form->CurrentColor;

    // The member chips in the title's colour.
    ED_enter_ids->SetColor(frame);
    ED_enter_ids->Appearance().Normal.SetColorFrom(frame);
    ED_enter_ids->Appearance().Normal.SetColorTo(frame);
    ED_enter_ids->Appearance().Normal.SetTextColor(gfx_contrast_color(frame, clWindowText));
    ED_enter_ids->SetBorderColor(s24);
    ED_enter_ids->FocusedColor = frame;
    ED_enter_ids->FocusedBorderColor = s64;
    // The count in its colour, kept readable on a light title.
    ED_enter_ids->CountFontColor = gfx_contrast_color(frame, c->Env_person_count_color);
    ED_enter_ids->update();
    for (TOnCustomEdit* edit : controls_of<TOnCustomEdit>(this)) {
        apply_edit_color(edit, v, true, false, false, false);
        edit->EditStyle().SetBorderColor(s24);
        edit->EditStyle().SetFocusColor(s64);
    }
    // The search box's brush fills the bars over the transcript.
    const TColor brush = FC_find ? FC_find->ED_search->EditStyle().FocusColor() : s64;
    apply_room_control_colors(
        this, *FC_style, v, {PA_more, PA_reaction, FC_find ? FC_find->PA_search : nullptr}, brush);
    FC_style->LinkColor = c->Env_link_text_color;
    for (TOnGraphicButton* b : controls_of<TOnGraphicButton>(this)) {
        b->StartColor = v;
        b->EndColor = s24;
        b->LineColor = s24;
        b->BackColor = gfx_color_shade_strong(v, 64);
        b->hotFontColor = c->Env_count_color;
        b->update();
    }
    VIEW_chat->BubbleLeftWidth = VIEW_chat->BubbleRightWidth = 10;
    VIEW_chat->AcceptControlColor = gfx_color_darken(clWindow, 24);
    VIEW_chat->AcceptPenDeep = 32;
    VIEW_chat->AcceptBtnHeight = 40;
    VIEW_chat->ProgressBarColor = gfx_color_shade_strong(FC_style->Color, 64);
    VIEW_chat->EmoticonInfoColor = gfx_color_shade_strong(v, 8);
    for (TOnSectionLabel* l : controls_of<TOnSectionLabel>(this))
        apply_section_label_color(l, gfx_color_shade(v, 192), clNone);
    set_label_colour(LA_notice_text, kNoticeTextColor);
    set_label_colour(LA_notice_sender, kGreyLabelColor);
    set_label_colour(LA_chat_recommend, kGreyLabelColor);
    set_label_colour(LA_chat_cwall, clBlack);
    set_label_colour(LA_typing, kGreyLabelColor);
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        QPalette p = combo->palette();
        p.setColor(QPalette::Base, to_qcolor(v));
        p.setColor(QPalette::Button, to_qcolor(v));
        p.setColor(QPalette::Text, to_qcolor(gfx_contrast_color(v, clWindowText)));
        p.setColor(QPalette::ButtonText, to_qcolor(gfx_contrast_color(v, clWindowText)));
        combo->setPalette(p);
    }

    if (TOnScrollBar* bar = ED_chat->VScrollBar()) bar->BackColor = ED_chat->Color();

    // The send button in a shade of its own unless it shows its picture.
    if (!c->Env_chat_use_send_backimg) {
        BTN_send->StartColor = gfx_color_lighten(s10, 32);
        BTN_send->EndColor = BTN_send->BackColor = s10;
        BTN_send->LineColor = s24;
        BTN_send->Font.Style |= fsBold;
        BTN_send->Font.Color = gfx_contrast_color(s10, c->get_btn_send_chat_color());
    }
    // The notice panel's rules.
    if (FC_find) set_label_colour(FC_find->LA_find_count, gfx_contrast_color(brush, clWindowText));
    for (QWidget* rule : {SP_middle, SP_line})
        if (rule) fill(rule, kShapePen);
    FC_skin_color = v;
    // The buttons' grounds follow the panels they stand on now, not at the next resize, and
    // their pictures the grounds.
    PL_set_buttons_backcolor();
    PA_chat_bottom->update();
    VIEW_chat->update();
    update();
}

void TFM_chat::PL_set_input_area_style() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room) return;
    const TNY_chat_setup& setup = room->chat_setup_info();
    if (setup.select_kind != 2 && setup.select_kind != 3) return;
    const auto c = config();
    const TColor buttons = c->get_chat_btns_back_color();
    if (setup.select_edit) {
        // The background shows under the input area; the box takes its bottom colour.
        const TColor bottom = form_erase_color(true);
        set_frame_style(PA_chat_edit, border_style(gfx_color_darken(bottom, 32)));
        if (ED_chat->Color() != bottom) set_input_colour(bottom);
        FC_input_dividers = false;
        PA_chat_bottom->setAutoFillBackground(false);
        if (buttons == clNone)
            PA_btns->setAutoFillBackground(false);
        else
            fill(PA_btns, buttons);
        FC_input_gradient = gtNone;
    } else {
        set_frame_style(PA_chat_edit, {});
        if (ED_chat->Color() != clWindow) set_input_colour(clWindow);
        FC_input_dividers = true;
        fill(PA_chat_bottom, clWindow);
        fill(PA_btns, buttons == clNone ? clWindow : buttons);
        FC_input_gradient = gtDown;
    }
    set_placeholder_colour();
}

void TFM_chat::set_placeholder_colour() {
    TNY_font empty = ED_chat->EmptyFont();
    empty.Color = gfx_contrast_color(ED_chat->Color(), gfx_color_darken(clBtnShadow, 96));
    ED_chat->SetEmptyFont(empty);
}

void TFM_chat::PL_set_buttons_backcolor() {
    add_log(QStringLiteral("[PL_set_buttons_backcolor]"), 0);
    const auto c = config();
    if (!Skin_form->Scheme.ActiveCaption.isNull()) {
        // The title buttons stand on the top bar, which shows the window's panel below the
        // frame's caption: they take that panel's top colour, not the caption's.
        const TColor top = form_erase_color(false);
        for (TOnGraphicButton* b : {BTN_top_alert, BTN_top_more, BTN_top_search}) {
            b->BackColor = top;
            b->update();
        }
        if (c->Env_use_pic_box) {
            BTN_top_collect->BackColor = top;
            BTN_top_collect->update();
        }
    }
    // The toolbar's buttons take the ground they stand on: the bar's own fill, or where the bar
    // lets the room's background through, the window panel's bottom colour. The input area's
    // style decides the bar's fill, so it goes first.
    PL_set_input_area_style();
    const TColor bar = PA_btns->autoFillBackground()
                           ? gfx_pixel_to_rgb(PA_btns->palette().color(QPalette::Window).rgb())
                           : form_erase_color(true);
    for (TOnGraphicButton* b : controls_of<TOnGraphicButton>(PA_btns)) {
        b->BackColor = bar;
        b->update();
    }
    // Light glyphs on a dark ground.
    set_room_button_faces(button_pictures());
}

void TFM_chat::PL_apply_scale(bool) {
    const auto c = config();
    VIEW_chat->SetStyle(FC_style.get());
    for (TOnScrollBar* bar : controls_of<TOnScrollBar>(this))
        set_scrollbar_default_width(bar, c->get_scale_factor(10));
    VIEW_chat->AcceptTitleHeight = 34;
    VIEW_chat->scalefactor = c->Env_scalefactor;
    VIEW_chat->scalefactor_d = c->Env_scalefactor_d;
    const QImage remote = gfx_cached_picture(skin_image(QStringLiteral("chat_remote_pc.png")));
    if (remote.height() + 4 > VIEW_chat->AcceptTitleHeight)
        VIEW_chat->AcceptTitleHeight = remote.height() + 4;
    if (c->is_over_screen_ppi()) {
        ED_enter_ids->setFixedHeight(c->get_font_height(1));
        if (FC_send_font_size <= 0) FC_send_font_size = BTN_send->Font.Size;
        BTN_send->Font.Size = std::max(1, FC_send_font_size - 2);
    } else {
        ED_enter_ids->setFixedHeight(c->get_scale_factor(32));
    }
    // The notice panel's and the answers' texts: 13 / 1.3 and 10 / 1.3 points; the notice
    // panel places its own controls, the answers' title is 20 px high.
    const auto text_size = [](QLabel* label, int size, bool bold) {
        QFont f = label->font();
        f.setPointSize(size);
        f.setBold(bold);
        label->setFont(f);
    };
    text_size(LA_chat_recommend, 10, true);
    LA_chat_recommend->setFixedHeight(20);
    text_size(LA_notice_text, 10, false);
    text_size(LA_notice_sender, 8, false);
    for (TOnGraphicButton* b : {BTN_notice_close, BTN_notice_hide}) b->Font.Size = 10;
}
