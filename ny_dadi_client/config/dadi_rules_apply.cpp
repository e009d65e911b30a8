// The rule application run: list clearing, the reset of every rule-controlled setting, the
// settings cache nyx_env_set.dat, the rule steps of the family files in step order with the
// button set-up after step 248, and the closing steps 313 and 314.
//
// Every step runs under its own error handler: a step that fails is logged (type 1) and the
// run goes on, so the closing step, which switches the member-class file permission off, always
// runs.
#include "config/dadi_rules_apply.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <exception>
#include <vector>

#include "config/dadi_button_groups.h"
#include "config/dadi_rules_apply_private.h"
#include "config/dadi_rules_globals.h"
#include "config/ini_file.h"
#include "config/names_search.h"
#include "config/prog_opt.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace rules_apply {

namespace {

constexpr QChar kBel(u'\x07');
constexpr QChar kCr(u'\r');

QString code_text(const char* code) {
    return QString::fromLatin1(code);
}

void trace(const QString& text, int type) {
    add_log(QStringLiteral("[TRACE] PL_get_rules - ") + text, type);
}

}  // namespace

// ---- lookups --------------------------------------------------------------------------------

bool TRuleRun::exists(const char* code) const {
    return rules.find_func_code(lang, code_text(code)) != nullptr;
}

TValues TRuleRun::value(const char* code) const {
    TValues v;
    v.found = rules.find_func_code_value(false, lang, code_text(code), v.v1, v.v2) != nullptr;
    return v;
}

TValues TRuleRun::merged(const char* code) const {
    TValues v;
    v.found = rules.find_func_code_value(true, lang, code_text(code), v.v1, v.v2) != nullptr;
    return v;
}

QStringList TRuleRun::list(const char* code, const QString& sep, bool only_v1, bool sort) const {
    QStringList out;
    rules.find_func_code_values(lang, code_text(code), out, only_v1, sort, sep);
    return out;
}

QStringList TRuleRun::separated(const QString& text, bool as_is) const {
    QStringList out;
    rules.find_func_sep_values(text, out, as_is);
    return out;
}

void TRuleRun::log_value(const TValues& v) const {
    // Rule values include cipher keys and passwords: the log names the rule and the size only.
    add_log(
        QStringLiteral("[TRACE] PL_get_rules - %1=>(%2 characters)").arg(label).arg(v.v1.size()),
        0);
}

void TRuleRun::log_switch(const char* field, bool on) const {
    add_log(QStringLiteral("[TRACE] PL_get_rules - ") + label + QStringLiteral("=>") +
                QLatin1String(field) + (on ? QStringLiteral("=True") : QStringLiteral("=False")),
            0);
}

// ---- conversions ----------------------------------------------------------------------------

int number_of(const QString& text, int fallback) {
    const QString t = text.trimmed();
    bool ok = false;
    int n = 0;
    if (t.startsWith(u'$'))
        n = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = t.mid(2).toInt(&ok, 16);
    else
        n = t.toInt(&ok, 10);
    return ok ? n : fallback;
}

QString opt(const QString& text, const char* key) {
    return find_key_value(text, QLatin1String(key), QStringLiteral(","), QStringLiteral("="));
}

bool is_true(const QString& text) {
    return ascii_upper(text) == QLatin1String("TRUE");
}

bool user_named_in(const QString& groups, const QString& users) {
    const QString own[] = {own_group_code(), own_add_group_code(1), own_add_group_code(2),
                           own_add_group_code(3)};
    for (const QString& g : groups.split(u'|', Qt::SkipEmptyParts))
        for (const QString& code : own)
            if (!code.isEmpty() && ascii_equal_ci(g, code)) return true;
    const QString id = own_user_id();
    for (const QString& u : users.split(u'|', Qt::SkipEmptyParts))
        if (!id.isEmpty() && ascii_equal_ci(u, id)) return true;
    return false;
}

QString value_line(const QString& v1, const QString& v2) {
    return v2.isEmpty() ? v1 : v1 + kCr + v2;
}

// ---- generic steps --------------------------------------------------------------------------

void switch_step(TRuleRun& r, const TRuleStep& s) {
    if (!r.exists(s.code)) return;
    r.c.*s.flag = s.on;
    r.log_switch(s.code, s.on);
}

void row_step(TRuleRun& r, const TRuleStep& s) {
    r.c.*s.flag = r.exists(s.code);
}

void pair_step(TRuleRun& r, const TRuleStep& s) {
    const TValues v = r.value(s.code);
    if (v.v1.isEmpty()) return;
    r.log_value(v);
    r.c.*s.text1 = v.v1;
    if (s.text2) r.c.*s.text2 = v.v2;
    if (s.flag) r.c.*s.flag = s.on;
}

// ---- reset ----------------------------------------------------------------------------------

void apply_resets(TNY_dadi_config& c, const TResetTable& t) {
    for (const auto& f : t.flags) c.*f.field = f.value;
    for (const auto& f : t.texts) c.*f.field = QString::fromUtf8(f.value);
    for (const auto& f : t.ints) c.*f.field = f.value;
    if (t.extra) t.extra(c);
}

namespace {

constexpr TFlagReset kRunFlags[] = {
    {&TNY_dadi_config::Env_use_inout_server_favor, false},
    {&TNY_dadi_config::Env_visible_proxy, false},
    {&TNY_dadi_config::Env_visible_sso, false},
    {&TNY_dadi_config::Env_visible_offline_login, false},
    {&TNY_dadi_config::Env_use_offline_login, false},
    {&TNY_dadi_config::Env_viewlist_dept_use, false},
    {&TNY_dadi_config::Env_change_ipt_popupmenu, false},
    {&TNY_dadi_config::Env_use_profilepic_34, false},
    {&TNY_dadi_config::Env_use_mcid_profile, false},
    {&TNY_dadi_config::Env_msg_list_reload, false},
    {&TNY_dadi_config::Env_emoticon_use_sync, false},
    {&TNY_dadi_config::Env_chat_use_setup_picture_hint, false},
    {&TNY_dadi_config::Env_use_only_face_dadi, false},
    {&TNY_dadi_config::Env_chat_use_input_hint, false},
    {&TNY_dadi_config::Env_use_tree_btn_more, false},
    {&TNY_dadi_config::Env_use_outroom, false},
    {&TNY_dadi_config::Env_send_doc_yes, false},
    {&TNY_dadi_config::Env_enable_video_yes, false},
    {&TNY_dadi_config::Env_send_voice_yes, false},
    {&TNY_dadi_config::Env_send_ipphone_remove_voice, false},
    {&TNY_dadi_config::Env_auto_remote_yes_of_sender, false},
    {&TNY_dadi_config::Env_same_name_yes, false},
    {&TNY_dadi_config::Env_visible_user_id, false},
    {&TNY_dadi_config::Env_visible_user_payra, false},
    {&TNY_dadi_config::Env_visible_user_class, false},
    {&TNY_dadi_config::Env_main_use_big_profile, false},
    {&TNY_dadi_config::Env_user_alert_popup_font_plus, false},
    {&TNY_dadi_config::Env_web_view_source, false},
    {&TNY_dadi_config::Env_no_visible_chat, false},
    {&TNY_dadi_config::Env_runasadminonce, false},
    {&TNY_dadi_config::Env_change_font_size, false},
    {&TNY_dadi_config::Env_file_updown_check, false},
    {&TNY_dadi_config::Env_use_set_profile_work, false},
    {&TNY_dadi_config::Env_use_link_box, false},
    {&TNY_dadi_config::Env_use_search_all_dual, false},
    {&TNY_dadi_config::Env_use_paycl, false},
    {&TNY_dadi_config::Env_use_class, false},
    {&TNY_dadi_config::Env_use_data_backup, false},
    {&TNY_dadi_config::Env_use_search_recv, false},
    {&TNY_dadi_config::Env_use_func_count, false},
    {&TNY_dadi_config::Env_msg_reply_include_user, false},
    {&TNY_dadi_config::Env_download_temp_dir_use, false},
    {&TNY_dadi_config::Env_no_visible_right_tab, false},
    {&TNY_dadi_config::Env_no_use_top_search, false},
    {&TNY_dadi_config::Env_use_buddy_filter_caption1, false},
    {&TNY_dadi_config::Env_no_use_search_btn_org, false},
    {&TNY_dadi_config::Env_org_btn_trans, false},
    {&TNY_dadi_config::Env_srh_btn_trans, false},
    {&TNY_dadi_config::Env_use_org_get_manager, false},
    {&TNY_dadi_config::Env_use_custom_state, false},
    {&TNY_dadi_config::Env_file_caption_center, true},
    {&TNY_dadi_config::Env_chat_dbl_click_to_copy, true},
    {&TNY_dadi_config::Env_visible_user_paycl, true},
    {&TNY_dadi_config::Env_no_use_birth_info, true},
    {&TNY_dadi_config::Env_use_admin_exe, true},
    {&TNY_dadi_config::Env_use_search_all, true},
    {&TNY_dadi_config::Env_use_func_user, true},
};
constexpr TTextReset kRunTexts[] = {
    {&TNY_dadi_config::Env_can_send_file_ext, ""}, {&TNY_dadi_config::Env_last_date_addr, ""},
    {&TNY_dadi_config::Env_buddy_text1, ""},       {&TNY_dadi_config::Env_buddy_text2, ""},
    {&TNY_dadi_config::Env_buddy_text3, ""},       {&TNY_dadi_config::Env_buddy_text4, ""},
    {&TNY_dadi_config::Env_buddy_text5, ""},       {&TNY_dadi_config::Env_buddy_text6, ""},
    {&TNY_dadi_config::Env_buddy_text7, ""},
};
constexpr TIntReset kRunInts[] = {
    {&TNY_dadi_config::Env_chat_space_line, 0},
    {&TNY_dadi_config::Env_user_dbl_click, 0},
    {&TNY_dadi_config::Env_search_type, 0},
    {&TNY_dadi_config::Env_password_length, 4},
};

void run_extra(TNY_dadi_config& c) {
    c.Env_msg_ok_color = 255;
}

}  // namespace

TResetTable run_resets() {
    return {kRunFlags, kRunTexts, kRunInts, &run_extra};
}

int estimated_text_width(const TNY_dadi_config& c, const QString& text) {
    // Average advance of the 9-point UI font at 96 dpi: 12 px for a full-width (Hangul, CJK)
    // character, 7 px for any other.
    int width = 0;
    for (const QChar ch : text) width += ch.unicode() >= 0x1100 ? 12 : 7;
    return c.get_scale_factor(width);
}

namespace {

// ---- the run --------------------------------------------------------------------------------

// The steps of every family in run order (stable: a family's own order stays).
const std::vector<TRuleStep>& all_steps() {
    static const std::vector<TRuleStep> steps = [] {
        std::vector<TRuleStep> v;
        for (auto family :
             {org_steps(), msg_steps(), phone_steps(), user_steps(), url_steps(), cust_steps()})
            v.insert(v.end(), family.begin(), family.end());
        std::stable_sort(v.begin(), v.end(), [](const TRuleStep& a, const TRuleStep& b) {
            return a.number < b.number;
        });
        return v;
    }();
    return steps;
}

void clear_lists(TNY_dadi_config& c) {
    for (QStringList* list : {&c.FC_focus_work_times,    &c.FC_focus_work_apply,
                              &c.FC_no_msg_users,        &c.FC_inner_groups,
                              &c.FC_no_chat_users,       &c.FC_no_file_users,
                              &c.FC_org_etc_groups,      &c.FC_dest_msg_groups,
                              &c.FC_dest_chat_groups,    &c.FC_transfer_numbers,
                              &c.FC_listview_search,     &c.FC_dest_file_groups,
                              &c.FC_search_urls,         &c.FC_hot_clips,
                              &c.FC_kill_programs,       &c.FC_login_programs,
                              &c.FC_did_blocks,          &c.FC_except_trk,
                              &c.FC_did_include_blocks,  &c.FC_ivr_tels,
                              &c.FC_in_tel_blocks,       &c.FC_in_did_blocks,
                              &c.FC_env_settings,        &c.FC_env_rule_settings,
                              &c.FC_env_msg_block_user,  &c.FC_remove_video_device,
                              &c.FC_time_zones,          &c.FC_lang_items,
                              &c.Env_ps_org_groups,      &c.Env_skin_kinds,
                              &c.Env_skin_top_color_skin})
        list->clear();
    self_dept_tab = 0;
    org_list_tab = 0;
    set_self_dept_caption({});
    set_org_list_caption({});
}

void reset_all(TNY_dadi_config& c) {
    for (auto table : {run_resets(), org_resets(), msg_resets(), phone_resets(), user_resets(),
                       url_resets(), cust_resets()})
        apply_resets(c, table);
    // Screen-dependent defaults.
    c.Env_popup_width = TNY_dadi_config::get_current_ppi_scale_factor(300);
    c.Env_popup_height = TNY_dadi_config::get_current_ppi_scale_factor(250);
    c.Env_popup_phone_width = TNY_dadi_config::get_current_ppi_scale_factor(220);
    c.Env_popup_phone_height = TNY_dadi_config::get_current_ppi_scale_factor(120);
    c.Env_buddy_text1_width = estimated_text_width(c, QStringLiteral("홍길동아름"));
    c.Env_buddy_text2_width = estimated_text_width(c, QStringLiteral("대표이사"));
}

QStringList load_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(kCr)) line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The login writes these on the window thread: the disk's sync goes to the syncs' thread.
void save_lines(const QString& path, const QStringList& lines) {
    QByteArray data;
    for (const QString& line : lines) data += line.toUtf8() + "\r\n";
    if (!replace_file_contents(path, data, TNY_ini_file::Sync::later))
        add_log(QStringLiteral("Error (PL_get_rules) : %1 cannot be written").arg(path), 1);
}

// Brings one server setting line into the cache list and nyx_config.ini; true when the
// line's version differed from the cached one (the setting was written).
bool apply_setting_line(TNY_dadi_config& c, const QString& line, bool& apply_skin) {
    const QString type = ascii_upper(opt(line, "TYPE"));
    const QString section = opt(line, "SECTION");
    const QString ident = opt(line, "IDENT");
    const QString value = opt(line, "VALUE");
    const QString version = opt(line, "VERSION");
    const QString key = section + u'|' + ident;
    QString cached;
    bool changed = true;
    auto it =
        std::find_if(c.FC_env_settings.begin(), c.FC_env_settings.end(),
                     [&](const QString& l) { return ascii_equal_ci(l.section(kBel, 0, 0), key); });
    if (it == c.FC_env_settings.end()) {
        c.FC_env_settings << key + kBel + version;
    } else {
        const qsizetype bel = it->indexOf(kBel);
        cached = bel < 0 ? QString() : it->mid(bel + 1);
        changed = cached != version;
        if (changed) *it = key + kBel + version;
    }
    if (!changed) return false;
    // A pushed setting may be a password or a token: its value stays out of the log.
    add_log(QStringLiteral("PL_get_rules - env setting : %1 -> %2 [%3] %4 (%5 characters)")
                .arg(cached, version, section, ident)
                .arg(value.size()),
            3);
    if (type == QLatin1String("BOOLEAN"))
        c.UpdateBool(section, ident, ascii_upper(value) == QLatin1String("TRUE"));
    else if (type == QLatin1String("INTEGER"))
        c.UpdateInteger(section, ident, number_of(value, -1));
    else if (type == QLatin1String("STRING"))
        c.UpdateString(section, ident, value);
    if (ascii_upper(ident).contains(QLatin1String("SKIN_"))) apply_skin = true;
    return true;
}

void settings_cache(TRuleRun& r, const QString& data_dir, bool& apply_skin) {
    TNY_dadi_config& c = r.c;
    const QString path = QDir(data_dir).filePath(QLatin1String(kEnvSettingsFile));
    if (QFile::exists(path)) c.FC_env_settings = load_lines(path);
    c.Env_skin_kinds = r.list("FUNC_USER_34");
    c.FC_env_rule_settings = r.list("FUNC_COMP_6", {}, true);
    apply_skin = false;
    for (const QString& line : std::as_const(c.FC_env_rule_settings)) {
        try {
            apply_setting_line(c, line, apply_skin);
        } catch (const std::exception& e) {
            add_log(QStringLiteral("Error (PL_get_rules) : %1 = %2 : %3")
                        .arg(opt(line, "SECTION"), opt(line, "IDENT"),
                             QString::fromLocal8Bit(e.what())),
                    0);
        }
    }
    if (!c.FC_env_rule_settings.isEmpty()) c.LoadFromFile(own_user_id());
    save_lines(path, c.FC_env_settings);
    c.FC_env_rule_settings.clear();
    c.FC_env_settings.clear();
}

// Runs one step under its own handler: a failing step is logged and the run goes on.
template <class Fn>
void guarded(TRuleRun& r, const QString& label, Fn&& fn) {
    r.label = label;
    try {
        fn();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] PL_get_rules[") + label + QStringLiteral("] ") +
                    QString::fromLocal8Bit(e.what()),
                1);
    } catch (...) {
        add_log(QStringLiteral("[ERROR] PL_get_rules[") + label + QStringLiteral("] unknown"), 1);
    }
}

// The server-defined button groups: the groups the rules no longer name are marked for
// removal, the default service tab is added, the rule rows fill both lists.
void setup_buttons(TRuleRun& r) {
    TNY_dadi_config& c = r.c;
    trace(QStringLiteral("start setup buttons."), 3);
    c.Env_buttons_grp_caption.Clear();
    c.Env_buttons.Apply_delete_button_yes();
    c.Env_buttons_grp_caption.add_service_tab(QString::fromUtf16(kDefaultServiceGroupCode),
                                              dictionary_text(kDefaultServiceGroupText));
    const QString function_button = QStringLiteral("FUNCTION BUTTON");
    r.rules.find_func_btn_values(r.lang, function_button, c.Env_buttons);
    r.rules.find_func_btn_values(r.lang, QStringLiteral("COUNT BUTTON"), c.Env_buttons);
    r.rules.find_func_btn_values(r.lang, function_button, c.Env_buttons_grp_caption);
    c.assigned_buttons_version();
    trace(QStringLiteral("end setup buttons."), 3);
    c.Env_use_service_tab = c.Env_buttons.Check_service_tab();
}

void setup_main_service(TRuleRun& r) {
    setup_alert_voice(r.c);
    placement_parent_form = r.c.Env_comp_28 || r.c.Env_use_parent_main ? r.c.FC_main_form : nullptr;
}

void closing_step(TRuleRun& r, const QString& local_ips) {
    TNY_dadi_config& c = r.c;
    if (c.Env_remote_1.isEmpty())
        c.Env_send_remote_yes = false;
    else if (!trim_text(c.Env_rs_ip).isEmpty())
        c.Env_send_remote_yes = true;
    const QString rs_kind = trim_text(prog_opt().opt_rs_kind);
    if (!rs_kind.isEmpty() && !r.rs_company_from_rule) c.Env_rs_company = prog_opt().opt_rs_kind;
    // File sending and downloading keep what the file rule, the user permissions and the blocked
    // addresses decided, and screen capture what the capture rule decided: switching them off
    // here would make a granted rule void (the capture tool could not be started at all).
    c.Env_use_msg_addimg = c.Env_permit_chat_tr = c.Env_permit_msg_tr = false;
    c.Env_user_name_opt = QStringLiteral("10");
    c.Env_chat_display_kind = QStringLiteral("0");
    // The away time is the user's choice (or the forced-away rule's), not the start value.
    away_time_ms = c.get_empty_nm();
    const QString member_class = own_member_class();
    if (find_local_ip_in_list(local_ips))
        c.Env_permit_file = false;
    else if (!member_class.isEmpty() && number_of(member_class, 99) > 8)
        c.Env_permit_file = false;
}

}  // namespace
}  // namespace rules_apply

void get_rules_on(TNY_dadi_config& c, const TNY_dadi_rules& Arules, bool Aretry, bool& Aapply_skin,
                  const TNY_rules_apply_env& env) {
    using namespace rules_apply;
    TRuleRun r{c, Arules, trim_text(c.Env_language_name), Aretry, {}, false, {}};
    r.program_data_dir =
        env.program_data_dir.isEmpty() ? get_program_data_dir(false) : env.program_data_dir;
    clear_lists(c);
    trace(QStringLiteral("start."), 3);
    reset_all(c);
    settings_cache(r, env.data_dir.isEmpty() ? get_home_db_dir(false) : env.data_dir, Aapply_skin);
    for (const TRuleStep& s : all_steps()) {
        const QString label = QString::number(s.number) + u' ' + QLatin1String(s.code);
        guarded(r, label, [&] {
            trace(label, 0);
            s.run(r, s);
        });
        if (s.number == 248) guarded(r, QStringLiteral("setup buttons"), [&] { setup_buttons(r); });
    }
    guarded(r, QStringLiteral("312 end"), [] {});
    guarded(r, QStringLiteral("313 setup main service"), [&] { setup_main_service(r); });
    guarded(r, QStringLiteral("314 close"), [&] { closing_step(r, env.local_ips); });
    trace(QStringLiteral("end."), 3);
}

void get_rules(const TNY_dadi_rules& Arules, bool Aretry, bool& Aapply_skin,
               const TNY_rules_apply_env& env) {
    // The run changes the copy update_config holds: a change another thread makes meanwhile
    // (an address-book date stamp) waits for the run instead of being overwritten by it.
    update_config([&](TNY_dadi_config& c) { get_rules_on(c, Arules, Aretry, Aapply_skin, env); });
}
