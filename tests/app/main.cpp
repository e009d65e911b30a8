// A QApplication (offscreen) for the whole program; files made by the tests are private.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "core/folders.h"
#include "forms/web_container.h"

int main(int argc, char** argv) {
    start_private_files();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Read windows hold web views: Chromium refuses its sandbox as root and paints offscreen
    // only without the GPU.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The session-start entry and other per-user files go to Qt's test folders.
    QStandardPaths::setTestModeEnabled(true);
    web_host_prepare_application();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The web engine's own code (not built with the sanitizers) frees some objects through a base
// of another size and keeps some memory until exit; neither is this program's to mend.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libQt6WebEngineWidgets\nleak:libfontconfig\n";
}
