// A QCoreApplication for the whole test program, so event-loop waits and queued calls work, in a
// home of the process's own.
#pragma once

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "test_home.h"

inline int run_all_tests(int argc, char** argv) {
    const TTestHome home;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
