// A QApplication (offscreen) for the whole program; files made by the tests are private.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "core/folders.h"

int main(int argc, char** argv) {
    start_private_files();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session-start entry and other per-user files go to Qt's test folders.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
