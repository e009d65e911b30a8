// The screen-capture tool: started by the client with "<window id>|<language>".
#include <QApplication>
#include <QMessageBox>

#include "capture/capture_host.h"
#include "config/prog_opt.h"
#include "core/folders.h"
#include "core/text_lookup.h"

int main(int argc, char** argv) {
    start_private_files();
    // No argument: end at once, before any window system is reached.
    if (argc < 2 || argv[1][0] == '\0') return 0;
    QApplication app(argc, argv);
    set_lang_message_handler(
        [](const QString& text) { QMessageBox::information(nullptr, QString(), text); });
    // The options file beside the programs decides where the data root lies, for the tool as
    // for the client.
    create_prog_opt();
    TNY_capture_tool_paths paths;
    paths.program_dir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QString root = get_home_db_dir(false);
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    paths.capture_dir = root + QStringLiteral("capture");
    return capture_tool_main(QCoreApplication::arguments(), paths);
}
