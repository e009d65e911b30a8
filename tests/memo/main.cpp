// One QApplication with Qt WebEngine (the compose body is a web document), the English
// dictionary and one full-HD monitor for the whole program. Chromium refuses its sandbox as
// root, and paints offscreen only without the GPU.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "browser/web_container.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "forms/ny_form.h"
#include "test_home.h"
#include "web_test_start.h"

int main(int argc, char** argv) {
    start_private_files();
    TTestHome home;
    if (!home.valid()) return 2;
    prepare_web_test_environment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    web_host_prepare_application();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TNY_screen_layout layout;
    layout.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
    set_screen_layout(layout);
    QTemporaryDir dir;
    set_form_cache_dir(dir.path());
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString language = QStringLiteral("English");
    if (!load_language_dictionary(language)) return 2;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
