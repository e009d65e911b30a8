// The web window tests: one QApplication (offscreen), the default skin and the English
// dictionary, and a data folder of the run's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "model/contacts_item.h"
#include "web/web_test_app.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!data.isValid()) return 2;
    const QString root = data.path() + u'/';
    if (const int failed = start_web_test_folders(root)) return failed;
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    free_all_contacts_items();  // the people the tests registered
    finish_web_test_folders();
    return rc;
}
