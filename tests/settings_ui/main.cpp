// The settings window's tests: offscreen, the English dictionary, the geometry files and the
// settings file in a temporary folder, and a logged-in user.
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "settings_fixture.h"
#include "window_test_main.h"

QString g_settings_dir;

int main(int argc, char** argv) {
    TWindowTestStart start;
    start.prepare = [](const QString& dir) {
        g_settings_dir = dir;
        // The user's data (the memo footer among it) in this run's folder: test programs run
        // side by side.
        TNY_folder_options folders;
        folders.use_prog_home_db = true;
        set_folder_options(folders);
        set_shell_folder_override(TShellFolder::roaming_appdata, dir);
        set_own_user_id(QStringLiteral("kim01"));
        return true;
    };
    return run_window_tests(argc, argv, start);
}
