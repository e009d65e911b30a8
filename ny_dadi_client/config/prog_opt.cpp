// The program options file and its global instance.
#include "config/prog_opt.h"

#include <QFileInfo>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "config/ini_file.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"

namespace {

const QString kSection = QStringLiteral("option");

std::mutex g_lock;
std::vector<std::unique_ptr<TNY_dadi_prog_opt>> g_made;  // kept to exit: readers hold references
std::atomic<const TNY_dadi_prog_opt*> g_current{nullptr};

QString ascii_lower(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return out;
}

}  // namespace

TNY_dadi_prog_opt::TNY_dadi_prog_opt(const QString& file_name) : FFilename(file_name) {
    FNoFile = false;
    initialize_option();
    LoadFromFile();
}

void TNY_dadi_prog_opt::initialize_option() {
    opt_use_prog_download_document = false;
    opt_use_default_download = false;
    opt_picture_width = 0;
    opt_picture_height = 0;
    opt_use_prog_document = true;
    opt_use_prog_home_db = false;
    opt_use_mssql = false;
    opt_use_oracle = false;
    opt_use_message_cache = true;
    opt_save_message_data = false;
    opt_no_use_cs_hint = false;
    opt_is_out_user = false;
    opt_use_nat = false;
    opt_use_remote = false;
    opt_auto_hangule_mode = false;
    opt_no_visible_top_contacts = false;
    opt_no_visible_left_menu = false;
    opt_no_alram = false;
    opt_cs_chg_login_url.clear();
    opt_cs_chg_login_url_opt.clear();
    opt_cs_retry_login_url.clear();
    opt_cs_retry_login_url_opt.clear();
    opt_rs_kind.clear();
    opt_delete_server_message_term = false;
    security_.clear();
}

void TNY_dadi_prog_opt::LoadFromFile() {
    TNY_ini_file ini;
    switch (ini.load(FFilename)) {
        case TNY_ini_file::Status::missing:
            FNoFile = true;
            return;
        case TNY_ini_file::Status::unreadable:
            // The file is there, so the profile reader would answer every key with its
            // read default: the empty ini below does the same.
            add_log(QStringLiteral("[prog_opt] cannot read ") + FFilename +
                        QStringLiteral(", using the defaults"),
                    1);
            break;
        default:
            if (ini.had_nul()) add_log(QStringLiteral("[prog_opt] damaged file ") + FFilename, 1);
            break;
    }
    opt_use_prog_download_document =
        ini.read_bool(kSection, QStringLiteral("use_prog_download_document"), false);
    opt_use_default_download =
        ini.read_bool(kSection, QStringLiteral("use_default_download"), false);
    opt_picture_width = ini.read_integer(kSection, QStringLiteral("picture_width"), 0);
    opt_picture_height = ini.read_integer(kSection, QStringLiteral("picture_height"), 0);
    opt_use_prog_document = ini.read_bool(kSection, QStringLiteral("use_prog_document"), true);
    opt_use_prog_home_db = ini.read_bool(kSection, QStringLiteral("use_prog_home_db"), false);
    opt_use_oracle = ini.read_bool(kSection, QStringLiteral("use_oracle"), false);
    opt_use_mssql = ini.read_bool(kSection, QStringLiteral("use_mssql"), false);
    opt_no_visible_top_contacts =
        ini.read_bool(kSection, QStringLiteral("no_visible_top_contacts"), false);
    opt_use_message_cache = ini.read_bool(kSection, QStringLiteral("use_message_cache"), false);
    opt_save_message_data = ini.read_bool(kSection, QStringLiteral("save_message_data"), true);
    opt_no_use_cs_hint = ini.read_bool(kSection, QStringLiteral("no_use_cs_hint"), true);
    opt_is_out_user = ini.read_bool(kSection, QStringLiteral("is_out_user"), false);
    opt_use_nat = ini.read_bool(kSection, QStringLiteral("use_nat"), false);
    opt_use_remote = ini.read_bool(kSection, QStringLiteral("use_remote"), false);
    opt_auto_hangule_mode = ini.read_bool(kSection, QStringLiteral("auto_hangule_mode"), false);
    opt_no_visible_left_menu =
        ini.read_bool(kSection, QStringLiteral("no_visible_left_menu"), true);
    opt_no_alram = ini.read_bool(kSection, QStringLiteral("no_alram"), false);
    opt_cs_chg_login_url = ini.read_string(kSection, QStringLiteral("cs_chg_login_url"));
    opt_cs_chg_login_url_opt = ini.read_string(kSection, QStringLiteral("cs_chg_login_url_opt"));
    opt_cs_retry_login_url = ini.read_string(kSection, QStringLiteral("cs_retry_login_url"));
    opt_cs_retry_login_url_opt =
        ini.read_string(kSection, QStringLiteral("cs_retry_login_url_opt"));
    opt_rs_kind = ini.read_string(kSection, QStringLiteral("rs_kind"));
    opt_delete_server_message_term =
        ini.read_bool(kSection, QStringLiteral("delete_server_message_term"), true);

    const QString security = QStringLiteral("security");
    for (const QString& key : ini.keys(security))
        security_.insert(ascii_lower(key), ini.read_string(security, key));
}

int TNY_dadi_prog_opt::server_db_kind() const {
    if (opt_use_oracle) return 4;
    if (opt_use_mssql) return 2;
    return 1;
}

int TNY_dadi_prog_opt::picture_width_or_default() const {
    return opt_picture_width > 0 ? opt_picture_width : 100;
}

int TNY_dadi_prog_opt::picture_height_or_default(bool shows_department) const {
    if (opt_picture_height > 0) return opt_picture_height;
    return shows_department ? 100 / 6 * 7 : 100;
}

QString TNY_dadi_prog_opt::security_value(const QString& key, const QString& fallback) const {
    return security_.value(ascii_lower(key), fallback);
}

bool TNY_dadi_prog_opt::has_security_value(const QString& key) const {
    return security_.contains(ascii_lower(key));
}

QString prog_opt_file_path() {
    return get_program_dir(true) + QStringLiteral("nyx_prog.opt");
}

const TNY_dadi_prog_opt& create_prog_opt(const QString& file_name) {
    auto made =
        std::make_unique<TNY_dadi_prog_opt>(file_name.isEmpty() ? prog_opt_file_path() : file_name);
    const TNY_dadi_prog_opt* p = made.get();
    {
        std::lock_guard g(g_lock);
        g_made.push_back(std::move(made));
    }
    g_current.store(p, std::memory_order_release);
    TNY_folder_options folders;
    folders.no_file = p->FNoFile;
    folders.use_prog_document = p->opt_use_prog_document;
    folders.use_prog_home_db = p->opt_use_prog_home_db;
    set_folder_options(folders);
    return *p;
}

const TNY_dadi_prog_opt& prog_opt() {
    if (const TNY_dadi_prog_opt* p = g_current.load(std::memory_order_acquire)) return *p;
    // Never created: behave as an installation without an options file.
    static const TNY_dadi_prog_opt no_file{QString()};
    return no_file;
}

QString prog_opt_download_dir(const QString& download_name) {
    const TNY_dadi_prog_opt& o = prog_opt();
    const QString name =
        is_safe_path_name(download_name) ? download_name : QStringLiteral("downloads");
    if (o.opt_use_default_download) return get_downloads_dir(true);
    if (o.opt_use_prog_download_document) return get_documents_dir(false) + name;
    return get_program_data_dir(true) + name;
}
