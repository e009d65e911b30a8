// The program options: installation-wide switches in "nyx_prog.opt" beside the program,
// section "option", read once at start before any user setting. The client never writes the
// file.
//
// Two defaults apply: the initial value (no file at all) and the read default (the file is
// there but the key is missing); they differ for several keys. A file that cannot be read
// counts as present with no keys, as the profile reader would see it, and is logged once.
//
// The section "security" holds installation values of the built-in keys (name=value); they
// are kept here for the key settings, never logged and never shown.
//
// One global instance, made by create_prog_opt on the main thread before other threads start;
// after that it never changes and any thread reads it without a lock.
#pragma once

#include <QHash>
#include <QString>

class TNY_dadi_prog_opt {
public:
    // Keeps the file name, sets the initial values and loads the file.
    explicit TNY_dadi_prog_opt(const QString& file_name);

    // The initial values (no file).
    void initialize_option();
    // Reads the file when it exists (every key with its read default); else sets FNoFile.
    void LoadFromFile();

    // Server database kind for the query client: 4 Oracle (wins), 2 MS SQL, else 1.
    [[nodiscard]] int server_db_kind() const;
    // Profile-card picture size in design pixels: the option, or 100 when it is 0 or less;
    // the height's fallback is 100 / 6 * 7 when the card shows the department line.
    [[nodiscard]] int picture_width_or_default() const;
    [[nodiscard]] int picture_height_or_default(bool shows_department) const;

    // A value of the section "security" (key compared without regard to ASCII case), or
    // fallback. Secret: never log what this returns.
    [[nodiscard]] QString security_value(const QString& key, const QString& fallback = {}) const;
    [[nodiscard]] bool has_security_value(const QString& key) const;

    QString FFilename;
    bool FNoFile = false;
    bool opt_use_prog_download_document = false;
    bool opt_use_default_download = false;
    qint32 opt_picture_width = 0;
    qint32 opt_picture_height = 0;
    bool opt_use_prog_document = true;
    bool opt_use_prog_home_db = false;
    bool opt_use_mssql = false;
    bool opt_use_oracle = false;
    bool opt_use_message_cache = true;
    bool opt_save_message_data = false;
    bool opt_no_use_cs_hint = false;
    bool opt_is_out_user = false;
    bool opt_use_nat = false;
    bool opt_use_remote = false;
    bool opt_auto_hangule_mode = false;
    bool opt_no_visible_top_contacts = false;
    bool opt_no_visible_left_menu = false;
    bool opt_no_alram = false;
    QString opt_cs_chg_login_url;
    QString opt_cs_chg_login_url_opt;
    QString opt_cs_retry_login_url;
    QString opt_cs_retry_login_url_opt;
    QString opt_rs_kind;
    bool opt_delete_server_message_term = false;

private:
    QHash<QString, QString> security_;  // lower-cased key -> value
};

// The options file's path: the program folder + "nyx_prog.opt".
[[nodiscard]] QString prog_opt_file_path();

// Makes the global instance from file_name (prog_opt_file_path() when empty), publishes it and
// hands what decides the folders to the folder routines (core/folders.h). Main thread, at
// start; a second call replaces the instance (tests), earlier ones stay valid until exit.
const TNY_dadi_prog_opt& create_prog_opt(const QString& file_name = {});
// The global instance; an instance with no file when create_prog_opt was never called.
[[nodiscard]] const TNY_dadi_prog_opt& prog_opt();

// The fallback download folder the options choose: the Downloads folder
// ("use_default_download"), else the Documents folder + download_name
// ("use_prog_download_document"), else the program data folder (of the running program) +
// download_name. No trailing "/"; not created. A download_name that is not a safe name is
// replaced by "downloads".
[[nodiscard]] QString prog_opt_download_dir(const QString& download_name);
