// The settings window's values: each page filled from the settings when the window shows, and
// saved back field by field, every key written at once by its own writer. A save publishes one
// settings snapshot.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_slide_bar.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "platform/ansi_codec.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"
#include "web/picture_queue.h"
#include "web/rest_web_calls.h"

using namespace setup_parts;

namespace {

// The layout value that tells the buddy-tree rows to show the columns chosen on the view page.
constexpr int kColumnViewMarker = 1234;
constexpr TColor kDisabledBack = TColor(0x00F0F0F0);

void put(const TNY_dadi_config& c, const char* section, const char* key, bool& field, bool v) {
    field = v;
    c.UpdateBool(QLatin1String(section), QLatin1String(key), v);
}

void put(const TNY_dadi_config& c, const char* section, const char* key, int& field, int v) {
    field = v;
    c.UpdateInteger(QLatin1String(section), QLatin1String(key), v);
}

void put(const TNY_dadi_config& c, const char* section, const char* key, QString& field,
         const QString& v) {
    field = v;
    c.UpdateString(QLatin1String(section), QLatin1String(key), v);
}

// The chosen line's index; a box without a choice keeps the stored index.
int index_or(const TOnComboEdit* box, int stored) {
    return box->ItemIndex() >= 0 ? box->ItemIndex() : stored;
}

QString chosen_text(const TOnComboEdit* box) {
    const int i = box->ItemIndex();
    return i >= 0 && i < box->Items().size() ? box->Items().at(i) : QString();
}

void choose_text(TOnComboEdit* box, const QString& text) {
    box->SetItemIndex(box->Items().indexOf(text));
}

// A stored family this machine lacks shows as the family the text is drawn in; it is written
// back only once the user chose another (a save of the page keeps the stored name).
constexpr char kShownFont[] = "shown_font";

void choose_font(TOnComboEdit* box, const QString& family) {
    const QStringList& families = box->Items();
    int i = families.indexOf(family);
    const bool installed = i >= 0;
    if (!installed && !family.isEmpty()) i = families.indexOf(QFontInfo(QFont(family)).family());
    box->SetItemIndex(i);
    box->setProperty(kShownFont, installed ? -1 : i);
}

bool font_chosen(const TOnComboEdit* box) {
    const int i = box->ItemIndex();
    const QVariant shown = box->property(kShownFont);
    return i >= 0 && (!shown.isValid() || i != shown.toInt());
}

// An opacity of 80 or less would make the window nearly invisible: it is kept at 81.
int opacity_of(const TOnSlideBar* s) {
    const int v = qRound(s->Position());
    return v <= 80 ? 81 : v;
}

bool checked_and_visible(const TOnCheckBox* b) {
    return b->Checked() && !b->isHidden();
}

void set_swatch(TShape* s, const QString& colour_text) {
    s->SetBrushColor(
        text_to_color(colour_text.isEmpty() ? QStringLiteral("clBlack") : colour_text));
}

}  // namespace

QString TFM_setup::own_msg_file_name(const QString& suffix) {
    const QString id = own_user_id();
    if (!is_safe_path_name(id)) return {};
    return QDir(get_home_db_dir(false)).filePath(QStringLiteral("data/msg/") + id + suffix);
}

QString TFM_setup::footer_file_name() {
    return own_msg_file_name(QStringLiteral("_temp.dat"));
}

// ---- general page -----------------------------------------------------------------------

void TFM_setup::PL_fill_normal_visibility() {
    const auto c = config();
    const auto show = [](std::initializer_list<QWidget*> ws, bool on) {
        for (QWidget* w : ws) w->setVisible(on);
    };
    show({LA_card_normal_postit, CB_card_normal_auto_postit}, c->Env_use_memo);
    if (!c->Env_use_memo) CB_card_normal_auto_postit->SetChecked(false);
    show({LA_card_normal_pass, BT_card_normal_pass}, get_change_password(*c));
    show({LA_card_normal_sync, BT_card_normal_sync}, c->Env_use_messenger_sync);
    show({LA_card_normal_backup, BT_card_normal_backup, BT_card_normal_restore},
         c->Env_use_data_backup);
    show({CB_card_normal_use_empty_lock}, c->Env_use_lock);
    if (!c->Env_use_lock)
        update_config([](TNY_dadi_config& w) { w.Env_use_lock_in_empty = false; });
    show({LA_card_normal_down, frame_of(ED_card_normal_downdir), CB_card_normal_down_open},
         c->Env_download_file_yes);
    PA_view_consult->hide();
}

void TFM_setup::PL_fill_normal_page() {
    const auto c = config();
    FC_selected_thema = c->Env_thema;
    FC_old_language = c->Env_language_name;
    FC_old_font = c->Env_font_name;
    FC_old_scale_index = c->Env_scalefactor_idx;
    choose_text(CB_card_normal_lang, c->Env_language_name);
    ED_viewer_dir->SetText(c->Env_viewer_dir);
    CB_card_normal_stpos->SetItemIndex(c->Env_auto_visible_tab_idx);
    CB_card_normal_autorun->SetChecked(c->Env_autorun_windows);
    CB_card_normal_dbclick->SetItemIndex(c->Env_user_dbl_click);
    CB_card_normal_con_alert->SetChecked(c->Env_show_connect);
    CB_card_normal_live_filter->SetChecked(c->Env_use_live_filter);
    CB_card_normal_empty->SetItemIndex(c->Env_empty);
    CB_card_normal_use_empty_lock->SetChecked(config()->Env_use_lock_in_empty);
    ED_card_normal_downdir->SetText(c->get_download_dir());
    CB_card_normal_down_open->SetChecked(c->Env_open_after_download);
    CB_card_normal_auto_postit->SetChecked(c->Env_use_auto_run_postit &&
                                           !CB_card_normal_auto_postit->isHidden());
    for (TOnGraphicButton* b : {BT_card_normal_sync, BT_card_normal_backup, BT_card_normal_restore,
                                BT_card_normal_upgrade, BT_card_normal_pass})
        b->setEnabled(true);
    PL_check_theme();
}

void TFM_setup::PL_save_normal_page(TNY_dadi_config& c) {
    if (c.Env_tandrel_viewer_use)
        put(c, "viewer", "viewer_dir", c.Env_viewer_dir, ED_viewer_dir->Text());
    if (CB_card_normal_lang->ItemIndex() >= 0)
        put(c, "dictionary", "language_name", c.Env_language_name,
            chosen_text(CB_card_normal_lang));
    put(c, "general", "auto_visible_tab_idx", c.Env_auto_visible_tab_idx,
        index_or(CB_card_normal_stpos, c.Env_auto_visible_tab_idx));
    put(c, "general", "autorun_windows", c.Env_autorun_windows, CB_card_normal_autorun->Checked());
    put(c, "system", "user_dbl_click", c.Env_user_dbl_click,
        index_or(CB_card_normal_dbclick, c.Env_user_dbl_click));
    put(c, "system", "show_connect", c.Env_show_connect, CB_card_normal_con_alert->Checked());
    put(c, "person", "use_live_filter", c.Env_use_live_filter,
        CB_card_normal_live_filter->Checked());
    put(c, "person", "empty", c.Env_empty, index_or(CB_card_normal_empty, c.Env_empty));
    away_time_ms = c.get_empty_nm();
    put(c, "person", "use_lock_in_empty", c.Env_use_lock_in_empty,
        CB_card_normal_use_empty_lock->Checked());
    put(c, "system", "downloaddir", c.Env_downloadDir, ED_card_normal_downdir->Text());
    put(c, "box", "open_after_download", c.Env_open_after_download,
        CB_card_normal_down_open->Checked());
    put(c, "postit", "use_auto_run_postit", c.Env_use_auto_run_postit,
        CB_card_normal_auto_postit->Checked());
}

// ---- profile page -----------------------------------------------------------------------

void TFM_setup::PL_fill_profile_page() {
    const auto c = config();
    BTN_chg_self_pic->setVisible(c->Env_user_change_picture || c->Env_user_self_picture_chg);
    TNY_setup_profile own;
    // Without the own entry the page still fills, so the window can close.
    const bool found = setup_calls().own_contact && setup_calls().own_contact(own_user_id(), own);
    FC_own_pic_pos = own.picture_pos;
    PL_show_self_picture(get_cached_picture_file(own_user_id()));
    ED_profile_state->setPlainText(own.alias);
    ED_profile_company->SetText(own.company);
    ED_profile_mobile->SetText(own.mobile);
    ED_profile_fax->SetText(own.fax);
    ED_profile_email->SetText(own.email);
    for (auto [l, e] : {std::pair{LA_profile_company, ED_profile_company},
                        {LA_profile_mobile, ED_profile_mobile},
                        {LA_profile_fax, ED_profile_fax},
                        {LA_profile_email, ED_profile_email}}) {
        l->hide();
        frame_of(e)->hide();
    }
    update_config([](TNY_dadi_config& w) { w.Env_edit_profile = false; });
    const bool work = c->Env_use_set_profile_work && found && !own.work_status.isEmpty();
    LA_profile_work->setVisible(work);
    CB_profile_work->setVisible(work);
    CB_profile_work->SetChecked(found && own.working_time_view_opt == QLatin1String("Y"));
}

// ---- chat page --------------------------------------------------------------------------

void TFM_setup::PL_fill_chat_page() {
    const auto c = config();
    PA_chat_sort->setVisible(c->Env_chat_use_bubble_opt == 1);
    for (TOnRadioButton* r :
         {RB_chat_theme_normal, RB_chat_theme_bubble, RB_chat_sort_both, RB_chat_sort_left})
        r->setEnabled(true);
    CB_chat_use_state->SetChecked(c->Env_chat_display_state);
    CB_chat_use_alias->SetChecked(c->Env_chat_display_alias);
    CB_chat_use_enter_send->SetChecked(c->Env_chat_use_enter);
    CB_chat_use_popup_contents->SetChecked(!c->Env_chat_alert_no_view_content);
    SLBAR_chat_trans->SetPosition(c->Env_chat_alpha);
    (c->Env_chat_use_bubble_opt == 1 ? RB_chat_theme_bubble : RB_chat_theme_normal)
        ->SetChecked(true);
    (c->Env_use_chat_only_left ? RB_chat_sort_left : RB_chat_sort_both)->SetChecked(true);
    CB_chat_open->SetChecked(c->Env_chat_use_open_window);
    CB_chat_open_index->SetItemIndex(c->Env_chat_use_open_window_opt);
    choose_font(CB_chat_fontname, c->Env_chat_font_name);
    choose_text(CB_chat_fontsize, QString::number(c->Env_chat_font_size));
    set_swatch(SP_chat_fontcolor, c->Env_chat_font_color);
    CB_chat_alert_onec->SetChecked(c->Env_chat_alert_onec);
}

void TFM_setup::PL_save_chat_page(TNY_dadi_config& c) {
    put(c, "chat", "chat_display_state", c.Env_chat_display_state, CB_chat_use_state->Checked());
    put(c, "chat", "chat_display_alias", c.Env_chat_display_alias, CB_chat_use_alias->Checked());
    put(c, "chat", "chat_use_enter", c.Env_chat_use_enter, CB_chat_use_enter_send->Checked());
    put(c, "chat", "chat_alert_no_view_content", c.Env_chat_alert_no_view_content,
        !CB_chat_use_popup_contents->Checked());
    put(c, "chat", "chat_alpha", c.Env_chat_alpha, opacity_of(SLBAR_chat_trans));
    put(c, "chat", "chat_use_bubble_opt", c.Env_chat_use_bubble_opt,
        RB_chat_theme_normal->Checked() ? 0 : 1);
    put(c, "chat", "use_chat_only_left", c.Env_use_chat_only_left, RB_chat_sort_left->Checked());
    put(c, "chat", "chat_use_open_window", c.Env_chat_use_open_window, CB_chat_open->Checked());
    put(c, "chat", "chat_use_open_window_opt", c.Env_chat_use_open_window_opt,
        index_or(CB_chat_open_index, c.Env_chat_use_open_window_opt));
    if (font_chosen(CB_chat_fontname))
        put(c, "chat", "chat_font_name", c.Env_chat_font_name, chosen_text(CB_chat_fontname));
    bool number = false;
    const int size = chosen_text(CB_chat_fontsize).toInt(&number);
    put(c, "chat", "chat_font_size", c.Env_chat_font_size, number ? size : 10);
    put(c, "chat", "chat_font_color", c.Env_chat_font_color,
        color_to_text(SP_chat_fontcolor->Brush().Color));
    put(c, "chat", "chat_alert_onec", c.Env_chat_alert_onec, CB_chat_alert_onec->Checked());
}

// ---- message page -----------------------------------------------------------------------

void TFM_setup::PL_fill_msg_page() {
    const auto c = config();
    CB_msg_open->SetChecked(c->Env_msg_open_window);
    CB_msg_open_index->SetItemIndex(c->Env_msg_open_window_opt);
    CB_msg_reply_contents->SetChecked(c->Env_msg_reply_include_contents);
    CB_msg_reply_close->SetChecked(c->Env_msg_reply_auto_close);
    CB_msg_position->SetItemIndex(c->Env_msg_popup_position);
    SLBAR_msg_trans->SetPosition(c->Env_msg_alpha);
    choose_font(CB_msg_fontname, c->Env_msg_font_name);
    CB_msg_fontsize->SetItemIndex(c->Env_msg_font_size);
    set_swatch(SP_msg_fontcolor, c->Env_msg_font_color);
    CB_msg_use_bottom->SetChecked(c->Env_use_msg_bottom_message);
    CB_msg_use_popup_contents->SetChecked(!c->Env_msg_alert_no_view_content);
    const bool footer = CB_msg_use_bottom->Checked();
    ED_msg_bottom->clear();
    if (footer) {
        QFile file(footer_file_name());
        if (!footer_file_name().isEmpty() && file.open(QIODevice::ReadOnly))
            ED_msg_bottom->setPlainText(from_ansi(file.readAll()).trimmed());
    }
    ED_msg_bottom->setEnabled(footer);
    PA_msg_bottom->SetColor(footer ? clWindow : kDisabledBack);
    ED_msg_bottom->SetColor(footer ? clWindow : kDisabledBack);
    CB_msg_use_absent->setEnabled(false);
    ED_msg_absent->setEnabled(false);
    PA_msg_absent->SetColor(kDisabledBack);
    for (QWidget* w :
         {static_cast<QWidget*>(LA_msg_absent), static_cast<QWidget*>(CB_msg_use_absent),
          static_cast<QWidget*>(LA_msg_absent_info), static_cast<QWidget*>(PA_msg_absent)})
        w->hide();
}

void TFM_setup::PL_save_msg_page(TNY_dadi_config& c) {
    c.Env_msg_alert_no_view_content = !CB_msg_use_popup_contents->Checked();
    if (CB_msg_use_bottom->Checked()) {
        // The footer file holds one trimmed line in the ANSI code page, without a byte-order
        // mark; it is written only while the footer is on.
        const QString name = footer_file_name();
        if (!name.isEmpty() && QDir().mkpath(QFileInfo(name).absolutePath())) {
            QFile file(name);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(to_ansi(ED_msg_bottom->convert_object_string().trimmed()));
        }
    }
    put(c, "message", "msg_open_window", c.Env_msg_open_window, CB_msg_open->Checked());
    put(c, "message", "msg_open_window_opt", c.Env_msg_open_window_opt,
        index_or(CB_msg_open_index, c.Env_msg_open_window_opt));
    put(c, "message", "msg_reply_include_contents", c.Env_msg_reply_include_contents,
        CB_msg_reply_contents->Checked());
    put(c, "message", "msg_reply_auto_close", c.Env_msg_reply_auto_close,
        CB_msg_reply_close->Checked());
    put(c, "message", "msg_popup_position", c.Env_msg_popup_position,
        index_or(CB_msg_position, c.Env_msg_popup_position));
    put(c, "message", "msg_alpha", c.Env_msg_alpha, opacity_of(SLBAR_msg_trans));
    if (font_chosen(CB_msg_fontname))
        put(c, "message", "msg_font_name", c.Env_msg_font_name, chosen_text(CB_msg_fontname));
    put(c, "message", "msg_font_size", c.Env_msg_font_size,
        index_or(CB_msg_fontsize, c.Env_msg_font_size));
    put(c, "message", "msg_font_color", c.Env_msg_font_color,
        color_to_text(SP_msg_fontcolor->Brush().Color));
    put(c, "message", "use_msg_bottom_message", c.Env_use_msg_bottom_message,
        CB_msg_use_bottom->Checked());
}

// ---- alarm page -------------------------------------------------------------------------

void TFM_setup::PL_fill_alram_page() {
    const auto c = config();
    CB_alert_open->SetChecked(c->Env_recv_alert_open_window);
    CB_alert_open_index->SetItemIndex(c->Env_recv_alert_open_window_opt);
    CB_alert_use_popup->SetChecked(c->Env_alert_scroll);
    CB_alert_display_time->SetItemIndex(c->Env_alert_scrolltime);
    CB_alert_display_pos->SetItemIndex(c->Env_recv_alert_pos_window_opt);
    CB_alert_use_sound->SetChecked(c->Env_recv_alert_new_sound);
    CB_alert_use->SetChecked(c->Env_alram_user_off);
    CB_alert_use_popup_contents->SetChecked(!c->Env_link_alert_no_view_content);
}

void TFM_setup::PL_save_alram_page(TNY_dadi_config& c) {
    put(c, "alert", "recv_alert_open_window", c.Env_recv_alert_open_window,
        CB_alert_open->Checked());
    put(c, "alert", "recv_alert_open_window_opt", c.Env_recv_alert_open_window_opt,
        index_or(CB_alert_open_index, c.Env_recv_alert_open_window_opt));
    put(c, "alert", "alertscroll", c.Env_alert_scroll, CB_alert_use_popup->Checked());
    put(c, "alert", "alertscrolltime", c.Env_alert_scrolltime,
        index_or(CB_alert_display_time, c.Env_alert_scrolltime));
    put(c, "alert", "recv_alert_pos_window_opt", c.Env_recv_alert_pos_window_opt,
        index_or(CB_alert_display_pos, c.Env_recv_alert_pos_window_opt));
    put(c, "alert", "recv_alert_new_sound", c.Env_recv_alert_new_sound,
        CB_alert_use_sound->Checked());
    put(c, "alert", "alram_user_off", c.Env_alram_user_off, CB_alert_use->Checked());
    c.Env_link_alert_no_view_content = !CB_alert_use_popup_contents->Checked();
}

// ---- view page --------------------------------------------------------------------------

void TFM_setup::PL_fill_view_page() {
    const auto c = config();
    CB_view_use_consult->SetChecked(c->Env_view_use_consult);
    CB_view_use_portal_contacts->SetChecked(c->Env_view_use_portal_contacts);
    CB_view_use_portal_share->SetChecked(c->Env_view_use_portal_share);
    CB_view_use_pic->SetChecked(c->Env_view_use_pic);
    if (!c->Env_use_in_tel_hint) {
        CB_view_tel_company->hide();
        update_config([](TNY_dadi_config& w) {
            w.Env_view_tel_company = false;
            w.UpdateBool(QStringLiteral("program"), QStringLiteral("view_tel_company"), false);
        });
    }
    CB_view_id->show();
    CB_view_memo->show();
    for (QWidget* w :
         {static_cast<QWidget*>(CB_view_payra), static_cast<QWidget*>(CB_view_paycl),
          static_cast<QWidget*>(CB_view_class), static_cast<QWidget*>(CB_view_tel_direct),
          static_cast<QWidget*>(CB_view_tel_company), static_cast<QWidget*>(CB_view_mobile),
          static_cast<QWidget*>(CB_view_email), static_cast<QWidget*>(PA_memo)})
        w->hide();
    const auto v = config();
    const bool values[] = {v->Env_view_id,      v->Env_view_paycl,      v->Env_view_payra,
                           v->Env_view_class,   v->Env_view_alias,      v->Env_view_groupname,
                           v->Env_view_mobile,  v->Env_view_tel_direct, v->Env_view_tel_company,
                           v->Env_view_company, v->Env_view_email,      v->Env_view_memo};
    const auto columns = view_columns();
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i]->SetChecked(values[i] && !columns[i]->isHidden());
    CB_view_payclClick();
    const int memo = v->Env_view_memo_opt;
    (memo == 1   ? RB_memo_visible_front
     : memo == 2 ? RB_memo_visible_back
                 : RB_memo_novisible)
        ->SetChecked(true);
}

void TFM_setup::CB_view_payclClick() {
    // At most five columns: with five chosen, only the chosen ones can change.
    const auto columns = view_columns();
    int n = 0;
    for (TOnCheckBox* b : columns) n += b->Checked() ? 1 : 0;
    for (TOnCheckBox* b : columns) b->setEnabled(n != 5 || b->Checked());
}

void TFM_setup::PL_save_view_page(TNY_dadi_config& c) {
    put(c, "general", "view_my_contacts", c.Env_view_my_contacts, kColumnViewMarker);
    const struct {
        TOnCheckBox* box;
        const char* key;
        bool* field;
    } rows[] = {
        {CB_view_id, "view_id", &c.Env_view_id},
        {CB_view_paycl, "view_paycl", &c.Env_view_paycl},
        {CB_view_payra, "view_payra", &c.Env_view_payra},
        {CB_view_class, "view_class", &c.Env_view_class},
        {CB_view_alias, "view_alias", &c.Env_view_alias},
        {CB_view_groupname, "view_groupname", &c.Env_view_groupname},
        {CB_view_mobile, "view_mobile", &c.Env_view_mobile},
        {CB_view_tel_direct, "view_tel_direct", &c.Env_view_tel_direct},
        {CB_view_tel_company, "view_tel_company", &c.Env_view_tel_company},
        {CB_view_company, "view_company", &c.Env_view_company},
        {CB_view_email, "view_email", &c.Env_view_email},
        {CB_view_memo, "view_memo", &c.Env_view_memo},
        {CB_view_use_pic, "view_use_pic", &c.Env_view_use_pic},
        {CB_view_use_consult, "view_use_consult", &c.Env_view_use_consult},
        {CB_view_use_portal_contacts, "view_use_portal_contacts", &c.Env_view_use_portal_contacts},
        {CB_view_use_portal_share, "view_use_portal_share", &c.Env_view_use_portal_share},
    };
    for (const auto& r : rows) put(c, "program", r.key, *r.field, checked_and_visible(r.box));
    put(c, "program", "view_memo_opt", c.Env_view_memo_opt,
        RB_memo_novisible->Checked()       ? 0
        : RB_memo_visible_front->Checked() ? 1
                                           : 2);
}

// ---- recommended answers, phone and connection -------------------------------------------

void TFM_setup::PL_fill_phone_page() {
    const auto c = config();
    if (!c->Env_use_setup_phone) return;
    const QString reply = setup_calls().phone_configuration ? setup_calls().phone_configuration()
                                                            : rcc_get_configuration();
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    const QJsonObject o = doc.object();
    if (!doc.isObject() ||
        o.value(QStringLiteral("result")).toVariant().toString() != QLatin1String("true"))
        return;
    const auto text = [](const QJsonValue& v) { return v.toVariant().toString(); };
    FC_phone_ext = text(o.value(QStringLiteral("extensionNumber")));
    FC_phone_fwd_num = text(o.value(QStringLiteral("forwordingNumber")));
    FC_phone_use_fwd = text(o.value(QStringLiteral("forwordingOnYn"))) == QLatin1String("Y");
    for (const QJsonValue& d : o.value(QStringLiteral("deviceList")).toArray()) {
        const QJsonObject e = d.toObject();
        const bool dnd = text(e.value(QStringLiteral("dndOnYn"))).toUpper() == QLatin1String("Y");
        if (text(e.value(QStringLiteral("phoneType"))).toUpper() == QLatin1String("HARD"))
            FC_phone_hard_dnd = dnd;
        else
            FC_phone_soft_dnd = dnd;
    }
    for (const QJsonValue& u : o.value(QStringLiteral("updatableList")).toArray()) {
        const QString k = text(u);
        if (k == QLatin1String("EXTENSION_NUMBER")) FC_phone_visible_ext = true;
        if (k == QLatin1String("DND")) FC_phone_visible_dnd = true;
        if (k == QLatin1String("FORWARDING")) FC_phone_visible_fwd = true;
    }
    ED_phone_num->SetText(FC_phone_ext);
    LA_phone_mynum->SetCaption(QStringLiteral("내 번호 : ") + FC_phone_ext);
    (FC_phone_hard_dnd ? RB_phone_hard_check : RB_phone_hard_uncheck)->SetChecked(true);
    (FC_phone_soft_dnd ? RB_phone_soft_check : RB_phone_soft_uncheck)->SetChecked(true);
    ED_phone_fwd->SetText(FC_phone_fwd_num);
    if (FC_phone_use_fwd) CB_phone_fwd->SetChecked(true);
    ED_phone_fwd->setEnabled(CB_phone_fwd->Checked());
    static_cast<TShape*>(frame_of(ED_phone_fwd))
        ->SetBrushColor(CB_phone_fwd->Checked() ? clWindow : kDisabledBack);
    CB_phone_show_dial->SetChecked(!c->Env_send_ipphone_dialing_no_show);
    CB_phone_close_dial->SetChecked(c->Env_send_ipphone_hangup_close);
    CB_phone_nouse_popup->SetChecked(c->Env_alert_ipphone_no_popup);
}

void TFM_setup::PL_save_phone_options(TNY_dadi_config& c) {
    c.Env_send_ipphone_dialing_no_show = !CB_phone_show_dial->Checked();
    c.Env_send_ipphone_hangup_close = CB_phone_close_dial->Checked();
    c.Env_alert_ipphone_no_popup = CB_phone_nouse_popup->Checked();
}

void TFM_setup::PL_enable_proxy_edits() {
    const bool on = CB_con_use_proxy->Checked();
    ED_con_proxy_kind->setEnabled(on);
    for (TOnEdit* e : {ED_con_proxy_ip, ED_con_proxy_port, ED_con_proxy_user, ED_con_proxy_pass})
        e->setEnabled(on);
}

void TFM_setup::PL_fill_coninfo_page() {
    const auto c = config();
    ED_con_ds_ip->SetText(c->Env_ds_ip);
    ED_con_ds_port->SetText(QString::number(c->Env_ds_port));
    CB_con_use_proxy->SetChecked(c->Env_use_proxy);
    PL_enable_proxy_edits();
    ED_con_proxy_kind->SetItemIndex(c->Env_proxy_kind);
    // The system's proxy can be looked up for an HTTP proxy only.
    BTN_get_proxy->setEnabled(CB_con_use_proxy->Checked() && ED_con_proxy_kind->ItemIndex() == 0);
    ED_con_proxy_ip->SetText(c->Env_proxy_ip);
    ED_con_proxy_port->SetText(QString::number(c->Env_proxy_port));
    ED_con_proxy_user->SetText(c->Env_proxy_user);
    ED_con_proxy_pass->SetText(c->Env_proxy_pass);
    if (c->Env_con_password_char) {
        ED_con_ds_ip->SetPasswordChar(QLatin1Char('*'));
        ED_con_ds_port->SetPasswordChar(QLatin1Char('*'));
    }
}

// The connection page is saved with the others, so the user's edits are kept: the server
// address only where it may be edited, the proxy password in its enciphered form.
void TFM_setup::PL_save_coninfo_page(TNY_dadi_config& c) {
    if (!c.Env_ds_ip_no_edit) {
        put(c, "system", "ds_ip", c.Env_ds_ip, ED_con_ds_ip->Text().trimmed());
        bool ok = false;
        const int port = ED_con_ds_port->Text().trimmed().toInt(&ok);
        if (ok && port > 0 && port < 65536) put(c, "system", "ds_port", c.Env_ds_port, port);
    }
    put(c, "system", "use_proxy", c.Env_use_proxy, CB_con_use_proxy->Checked());
    put(c, "system", "proxy_kind", c.Env_proxy_kind, index_or(ED_con_proxy_kind, c.Env_proxy_kind));
    put(c, "system", "proxy_ip", c.Env_proxy_ip, ED_con_proxy_ip->Text().trimmed());
    bool ok = false;
    const int proxy_port = ED_con_proxy_port->Text().trimmed().toInt(&ok);
    if (ok && proxy_port >= 0 && proxy_port < 65536)
        put(c, "system", "proxy_port", c.Env_proxy_port, proxy_port);
    put(c, "system", "proxy_user", c.Env_proxy_user, ED_con_proxy_user->Text());
    c.Env_proxy_pass = ED_con_proxy_pass->Text();
    c.UpdateString(QStringLiteral("system"), QStringLiteral("proxy_pass"),
                   c.Env_proxy_pass.isEmpty() ? QString() : des_encrypt_text(c.Env_proxy_pass));
}

void TFM_setup::PL_save_all_pages() {
    update_config([this](TNY_dadi_config& c) {
        PL_save_normal_page(c);
        PL_save_chat_page(c);
        PL_save_msg_page(c);
        PL_save_alram_page(c);
        PL_save_view_page(c);
        PL_save_phone_options(c);
        PL_save_coninfo_page(c);
    });
    PL_save_profile_page();
    PL_save_hotkey_page();
    PL_save_recommend_page();
    setup_calls().switch_autorun(config()->Env_autorun_windows);
}
