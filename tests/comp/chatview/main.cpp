// One QApplication (offscreen) with a single 1920 x 1080 monitor for the whole program.
#include <gtest/gtest.h>

#include <QApplication>

#include "forms/form_helpers.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TNY_screen_layout layout;
    layout.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
    set_screen_layout(layout);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
