// One QApplication with Qt WebEngine for the whole program. Chromium refuses its sandbox when
// the tests run as root, so the tests run without it (the programs keep it).
#include <gtest/gtest.h>

#include <QApplication>

#include "browser/web_container.h"
#include "web_test_start.h"

int main(int argc, char** argv) {
    prepare_web_test_environment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    web_host_prepare_application();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
