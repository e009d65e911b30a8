// The outside web services' wiring.
#include "app/web_services_wiring.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <vector>

#include "chatlines/chat_line_data.h"
#include "config/names_search.h"
#include "config/small_lists.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dispatch/change_handlers.h"
#include "dispatch/ns_connection.h"
#include "main_window/compose_ns_connection.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "platform/context_post.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "rows/chat_file_lines.h"
#include "web/emoticon_packs.h"
#include "web/web_services.h"

namespace {

const TNY_contacts_item* own_entry() {
    return find_contacts_item_of_id(own_user_id());
}

// The groups a received emoticon line named that were not here, each fetched once a run on a
// worker; the lines waiting for a group are told when its fetch ended. Main thread only.
QHash<QString, std::vector<std::function<void()>>>& groups_waiting() {
    static QHash<QString, std::vector<std::function<void()>>> waiting;
    return waiting;
}
QSet<QString>& groups_asked() {
    static QSet<QString> asked;
    return asked;
}
QObject& fetch_context() {
    static QObject context;
    return context;
}

void fetch_emoticon_group(const QString& group, std::function<void()> arrived) {
    if (groups_asked().contains(group) && !groups_waiting().contains(group)) return;
    std::vector<std::function<void()>>& waiting = groups_waiting()[group];
    waiting.push_back(std::move(arrived));
    if (waiting.size() > 1) return;
    groups_asked().insert(group);
    QObject* context = &fetch_context();  // made here, on the main thread
    start_in_pool(nullptr, [group, context] {
        (void)PL_fetch_emoticon_group(group);
        post_to_context(context, [group] {
            for (const std::function<void()>& told : groups_waiting().take(group)) told();
        });
    });
}

}  // namespace

void install_web_services_wiring() {
    set_emoticon_group_fetcher(fetch_emoticon_group);
    chat_room_form_calls().zoom_create = [](const QString& title, const QString& account_id,
                                            const QString& token, QString& start, QString& join) {
        const TNY_contacts_item* self = own_entry();
        return PL_zoom_create(QStringLiteral("CREATE_MEET"), title, account_id, token,
                              self ? self->user_email : QString(), own_user_id(), start, join);
    };
    TNY_chat_room_form_calls& room = chat_room_form_calls();
    // The pool is read again from the organisation's web server before the picker opens.
    room.zoom_account_count = [] {
        TNY_zoom_list& pool = zoom_account_pool();
        pool.Clear();
        const TNY_contacts_item* self = own_entry();
        PL_zoom_account_list(pool, self ? self->user_org_code : QString(), own_group_code());
        return pool.Count();
    };
    room.zoom_create_user = [](const QString& token) {
        const TNY_contacts_item* self = own_entry();
        QString start, join;
        return PL_zoom_create(QStringLiteral("CREATE_USER"), {}, {}, token,
                              self ? self->user_email : QString(), own_user_id(), start, join);
    };
    // The choice is taken once the picker has closed, so the meeting's own dialog is not
    // opened from inside the picker.
    room.pick_zoom = [](TNY_form* owner, QWidget* anchor,
                        std::function<void(const TNY_zoom*, const QString&)> chosen) {
        const QPointer<TNY_form> form(owner);
        QString key, caption;
        bool picked = false;
        (void)show_view_kinds_picker(owner, utvk_zoom_list, dictionary_text(10000004),
                                     QStringLiteral("ZOOM"), {}, anchor, false, {},
                                     [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* line) {
                                         if (!line) return;
                                         key = line->Linekey;
                                         caption = line->caption;
                                         picked = true;
                                     });
        if (picked && form && chosen) chosen(zoom_account_pool().find_zoom_id(key), caption);
    };
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.zoom_list = [] { return &zoom_account_pool(); };
    // Every pooled account's token and live state; the pool itself stays, since the picker's
    // rows point at its accounts.
    calls.zoom_account_check = [](TOnTreeviewWidget* tree) {
        PL_zoom_account_check(zoom_account_pool());
        if (tree) tree->update();
    };
    set_view_kinds_calls(calls);
    // After login the own profile's packs are brought in line on a worker.
    const auto start_packs = [] {
        const TNY_contacts_item* self = own_entry();
        if (!self) return;
        PL_start_emoticon_download(self->user_emoticon,
                                   get_home_db_dir(true) + QStringLiteral("data/chat/") +
                                       own_user_id() + QStringLiteral("_fav.dat"));
    };
    // At the end of login, and again when the server says the packs changed.
    if (TNY_ns_connection* connection = ns_connection_parts().connection)
        connection->calls.start_emoticon_download = start_packs;
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.start_emoticon_download = start_packs;
}

void release_web_services_wiring() {
    set_emoticon_group_fetcher(nullptr);
    groups_waiting().clear();
    groups_asked().clear();
    TNY_chat_room_form_calls& room = chat_room_form_calls();
    room.zoom_create = nullptr;
    room.zoom_account_count = nullptr;
    room.zoom_create_user = nullptr;
    room.pick_zoom = nullptr;
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.zoom_list = nullptr;
    calls.zoom_account_check = nullptr;
    set_view_kinds_calls(calls);
    zoom_account_pool().Clear();
    if (TNY_ns_connection* connection = ns_connection_parts().connection)
        connection->calls.start_emoticon_download = nullptr;
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.start_emoticon_download = nullptr;
    (void)wait_emoticon_download(5000);
}
