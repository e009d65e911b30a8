// Rule steps of the combined message box (FUNC_BOX), program mail (FUNC_MAIL), web pages and
// outside services (FUNC_URL), memo partitioning (FUNC_SQL_1), the AI services (FUNC_AI), the
// unread-line display, the document viewer, user permissions (FUNC_CLASS_1) and the
// collaboration REST service (FUNC_NY_1).
//
// Tokens and keys (API token, Zoom token) are never written to the log.
#include "config/dadi_rules_apply_private.h"
#include "core/builtin_keys.h"
#include "core/log_thread.h"
#include "core/token_strings.h"

namespace rules_apply {
namespace {

using C = TNY_dadi_config;

void inout_box_web(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_use_inout_box_web = true;
    put_text(r.c.Env_use_inout_box_web_name, opt(v.v2, "BTN_CAPTION"));
    r.c.Env_use_inout_box_web_url = v.v1;
    r.c.Env_use_inout_box_web_url_opt = v.v2;
}

void advertisement(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.Env_advertisement_url = v.v1;
    r.c.Env_advertisement_url_opt = v.v2;
    r.c.Env_advertisement_use = !v.v1.isEmpty();
}

void search_urls(TRuleRun& r, const TRuleStep& s) {
    r.c.FC_search_urls = r.list(s.code);
}
void hot_clips(TRuleRun& r, const TRuleStep& s) {
    r.c.FC_hot_clips = r.list(s.code);
}

void user_info(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v2.isEmpty()) return;
    r.log_value(v);
    r.c.Env_user_info_url = v.v1;
    r.c.Env_user_info_company = ascii_upper(get_token(1, v.v2, u','));
}

void fail_pages(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    if (count_tokens(v.v1, u',') < 2) {
        c.Env_fail_url = c.Env_fail_url2 = v.v1;
        c.Env_fail_url_opt = v.v2;
    } else {
        c.Env_fail_url = opt(v.v1, "FAIL1");
        c.Env_fail_url2 = opt(v.v1, "FAIL2");
        c.Env_fail_code1 = opt(v.v1, "FAIL1_CODE");
        c.Env_fail_code2 = opt(v.v1, "FAIL2_CODE");
    }
}

void login_sms(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_login_SMS_URL = v.v1;
    r.c.Env_login_SMS_ID = opt(v.v2, "ID");
    r.c.Env_login_SMS_PHONE = opt(v.v2, "PHONE");
    r.c.Env_login_SMS_KEY = opt(v.v2, "KEY");
}

void meeting(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_tandrel_con_join_url = v.v1;
    r.c.Env_tandrel_con_use = v.v2.isEmpty() || is_true(v.v2);
}

void archive(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_tandrel_archive_url = v.v1;
    if (!v.v2.isEmpty()) r.c.Env_tandrel_archive_opt = v.v2;
}

void zoom(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    r.c.Env_use_zoom = true;
    if (v.v1.isEmpty()) return;
    r.c.Env_zoom_userid = v.v1;
    r.c.Env_zoom_jwt = v.v2;
}

void viewer(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty() && v.v2.isEmpty()) return;
    r.c.Env_use_mobile_viewer = true;
    r.c.Env_viewer_get_url = v.v1;
    r.c.Env_viewer_server_url = v.v2;
}

void msg_partition(TRuleRun& r, const TRuleStep& s) {
    r.c.Env_msg_part_new = r.exists(s.code);
    r.c.Env_api_token = builtin_keys()->api_token;
}

void ai_services(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    C& c = r.c;
    c.Env_api_token = v.v1;
    if (v.v2.isEmpty()) return;
    const QString up = ascii_upper(v.v2);
    c.Env_ai_chat_trans_send = up.contains(QLatin1String("TR_CHAT_INPUT"));
    c.Env_ai_chat_trans_line = up.contains(QLatin1String("TR_CHAT_LINE"));
    c.Env_ai_chat_summary = up.contains(QLatin1String("SUM_CHAT_ROOM"));
    c.Env_ai_msg_trans_content = up.contains(QLatin1String("TR_MSG_CONTENT"));
    c.Env_ai_msg_summary_list = up.contains(QLatin1String("SUM_MSG_LIST"));
    c.Env_ai_msg_summary_content = up.contains(QLatin1String("SUM_MSG_CONTENT"));
}

void ai_limits(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    const QString up = ascii_upper(v.v1);
    r.c.Env_ai_chat_sum_limit = opt(up, "CHAT");
    r.c.Env_ai_msg_sum_limit = opt(up, "MSG");
    // A CHATSUM that is not a whole number keeps the count as it was.
    r.c.Env_chat_ai_cnt = number_of(opt(up, "CHATSUM"), r.c.Env_chat_ai_cnt);
}

void unread_limit(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_use_unread_line_disp = true;
    r.c.Env_unread_line_limit_cnt = opt(v.v1, "CNT");
    const QString type = opt(v.v1, "TYPE");
    r.c.Env_unread_line_disp_type = type.isEmpty() ? QStringLiteral("ALL") : type;
}

void permissions(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    set_opt(c.Env_permit_member, v.v1, "MEMBER");
    set_opt(c.Env_permit_file, v.v1, "FILE");
    set_opt(c.Env_permit_chat_tr, v.v1, "CHAT_TR");
    set_opt(c.Env_permit_msg_tr, v.v1, "MSG_TR");
    set_opt(c.Env_permit_dev_login, v.v1, "DEV_PC_LOGIN");
    set_opt(c.Env_permit_prod_login, v.v1, "PROD_PC_LOGIN");
    if (!c.Env_send_file_yes)
        c.Env_permit_file = false;
    else if (!c.Env_permit_file)
        c.Env_send_file_yes = false;
}

// A PORT that is missing or not a whole number gives port 0 (logged) instead of ending the run.
void rest_service(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_rest_api_tenant = opt(v.v1, "TENANT");
    c.Env_rest_api_domain = opt(v.v1, "DOMAIN");
    c.Env_rest_api_ver = opt(v.v1, "VER");
    const QString port = opt(v.v1, "PORT");
    c.Env_rest_api_base_port = number_of(port, 0);
    if (number_of(port, -1) != number_of(port, 0))
        add_log(QStringLiteral("[ERROR] PL_get_rules[") + r.label +
                    QStringLiteral("] PORT is not a number: \"%1\", using 0").arg(port),
                1);
}

const TRuleStep kSteps[] = {
    {220, "FUNC_BOX_1", switch_step, &C::Env_use_inout_box},
    {221, "FUNC_BOX_2", switch_step, &C::Env_nouse_inout_box_alram},
    {222, "FUNC_BOX_3", switch_step, &C::Env_save_box_after_close},
    {223, "FUNC_BOX_6", inout_box_web},
    {224, "FUNC_BOX_7", switch_step, &C::Env_inout_dclick_go_form},
    {225, "FUNC_BOX_10", pair_step, nullptr, true, &C::Env_send_ipphone_inout_web_url,
     &C::Env_send_ipphone_inout_web_url_opt},
    {226, "FUNC_MAIL_1", switch_step, &C::Env_prog_mail_yes},
    {227, "FUNC_URL_1", advertisement},
    {228, "FUNC_URL_2", search_urls},
    {229, "FUNC_URL_3", user_info},
    {230, "FUNC_URL_4", pair_step, &C::Env_use_user_info_url, true, &C::Env_user_detail_url,
     &C::Env_user_detail_url_opt},
    {231, "FUNC_URL_6", pair_step, nullptr, true, &C::Env_help_url},
    {232, "FUNC_URL_7", hot_clips},
    {233, "FUNC_URL_9", switch_step, &C::Env_hot_clip_one},
    {234, "FUNC_URL_10", pair_step, nullptr, true, &C::Env_login_url, &C::Env_login_url_opt},
    {235, "FUNC_URL_11", pair_step, nullptr, true, &C::Env_logout_url, &C::Env_logout_url_opt},
    {236, "FUNC_URL_12", pair_step, nullptr, true, &C::Env_persistent_url,
     &C::Env_persistent_url_opt},
    {237, "FUNC_URL_14", pair_step, &C::Env_get_address_groupware, true,
     &C::Env_get_address_groupware_url, &C::Env_get_address_groupware_opt},
    {238, "FUNC_URL_17", switch_step, &C::Env_use_internet_explorer},
    {239, "FUNC_URL_18", pair_step, nullptr, true, &C::Env_big_mail_url, &C::Env_big_mail_opt},
    {240, "FUNC_URL_20", fail_pages},
    {241, "FUNC_URL_21", pair_step, nullptr, true, &C::Env_protocol_scheme},
    {242, "FUNC_URL_27", pair_step, nullptr, true, &C::Env_sso_url, &C::Env_sso_url_opt},
    {243, "FUNC_URL_31", pair_step, nullptr, true, &C::Env_login_fail_url, &C::Env_login_fail_opt},
    {244, "FUNC_URL_32", login_sms},
    {245, "FUNC_URL_40", pair_step, &C::Env_use_translate, true, &C::Env_translate_url,
     &C::Env_translate_key},
    {246, "FUNC_URL_41", pair_step, &C::Env_use_conference, true, &C::Env_conference_create_url,
     &C::Env_conference_join_url},
    {247, "FUNC_URL_50", meeting},
    {248, "FUNC_URL_51", archive},
    {259, "FUNC_URL_42", zoom},
    {260, "FUNC_URL_43", pair_step, nullptr, true, &C::Env_schedule_add_url,
     &C::Env_schedule_add_url_opt},
    {261, "FUNC_URL_44", pair_step, nullptr, true, &C::Env_schedule_call_url,
     &C::Env_schedule_call_url_opt},
    {262, "FUNC_URL_45", pair_step, &C::Env_use_file_importing, true, &C::Env_file_importing_url},
    {263, "FUNC_URL_46", pair_step, nullptr, true, &C::Env_file_importing_cancel_url},
    {264, "FUNC_URL_47", viewer},
    {304, "FUNC_SQL_1", msg_partition},
    {305, "FUNC_AI_1", ai_services},
    {306, "FUNC_AI_2", ai_limits},
    {307, "FUNC_UNREAD_LIMIT", unread_limit},
    {309, "FUNC_VIEWER_2", pair_step, nullptr, true, &C::Env_mobile_viewer_ext},
    {310, "FUNC_CLASS_1", permissions},
    {311, "FUNC_NY_1", rest_service},
};

const TFlagReset kFlags[] = {
    {&C::Env_use_inout_box, false},          {&C::Env_nouse_inout_box_alram, false},
    {&C::Env_save_box_after_close, false},   {&C::Env_use_inout_box_web, false},
    {&C::Env_inout_dclick_go_form, false},   {&C::Env_prog_mail_yes, false},
    {&C::Env_use_user_info_url, false},      {&C::Env_hot_clip_one, false},
    {&C::Env_get_address_groupware, false},  {&C::Env_use_internet_explorer, false},
    {&C::Env_use_translate, false},          {&C::Env_use_conference, false},
    {&C::Env_tandrel_con_use, false},        {&C::Env_use_file_importing, false},
    {&C::Env_use_mobile_viewer, false},      {&C::Env_ai_chat_trans_send, false},
    {&C::Env_ai_chat_trans_line, false},     {&C::Env_ai_chat_summary, false},
    {&C::Env_ai_msg_trans_content, false},   {&C::Env_ai_msg_summary_list, false},
    {&C::Env_ai_msg_summary_content, false}, {&C::Env_use_unread_line_disp, false},
};
const TTextReset kTexts[] = {
    {&C::Env_use_inout_box_web_url, ""},
    {&C::Env_use_inout_box_web_url_opt, ""},
    {&C::Env_send_ipphone_inout_web_url, ""},
    {&C::Env_send_ipphone_inout_web_url_opt, ""},
    {&C::Env_user_info_url, ""},
    {&C::Env_user_info_company, ""},
    {&C::Env_user_detail_url, ""},
    {&C::Env_user_detail_url_opt, ""},
    {&C::Env_help_url, ""},
    {&C::Env_login_url, ""},
    {&C::Env_login_url_opt, ""},
    {&C::Env_logout_url, ""},
    {&C::Env_logout_url_opt, ""},
    {&C::Env_persistent_url, ""},
    {&C::Env_persistent_url_opt, ""},
    {&C::Env_get_address_groupware_url, ""},
    {&C::Env_get_address_groupware_opt, ""},
    {&C::Env_big_mail_url, ""},
    {&C::Env_big_mail_opt, ""},
    {&C::Env_fail_url, ""},
    {&C::Env_fail_url2, ""},
    {&C::Env_fail_url_opt, ""},
    {&C::Env_fail_code1, ""},
    {&C::Env_fail_code2, ""},
    {&C::Env_protocol_scheme, ""},
    {&C::Env_login_fail_url, ""},
    {&C::Env_login_fail_opt, ""},
    {&C::Env_translate_url, ""},
    {&C::Env_translate_key, ""},
    {&C::Env_conference_create_url, ""},
    {&C::Env_conference_join_url, ""},
    {&C::Env_tandrel_con_join_url, ""},
    {&C::Env_tandrel_archive_url, ""},
    {&C::Env_tandrel_archive_opt, ""},
    {&C::Env_file_importing_url, ""},
    {&C::Env_file_importing_cancel_url, ""},
    {&C::Env_viewer_get_url, ""},
    {&C::Env_viewer_server_url, ""},
    {&C::Env_unread_line_limit_cnt, ""},
    {&C::Env_unread_line_disp_type, ""},
    {&C::Env_rest_api_tenant, ""},
    {&C::Env_rest_api_domain, ""},
    {&C::Env_rest_api_ver, ""},
};
const TIntReset kInts[] = {
    {&C::Env_rest_api_base_port, 0},
};

void extra(C& c) {
    put_text(c.Env_use_inout_box_web_name, {});
    c.Env_api_token = builtin_keys()->api_token;
}

}  // namespace

std::span<const TRuleStep> url_steps() {
    return kSteps;
}
TResetTable url_resets() {
    return {kFlags, kTexts, kInts, &extra};
}

}  // namespace rules_apply
