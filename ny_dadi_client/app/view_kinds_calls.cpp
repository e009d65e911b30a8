// The list popup's calls over the read list of the query server, a person search of its own and
// the desktop's file manager.
#include "app/view_kinds_calls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

#include "core/shell_helpers.h"
#include "dispatch/memo_helpers.h"
#include "msgbox/view_kinds.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

void install_view_kinds_calls() {
    // The popup's searches only load users into the registry: no tree, no animation.
    static TNY_trees_context context;
    static TNY_person_search search(context);
    TNY_view_kinds_calls calls;
    calls.read_user_list = [](const QString& key, QStringList* list) {
        return PL_read_user_list_fetch(key, list);
    };
    calls.search_ps = [](int command, const QString& ids) {
        return search.PL_search_ps(command, false, 0, false, {}, upict_none, {}, ids);
    };
    calls.show_in_folder = [](const QString& file) { show_file_in_folder(file); };
    set_view_kinds_calls(calls);
}

bool show_file_in_folder(const QString& file) {
    // The file manager selects the file (freedesktop FileManager1); without one on the session
    // bus, the folder opens with the desktop opener. Nothing is ever run from the file itself.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    return shell_open(QFileInfo(file).absolutePath());
}
