// The message box's look passes, as the open-window registry re-runs them after a change of
// language, theme, scale or skin colour: the skinned frame, the pictures of the skin folder, the
// colours taken from the skin colour and the caption font; and the options of its transcript,
// line lists and trees with the colours of their styles.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStackedWidget>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "forms/scheme_form.h"
#include "memo/memo_frame.h"
#include "msgbox/box_frame.h"
#include "msgbox/inout_box.h"
#include "views/chat_view_look.h"

namespace {

// Colours written as #RRGGBB, red first.
constexpr TColor kSenderText = 0x292521;  // #212529
constexpr TColor kTitleText = 0x8F857A;   // #7A858F
constexpr TColor kValueText = 0x575049;   // #495057
constexpr TColor kThumb = 0xCCCCCC;
constexpr TColor kThumbActive = 0x919191;
constexpr int kMinWidth = 760;
// Header label sizes: 13 and 12 points of the drawing scale, 1.3 to the point.
constexpr int kHeaderPoints = 10, kDatePoints = 9;
constexpr int kFoldSize = 18;
// The line lists' text styles up to the list subject's plain style.
constexpr int kListTextStyles = 13;
// The transcript's selection: navy darkened by 16.
constexpr TColor kTranscriptSelection = gfx_color_darken(0x800000, 16);

void header_label(QLabel* l, TColor colour, int points, bool bold) {
    if (!l) return;
    l->setStyleSheet(QStringLiteral("color:%1;font-size:%2pt;%3")
                         .arg(gfx_color_to_html(colour))
                         .arg(points)
                         .arg(bold ? QStringLiteral("font-weight:bold") : QString()));
}

}  // namespace

std::vector<TOnScrollBar*> TFM_inout_box::scroll_bars() const {
    std::vector<TOnScrollBar*> out;
    for (TOnScrollBar* bar : {SCR_view_msg_list_vert, SCR_view_chat_list_vert})
        if (bar) out.push_back(bar);
    return out;
}

TColor TFM_inout_box::tab_back_colour() const {
    return FC_look_colour == clNone ? clWindow : gfx_color_darken(FC_look_colour, 24);
}

std::vector<TOnChatStyle*> TFM_inout_box::list_styles() const {
    std::vector<TOnChatStyle*> out;
    for (TOnChatStyle* s : {CHS_msg_list, CHS_phone_list, CHS_msg_files})
        if (s) out.push_back(s);
    return out;
}

std::vector<TOnTreeviewWidget*> TFM_inout_box::tree_views() const {
    std::vector<TOnTreeviewWidget*> out;
    for (TOnTreeviewWidget* t : {TR_msg_list, TR_msg_box, TR_chat_list})
        if (t) out.push_back(t);
    return out;
}

// ---- options ------------------------------------------------------------------------------------

void TFM_inout_box::PL_apply_view_options() {
    const auto c = config();
    const bool pictures = c->get_draw_user_buddy(0);
    if (VIEW_chat) {
        // The chat tab's transcript settings, then the stored conversation's own: no unread
        // counts, the date hints in sequence as set, the person pictures as the buddy drawing
        // allows.
        apply_chat_view_options(VIEW_chat);
        VIEW_chat->SelfUserId = own_user_id();
        VIEW_chat->NoDisplayUnreadCount = true;
        VIEW_chat->UseHintSequence = c->Env_hint_view_seq;
        VIEW_chat->UseBtnBackColor = c->Env_btn_use_back_color;
        apply_chat_view_person_pictures(VIEW_chat, pictures);
        VIEW_chat->LastChatVisibleHeight = VIEW_chat->person_height() + 12;
    }
    if (VIEW_phone_list) VIEW_phone_list->set_NoDrawPerson(!pictures);
    // The trees paint their own background.
    for (TOnTreeviewWidget* t : tree_views()) t->Transparent = false;
}

// ---- frame --------------------------------------------------------------------------------------

void TFM_inout_box::PL_apply_skin_form() {
    apply_box_skin_form(Skin_form, kMinWidth, kDefaultMinHeight);
    set_memo_frame_caption(Skin_form, dictionary_text(8000882), {});
}

void TFM_inout_box::PL_apply_scale(bool) {
    apply_memo_caption_font(Skin_form);
    const int size = std::max(10, config()->Env_font_size);
    for (TOnGraphicButton* b : PA_top_menu->findChildren<TOnGraphicButton*>()) {
        b->Font.Size = size;
        b->update();
    }
    const auto c = config();
    for (TOnScrollBar* bar : scroll_bars()) bar->DefaultWidth = c->get_scale_factor(10);
    // The list-height popup and its slider, centred in it.
    if (PA_list_height_form) {
        PA_list_height_form->setFixedSize(c->get_scale_factor(110), c->get_scale_factor(60));
        SLBAR_list_height->setFixedSize(c->get_scale_factor(100), c->get_scale_factor(50));
        const int side = (PA_list_height_form->width() - SLBAR_list_height->width()) / 2;
        const int top = (PA_list_height_form->height() - SLBAR_list_height->height()) / 2;
        PA_list_height_form->layout()->setContentsMargins(side, top, side, top);
    }
    Skin_form->update();
}

// ---- pictures -----------------------------------------------------------------------------------

void TFM_inout_box::PL_set_fold_picture(TOnGraphicButton* b) {
    const bool open = b->property("Tag").toInt() == 0;
    const QString path =
        skin_image(open ? QStringLiteral("btn_msg_close.png") : QStringLiteral("btn_msg_open.png"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        b->SetBitmapFile({});
        b->SetCaption(open ? QStringLiteral("▲") : QStringLiteral("▼"));
        return;
    }
    b->setFixedSize(kFoldSize, kFoldSize);
    b->Setframesize(kFoldSize);
    b->SetBitmapFile(path);
    b->SetCaption({});
}

void TFM_inout_box::PL_load_image_file() {
    TNY_form::PL_load_image_file();
    // The memo commands and the call card's buttons keep the picture they were made with, of
    // the folder of the theme.
    for (TOnGraphicButton* b : PA_form->findChildren<TOnGraphicButton*>())
        if (const QString name = b->property("picture").toString(); !name.isEmpty())
            b->SetBitmapFile(skin_image(name));
    PL_set_fold_picture(BTN_recv_open);
    PL_set_fold_picture(BTN_file_open);
    if (const QString dir = skin_image(QStringLiteral("btn_select_dir.png")); !dir.isEmpty()) {
        BTN_msg_downdir->Setframesize(24);
        BTN_msg_downdir->SetBitmapFile(dir);
        BTN_msg_downdir->SetCaption({});
    }
    LV_msg_files->AddBtnFile = skin_image(QStringLiteral("btn_file_all_down.png"));
    // The check boxes draw the skin's glyphs.
    const QString on = skin_image(QStringLiteral("btn_check_on.png"));
    const QString off = skin_image(QStringLiteral("btn_check_off.png"));
    if (!on.isEmpty() && !off.isEmpty())
        for (QCheckBox* box : findChildren<QCheckBox*>())
            box->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked{image:url(%1)}"
                                              "QCheckBox::indicator:unchecked{image:url(%2)}")
                                   .arg(on, off));
    // The transcript: presence drawn as the settings say, the skin's pictures.
    if (VIEW_chat) {
        apply_chat_view_pictures(VIEW_chat);
        VIEW_chat->UseDisplayState =
            config()->Env_chat_display_state && !config()->Env_no_use_state;
    }
    apply_file_list_icons(LV_msg_files);
}

// ---- colours ------------------------------------------------------------------------------------

void TFM_inout_box::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const TColor text = gfx_contrast_color(colour, clWindowText);
    fill_box_colour(this, colour);
    fill_box_colour(PA_form, colour, text);
    Skin_form->SetColor(colour);
    fill_box_colour(PA_top_menu, colour, text);
    // The top tabs: the colour down to its shade, bold; the chosen one painted again.
    FC_look_colour = colour;
    for (TOnGraphicButton* b : PA_top_menu->findChildren<TOnGraphicButton*>()) {
        b->StartColor = colour;
        b->EndColor = tab_back_colour();
        b->Font.Style |= fsBold;
    }
    PL_select_kind_button(FC_curr_inout_top_btn, PA_top_menu);
    for (int i = 0; i < CARD_panel_main->count(); ++i)
        fill_box_colour(CARD_panel_main->widget(i), colour, text);
    for (TOnScrollBar* bar : scroll_bars()) {
        bar->ThumbColor = kThumb;
        bar->ThumbActiveColor = kThumbActive;
        bar->update();
    }
    // Every button's text at least 10 points; the selection line of the settings.
    const auto c = config();
    for (TOnGraphicButton* b : PA_form->findChildren<TOnGraphicButton*>()) {
        b->SelectLineColor = c->Env_btn_tab_down_color;
        // The memo commands keep the small caption they were measured for under the picture.
        if (b->parentWidget() != PA_tab_right_msg_btns)
            b->Font.Size = std::max(10, c->Env_font_size);
        b->update();
    }
    // The memo header: white under its dark texts on a light skin colour; on a dark one a
    // shade lighter than the body, under the same texts made readable on it.
    const bool dark = !gfx_is_light_color(colour);
    const TColor header = dark ? gfx_color_shade(colour, 16) : clWhite;
    const auto on_header = [header](TColor fixed) { return gfx_contrast_color(header, fixed); };
    header_label(LA_msg_send_user, on_header(kSenderText), kHeaderPoints, true);
    header_label(LA_msg_send_date, on_header(kTitleText), kDatePoints, false);
    for (QLabel* l : {LA_msg_subject_title, LA_msg_recv_title, LA_msg_refer_title,
                      LA_msg_hidden_refer_title, LA_msg_file_title, LA_msg_survey})
        header_label(l, on_header(kTitleText), kHeaderPoints, false);
    header_label(LA_msg_subject_text, on_header(kValueText), kHeaderPoints, true);
    for (QLabel* l : {LA_msg_recv_user, LA_msg_recv_refer_user, LA_msg_recv_hidden_refer_user,
                      LA_msg_filelist, LA_msg_survey_detail})
        header_label(l, on_header(kValueText), kHeaderPoints, false);
    fill_box_colour(PA_tab_right_msg_title, header, on_header(clWindowText));
    // The command bar on the skin colour: its pictures are drawn for the theme, and on a dark
    // skin colour they are laid on the bar's colour, so only their light glyphs show.
    fill_box_colour(PA_tab_right_msg_btns, colour, text);
    if (dark)
        for (TOnGraphicButton* b : PA_tab_right_msg_btns->findChildren<TOnGraphicButton*>()) {
            b->BackColor = colour;
            b->update();
        }
    // The find bars' glyph buttons (reset, options, row height) draw no ground of their own:
    // their glyphs take the colour readable on the skin colour they stand on.
    for (TOnGraphicButton* b :
         {FC_find_refresh_srh, FC_find_popup_menu, FC_popup_selector, FC_find_chat_refresh_srh,
          FC_find_chat_popup_menu, FC_find_phone_refresh_srh})
        if (b) {
            b->StartColor = colour;
            b->update();
        }
    // The find edits in the find colour of the settings; the phone memo on the skin colour.
    if (c->Env_main_find_edit_color != clNone)
        for (TOnEdit* e : {FC_find_edit, FC_find_chat_edit, FC_find_phone_edit})
            if (e) e->SetColor(c->Env_main_find_edit_color);
    if (ED_phone_memo)
        ED_phone_memo->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2}")
                                         .arg(gfx_color_to_html(colour), gfx_color_to_html(text)));
    ED_msg_downdir->setStyleSheet(
        QStringLiteral("QLineEdit{background:#FFFFFF;color:#000000;border:1px solid #FFFFFF}"));
    PL_apply_list_styles(colour);
}

void TFM_inout_box::PL_apply_list_styles(TColor colour) {
    const auto c = config();
    const TColor select = c->get_select_color();
    // Every value is set outright: the pass runs again with each theme.
    for (TOnChatStyle* s : list_styles()) {
        s->Color = colour;
        while (s->TextStyles.Count() < kListTextStyles) s->AddTextStyle();
        TOnFontInfos& t = s->TextStyles;
        const int size0 = t.Items(0).Size;
        t.Items(3).Color = clWindow;
        t.Items(4).Style = kFontStyleBold;
        t.Items(lk_person).Style = c->Env_view_list_name_bold_font ? kFontStyleBold : 0;
        t.Items(lk_person).Color = c->Env_view_list_name_font_color;
        t.Items(lk_list_subject).Style = 0;
        t.Items(lk_list_subject).Color = clBtnFace;
        TOnFontInfo& subject = t.Items(12);
        subject.Style = c->Env_view_list_subject_normal_font ? 0 : kFontStyleBold;
        subject.Size = c->Env_view_list_subject_big_font_size ? size0 + 1 : size0;
        subject.Color = c->Env_view_list_subject_font_color;
        s->SelColor = select;
        s->HoverColor = c->Env_use_view_list_over_color ? gfx_color_lighten(select, 128) : colour;
    }
    if (LV_msg_files && CHS_msg_files) {
        LV_msg_files->NotifyColor = CHS_msg_files->Color;
        LV_msg_files->update();
    }
    for (TOnChatView* v : {VIEW_msg_list, VIEW_phone_list})
        if (v) v->update();
    if (CHS_chat_style) {
        CHS_chat_style->Color = colour;
        CHS_chat_style->SelColor = kTranscriptSelection;
        CHS_chat_style->HoverColor = gfx_color_shade_strong(colour, 128);
    }
    if (VIEW_chat) {
        VIEW_chat->color_finded = c->Env_view_finded_color;
        VIEW_chat->backcolor_finded = c->Env_view_finded_backcolor;
        VIEW_chat->update();
    }
    // The trees in the tree colour, their hints in the list style's colours a point larger
    // than the configured font.
    const TColor tree = c->get_treeview_color();
    const TOnChatStyle* hints = CHS_msg_list;
    for (TOnTreeviewWidget* t : tree_views()) {
        if (tree != clNone) t->Color = tree;
        t->BorderColor = gfx_color_darken(colour, 24);
        if (hints) {
            t->HintColor = hints->HintColor;
            t->HintFontColor = hints->HintFontColor;
        }
        t->HintFontSize = c->Env_font_size + 1;
        t->update();
    }
}
