// A QApplication (offscreen) for the whole program; files made by the tests are private.
#include <gtest/gtest.h>

#include <QApplication>

#include "browser/web_container.h"
#include "core/folders.h"
#include "forms/ny_application.h"
#include "test_home.h"
#include "web_test_start.h"

int main(int argc, char** argv) {
    start_private_files();
    TTestHome home;
    if (!home.valid()) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    prepare_web_test_environment();  // read windows hold web views
    web_host_prepare_application();
    TNY_application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
