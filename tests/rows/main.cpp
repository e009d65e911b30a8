// One QApplication (offscreen) with the default skin for the whole program.
#include <gtest/gtest.h>

#include <QApplication>

#include "config/skin_paths.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                        QStringLiteral(NY_PROGRAM_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    release_skin_paths();
    return rc;
}
