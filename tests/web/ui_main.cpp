// The web window tests: one QApplication (offscreen), the default skin and the English
// dictionary, and a data folder of the run's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!data.isValid()) return 2;
    const QString root = data.path() + u'/';
    QDir().mkpath(root + QStringLiteral("prog"));
    set_program_path_override(root + QStringLiteral("prog/Tandrel6"));
    set_registry_file(TRegRoot::current_user, root + QStringLiteral("registry.ini"));
    set_folder_options({});
    make_folder_tree();
    set_image_directory(QStringLiteral("default"), QStringLiteral(NY_SOURCE_DIR), root);
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString language = QStringLiteral("English");
    if (!load_language_dictionary(language)) return 3;
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    free_all_contacts_items();  // the people the tests registered
    release_skin_paths();
    set_registry_file(TRegRoot::current_user, {});
    set_program_path_override({});
    return rc;
}
