// The set-up the web window test programs share: a data folder of the run's own below root,
// the default skin and the English dictionary.
#pragma once

#include <QDir>
#include <QString>

#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "platform/registry.h"

// 0 when everything is in place, else the exit code of the program.
inline int start_web_test_folders(const QString& root) {
    QDir().mkpath(root + QStringLiteral("prog"));
    set_program_path_override(root + QStringLiteral("prog/Tandrel6"));
    set_registry_file(TRegRoot::current_user, root + QStringLiteral("registry.ini"));
    set_folder_options({});
    make_folder_tree();
    set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR), root);
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString language = QStringLiteral("English");
    return load_language_dictionary(language) ? 0 : 3;
}

inline void finish_web_test_folders() {
    release_skin_paths();
    set_registry_file(TRegRoot::current_user, {});
    set_program_path_override({});
}
