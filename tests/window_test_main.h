// The start of a window test program: the offscreen platform (or the one asked for), a home of its
// own, test paths, one QApplication that outlives every window, one full-HD monitor, the geometry
// files in this run's temporary folder, the screenshot folder and, where the program is built with
// the dictionary folders, the English dictionary. prepare runs before the tests with that temporary
// folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "core/folders.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "forms/ny_form.h"
#include "test_home.h"

struct TWindowTestStart {
    // Runs before the QApplication is made (a browser host prepares the application there).
    std::function<void()> before_application;
    std::function<bool(const QString& dir)> prepare;
    // The window platform: a real X display for the tests that read what the window manager
    // sees.
    QByteArray platform = "offscreen";
};

inline int run_window_tests(int argc, char** argv, const TWindowTestStart& start = {}) {
    start_private_files();
    TTestHome home;
    if (!home.valid()) return 2;
    qputenv("QT_QPA_PLATFORM", start.platform);
    if (start.before_application) start.before_application();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TNY_screen_layout layout;
    layout.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
    set_screen_layout(layout);
    QTemporaryDir dir;
    set_form_cache_dir(dir.path());
#ifdef NY_SCREENS_DIR
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
#endif
#ifdef NY_LANG_LIB_DIR
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString language = QStringLiteral("English");
    if (!load_language_dictionary(language)) return 2;
#endif
    if (start.prepare && !start.prepare(dir.path())) return 2;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
