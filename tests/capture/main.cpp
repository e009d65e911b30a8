// A QApplication on the offscreen platform with the dictionary library and folder of the
// build, for the whole program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "core/folders.h"
#include "core/text_lookup.h"
#include "test_home.h"

int main(int argc, char** argv) {
    start_private_files();
    TTestHome home;
    if (!home.valid()) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
