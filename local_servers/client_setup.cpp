// Prepares a client's settings for the local servers, as the client itself would keep them:
// the dispatch server at 127.0.0.1, the saved id, automatic login and the saved password of the
// demo file (enciphered by the client's own routine into the user's registry file).
//
//   demo_client_setup [--typed] <client program> <demo file> <user id> [<ds port>]
//
// Runs with the environment the client will run with (HOME and the XDG folders, so the same
// registry file). Without an options file beside the client program its data lie in the
// program's folder, so a run folder of its own holds the program. Prints the settings file.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "config/login_identity.h"
#include "config/prog_opt.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "demo_org.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // --typed: the person types the password (no automatic login), as the scripted session does.
    const bool typed = args.removeAll(QStringLiteral("--typed")) > 0;
    if (args.size() < 4 || args.size() > 5) {
        std::fprintf(stderr,
                     "usage: demo_client_setup [--typed] <client program> <demo file> <user id> "
                     "[<ds port>]\n");
        return 2;
    }
    TDemoOrg org;
    QString error;
    if (!read_demo_org(args[2], org, error)) {
        std::fprintf(stderr, "demo_client_setup: %s\n", qPrintable(error));
        return 1;
    }
    const TDemoPerson* person = org.person(args[3]);
    if (!person) {
        std::fprintf(stderr, "demo_client_setup: \"%s\" is nobody of %s\n", qPrintable(args[3]),
                     qPrintable(args[2]));
        return 1;
    }
    // The program the client's folders derive from, as the client records it at start.
    const QString program = QFileInfo(args[1]).absoluteFilePath();
    reg_set_value(TRegRoot::current_user, QString::fromUtf16(kTandrelRegKey) + get_windows_user(),
                  QStringLiteral("ExeFile"), program);
    set_program_path_override(program);
    // The account name and addresses, as the client's start reads them: the saved password
    // lies under the account's key.
    init_process_state(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const TNY_dadi_prog_opt& options = create_prog_opt();
    const QString settings = get_home_db_dir(false) + QStringLiteral("nyx_config.ini");
    create_config(settings, &options);
    const int port = args.size() == 5 ? args[4].toInt() : org.ports.value("ds");
    set_own_user_id(person->id);
    set_own_user_pass(person->password);
    update_config([&](TNY_dadi_config& c) {
        c.Env_ds_ip = QStringLiteral("127.0.0.1");
        c.Env_ds_port = port;
        c.UpdateString(QStringLiteral("system"), QStringLiteral("ds_ip"), c.Env_ds_ip);
        c.UpdateString(QStringLiteral("system"), QStringLiteral("ds_port"), QString::number(port));
        c.Env_save_user_id = c.Env_save_user_pass = true;
        c.UpdateBool(QStringLiteral("general"), QStringLiteral("save_user_id"), true);
        c.UpdateBool(QStringLiteral("general"), QStringLiteral("save_user_pass"), true);
        // The demo's people take the outside systems' alerts (the settings' alert page).
        c.Env_recv_alert = true;
        c.UpdateBool(QStringLiteral("alert"), QStringLiteral("recv_alert"), true);
        // Their alerts stay 5 s on the screen (the first choice, a second, is easily missed).
        c.Env_alert_scrolltime = 2;
        c.UpdateInteger(QStringLiteral("alert"), QStringLiteral("alertscrolltime"), 2);
        // The demo opens on the contacts tab, where its people and their presence show.
        c.Env_auto_visible_tab_idx = 0;
        c.UpdateInteger(QStringLiteral("general"), QStringLiteral("auto_visible_tab_idx"), 0);
        save_auto_login(c, !typed);
        login_check(c, true);
    });
    save_user_info(*config());
    set_own_user_pass({});
    // The main window's place as a client that ran before saved it, one of its own for each
    // demo user: two clients side by side do not open over each other. The scripted session
    // (typed) runs alone on a screen of its own and keeps the first-start place.
    make_folder_tree();
    const QString forms = folder_tree().window_cache_dir;
    const QString geometry = forms + QStringLiteral("/main_form.ini");
    if (!typed && !QFileInfo::exists(geometry) && QDir().mkpath(forms)) {
        const int slot = int(person - org.people.data()) % 3;
        TNY_ini_file ini(geometry);
        const QString section = QStringLiteral("main_form");
        // The client opens its main window 550 wide: three fit side by side on a screen of
        // 1,920.
        ini.write_integer(section, QStringLiteral("Left"), 60 + 580 * slot);
        ini.write_integer(section, QStringLiteral("Top"), 60 + 40 * slot);
        ini.write_integer(section, QStringLiteral("Width"), 550);
        ini.write_integer(section, QStringLiteral("Height"), 860);
        if (ini.save() != TNY_ini_file::Status::ok)
            std::fprintf(stderr, "demo_client_setup: %s not written\n", qPrintable(geometry));
    }
    std::printf("%s\n", qPrintable(settings));
    return 0;
}
