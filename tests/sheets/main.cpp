// The spreadsheet tests: offscreen, the English dictionary, the shipped form skin, the
// geometry files in a temporary folder.
#include "config/skin_paths.h"
#include "window_test_main.h"

int main(int argc, char** argv) {
    TWindowTestStart start;
    start.prepare = [](const QString&) {
        set_form_skin_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR));
        return true;
    };
    return run_window_tests(argc, argv, start);
}
