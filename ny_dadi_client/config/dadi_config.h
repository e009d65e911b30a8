// The settings object: every setting of the client in one value type, the settings file
// (nyx_config.ini) and the theme, font and scale getters.
//
// Threads: the settings are published as an immutable snapshot. Any thread reads the current
// one with config(), without waiting on writers; any thread changes them through
// update_config(), which copies, changes and publishes in one step, one writer at a time. A
// held snapshot never changes.
// The file operations (ReadString ... UpdateBool) open, read or write and close the file on
// each call, the Update operations one writer at a time; they never change a field (the
// caller sets it).
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "config/dadi_button_groups.h"
#include "core/builtin_keys.h"
#include "core/string_object.h"

class QObject;
class TNY_dadi_prog_opt;

struct TNY_dadi_config {
    TNY_dadi_config();
    // Keeps the file name and sets the defaults; does not read the file.
    explicit TNY_dadi_config(const QString& file_name);
    // Out of line: with some 1,400 members, inline copies and destructors would be generated
    // in every file that touches the settings.
    TNY_dadi_config(const TNY_dadi_config&);
    TNY_dadi_config(TNY_dadi_config&&) noexcept;
    TNY_dadi_config& operator=(const TNY_dadi_config&);
    TNY_dadi_config& operator=(TNY_dadi_config&&) noexcept;
    ~TNY_dadi_config();

#define NY_KEY(type, name, def, sec, key, form, rdef) type name{};
#define NY_MORE(name, sec, key, form, rdef)
#define NY_FIELD(type, name, def) type name{};
#include "config/config_fields.def"
#undef NY_KEY
#undef NY_MORE
#undef NY_FIELD

    // Full path of nyx_config.ini.
    QString FFilename;
    // Working state: the main window (owner of menu items), set by the main window.
    QObject* FC_main_form = nullptr;
    // Login id remembered for the login box (filled by LoadFromFile).
    QString FC_saved_user_id;

    // Lists (one item per line; a code-and-caption line holds two fields split at a CR).
    QStringList FC_font_list, FC_focus_work_times, FC_focus_work_apply, FC_no_msg_users,
        FC_no_chat_users, FC_no_file_users, FC_inner_groups, FC_org_etc_groups, FC_dest_msg_groups,
        FC_dest_chat_groups, FC_dest_file_groups, FC_transfer_numbers, FC_listview_search,
        FC_search_urls, FC_hot_clips, FC_kill_programs, FC_login_programs, FC_did_blocks,
        FC_except_trk, FC_did_include_blocks, FC_ivr_tels, FC_in_tel_blocks, FC_in_did_blocks,
        FC_env_settings, FC_env_rule_settings, FC_env_msg_block_user, FC_remove_video_device,
        FC_time_zones, FC_lang_items, FC_domain_items, FC_domain_key_items, FC_domain_auth_kind;
    std::vector<TNY_dadi_string_object> FC_org_tab_list, FC_chat_tab_list, FC_msg_tab_list,
        FC_search_tab_list;

    // ---- lifecycle and defaults
    // Every field to its built-in value, the lists emptied (FC_org_etc_groups gets its four
    // default lines). FFilename and FC_main_form are kept.
    void test();
    void config_update() {}

    // ---- the settings file (main thread)
    // Reads nyx_config.ini into this object. A missing file changes nothing; a file that
    // cannot be read is logged and changes nothing. user_id fills the per-user keys.
    void LoadFromFile(const QString& user_id = {});
    [[nodiscard]] QString ReadString(const QString& section, const QString& key,
                                     const QString& fallback) const;
    [[nodiscard]] int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // Write one key at once (temporary file + rename; the disk's sync on the syncs' thread,
    // see TNY_ini_file::Sync::later); a failure is logged and leaves the file as it was.
    void UpdateString(const QString& section, const QString& key, const QString& text) const;
    void UpdateInteger(const QString& section, const QString& key, int value) const;
    void UpdateBool(const QString& section, const QString& key, bool value) const;
    // The section's lines "key=value" into list; an error leaves the list unchanged.
    void ReadSectionValues(const QString& section, QStringList& list) const;

    // ---- simple getters
    [[nodiscard]] int get_use_save_media() const;
    [[nodiscard]] bool get_use_chat_form() const {
        return Env_use_chat_form;
    }
    [[nodiscard]] bool is_online(int kind) const;
    [[nodiscard]] bool use_popup(int kind) const;
    [[nodiscard]] bool use_sound_chat() const;
    [[nodiscard]] QString get_fs_ip(const QString& address) const;
    [[nodiscard]] int get_fs_port() const {
        return Env_fs_port;
    }
    [[nodiscard]] bool get_use_ftp_p2p(qint64 size) const {
        return false;
    }
    [[nodiscard]] QString get_p2p_svr_ip() const {
        return Env_p2p_host;
    }
    [[nodiscard]] int get_p2p_svr_port() const {
        return Env_p2p_port;
    }
    [[nodiscard]] int get_inout_db_kind() const {
        return Env_inout_db_kind;
    }
    [[nodiscard]] int get_person_shape_kind() const;
    [[nodiscard]] int get_show_picture_kind() const {
        return Env_show_picture_kind == 1 ? 1 : 0;
    }
    [[nodiscard]] bool get_draw_user_buddy(int kind) const {
        return Env_view_use_pic;
    }
    // Away time in ms; Env_empty below 1 counts as 1, above 11 as 11.
    [[nodiscard]] int get_empty_nm() const;
    [[nodiscard]] int get_popup_scroll_time() const;
    [[nodiscard]] int get_chat_open_opt() const;
    [[nodiscard]] int get_msg_open_window_opt() const;
    [[nodiscard]] int get_link_open_window_opt() const;
    // Text 2 of the dictionary, "downloads" while no dictionary has it.
    [[nodiscard]] static QString get_download_name();
    // The configured download folder when it exists, else the fallback folder of the program
    // options (created, one level). Neither setting is changed. Trailing "/".
    [[nodiscard]] QString get_download_dir() const;
    // The folder of the line's local file when Env_auto_make_folder is set, else the download
    // folder; with a trailing "/".
    [[nodiscard]] QString get_file_save_dir(const QString& local_file_path) const;

    // Process-wide working state, not settings: any thread.
    [[nodiscard]] static bool get_program_lock();
    static void set_program_lock(bool locked);
    [[nodiscard]] static bool is_ns_client_connected();
    static void set_ns_client_connected(bool connected);

    // ---- theme colours
    [[nodiscard]] TColor thema_skin_color() const;
    [[nodiscard]] TColor get_news_backColor() const;
    [[nodiscard]] TColor get_main_func_btns_backcolor() const;
    [[nodiscard]] TColor get_main_count_btns_backcolor() const;
    [[nodiscard]] TColor get_chat_back_color() const;
    [[nodiscard]] TColor get_chat_btns_back_color() const;
    [[nodiscard]] bool is_thema_skin_color(TColor colour) const;
    [[nodiscard]] TColor get_btn_send_chat_color() const;
    [[nodiscard]] TColor get_menu_color() const;
    [[nodiscard]] TColor get_treeview_color() const;
    [[nodiscard]] TColor get_select_color() const;
    [[nodiscard]] TColor get_select_line_color() const;
    [[nodiscard]] TColor get_selected_color() const;
    [[nodiscard]] TColor get_msg_ftp_color() const;
    [[nodiscard]] TColor get_edit_color() const;
    [[nodiscard]] TColor get_offline_font_color(TColor colour) const;
    // Sets the skin colour and fills the colours derived from it that are not set.
    void auto_change_color(TColor colour);

    // ---- fonts, sizes and scale
    [[nodiscard]] int get_font_size(int add) const;
    [[nodiscard]] int get_plus_font_size(int add) const {
        return get_font_size(add);
    }
    [[nodiscard]] int get_popup_font_size() const;
    [[nodiscard]] int get_scale_font_size(int size) const {
        return get_scale_factor(size);
    }
    void set_font_height(int h) {
        Env_font_height = h;
    }
    [[nodiscard]] int get_font_height(int n) const;
    [[nodiscard]] int get_edit_height(int add) const;
    [[nodiscard]] int get_tit_top_btn_left_first_gap() const;
    [[nodiscard]] int get_tit_top_btn_left_gap() const;
    [[nodiscard]] int get_tit_top_btn_caption_left_gap() const;
    [[nodiscard]] int get_tit_top_btn_bottom_gap() const {
        return Env_tit_top_btn_bottom_gap;
    }
    [[nodiscard]] int get_treeview_ident_width() const {
        return Env_treeview_ident_width;
    }
    [[nodiscard]] int get_treeview_item_height(int kind) const {
        return 10;
    }
    [[nodiscard]] bool is_over_screen_ppi() const {
        return Env_scalefactor > 0.96f;
    }
    [[nodiscard]] int get_scale_factor(int v) const;
    [[nodiscard]] static int get_current_ppi_scale_factor(int v);
    [[nodiscard]] static float get_scale_factor_ppi();
    [[nodiscard]] int get_html_scale_factor() const;
    void set_scale_factor_index(int index);
    void set_scale_factor(float factor);
    // Scales the default window size and two skin margins by 116/96 (process-wide sizes).
    static void set_default_form_size_scale();

    // ---- built-in keys
    // Takes the installation's values of the built-in keys from the options' section
    // "security" (names: aes_key, des_pass_phrase, ots_key, aes_iv_text, encrypt_key,
    // login_encrypt_key, api_token); a missing name keeps the default.
    void apply_security_options(const TNY_dadi_prog_opt& options);
    // The key record of the cipher helpers made from these fields.
    [[nodiscard]] TNY_builtin_keys builtin_key_record() const;

    // ---- server button packages (config/dadi_button_packages.cpp; main thread)
    // Unpacks and loads every received package of the kind (utfk_all: both kinds) in the
    // order of button_package_list.
    void extract_buttons_from_zip(TNY_dadi_func_kind kind) const;
    // Unpacks zip_file (when present) and loads dat_file into the function or count list.
    void set_func_buttons(const QString& dat_file, const QString& zip_file) const;
    void set_count_buttons(const QString& dat_file, const QString& zip_file) const;
    // Each tab group takes the version of the group with its code in Env_buttons.
    void assigned_buttons_version();
    [[nodiscard]] int get_button_count(TNY_dadi_func_kind kind) const;
    // True when a line of Env_btn_novisible holds exactly name after its first "=".
    [[nodiscard]] bool find_button_name(const QString& name) const;
    void set_default_func_buttons() const {}
};

// The current snapshot; the defaults (no file name) until create_config. Any thread.
[[nodiscard]] std::shared_ptr<const TNY_dadi_config> config();
// Runs change on a copy of the current snapshot and publishes the copy, while other writers
// wait. A change made from inside change (same thread) goes into the same copy. Any thread;
// keep change short, since other writers wait on it.
void update_config(const std::function<void(TNY_dadi_config&)>& change);
// Publishes a new object with the file name and the defaults, the security values of the
// program options applied and the cipher key record filled from them. Main thread, start-up.
void create_config(const QString& file_name, const TNY_dadi_prog_opt* options = nullptr);

// The folder that received files are saved into, with a trailing "/". With Env_auto_make_folder
// off: base_folder. With it on: the folder of file_path when one is given and it is neither
// base_folder nor Env_download_temp_dir; else a new dated folder of base_folder named text 91454
// (or "첨부"), "_", name_part, "_" and the server time "yyyymmddhhnnss". A name_part that would
// make that name unsafe as one path component gives base_folder instead. With create the result
// is made (one level) when missing. Any thread.
[[nodiscard]] QString make_download_folder(const TNY_dadi_config& c, bool create,
                                           const QString& name_part, const QString& base_folder,
                                           const QString& file_path = {});

// The memo font's sizes ("8pt" ... "36pt"), as the compose window's size box and the settings'
// message page offer them: Env_msg_font_size is an index into them.
[[nodiscard]] const QStringList& msg_font_size_captions();

// Whether the DS server list asked for one address of "/"-separated lists, and which
// (1-based). Set by the DS client; any thread.
extern std::atomic<bool> use_server_ip_index;
extern std::atomic<int> server_ip_index;

// Range helpers: v when inside the range (bounds included), else fallback.
[[nodiscard]] constexpr int clamp_0_3(int v, int fallback) {
    return v >= 0 && v <= 3 ? v : fallback;
}
[[nodiscard]] constexpr int clamp_0_6(int v, int fallback) {
    return v >= 0 && v <= 6 ? v : fallback;
}
[[nodiscard]] constexpr int clamp_0_10(int v, int fallback) {
    return v >= 0 && v <= 10 ? v : fallback;
}
// Font-style bits from a stored integer: bit 0 bold, 1 italic, 2 underline, 3 strike-out.
enum TNY_font_style : int { fs_bold = 1, fs_italic = 2, fs_underline = 4, fs_strike_out = 8 };
[[nodiscard]] constexpr int int_to_font_style(int n) {
    return n & 0x0F;
}
