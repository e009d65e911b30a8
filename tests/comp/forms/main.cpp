// A QApplication for the whole program (offscreen platform), two monitors side by side with
// the second one left of the primary, and geometry files in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "forms/ny_application.h"
#include "forms/ny_form.h"
#include "forms_fixture.h"

QString forms_temp_dir;

void use_two_monitors() {
    TNY_screen_layout layout;
    layout.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
    layout.monitors.push_back({{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}});
    layout.taskbar = {0, 1040, 1920, 1080};
    layout.taskbar_edge = 3;
    set_screen_layout(layout);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TNY_application app(argc, argv);
    QTemporaryDir dir;
    forms_temp_dir = dir.path();
    set_form_cache_dir(dir.path());
    use_two_monitors();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
