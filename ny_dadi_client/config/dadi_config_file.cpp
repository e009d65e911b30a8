// The settings file nyx_config.ini: LoadFromFile over the key table, the one-key reads and
// writes, and the catalogue used by tests and tools.
#include <QFileInfo>
#include <cstring>
#include <mutex>

#include "config/color_text.h"
#include "config/config_catalogue.h"
#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "config/size_globals.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"

namespace {

enum class Form { b, i, t, tk, c, p, e };

// A profile integer: decimal with an optional sign, or hexadecimal after "$" or "0x"; the
// whole text (trimmed) must be the number and fit in 32 bits.
bool parse_profile_int(const QString& text, qint64* out) {
    QString s = text.trimmed();
    bool neg = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        neg = s.startsWith(u'-');
        s = s.mid(1);
    }
    bool ok = false;
    qint64 v = 0;
    if (s.startsWith(u'$') || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = s.mid(s.startsWith(u'$') ? 1 : 2);
        if (digits.isEmpty() || digits.size() > 8) return false;
        v = static_cast<std::int32_t>(digits.toUInt(&ok, 16));
    } else {
        if (s.isEmpty() || !s.front().isDigit()) return false;
        v = s.toLongLong(&ok, 10);
        if (ok && (neg ? -v < INT32_MIN : v > INT32_MAX)) ok = false;
    }
    if (!ok) return false;
    *out = neg ? -v : v;
    return true;
}

// What one key read found: the value text, or nothing when the key is missing.
// The default text is made only when a key is missing or bad.
struct KeyRead {
    const TNY_ini_file& ini;
    const QString& section;
    const QString& key;
    QString (*make_default)();
    bool present = false;
    QString value;
    [[nodiscard]] QString read_default() const { return make_default(); }
};

void log_bad(const KeyRead& r) {
    add_log(
        QStringLiteral("Settings: [%1] %2 does not hold a value of its form; the default is used")
            .arg(r.section, r.key),
        1);
}

qint64 read_number(const KeyRead& r, Form form) {
    qint64 v = 0;
    if (r.present && parse_profile_int(r.value, &v)) return v;
    // "missing|bad": the p form's two defaults.
    const QString fallback = r.read_default();
    const QString missing = fallback.section(u'|', 0, 0);
    if (r.present) {
        log_bad(r);
        const QString bad = fallback.contains(u'|') ? fallback.section(u'|', 1, 1) : missing;
        return parse_profile_int(bad, &v) ? v : 0;
    }
    return parse_profile_int(missing, &v) ? v : 0;
}

void store(bool& field, Form form, const KeyRead& r) {
    field = read_number(r, form) != 0;
}
void store_color(TColor& field, const KeyRead& r);
// TColor is a 32-bit int too: the form tells a colour from an integer.
void store(int& field, Form form, const KeyRead& r) {
    if (form == Form::c)
        store_color(field, r);
    else
        field = static_cast<int>(read_number(r, form));
}
void store(qint64& field, Form form, const KeyRead& r) {
    field = read_number(r, form);
}
void store(QString& field, Form form, const KeyRead& r) {
    if (!r.present) {
        if (form != Form::tk) field = r.read_default();
        return;
    }
    // The enciphered form: an empty or undecipherable text reads as empty.
    field = form == Form::e ? (r.value.isEmpty() ? QString() : des_decrypt_text(r.value)) : r.value;
}
void store_color(TColor& field, const KeyRead& r) {
    if (!r.present) {
        field = text_to_color(r.read_default());
        return;
    }
    const QString v = r.value.trimmed();
    if (v.startsWith(u'#')) {
        field = gfx_html_to_color(v);
        return;
    }
    if (!text_to_color_checked(v, &field)) log_bad(r);  // field is clNone
}

QString text_of(bool v, Form) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
QString text_of(int v, Form form) {
    return form == Form::c ? color_to_text(v) : QString::number(v);
}
QString text_of(qint64 v, Form) {
    return QString::number(v);
}
QString text_of(const QString& v, Form) {
    return v;
}

struct KeyEntry {
    const char* section;
    const char* key;
    Form form;
    const char* form_name;
    const char* field;
    QString (*read_default)();
    void (*load)(TNY_dadi_config&, const KeyRead&);
    QString (*text)(const TNY_dadi_config&);
};

#define NY_ENTRY(name, sec, key, form, rdef)                                             \
    KeyEntry{sec,                                                                        \
             key,                                                                        \
             Form::form,                                                                 \
             #form,                                                                      \
             #name,                                                                      \
             [] { return QString(rdef); },                                               \
             [](TNY_dadi_config& c, const KeyRead& r) { store(c.name, Form::form, r); }, \
             [](const TNY_dadi_config& c) { return text_of(c.name, Form::form); }},
#define NY_KEY(type, name, def, sec, key, form, rdef) NY_ENTRY(name, sec, key, form, rdef)
#define NY_MORE(name, sec, key, form, rdef) NY_ENTRY(name, sec, key, form, rdef)
#define NY_FIELD(type, name, def)
const KeyEntry kKeys[] = {
#include "config/config_fields.def"
};
#undef NY_KEY
#undef NY_MORE
#undef NY_FIELD
#undef NY_ENTRY

// Opens the file for one write: false (and logged) when it exists but cannot be read, so that
// a write never replaces a file it could not read.
bool open_for_update(const QString& path, TNY_ini_file& ini) {
    const auto status = ini.load(path);
    ini.set_path(path);
    if (status == TNY_ini_file::Status::ok || status == TNY_ini_file::Status::missing) return true;
    add_log(QStringLiteral("Settings: %1 cannot be read; nothing written").arg(path), 1);
    return false;
}

// The sync goes to the syncs' thread: a click that saves a setting never waits for the disk.
void save_update(const TNY_ini_file& ini, const QString& section, const QString& key) {
    if (ini.save(TNY_ini_file::Sync::later) != TNY_ini_file::Status::ok)
        add_log(QStringLiteral("Settings: [%1] %2 could not be written to %3")
                    .arg(section, key, ini.path()),
                1);
}

}  // namespace

const std::vector<TNY_config_key_info>& config_key_catalogue() {
    static const std::vector<TNY_config_key_info> list = [] {
        std::vector<TNY_config_key_info> v;
        for (const auto& k : kKeys)
            v.push_back({QString::fromUtf8(k.section), QString::fromUtf8(k.key),
                         QString::fromUtf8(k.form_name), QString::fromUtf8(k.field),
                         std::strstr(k.key, "{uid}") != nullptr});
        return v;
    }();
    return list;
}

QString config_key_field_text(const TNY_dadi_config& config, int index) {
    return kKeys[index].text(config);
}

void take_unset_colour_defaults(TNY_dadi_config& config) {
    const TNY_ini_file empty;
    const QString none;
    for (const KeyEntry& k : kKeys) {
        if (k.form != Form::c || k.text(config) != color_to_text(0)) continue;
        const KeyRead r{empty, none, none, k.read_default, false, {}};
        if (text_to_color(r.read_default()) != 0) k.load(config, r);
    }
}

void TNY_dadi_config::LoadFromFile(const QString& user_id) {
    add_log(QStringLiteral("LoadFromFile : ") + FFilename, 3);
    TNY_ini_file ini;
    const auto status = ini.load(FFilename);
    if (status == TNY_ini_file::Status::missing) return;
    if (status != TNY_ini_file::Status::ok) {
        add_log(QStringLiteral("Settings: %1 cannot be read; the settings keep their values")
                    .arg(FFilename),
                1);
        return;
    }

    // The catalogue holds each key's texts once; a key naming the user is made per load.
    const std::vector<TNY_config_key_info>& texts = config_key_catalogue();
    QString user_key;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const KeyEntry& k = kKeys[i];
        const TNY_config_key_info& t = texts[i];
        if (t.per_user) user_key = QString(t.key).replace(QLatin1String("{uid}"), user_id);
        KeyRead r{ini, t.section, t.per_user ? user_key : t.key, k.read_default, false, {}};
        const QString* value = ini.find_value(r.section, r.key);
        r.present = value != nullptr;
        if (value) r.value = *value;
        k.load(*this, r);
    }

    // Values the reader adjusts as it goes.
    Env_no_msg_rule_box = true;
    Env_web_view_source = false;
    Env_msg_max_view_list_person = 9999;
    if (Env_auto_visible_tab_idx == -1) Env_auto_visible_tab_idx = 1;
    if (Env_main_mini_form_width > 3000 || Env_main_full_form_width > 3000) {
        Env_main_mini_form_width = Env_main_full_form_width = Env_main_left_form_width =
            default_form_width.load();
    }
    if (!Env_search_type_all) Env_search_type_all_field.clear();

    // After the last key.
    if (Env_msg_editor_url.isEmpty()) Env_msg_editor_new = false;
    Env_btn_novisible.clear();
    for (const QString& key : ini.keys(QStringLiteral("btn_no_visible")))
        Env_btn_novisible << key + u'=' + ini.read_string(QStringLiteral("btn_no_visible"), key);
    set_scale_factor_index(Env_scalefactor_idx);
    Env_skin_color = thema_skin_color();
    Env_show_addr_buttons = !Env_use_tree_btn_more;
    Env_db_encrypt = true;
    Env_auto_make_folder = false;

    // Fixed values that win over the file.
    Env_chat_draw_selected = false;
    Env_no_use_add_upgrade_main_menu = true;
    Env_use_treeview_chatlist = true;
    Env_find_org_treeview_focus = false;
    Env_use_subject_empty_text = true;
    Env_buddy_treeview_group_one_click = true;
    Env_main_viewlist_line_count = 1;
    Env_main_use_hint = false;
    Env_no_visible_popup_userinfo = true;
    Env_create_low_level_group = false;
    Env_main_viewlist_no_bottom_hint = true;
    Env_no_find_user_result_hint = true;
    Env_edit_job_state = Env_edit_field2 = Env_edit_field3 = Env_edit_field4 = Env_edit_field5 =
        Env_edit_profile = false;
    Env_chat_theme_visible = false;
    Env_download_file_yes = Env_send_file_yes = Env_use_msg_addimg = Env_user_capture =
        Env_user_change_picture = Env_user_self_picture_chg = Env_use_func_user = false;
    Env_save_user_id_show = Env_save_user_pass_show = Env_auto_login_show = true;
    Env_visible_offline_login = false;
    Env_change_login_checkbox = Env_use_usermemo = Env_viewlist_dept_use = true;
    Env_user_name_opt = QStringLiteral("10");
    Env_use_chat_same_user = Env_use_srh_name_id = true;
    Env_use_member_pass_manage = false;
    Env_use_help_btn = true;
    Env_visible_left_more_btn = false;
    Env_setup_save_button_use = true;
    Env_show_expired_user = true;
    Env_use_memo_short = true;
    // "SYSTEM_FONT" stays as it is: the window layer resolves it to the system font.

    Env_use_normal_btn_caption = Env_use_main_top_btn_caption = Env_use_main_left_btn_caption =
        Env_use_btn_caption;
    Env_adjust_treeview_node = true;
    if (!Env_use_setup_btn_caption) Env_use_btn_caption = false;
    auto_change_color(Env_skin_color);

    FC_saved_user_id = Env_userid;
    if (Env_save_user_id_show && !Env_autologin && !Env_save_user_id) FC_saved_user_id.clear();
}

QString TNY_dadi_config::ReadString(const QString& section, const QString& key,
                                    const QString& fallback) const {
    TNY_ini_file ini;
    const auto status = ini.load(FFilename);
    if (status == TNY_ini_file::Status::missing) return fallback;
    if (status != TNY_ini_file::Status::ok) return {};
    return ini.read_string(section, key, fallback);
}

int TNY_dadi_config::ReadInteger(const QString& section, const QString& key, int fallback) const {
    TNY_ini_file ini;
    const auto status = ini.load(FFilename);
    if (status == TNY_ini_file::Status::missing) return fallback;
    if (status != TNY_ini_file::Status::ok) return 0;
    if (!ini.has_key(section, key)) return fallback;
    qint64 v = 0;
    return parse_profile_int(ini.read_string(section, key), &v) ? static_cast<int>(v) : fallback;
}

void TNY_dadi_config::UpdateString(const QString& section, const QString& key,
                                   const QString& text) const {
    // The whole file is read, changed and saved again: two writers at once would each save
    // their own key only.
    static std::mutex file_lock;
    std::lock_guard g(file_lock);
    TNY_ini_file ini;
    if (!open_for_update(FFilename, ini)) return;
    // A key that holds the text already is not saved again: each save syncs the file to disk,
    // and a renewed link writes a dozen unchanged server keys on the main thread.
    if (const QString* held = ini.find_value(section, key); held && *held == text) return;
    if (!ini.write_string(section, key, text)) {
        add_log(QStringLiteral("Settings: [%1] %2 cannot be written").arg(section, key), 1);
        return;
    }
    save_update(ini, section, key);
}

void TNY_dadi_config::UpdateInteger(const QString& section, const QString& key, int value) const {
    UpdateString(section, key, QString::number(value));
}

void TNY_dadi_config::UpdateBool(const QString& section, const QString& key, bool value) const {
    UpdateString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TNY_dadi_config::ReadSectionValues(const QString& section, QStringList& list) const {
    TNY_ini_file ini;
    if (ini.load(FFilename) != TNY_ini_file::Status::ok) return;
    QStringList lines;
    for (const QString& key : ini.keys(section))
        lines << key + u'=' + ini.read_string(section, key);
    list = lines;
}
