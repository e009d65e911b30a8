// The start of a test program that holds web views: Chromium refuses its sandbox when the tests
// run as root and paints offscreen only without the GPU, so both are switched off unless the
// caller set them. Include it in the program's main file only: it also defines the sanitizer
// options for the web engine's own code (not built with the sanitizers), which frees some
// objects through a base of another size and keeps some memory until exit.
#pragma once

#include <QtGlobal>

inline void prepare_web_test_environment() {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
}

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libQt6WebEngineWidgets\nleak:libfontconfig\n";
}
