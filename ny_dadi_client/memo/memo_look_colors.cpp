// The colours both memo windows take from the skin colour: the window, its labels, check
// boxes, font boxes, the send button and the download folder edit.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "edits/control_colors.h"
#include "forms/scheme_form.h"
#include "memo/recv_msg_form.h"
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

}  // namespace

void TFM_recv_msg::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_colour(this, colour);
    fill_colour(PA_form, colour);
    if (Skin_form) Skin_form->SetColor(colour);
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
    const QString combo =
        QStringLiteral("QComboBox{background:#FFFFFF;color:%1}QComboBox:disabled{background:%2}")
            .arg(gfx_color_to_html(gfx_contrast_color(clWhite, clWindowText)),
                 gfx_color_to_html(kDisabledCombo));
    for (QComboBox* box : {CB_fontname, CB_fontsize, ED_noti_imp})
        if (box) box->setStyleSheet(combo);
    // The panels of the section labels stay light under their dark texts.
    for (QWidget* panel : {PA_dest_users, PA_top_file, PA_survey}) fill_colour(panel, kHeaderPanel);
    const auto section = [&](TColor text) {
        return QStringLiteral("color:%1;font-family:'%2';font-size:10pt")
            .arg(gfx_color_to_html(text), c->Env_font_name);
    };
    for (QLabel* l : {LA_dest, LA_refer, LA_hidden_refer, LA_survey, LA_file})
        if (l) l->setStyleSheet(section(kTitleText));
    // The subject's caption lies on the window itself: kept readable on the skin colour.
    if (LA_subject) LA_subject->setStyleSheet(section(gfx_contrast_color(colour, kTitleText)));
    text_colour(LA_survey_detail, c->Env_link_text_other_color);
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
