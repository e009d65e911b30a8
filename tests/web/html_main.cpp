// The web document tests: one QApplication with the web engine (offscreen, without the GPU;
// without Chromium's sandbox, which refuses to run as root), the default skin, the English
// dictionary and a data folder of the run's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "browser/web_container.h"
#include "web/web_test_app.h"
#include "web_test_start.h"

int main(int argc, char** argv) {
    prepare_web_test_environment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    web_host_prepare_application();
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!data.isValid()) return 2;
    const QString root = data.path() + u'/';
    if (const int failed = start_web_test_folders(root)) return failed;
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    finish_web_test_folders();
    return rc;
}
