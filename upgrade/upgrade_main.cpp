// Tandrel6_upgrade: started by the client with " /<client program>/<user id>/<version>".
#include <QApplication>
#include <QMessageBox>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "upgrade/upgrade_form.h"
#include "upgrade/upgrade_setup.h"
#include "upgrade/upgrade_work.h"

int main(int argc, char** argv) {
    start_private_files();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("NY talk upgrade"));
    set_lang_message_handler([](const QString& text) {
        QMessageBox::warning(nullptr, QStringLiteral("Tandrel6_upgrade"), text);
    });
    const TNY_upgrade_args args = parse_upgrade_args(app.arguments().mid(1));
    // The language comes from the client's settings, which need the options first.
    load_program_options();
    QString language =
        load_upgrade_settings(get_data_dir(args.run_program) + QStringLiteral("nyx_config.ini"))
            .language_name;
    if (!start_language_dictionary(language)) return 1;
    int code = 0;
    {
        TFM_main form(args);
        form.show();
        code = app.exec();
    }
    release_dictionary();
    return code;
}
