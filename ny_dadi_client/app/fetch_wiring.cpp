// The query client's hooks into the running program.
#include "app/fetch_wiring.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "config/prog_opt.h"
#include "fetch/fetch_client.h"
#include "fetch/fetch_list_state.h"
#include "web/hint_windows.h"

void install_fetch_db_kind() {
    set_server_db_kind(server_db_kind_from_option(prog_opt().server_db_kind()));
}

void install_fetch_account_notice(QWidget* main_window) {
    QPointer<QWidget> window = main_window;
    set_fetch_account_notice([window](const QString& text, const QString& title, int ms) {
        // Raised on the job's thread: the balloon is a window of the main thread, and the
        // window pointer is read there only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, text, title, ms] {
                if (window) display_hint(window, text, title, ms, {});
            },
            Qt::QueuedConnection);
    });
}

void release_fetch_account_notice() {
    set_fetch_account_notice({});
}
