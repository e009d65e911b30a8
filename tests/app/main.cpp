// A QApplication (offscreen) for the whole program; files made by the tests are private.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/folders.h"

int main(int argc, char** argv) {
    start_private_files();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
