// The message box's tests: offscreen on one full-HD monitor, with Qt WebEngine for the memo
// body. Chromium refuses its sandbox as root and paints offscreen only without the GPU.
#include "forms/web_container.h"
#include "window_test_main.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    TWindowTestStart start;
    start.before_application = [] { web_host_prepare_application(); };
    return run_window_tests(argc, argv, start);
}

// The web engine's own code (not built with the sanitizers) frees some objects through a base
// of another size and keeps some memory until exit; neither is this program's to mend.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libQt6WebEngineWidgets\nleak:libfontconfig\n";
}
