// The application of the fuzz targets that lay out and paint widgets: a QApplication on the
// offscreen platform, made once in the temporary folder of fuzz_temp_root and never
// destroyed, so the font caches it fills stay reachable to the end as in the program.
#pragma once

#include <QApplication>

#include "fuzz_support.h"

// The font configuration library keeps its first pattern caches until exit, unreachable.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

inline void fuzz_gui_application() {
    static const bool made = [] {
        fuzz_temp_root();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        return app != nullptr;
    }();
    (void)made;
}
