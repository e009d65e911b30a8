// A QCoreApplication for the whole test program, so event-loop waits and queued calls work.
#pragma once

#include <QCoreApplication>
#include <gtest/gtest.h>

inline int run_all_tests(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
