// The settings object: defaults, the published snapshot, the simple getters and the built-in
// key record.
#include "config/dadi_config.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

#include "config/color_text.h"
#include "config/config_catalogue.h"
#include "config/prog_opt.h"
#include "config/size_globals.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/text_lookup.h"

std::atomic<bool> use_server_ip_index{false};
std::atomic<int> server_ip_index{0};

namespace {

std::mutex g_config_lock;
std::shared_ptr<const TNY_dadi_config> g_config;  // guarded by g_config_lock
// Held by a writer from its copy to its publish, so that no change is made on a snapshot that
// another writer replaces meanwhile. Readers never take it.
std::mutex g_config_write_lock;
// The copy a writer on this thread is changing: a change made from inside another one lands on
// it instead of waiting for the lock this thread holds.
thread_local TNY_dadi_config* t_config_in_change = nullptr;

std::atomic<bool> g_program_lock{false};
std::atomic<bool> g_ns_client_connected{false};

// Creates folder (one level) when it does not exist; true when it exists afterwards.
bool ensure_folder(const QString& folder) {
    if (folder.isEmpty()) return false;
    if (QFileInfo(folder).isDir()) return true;
    return QDir().mkdir(folder);
}

QString with_slash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

void TNY_dadi_config::test() {
#define NY_KEY(type, name, def, sec, key, form, rdef) name = def;
#define NY_MORE(name, sec, key, form, rdef)
#define NY_FIELD(type, name, def) name = def;
#include "config/config_fields.def"
#undef NY_KEY
#undef NY_MORE
#undef NY_FIELD
    // Without the organisation chart on top the title buttons sit lower.
    if (!Env_main_top_visible_org) Env_tit_top_btn_bottom_gap = 30;
    for (QStringList* list :
         {&FC_font_list,         &FC_focus_work_times,   &FC_focus_work_apply,
          &FC_no_msg_users,      &FC_no_chat_users,      &FC_no_file_users,
          &FC_inner_groups,      &FC_org_etc_groups,     &FC_dest_msg_groups,
          &FC_dest_chat_groups,  &FC_dest_file_groups,   &FC_transfer_numbers,
          &FC_listview_search,   &FC_search_urls,        &FC_hot_clips,
          &FC_kill_programs,     &FC_login_programs,     &FC_did_blocks,
          &FC_except_trk,        &FC_did_include_blocks, &FC_ivr_tels,
          &FC_in_tel_blocks,     &FC_in_did_blocks,      &FC_env_settings,
          &FC_env_rule_settings, &FC_env_msg_block_user, &FC_remove_video_device,
          &FC_time_zones,        &FC_lang_items,         &FC_domain_items,
          &FC_domain_key_items,  &FC_domain_auth_kind})
        list->clear();
    FC_org_tab_list.clear();
    FC_chat_tab_list.clear();
    FC_msg_tab_list.clear();
    FC_search_tab_list.clear();
    FC_org_etc_groups = {QStringLiteral("ORG004\r조직도1"), QStringLiteral("ORG005\r조직도2"),
                         QStringLiteral("ORG006\r조직도3"), QStringLiteral("ORG007\r조직도4")};
    FC_saved_user_id.clear();
    // Colours left unset would paint black on a new PC, before any settings file exists.
    take_unset_colour_defaults(*this);
}

std::shared_ptr<const TNY_dadi_config> config() {
    std::lock_guard lock(g_config_lock);
    if (!g_config) g_config = std::make_shared<const TNY_dadi_config>();
    return g_config;
}

void update_config(const std::function<void(TNY_dadi_config&)>& change) {
    if (t_config_in_change) {
        change(*t_config_in_change);
        return;
    }
    std::lock_guard writer(g_config_write_lock);
    auto copy = std::make_shared<TNY_dadi_config>(*config());
    {
        struct Mark {
            explicit Mark(TNY_dadi_config* c) { t_config_in_change = c; }
            ~Mark() { t_config_in_change = nullptr; }
        } mark(copy.get());
        change(*copy);
    }
    std::lock_guard lock(g_config_lock);
    g_config = std::move(copy);
}

void create_config(const QString& file_name, const TNY_dadi_prog_opt* options) {
    auto fresh = std::make_shared<TNY_dadi_config>(file_name);
    if (options) fresh->apply_security_options(*options);
    set_builtin_keys(fresh->builtin_key_record());
    std::lock_guard writer(g_config_write_lock);
    std::lock_guard lock(g_config_lock);
    g_config = std::move(fresh);
}

// ---- lifecycle

TNY_dadi_config::TNY_dadi_config() { test(); }
TNY_dadi_config::TNY_dadi_config(const QString& file_name) : FFilename(file_name) { test(); }
TNY_dadi_config::TNY_dadi_config(const TNY_dadi_config&) = default;
TNY_dadi_config::TNY_dadi_config(TNY_dadi_config&&) noexcept = default;
TNY_dadi_config& TNY_dadi_config::operator=(const TNY_dadi_config&) = default;
TNY_dadi_config& TNY_dadi_config::operator=(TNY_dadi_config&&) noexcept = default;
TNY_dadi_config::~TNY_dadi_config() = default;

// ---- built-in keys

void TNY_dadi_config::apply_security_options(const TNY_dadi_prog_opt& options) {
    const struct {
        const char* name;
        QString* field;
    } map[] = {
        {"aes_key", &Env_builtin_aes_key}, {"des_pass_phrase", &Env_des_pass_phrase},
        {"ots_key", &Env_ots_key},         {"aes_iv_text", &Env_aes_iv_text},
        {"encrypt_key", &Env_encrypt_Key}, {"login_encrypt_key", &Env_login_encrypt_key},
        {"api_token", &Env_api_token},     {"db_password", &Env_db_password},
        // Trust of the TLS connections, for organisations with their own certificate authority.
        {"tls_ca_file", &Env_tls_ca_file}, {"tls_pin_sha256", &Env_tls_pin_sha256},
        {"tls_min_version", &Env_tls_min_version},
        // The chat and memo session key, and the REST authentication deployment values.
        {"session_key", &Env_session_key},
        {"rest_auth_server_public_key", &Env_rest_auth_server_public_key},
        {"rest_auth_client_secret_key", &Env_rest_auth_client_secret_key},
        {"rest_auth_login_key", &Env_rest_auth_login_key},
        {"sql_cipher_key", &Env_sql_cipher_key},
        // The link login token's password and the allow-list servers.
        {"login_token_password", &Env_login_token_password},
        {"allow_ip_server1", &Env_allow_ip_server1},
        {"allow_ip_server2", &Env_allow_ip_server2},
        {"allow_ip_second_ds", &Env_allow_ip_second_ds},
        {"temp_msg_key", &Env_temp_msg_key},
    };
    for (const auto& m : map) {
        const QString name = QLatin1String(m.name);
        if (options.has_security_value(name)) *m.field = options.security_value(name);
    }
}

TNY_builtin_keys TNY_dadi_config::builtin_key_record() const {
    TNY_builtin_keys keys;
    keys.aes_key = Env_builtin_aes_key;
    keys.des_pass_phrase = Env_des_pass_phrase;
    keys.ots_key = Env_ots_key;
    keys.aes_iv_text = Env_aes_iv_text;
    keys.encrypt_key = Env_encrypt_Key;
    keys.login_encrypt_key = Env_login_encrypt_key;
    keys.api_token = Env_api_token;
    keys.db_password = Env_db_password;
    return keys;
}

// ---- simple getters

bool TNY_dadi_config::get_program_lock() {
    return g_program_lock.load();
}
void TNY_dadi_config::set_program_lock(bool locked) {
    g_program_lock.store(locked);
}
bool TNY_dadi_config::is_ns_client_connected() {
    return g_ns_client_connected.load();
}
void TNY_dadi_config::set_ns_client_connected(bool connected) {
    g_ns_client_connected.store(connected);
}

int TNY_dadi_config::get_use_save_media() const {
    const int v = Env_use_save_option;
    return v == 0 || v == 1 || v == 3 ? v : 2;
}

bool TNY_dadi_config::is_online(int kind) const {
    if (kind == 1) return Env_user_state == 0;
    if (kind == 2) return Env_user_state != 6 && Env_user_state != 8;
    return false;
}

bool TNY_dadi_config::use_popup(int kind) const {
    return kind != 0 ? is_online(1) : Env_alert_scroll;
}

bool TNY_dadi_config::use_sound_chat() const {
    return use_popup(0) && Env_chat_new_sound;
}

QString TNY_dadi_config::get_fs_ip(const QString& address) const {
    if (address == QLatin1String("ALL")) return Env_fs_ip;
    const QString list = address.isEmpty() ? Env_fs_ip : address;
    const QStringList parts = list.split(u'/');
    if (use_server_ip_index.load()) {
        const int index = server_ip_index.load();
        if (index >= 1 && index <= parts.size() && !parts[index - 1].isEmpty())
            return parts[index - 1];
    }
    return parts.value(0);
}

int TNY_dadi_config::get_person_shape_kind() const {
    switch (Env_main_view_pic_shape) {
        case 1:
            return 3;
        case 2:
            return 2;
        default:
            return 1;
    }
}

int TNY_dadi_config::get_empty_nm() const {
    static constexpr int minutes[11] = {1, 2, 3, 4, 5, 10, 30, 60, 120, 300, 480};
    const int index = Env_empty < 1 ? 1 : (Env_empty > 11 ? 11 : Env_empty);
    return minutes[index - 1] * 60 * 1000;
}

int TNY_dadi_config::get_popup_scroll_time() const {
    static constexpr int ms[7] = {1000, 3000, 5000, 10000, 15000, 20000, 30000};
    return Env_alert_scrolltime >= 0 && Env_alert_scrolltime <= 6 ? ms[Env_alert_scrolltime] : 0;
}

int TNY_dadi_config::get_chat_open_opt() const {
    if (!Env_chat_recv_type_visible) return 0;
    return Env_chat_use_open_window ? Env_chat_use_open_window_opt : -1;
}

int TNY_dadi_config::get_msg_open_window_opt() const {
    if (!Env_msg_recv_type_visible) return 0;
    return Env_msg_open_window ? Env_msg_open_window_opt : -1;
}

int TNY_dadi_config::get_link_open_window_opt() const {
    return Env_recv_alert_open_window ? Env_recv_alert_open_window_opt : -1;
}

QString TNY_dadi_config::get_download_name() {
    return dictionary_text_or(2, QStringLiteral("downloads"));
}

const QStringList& msg_font_size_captions() {
    static const QStringList captions{QStringLiteral("8pt"),  QStringLiteral("10pt"),
                                      QStringLiteral("12pt"), QStringLiteral("14pt"),
                                      QStringLiteral("18pt"), QStringLiteral("24pt"),
                                      QStringLiteral("36pt")};
    return captions;
}

QString make_download_folder(const TNY_dadi_config& c, bool create, const QString& name_part,
                             const QString& base_folder, const QString& file_path) {
    const auto without_slash = [](QString folder) {
        if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
        return folder;
    };
    const QString base = without_slash(base_folder);
    if (!c.Env_auto_make_folder) return with_slash(base);
    // A bare file name has no folder of its own: the base folder stands.
    const qsizetype cut = file_path.lastIndexOf(u'/');
    const QString kept = cut < 0 ? base : without_slash(file_path.left(cut + 1));
    QString result;
    if (kept != base && kept != without_slash(c.Env_download_temp_dir)) {
        result = with_slash(kept);
    } else {
        const QString dated = dictionary_text_or(91454, QStringLiteral("첨부")) + u'_' + name_part +
                              u'_' + get_now_stamp();
        // The name part is a sender's name from a peer: a name that would leave the base
        // folder gets no folder of its own, the files go to the base folder itself.
        if (!is_safe_path_name(dated)) {
            add_log(QStringLiteral("[make_download_folder] refused folder name: ") + dated, 1);
            return with_slash(base);
        }
        result = base + u'/' + dated + u'/';
    }
    if (create) ensure_folder(result);
    return result;
}

QString TNY_dadi_config::get_download_dir() const {
    const QString fallback = prog_opt_download_dir(get_download_name());
    if (!Env_downloadDir.isEmpty()) {
        if (QFileInfo(Env_downloadDir).isDir()) return with_slash(Env_downloadDir);
        // The configured folder stays as it is, so that the next call tries it first again.
        ensure_folder(fallback);
        return with_slash(fallback);
    }
    const QString remembered = Env_defaultDir.isEmpty() ? fallback : Env_defaultDir;
    return ensure_folder(remembered) ? with_slash(remembered) : QString();
}

QString TNY_dadi_config::get_file_save_dir(const QString& local_file_path) const {
    if (Env_auto_make_folder && !local_file_path.isEmpty())
        return with_slash(QFileInfo(local_file_path).absolutePath());
    return get_download_dir();
}
