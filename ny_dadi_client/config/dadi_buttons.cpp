// The button object, the button list's lookups and the loading of a button INI file with the
// pictures and order keys of its buttons; the built-in buttons; the two shared lists.
#include "config/dadi_buttons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "config/button_bar_layout.h"
#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_image.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace {

const QString kComma = QStringLiteral(",");
// A button file never declares more buttons than this; a larger count is not believed.
constexpr int kMaxButtonsPerFile = 10000;

// Plain data, so the lists' destructors at exit may still reach it.
constinit TNY_remembered_buttons g_remembered{};
const QString kEquals = QStringLiteral("=");

TNY_button_picture_fetch& picture_fetch() {
    static TNY_button_picture_fetch fetch;
    return fetch;
}

QString with_slash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The option as an integer; -1 when missing or not a number.
int option_int(const QString& value) {
    bool ok = false;
    const int n = trim_text(value).toInt(&ok);
    return ok ? n : -1;
}

// A Boolean text of the button file: a number (non-zero true) or true/false in any case.
// False in *ok for anything else.
bool bool_text(const QString& text, bool* ok) {
    const QString t = trim_text(text);
    bool number = false;
    const qlonglong n = t.toLongLong(&number);
    *ok = true;
    if (number) return n != 0;
    if (ascii_equal_ci(t, QStringLiteral("true"))) return true;
    if (ascii_equal_ci(t, QStringLiteral("false"))) return false;
    *ok = false;
    return false;
}

QString null_to_empty(const QString& text) {
    return ascii_equal_ci(text, QStringLiteral("null")) ? QString() : text;
}

// A picture of the skin picture folder by name: known names through the skin table, other
// names only when they are one safe file name. Empty when there is no such file.
QString skin_picture(const QString& name) {
    QString path = skin_image(name);
    if (path.isEmpty() && is_safe_path_name(name) && !skin_dir().isEmpty())
        path = skin_dir() + name;
    if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
    // The server names pictures as a case-blind file system finds them ("ICON_001.PNG"); the
    // skin's files are in lower case.
    const QString lower = name.toLower();
    return lower != name ? skin_picture(lower) : QString();
}

int picture_width(const QString& file) {
    return file.isEmpty() ? 0 : gdi_get_image_size(file).width();
}

// The standard pictures chosen by options when a button brings none of its own.
struct standard_picture {
    const char* option;
    const char* file;
};
constexpr standard_picture kStandardPictures[] = {
    {"PROGRAM_ADDR", "icon_addr.png"},           {"PROGRAM_INOUT_BOX", "icon_inout_box.png"},
    {"PROGRAM_ALRAM_BOX", "icon_alram_box.png"}, {"PROGRAM_NOTICE", "icon_noti.png"},
    {"PROGRAM_POLL", "icon_survey.png"},         {"PROGRAM_BAND", "icon_band.png"},
    {"PROGRAM_SETUP", "icon_setting.png"},       {"PROGRAM_POSTIT", "icon_func_postit.png"},
    {"PROGRAM_NOVACNT", "icon_novacant.png"},    {"PROGRAM_WEBRTC", "icon_rtc.png"},
};

// What one load carries from button to button.
struct load_state {
    int frames = 0;
    int frame_width = 0;
    bool read_cache = true;
};

// Chooses the picture of b (Furl_opt, both picture versions set) and sets the frame count and
// frame width of the load state; returns the picture path.
QString choose_picture(const TNY_dadi_btn_object& b, bool image_read, load_state& s) {
    QString picture = b.url_option(QStringLiteral("PNG"));
    bool downloaded = false;
    bool skin = false;
    if (!picture.isEmpty()) {
        s.frame_width = option_int(b.url_option(QStringLiteral("PNG_SIZE")));
        s.frames = option_int(b.url_option(QStringLiteral("PNG_FRAME")));
        if (s.frames <= 0) s.frames = 4;
        if (image_read) {
            add_log(QStringLiteral("[TNY_dadi_btn_list.set_buttons] ") + picture, 3);
            const QString folder = with_slash(get_program_data_dir(true)) + "skin/func/";
            force_dirs(folder);
            if (b.Furl_btn_image_svr_ver != b.Furl_btn_image_ver) s.read_cache = false;
            const QString own = skin_picture(picture);
            if (!own.isEmpty()) {
                picture = own;
                skin = true;
                s.frames = 4;
                if (const int w = picture_width(own); w > 0) s.frame_width = w / 4;
            } else if (picture_fetch()) {
                QString file;
                if (picture_fetch()(picture, folder, s.read_cache, file)) {
                    const QString local = url_to_cache_file(picture, folder);
                    if (!local.isEmpty()) {
                        picture = local;
                        downloaded = true;
                    }
                }
            }
        }
    }
    if (!downloaded) {
        bool chosen = false;
        for (const standard_picture& p : kStandardPictures) {
            if (!b.url_option_on(QLatin1String(p.option))) continue;
            chosen = true;
            const QString file = skin_picture(QLatin1String(p.file));
            if (!file.isEmpty()) {
                picture = file;
                s.frames = 4;
            }
            break;
        }
        if (!chosen && !skin) {
            picture = skin_image(QStringLiteral("btn_empty_btn.png"));
            s.frames = 4;
        }
    }
    // Frames may still be 0 here (a standard option without its file, no PNG): no division.
    if (const int w = picture_width(picture); w > 0 && s.frames > 0) s.frame_width = w / s.frames;
    return picture;
}

// The picture sizes of a loaded button from the load's frame width.
void set_sizes(TNY_dadi_btn_object& b, const QString& picture, load_state& s) {
    if (b.Fbtn_kind == utfk_count) {
        if (s.frame_width < 1) s.frame_width = 30;
        b.Furl_btn_image_height = s.frame_width + 4;
        b.Furl_btn_image_size = s.frame_width + 8;
    } else if (b.Fbtn_kind == utfk_func) {
        if (s.frame_width < 1) s.frame_width = 50;
        b.Furl_btn_image_height = picture.isEmpty() ? 0 : gdi_get_image_size(picture).height();
        b.Furl_btn_image_size = s.frame_width;
    }
}

bool numbered_kind(TNY_dadi_btn_visible_kind k) {
    return k == utbvk_ok || k == utbvk_only_service || k == utbvk_ok_or_service;
}

// True when the user's button list puts the code in the service tab only.
bool user_list_makes_service(const QString& code) {
    for (const QString& line : user_button_list()) {
        if (get_token(1, line, u'|') != code) continue;
        if (get_token(3, line, u'|') == QStringLiteral("LEFT")) continue;
        return true;
    }
    return false;
}

}  // namespace

// ---- the button object

QString TNY_dadi_btn_object::url_option(const QString& key) const {
    return find_key_value(Furl_opt, key, kComma, kEquals);
}
bool TNY_dadi_btn_object::url_option_on(const QString& key) const {
    return url_option(key) == QStringLiteral("Y");
}
bool TNY_dadi_btn_object::popup_option_on(const QString& key) const {
    return find_key_value(Fpopup_url_opt, key, kComma, kEquals) == QStringLiteral("Y");
}

void set_button_picture_fetch(TNY_button_picture_fetch fetch) {
    picture_fetch() = std::move(fetch);
}

// ---- the list

TNY_dadi_btn_list::TNY_dadi_btn_list() = default;

TNY_dadi_btn_list::~TNY_dadi_btn_list() {
    clear();
    FpopupMenus.clear();
    clear_buttons();
}

void TNY_dadi_btn_list::clear() {
    // The bar keeps its buttons until it is rebuilt; they must not point at freed objects.
    for (const auto& btn : Fbuttons) btn->Object = nullptr;
    clear_object();
    TNY_remembered_buttons& r = remembered_buttons();
    const bool keep_flag = r.use_local_count;
    r = TNY_remembered_buttons{};
    r.use_local_count = keep_flag;
    FpopupMenus.clear();
    Fprogram_search = nullptr;
}

void TNY_dadi_btn_list::clear_buttons() {
    // The remembered bar buttons go with the buttons they point at.
    TNY_remembered_buttons& r = remembered_buttons();
    for (TNY_btn_bar_button** kept :
         {&r.inout_box_button, &r.svc_tab_button, &r.alram_box_button, &r.pressed_func_button})
        for (const auto& btn : Fbuttons)
            if (*kept == btn.get()) *kept = nullptr;
    Fbuttons.clear();
}

TNY_dadi_btn_object* TNY_dadi_btn_list::find_if(
    const std::function<bool(const TNY_dadi_btn_object&)>& match) const {
    return with_locked([&](const Items& items) -> TNY_dadi_btn_object* {
        for (TNY_dadi_btn_object* b : items)
            if (match(*b)) return b;
        return nullptr;
    });
}

TNY_dadi_btn_object* TNY_dadi_btn_list::get_btn_info(int Aindex) const {
    return with_locked([&](const Items& items) -> TNY_dadi_btn_object* {
        return Aindex >= 0 && Aindex < int(items.size()) ? items[size_t(Aindex)] : nullptr;
    });
}

TNY_dadi_btn_visible_kind TNY_dadi_btn_list::get_visible_kind(int Avalue) {
    return Avalue >= 0 && Avalue <= 4 ? TNY_dadi_btn_visible_kind(Avalue) : utbvk_no;
}

TNY_dadi_btn_pop_sel_opt TNY_dadi_btn_list::get_select_opt(int Avalue) {
    switch (Avalue) {
        case 1:
            return utbpso_all;
        case 2:
            return utbpso_online;
        case 3:
            return utbpso_login;
        default:
            return utbpso_none;
    }
}

TNY_dadi_btn_object* TNY_dadi_btn_list::find_button(const QString& Acode) const {
    return find_if([&](const TNY_dadi_btn_object& b) { return b.Fbtn_code == Acode; });
}

TNY_dadi_btn_object* TNY_dadi_btn_list::find_button_name(const QString& Aname) const {
    const auto c = config();
    return find_if([&](const TNY_dadi_btn_object& b) {
        return get_gbl_name(*c, b.Fcaption, QString()) == Aname;
    });
}

TNY_dadi_btn_object* TNY_dadi_btn_list::find_button_systemname(const QString& Asystemname) const {
    return find_if([&](const TNY_dadi_btn_object& b) { return b.Fbtn_system_name == Asystemname; });
}

TNY_dadi_btn_object* TNY_dadi_btn_list::find_group_button(const QString& Agrp_code,
                                                          const QString& Acode) const {
    return find_if([&](const TNY_dadi_btn_object& b) {
        return b.Fbtn_code == Acode && b.Fbtn_group_code == Agrp_code;
    });
}

void TNY_dadi_btn_list::delete_buttons(const QString& Agroup_code) {
    std::vector<TNY_dadi_btn_object*> doomed;
    with_locked([&](const Items& items) {
        for (TNY_dadi_btn_object* b : items)
            if (b->Fbtn_group_code == Agroup_code) doomed.push_back(b);
    });
    // Nothing may keep pointing at the objects about to be freed.
    auto gone = [&](const TNY_dadi_btn_object* b) {
        return std::find(doomed.begin(), doomed.end(), b) != doomed.end();
    };
    for (const auto& btn : Fbuttons)
        if (gone(btn->Object)) btn->Object = nullptr;
    std::erase_if(FpopupMenus, gone);
    if (gone(Fprogram_search)) Fprogram_search = nullptr;
    TNY_remembered_buttons& r = remembered_buttons();
    for (TNY_dadi_btn_object** p :
         {&r.mail_btn, &r.notice_btn, &r.poll_btn, &r.migration_btn, &r.addr_btn, &r.inout_box_btn,
          &r.svc_tab_btn, &r.alram_box_btn, &r.logout_btn})
        if (gone(*p)) *p = nullptr;
    delete_list(doomed);
}

void TNY_dadi_btn_list::button_sort() {
    sort([](const TNY_dadi_btn_object& a, const TNY_dadi_btn_object& b) {
        return ascii_compare_ci(a.Fbtn_order, b.Fbtn_order) < 0;
    });
}

void TNY_dadi_btn_list::UpdateString(const QString& ASection, const QString& Aident,
                                     const QString& AValue) {
    TNY_ini_file ini;
    const TNY_ini_file::Status st = ini.load(FVer_Filename);
    if (st == TNY_ini_file::Status::missing) ini.set_path(FVer_Filename);
    QString error;
    if (FVer_Filename.isEmpty())
        error = QStringLiteral("no version file");
    else if (st == TNY_ini_file::Status::unreadable)
        error = QStringLiteral("cannot read ") + FVer_Filename;
    else if (!ini.write_string(ASection, Aident, AValue))
        error = QStringLiteral("cannot write key ") + Aident;
    else if (ini.save() != TNY_ini_file::Status::ok)
        error = QStringLiteral("cannot write ") + FVer_Filename;
    if (!error.isEmpty()) add_log(QStringLiteral("[TNY_dadi_btn_list-UpdateString] ") + error, 1);
}

// Load: reads the group code and count, then each section "btn_func<n>" into a new object,
// skipping codes already present (the first group that offers a code keeps it).
void TNY_dadi_btn_list::set_buttons(TNY_dadi_func_kind Akind, bool Aclear, const QString& Aorder) {
    if (FFilename.isEmpty() || !QFileInfo(FFilename).isFile()) return;
    if (Aclear) clear();
    const auto c = config();
    TNY_ini_file ini;
    if (ini.load(FFilename) != TNY_ini_file::Status::ok) {
        // Not read is not empty: the file is kept for the next load.
        add_log(QStringLiteral("[TNY_dadi_btn_list.set_buttons] cannot read ") + FFilename, 1);
        Fsort_count = 0;
        return;
    }
    TNY_ini_file ver;
    if (ver.load(FVer_Filename) == TNY_ini_file::Status::missing) ver.set_path(FVer_Filename);
    bool ver_changed = false;
    const int start = Fsort_count;
    const QString group =
        ini.read_string(QStringLiteral("btn_group"), QStringLiteral("btn_group_code"));
    const int count = ini.read_integer(QStringLiteral("COUNT"), QStringLiteral("btn_count"), 0);
    load_state s;
    const bool func = Akind == utfk_func;
    bool stopped = false;
    if (count <= 0) QFile::remove(FFilename);
    const int last = std::min(count, kMaxButtonsPerFile);
    for (int n = 1; n <= last && !stopped; ++n) {
        const QString sec = QStringLiteral("btn_func") + QString::number(n);
        // A section the count promises but the file lacks is no button (it would be one
        // without a code).
        if (!ini.has_section(sec)) continue;
        auto rd = [&](const char* key, const QString& def = {}) {
            return ini.read_string(sec, QLatin1String(key), def);
        };
        const QString code = trim_text(rd("btn_code"));
        const bool service = user_list_makes_service(code);
        if (!group.isEmpty() && find_group_button(group, code)) continue;
        if (TNY_dadi_btn_object* other = find_button(code)) {
            if (other->Fbtn_visible_kind == utbvk_only_service ||
                other->Fbtn_visible_kind == utbvk_ok_or_service)
                other->Fbtn_noshow = true;
            continue;
        }
        bool ok_use = true, ok_msg = true;
        const bool use_svr = bool_text(rd("btn_use_svrfile", QStringLiteral("0")), &ok_use);
        const bool in_messenger = bool_text(rd("btn_in_messenger", QStringLiteral("0")), &ok_msg);
        if (!ok_use || !ok_msg) {
            add_log(QStringLiteral("[TNY_dadi_btn_list.set_buttons] not a Boolean in ") + sec +
                        QStringLiteral(" of ") + FFilename,
                    1);
            stopped = true;
            break;
        }
        auto b = std::make_unique<TNY_dadi_btn_object>(Akind);
        b->Fbtn_code = code;
        b->Fcaption = rd("btn_name");
        b->Fbtn_run_type = rd("btn_type") == QStringLiteral("1") ? utbrt_url : utbrt_exe;
        b->Fbtn_group_code = group;
        b->Fbtn_aliasname = rd("btn_aliasname");
        b->Fbtn_visible_kind =
            service ? utbvk_only_service
                    : get_visible_kind(ini.read_integer(sec, QStringLiteral("btn_visible"), 0));
        b->Flocal_path = ver.read_string(code, QStringLiteral("btn_local_path"));
        b->Fversion = ver.read_string(code, QStringLiteral("btn_local_ver"));
        b->Furl_btn_image_ver = ver.read_string(code, QStringLiteral("url_btn_image_ver"));
        b->Fbtn_delimeter = rd("btn_delimeter", kComma);
        b->Fbtn_refresh_time = ini.read_integer(sec, QStringLiteral("btn_refresh_time"), 10000);
        b->Fversion_server = rd("btn_svr_ver");
        b->Fserver_use = use_svr;
        b->Fserver_file = rd("btn_svr_file");
        b->Fserver_file_size = ini.read_integer(sec, QStringLiteral("btn_svr_filesize"), 0);
        b->Fafter_dn_run_file = rd("btn_svr_run_exe");
        b->Furl = rd("btn_url_exe");
        b->Furl_opt = rd("btn_url_exe_opt");
        b->Furl_run_opt = in_messenger ? utbro_in_messenger : utbro_none;
        b->Fpopup_caption = null_to_empty(rd("btn_popup_name"));
        b->Fpopup_select_opt =
            get_select_opt(ini.read_integer(sec, QStringLiteral("btn_select_user"), 0));
        b->Fpopup_url = null_to_empty(rd("btn_popup_url"));
        b->Fpopup_url_opt = null_to_empty(rd("btn_popup_opt"));
        b->Fcount_view_url = null_to_empty(rd("btn_url_view"));
        b->Fcount_view_url_opt = null_to_empty(rd("btn_url_view_opt"));
        b->Fbtn_system_name = b->url_option(QStringLiteral("SN"));
        b->Furl_btn_image_svr_ver = b->url_option(QStringLiteral("PNG_VER"));

        const QString order_opt = b->url_option(QStringLiteral("ORDER"));
        const int order = option_int(order_opt);
        const bool numbered = func && numbered_kind(b->Fbtn_visible_kind);
        if (numbered) {
            b->Fbtn_index = Fsort_count;
            b->Fbtn_order = Aorder + button_order_text(order < 0 ? Fsort_count + 1 : start + order);
        } else {
            b->Fbtn_order = rd("btn_order", QStringLiteral("0"));
        }
        if (ascii_equal_ci(order_opt, QStringLiteral("LAST")))
            b->Fbtn_order = QStringLiteral("9999999999");

        const QString picture = choose_picture(*b, Fimage_read, s);
        set_sizes(*b, picture, s);
        b->Furl_btn_image = picture;
        b->Furl_btn_frame_size = s.frames;
        b->Furl_btn_image_ver = b->Furl_btn_image_svr_ver;
        if (!code.isEmpty() &&
            ver.write_string(code, QStringLiteral("url_btn_image_ver"), b->Furl_btn_image_svr_ver))
            ver_changed = true;
        Push(b.release());
        if (numbered) Fsort_count = order < 0 ? Fsort_count + 1 : start + order;
    }
    if (!stopped && func && c->Env_use_logout_left_btn &&
        !find_button(QStringLiteral("TANDREL_LOGOUT"))) {
        auto b = std::make_unique<TNY_dadi_btn_object>(Akind);
        ++Fsort_count;
        b->Fbtn_index = Fsort_count;
        b->Fbtn_run_type = utbrt_exe;
        b->Fbtn_code = QStringLiteral("TANDREL_LOGOUT");
        b->Fbtn_group_code = QStringLiteral("TANDREL_PROGRAM");
        b->Fcaption = dictionary_text(21263);
        b->Fbtn_order = Aorder + button_order_text(Fsort_count);
        QString picture = skin_picture(QStringLiteral("icon_logout.png"));
        if (picture.isEmpty()) picture = skin_image(QStringLiteral("btn_empty_btn.png"));
        int fw = picture_width(picture) / 4;
        if (fw < 1) fw = 50;
        b->Furl_btn_image = picture;
        b->Furl_btn_frame_size = 4;
        b->Furl_btn_image_height = fw + 4;
        b->Furl_btn_image_size = fw;
        remembered_buttons().logout_btn = b.get();
        Push(b.release());
    }
    if (ver_changed && ver.save() != TNY_ini_file::Status::ok)
        add_log(QStringLiteral("[TNY_dadi_btn_list-UpdateString] cannot write ") + FVer_Filename,
                1);
    Fsort_count = 0;
}

// ---- built-in buttons

void TNY_dadi_btn_list::default_func_buttons() {
    struct fixed {
        const char *code, *caption, *picture;
        int index;
        const char* order;
    };
    static constexpr fixed kFixed[] = {
        {"ny_conference", "conference", "icon_006.png", 1410065404, "9999999996"},
        {"ny_todo", "todo", "icon_007.png", 1410065405, "9999999997"},
        {"ny_schedule", "schedule", "icon_008.png", 276447230, "99999999999998"},
        {"ny_project", "project", "icon_009.png", 1410065407, "99999999999999"},
    };
    for (const fixed& f : kFixed) {
        auto b = std::make_unique<TNY_dadi_btn_object>(utfk_func);
        b->Fbtn_code = b->Fbtn_group_code = QLatin1String(f.code);
        b->Fcaption = QLatin1String(f.caption);
        b->Furl_btn_image = skin_image(QLatin1String(f.picture));
        b->Furl_btn_frame_size = 4;
        b->Furl_btn_image_size = picture_width(b->Furl_btn_image) / 4;
        b->Fbtn_index = f.index;
        b->Fbtn_order = QLatin1String(f.order);
        ++Fsort_count;
        Push(b.release());
    }
    const auto c = config();
    TNY_remembered_buttons& r = remembered_buttons();
    struct rule_button {
        bool wanted;
        TNY_dadi_btn_object** remembered;
        const char *code, *picture, *option;
        int text;
    };
    const rule_button kRule[] = {
        {c->Env_use_address && c->Env_use_address_left, &r.addr_btn, "ny_addr_rule",
         "icon_addr.png", "PROGRAM_ADDR=Y", 2437},
        {c->Env_use_service_tab, &r.svc_tab_btn, "ny_svc_rule", "icon_svctab.png", "PROGRAM_SVC=Y",
         21201},
        {c->Env_use_alram_box_left && c->Env_use_main_top_link, &r.alram_box_btn,
         "ny_alram_box_rule", "icon_alram_box.png", "PROGRAM_ALRAM_BOX=Y", 2452},
        {c->Env_use_inout_box_left, &r.inout_box_btn, "ny_inout_box_rule", "icon_inout_box.png",
         "PROGRAM_INOUT_BOX=Y", 2400},
    };
    for (const rule_button& rb : kRule) {
        if (!rb.wanted || *rb.remembered) continue;
        if (TNY_dadi_btn_object* existing = find_button(QLatin1String(rb.code))) {
            *rb.remembered = existing;
            continue;
        }
        auto b = std::make_unique<TNY_dadi_btn_object>(utfk_func);
        b->Fbtn_code = QLatin1String(rb.code);
        b->Fbtn_group_code = QStringLiteral("ny_group_rule");
        b->Fcaption = dictionary_text_or(rb.text, QLatin1String(rb.code));
        b->Furl_opt = QLatin1String(rb.option);
        QString picture = skin_picture(QLatin1String(rb.picture));
        if (picture.isEmpty()) picture = skin_image(QStringLiteral("btn_empty_btn.png"));
        b->Furl_btn_image = picture;
        b->Furl_btn_frame_size = 4;
        b->Furl_btn_image_size = picture_width(picture) / 4;
        b->Fbtn_index = Fsort_count;
        QString prefix = QStringLiteral("00000");
        if (rb.remembered == &r.inout_box_btn) {
            b->Furl_btn_image_size += 1;
            if (c->Env_inout_box_left_bottom) prefix = QStringLiteral("99999");
        }
        b->Fbtn_order = prefix + button_order_text(Fsort_count);
        *rb.remembered = b.get();
        Push(b.release());
    }
}

// ---- shared state

TNY_dadi_btn_list& func_btn_list() {
    static TNY_dadi_btn_list list;
    return list;
}
TNY_dadi_btn_list& count_btn_list() {
    static TNY_dadi_btn_list list;
    return list;
}
TNY_remembered_buttons& remembered_buttons() {
    return g_remembered;
}
QStringList& user_button_list() {
    static QStringList lines;
    return lines;
}
QString& user_button_list_file() {
    static QString file;
    return file;
}

bool load_btnlist(const QString& reason) {
    add_log(QStringLiteral("[load_btnlist] Load - ") + reason, 3);
    const QString id = own_user_id();
    user_button_list_file() = is_safe_path_name(id)
                                  ? with_slash(folder_tree().user_buttons_dir) + id + ".dat"
                                  : QString();
    QFile file(user_button_list_file());
    if (user_button_list_file().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        add_log(QStringLiteral("[load_btnlist] Load - FAIL"), 3);
        return false;
    }
    add_log(QStringLiteral("[load_btnlist] Load - SUCCESS"), 3);
    QString text = ansi_or_utf8_to_text(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n')) text.chop(1);
    user_button_list() = text.isEmpty() ? QStringList() : text.split(u'\n');
    return true;
}

void set_button_ver_files(const QString& buttons_folder) {
    func_btn_list().FVer_Filename = with_slash(buttons_folder) + "nyx_btn_func.ver";
    count_btn_list().FVer_Filename = with_slash(buttons_folder) + "nyx_btn_count.ver";
    set_button_image_read();
}
void set_button_ver_files() {
    set_button_ver_files(folder_tree().buttons_dir);
}
void set_button_image_read() {
    func_btn_list().Fimage_read = true;
    count_btn_list().Fimage_read = true;
}
