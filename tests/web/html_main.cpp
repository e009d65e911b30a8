// The web document tests: one QApplication with the web engine (offscreen, without the GPU;
// without Chromium's sandbox, which refuses to run as root), the default skin, the English
// dictionary and a data folder of the run's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "forms/web_container.h"
#include "web/web_test_app.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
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

// The web engine's own code (not built with the sanitizers) frees some objects through a base
// of another size and keeps some memory until exit; neither is this program's to mend.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libQt6WebEngineWidgets\nleak:libfontconfig\n";
}
