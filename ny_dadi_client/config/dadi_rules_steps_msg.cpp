// Rule steps of memos, chats and files (FUNC_MSG, FUNC_CHAT, FUNC_FILE, FUNC_USER_1 to 3,
// FUNC_GROUP), the cipher methods and keys (FUNC_ENCRYPT) and video conferencing
// (FUNC_VIDEO): limits, who may send, blocked users and words, destination groups.
#include "config/dadi_rules_apply_private.h"
#include "core/process_state.h"
#include "core/token_strings.h"

namespace rules_apply {
namespace {

using C = TNY_dadi_config;

// The chat block words used when the server gives none.
constexpr const char* kDefaultChatBlockWords = "바보,멍청이,똥개";

// A number of a merged value, 0 when negative.
int non_negative(int n) {
    return n < 0 ? 0 : n;
}

void max_filesize(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    r.c.Env_max_filesize = non_negative(integer_of(v.v1));
}

void max_msg_count(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    r.c.Env_max_send_msg_cnt = non_negative(number_of(v.v1, 0));
}

void max_chat_count(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    r.c.Env_max_send_chat_cnt = non_negative(number_of(v.v1, 0));
}

void blocked_users(TRuleRun& r, const TRuleStep&) {
    const QString comma = QStringLiteral(",");
    r.c.FC_no_msg_users = r.list("FUNC_USER_1", comma);
    r.c.FC_no_chat_users = r.list("FUNC_USER_2", comma);
    r.c.FC_no_file_users = r.list("FUNC_USER_3", comma);
}

void dest_groups(TRuleRun& r, const TRuleStep&) {
    C& c = r.c;
    c.FC_dest_msg_groups = r.list("FUNC_GROUP_1", {}, true);
    c.FC_dest_chat_groups = r.list("FUNC_GROUP_2", {}, true);
    c.FC_dest_file_groups = r.list("FUNC_GROUP_3", {}, true);
    c.Env_link_encrypt_key.clear();
    c.Env_link_encrypt_iv.clear();
    c.Env_login_encrypt_key.clear();
    c.Env_file_encrypt_Key.clear();
    c.Env_encrypt_method = c.Env_file_encrypt_method = QStringLiteral("NO");
    c.Env_login_encrypt_method = QStringLiteral("347");
}

// V1 trimmed not empty: text1 := V1.
void text_if_set(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (trim_text(v.v1).isEmpty()) return;
    r.log_value(v);
    r.c.*s.text1 = v.v1;
}

void file_encrypt(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty())
        r.c.Env_file_encrypt_method = v.v1 == QLatin1String("MOBILE") ? QStringLiteral("NO") : v.v1;
    // Files are always enciphered with AES-256 whatever the rule names.
    r.c.Env_file_encrypt_method = QStringLiteral("AES-256");
}

void login_key(TRuleRun& r, const TRuleStep& s) {
    r.c.Env_login_encrypt_key = r.value(s.code).v1;
}

void link_key(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    r.c.Env_link_encrypt_key = opt(v.v1, "KEY");
    r.c.Env_link_encrypt_iv = opt(v.v1, "IV");
    if (r.c.Env_link_encrypt_key.isEmpty()) r.c.Env_link_encrypt_key = v.v1;
}

void ps_encrypt(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.Env_ps_encrypt_method = v.v1;
    if (v.v1 == QLatin1String("LZ")) r.c.Env_compress_type = 1;
}

// The permission form: no value allows everybody once a row exists; GROUPS and USERS
// options limit it to the members named. Returns the V1 it read.
QString permission(TRuleRun& r, const char* code, bool& allowed, QString& groups, QString& users) {
    const TValues v = r.value(code);
    if (v.v1.isEmpty()) {
        if (v.found) allowed = true;
        return v.v1;
    }
    r.log_value(v);
    allowed = true;
    groups = opt(v.v1, "GROUPS");
    users = opt(v.v1, "USERS");
    if (!groups.isEmpty() || !users.isEmpty()) allowed = user_named_in(groups, users);
    return v.v1;
}

void send_msg(TRuleRun& r, const TRuleStep& s) {
    C& c = r.c;
    c.Env_send_msg_yes = false;
    const QString v1 =
        permission(r, s.code, c.Env_send_msg_yes, c.Env_send_msg_groups, c.Env_send_msg_users);
    if (v1.isEmpty()) return;
    set_opt(c.Env_send_res_msg, v1, "RESERVED_MSG");
    set_opt(c.Env_send_msg_block_words, v1, "SEND_BLOCK_WORD");
}

void noclose_msg(TRuleRun& r, const TRuleStep& s) {
    if (r.exists(s.code)) r.c.Env_noclose_msg_yes = false;
    r.c.Env_msg_block_words.clear();
}

// Merged value, V1 not empty: text1 := V1.
void merged_text(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.*s.text1 = v.v1;
}

void msg_size(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (!v.v1.isEmpty()) r.c.Env_send_msg_data_size = integer_of(v.v1);
}

void chat_size(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (!v.v1.isEmpty()) r.c.Env_send_chat_data_size = integer_of(v.v1);
}

// V1 not empty: flag := the user's id is one of V1's comma-separated items.
void user_listed(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.c.*s.flag = token_index(v.v1, own_user_id(), u',') > 0;
}

void msg_template(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.v1.isEmpty()) r.c.Env_msg_template_url = v.v2;
}

void block_msg(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    r.c.Env_use_block_msg = true;
    if (!v.v1.isEmpty()) set_opt(r.c.Env_use_recv_block_msg, v.v1, "USE_RECV");
}

void web_editor(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (!v.found) return;
    C& c = r.c;
    c.Env_editor_img_tgt = v.v1.isEmpty() ? QStringLiteral("(%TARGET_HOST%)") : v.v1;
    if (!v.v2.isEmpty()) c.Env_editor_img_url = opt(v.v2, "P");
    if (c.Env_editor_img_url.isEmpty())
        c.Env_editor_img_url =
            QStringLiteral("http://") + c.Env_http_ip + u':' + QString::number(c.Env_http_port);
}

void send_chat(TRuleRun& r, const TRuleStep& s) {
    C& c = r.c;
    const QString v1 =
        permission(r, s.code, c.Env_send_chat_yes, c.Env_send_chat_groups, c.Env_send_chat_users);
    if (!v1.isEmpty()) set_opt(c.Env_send_chat_block_words, v1, "SEND_BLOCK_WORD");
}

void chat_display(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    C& c = r.c;
    if (!v.v1.isEmpty()) {
        r.log_value(v);
        if (count_tokens(v.v1, u',') < 2) {
            c.Env_chat_display_kind = v.v1;
        } else {
            c.Env_chat_display_kind = get_token(1, v.v1, u',');
            c.Env_chat_display_kind_after = get_token(2, v.v1, u',');
        }
    }
    c.Env_chat_block_words.clear();
}

// The server's list when it gives one; the three built-in words only when it gives none.
void chat_block_words(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    r.c.Env_chat_block_words = v.v1.isEmpty() ? QString::fromUtf8(kDefaultChatBlockWords) : v.v1;
}

void open_chat_lines(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    set_opt(r.c.Env_chat_open_invite, v.v1, "INVITE");
    set_opt(r.c.Env_chat_open_join, v.v1, "JOIN");
    set_opt(r.c.Env_chat_open_leave, v.v1, "LEAVE");
    set_opt(r.c.Env_chat_open_kick, v.v1, "KICK");
}

void nudge(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.merged(s.code);
    if (v.v1.isEmpty()) return;
    r.c.Env_user_nudge = false;
    for (const QString& item : v.v1.split(u','))
        if (ascii_equal_ci(item, QStringLiteral("PC"))) r.c.Env_user_nudge = true;
}

void send_file(TRuleRun& r, const TRuleStep& s) {
    C& c = r.c;
    bool allowed = c.Env_send_file_yes;
    const QString v1 =
        permission(r, s.code, allowed, c.Env_send_file_groups, c.Env_send_file_users);
    // Downloading is allowed wherever sending is; a list that leaves the user out stops
    // sending only.
    c.Env_send_file_yes = allowed;
    if (allowed || !v1.isEmpty()) c.Env_download_file_yes = true;
}

void no_send_ext(TRuleRun& r, const TRuleStep& s) {
    r.c.Env_no_send_file_ext = opt(r.merged(s.code).v1, "KIND");
}

void video_conference(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    r.c.Env_send_video_con_url = v.v1;
    r.c.Env_send_video_con_opt = v.v2;
    r.c.Env_send_video_con_yes = !v.v1.isEmpty();
}

void video_options(TRuleRun& r, const TRuleStep& s) {
    if (r.exists(s.code)) r.c.Env_send_video_opt_yes = true;
    r.c.FC_remove_video_device = r.list("FUNC_VIDEO_6", {}, true);
    phone_base_values(r.c);
}

const TRuleStep kSteps[] = {
    {51, "FUNC_FILE_2", max_filesize},
    {52, "FUNC_MSG_2", max_msg_count},
    {53, "FUNC_CHAT_2", max_chat_count},
    {54, "FUNC_USER_1", blocked_users},
    {55, "FUNC_GROUP_1", dest_groups},
    {56, "FUNC_ENCRYPT_2", text_if_set, nullptr, true, &C::Env_encrypt_method},
    {57, "FUNC_ENCRYPT_5", file_encrypt},
    {58, "FUNC_ENCRYPT_3", text_if_set, nullptr, true, &C::Env_login_encrypt_method},
    {59, "FUNC_ENCRYPT_4", login_key},
    {60, "FUNC_ENCRYPT_1", link_key},
    {61, "FUNC_ENCRYPT_6", ps_encrypt},
    {62, "FUNC_ENCRYPT_7", text_if_set, nullptr, true, &C::Env_SQL_Encode},
    {63, "FUNC_MSG_1", send_msg},
    {64, "FUNC_MSG_3", switch_step, &C::Env_noreply_msg_yes},
    {65, "FUNC_MSG_4", switch_step, &C::Env_msg_dest_visible},
    {66, "FUNC_MSG_5", noclose_msg},
    {67, "FUNC_MSG_6", merged_text, nullptr, true, &C::Env_msg_block_words},
    {68, "FUNC_MSG_7", msg_size},
    {69, "FUNC_MSG_8", switch_step, &C::Env_msg_show_dialog},
    {70, "FUNC_MSG_9", switch_step, &C::Env_send_self_msg},
    {71, "FUNC_MSG_10", switch_step, &C::Env_send_no_copy},
    {72, "FUNC_MSG_11", switch_step, &C::Env_send_no_save},
    {73, "FUNC_MSG_13", switch_step, &C::Env_alert_key_create},
    {74, "FUNC_MSG_14", switch_step, &C::Env_send_res_msg},
    {75, "FUNC_MSG_15", switch_step, &C::Env_refer_msg_use},
    {76, "FUNC_MSG_16", switch_step, &C::Env_send_msg_no_retrieve},
    {77, "FUNC_MSG_17", switch_step, &C::Env_pd_msg_use},
    {78, "FUNC_MSG_18", user_listed, &C::Env_pd_msg_admin_use},
    {79, "FUNC_MSG_19", user_listed, &C::Env_pd_msg_send_use},
    {80, "FUNC_MSG_20", msg_template},
    {81, "FUNC_MSG_22", pair_step, &C::Env_msg_use_poll, true, &C::Env_msg_poll_url,
     &C::Env_msg_poll_url_opt},
    {82, "FUNC_MSG_23", pair_step, nullptr, true, &C::Env_msg_last_poll_url,
     &C::Env_msg_last_poll_url_opt},
    {83, "FUNC_MSG_25", block_msg},
    {84, "FUNC_MSG_40", web_editor},
    {85, "FUNC_CHAT_1", send_chat},
    {86, "FUNC_CHAT_3", switch_step, &C::Env_noclose_chat_yes, false},
    {87, "FUNC_CHAT_9", chat_size},
    {88, "FUNC_CHAT_10", switch_step, &C::Env_chat_all_online},
    {89, "FUNC_CHAT_11", chat_display},
    {90, "FUNC_CHAT_12", chat_block_words},
    {91, "FUNC_CHAT_16", switch_step, &C::Env_chat_no_copy},
    {92, "FUNC_CHAT_17", switch_step, &C::Env_chat_no_save},
    {93, "FUNC_CHAT_36", switch_step, &C::Env_use_block_chat},
    {94, "FUNC_CHAT_37", row_step, &C::Env_no_use_collab_tab},
    {95, "FUNC_CHAT_50", open_chat_lines},
    {96, "FUNC_CHAT_52", nudge},
    {97, "FUNC_FILE_1", send_file},
    {98, "FUNC_FILE_5", no_send_ext},
    {99, "FUNC_VIDEO_2", video_conference},
    {100, "FUNC_VIDEO_5", video_options},
};

const TFlagReset kFlags[] = {
    {&C::Env_send_msg_yes, false},       {&C::Env_send_res_msg, false},
    {&C::Env_noreply_msg_yes, false},    {&C::Env_msg_dest_visible, false},
    {&C::Env_noclose_msg_yes, true},     {&C::Env_msg_show_dialog, false},
    {&C::Env_send_self_msg, false},      {&C::Env_send_no_copy, false},
    {&C::Env_send_no_save, false},       {&C::Env_alert_key_create, false},
    {&C::Env_refer_msg_use, true},       {&C::Env_send_msg_no_retrieve, false},
    {&C::Env_pd_msg_use, false},         {&C::Env_pd_msg_admin_use, false},
    {&C::Env_pd_msg_send_use, false},    {&C::Env_use_block_msg, false},
    {&C::Env_use_recv_block_msg, false}, {&C::Env_send_chat_yes, false},
    {&C::Env_noclose_chat_yes, true},    {&C::Env_chat_all_online, false},
    {&C::Env_chat_no_copy, false},       {&C::Env_chat_no_save, false},
    {&C::Env_use_block_chat, false},     {&C::Env_send_file_yes, false},
    {&C::Env_download_file_yes, false},  {&C::Env_send_video_con_yes, false},
    {&C::Env_send_video_opt_yes, false},
};
const TTextReset kTexts[] = {
    {&C::Env_send_msg_groups, ""},      {&C::Env_send_msg_users, ""},
    {&C::Env_send_msg_block_words, ""}, {&C::Env_editor_img_tgt, ""},
    {&C::Env_editor_img_url, ""},       {&C::Env_send_chat_groups, ""},
    {&C::Env_send_chat_users, ""},      {&C::Env_send_chat_block_words, ""},
    {&C::Env_chat_display_kind, ""},    {&C::Env_chat_display_kind_after, "1"},
    {&C::Env_send_file_groups, ""},     {&C::Env_send_file_users, ""},
    {&C::Env_no_send_file_ext, ""},     {&C::Env_ps_encrypt_method, "NO"},
};
const TIntReset kInts[] = {
    {&C::Env_max_filesize, 0},
    {&C::Env_send_msg_data_size, 0},
    {&C::Env_send_chat_data_size, 0},
};

}  // namespace

std::span<const TRuleStep> msg_steps() {
    return kSteps;
}
TResetTable msg_resets() {
    return {kFlags, kTexts, kInts};
}

}  // namespace rules_apply
