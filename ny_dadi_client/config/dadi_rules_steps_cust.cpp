// Rule steps made for particular customers (FUNC_CUST, FUNC_ZELT_1, FUNC_OSTRA_1, FUNC_KM):
// extra pages, file and idle limits, contact upload, telephony bar buttons and switches.
#include <limits>
#include <type_traits>

#include "config/dadi_rules_apply_private.h"
#include "core/process_state.h"
#include "core/token_strings.h"

namespace rules_apply {
namespace {

using C = TNY_dadi_config;

void file_max_count(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.Env_send_file_max_count = number_of(v.v1, 5);
}

// text1 := empty; then V1 not empty: text1 := V1.
void cleared_text(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.*s.text1 = v.v1;
}

void msg_block_users(TRuleRun& r, const TRuleStep& s) {
    C& c = r.c;
    c.FC_env_msg_block_user = r.list(s.code, {}, true);
    if (c.FC_env_msg_block_user.contains(own_user_id(), Qt::CaseSensitive))
        c.Env_send_msg_yes = false;
}

void profile_mail(TRuleRun& r, const TRuleStep& s) {
    pair_step(r, s);
    r.c.Env_conference_yes = false;
}

void always_on(TRuleRun& r, const TRuleStep& s) {
    r.c.*s.flag = true;
}

void call_intake(TRuleRun& r, const TRuleStep& s) {
    pair_step(r, s);
    C& c = r.c;
    c.Env_use_gnb_pad = c.Env_use_gnb_ivr = c.Env_use_gnb_fwd = c.Env_use_gnb_dnd =
        c.Env_use_conf_call = c.Env_use_setup_phone = false;
}

void telephony_extras(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    C& c = r.c;
    set_opt(c.Env_use_gnb_pad, v.v1, "GNB_PAD");
    set_opt(c.Env_use_gnb_ivr, v.v1, "GNB_IVR");
    set_opt(c.Env_use_gnb_fwd, v.v1, "GNB_FWD");
    set_opt(c.Env_use_gnb_dnd, v.v1, "GNB_DND");
    set_opt(c.Env_use_conf_call, v.v1, "CONF_CALL");
    set_opt(c.Env_use_setup_phone, v.v1, "SETUP_PHONE");
}

void notice_count(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.Env_notice_message_count = number_of(v.v1, 200);
}

void picture_block(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    set_opt(r.c.Env_no_use_image_thumnail, v.v1, "THUMNAIL_CHECK");
    set_opt(r.c.Env_no_use_image_download, v.v1, "DOWNLOAD_CHECK");
}

void auto_close(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.Env_messenger_auto_close = std::max(number_of(v.v1, 120), 120);
}

void contact_upload(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    C& c = r.c;
    c.Env_use_upload_contacts = true;
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    if (const QString t = opt(v.v1, "FONT_COLOR"); !t.isEmpty()) c.Env_contacts_info_font_color = t;
    if (const QString t = opt(v.v1, "FONT_BOLD"); !t.isEmpty())
        c.Env_contacts_info_font_bold = is_true(t);
    if (const QString t = opt(v.v1, "FONT_SIZE"); !t.isEmpty())
        c.Env_contacts_info_font_size = number_of(t, 10);
    if (const QString t = opt(v.v1, "USE_SEND"); !t.isEmpty()) c.Env_use_send_contacts = is_true(t);
    if (const QString t = opt(v.v1, "USE"); !t.isEmpty())
        c.Env_use_upload_contacts = ascii_upper(t) != QLatin1String("FALSE");
}

void unlimit_size(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    using Size = std::remove_reference_t<decltype(r.c.Env_unlimit_file_max_size)>;
    bool ok = false;
    qint64 n = v.v1.trimmed().toLongLong(&ok);
    if (!ok || n < 0) n = 0;
    // A size the field cannot hold is capped rather than wrapped into a negative number.
    r.c.Env_unlimit_file_max_size =
        Size(std::min<qint64>(n, qint64(std::numeric_limits<Size>::max())));
}

void esg_page(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.Env_use_profile_esg = !v.v1.isEmpty();
    if (v.v1.isEmpty()) return;
    r.c.Env_profile_esg_url = v.v1;
    r.c.Env_profile_esg_commit_url = v.v2;
}

const TRuleStep kSteps[] = {
    {251, "FUNC_CUST_5", pair_step, nullptr, true, &C::Env_main_top_visible_custom1_url,
     &C::Env_main_top_visible_custom1_opt},
    {252, "FUNC_CUST_32", switch_step, &C::Env_use_send_file_histroy},
    {253, "FUNC_CUST_28", file_max_count},
    {254, "FUNC_CUST_40", cleared_text, nullptr, true, &C::Env_virtual_group_list},
    {255, "FUNC_CUST_41", switch_step, &C::Env_show_expired_user},
    {256, "FUNC_CUST_42", switch_step, &C::Env_nouse_tos},
    {257, "FUNC_CUST_43", pair_step, nullptr, true, &C::Env_use_default_profile_url},
    {258, "FUNC_ZELT_1", msg_block_users},
    {265, "FUNC_OSTRA_1", pair_step, &C::Env_visible_main_menu_doc, true, &C::Env_main_menu_doc_url,
     &C::Env_main_menu_doc_opt},
    {266, "FUNC_KM_1", pair_step, nullptr, true, &C::Env_profile_comu_url,
     &C::Env_profile_comu_opt},
    {267, "FUNC_KM_2", pair_step, nullptr, true, &C::Env_agile_workcard_url,
     &C::Env_agile_workcard_opt},
    {268, "FUNC_KM_3", pair_step, nullptr, true, &C::Env_agile_doc_url, &C::Env_agile_doc_opt},
    {269, "FUNC_KM_4", pair_step, nullptr, true, &C::Env_profile_good_url,
     &C::Env_profile_good_opt},
    {270, "FUNC_KM_5", profile_mail, nullptr, true, &C::Env_profile_mail_url,
     &C::Env_profile_mail_opt},
    {271, "FUNC_KM_6", always_on, &C::Env_conference_yes},
    {272, "FUNC_KM_7", pair_step, nullptr, true, &C::Env_profile_schedule_url,
     &C::Env_profile_schedule_opt},
    {273, "FUNC_KM_8", pair_step, nullptr, true, &C::Env_call_list_url},
    {274, "FUNC_KM_9", pair_step, nullptr, true, &C::Env_call_memo_edit_url},
    {275, "FUNC_KM_10", pair_step, nullptr, true, &C::Env_profile_schedule_more_url,
     &C::Env_profile_schedule_more_opt},
    {276, "FUNC_KM_11", pair_step, nullptr, true, &C::Env_ladder_url, &C::Env_ladder_opt},
    {277, "FUNC_KM_12", pair_step, nullptr, true, &C::Env_agile_doc_down_url,
     &C::Env_agile_doc_down_opt},
    {278, "FUNC_KM_13",
     [](TRuleRun& r, const TRuleStep& s) {
         const TValues v = r.merged(s.code);
         if (!v.v1.isEmpty()) r.c.Env_send_file_ext = ascii_upper(v.v1);
     }},
    {279, "FUNC_KM_14", pair_step, nullptr, true, &C::Env_get_dnd_url, &C::Env_get_dnd_opt},
    {280, "FUNC_KM_15", pair_step, nullptr, true, &C::Env_set_dnd_url, &C::Env_set_dnd_opt},
    {281, "FUNC_KM_16", pair_step, nullptr, true, &C::Env_get_phone_url, &C::Env_get_phone_opt},
    {282, "FUNC_KM_17", pair_step, nullptr, true, &C::Env_set_phone_url, &C::Env_set_phone_opt},
    {283, "FUNC_KM_18", pair_step, nullptr, true, &C::Env_call_link1_url},
    {284, "FUNC_KM_19", call_intake, nullptr, true, &C::Env_call_link2_url},
    {285, "FUNC_KM_20", telephony_extras},
    {286, "FUNC_KM_21", pair_step, nullptr, true, &C::Env_profile_webfax_url,
     &C::Env_profile_webfax_opt},
    {287, "FUNC_KM_22", notice_count},
    {288, "FUNC_KM_23", switch_step, &C::Env_visible_schedule},
    {289, "FUNC_KM_24", pair_step, nullptr, true, &C::Env_investment_url,
     &C::Env_investment_url_opt},
    {290, "FUNC_KM_25", picture_block},
    {291, "FUNC_KM_26", auto_close},
    {292, "FUNC_KM_27", contact_upload},
    {293, "FUNC_KM_28", switch_step, &C::Env_no_use_dev_upgrade},
    {294, "FUNC_KM_29", switch_step, &C::Env_no_visible_temp_msg},
    {295, "FUNC_KM_30", switch_step, &C::Env_send_unlimit_file},
    {296, "FUNC_KM_31", unlimit_size},
    {297, "FUNC_KM_32", always_on, &C::Env_use_server_linekey},
    {298, "FUNC_KM_33", switch_step, &C::Env_no_use_auto_expand_cc},
    {299, "FUNC_KM_34", esg_page},
    {300, "FUNC_KM_35", switch_step, &C::Env_use_messenger_sync},
    {301, "FUNC_KM_36", row_step, &C::Env_use_esg_encrypt},
    {302, "FUNC_KM_37", row_step, &C::Env_use_msg_survey},
    {303, "FUNC_KM_39", cleared_text, nullptr, true, &C::Env_emoticon_order},
};

const TFlagReset kFlags[] = {
    {&C::Env_use_send_file_histroy, false},  {&C::Env_nouse_tos, false},
    {&C::Env_visible_schedule, false},       {&C::Env_no_use_image_thumnail, false},
    {&C::Env_no_use_image_download, false},  {&C::Env_use_upload_contacts, false},
    {&C::Env_contacts_info_font_bold, true}, {&C::Env_use_send_contacts, true},
    {&C::Env_no_use_dev_upgrade, false},     {&C::Env_no_visible_temp_msg, false},
    {&C::Env_send_unlimit_file, false},      {&C::Env_no_use_auto_expand_cc, false},
    {&C::Env_use_messenger_sync, false},
};
const TTextReset kTexts[] = {
    {&C::Env_use_default_profile_url, ""},
    {&C::Env_send_file_ext, ""},
    {&C::Env_investment_url, ""},
    {&C::Env_investment_url_opt, ""},
    {&C::Env_contacts_info_font_color, "clRed"},
};
const TIntReset kInts[] = {
    {&C::Env_send_file_max_count, 5},
    {&C::Env_notice_message_count, 200},
    {&C::Env_messenger_auto_close, -1},
    {&C::Env_contacts_info_font_size, 10},
};

void extra(C& c) {
    c.Env_unlimit_file_max_size = 0;
}

}  // namespace

std::span<const TRuleStep> cust_steps() {
    return kSteps;
}
TResetTable cust_resets() {
    return {kFlags, kTexts, kInts, &extra};
}

}  // namespace rules_apply
