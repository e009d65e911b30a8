// The start of a program of the assembled client's tests: files made by the tests are private,
// a home of its own, one application for the whole program (the read windows hold web views)
// on the window platform asked for.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "browser/web_container.h"
#include "core/folders.h"
#include "forms/ny_application.h"
#include "test_home.h"
#include "web_test_start.h"

inline int run_app_tests(int argc, char** argv, const char* platform = "offscreen") {
    start_private_files();
    TTestHome home;
    if (!home.valid()) return 2;
    qputenv("QT_QPA_PLATFORM", platform);
    prepare_web_test_environment();
    web_host_prepare_application();
    TNY_application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
