// A QApplication for the whole program (offscreen platform) with the English dictionary loaded,
// so the controls' standard captions read as shipped.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/text_lookup.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    set_lang_library_dir(NY_LANG_LIB_DIR);
    set_language_folder(NY_SKIN_LANGUAGE_DIR);
    QString language = QStringLiteral("English");
    if (!load_language_dictionary(language)) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
