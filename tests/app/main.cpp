// A QApplication (offscreen) for the whole program; files made by the tests are private.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "core/folders.h"
#include "forms/web_container.h"
#include "web_test_start.h"

int main(int argc, char** argv) {
    start_private_files();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    prepare_web_test_environment();  // read windows hold web views
    // The session-start entry and other per-user files go to Qt's test folders.
    QStandardPaths::setTestModeEnabled(true);
    web_host_prepare_application();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
