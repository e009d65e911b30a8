// The settings pages laid out in code: each routine sizes its controls and stacks the rows
// from a running top, skipping hidden rows, so that switched-off rows leave no gap.
#include <QLabel>
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_scroll_box.h"
#include "controls/on_section_label.h"
#include "controls/on_slide_bar.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

// The width of a label's text plus one "W".
void fit_label(TOnSectionLabel* l) {
    l->resize(text_width(l, l->Caption(), true), l->height());
}

// A radio group: its label at 0, the first button 2 below it, the next ones 4 apart, all at
// left 0; the panel ends 2 below its last button.
void layout_radio_group(QWidget* panel, TOnSectionLabel* label,
                        std::initializer_list<TOnRadioButton*> buttons) {
    TFlow f(0);
    f.put(label, 0, 0);
    int gap = 2;
    for (TOnRadioButton* b : buttons) {
        f.place(b, gap, 0);
        gap = 4;
    }
    panel->resize(panel->width(), f.bottom() + 2);
}

// Begins a page: the scroll box back at its top with its range recomputed.
TOnScrollBox* begin_page(TOnScrollBox* box) {
    if (box) box->AdjustScroll();
    return box;
}

}  // namespace

void TFM_setup::PL_layout_normal_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("normal")));
    const auto c = config();
    CB_card_normal_down_make->hide();
    for (TOnComboEdit* d :
         {CB_card_normal_lang, CB_card_normal_stpos, CB_card_normal_empty, CB_card_normal_dbclick})
        size_drop(d, 200);
    size_folder_box(ED_card_normal_downdir);
    size_folder_box(ED_viewer_dir);
    for (TOnGraphicButton* b : {BT_card_normal_sync, BT_card_normal_backup, BT_card_normal_restore,
                                BT_card_normal_pass, BT_card_normal_upgrade, BT_card_normal_info})
        b->resize(std::max(b->width(), text_width(b, b->Caption(), true) + 20), 30);
    for (QWidget* w : {static_cast<QWidget*>(LA_viewer_dir), frame_of(ED_viewer_dir)})
        w->setVisible(c->Env_tandrel_viewer_use);
    TFlow f(16);
    f.put(LA_card_normal_basic, 16);
    if (!LA_card_normal_lang->isHidden()) {
        f.place(LA_card_normal_lang, 0);
        f.place(frame_of(CB_card_normal_lang), 0);
    }
    f.place(LA_card_normal_stpos, 0);
    f.place(frame_of(CB_card_normal_stpos), 0);
    f.place(LA_card_normal_login, 0);
    f.place(CB_card_normal_autorun, 0);
    f.place(LA_card_normal_empty, 4);
    f.place(frame_of(CB_card_normal_empty), 0);
    f.place(CB_card_normal_use_empty_lock, 2);
    f.place(LA_card_normal_action, 18);
    f.place(LA_card_normal_dbclick, 0);
    f.place(frame_of(CB_card_normal_dbclick), 0);
    f.place(LA_card_normal_con_alert, 0);
    f.place(CB_card_normal_con_alert, 0);
    const auto row = [&f](TOnSectionLabel* label, int gap, std::initializer_list<QWidget*> rest) {
        if (label->isHidden()) return;
        f.place(label, gap);
        for (QWidget* w : rest) f.place(w, 0);
    };
    row(LA_card_normal_live_filter, 8, {CB_card_normal_live_filter});
    row(LA_card_normal_down, 22, {frame_of(ED_card_normal_downdir), CB_card_normal_down_open});
    row(LA_viewer_dir, 22, {frame_of(ED_viewer_dir)});
    row(LA_card_normal_postit, 22, {CB_card_normal_auto_postit});
    row(LA_card_normal_backup, 22, {BT_card_normal_backup});
    BT_card_normal_restore->move(BT_card_normal_backup->x() + BT_card_normal_backup->width() + 6,
                                 BT_card_normal_backup->y());
    row(LA_card_normal_sync, 22, {BT_card_normal_sync});
    row(LA_card_normal_pass, 22, {BT_card_normal_pass});
    row(LA_card_normal_info, 22, {LA_card_normal_ver_info, BT_card_normal_upgrade});
    BT_card_normal_info->hide();
    BT_card_normal_info->move(BT_card_normal_upgrade->x() + BT_card_normal_upgrade->width() + 10,
                              BT_card_normal_upgrade->y());
    if (box) box->AdjustScroll();
}

void TFM_setup::PL_layout_profile_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("profile")));
    if (!box) return;
    const auto c = config();
    BTN_state_emo->hide();
    const int side = c->get_scale_factor(120);
    IMG_self_picture->setGeometry((box->ClientWidth() - side) / 2 - 5, 24, side, side);
    BTN_chg_self_pic->resize(28, 28);
    BTN_chg_self_pic->move(IMG_self_picture->x() + side - 28, IMG_self_picture->y() + side - 28);
    LA_profile_state->resize(text_width(LA_profile_state, LA_profile_state->Caption(), true),
                             c->get_font_height(1));
    TFlow f(24);
    f.last = IMG_self_picture;
    f.place(LA_profile_state, 15);
    PA_profile_state->resize(CARD_kind->width() - c->get_scale_factor(32), c->get_scale_factor(75));
    f.place(PA_profile_state, 0);
    ED_profile_state->setGeometry(12, 8, PA_profile_state->width() - 24,
                                  PA_profile_state->height() - 16);
    PA_profile_state_btn->move(PA_profile_state->width() - PA_profile_state_btn->width() - 10,
                               PA_profile_state->height() - PA_profile_state_btn->height() - 8);
    BTN_state_emo->move(1, 1);
    for (auto [label, edit] : {std::pair{LA_profile_company, ED_profile_company},
                               {LA_profile_mobile, ED_profile_mobile},
                               {LA_profile_fax, ED_profile_fax},
                               {LA_profile_email, ED_profile_email}}) {
        if (label->isHidden()) continue;
        f.place(label, 8);
        size_text_box(edit, 230, 12, 206);
        f.place(frame_of(edit), 0);
    }
    if (!LA_profile_work->isHidden()) {
        LA_profile_work->resize(230, 34);
        CB_profile_work->resize(230, 34);
        f.place(LA_profile_work, 8);
        f.place(CB_profile_work, 0);
    }
    box->AdjustScroll();
}

void TFM_setup::PL_layout_chat_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("chat")));
    const auto c = config();
    PA_chat_theme->setVisible(c->Env_chat_theme_visible);
    PA_chat_recv_type->setVisible(c->Env_chat_recv_type_visible);
    CB_chat_open_index->setEnabled(CB_chat_open->Checked());
    frame_of(CB_chat_open_index)
        ->findChild<TOnGradientPanel*>()
        ->setVisible(CB_chat_open->Checked());
    fit_label(LA_chat_font_info);
    fit_label(LA_chat_basic);
    for (QWidget* p : {PA_chat_theme, PA_chat_sort, PA_chat_recv_type}) p->resize(300, p->height());
    size_drop(CB_chat_fontname, 200);
    size_drop(CB_chat_fontsize, 100);
    SP_chat_fontcolor->resize(34, 34);
    size_drop(CB_chat_open_index, 200);
    TFlow f(16);
    f.put(LA_chat_basic, 16);
    // Blocks follow the previous block's bottom + 10.
    const auto block = [&f](QWidget* w, int gap) {
        if (!w->isHidden()) f.put(w, f.bottom() + gap);
    };
    if (!PA_chat_theme->isHidden()) {
        layout_radio_group(PA_chat_theme, LA_chat_theme,
                           {RB_chat_theme_normal, RB_chat_theme_bubble});
        f.place(PA_chat_theme, 0);
    }
    layout_radio_group(PA_chat_sort, LA_chat_sort, {RB_chat_sort_both, RB_chat_sort_left});
    block(PA_chat_sort, 10);
    if (!PA_chat_recv_type->isHidden()) {
        LA_chat_recv_type->move(0, 0);
        CB_chat_open->move(0, LA_chat_recv_type->height() + 4);
        QWidget* frame = frame_of(CB_chat_open_index);
        frame->move(0, CB_chat_open->y() + CB_chat_open->height() + 6);
        PA_chat_recv_type->resize(300, frame->y() + frame->height() + 2);
        block(PA_chat_recv_type, 10);
    }
    f.put(LA_chat_etc, f.bottom() + 10);
    for (TOnCheckBox* b : {CB_chat_use_state, CB_chat_use_alias, CB_chat_use_enter_send,
                           CB_chat_use_popup_contents, CB_chat_alert_onec})
        if (!b->isHidden()) f.put(b, f.bottom() + 8);
    f.put(LA_chat_trans, f.bottom() + 30);
    for (QWidget* w : {static_cast<QWidget*>(LA_chat_trans_info),
                       static_cast<QWidget*>(SLBAR_chat_trans), static_cast<QWidget*>(LA_chat_font),
                       static_cast<QWidget*>(LA_chat_font_info), frame_of(CB_chat_fontname)})
        f.put(w, f.bottom() + 8);
    QWidget* name = frame_of(CB_chat_fontname);
    QWidget* size = frame_of(CB_chat_fontsize);
    size->move(name->x() + name->width() + 8, name->y());
    SP_chat_fontcolor->move(size->x() + size->width() + 8, name->y());
    if (box) box->AdjustScroll();
}

void TFM_setup::PL_layout_msg_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("msg")));
    const auto c = config();
    PA_msg_recv_type->setVisible(c->Env_msg_recv_type_visible);
    CB_msg_open_index->setEnabled(CB_msg_open->Checked());
    frame_of(CB_msg_open_index)->findChild<TOnGradientPanel*>()->setVisible(CB_msg_open->Checked());
    for (TOnSectionLabel* l :
         {LA_msg_trans_info, LA_msg_font_info, LA_msg_position, LA_msg_absent_info})
        fit_label(l);
    size_drop(CB_msg_position, 200);
    size_drop(CB_msg_open_index, 200);
    size_drop(CB_msg_fontname, 200);
    size_drop(CB_msg_fontsize, 100);
    SP_msg_fontcolor->resize(34, 34);
    size_text_area(ED_msg_absent, 430, 72);
    size_text_area(ED_msg_bottom, 430, 72);
    for (QWidget* w :
         {static_cast<QWidget*>(LA_msg_absent), static_cast<QWidget*>(CB_msg_use_absent),
          static_cast<QWidget*>(LA_msg_absent_info), static_cast<QWidget*>(PA_msg_absent)})
        w->move(16, w->y());
    TFlow f(16);
    f.put(LA_msg_basic, 16);
    if (!PA_msg_recv_type->isHidden()) {
        LA_msg_recv_type->move(0, 0);
        CB_msg_open->move(0, LA_msg_recv_type->height() + 4);
        QWidget* frame = frame_of(CB_msg_open_index);
        frame->move(0, CB_msg_open->y() + CB_msg_open->height() + 6);
        PA_msg_recv_type->resize(300, frame->y() + frame->height() + 2);
        f.place(PA_msg_recv_type, 0);
    }
    f.place(LA_msg_reply, 0);
    f.place(CB_msg_reply_contents, 0);
    f.place(CB_msg_reply_close, 0);
    f.place(LA_msg_position, 2);
    f.place(frame_of(CB_msg_position), 0);
    f.place(LA_msg_etc, 2);
    f.place(CB_msg_use_popup_contents, 0);
    f.place(LA_msg_trans, 22);
    f.place(LA_msg_trans_info, 0);
    f.place(SLBAR_msg_trans, 0);
    f.place(LA_msg_font, 22);
    f.place(LA_msg_font_info, 0);
    QWidget* name = frame_of(CB_msg_fontname);
    f.place(name, 0);
    QWidget* size = frame_of(CB_msg_fontsize);
    size->move(name->x() + name->width() + 8, name->y());
    SP_msg_fontcolor->move(size->x() + size->width() + 8, name->y());
    f.place(LA_msg_bottom, 22);
    f.place(CB_msg_use_bottom, 0);
    f.place(PA_msg_bottom, 0);
    if (box) box->AdjustScroll();
}

void TFM_setup::PL_layout_alram_page() {
    begin_page(box_of(QStringLiteral("alram")));
    TNY_font f_info = LA_alert_config_info->Font();
    f_info.Style = 0;
    LA_alert_config_info->SetFont(f_info);
    for (QWidget* w :
         {static_cast<QWidget*>(CB_alert_open), frame_of(CB_alert_open_index),
          static_cast<QWidget*>(LA_alert_etc), static_cast<QWidget*>(CB_alert_use_popup_contents),
          frame_of(CB_alert_sound)})
        w->hide();
    CB_alert_use_popup->resize(200, CB_alert_use_popup->height());
    size_drop(CB_alert_display_time, 200, 12);
    size_drop(CB_alert_display_pos, 200, 12);
    TFlow f(16);
    f.put(LA_alert_basic, 16);
    f.place(CB_alert_use_popup, 2);
    const bool popup = CB_alert_use_popup->Checked();
    for (QWidget* w :
         {static_cast<QWidget*>(LA_alert_display_time), frame_of(CB_alert_display_time),
          static_cast<QWidget*>(LA_alert_display_pos), frame_of(CB_alert_display_pos)})
        w->setVisible(popup);
    if (popup) {
        f.place(LA_alert_display_time, 2);
        f.place(frame_of(CB_alert_display_time), 0);
        f.place(LA_alert_display_pos, 2);
        f.place(frame_of(CB_alert_display_pos), 0);
    }
    f.place(LA_alert_sound, 22);
    f.place(CB_alert_use_sound, 2);
    for (QWidget* w :
         {static_cast<QWidget*>(LA_alert_use), static_cast<QWidget*>(CB_alert_use),
          static_cast<QWidget*>(LA_alert_config), static_cast<QWidget*>(LA_alert_config_info),
          static_cast<QWidget*>(LA_alert_config_device)})
        w->hide();
}

void TFM_setup::PL_layout_hotkey_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("hotkey")));
    if (!box) return;
    const int s = box->ClientWidth();
    LA_hotkey_info->resize(s - 32, 60);
    LV_hotkey->resize(s - 32, 200);
    SP_hotkey_config->resize(s - 32, SP_hotkey_config->height());
    TFlow f(16);
    f.put(LA_hotkey_info, 16);
    f.place(LV_hotkey, 0);
    f.place(SP_hotkey_config, 0);
    const int F = SP_hotkey_config->x();
    const int inner = SP_hotkey_config->width() - 32;
    size_text_box(ED_hotkey_subject, inner, 1, inner - 2);
    size_text_box(ED_hotkey_input, inner, 1, inner - 2);
    size_text_area(ED_hotkey_contents, inner, 68);
    ED_hotkey_contents->setGeometry(6, 6, inner - 12, 56);
    f.put(LA_hotkey_type, SP_hotkey_config->y() + 16, F + 16);
    f.place(RB_hotkey_chat, 0, F + 16);
    RB_hotkey_msg->move(RB_hotkey_chat->x() + RB_hotkey_chat->width() + 2, RB_hotkey_chat->y());
    f.place(LA_hotkey_subject, 2, F + 16);
    f.place(frame_of(ED_hotkey_subject), 0, F + 16);
    f.place(LA_hotkey_contents, 2, F + 16);
    f.place(frame_of(ED_hotkey_contents), 0, F + 16);
    f.place(LA_hotkey_input, 2, F + 16);
    f.place(frame_of(ED_hotkey_input), 0, F + 16);
    f.place(LA_hotkey_memo, 0, F + 24);
    f.place(LA_hotkey_memo2, 0, F + 24);
    const int right = F + SP_hotkey_config->width() - 60 - 16;
    f.place(BTN_hotkey_save, 0, right);
    BTN_hotkey_edit->move(right - 70, BTN_hotkey_save->y());
    BTN_hotkey_del->move(right - 140, BTN_hotkey_save->y());
    SP_hotkey_config->resize(SP_hotkey_config->width(),
                             BTN_hotkey_save->y() + 34 - SP_hotkey_config->y() + 16);
    SP_hotkey_config->lower();
    box->AdjustScroll();
    PL_reset_hotkey_editor();
}

void TFM_setup::PL_layout_recommend_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("recommend")));
    if (!box) return;
    const int s = box->ClientWidth();
    LA_recommend_info->resize(s - 32, config()->Env_font_size > 10 ? 40 : 30);
    LV_recommend->resize(s - 32, 200);
    SP_recommend_box->resize(s - 32, SP_recommend_box->height());
    TFlow f(16);
    f.put(LA_recommend_info, 16);
    f.place(CB_use_recommend, 0);
    f.place(LV_recommend, 0);
    f.place(SP_recommend_box, 0);
    const int F = SP_recommend_box->x();
    const int inner = SP_recommend_box->width() - 32;
    size_text_box(ED_recommend_keyword, inner, 1, inner - 2);
    size_text_area(ED_recommend_contents, inner, 102);
    ED_recommend_contents->setGeometry(6, 6, inner - 12, 90);
    f.put(LA_recommend_keyword, SP_recommend_box->y() + 16, F + 16);
    f.place(frame_of(ED_recommend_keyword), 0, F + 16);
    f.place(LA_recommend_contents, 2, F + 16);
    f.place(frame_of(ED_recommend_contents), 0, F + 16);
    const int right = F + SP_recommend_box->width() - 60 - 16;
    f.place(BTN_recommend_save, 40, right);
    BTN_recommend_edit->move(right - 70, BTN_recommend_save->y());
    BTN_recommend_del->move(right - 140, BTN_recommend_save->y());
    SP_recommend_box->resize(SP_recommend_box->width(),
                             BTN_recommend_save->y() + 34 - SP_recommend_box->y() + 16);
    SP_recommend_box->lower();
    box->AdjustScroll();
    PL_reset_recommend_editor();
}

void TFM_setup::PL_layout_buddy_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("buddy")));
    if (!box) return;
    const int s = box->ClientWidth();
    LA_buddy_info->resize(s - 32, config()->Env_font_size > 10 ? 80 : 50);
    LV_buddy->resize(s - 32, 460);
    TFlow f(16);
    f.put(LA_buddy_info, 16);
    f.place(LV_buddy, 0);
    f.place(BTN_buddy_ok, 0);
    box->AdjustScroll();
    PL_color_buddy_save_button();
}

void TFM_setup::PL_layout_view_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("view")));
    PA_view_consult->resize(300, PA_view_consult->height());
    TFlow f(16);
    f.put(LA_view_option, 16);
    f.place(LA_view_option_info, 0);
    for (TOnCheckBox* b : {CB_view_id, CB_view_paycl, CB_view_payra, CB_view_class}) f.place(b, 2);
    for (TOnCheckBox* b : {CB_view_company, CB_view_groupname, CB_view_mobile, CB_view_tel_direct,
                           CB_view_tel_company, CB_view_email, CB_view_alias, CB_view_memo})
        f.place(b, 4);
    if (!PA_memo->isHidden()) {
        layout_radio_group(PA_memo, LA_memo,
                           {RB_memo_novisible, RB_memo_visible_front, RB_memo_visible_back});
        f.place(PA_memo, 8);
    }
    if (!LA_view_pic->isHidden()) {
        f.place(LA_view_pic, 16);
        f.place(CB_view_use_pic, 4);
    }
    // The chat-group panel: its predecessor's height is that of an e-mail box row.
    LA_view_consult->move(0, 0);
    LA_view_consult_info->move(0, LA_view_consult->height() + 10);
    QWidget* last = LA_view_consult_info;
    CB_view_use_consult->setVisible(config()->Env_comp_company == QLatin1String("KESTRUM_BANK"));
    for (TOnCheckBox* b :
         {CB_view_use_consult, CB_view_use_portal_contacts, CB_view_use_portal_share}) {
        if (b->isHidden()) continue;
        b->move(0, last->y() + last->height() + 10);
        last = b;
    }
    PA_view_consult->resize(300, last->y() + last->height() + 2);
    if (!PA_view_consult->isHidden()) {
        const int top = f.R + CB_view_email->height() + 8 + 10;
        f.put(PA_view_consult, top);
    }
    if (box) box->AdjustScroll();
}

void TFM_setup::PL_layout_phone_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("phone")));
    PA_phone_config->hide();
    LA_phone_mynum->hide();
    size_text_box(ED_phone_num, 220, 18, 216);
    size_text_box(ED_phone_fwd, 220, 18, 216);
    ED_phone_num->setGeometry(2, 2, 216, 30);
    ED_phone_fwd->setGeometry(2, 2, 216, 30);
    PA_phone_hard->resize(300, PA_phone_hard->height());
    PA_phone_soft->resize(300, PA_phone_soft->height());
    BTN_phone_apply->setVisible(!config()->Env_setup_save_button_use);
    TFlow f(16);
    f.put(LA_phone_basic, 16);
    for (QWidget* w : {static_cast<QWidget*>(LA_phone_num), frame_of(ED_phone_num)})
        w->setVisible(FC_phone_visible_ext);
    if (FC_phone_visible_ext) {
        f.place(LA_phone_num, 0);
        f.place(frame_of(ED_phone_num), 2);
    }
    for (QWidget* w : {static_cast<QWidget*>(LA_phone_dnd), static_cast<QWidget*>(PA_phone_hard),
                       static_cast<QWidget*>(PA_phone_soft)})
        w->setVisible(FC_phone_visible_dnd);
    if (FC_phone_visible_dnd) {
        f.place(LA_phone_dnd, 4);
        layout_radio_group(PA_phone_hard, LA_phone_hard,
                           {RB_phone_hard_check, RB_phone_hard_uncheck});
        layout_radio_group(PA_phone_soft, LA_phone_soft,
                           {RB_phone_soft_check, RB_phone_soft_uncheck});
        f.put(PA_phone_hard, f.bottom() + 10);
        f.put(PA_phone_soft, f.bottom() + 8);
    }
    for (QWidget* w : {static_cast<QWidget*>(LA_phone_fwd), static_cast<QWidget*>(CB_phone_fwd),
                       frame_of(ED_phone_fwd)})
        w->setVisible(FC_phone_visible_fwd);
    if (FC_phone_visible_fwd) {
        f.put(LA_phone_fwd, f.bottom() + 14);
        f.put(CB_phone_fwd, f.bottom() + 8);
        f.put(frame_of(ED_phone_fwd), f.bottom() + 10);
    }
    const int page_width = box ? box->ClientWidth() : width();
    BTN_phone_apply->move((page_width - BTN_phone_apply->width()) / 2, f.bottom() + 20);
    if (box) box->AdjustScroll();
}

void TFM_setup::PL_layout_coninfo_page() {
    TOnScrollBox* box = begin_page(box_of(QStringLiteral("coninfo")));
    const auto c = config();
    const int line = c->get_font_height(1);
    const int edit_h = c->get_edit_height(0);
    const auto width_of = [](TOnSectionLabel* l) { return text_width(l, l->Caption(), true); };
    fit_label(LA_card_con_ds);
    const int L = std::max(width_of(LA_con_ds_ip), width_of(LA_con_ds_port));
    for (TOnSectionLabel* l : {LA_con_ds_ip, LA_con_ds_port}) l->resize(L, line);
    const int box_w = c->get_scale_factor(250);
    const int box_left = 20 + L + 10;
    for (TOnEdit* e : {ED_con_ds_ip, ED_con_ds_port}) size_text_box(e, box_w, 1, box_w - 2);
    for (TOnEdit* e : {ED_con_ds_ip, ED_con_ds_port}) frame_of(e)->resize(box_w, edit_h);
    BTN_con_test->resize(box_w, edit_h);
    TFlow f(15);
    f.put(LA_card_con_ds, 15, 20);
    f.place(LA_con_ds_ip, 0, 20);
    frame_of(ED_con_ds_ip)->move(box_left, LA_con_ds_ip->y());
    f.place(LA_con_ds_port, 6, 20);
    frame_of(ED_con_ds_port)->move(box_left, LA_con_ds_port->y());
    f.last = frame_of(ED_con_ds_port);
    f.place(BTN_con_test, 0, box_left);

    fit_label(LA_card_con_proxy);
    CB_con_use_proxy->resize(text_width(CB_con_use_proxy, CB_con_use_proxy->Caption(), true) + 20,
                             CB_con_use_proxy->height());
    const std::initializer_list<TOnSectionLabel*> labels = {LA_con_proxy_kind, LA_con_proxy_ip,
                                                            LA_con_proxy_port, LA_con_proxy_user,
                                                            LA_con_proxy_pass};
    int T = 0;
    for (TOnSectionLabel* l : labels) T = std::max(T, width_of(l));
    for (TOnSectionLabel* l : labels) l->resize(T, line);
    int B = text_width(BTN_get_proxy, BTN_get_proxy->Caption(), true);
    if (B < box_w) B = 250;
    B = c->get_scale_factor(B);
    const int Q = 20 + 20;
    const int boxes = Q + T + 10;
    size_drop(ED_con_proxy_kind, B);
    for (TOnEdit* e : {ED_con_proxy_ip, ED_con_proxy_port, ED_con_proxy_user, ED_con_proxy_pass}) {
        size_text_box(e, B, 1, B - 2);
        frame_of(e)->resize(B, edit_h);
    }
    BTN_get_proxy->resize(B, edit_h);
    f.place(LA_card_con_proxy, 15, 20);
    f.place(CB_con_use_proxy, 0, 20);
    f.place(LA_con_proxy_kind, 6, Q);
    frame_of(ED_con_proxy_kind)->move(boxes, LA_con_proxy_kind->y());
    // The proxy button's row counts the check box's height above it.
    f.put(BTN_get_proxy, f.R + CB_con_use_proxy->height() + 8 + 6, boxes);
    for (auto [l, e] : {std::pair{LA_con_proxy_ip, ED_con_proxy_ip},
                        {LA_con_proxy_port, ED_con_proxy_port},
                        {LA_con_proxy_user, ED_con_proxy_user},
                        {LA_con_proxy_pass, ED_con_proxy_pass}}) {
        f.place(l, 6, Q);
        frame_of(e)->move(boxes, l->y());
        f.last = frame_of(e);
    }
    if (box) box->AdjustScroll();
}
