// The colours both memo windows take from the skin colour: the window, its labels, check
// boxes, font boxes, the send button and the download folder edit.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSplitter>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_scroll_bar.h"
#include "edits/control_colors.h"
#include "edits/on_list_editor.h"
#include "edits/on_timer_picker.h"
#include "forms/scheme_form.h"
#include "memo/recv_msg_form.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"

namespace {

// Written as #RRGGBB, red first.
constexpr TColor kTitleText = 0x292521;    // #212529
constexpr TColor kValueText = 0x575049;    // #495057
constexpr TColor kCaptionText = 0x8F857A;  // #7A858F
constexpr TColor kDisabledCombo = 0xF0F0F0;
constexpr TColor kHeaderPanel = 0xF8F6F4;  // #F4F6F8

// The widget paints its own background in the colour.
void fill_colour(QWidget* w, TColor colour) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(gfx_color_to_html(colour)));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void text_colour(QLabel* label, TColor colour) {
    if (label) label->setStyleSheet(QStringLiteral("color:%1").arg(gfx_color_to_html(colour)));
}

// The window's scroll bars in the skin colour, the splitters' handles too.
void scroll_and_split_colours(QWidget* window, TColor colour) {
    for (QWidget* w : window->findChildren<QWidget*>())
        if (auto* bar = dynamic_cast<TOnScrollBar*>(w))
            apply_scrollbar_color(bar, colour, config()->Env_scrollbar_color);
    for (QSplitter* split : window->findChildren<QSplitter*>())
        split->setStyleSheet(
            QStringLiteral("QSplitter::handle{background:%1}").arg(gfx_color_to_html(colour)));
}

// The entries of a recipient editor in the skin colour on the editor's window colour.
void recipient_colours(TOnListEditor* editor, TColor colour) {
    if (!editor) return;
    editor->SetColor(clWindow);
    editor->SetBorderColor(clWindow);
    editor->FocusedColor = editor->FocusedBorderColor = editor->CountFontColor = clWindow;
    editor->CloseButtonGap = 4;
    editor->DragColor = config()->Env_drag_color;
    // The entries' text stays readable on the skin colour.
    const TColor text = gfx_contrast_color(colour, clWindowText);
    TOnAppearance& look = editor->Appearance();
    for (TOnItemAppearance* item : {&look.Normal, &look.Selected, &look.Hot}) {
        item->SetColorFrom(colour);
        item->SetColorTo(colour);
        item->SetTextColor(text);
    }
    look.Normal.SetBorderColor(colour);
    look.Selected.SetBorderColor(clWindow);
    look.Hot.SetBorderColor(clWindow);
    look.Hot.SetUseUnderline(true);
    editor->update();
}

void picker_colours(TOnTimerPicker* picker, TColor colour) {
    if (!picker) return;
    const TColor text = gfx_contrast_color(colour, clWindowText);
    picker->Color = picker->CalendarColor = colour;
    picker->Font.Color = picker->CalendarHeadFont.Color = text;
    picker->BorderColor = gfx_color_shade(colour, 24);
    picker->FocusBorderColor = gfx_color_shade(colour, 50);
    picker->update();
}

}  // namespace

void TFM_recv_msg::PL_apply_skin_color(TColor colour) {
    // A window without its frame yet is coloured as the frame is made and the window filled.
    if (!Skin_form) return;
    TNY_form::PL_apply_skin_color(colour);
    fill_colour(this, colour);
    fill_colour(PA_form, colour);
    Skin_form->SetColor(colour);
    // The header exists once the window was first filled; it is coloured then. Its panels
    // stay light under the fixed dark texts.
    if (!PA_msg_title) return;
    for (QWidget* panel : {PA_msg_btns, PA_msg_title, PA_schedule, PA_msg_file})
        fill_colour(panel, kHeaderPanel);
    for (QLabel* l : {LA_msg_title, LA_msg_send_user}) text_colour(l, kTitleText);
    for (QLabel* l : {LA_msg_send_date, LA_msg_subject_title, LA_msg_recv_title, LA_msg_refer_title,
                      LA_msg_hidden_refer_title, LA_msg_file_title, LA_msg_survey})
        text_colour(l, kCaptionText);
    for (QLabel* l : {LA_msg_subject_text, LA_msg_recv_user, LA_msg_recv_refer_user,
                      LA_msg_recv_hidden_refer_user, LA_msg_filelist, LA_msg_survey_detail})
        text_colour(l, kValueText);
    if (ED_msg_downdir)
        ED_msg_downdir->setStyleSheet(
            QStringLiteral("QLineEdit{background:#FFFFFF;color:#000000;border:none}"));
    scroll_and_split_colours(this, colour);
    // The button bar's captions in silver.
    for (TOnBitBtn* b : PA_msg_btns->findChildren<TOnBitBtn*>()) {
        TNY_font font = b->Font;
        font.Color = clSilver;
        b->SetFont(font);
    }
    const auto c = config();
    if (CHS_style) {
        CHS_style->Color = colour;
        CHS_style->FileInfoColor = clWindowText;
        CHS_style->SelColor = gfx_color_darken(c->get_select_color(), 48);
        CHS_style->HoverColor = CHS_style->BtnHoverColor = c->get_select_color();
        CHS_style->InfoColor = clBtnFace;
        CHS_style->LinkTextColor = c->Env_link_text_color;
        set_chat_style_color(*CHS_style, colour, c->Env_skin_color, true);
    }
    // The transcript views: the attachment lines and the vote's views.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* view = dynamic_cast<TOnChatView*>(w)) {
            view->UseSelectLineColor = true;
            if (CHS_style) view->ProgressBarColor = gfx_color_shade_strong(CHS_style->SelColor, 64);
            view->EmoticonInfoColor = gfx_color_shade_strong(colour, 8);
            view->ThumnailColor = view->NotifyColor = gfx_color_shade_strong(colour, 0);
            view->SelectedLineColor = c->get_select_line_color();
            view->AcceptPenDeep = 32;
            view->AcceptControlColor = colour;
            view->AcceptDraw = true;
            view->update();
        }
    if (LV_msg_files) LV_msg_files->ThumnailColor = gfx_color_shade_strong(colour, 32);
}

void TFM_send_msg::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const auto c = config();
    fill_colour(this, colour);
    fill_colour(PA_form, colour);
    if (Skin_form) Skin_form->SetColor(colour);
    for (TOnCheckBox* box : {CB_recv_ok, CB_send_self, CB_use_confirm, CB_send_sms, CB_send_book,
                             CB_send_hot, CB_individual, CB_save_other})
        if (box) {
            apply_checkbox_color(box, colour, gfx_color_shade(colour, 192), clBtnShadow);
            box->SetColor(colour);
        }
    // The font boxes stay white whatever the skin.
    QString combo =
        QStringLiteral("QComboBox{background:#FFFFFF;color:%1}QComboBox:disabled{background:%2}")
            .arg(gfx_color_to_html(gfx_contrast_color(clWhite, clWindowText)),
                 gfx_color_to_html(kDisabledCombo));
    // The skin's drop-down glyph in place of the style's arrow.
    if (!FC_dropdown_icon.isEmpty())
        combo += QStringLiteral(
                     "QComboBox::drop-down{border:none;width:18px}"
                     "QComboBox::down-arrow{image:url(%1)}")
                     .arg(FC_dropdown_icon);
    for (QComboBox* box : {CB_fontname, CB_fontsize, ED_noti_imp})
        if (box) box->setStyleSheet(combo);
    // The panels of the section labels stay light under their dark texts.
    for (QWidget* panel : {PA_dest_users, PA_top_file, PA_survey, PA_input})
        fill_colour(panel, kHeaderPanel);
    const auto section = [&](TColor text) {
        return QStringLiteral("color:%1;font-family:'%2';font-size:10pt")
            .arg(gfx_color_to_html(text), c->Env_font_name);
    };
    // The six captions bold.
    for (QLabel* l : {LA_dest, LA_refer, LA_hidden_refer, LA_survey, LA_subject, LA_file})
        if (l) l->setStyleSheet(section(kTitleText) + QStringLiteral(";font-weight:bold"));
    text_colour(LA_survey_detail, c->Env_link_text_other_color);
    for (TOnListEditor* e : {ED_dest_user, ED_dest_refer_user, ED_dest_hidden_user})
        recipient_colours(e, colour);
    for (TOnTimerPicker* p : {DTP_book_picker, ED_noti_fr, ED_noti_to}) picker_colours(p, colour);
    scroll_and_split_colours(this, colour);
    // The toolbar's buttons in shades of the skin.
    const TColor s24 = gfx_color_shade(colour, 24);
    for (TOnGraphicButton* b : PA_edit_btns ? PA_edit_btns->findChildren<TOnGraphicButton*>()
                                            : QList<TOnGraphicButton*>{}) {
        b->StartColor = colour;
        b->EndColor = b->LineColor = s24;
        // The window colour is no shading amount: the strong shade of none.
        b->BackColor = gfx_color_shade_strong(colour, 0);
        b->UseBackColor = c->Env_btn_use_back_color;
        b->update();
    }
    // The attachment lines.
    if (CHS_files) {
        const TColor select = c->get_select_color();
        CHS_files->Color = colour;
        CHS_files->SelColor = gfx_color_darken(select, 48);
        CHS_files->InfoColor = clBtnFace;
        CHS_files->FileInfoColor = clWindowText;
        CHS_files->HoverColor =
            c->Env_use_view_list_over_color ? gfx_color_lighten(select, 128) : colour;
        CHS_files->BtnHoverColor = c->Env_use_view_list_over_color ? select : colour;
    }
    if (LV_files) {
        LV_files->ProgressBarColor = c->get_msg_ftp_color();
        LV_files->ThumnailColor = gfx_color_shade_strong(colour, 32);
        LV_files->NotifyColor = gfx_color_shade_strong(colour, 0);
        // A position outside the seven keeps the centre.
        const int at = c->Env_msg_send_btn_pos;
        LV_files->AddButtonPos = at >= 0 && at <= 6 ? TNYChatPosition(at) : rvpCenter;
        LV_files->update();
    }
    // The body's frame in the skin colour.
    if (DED_content) DED_content->set_border_colour(QColor(gfx_color_to_html(colour)));
    // The bit buttons show no focus rectangle.
    for (TOnBitBtn* b : findChildren<TOnBitBtn*>()) b->use_focus_rect = false;
    if (BTN_msg_send && !c->Env_chat_use_send_backimg) {
        const TColor s10 = gfx_color_shade(colour, 10), s24 = gfx_color_shade(colour, 24);
        BTN_msg_send->SetStartColor(gfx_color_lighten(s10, 32));
        BTN_msg_send->SetEndColor(s10);
        BTN_msg_send->SetLineColor(s24);
        TNY_font font = BTN_msg_send->Font;
        font.Color = gfx_contrast_color(s10, c->get_btn_send_chat_color());
        font.Style |= fsBold;
        BTN_msg_send->SetFont(font);
    }
}
