// Rule steps of the IP phone (FUNC_VOICE), the server addresses (FUNC_SVR), remote control
// (FUNC_REMOTE), SMS (FUNC_SMS) and surveys (FUNC_POLL); the SMS settings are written back to
// nyx_config.ini at the end of this family on every run.
#include "config/dadi_rules_apply_private.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace rules_apply {
namespace {

using C = TNY_dadi_config;

constexpr int kTextAlertSysname = 21231;
constexpr int kTextCatchSysname = 21234;

// Options of the phone rule that switch a field on when true and otherwise leave its base value.
const struct {
    const char* key;
    bool C::*field;
} kSetWhenTrue[] = {
    {"NO_CLOSE_FORM", &C::Env_send_ipphone_no_close_form},
    {"CLOSE_FORM_DISCONNECT", &C::Env_send_ipphone_close_form_disconnect},
    {"NO_ICON", &C::Env_send_ipphone_no_icon},
    {"HOLD", &C::Env_send_ipphone_hold},
    {"AUTO_ANSWER", &C::Env_send_ipphone_auto_ans},
    {"CONFERENCE", &C::Env_send_ipphone_conf},
    {"DEFLECT", &C::Env_send_ipphone_deflect},
    {"PICKUP", &C::Env_send_ipphone_pickup},
    {"FWD", &C::Env_send_ipphone_fwd},
    {"AUTO_FWD", &C::Env_send_ipphone_auto_fwd},
    {"USE_FWD_BTN", &C::Env_send_ipphone_use_fwd_btn},
    {"CAMP", &C::Env_send_ipphone_camp},
    {"REMOTE_OFFICE", &C::Env_send_ipphone_r_office},
    {"RING_ALL", &C::Env_send_ipphone_ringall},
    {"CHANGE_STATE", &C::Env_send_ipphone_c_state},
    {"NO_USER_CHANGE_STATE", &C::Env_send_ipphone_no_user_state},
    {"GET_USER", &C::Env_send_ipphone_get_user},
    {"PERSON_POPUP", &C::Env_send_ipphone_person_popup},
    {"DND", &C::Env_send_ipphone_dnd_yn},
    {"ERROR_TRANSFER", &C::Env_send_ipphone_err_transfer},
    {"WAKE_UP", &C::Env_send_ipphone_wakeup},
    {"SMS", &C::Env_send_ipphone_sms},
    {"PHONE_STATE", &C::Env_send_ipphone_presence},
    {"DISCONNECT_PHONE_USERS_CLEAR", &C::Env_send_ipphone_phone_clear},
    {"FWD_TERM", &C::Env_send_ipphone_fwd_detail},
    {"TRACE", &C::Env_send_ipphone_trace},
    {"NO_PRESS", &C::Env_no_number_press},
    {"NO_DIAL_ADDRESS", &C::Env_no_dial_address},
    {"SELF_DISPLAY_TEL", &C::Env_send_ipphone_self_display_tel},
    {"BUTTON_ANSWER", &C::Env_send_ipphone_button_answer},
    {"BUTTON_VIEW", &C::Env_send_ipphone_button_viewer},
    {"ARS_MENU", &C::Env_send_ipphone_ars_menu},
    {"SAME_NO_TRUNK", &C::Env_send_same_no_trk},
    {"ADD_CHANNEL", &C::Env_send_add_channel},
};

// Options of the phone rule whose truth the field takes.
const struct {
    const char* key;
    bool C::*field;
} kTakeTruth[] = {
    {"PREFIX_DELETE", &C::Env_send_ipphone_prefix_del},
    {"ONLY_STATE", &C::Env_send_iphone_use_state},
    {"RECV_ABSENT", &C::Env_send_ipphone_recv_absent},
    {"IVR_IPPHONE", &C::Env_send_ipphone_ivr_ipphone},
    {"NO_VISIBLE_PERSON_BTN", &C::Env_send_ipphone_no_visible_person_btn},
    {"TREEVIEW_DIRECT_CALL", &C::Env_send_ipphone_treeview_direct_call},
    {"TREEVIEW_SELF_DIAL", &C::Env_send_ipphone_treeview_self_dial},
};

// The option's text; when blank, the local setting, else the UI text.
QString sysname(const QString& option, const QString& local, int text_number) {
    if (!trim_text(option).isEmpty()) return option;
    return local.isEmpty() ? dictionary_text(text_number) : local;
}

void phone_calls(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    C& c = r.c;
    const QString& o = v.v2;
    c.Env_voice3_value2 = v.v2;
    c.Env_send_ipphone_yes = !trim_text(v.v1).isEmpty();
    put_flag(c.Env_send_ipphone_visible, c.Env_send_ipphone_yes);
    c.Env_send_ipphone_company = v.v1;
    if (!v.v1.isEmpty()) r.log_value(v);

    for (const auto& t : kTakeTruth) c.*t.field = opt_true(o, t.key);
    for (const auto& t : kSetWhenTrue)
        if (opt_true(o, t.key)) c.*t.field = true;

    c.Env_send_ipphone_prefix = opt(o, "PREFIX");
    c.Env_send_ipphone_prefix_count = number_of(opt(o, "PREFIX_COUNT"), 0);
    if (trim_text(c.Env_send_ipphone_prefix).isEmpty()) {
        c.Env_send_ipphone_prefix = QStringLiteral("9");
        c.Env_send_ipphone_prefix_count = 1;
    }
    if (const QString d = opt(o, "DOMAIN"); !r.retry && !trim_text(d).isEmpty())
        c.Env_send_ipphone_domain = d;
    c.Env_send_ipphone_enroll = !c.Env_send_ipphone_company.isEmpty();
    c.Env_send_ipphone_alert_sysname =
        sysname(opt(o, "SYSNAME"), c.Env_send_ipphone_local_alert_sysname, kTextAlertSysname);
    c.Env_send_ipphone_catch_sysname =
        sysname(opt(o, "CATCH_SYSNAME"), c.Env_send_ipphone_local_catch_sysname, kTextCatchSysname);
    if (c.Env_local_no_use_ipphone) c.Env_send_ipphone_yes = false;
    if (const QString api = opt(o, "API");
        ascii_upper(get_token(1, api, u'@')) == QLatin1String("URL")) {
        c.Env_no_use_ipphone_btn = true;
        c.Env_send_ipphone_url = ascii_upper(get_token(2, api, u'@'));
    }
    c.Env_send_ipphone_no_pass = !opt_true(o, "PASSWORD_USE");
    c.Env_send_ipphone_dial_alert_popup = false;
    if (const QString t = opt(o, "PICKUP_HOTKEY"); !t.isEmpty())
        put_text(c.Env_send_ipphone_pickup_hotkey, t);
    if (const QString t = opt(o, "PICKUP_OPTION"); !t.isEmpty())
        put_text(c.Env_send_ipphone_pickup_option, ascii_upper(t));
    if (const QString t = opt(o, "FWD_TIME"); !t.isEmpty()) c.Env_send_ipphone_auto_fwd_time = t;
    if (const QString t = opt(o, "ANSWER_SEC"); !t.isEmpty())
        c.Env_send_ipphone_auto_anw_sec = integer_of(t);
    if (ascii_upper(opt(o, "USE_FWD_INPUT")) == QLatin1String("FALSE"))
        c.Env_send_ipphone_fwd_input = false;
    if (const QString t = opt(o, "INNER_COUNT"); !t.isEmpty())
        c.Env_inner_tel_count = number_of(t, 0);
    if (const QString t = opt(o, "CONNECT_INPUT"); !t.isEmpty())
        c.Env_send_ipphone_connect_input = is_true(t);
    if (c.Env_send_ipphone_auto_anw_sec < 1) c.Env_send_ipphone_auto_anw_sec = 30;
    if (ascii_upper(opt(o, "FIND_KIND")) == QLatin1String("IPPHONE"))
        c.Env_find_ipphone_kind = QStringLiteral("IPPHONE");
    if (const QString t = opt(o, "CLOSE_POPUP_FORM"); !t.isEmpty())
        c.Env_phone_close_popup_kind = t;
    if (const QString t = opt(o, "POPUP_DELAY_SEC"); !t.isEmpty())
        c.Env_phone_popup_interval = integer_of(t);
    c.Env_send_ipphone_ivr_code = opt(o, "FUNC_IVR");
    c.Env_send_phone_auto_clear = number_of(opt(o, "AUTO_CLEAR_SEC"), 0);

    // Base values of the incoming-call program (step 102).
    c.Env_phone_exe = c.Env_phone_out_view = c.Env_phone_alert_no_popup = c.Env_phone_exe_admin =
        false;
    for (QString* t : {&c.Env_phone_exe_info, &c.Env_phone_exe_opt, &c.Env_phone_exe_gubun,
                       &c.Env_phone_execute_opt, &c.Env_phone_execute_param})
        t->clear();
}

void phone_program(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v2).isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_phone_exe = true;
    c.Env_phone_exe_info = v.v1;
    c.Env_phone_exe_opt = v.v2;
    set_opt(c.Env_phone_exe_gubun, v.v2, "GUBUN");
    set_opt(c.Env_phone_execute_opt, v.v2, "RUN_OPTION");
    set_opt(c.Env_phone_execute_param, v.v2, "EXE_PARAM");
    set_opt(c.Env_phone_alert_no_popup, v.v2, "NO_ALERT");
    set_opt(c.Env_phone_out_view, v.v2, "OUT_VIEW");
    set_opt(c.Env_phone_exe_admin, v.v2, "RUN_ADMIN");
}

void did_blocks(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.c.FC_did_blocks = r.separated(v.v1, false);
    if (!v.v2.isEmpty()) r.c.Env_inner_count = number_of(v.v2, 4);
}

void inner_lines(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.c.FC_in_tel_blocks = r.separated(v.v1, false);
    r.c.FC_in_did_blocks = r.separated(v.v2, false);
}

void did_include(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.FC_did_include_blocks = r.separated(v.v1, true);
}

void customer_fetch(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.c.Env_popup_phone_out_view = true;
    r.c.Env_send_ipphone_alert_connected =
        ascii_upper(opt(v.v1, "ALERT_POPUP")) == QLatin1String("CONNECT");
    r.c.Env_send_ipphone_alert_gubun = number_of(opt(v.v1, "ALERT_GUBUN"), 0);
}

void ivr_tels(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.FC_ivr_tels = r.separated(v.v1, false);
}

void ars_ment(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.Env_send_ipphone_ars_ment =
        v.v1.isEmpty() ? QStringLiteral("비밀번호 입력 후 우물정자를 눌러주세요") : v.v1;
}

void no_monitor(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.Env_send_ipphone_no_monitor_opt = number_of(v.v1, 1);
}

void transfer_numbers(TRuleRun& r, const TRuleStep& s) {
    r.c.FC_transfer_numbers = r.list(s.code, {}, false, true);
}

// A server address: text1 the address, the port field by code; the port fallback by code.
void server_address(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty() || v.v2.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    static const struct {
        const char* code;
        int C::*port;
        int fallback;
    } ports[] = {{"FUNC_SVR_1", &C::Env_ns_port, 12571},   {"FUNC_SVR_2", &C::Env_ps_port, 12581},
                 {"FUNC_SVR_3", &C::Env_cs_port, 12561},   {"FUNC_SVR_4", &C::Env_fs_port, 12541},
                 {"FUNC_SVR_5", &C::Env_http_port, 12591}, {"FUNC_SVR_6", &C::Env_vs_port, 12601}};
    c.*s.text1 = v.v1;
    for (const auto& p : ports)
        if (qstrcmp(p.code, s.code) == 0) c.*p.port = number_of(v.v2, p.fallback);
    if (qstrcmp(s.code, "FUNC_SVR_5") == 0) {
        c.UpdateString(QStringLiteral("user_rule"), QStringLiteral("http_ip"), v.v1);
        c.UpdateString(QStringLiteral("user_rule"), QStringLiteral("http_port"), v.v2);
    }
}

void remote_server(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty() || v.v2.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_rs_ip = v.v1;
    if (is_all_digits(v.v2)) {
        c.Env_rs_port = number_of(v.v2, 12651);
        return;
    }
    c.Env_rs_company = opt(v.v2, "COMPANY");
    c.Env_rs_port = number_of(opt(v.v2, "PORT"), 20000);
    c.Env_rs_relay_port = number_of(opt(v.v2, "RELAY_PORT"), 20001);
    r.rs_company_from_rule = true;
}

void remote_program(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    c.Env_remote_1 = v.v1;
    c.Env_remote_path = opt(v.v1, "PATH");
    c.Env_remote_name = opt(v.v1, "BTN_NAME");
    if (const QString t = opt(v.v1, "COMPANY"); !t.isEmpty()) {
        c.Env_rs_company = t;
        r.rs_company_from_rule = true;
    }
    if (const QString t = opt(v.v1, "IP"); !t.isEmpty()) c.Env_rs_ip = t;
    if (const QString t = opt(v.v1, "PORT"); !t.isEmpty()) c.Env_rs_port = number_of(t, 0);
    if (const QString t = opt(v.v1, "RELAY_PORT"); !t.isEmpty())
        c.Env_rs_relay_port = number_of(t, 0);
    if (!trim_text(c.Env_rs_ip).isEmpty()) c.Env_send_remote_yes = true;
}

void auto_remote(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    if (!trim_text(r.c.Env_rs_ip).isEmpty()) r.c.Env_auto_remote_yes = true;
    if (!v.v1.isEmpty()) r.c.Env_auto_remote_user_id = v.v1;
}

// Who may not use remote control: the members named lose it, everybody else keeps it.
void remote_denied(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    C& c = r.c;
    c.Env_send_remote_yes = false;
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    c.Env_send_remote_groups = opt(v.v1, "GROUPS");
    c.Env_send_remote_users = opt(v.v1, "USERS");
    if (!c.Env_send_remote_groups.isEmpty() || !c.Env_send_remote_users.isEmpty())
        c.Env_send_remote_yes = !user_named_in(c.Env_send_remote_groups, c.Env_send_remote_users);
}

// SMS through a web address (method 1) or a program (method 2).
void sms_service(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    const bool web = qstrcmp(s.code, "FUNC_SMS_2") == 0;
    c.Env_send_sms_method = web ? 1 : 2;
    c.Env_send_sms_yes = true;
    c.Env_send_sms_url = v.v1;
    const QString& o = v.v2;
    c.Env_send_sms_company = opt(o, "COMPANY");
    c.Env_send_sms_booking = opt(o, "BOOKING");
    c.Env_send_sms_max_cnt = integer_of(opt(o, "MAXSND"));
    c.Env_send_sms_format = opt(o, "DATE_FORMAT");
    c.Env_send_sms_name = opt(o, "BTN_NAME");
    c.Env_send_sms_nms_true = opt(o, "NMS_TRUE");
    c.Env_send_sms_nms_false = opt(o, "NMS_FALSE");
    set_opt(c.Env_send_sms_editor, o, "EDIT");
    set_opt(c.Env_no_sms_address, o, "NO_ADDRESS");
    set_opt(c.Env_send_sms_nms, o, "NMS");
    set_opt(c.Env_send_sms_back_image, o, "BACK_IMAGE");
    set_opt(c.Env_send_sms_no_edit_phone, o, "NO_EDIT_SEND_PHONE");
    if (web) {
        set_opt(c.Env_send_sms_individual, o, "INDIVIDUAL");
        set_opt(c.Env_send_sms_svr_individual, o, "SVR_INDIVIDUAL");
    }
}

void sms_part(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (!trim_text(v.v1).isEmpty()) r.c.Env_send_sms_part = v.v1;
}

void sms_max_data(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    const int n = integer_of(v.v1);
    r.c.Env_send_sms_max_data = n < 1 ? 80 : n;
}

void sms_history(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.c.Env_sms_history_url = v.v1;
    r.c.Env_sms_history_url_opt = v.v2;
}

void sms_key(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (!trim_text(v.v1).isEmpty()) r.c.Env_sms_key = v.v1;
    r.c.Env_send_poll_url.clear();
    r.c.Env_send_poll_url_opt.clear();
}

void poll_send(TRuleRun& r, const TRuleStep& s) {
    pair_step(r, s);
    r.c.Env_poll_list_url.clear();
    r.c.Env_poll_list_url_opt.clear();
}

void poll_list(TRuleRun& r, const TRuleStep& s) {
    pair_step(r, s);
    r.c.Env_poll_collect_url.clear();
}

void poll_collect(TRuleRun& r, const TRuleStep& s) {
    pair_step(r, s);
    C& c = r.c;
    const QString sms = QStringLiteral("SMS");
    c.UpdateInteger(sms, QStringLiteral("send_sms_max_cnt"), c.Env_send_sms_max_cnt);
    c.UpdateInteger(sms, QStringLiteral("send_sms_method"), c.Env_send_sms_method);
    c.UpdateString(sms, QStringLiteral("send_sms_compnay"), c.Env_send_sms_company);
    c.UpdateString(sms, QStringLiteral("send_sms_booking"), c.Env_send_sms_booking);
    c.UpdateString(sms, QStringLiteral("send_sms_url"), c.Env_send_sms_url);
    c.UpdateString(sms, QStringLiteral("send_sms_format"), c.Env_send_sms_format);
    c.UpdateBool(sms, QStringLiteral("send_sms_editor"), c.Env_send_sms_editor);
    c.UpdateBool(sms, QStringLiteral("send_sms_nms"), c.Env_send_sms_nms);
    c.UpdateString(sms, QStringLiteral("send_sms_nms_true"), c.Env_send_sms_nms_true);
    c.UpdateString(sms, QStringLiteral("send_sms_nms_false"), c.Env_send_sms_nms_false);
    c.UpdateBool(sms, QStringLiteral("send_sms_back_image"), c.Env_send_sms_back_image);
    c.UpdateBool(sms, QStringLiteral("use_gbl_name_multi"), c.Env_use_gbl_name_multi);
    c.UpdateString(sms, QStringLiteral("use_gbl_name_sep"), QString(c.Env_use_gbl_name_sep));
    c.UpdateBool(sms, QStringLiteral("send_sms_no_edit_phone"), c.Env_send_sms_no_edit_phone);
    c.Env_search_gubun = 0;
    c.Env_ps_org_groups.clear();
}

const TRuleStep kSteps[] = {
    {101, "FUNC_VOICE_3", phone_calls},
    {102, "FUNC_VOICE_5", phone_program},
    {103, "FUNC_VOICE_6", did_blocks},
    {104, "FUNC_VOICE_7", inner_lines},
    {105, "FUNC_VOICE_8", did_include},
    {106, "FUNC_VOICE_9", switch_step, &C::Env_send_ipphone_close_hangup},
    {107, "FUNC_VOICE_10", switch_step, &C::Env_send_ipphone_error_popup},
    {108, "FUNC_VOICE_11", switch_step, &C::Env_send_ipphone_no_func},
    {109, "FUNC_VOICE_12", customer_fetch},
    {110, "FUNC_VOICE_13", ivr_tels},
    {111, "FUNC_VOICE_15", pair_step, nullptr, true, &C::Env_send_ipphone_mod_url,
     &C::Env_send_ipphone_mod_url_opt},
    {112, "FUNC_VOICE_16", switch_step, &C::Env_send_ipphone_display_tel},
    {113, "FUNC_VOICE_17", ars_ment},
    {114, "FUNC_VOICE_18", no_monitor},
    {115, "FUNC_VOICE_20", transfer_numbers},
    {116, "FUNC_VOICE_21", pair_step, nullptr, true, &C::Env_send_ipphone_ars_num},
    {117, "FUNC_SVR_1", server_address, nullptr, true, &C::Env_ns_ip},
    {118, "FUNC_SVR_2", server_address, nullptr, true, &C::Env_ps_ip},
    {119, "FUNC_SVR_3", server_address, nullptr, true, &C::Env_cs_ip},
    {120, "FUNC_SVR_4", server_address, nullptr, true, &C::Env_fs_ip},
    {121, "FUNC_SVR_5", server_address, nullptr, true, &C::Env_http_ip},
    {122, "FUNC_SVR_6", server_address, nullptr, true, &C::Env_vs_ip},
    {123, "FUNC_SVR_7", remote_server},
    {124, "FUNC_REMOTE_1", remote_program},
    {125, "FUNC_REMOTE_2", auto_remote},
    {126, "FUNC_REMOTE_3", remote_denied},
    {127, "FUNC_SMS_2", sms_service},
    {128, "FUNC_SMS_3", sms_service},
    {129, "FUNC_SMS_4", sms_part},
    {130, "FUNC_SMS_5", sms_max_data},
    {131, "FUNC_SMS_6", sms_history},
    {132, "FUNC_SMS_7", sms_key},
    {133, "FUNC_POLL_1", poll_send, nullptr, true, &C::Env_send_poll_url,
     &C::Env_send_poll_url_opt},
    {134, "FUNC_POLL_2", poll_list, nullptr, true, &C::Env_poll_list_url,
     &C::Env_poll_list_url_opt},
    {135, "FUNC_POLL_3", poll_collect, nullptr, true, &C::Env_poll_collect_url},
};

const TFlagReset kFlags[] = {
    {&C::Env_send_ipphone_yes, false},
    {&C::Env_send_ipphone_enroll, false},
    {&C::Env_send_ipphone_recv_absent, false},
    {&C::Env_send_ipphone_presence, false},
    {&C::Env_send_ipphone_phone_clear, false},
    {&C::Env_send_ipphone_fwd_detail, false},
    {&C::Env_no_dial_address, false},
    {&C::Env_send_ipphone_self_display_tel, false},
    {&C::Env_send_ipphone_connect_input, false},
    {&C::Env_send_ipphone_ars_menu, false},
    {&C::Env_send_same_no_trk, false},
    {&C::Env_send_add_channel, false},
    {&C::Env_send_ipphone_ivr_ipphone, false},
    {&C::Env_send_ipphone_display_tel, false},
    {&C::Env_send_ipphone_fwd_input, true},
    {&C::Env_send_remote_yes, false},
    {&C::Env_auto_remote_yes, false},
    {&C::Env_send_sms_yes, false},
    {&C::Env_send_sms_editor, true},
    {&C::Env_no_sms_address, false},
    {&C::Env_send_sms_nms, false},
    {&C::Env_send_sms_individual, false},
    {&C::Env_send_sms_svr_individual, false},
};
const TTextReset kTexts[] = {
    {&C::Env_send_ipphone_company, ""},
    {&C::Env_send_ipphone_ivr_code, ""},
    {&C::Env_voice3_value2, ""},
    {&C::Env_send_ipphone_mod_url, ""},
    {&C::Env_send_ipphone_mod_url_opt, ""},
    {&C::Env_send_ipphone_ars_num, ""},
    {&C::Env_find_ipphone_kind, "PHONE"},
    {&C::Env_phone_close_popup_kind, "DISCONNECT"},
    {&C::Env_remote_1, ""},
    {&C::Env_remote_path, ""},
    {&C::Env_remote_name, ""},
    {&C::Env_auto_remote_user_id, ""},
    {&C::Env_send_remote_groups, ""},
    {&C::Env_send_remote_users, ""},
    {&C::Env_send_sms_company, ""},
    {&C::Env_send_sms_booking, ""},
    {&C::Env_send_sms_url, ""},
    {&C::Env_send_sms_format, ""},
    {&C::Env_send_sms_name, ""},
    {&C::Env_send_sms_nms_true, ""},
    {&C::Env_send_sms_nms_false, ""},
    {&C::Env_send_sms_part, ""},
};
void extra(C& c) {
    put_flag(c.Env_send_ipphone_visible, false);
}

const TIntReset kInts[] = {
    {&C::Env_send_ipphone_auto_anw_sec, 0},
    {&C::Env_inner_tel_count, 0},
    {&C::Env_inner_count, 0},
    {&C::Env_phone_popup_interval, 0},
    {&C::Env_send_ipphone_no_monitor_opt, 1},
    {&C::Env_send_sms_method, 0},
    {&C::Env_send_sms_max_cnt, 0},
    {&C::Env_send_sms_max_data, 80},
};

}  // namespace

void phone_base_values(TNY_dadi_config& c) {
    for (bool C::*f : {&C::Env_popup_phone_out_view,
                       &C::Env_send_ipphone_alert_connected,
                       &C::Env_send_ipphone_no_func,
                       &C::Env_send_ipphone_use_fwd_btn,
                       &C::Env_send_ipphone_prefix_del,
                       &C::Env_send_ipphone_c_state,
                       &C::Env_send_ipphone_no_user_state,
                       &C::Env_send_ipphone_get_user,
                       &C::Env_send_ipphone_deflect,
                       &C::Env_send_ipphone_conf,
                       &C::Env_send_ipphone_hold,
                       &C::Env_send_ipphone_auto_ans,
                       &C::Env_send_ipphone_amulator,
                       &C::Env_send_ipphone_trace,
                       &C::Env_send_ipphone_pickup,
                       &C::Env_send_ipphone_fwd,
                       &C::Env_send_ipphone_auto_fwd,
                       &C::Env_send_ipphone_camp,
                       &C::Env_send_ipphone_ringall,
                       &C::Env_send_ipphone_dnd_yn,
                       &C::Env_send_ipphone_err_transfer,
                       &C::Env_send_ipphone_person_popup,
                       &C::Env_send_ipphone_button_answer,
                       &C::Env_send_ipphone_button_viewer,
                       &C::Env_send_ipphone_close_hangup,
                       &C::Env_send_ipphone_no_close_form,
                       &C::Env_send_ipphone_close_form_disconnect,
                       &C::Env_send_ipphone_dial_alert_popup,
                       &C::Env_send_ipphone_error_popup,
                       &C::Env_send_ipphone_r_office,
                       &C::Env_send_ipphone_sms,
                       &C::Env_send_ipphone_wakeup,
                       &C::Env_send_ipphone_wakeup_use,
                       &C::Env_no_number_press,
                       &C::Env_send_ipphone_no_pass,
                       &C::Env_send_ipphone_no_icon,
                       &C::Env_no_use_ipphone_btn,
                       &C::Env_send_iphone_use_state})
        c.*f = false;
    c.Env_send_ipphone_alert_gubun = c.Env_send_ipphone_prefix_count = c.Env_send_phone_auto_clear =
        0;
    for (QString C::*f : {&C::Env_send_ipphone_prefix, &C::Env_send_ipphone_alert_sysname,
                          &C::Env_send_ipphone_catch_sysname, &C::Env_send_ipphone_wakeup_time})
        (c.*f).clear();
    put_text(c.Env_send_ipphone_pickup_option, {});
    put_text(c.Env_send_ipphone_pickup_hotkey, {});
    c.Env_send_ipphone_auto_fwd_time = QStringLiteral("00:00~00:00");
}

std::span<const TRuleStep> phone_steps() {
    return kSteps;
}
TResetTable phone_resets() {
    return {kFlags, kTexts, kInts, &extra};
}

}  // namespace rules_apply
