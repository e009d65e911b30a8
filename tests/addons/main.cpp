// A QApplication (offscreen) with the English dictionary, the notice windows, the settings and
// the geometry files in a temporary folder, and a logged-in user, for the whole program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "addons_fixture.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "test_home.h"
#include "web/hint_windows.h"

// Sets up the process-wide state the tests read, runs them and returns their result as the exit
// code. Folders, language, skin and the own user id are set before the hint windows start, and
// those windows are freed after the tests, while the application object still exists. The
// temporary folder's path is kept in a global so that tests can put files under it.
QString g_addons_dir;

int main(int argc, char** argv) {
    start_private_files();
    TTestHome home;
    if (!home.valid()) return 2;
    // Qt picks its platform while the application object is built, so the name must be in the
    // environment first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Tests close their last window many times; Qt would otherwise ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    TNY_screen_layout layout;
    layout.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
    set_screen_layout(layout);
    QTemporaryDir dir;
    g_addons_dir = dir.path();
    TNY_folder_options folders;
    folders.use_prog_home_db = true;
    set_folder_options(folders);
    set_shell_folder_override(TShellFolder::roaming_appdata, dir.path());
    set_form_cache_dir(dir.path());
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString language = QStringLiteral("English");
    if (!load_language_dictionary(language)) return 2;
    set_own_user_id(QStringLiteral("kim01"));
    set_form_skin_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR));
    set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR), dir.path());
    start_hint_windows();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    free_hint_windows();
    return result;
}
