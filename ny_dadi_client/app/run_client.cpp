// The program block: single instance, start steps, main window, message loop, end steps.
#include "app/run_client.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>
#include <utility>
#include <vector>

#include "addons/keyboard_hook.h"
#include "app/client_start.h"
#include "app/client_window.h"
#include "app/fetch_wiring.h"
#include "app/heap_trim.h"
#include "app/single_instance.h"
#include "app/stop_signal.h"
#include "browser/web_container.h"
#include "core/folders.h"
#include "core/idle_time.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "forms/ny_application.h"
#include "localdb/link_alert_store.h"
#include "main/main_form.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "ns/ns_client.h"

namespace {

QStringList g_start_words;

// The in-process stand-in of the keyboard hook: every key and button press of the program
// counts as input for the idle time.
class TInputWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::Wheel:
                note_user_input();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QString running_program_path() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString registry_user_key() {
    return QString::fromUtf16(kTandrelRegKey) + get_windows_user().trimmed();
}

}  // namespace

const QStringList& client_start_words() {
    return g_start_words;
}

void use_skin_fonts(const QString& program_dir) {
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE")) return;
    const QString file = QDir(program_dir).filePath(QStringLiteral("skin/default/fonts.conf"));
    if (QFileInfo::exists(file)) qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
}

int run_client(int argc, char** argv, const TNY_client_run_options& options) {
    heap_use_one_arena();
    start_private_files();
    const QString program_path =
        options.program_path.isEmpty() ? running_program_path() : options.program_path;
    set_program_path_override(program_path);
    use_skin_fonts(QFileInfo(program_path).absolutePath());
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);

    TNY_start_log start_log;
    const QStringList log_folders{get_program_dir(true), get_program_data_dir(true)};
    const QString handle_name = program_path + QStringLiteral("_handle");
    const qint64 stored_handle =
        reg_get_value(TRegRoot::current_user, registry_user_key(), handle_name, true)
            .toString()
            .toLongLong();

    TNY_single_instance instance(program_path, options.instance_dir);
    if (const QString note = instance_runtime_dir_note(); !note.isEmpty())
        start_log.add(QStringLiteral("[start] runtime folder: ") + note);
    // A restart starts while the copy that asked for it still ends.
    const bool restart = words.contains(QStringLiteral("RESTART"));
    const bool first = instance.acquire(restart ? 10000 : 0);
    start_log.add(QStringLiteral("[start] mutex_name= %1, mutax handle=%2, exist_handle=%3")
                      .arg(instance.name())
                      .arg(instance.lock_handle())
                      .arg(qint64(quint32(stored_handle))));
    if (!first) {
        const bool handed = instance.hand_over(words);
        start_log.add(QStringLiteral("[start] ERROR_ALREADY_EXISTS."));
        start_log.save(log_folders);
        return handed ? 0 : 1;
    }
    g_start_words = words;
    start_log.add(QStringLiteral("[start] Application run."));

    // The memo windows' web views share the program's graphics context.
    web_host_prepare_application();
    TNY_application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TANDREL"));
    QApplication::setApplicationDisplayName(QStringLiteral("TANDREL"));
    QApplication::setQuitOnLastWindowClosed(false);
    auto* input_watch = new TInputWatch(&app);
    app.installEventFilter(input_watch);
    install_client_process_calls();

    // Listening from here, a second start waits in the socket's backlog instead of failing
    // while this copy makes its objects; what arrives before the window waits for it.
    TFM_main* main_window = nullptr;
    std::vector<std::pair<bool, QString>> early;  // (show, text)
    auto deliver = [&main_window](bool show, const QString& text) {
        show ? main_window->PL_show_main() : main_window->PL_copy_data(text);
    };
    auto arrive = [&](bool show, const QString& text) {
        if (main_window)
            deliver(show, text);
        else
            early.emplace_back(show, text);
    };
    instance.listen([&] { arrive(true, {}); }, [&](const QString& text) { arrive(false, text); });
    // The capture tool answers the window that started it.
    instance.set_copy_data_handler([&main_window](std::uint64_t window, std::uint32_t,
                                                  const QByteArray& data, std::int64_t pid) {
        if (main_window) main_window->PL_recv_copydata(window, data, pid);
    });
    int result = 0;
    {
        // Freed memory goes back to the system while the session runs, off the window thread.
        const TNY_heap_trimmer heap_trimmer;
        TNY_start_steps steps(client_start_steps());
        steps.start();
        install_keyboard_hook();  // before the main window, for the whole loop
        std::unique_ptr<TFM_main> window = make_client_window(words, true);
        window->show();
        window->repaint();
        reg_set_value(TRegRoot::current_user, registry_user_key(), handle_name,
                      QString::number(qulonglong(window->winId())));
        reg_set_value(TRegRoot::current_user, registry_user_key(), QStringLiteral("ExeFile"),
                      program_path);
        start_log.add(QStringLiteral("[start-set key value] %1=%2")
                          .arg(handle_name)
                          .arg(qulonglong(window->winId())));
        start_log.save(log_folders);
        main_window = window.get();
        // The system's stop request ends the program as the tray's Exit does.
        const TNY_stop_signal_watch stop_watch([&main_window] {
            if (main_window) main_window->menus().PM_main_closeClick();
        });
        install_fetch_account_notice(main_window);  // a job for another user asks to log in
        // A failed link-folder deletion is told through the tray balloon.
        QPointer<QSystemTrayIcon> tray = window->TRAY_velmor;
        install_link_alert_hooks([tray](const QString& text, const QString& caption, int ms) {
            if (tray) tray->showMessage(caption, text, QSystemTrayIcon::Information, ms);
        });
        for (const auto& [show, text] : early) deliver(show, text);
        early.clear();
        if (options.on_shown) options.on_shown(*window);
        result = app.exec();
        uninstall_keyboard_hook();
        // The NS workers push into the queues and call the handlers that go below: the link
        // ends and they are joined first, also when the loop ended without the window's close.
        if (TNY_ns_packet_object* ns = ns_client()) ns->end_link();
        app.removeEventFilter(input_watch);
        main_window = nullptr;
        release_fetch_account_notice();
        release_client_window(window);
        steps.end();
    }
    start_log.save(log_folders);
    return result;
}
