// Rule steps of the user codes (FUNC_USER): search kind and result columns, buddy labels,
// user hints, keep-alive and away time, the alert popup, programs at login, capture, tree
// buttons and department counts.
#include <algorithm>

#include "config/color_text.h"
#include "config/dadi_rules_apply_private.h"
#include "core/process_state.h"
#include "core/token_strings.h"

namespace rules_apply {
namespace {

using C = TNY_dadi_config;

// Search kind: the last step whose rule exists wins.
template <int Kind>
void search_kind(TRuleRun& r, const TRuleStep& s) {
    if (r.exists(s.code)) r.c.Env_search_gubun = Kind;
}

void search_org_groups(TRuleRun& r, const TRuleStep& s) {
    if (r.exists(s.code)) r.c.Env_search_gubun = r.c.Env_search_gubun == 6 ? 7 : 4;
    r.c.Env_ps_org_groups = r.list(s.code, {}, true);
}

void add_column(TRuleRun& r, const char* code, const QString& column) {
    r.c.FC_listview_search << QLatin1String(code) + u'\r' + column;
}

// A phone or e-mail column: text2 unused, the default column number in text form is the
// step's extra data (kept in the table as the code's column).
template <int Column>
void flag_column(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    r.c.*s.flag = true;
    add_column(r, s.code, v.v1.isEmpty() ? QString::number(Column) : v.v1);
}

// A captioned column: the caption (V1) into the field, the column number from V2.
template <class Field>
void caption_column(TRuleRun& r, const TRuleStep& s, Field& field, int column) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    put_text(field, v.v1);
    add_column(r, s.code, v.v2.isEmpty() ? QString::number(column) : v.v2);
}

void title_first(TRuleRun& r, const TRuleStep& s) {
    if (!r.exists(s.code)) return;
    r.c.Env_buddy_popup_after_name = true;
    r.c.Env_buddy_text1_width = 70;
    r.c.Env_buddy_text2_width = 90;
}

void keep_alive(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    int n = integer_of(v.v1);
    if (n > r.c.Env_ns_timeout) n = r.c.Env_ns_timeout;
    r.c.Env_user_keep_alive = std::max(n, 10);
}

void letter_size(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.Env_user_letter_size = integer_of(v.v1);
}

void forced_away(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_absent_mm = c.Env_empty = number_of(v.v1, 1);
    c.Env_emptyuses = c.Env_empty_force = true;
    away_time_ms = c.get_empty_nm();
}

template <class Text>
void hint_item(TRuleRun& r, const TRuleStep& s, Text& text, bool& use) {
    const TValues v = r.value(s.code);
    // The lookup trims its values; a rule of blanks therefore stores nothing and turns the
    // item off, as a blank caption does.
    put_text(text, v.v1);
    use = !trim_text(v.v1).isEmpty();
}

void popup_kind(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.Env_popup_kind = number_of(v.v1, 1);
}

void popup_setup(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    const QString& o = v.v1;
    c.Env_user_64 = c.Env_popup_setup = o;
    c.Env_popup_width = number_of(opt(o, "WIDTH"), 220);
    c.Env_popup_height = number_of(opt(o, "HEIGHT"), 300);
    c.Env_popup_phone_width = number_of(opt(o, "PHONE_WIDTH"), 0);
    c.Env_popup_phone_height = number_of(opt(o, "PHONE_HEIGHT"), 0);
    if (const QString t = opt(o, "FONT_COLOR"); !t.isEmpty())
        c.Env_popup_font_color = text_to_color(t);
    if (const QString t = opt(o, "FONT_TITLE_COLOR"); !t.isEmpty())
        c.Env_popup_font_title_color = text_to_color(t);
    if (const QString t = opt(o, "COLOR"); !t.isEmpty()) c.Env_popup_color = text_to_color(t);
    if (c.Env_popup_phone_width < 1) c.Env_popup_phone_width = c.Env_popup_width;
    if (c.Env_popup_phone_height < 1) c.Env_popup_phone_height = c.Env_popup_height;
    c.Env_popup_label_char = opt(o, "LABEL_CHAR");
    c.Env_popup_label_width =
        TNY_dadi_config::get_current_ppi_scale_factor(number_of(opt(o, "LABEL_WIDTH"), 0));
    c.Env_popup_label_time = number_of(opt(o, "TIME_KIND"), 0);
    for (int* size : {&c.Env_popup_width, &c.Env_popup_height, &c.Env_popup_phone_width,
                      &c.Env_popup_phone_height})
        *size = c.get_scale_factor(*size);
}

void domain_sep(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.Env_user_domain_sep = trim_text(v.v1).isEmpty() ? QString() : v.v1;
}

// V1 trimmed not empty: text1 := V1.
void text_if_set(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.log_value(v);
    r.c.*s.text1 = v.v1;
}

void bracket_title(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.c.Env_buddy_view_pos = opt(v.v1, "POSITION");
    r.c.Env_buddy_view_char = opt(v.v1, "KIND");
}

void self_picture(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.c.Env_user_self_picture = true;
    set_opt(r.c.Env_user_self_picture_chg, v.v1, "CHANGE_PICTURE");
    set_opt(r.c.Env_user_picture_realtime, v.v1, "REALTIME_LOAD_PICTURE");
}

void capture(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.c.Env_user_capture = true;
    set_opt(r.c.Env_use_capture_multi, v.v1, "MULTI_SCREEN");
    set_opt(r.c.Env_use_hide_mainform_capture, v.v1, "HIDE_MAINFORM");
}

void no_format_tel(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!trim_text(v.v1).isEmpty()) put_text(r.c.Env_user_no_format_tel, opt(v.v1, "PREFIX"));
}

void tree_buttons(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    set_opt(c.Env_no_visible_camera, v.v1, "CAMERA");
    set_opt(c.Env_no_visible_jobstate, v.v1, "JOBSTATE");
    set_opt(c.Env_no_visible_sendfile, v.v1, "SENDFILE");
    set_opt(c.Env_no_visible_homepage, v.v1, "HOMEPAGE");
    set_opt(c.Env_no_visible_birth, v.v1, "BIRTH");
    set_opt(c.Env_no_visible_celebrate, v.v1, "CELEBRATE");
    set_opt(c.Env_not_change_state, v.v1, "NO_STATE");
}

void no_item_fit(TRuleRun& r, const TRuleStep& s) {
    if (!r.exists(s.code)) return;
    r.c.Env_buddy_fit_between_item = r.c.Env_show_item_fit = false;
    r.c.UpdateBool(QStringLiteral("system"), QStringLiteral("show_item_fit"), false);
}

void person_search(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!trim_text(v.v1).isEmpty()) r.c.Env_max_search_length = number_of(v.v1, 4);
    QStringList& cols = r.c.FC_listview_search;
    std::stable_sort(cols.begin(), cols.end(), [](const QString& a, const QString& b) {
        return number_of(get_token(2, a, u'\r'), 0) < number_of(get_token(2, b, u'\r'), 0);
    });
}

void search_sort(TRuleRun& r, const TRuleStep& s) {
    C& c = r.c;
    const TValues v = r.value(s.code);
    if (!trim_text(v.v1).isEmpty()) {
        c.Env_user_srh_sort_idx = number_of(opt(v.v1, "COLUMN_INDEX"), 0);
        c.Env_user_srh_sort_kind = number_of(opt(v.v1, "SORT_KIND"), 1);
    }
    if (r.exists("FUNC_USER_111")) c.Env_use_hint_paycl = false;
    if (r.exists("FUNC_USER_112")) c.Env_use_hint_payra = false;
    if (r.exists("FUNC_USER_113")) c.Env_use_hint_class = false;
}

void search_block_words(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.Env_search_block_words = trim_text(v.v1).isEmpty() ? QStringLiteral("',;,%") : v.v1;
}

void lower_counts(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    C& c = r.c;
    c.Env_lower_all_user = v.v1 == QLatin1String("0");
    c.Env_lower_group = v.v1 == QLatin1String("2");
    c.Env_lower_user = !c.Env_lower_all_user && !c.Env_lower_group;
}

const TRuleStep kSteps[] = {
    {136, "FUNC_USER_73", search_kind<6>},
    {137, "FUNC_USER_7", search_org_groups},
    {138, "FUNC_USER_6", search_kind<3>},
    {139, "FUNC_USER_5", search_kind<2>},
    {140, "FUNC_USER_4", search_kind<1>},
    {141, "FUNC_USER_119", search_kind<8>},
    {142, "FUNC_USER_8", switch_step, &C::Env_login_hide_show},
    {143, "FUNC_USER_9", switch_step, &C::Env_send_all_msg_yes},
    {144, "FUNC_USER_13", flag_column<6>, &C::Env_visible_tel_mobile},
    {145, "FUNC_USER_14", flag_column<4>, &C::Env_visible_tel_office},
    {146, "FUNC_USER_15", flag_column<5>, &C::Env_visible_tel_company},
    {147, "FUNC_USER_16", flag_column<9>, &C::Env_visible_tel_fax},
    {148, "FUNC_USER_40", flag_column<8>, &C::Env_visible_email},
    {149, "FUNC_USER_58", flag_column<7>, &C::Env_visible_tel_ipphone},
    {150, "FUNC_USER_45",
     [](TRuleRun& r, const TRuleStep& s) { caption_column(r, s, r.c.Env_visible_bigo, 10); }},
    {151, "FUNC_USER_17",
     [](TRuleRun& r, const TRuleStep& s) { caption_column(r, s, r.c.Env_visible_item1, 11); }},
    {152, "FUNC_USER_67",
     [](TRuleRun& r, const TRuleStep& s) { caption_column(r, s, r.c.Env_visible_item2, 12); }},
    {153, "FUNC_USER_68",
     [](TRuleRun& r, const TRuleStep& s) { caption_column(r, s, r.c.Env_visible_item3, 13); }},
    {154, "FUNC_USER_69",
     [](TRuleRun& r, const TRuleStep& s) { caption_column(r, s, r.c.Env_visible_item4, 14); }},
    {155, "FUNC_USER_70",
     [](TRuleRun& r, const TRuleStep& s) { caption_column(r, s, r.c.Env_visible_item5, 15); }},
    {156, "FUNC_USER_18", switch_step, &C::Env_buddy_popup_paycl},
    {157, "FUNC_USER_19", switch_step, &C::Env_buddy_popup_class},
    {158, "FUNC_USER_20", switch_step, &C::Env_buddy_popup_payra},
    {159, "FUNC_USER_81", title_first},
    {160, "FUNC_USER_22", switch_step, &C::Env_user_logout_clear},
    {161, "FUNC_USER_23", pair_step, &C::Env_user_group_f2_yes, true, &C::Env_user_group_f2_name},
    {162, "FUNC_USER_29", keep_alive},
    {163, "FUNC_USER_30", switch_step, &C::Env_user_letter},
    {164, "FUNC_USER_31", letter_size},
    {165, "FUNC_USER_33", pair_step, nullptr, true, &C::Env_send_error_id},
    {166, "FUNC_USER_39", forced_away},
    {167, "FUNC_USER_41", switch_step, &C::Env_use_memo},
    {168, "FUNC_USER_44", row_step, &C::Env_db_vacuum_use},
    {169, "FUNC_USER_43", switch_step, &C::Env_use_detail_hint},
    {170, "FUNC_USER_46", switch_step, &C::Env_use_off_tel_hint},
    {171, "FUNC_USER_47", switch_step, &C::Env_use_in_tel_hint},
    {172, "FUNC_USER_48", switch_step, &C::Env_use_home_tel_hint},
    {173, "FUNC_USER_49", switch_step, &C::Env_use_ip_tel_hint},
    {174, "FUNC_USER_50", switch_step, &C::Env_use_fax_hint},
    {175, "FUNC_USER_51", switch_step, &C::Env_use_email_hint},
    {176, "FUNC_USER_52", switch_step, &C::Env_use_mobile_hint},
    {177, "FUNC_USER_76",
     [](TRuleRun& r, const TRuleStep& s) {
         hint_item(r, s, r.c.Env_visible_hint1, r.c.Env_use_field1_hint);
     }},
    {178, "FUNC_USER_77",
     [](TRuleRun& r, const TRuleStep& s) {
         hint_item(r, s, r.c.Env_visible_hint2, r.c.Env_use_field2_hint);
     }},
    {179, "FUNC_USER_78",
     [](TRuleRun& r, const TRuleStep& s) {
         hint_item(r, s, r.c.Env_visible_hint3, r.c.Env_use_field3_hint);
     }},
    {180, "FUNC_USER_79",
     [](TRuleRun& r, const TRuleStep& s) {
         hint_item(r, s, r.c.Env_visible_hint4, r.c.Env_use_field4_hint);
     }},
    {181, "FUNC_USER_80",
     [](TRuleRun& r, const TRuleStep& s) {
         hint_item(r, s, r.c.Env_visible_hint5, r.c.Env_use_field5_hint);
     }},
    {182, "FUNC_USER_53",
     [](TRuleRun& r, const TRuleStep& s) { r.c.FC_kill_programs = r.list(s.code); }},
    {183, "FUNC_USER_54", switch_step, &C::Env_auto_login_show},
    {184, "FUNC_USER_61", switch_step, &C::Env_no_visible_ipphone_popup},
    {185, "FUNC_USER_62", switch_step, &C::Env_no_option_auto_run},
    {186, "FUNC_USER_63", popup_kind},
    {187, "FUNC_USER_64", popup_setup},
    {188, "FUNC_USER_65", switch_step, &C::Env_user_65},
    {189, "FUNC_USER_66", domain_sep},
    {190, "FUNC_USER_72", text_if_set, nullptr, true, &C::Env_user_name_opt},
    {191, "FUNC_USER_83", switch_step, &C::Env_user_use_outlook_addr},
    {192, "FUNC_USER_84", switch_step, &C::Env_user_use_excel},
    {193, "FUNC_USER_86", switch_step, &C::Env_mac_addr_check},
    {194, "FUNC_USER_100", switch_step, &C::Env_ip_addr_check},
    {195, "FUNC_USER_101", switch_step, &C::Env_force_recv_alert},
    {196, "FUNC_USER_102", switch_step, &C::Env_no_absent_alert},
    {197, "FUNC_USER_104", switch_step, &C::Env_no_count_alert},
    {198, "FUNC_USER_89", bracket_title},
    {199, "FUNC_USER_92", self_picture},
    {200, "FUNC_USER_94", switch_step, &C::Env_user_logout_close},
    {201, "FUNC_USER_95", text_if_set, nullptr, true, &C::Env_user_view_kind},
    {202, "FUNC_USER_96",
     [](TRuleRun& r, const TRuleStep& s) { r.c.FC_login_programs = r.list(s.code); }},
    {203, "FUNC_USER_97", capture},
    {204, "FUNC_USER_98", no_format_tel},
    {205, "FUNC_USER_103", tree_buttons},
    {206, "FUNC_USER_105", no_item_fit},
    {207, "FUNC_USER_106", switch_step, &C::Env_alert_no_label},
    {208, "FUNC_USER_107", switch_step, &C::Env_alert_confirm_msg},
    {209, "FUNC_USER_108", person_search},
    {210, "FUNC_USER_109", search_sort},
    {211, "FUNC_USER_114", switch_step, &C::Env_disable_option_auto_run},
    {212, "FUNC_USER_115", switch_step, &C::Env_view_user_id},
    {213, "FUNC_USER_130", switch_step, &C::Env_tandrel_viewer_use},
    {214, "FUNC_USER_131", switch_step, &C::Env_user_srh_myorg},
    {215, "FUNC_USER_126", search_block_words},
    {216, "FUNC_USER_150", switch_step, &C::Env_use_profile_work},
    {217, "FUNC_USER_153", switch_step, &C::Env_use_mobile_alram_onoff, false},
    {218, "FUNC_USER_160", pair_step, nullptr, true, &C::Env_profile_comu_url,
     &C::Env_profile_comu_opt},
    {219, "FUNC_USER_161", lower_counts},
};

const TFlagReset kFlags[] = {
    {&C::Env_login_hide_show, false},
    {&C::Env_send_all_msg_yes, false},
    {&C::Env_visible_tel_mobile, false},
    {&C::Env_visible_tel_office, false},
    {&C::Env_visible_tel_company, false},
    {&C::Env_visible_tel_fax, false},
    {&C::Env_visible_email, false},
    {&C::Env_visible_tel_ipphone, false},
    {&C::Env_buddy_popup_paycl, false},
    {&C::Env_buddy_popup_class, false},
    {&C::Env_buddy_popup_payra, false},
    {&C::Env_buddy_popup_after_name, false},
    {&C::Env_user_logout_clear, false},
    {&C::Env_user_group_f2_yes, false},
    {&C::Env_user_letter, false},
    {&C::Env_empty_force, false},
    {&C::Env_use_memo, false},
    {&C::Env_use_detail_hint, false},
    {&C::Env_use_off_tel_hint, false},
    {&C::Env_use_in_tel_hint, false},
    {&C::Env_use_home_tel_hint, false},
    {&C::Env_use_ip_tel_hint, false},
    {&C::Env_use_fax_hint, false},
    {&C::Env_use_email_hint, false},
    {&C::Env_use_mobile_hint, false},
    {&C::Env_use_field1_hint, false},
    {&C::Env_use_field2_hint, false},
    {&C::Env_use_field3_hint, false},
    {&C::Env_use_field4_hint, false},
    {&C::Env_use_field5_hint, false},
    {&C::Env_auto_login_show, false},
    {&C::Env_no_visible_ipphone_popup, false},
    {&C::Env_no_option_auto_run, false},
    {&C::Env_user_65, false},
    {&C::Env_user_use_outlook_addr, false},
    {&C::Env_user_use_excel, false},
    {&C::Env_mac_addr_check, false},
    {&C::Env_ip_addr_check, false},
    {&C::Env_force_recv_alert, false},
    {&C::Env_no_absent_alert, false},
    {&C::Env_no_count_alert, false},
    {&C::Env_user_self_picture, false},
    {&C::Env_user_self_picture_chg, true},
    {&C::Env_user_logout_close, false},
    {&C::Env_user_capture, false},
    {&C::Env_use_capture_multi, false},
    {&C::Env_no_visible_camera, false},
    {&C::Env_no_visible_jobstate, false},
    {&C::Env_no_visible_sendfile, false},
    {&C::Env_no_visible_homepage, false},
    {&C::Env_no_visible_birth, false},
    {&C::Env_no_visible_celebrate, false},
    {&C::Env_buddy_fit_between_item, true},
    {&C::Env_alert_confirm_msg, false},
    {&C::Env_use_hint_paycl, true},
    {&C::Env_use_hint_payra, true},
    {&C::Env_use_hint_class, true},
    {&C::Env_disable_option_auto_run, false},
    {&C::Env_view_user_id, false},
    {&C::Env_use_profile_work, false},
    {&C::Env_use_mobile_alram_onoff, true},
    {&C::Env_lower_all_user, false},
    {&C::Env_lower_user, false},
    {&C::Env_lower_group, false},
};
const TTextReset kTexts[] = {
    {&C::Env_visible_bigo, ""},      {&C::Env_user_group_f2_name, ""},
    {&C::Env_send_error_id, ""},     {&C::Env_popup_label_char, ""},
    {&C::Env_user_name_opt, ""},     {&C::Env_buddy_view_pos, "END"},
    {&C::Env_buddy_view_char, "[]"}, {&C::Env_user_view_kind, ""},
};
const TIntReset kInts[] = {
    {&C::Env_user_keep_alive, 10},  {&C::Env_user_letter_size, 0},  {&C::Env_absent_mm, 0},
    {&C::Env_popup_kind, 1},        {&C::Env_popup_label_width, 0}, {&C::Env_popup_label_time, 0},
    {&C::Env_max_search_length, 4}, {&C::Env_user_srh_sort_idx, 0}, {&C::Env_user_srh_sort_kind, 1},
};

void extra(C& c) {
    // Fields whose declared type may be a flag or a text.
    for (auto* f :
         {&c.Env_visible_item1, &c.Env_visible_item2, &c.Env_visible_item3, &c.Env_visible_item4,
          &c.Env_visible_item5, &c.Env_visible_hint1, &c.Env_visible_hint2, &c.Env_visible_hint3,
          &c.Env_visible_hint4, &c.Env_visible_hint5})
        put_text(*f, {});
    put_text(c.Env_user_no_format_tel, {});
    c.Env_popup_font_color = c.Env_popup_font_title_color = clWindowText;
}

}  // namespace

std::span<const TRuleStep> user_steps() {
    return kSteps;
}
TResetTable user_resets() {
    return {kFlags, kTexts, kInts, &extra};
}

}  // namespace rules_apply
