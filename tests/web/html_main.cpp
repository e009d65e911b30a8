// The web document tests: one QApplication with the web engine (offscreen, without the GPU;
// without Chromium's sandbox, which refuses to run as root), the default skin, the English
// dictionary and a data folder of the run's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "forms/web_container.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    web_host_prepare_application();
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
    release_skin_paths();
    set_registry_file(TRegRoot::current_user, {});
    set_program_path_override({});
    return rc;
}

// The web engine's own code (not built with the sanitizers) frees some objects through a base
// of another size and keeps some memory until exit; neither is this program's to mend.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libQt6WebEngineWidgets\nleak:libfontconfig\n";
}
