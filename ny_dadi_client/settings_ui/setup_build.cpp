// The settings window's control tree: the page list, the cards with their scroll boxes, every
// page's controls (named as the window's fields), their texts and the fixed choice lists.
#include <QFontDatabase>
#include <QLabel>
#include <QStackedWidget>
#include <QVector>

#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_scroll_box.h"
#include "controls/on_section_label.h"
#include "controls/on_slide_bar.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/backup_form.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

// The pages in the order of the card panel; the device card stays empty, the old function
// card is never selected.
constexpr const char* kPageNames[] = {"normal",    "profile",     "alram", "chat",   "msg",
                                      "coninfo",   "device",      "view",  "hotkey", "phone",
                                      "recommend", "funcbtn_new", "buddy", "funcbtn"};

TOnSlideBar* slide_bar(QWidget* parent, const char* name) {
    auto* s = new TOnSlideBar(parent);
    s->setObjectName(QLatin1String(name));
    s->SetKind(sbnyHorizontal);
    s->SetMax(255);
    s->SetMin(80);
    s->resize(300, 24);
    return s;
}

TShape* shape(QWidget* parent, const char* name) {
    return frame_shape(parent, name);
}

}  // namespace

void TFM_setup::PL_build_controls() {
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    Skin_form = new TOnSchemeForm(this);
    Skin_form->SetPanel(PA_form);
    Skin_form->OnCloseButton = [this](QObject*) { close(); };
    PA_list = new QWidget(PA_form);
    PA_list->setObjectName(QStringLiteral("PA_list"));
    PA_page = new QWidget(PA_form);
    PA_page->setObjectName(QStringLiteral("PA_page"));
    CARD_kind = new QStackedWidget(PA_page);
    CARD_kind->setObjectName(QStringLiteral("CARD_kind"));
    for (const char* name : kPageNames) {
        Page p;
        p.name = QLatin1String(name);
        p.card = new QWidget(CARD_kind);
        p.card->setObjectName(QLatin1String("CARD_") + p.name);
        CARD_kind->addWidget(p.card);
        if (p.name != QLatin1String("device")) {
            p.box = new TOnScrollBox(p.card);
            p.box->setObjectName(QLatin1String("SCBOX_") + p.name);
            p.bar = new TOnScrollBar(p.card);
            p.bar->setObjectName(QLatin1String("SCB_") + p.name);
            p.bar->SetKind(sbVertical);
            p.box->SetVertScrollBar(p.bar);
            p.box->SetCanFocused(true);
        }
        pages.push_back(p);
    }
    const auto button_for = [this](const char* page, TOnGraphicButton*& field) {
        const QString name = QLatin1String(page);
        field = action(PA_list, (QByteArray("BTN_") + page).constData(), kTagPageButton);
        field->OnClick = [this, b = field](QObject*) { PL_BTN_kind_click(b); };
        for (Page& p : pages)
            if (p.name == name ||
                (name == QLatin1String("funcbtn") && p.name == QLatin1String("funcbtn_new"))) {
                p.button = field;
                if (name != QLatin1String("device"))
                    p.line = shape(PA_list, (QByteArray("SP_") + page).constData());
            }
    };
    button_for("normal", BTN_normal);
    button_for("profile", BTN_profile);
    button_for("alram", BTN_alram);
    button_for("chat", BTN_chat);
    button_for("msg", BTN_msg);
    button_for("coninfo", BTN_coninfo);
    button_for("device", BTN_device);
    button_for("view", BTN_view);
    button_for("hotkey", BTN_hotkey);
    button_for("recommend", BTN_recommend);
    button_for("funcbtn", BTN_funcbtn);
    button_for("phone", BTN_phone);
    button_for("buddy", BTN_buddy);
    BTN_phone->hide();
    SP_right = shape(PA_list, "SP_right");
    BTN_save = bit(PA_list, "BTN_save");
    BTN_save->resize(90, 34);
    BTN_save->OnClick = [this](TOnBitBtn*) { BTN_saveClick(); };

    PL_build_normal_page(box_of(QStringLiteral("normal")));
    PL_build_profile_page(box_of(QStringLiteral("profile")));
    PL_build_chat_page(box_of(QStringLiteral("chat")));
    PL_build_msg_page(box_of(QStringLiteral("msg")));
    PL_build_alram_page(box_of(QStringLiteral("alram")));
    PL_build_list_pages();
    PL_build_view_page(box_of(QStringLiteral("view")));
    PL_build_phone_page(box_of(QStringLiteral("phone")));
    PL_build_coninfo_page(box_of(QStringLiteral("coninfo")));
    QWidget* func = box_of(QStringLiteral("funcbtn_new"));
    LA_funcbtn_new_svc = label(func, "LA_funcbtn_new_svc", kTagHeading);
    LA_funcbtn_new_svc_info = label(func, "LA_funcbtn_new_svc_info", kTagInfo);
    LA_funcbtn_new_svc->move(16, 16);
    LA_funcbtn_new_svc_info->move(16, 44);
    PL_wire_profile_state();
    PL_wire_page_actions();
}

void TFM_setup::PL_build_normal_page(QWidget* b) {
    LA_card_normal_basic = label(b, "LA_card_normal_basic", kTagHeading);
    LA_card_normal_lang = label(b, "LA_card_normal_lang", kTagField);
    CB_card_normal_lang = drop(b, "card_normal_lang");
    LA_card_normal_stpos = label(b, "LA_card_normal_stpos", kTagField);
    CB_card_normal_stpos = drop(b, "card_normal_stpos");
    LA_card_normal_login = label(b, "LA_card_normal_login", kTagField);
    CB_card_normal_autorun = check(b, "CB_card_normal_autorun");
    LA_card_normal_empty = label(b, "LA_card_normal_empty", kTagField);
    CB_card_normal_empty = drop(b, "card_normal_empty");
    CB_card_normal_use_empty_lock = check(b, "CB_card_normal_use_empty_lock");
    LA_card_normal_action = label(b, "LA_card_normal_action", kTagHeading);
    LA_card_normal_dbclick = label(b, "LA_card_normal_dbclick", kTagField);
    CB_card_normal_dbclick = drop(b, "card_normal_dbclick");
    LA_card_normal_con_alert = label(b, "LA_card_normal_con_alert", kTagField);
    CB_card_normal_con_alert = check(b, "CB_card_normal_con_alert");
    LA_card_normal_live_filter = label(b, "LA_card_normal_live_filter", kTagField);
    CB_card_normal_live_filter = check(b, "CB_card_normal_live_filter");
    LA_card_normal_down = label(b, "LA_card_normal_down", kTagField);
    ED_card_normal_downdir = text_box(b, "SP_card_normal_downdir", "ED_card_normal_downdir");
    CB_card_normal_down_open = check(b, "CB_card_normal_down_open");
    CB_card_normal_down_make = check(b, "CB_card_normal_down_make");
    LA_viewer_dir = label(b, "LA_viewer_dir", kTagField);
    ED_viewer_dir = text_box(b, "SP_viewer_dir", "ED_viewer_dir");
    LA_card_normal_postit = label(b, "LA_card_normal_postit", kTagField);
    CB_card_normal_auto_postit = check(b, "CB_card_normal_auto_postit");
    LA_card_normal_backup = label(b, "LA_card_normal_backup", kTagField);
    BT_card_normal_backup = action(b, "BT_card_normal_backup", kTagAction);
    BT_card_normal_restore = action(b, "BT_card_normal_restore", kTagAction);
    BT_card_normal_backup->OnClick = [](QObject*) { show_backup_form(QStringLiteral("upload")); };
    BT_card_normal_restore->OnClick = [](QObject*) { show_backup_form(QStringLiteral("down")); };
    LA_card_normal_sync = label(b, "LA_card_normal_sync", kTagField);
    BT_card_normal_sync = action(b, "BT_card_normal_sync", kTagAction);
    LA_card_normal_pass = label(b, "LA_card_normal_pass", kTagField);
    BT_card_normal_pass = action(b, "BT_card_normal_pass", kTagAction);
    LA_card_normal_info = label(b, "LA_card_normal_info", kTagField);
    LA_card_normal_ver_info = label(b, "LA_card_normal_ver_info", kTagInfo);
    BT_card_normal_upgrade = action(b, "BT_card_normal_upgrade", kTagAction);
    BT_card_normal_info = action(b, "BT_card_normal_info", kTagAction);
}

void TFM_setup::PL_build_profile_page(QWidget* b) {
    IMG_self_picture = plain_label(b);
    IMG_self_picture->setObjectName(QStringLiteral("IMG_self_picture"));
    BTN_chg_self_pic = action(b, "BTN_chg_self_pic", kTagPicture);
    LA_profile_state = label(b, "LA_profile_state", kTagField);
    PA_profile_state = group(b, "PA_profile_state");
    set_tag(PA_profile_state, 0);
    ED_profile_state = new TOnChatRichEdit(PA_profile_state);
    ED_profile_state->setObjectName(QStringLiteral("ED_profile_state"));
    PA_profile_state_btn = group(PA_profile_state, "PA_profile_state_btn");
    PA_profile_state_btn->resize(26, 26);
    BTN_state_emo = action(PA_profile_state_btn, "BTN_state_emo", kTagPicture);
    BTN_state_emo->resize(24, 24);
    const auto row = [&](const char* l, const char* f, const char* e, TOnSectionLabel*& la,
                         TOnEdit*& ed) {
        la = label(b, l, kTagField);
        ed = text_box(b, f, e);
    };
    row("LA_profile_company", "SP_profile_company", "ED_profile_company", LA_profile_company,
        ED_profile_company);
    row("LA_profile_mobile", "SP_profile_mobile", "ED_profile_mobile", LA_profile_mobile,
        ED_profile_mobile);
    row("LA_profile_fax", "SP_profile_fax", "ED_profile_fax", LA_profile_fax, ED_profile_fax);
    row("LA_profile_email", "SP_profile_email", "ED_profile_email", LA_profile_email,
        ED_profile_email);
    LA_profile_work = label(b, "LA_profile_work", kTagField);
    CB_profile_work = check(b, "CB_profile_work");
}

void TFM_setup::PL_build_chat_page(QWidget* b) {
    LA_chat_basic = label(b, "LA_chat_basic", kTagHeading);
    PA_chat_theme = group(b, "PA_chat_theme");
    LA_chat_theme = label(PA_chat_theme, "LA_chat_theme", kTagField);
    RB_chat_theme_normal = radio(PA_chat_theme, "RB_chat_theme_normal");
    RB_chat_theme_bubble = radio(PA_chat_theme, "RB_chat_theme_bubble");
    PA_chat_sort = group(b, "PA_chat_sort");
    LA_chat_sort = label(PA_chat_sort, "LA_chat_sort", kTagField);
    RB_chat_sort_both = radio(PA_chat_sort, "RB_chat_sort_both");
    RB_chat_sort_left = radio(PA_chat_sort, "RB_chat_sort_left");
    PA_chat_recv_type = group(b, "PA_chat_recv_type");
    LA_chat_recv_type = label(PA_chat_recv_type, "LA_chat_recv_type", kTagField);
    CB_chat_open = check(PA_chat_recv_type, "CB_chat_open");
    CB_chat_open_index = drop(PA_chat_recv_type, "chat_open_index");
    LA_chat_etc = label(b, "LA_chat_etc", kTagField);
    CB_chat_use_state = check(b, "CB_chat_use_state");
    CB_chat_use_alias = check(b, "CB_chat_use_alias");
    CB_chat_use_enter_send = check(b, "CB_chat_use_enter_send");
    CB_chat_use_popup_contents = check(b, "CB_chat_use_popup_contents");
    CB_chat_alert_onec = check(b, "CB_chat_alert_onec");
    LA_chat_trans = label(b, "LA_chat_trans", kTagField);
    LA_chat_trans_info = label(b, "LA_chat_trans_info", kTagInfo);
    SLBAR_chat_trans = slide_bar(b, "SLBAR_chat_trans");
    LA_chat_font = label(b, "LA_chat_font", kTagField);
    LA_chat_font_info = label(b, "LA_chat_font_info", kTagInfo);
    CB_chat_fontname = drop(b, "chat_fontname");
    CB_chat_fontsize = drop(b, "chat_fontsize");
    SP_chat_fontcolor = shape(b, "SP_chat_fontcolor");
    CB_chat_open->OnClick = [this](TOnCheckControl*) { CB_chat_openClick(); };
}

void TFM_setup::PL_build_msg_page(QWidget* b) {
    LA_msg_basic = label(b, "LA_msg_basic", kTagHeading);
    PA_msg_recv_type = group(b, "PA_msg_recv_type");
    LA_msg_recv_type = label(PA_msg_recv_type, "LA_msg_recv_type", kTagField);
    CB_msg_open = check(PA_msg_recv_type, "CB_msg_open");
    CB_msg_open_index = drop(PA_msg_recv_type, "msg_open_index");
    LA_msg_reply = label(b, "LA_msg_reply", kTagField);
    CB_msg_reply_contents = check(b, "CB_msg_reply_contents");
    CB_msg_reply_close = check(b, "CB_msg_reply_close");
    LA_msg_position = label(b, "LA_msg_position", kTagField);
    CB_msg_position = drop(b, "msg_position");
    LA_msg_etc = label(b, "LA_msg_etc", kTagField);
    CB_msg_use_popup_contents = check(b, "CB_msg_use_popup_contents");
    LA_msg_trans = label(b, "LA_msg_trans", kTagField);
    LA_msg_trans_info = label(b, "LA_msg_trans_info", kTagInfo);
    SLBAR_msg_trans = slide_bar(b, "SLBAR_msg_trans");
    LA_msg_font = label(b, "LA_msg_font", kTagField);
    LA_msg_font_info = label(b, "LA_msg_font_info", kTagInfo);
    CB_msg_fontname = drop(b, "msg_fontname");
    CB_msg_fontsize = drop(b, "msg_fontsize");
    SP_msg_fontcolor = shape(b, "SP_msg_fontcolor");
    LA_msg_absent = label(b, "LA_msg_absent", kTagField);
    CB_msg_use_absent = check(b, "CB_msg_use_absent");
    LA_msg_absent_info = label(b, "LA_msg_absent_info", kTagInfo);
    ED_msg_absent = text_area(b, "PA_msg_absent", "ED_msg_absent");
    PA_msg_absent = static_cast<TOnGradientPanel*>(frame_of(ED_msg_absent));
    LA_msg_bottom = label(b, "LA_msg_bottom", kTagField);
    CB_msg_use_bottom = check(b, "CB_msg_use_bottom");
    ED_msg_bottom = text_area(b, "PA_msg_bottom", "ED_msg_bottom");
    PA_msg_bottom = static_cast<TOnGradientPanel*>(frame_of(ED_msg_bottom));
    CB_msg_open->OnClick = [this](TOnCheckControl*) { CB_msg_openClick(); };
    CB_msg_use_bottom->OnClick = [this](TOnCheckControl*) { CB_msg_use_bottomClick(); };
}

void TFM_setup::PL_build_alram_page(QWidget* b) {
    LA_alert_basic = label(b, "LA_alert_basic", kTagHeading);
    CB_alert_use_popup = check(b, "CB_alert_use_popup");
    CB_alert_open = check(b, "CB_alert_open");
    CB_alert_open_index = drop(b, "alert_open_index");
    LA_alert_display_time = label(b, "LA_alert_display_time", kTagField);
    CB_alert_display_time = drop(b, "alert_display_time");
    LA_alert_display_pos = label(b, "LA_alert_display_pos", kTagField);
    CB_alert_display_pos = drop(b, "alert_display_pos");
    LA_alert_etc = label(b, "LA_alert_etc", kTagField);
    CB_alert_use_popup_contents = check(b, "CB_alert_use_popup_contents");
    LA_alert_sound = label(b, "LA_alert_sound", kTagHeading);
    CB_alert_use_sound = check(b, "CB_alert_use_sound");
    CB_alert_sound = drop(b, "alert_sound");
    LA_alert_use = label(b, "LA_alert_use", kTagHeading);
    CB_alert_use = check(b, "CB_alert_use");
    LA_alert_config = label(b, "LA_alert_config", kTagField);
    LA_alert_config_info = label(b, "LA_alert_config_info", kTagInfo);
    LA_alert_config_device = label(b, "LA_alert_config_device", kTagInfo);
    CB_alert_use_popup->OnClick = [this](TOnCheckControl*) { CB_alert_use_popupClick(); };
}

void TFM_setup::PL_build_list_pages() {
    QWidget* h = box_of(QStringLiteral("hotkey"));
    LA_hotkey_info = label(h, "LA_hotkey_info", kTagInfo);
    LV_hotkey = list_view(h, "LV_hotkey", 3);
    SP_hotkey_config = shape(h, "SP_hotkey_config");
    LA_hotkey_type = label(h, "LA_hotkey_type", kTagField);
    RB_hotkey_chat = radio(h, "RB_hotkey_chat");
    RB_hotkey_msg = radio(h, "RB_hotkey_msg");
    LA_hotkey_subject = label(h, "LA_hotkey_subject", kTagField);
    ED_hotkey_subject = text_box(h, "SP_hotkey_subject", "ED_hotkey_subject");
    LA_hotkey_contents = label(h, "LA_hotkey_contents", kTagField);
    ED_hotkey_contents = text_area(h, "SP_hotkey_contents", "ED_hotkey_contents");
    LA_hotkey_input = label(h, "LA_hotkey_input", kTagField);
    ED_hotkey_input = text_box(h, "SP_hotkey_input", "ED_hotkey_input");
    LA_hotkey_memo = label(h, "LA_hotkey_memo", kTagInfo);
    LA_hotkey_memo2 = label(h, "LA_hotkey_memo2", kTagInfo);
    BTN_hotkey_save = bit(h, "BTN_hotkey_save");
    BTN_hotkey_edit = bit(h, "BTN_hotkey_edit");
    BTN_hotkey_del = bit(h, "BTN_hotkey_del");

    QWidget* r = box_of(QStringLiteral("recommend"));
    LA_recommend_info = label(r, "LA_recommend_info", kTagInfo);
    CB_use_recommend = check(r, "CB_use_recommend");
    LV_recommend = list_view(r, "LV_recommend", 2);
    SP_recommend_box = shape(r, "SP_recommend_box");
    LA_recommend_keyword = label(r, "LA_recommend_keyword", kTagField);
    ED_recommend_keyword = text_box(r, "SP_recommend_keyword", "ED_recommend_keyword");
    LA_recommend_contents = label(r, "LA_recommend_contents", kTagField);
    ED_recommend_contents = text_area(r, "SP_recommend_contents", "ED_recommend_contents");
    BTN_recommend_save = bit(r, "BTN_recommend_save");
    BTN_recommend_edit = bit(r, "BTN_recommend_edit");
    BTN_recommend_del = bit(r, "BTN_recommend_del");

    QWidget* u = box_of(QStringLiteral("buddy"));
    LA_buddy_info = label(u, "LA_buddy_info", kTagInfo);
    LV_buddy = list_view(u, "LV_buddy", 4);
    BTN_buddy_ok = bit(u, "BTN_buddy_ok");
    PL_wire_hotkey_page();
    PL_wire_recommend_page();
}

void TFM_setup::PL_build_view_page(QWidget* b) {
    LA_view_option = label(b, "LA_view_option", kTagHeading);
    LA_view_option_info = label(b, "LA_view_option_info", kTagInfo);
    CB_view_id = check(b, "CB_view_id");
    CB_view_id->SetCaption(QStringLiteral("ID"));  // the column's own name, in every language
    CB_view_paycl = check(b, "CB_view_paycl");
    CB_view_payra = check(b, "CB_view_payra");
    CB_view_class = check(b, "CB_view_class");
    CB_view_company = check(b, "CB_view_company");
    CB_view_groupname = check(b, "CB_view_groupname");
    CB_view_mobile = check(b, "CB_view_mobile");
    CB_view_tel_direct = check(b, "CB_view_tel_direct");
    CB_view_tel_company = check(b, "CB_view_tel_company");
    CB_view_email = check(b, "CB_view_email");
    CB_view_alias = check(b, "CB_view_alias");
    CB_view_memo = check(b, "CB_view_memo");
    PA_memo = group(b, "PA_memo");
    LA_memo = label(PA_memo, "LA_memo", kTagField);
    RB_memo_novisible = radio(PA_memo, "RB_memo_novisible");
    RB_memo_visible_front = radio(PA_memo, "RB_memo_visible_front");
    RB_memo_visible_back = radio(PA_memo, "RB_memo_visible_back");
    LA_view_pic = label(b, "LA_view_pic", kTagField);
    CB_view_use_pic = check(b, "CB_view_use_pic");
    PA_view_consult = group(b, "PA_view_consult");
    LA_view_consult = label(PA_view_consult, "LA_view_consult", kTagField);
    LA_view_consult_info = label(PA_view_consult, "LA_view_consult_info", kTagInfo);
    CB_view_use_consult = check(PA_view_consult, "CB_view_use_consult");
    CB_view_use_portal_contacts = check(PA_view_consult, "CB_view_use_portal_contacts");
    CB_view_use_portal_share = check(PA_view_consult, "CB_view_use_portal_share");
    for (TOnCheckBox* c : view_columns())
        c->OnClick = [this](TOnCheckControl*) { CB_view_payclClick(); };
}

void TFM_setup::PL_build_phone_page(QWidget* b) {
    LA_phone_basic = label(b, "LA_phone_basic", kTagHeading);
    LA_phone_num = label(b, "LA_phone_num", kTagField);
    ED_phone_num = text_box(b, "SP_phone_num", "ED_phone_num");
    LA_phone_mynum = label(b, "LA_phone_mynum", kTagInfo);
    LA_phone_dnd = label(b, "LA_phone_dnd", kTagField);
    PA_phone_hard = group(b, "PA_phone_hard");
    LA_phone_hard = label(PA_phone_hard, "LA_phone_hard", kTagInfo);
    RB_phone_hard_check = radio(PA_phone_hard, "RB_phone_hard_check");
    RB_phone_hard_uncheck = radio(PA_phone_hard, "RB_phone_hard_uncheck");
    PA_phone_soft = group(b, "PA_phone_soft");
    LA_phone_soft = label(PA_phone_soft, "LA_phone_soft", kTagInfo);
    RB_phone_soft_check = radio(PA_phone_soft, "RB_phone_soft_check");
    RB_phone_soft_uncheck = radio(PA_phone_soft, "RB_phone_soft_uncheck");
    LA_phone_fwd = label(b, "LA_phone_fwd", kTagField);
    CB_phone_fwd = check(b, "CB_phone_fwd");
    ED_phone_fwd = text_box(b, "SP_phone_fwd", "ED_phone_fwd");
    PA_phone_config = group(b, "PA_phone_config");
    LA_phone_config = label(PA_phone_config, "LA_phone_config", kTagField);
    CB_phone_show_dial = check(PA_phone_config, "CB_phone_show_dial");
    CB_phone_close_dial = check(PA_phone_config, "CB_phone_close_dial");
    CB_phone_nouse_popup = check(PA_phone_config, "CB_phone_nouse_popup");
    BTN_phone_apply = bit(b, "BTN_phone_apply");
    BTN_phone_apply->resize(90, 34);
    BTN_phone_apply->OnClick = [this](TOnBitBtn*) { BTN_phone_applyClick(); };
}

void TFM_setup::PL_build_coninfo_page(QWidget* b) {
    LA_card_con_ds = label(b, "LA_card_con_ds", kTagHeading);
    LA_con_ds_ip = label(b, "LA_con_ds_ip", kTagInfo);
    LA_con_ds_port = label(b, "LA_con_ds_port", kTagInfo);
    ED_con_ds_ip = text_box(b, "SP_con_ds_ip", "ED_con_ds_ip");
    ED_con_ds_port = text_box(b, "SP_con_ds_port", "ED_con_ds_port");
    BTN_con_test = bit(b, "BTN_con_test");
    LA_card_con_proxy = label(b, "LA_card_con_proxy", kTagHeading);
    CB_con_use_proxy = check(b, "CB_con_use_proxy");
    LA_con_proxy_kind = label(b, "LA_con_proxy_kind", kTagInfo);
    ED_con_proxy_kind = drop(b, "con_proxy_kind", "ED_con_proxy_kind");
    BTN_get_proxy = bit(b, "BTN_get_proxy");
    LA_con_proxy_ip = label(b, "LA_con_proxy_ip", kTagInfo);
    ED_con_proxy_ip = text_box(b, "SP_con_proxy_ip", "ED_con_proxy_ip");
    LA_con_proxy_port = label(b, "LA_con_proxy_port", kTagInfo);
    ED_con_proxy_port = text_box(b, "SP_con_proxy_port", "ED_con_proxy_port");
    LA_con_proxy_user = label(b, "LA_con_proxy_user", kTagInfo);
    ED_con_proxy_user = text_box(b, "SP_con_proxy_user", "ED_con_proxy_user");
    LA_con_proxy_pass = label(b, "LA_con_proxy_pass", kTagInfo);
    ED_con_proxy_pass = text_box(b, "SP_con_proxy_pass", "ED_con_proxy_pass");
    ED_con_proxy_pass->SetPasswordChar(QLatin1Char('*'));
    CB_con_use_proxy->OnClick = [this](TOnCheckControl*) { CB_con_use_proxyClick(); };
}

// ---- texts ------------------------------------------------------------------------------

namespace {

struct TText {
    const char* name;
    int number;
};

// Every caption and empty-text prompt of the window by control name.
constexpr TText kTexts[] = {
    {"BTN_normal", 600001},
    {"BTN_profile", 600002},
    {"BTN_alram", 600005},
    {"BTN_chat", 600004},
    {"BTN_msg", 600003},
    {"BTN_view", 600009},
    {"BTN_buddy", 8100007},
    {"BTN_phone", 8000560},
    {"BTN_device", 600006},
    {"BTN_coninfo", 600007},
    {"BTN_hotkey", 2607},
    {"BTN_recommend", 8000668},
    {"BTN_funcbtn", 10000042},
    {"LA_card_normal_basic", 8000141},
    {"LA_card_normal_lang", 8000142},
    {"LA_card_normal_stpos", 8000143},
    {"LA_card_normal_login", 8000158},
    {"CB_card_normal_autorun", 8000144},
    {"LA_card_normal_action", 8000145},
    {"LA_card_normal_dbclick", 8000146},
    {"LA_card_normal_con_alert", 8000219},
    {"CB_card_normal_con_alert", 8000148},
    {"LA_card_normal_live_filter", 8000734},
    {"CB_card_normal_live_filter", 8000735},
    {"LA_card_normal_down", 8000150},
    {"CB_card_normal_down_open", 8000152},
    {"LA_card_normal_postit", 8000593},
    {"CB_card_normal_auto_postit", 8000740},
    {"LA_viewer_dir", 6000004},
    {"LA_card_normal_backup", 8000823},
    {"BT_card_normal_backup", 8000809},
    {"BT_card_normal_restore", 8000811},
    {"LA_card_normal_sync", 8000843},
    {"BT_card_normal_sync", 8000844},
    {"LA_card_normal_pass", 8000153},
    {"BT_card_normal_pass", 8000154},
    {"LA_card_normal_info", 8000155},
    {"BT_card_normal_upgrade", 8000157},
    {"LA_card_normal_empty", 8000629},
    {"CB_card_normal_use_empty_lock", 10000071},
    {"LA_profile_state", 8000159},
    {"ED_profile_state", 8000217},
    {"LA_profile_company", 8000160},
    {"LA_profile_mobile", 8000161},
    {"LA_profile_fax", 8000162},
    {"LA_profile_email", 8000163},
    {"LA_profile_work", 8000898},
    {"CB_profile_work", 8000899},
    {"LA_chat_basic", 8000141},
    {"LA_chat_theme", 8000164},
    {"RB_chat_theme_normal", 8000165},
    {"RB_chat_theme_bubble", 8000166},
    {"LA_chat_sort", 8000167},
    {"RB_chat_sort_both", 8000168},
    {"RB_chat_sort_left", 8000169},
    {"LA_chat_recv_type", 8000177},
    {"LA_chat_etc", 8000170},
    {"CB_chat_use_state", 8000171},
    {"CB_chat_use_alias", 8000744},
    {"CB_chat_use_enter_send", 8000172},
    {"CB_chat_use_popup_contents", 8000173},
    {"CB_chat_alert_onec", 10000182},
    {"LA_chat_trans", 8000175},
    {"LA_chat_trans_info", 8000176},
    {"LA_chat_font", 8000183},
    {"LA_chat_font_info", 8000559},
    {"CB_chat_open", 10000052},
    {"LA_msg_basic", 8000141},
    {"LA_msg_recv_type", 8000177},
    {"LA_msg_reply", 8000180},
    {"CB_msg_reply_contents", 8000181},
    {"CB_msg_reply_close", 8000182},
    {"LA_msg_etc", 8000170},
    {"CB_msg_use_popup_contents", 8000173},
    {"LA_msg_trans", 8000175},
    {"LA_msg_trans_info", 8000218},
    {"LA_msg_position", 8000205},
    {"LA_msg_font", 8000183},
    {"LA_msg_font_info", 8000184},
    {"LA_msg_absent", 8000185},
    {"CB_msg_use_absent", 8000186},
    {"LA_msg_absent_info", 8000187},
    {"LA_msg_bottom", 8000188},
    {"CB_msg_use_bottom", 8000186},
    {"CB_msg_open", 10000051},
    {"LA_alert_basic", 8000141},
    {"CB_alert_use_popup", 8000203},
    {"CB_alert_open", 10000023},
    {"LA_alert_display_time", 8000204},
    {"LA_alert_display_pos", 8000205},
    {"LA_alert_etc", 8000170},
    {"CB_alert_use_popup_contents", 8000173},
    {"LA_alert_sound", 8000206},
    {"CB_alert_use_sound", 8000207},
    {"LA_alert_use", 8000623},
    {"CB_alert_use", 8000624},
    {"LA_alert_config", 8000893},
    {"LA_alert_config_info", 8000894},
    {"LA_alert_config_device", 8000895},
    {"LA_hotkey_info", 8000223},
    {"LA_hotkey_type", 8000227},
    {"RB_hotkey_chat", 8000228},
    {"RB_hotkey_msg", 8000229},
    {"LA_hotkey_subject", 8000230},
    {"ED_hotkey_subject", 8000231},
    {"LA_hotkey_contents", 8000232},
    {"ED_hotkey_contents", 8000233},
    {"LA_hotkey_input", 8000234},
    {"ED_hotkey_input", 8000235},
    {"LA_hotkey_memo", 8000236},
    {"LA_hotkey_memo2", 8000536},
    {"BTN_hotkey_save", 8000237},
    {"BTN_hotkey_edit", 8000238},
    {"BTN_hotkey_del", 800052},
    {"LA_recommend_info", 8000669},
    {"CB_use_recommend", 8000644},
    {"LA_recommend_keyword", 8000670},
    {"ED_recommend_keyword", 8000672},
    {"LA_recommend_contents", 8000671},
    {"ED_recommend_contents", 8000673},
    {"BTN_recommend_save", 8000237},
    {"BTN_recommend_edit", 8000238},
    {"BTN_recommend_del", 800052},
    {"LA_view_option", 8000208},
    {"LA_view_option_info", 8000209},
    {"CB_view_paycl", 8000210},
    {"CB_view_alias", 8000211},
    {"CB_view_groupname", 8000212},
    {"CB_view_mobile", 8000213},
    {"CB_view_tel_direct", 8000214},
    {"CB_view_tel_company", 8000215},
    {"CB_view_company", 8000579},
    {"CB_view_email", 8000216},
    {"CB_view_memo", 800094},
    {"LA_view_pic", 8000643},
    {"CB_view_use_pic", 8000644},
    {"LA_view_consult", 8000576},
    {"LA_view_consult_info", 8000577},
    {"CB_view_use_consult", 8000578},
    {"CB_view_use_portal_contacts", 8000746},
    {"CB_view_use_portal_share", 8000747},
    {"LA_buddy_info", 8100008},
    {"BTN_buddy_ok", 8100013},
    {"LA_phone_basic", 8000141},
    {"LA_phone_num", 8000561},
    {"LA_phone_dnd", 8000608},
    {"LA_phone_hard", 8000609},
    {"RB_phone_hard_check", 8000611},
    {"RB_phone_hard_uncheck", 8000612},
    {"LA_phone_soft", 8000610},
    {"RB_phone_soft_check", 8000611},
    {"RB_phone_soft_uncheck", 8000612},
    {"LA_phone_fwd", 8000565},
    {"CB_phone_fwd", 8000566},
    {"BTN_phone_apply", 800037},
    {"LA_phone_config", 10000047},
    {"CB_phone_show_dial", 10000048},
    {"CB_phone_close_dial", 10000049},
    {"CB_phone_nouse_popup", 10000050},
    {"LA_card_con_ds", 600180},
    {"LA_con_ds_ip", 600181},
    {"LA_con_ds_port", 600182},
    {"BTN_con_test", 600192},
    {"LA_card_con_proxy", 600183},
    {"CB_con_use_proxy", 600184},
    {"LA_con_proxy_kind", 600191},
    {"BTN_get_proxy", 600188},
    {"LA_con_proxy_ip", 600181},
    {"LA_con_proxy_port", 600182},
    {"LA_con_proxy_user", 600189},
    {"LA_con_proxy_pass", 600190},
    {"LA_funcbtn_new_svc", 10000043},
    {"LA_funcbtn_new_svc_info", 10000044},
};

QStringList texts(std::initializer_list<int> numbers) {
    QStringList l;
    for (int n : numbers) l << dictionary_text(n);
    return l;
}

}  // namespace

void TFM_setup::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(2600));
    if (Skin_form) {
        Skin_form->Caption.Text = windowTitle();
        Skin_form->update();
    }
    for (const TText& t : kTexts)
        if (auto* w = findChild<QWidget*>(QLatin1String(t.name)))
            set_caption(w, dictionary_text(t.number));
    set_list_columns(LV_hotkey, texts({8000224, 8000225, 8000226}));
    set_list_columns(LV_recommend, texts({8000670, 8000671}));
    set_list_columns(LV_buddy, texts({8100009, 8100010, 8100011, 8100012}));
    const auto& calls = setup_calls();
    LA_card_normal_ver_info->SetCaption(
        dictionary_text(8000156).arg(calls.release_number ? calls.release_number() : QString(),
                                     calls.build_date ? calls.build_date() : QString()));
    BT_card_normal_info->SetCaption(QStringLiteral("공급자 정보"));
    BTN_save->SetCaption(dictionary_text(8000237));
    PL_fill_choice_lists();
}

void TFM_setup::PL_fill_choice_lists() {
    QStringList languages;
    list_dictionaries(languages, get_program_dir(true) + QStringLiteral("language"));
    CB_card_normal_lang->SetItems(languages);
    CB_card_normal_stpos->SetItems(texts({800009, 800010, 800011}));
    CB_card_normal_dbclick->SetItems(texts({600126, 600127}));
    QStringList empty{dictionary_text(8000628)};
    for (const char* n : {"1", "2", "3", "4", "5", "10", "30"})
        empty << QLatin1String(n) + dictionary_text(600116);
    for (const char* n : {"1", "2", "5", "8"}) empty << QLatin1String(n) + dictionary_text(600117);
    CB_card_normal_empty->SetItems(empty);
    for (TOnComboEdit* c : {CB_chat_open_index, CB_msg_open_index, CB_alert_open_index})
        c->SetItems(texts({8000179, 8000178}));
    const QStringList families = QFontDatabase::families();
    const auto c = config();
    CB_chat_fontname->SetItems(families);
    CB_chat_fontname->SetItemIndex(families.indexOf(c->Env_chat_font_name));
    CB_msg_fontname->SetItems(families);
    CB_msg_fontname->SetItemIndex(families.indexOf(c->Env_msg_font_name));
    CB_msg_position->SetItems(texts({8000642, 8000638, 8000639, 8000640, 8000641}));
    CB_msg_position->SetItemIndex(c->Env_msg_popup_position);
    CB_alert_display_time->SetItems(
        texts({900990, 900991, 900992, 900993, 900994, 900995, 900996, 900997}));
    CB_alert_display_pos->SetItems(texts({8000638, 8000639, 8000640, 8000641}));
    ED_con_proxy_kind->SetItems(texts({600185, 600186, 600187}));
    // The chat keeps its font size in points; the memo's is a position in the compose window's
    // size box, whose entries the message page offers.
    QStringList sizes;
    for (int s = 8; s <= 20; ++s) sizes << QString::number(s);
    CB_chat_fontsize->SetItems(sizes);
    CB_msg_fontsize->SetItems(msg_font_size_captions());
}
