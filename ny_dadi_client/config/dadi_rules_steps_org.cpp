// Rule steps of the company codes (FUNC_COMP), the organisation chart (FUNC_ORG) and the
// presence states (FUNC_STATE): company identity and options, paging, multi-language names,
// tree layout, server-side storage, focus-work hours, organisation tabs, state captions.
#include <QDir>

#include "config/dadi_rules_apply_private.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "core/process_state.h"
#include "core/token_strings.h"

namespace rules_apply {
namespace {

using C = TNY_dadi_config;

void company(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_comp_company = v.v1;
    c.Env_comp_company_opt = v.v2;
    c.Env_comp_unique = ascii_upper(opt(v.v2, "UNIQUE"));
    set_opt(c.Env_use_multi_select, v.v2, "USE_CHATLIST_MULTI_SELECT");
    set_opt(c.Env_use_chat_common_config, v.v2, "USE_CHAT_COMMON_CONFIG");
    set_opt(c.Env_no_use_group_chat, v.v2, "NO_USE_GROUP_CHAT");
    set_opt(c.Env_send_individual_msg, v.v2, "USE_INDIVIDUAL_MSG");
    set_opt(c.Env_use_message_file_link, v.v2, "USE_MSG_FILE_LINK");
    set_opt(c.Env_auto_cc_visible, v.v2, "AUTO_CC_VISIBLE");
    set_opt(c.Env_use_text_translate, v.v2, "USE_TEXT_TRANSLATE");
    set_opt(c.Env_no_use_today_check, v.v2, "NO_USE_TODAY_CHECK");
    if (const QString t = opt(v.v2, "PAGE_COUNT"); !t.isEmpty())
        fetch_page_count = number_of(t, 10);
    if (const QString t = opt(v.v2, "CHAT_PAGE_DATA_COUNT"); !t.isEmpty())
        chat_page_data_count = std::max(number_of(t, 20), 20);
    if (const QString t = opt(v.v2, "CHAT_PAGE_DATA_FIRST_COUNT"); !t.isEmpty())
        chat_page_data_first_count = std::max(number_of(t, 20), 20);
}

void program_title(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_program_title = v.v1;
    set_main_program_title(v.v1);
    r.c.UpdateString(QStringLiteral("program"), QStringLiteral("program_title"), v.v1);
}

void gbl_lang(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_visible_gbl_lang = true;
    set_opt(r.c.Env_visible_gbl_lang_edit, v.v1, "EDIT");
}

void log_only(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.log_value(v);
}

void tree_sort(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_treeview_sort_kind = number_of(get_token(1, v.v1, u','), 0);
    const QString md = get_token(2, v.v1, u',');
    r.c.Env_treeview_sort_md = md.isEmpty() ? QStringLiteral("ASC") : md;
}

void gbl_name(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_use_gbl_name = true;
    c.Env_use_gbl_name_lang = ascii_upper(trim_text(opt(v.v1, "KIND")));
    c.Env_use_gbl_name_multi = is_true(trim_text(opt(v.v1, "MULTI_LANG")));
    c.Env_user_view_kind_local = number_of(opt(v.v1, "VIEW"), 1);
    const QString sep = trim_text(opt(v.v1, "SEP"));
    if (ascii_upper(sep) == QLatin1String("CHR(7)"))
        c.Env_use_gbl_name_sep = QChar(7);
    else if (ascii_upper(sep) == QLatin1String("CHR(13)"))
        c.Env_use_gbl_name_sep = QChar(13);
    else if (!sep.isEmpty())
        c.Env_use_gbl_name_sep = sep.at(0);
}

void item_fit(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_show_item_fit = true;
    c.Env_buddy_text1_width = number_of(opt(v.v1, "WIDTH1"), 100);
    c.Env_buddy_text2_width = number_of(opt(v.v1, "WIDTH2"), 80);
    c.Env_buddy_text3_width = number_of(opt(v.v1, "WIDTH3"), 110);
    c.Env_buddy_text3_width_mail = number_of(opt(v.v1, "WIDTH3_MAIL"), 180);
    c.Env_buddy_text3_width_alias = number_of(opt(v.v1, "WIDTH3_ALIAS"), 300);
    set_opt(c.Env_buddy_end_attach, v.v1, "END_ATTACH");
}

void profile_edit(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    C& c = r.c;
    if (!v.v1.isEmpty()) {
        r.log_value(v);
        c.Env_comp_26 = v.v1;
        c.Env_memeber_chg_kind = ascii_upper(opt(v.v1, "KIND"));
        if (!c.Env_memeber_input_user) set_opt(c.Env_memeber_input_user, v.v1, "USER_CERTIFY");
        if (c.Env_memeber_chg_kind == QLatin1String("URL_PASS") ||
            c.Env_memeber_chg_kind == QLatin1String("URL_ALL"))
            c.Env_member_chg_pass = true;
        c.Env_memeber_pass_url_opt = v.v1;
        c.Env_memeber_pass_url = v.v2;
    } else if (v.found) {
        c.Env_comp_26 = QStringLiteral("Assigned");
        c.Env_member_chg = true;
        c.Env_member_chg_pass = true;
    }
}

// "hh:mm" -> "hhmm" (characters 1-2 and 4-5 of the trimmed text).
QString hhmm(const QString& part) {
    const QString t = trim_text(part);
    return t.mid(0, 2) + t.mid(3, 2);
}

void focus_work(TRuleRun& r, const TRuleStep& s) {
    C& c = r.c;
    c.FC_focus_work_times = r.list(s.code, {}, true);
    if (c.FC_focus_work_times.isEmpty()) return;
    c.FC_focus_work_apply.clear();
    for (qsizetype i = 0; i < c.FC_focus_work_times.size(); ++i)
        c.FC_focus_work_apply << QStringLiteral("INIT");
    for (const QString& line : std::as_const(c.FC_focus_work_times)) {
        if (ascii_upper(opt(line, "PART")) != QLatin1String("SEND_ALL_MSG")) continue;
        const QString time = opt(line, "TIME");
        c.Env_send_all_msg_time_fr = hhmm(get_token(1, time, u'~'));
        c.Env_send_all_msg_time_to = hhmm(get_token(2, time, u'~'));
        c.Env_send_all_msg_time_cnt = number_of(trim_text(opt(line, "COUNT")), 0);
        break;
    }
}

void download_temp(TRuleRun& r, const TRuleStep&) {
    QString dir = r.program_data_dir;
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    r.c.Env_download_temp_dir = dir + QStringLiteral("dn_temporary/");
    QDir().mkpath(r.c.Env_download_temp_dir);
}

void after_login_button(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.log_value(v);
    r.c.Env_btn_name_after_login = opt(v.v1, "BTN_NAME");
    set_opt(r.c.Env_btn_ignore_after_login, v.v1, "IGNORE_OPTION");
}

void inner_groups(TRuleRun& r, const TRuleStep& s) {
    r.c.FC_inner_groups = r.list(s.code, QStringLiteral(","));
}

void auto_logout(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.Env_auto_logout_yes = !v.v1.isEmpty();
    if (trim_text(v.v1).isEmpty()) return;
    r.log_value(v);
    r.c.Env_auto_logout_time = opt(v.v1, "TIME");
}

void server_data(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_data_save_server = true;
    c.Env_inout_db_kind = number_of(opt(v.v1, "DB_KIND"), 0);
    c.Env_inout_db_kind_addr = number_of(opt(v.v1, "DB_KIND_ADDR"), 0);
    set_opt(c.Env_chat_room_delete, v.v1, "DELETE_CHAT_ROOM_DATA");
    const QString sql = ascii_upper(opt(v.v1, "SQL_KIND"));
    if (sql == QLatin1String("MSSQL") || sql == QLatin1String("MSSQL_UTF8"))
        c.Env_save_sql_kind = 1;
    set_opt(c.Env_no_display_unread_count, v.v1, "NO_DISPLAY_COUNT");
    c.Env_use_save_server_alert = true;
    set_opt(c.Env_use_msg_partition, v.v1, "USE_MSG_PARTITION");
    set_opt(c.Env_use_msg_sql_server, v.v1, "USE_MSG_SQL_SERVER");
}

void time_zones(TRuleRun& r, const TRuleStep& s) {
    r.c.FC_time_zones = r.list(s.code);
}

// Tabs 1 to 3: the step's on flag is unused; the tab number is the code's last digit.
void org_tab(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    const int n = s.code[qstrlen(s.code) - 1] - '0';
    if (n == 1)
        set_org_tab_name1(v.v1);
    else if (n == 2)
        set_org_tab_name2(v.v1);
    else
        set_org_tab_name3(v.v1);
    set_org_tab_opt(n, v.v2);
}

void org_etc_groups(TRuleRun& r, const TRuleStep& s) {
    C& c = r.c;
    c.FC_org_etc_groups = r.list(s.code);
    for (int n = 1; n <= 3; ++n) set_org_tab_opt(n, get_multi_lang_name(c, org_tab_opt(n)));
    if (c.FC_org_etc_groups.isEmpty()) {
        set_org_tab4({}, {});
    } else if (trim_text(org_tab_name4()).isEmpty()) {
        const QString& first = c.FC_org_etc_groups.first();
        set_org_tab4(get_token(1, first, u'\r'),
                     get_multi_lang_name(c, get_token(2, first, u'\r')));
    }
}

void self_dept(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) {
        r.log_value(v);
        self_dept_tab = number_of(v.v1, 0);
    }
    if (!v.v2.isEmpty()) set_self_dept_caption(get_multi_lang_name(r.c, v.v2));
}

void org_list(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) {
        r.log_value(v);
        org_list_tab = number_of(v.v1, 0);
    }
    if (!v.v2.isEmpty()) set_org_list_caption(v.v2);
}

void always_on(TRuleRun& r, const TRuleStep& s) {
    r.c.*s.flag = true;
}

void default_contacts(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_default_contacts = v.v1;
    const QString up = ascii_upper(v.v1);
    const struct {
        bool C::*field;
        const char* word;
    } words[] = {{&C::Env_contacts_chat, "CHAT"},
                 {&C::Env_contacts_coop, "COOP"},
                 {&C::Env_contacts_callAddress, "CALLADDRESS"},
                 {&C::Env_contacts_share, "SHARE"},
                 {&C::Env_contacts_agile, "AGILE"},
                 {&C::Env_contacts_callCenter, "CALLCENTER"},
                 {&C::Env_contacts_dept, "DEPT"}};
    // Chat is the one list that a rule never switches off.
    for (const auto& w : words)
        if (w.field != &C::Env_contacts_chat) c.*w.field = false;
    for (const auto& w : words)
        if (up.contains(QLatin1String(w.word))) c.*w.field = true;
}

// Caption (text1), option text (text2) and visibility (flag) of one presence state.
void presence_state(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.*s.text1 = v.v1;
    r.c.*s.text2 = v.v2;
    r.c.*s.flag = opt_true(v.v2, "VISIBLE");
}

const TRuleStep kSteps[] = {
    {1, "FUNC_COMP_1", company},
    {2, "FUNC_COMP_2", program_title},
    {3, "FUNC_COMP_3", switch_step, &C::Env_apply_realtime},
    {4, "FUNC_COMP_7", gbl_lang},
    {5, "FUNC_COMP_10", log_only},
    {6, "FUNC_COMP_12", switch_step, &C::Env_lang_rule_use},
    {7, "FUNC_COMP_13", switch_step, &C::Env_ds_ip_no_edit},
    {8, "FUNC_COMP_19", tree_sort},
    {9, "FUNC_COMP_20", gbl_name},
    {10, "FUNC_COMP_21", pair_step, nullptr, true, &C::Env_comp_21},
    {11, "FUNC_COMP_22", item_fit},
    {12, "FUNC_COMP_23", switch_step, &C::Env_no_network_check, false},
    {13, "FUNC_COMP_26", profile_edit},
    {14, "FUNC_COMP_28", switch_step, &C::Env_comp_28},
    {15, "FUNC_COMP_29", focus_work},
    {16, "FUNC_COMP_32", download_temp},
    {17, "FUNC_COMP_33", after_login_button},
    {18, "FUNC_COMP_34", switch_step, &C::Env_use_poll},
    {19, "FUNC_COMP_37", inner_groups},
    {20, "FUNC_COMP_38", auto_logout},
    {21, "FUNC_COMP_39", server_data},
    {22, "FUNC_COMP_41", switch_step, &C::Env_user_add_approval},
    {23, "FUNC_COMP_43", time_zones},
    {24, "FUNC_COMP_60", switch_step, &C::Env_use_chinese_wall},
    {25, "FUNC_ORG_1", org_tab},
    {26, "FUNC_ORG_2", org_tab},
    {27, "FUNC_ORG_3", org_tab},
    {28, "FUNC_ORG_15", org_etc_groups},
    {29, "FUNC_ORG_4", switch_step, &C::Env_apply_org_alert},
    {30, "FUNC_ORG_6", self_dept},
    {31, "FUNC_ORG_7", org_list},
    {32, "FUNC_ORG_8", switch_step, &C::Env_no_visible_user_tab},
    {33, "FUNC_ORG_9", always_on, &C::Env_org_group_no_topnode},
    {34, "FUNC_ORG_10", switch_step, &C::Env_use_contacts_tab},
    {35, "FUNC_ORG_11", switch_step, &C::Env_no_visible_address},
    {36, "FUNC_ORG_12", switch_step, &C::Env_org_self_view_group},
    {37, "FUNC_ORG_14", pair_step, &C::Env_self_group_code_yes, true, &C::Env_self_org_group_code},
    {38, "FUNC_ORG_21", default_contacts},
    {39, "FUNC_ORG_5", log_only},
    {40, "FUNC_ORG_30", switch_step, &C::Env_use_org_list},
    {41, "FUNC_STATE_9", presence_state, &C::Env_state_0_visible, true, &C::Env_state_0_caption,
     &C::Env_state_0_opt},
    {42, "FUNC_STATE_1", presence_state, &C::Env_state_1_visible, true, &C::Env_state_1_caption,
     &C::Env_state_1_opt},
    {43, "FUNC_STATE_2", presence_state, &C::Env_state_2_visible, true, &C::Env_state_2_caption,
     &C::Env_state_2_opt},
    {44, "FUNC_STATE_3", presence_state, &C::Env_state_3_visible, true, &C::Env_state_3_caption,
     &C::Env_state_3_opt},
    {45, "FUNC_STATE_4", presence_state, &C::Env_state_4_visible, true, &C::Env_state_4_caption,
     &C::Env_state_4_opt},
    {46, "FUNC_STATE_5", presence_state, &C::Env_state_5_visible, true, &C::Env_state_5_caption,
     &C::Env_state_5_opt},
    {47, "FUNC_STATE_6", presence_state, &C::Env_state_6_visible, true, &C::Env_state_6_caption,
     &C::Env_state_6_opt},
    {48, "FUNC_STATE_7", presence_state, &C::Env_state_7_visible, true, &C::Env_state_7_caption,
     &C::Env_state_7_opt},
    {49, "FUNC_STATE_8", switch_step, &C::Env_not_change_state},
    {50, "FUNC_STATE_10", switch_step, &C::Env_not_lock_alert_popup},
    {249, "FUNC_ORG_13", switch_step, &C::Env_use_service_tab, false},
    {250, "FUNC_STATE_11", presence_state, &C::Env_state_10_visible, true, &C::Env_state_10_caption,
     &C::Env_state_10_opt},
    {308, "FUNC_STATE_MOBILE", switch_step, &C::Env_use_mobile_back_fore_state},
};

const TFlagReset kFlags[] = {
    {&C::Env_use_message_file_link, false},  {&C::Env_no_use_today_check, false},
    {&C::Env_apply_realtime, false},         {&C::Env_visible_gbl_lang, false},
    {&C::Env_visible_gbl_lang_edit, false},  {&C::Env_lang_rule_use, false},
    {&C::Env_ds_ip_no_edit, false},          {&C::Env_use_gbl_name, false},
    {&C::Env_use_gbl_name_multi, false},     {&C::Env_buddy_end_attach, false},
    {&C::Env_no_network_check, true},        {&C::Env_comp_28, false},
    {&C::Env_btn_ignore_after_login, false}, {&C::Env_auto_logout_yes, false},
    {&C::Env_data_save_server, false},       {&C::Env_chat_room_delete, false},
    {&C::Env_use_save_server_alert, false},  {&C::Env_use_msg_partition, false},
    {&C::Env_use_msg_sql_server, false},     {&C::Env_user_add_approval, false},
    {&C::Env_use_chinese_wall, false},       {&C::Env_apply_org_alert, false},
    {&C::Env_no_visible_user_tab, false},    {&C::Env_org_group_no_topnode, false},
    {&C::Env_no_visible_address, false},     {&C::Env_org_self_view_group, false},
    {&C::Env_self_group_code_yes, false},    {&C::Env_use_org_list, false},
    {&C::Env_state_0_visible, true},         {&C::Env_state_1_visible, true},
    {&C::Env_state_2_visible, true},         {&C::Env_state_3_visible, true},
    {&C::Env_state_4_visible, true},         {&C::Env_state_5_visible, true},
    {&C::Env_state_6_visible, true},         {&C::Env_state_7_visible, true},
    {&C::Env_not_change_state, false},       {&C::Env_not_lock_alert_popup, false},
    {&C::Env_state_10_visible, false},       {&C::Env_use_mobile_back_fore_state, false},
};
const TTextReset kTexts[] = {
    {&C::Env_comp_company, ""},
    {&C::Env_comp_company_opt, ""},
    {&C::Env_program_title, ""},
    {&C::Env_treeview_sort_md, "ASC"},
    {&C::Env_use_gbl_name_lang, "NO"},
    {&C::Env_comp_21, ""},
    {&C::Env_comp_26, ""},
    {&C::Env_send_all_msg_time_fr, ""},
    {&C::Env_send_all_msg_time_to, ""},
    {&C::Env_btn_name_after_login, ""},
    {&C::Env_auto_logout_time, ""},
    {&C::Env_self_org_group_code, ""},
    {&C::Env_state_0_caption, ""},
    {&C::Env_state_0_opt, ""},
    {&C::Env_state_1_caption, ""},
    {&C::Env_state_1_opt, ""},
    {&C::Env_state_2_caption, ""},
    {&C::Env_state_2_opt, ""},
    {&C::Env_state_3_caption, ""},
    {&C::Env_state_3_opt, ""},
    {&C::Env_state_4_caption, ""},
    {&C::Env_state_4_opt, ""},
    {&C::Env_state_5_caption, ""},
    {&C::Env_state_5_opt, ""},
    {&C::Env_state_6_caption, ""},
    {&C::Env_state_6_opt, ""},
    {&C::Env_state_7_caption, ""},
    {&C::Env_state_7_opt, ""},
    {&C::Env_state_10_caption, ""},
    {&C::Env_state_10_opt, ""},
};
const TIntReset kInts[] = {
    {&C::Env_treeview_sort_kind, 0},
    {&C::Env_user_view_kind_local, 1},
    {&C::Env_buddy_text3_width, 110},
    {&C::Env_buddy_text3_width_mail, 180},
    {&C::Env_buddy_text3_width_alias, 300},
    {&C::Env_send_all_msg_time_cnt, 0},
    {&C::Env_inout_db_kind, 2},
    {&C::Env_inout_db_kind_addr, 2},
    {&C::Env_save_sql_kind, 0},
};

void extra(C& c) {
    c.Env_use_gbl_name_sep = QChar(u'|');
}

}  // namespace

std::span<const TRuleStep> org_steps() {
    return kSteps;
}
TResetTable org_resets() {
    return {kFlags, kTexts, kInts, &extra};
}

}  // namespace rules_apply
