// A QApplication (offscreen) with the English dictionary, the skin's pictures, and the
// geometry files and the user's data in this run's temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "forms/ny_form.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    set_form_cache_dir(dir.path());
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString language = QStringLiteral("English");
    if (!load_language_dictionary(language)) return 2;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
