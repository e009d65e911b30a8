/*
 * Runs the linked GoogleTest cases under one QApplication, after calling start_private_files.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "core/folders.h"

int main(int argc, char** argv) {
    start_private_files();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
