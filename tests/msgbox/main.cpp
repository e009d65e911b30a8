// A QApplication (offscreen) on one full-HD monitor, for the whole program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "core/folders.h"
#include "forms/form_helpers.h"

int main(int argc, char** argv) {
    start_private_files();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TNY_screen_layout layout;
    layout.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
    set_screen_layout(layout);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
