#pragma once

// Waits as QTest's QTRY_ macros do, with GoogleTest's assertions: QTest's own report to a test
// log that GoogleTest never reads, so a test using them passed whatever the wait found.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "qt_print.h"

#define NY_TRY_VERIFY_WITH_TIMEOUT(expr, ms)                             \
    do {                                                                 \
        QElapsedTimer ny_waited_;                                        \
        ny_waited_.start();                                              \
        while (!(expr) && ny_waited_.elapsed() < (ms)) QTest::qWait(10); \
        ASSERT_TRUE(expr) << #expr;                                      \
    } while (false)
#define NY_TRY_VERIFY(expr) NY_TRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define NY_TRY_COMPARE_WITH_TIMEOUT(actual, expected, ms)                                  \
    do {                                                                                   \
        QElapsedTimer ny_waited_;                                                          \
        ny_waited_.start();                                                                \
        while (!((actual) == (expected)) && ny_waited_.elapsed() < (ms)) QTest::qWait(10); \
        ASSERT_EQ(actual, expected);                                                       \
    } while (false)
#define NY_TRY_COMPARE(actual, expected) NY_TRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
