// The link-alert store's hooks as the running client installs them: folders into the alert
// list of the menus, failure notices into the balloon, both handed to the main thread.
#include <QCoreApplication>
#include <QThread>

#include "config/alert_groups.h"
#include "localdb/link_alert_store.h"

namespace {

// Runs fn on the main thread: at once when already there, else queued behind the current
// events; dropped when no application runs (tests without one, the end of the process).
void on_main_thread(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

}  // namespace

void install_link_alert_hooks(TNY_link_notice balloon) {
    set_link_group_registrar([](const QString& group_id, const QString& group_name) {
        on_main_thread([group_id, group_name] {
            alert_list().add_alert(group_id, group_name, false, {}, 0, {});
        });
    });
    if (!balloon) {
        set_link_notice({});
        return;
    }
    set_link_notice([balloon](const QString& text, const QString& caption, int ms) {
        on_main_thread([balloon, text, caption, ms] { balloon(text, caption, ms); });
    });
}
