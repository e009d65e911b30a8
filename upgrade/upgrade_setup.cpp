// The upgrade program's command line, folders and settings.
#include "upgrade/upgrade_setup.h"

#include <QDir>
#include <QFileInfo>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/folders.h"
#include "core/path_names.h"
#include "core/token_strings.h"
#include "net/net_settings.h"

bool TNY_upgrade_args::version_is_number() const {
    if (version.isEmpty()) return false;
    for (QChar c : version)
        if (c < u'0' || c > u'9') return false;
    bool ok = false;
    version.toInt(&ok);
    return ok;
}

TNY_upgrade_args parse_upgrade_args(const QStringList& arguments) {
    TNY_upgrade_args a;
    const QString text = arguments.join(u' ');
    a.first_argument = arguments.isEmpty() ? QString() : arguments.first();
    a.run_program = get_token(2, text, u'/').trimmed();
    a.user_id = get_token(3, text, u'/').trimmed();
    a.version = get_token(4, text, u'/').trimmed();
    // The name becomes a path in the program folder: only a plain file name counts.
    a.valid = !a.run_program.isEmpty() && is_safe_path_name(a.run_program);
    if (a.run_program.isEmpty()) a.run_program = QString::fromLatin1(kDefaultClientName);
    return a;
}

QString get_exe_dir() {
    return get_program_dir(true);
}

QString get_data_dir(const QString& program) {
    const QString base = QFileInfo(program).fileName().section(u'.', 0, 0);
    if (folder_options().use_prog_home_db) {
        // The application-data folder of the client, not of this program.
        const QString appdata = QFileInfo(get_appdata_program_dir(true)).path();
        return appdata + u'/' + base + u'/';
    }
    QString dir = get_program_data_dir(true);
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

void load_program_options() {
    create_prog_opt(get_exe_dir() + QStringLiteral("nyx_prog.opt"));
}

TNY_upgrade_settings load_upgrade_settings(const QString& ini_file) {
    create_config(ini_file, &prog_opt());
    update_config([](TNY_dadi_config& c) { c.LoadFromFile(); });
    const auto c = config();
    TNY_upgrade_settings s;
    s.language_name = c->Env_language_name;
    s.font_name = c->Env_font_name;
    s.font_size = c->Env_font_size;
    // The button colours are this program's own defaults unless the file sets them.
    const QString program = QStringLiteral("program");
    if (!c->ReadString(program, QStringLiteral("btn_default_color"), {}).isEmpty() &&
        c->Env_btn_default_color != clNone)
        s.btn_default_color = c->Env_btn_default_color;
    if (!c->ReadString(program, QStringLiteral("btn_default_line_color"), {}).isEmpty() &&
        c->Env_btn_default_line_color != clNone)
        s.btn_default_line_color = c->Env_btn_default_line_color;
    s.upgrade_old_ver = c->Env_upgrade_old_ver;
    s.upgrade_after_run_program = c->Env_upgrade_after_run_program.trimmed();
    // The client learns the file server from the dispatch server; this program reads it from
    // the settings file.
    s.net.host = c->ReadString(QStringLiteral("system"), QStringLiteral("fs_ip"), {}).trimmed();
    s.net.port = c->ReadInteger(QStringLiteral("system"), QStringLiteral("fs_port"), 12534);
    s.net.connect_step_ms = 3000;
    net_options_from_config(*c, s.net);
    return s;
}
