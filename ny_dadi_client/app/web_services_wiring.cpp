// The outside web services' wiring.
#include "app/web_services_wiring.h"

#include "app/compose_ns_connection.h"
#include "config/names_search.h"
#include "config/small_lists.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "dispatch/change_handlers.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "room/chat_form_calls.h"
#include "web/emoticon_packs.h"
#include "web/web_services.h"

namespace {

const TNY_contacts_item* own_entry() {
    return find_contacts_item_of_id(own_user_id());
}

}  // namespace

void install_web_services_wiring() {
    chat_room_form_calls().zoom_create = [](const QString& title, const QString& account_id,
                                            const QString& token, QString& start, QString& join) {
        const TNY_contacts_item* self = own_entry();
        return PL_zoom_create(QStringLiteral("CREATE_MEET"), title, account_id, token,
                              self ? self->user_email : QString(), own_user_id(), start, join);
    };
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.zoom_list = [] { return &zoom_account_pool(); };
    // The pool is read again from the organisation's web server, then every account checked.
    calls.zoom_account_check = [](TOnTreeviewWidget* tree) {
        TNY_zoom_list& pool = zoom_account_pool();
        pool.Clear();
        const TNY_contacts_item* self = own_entry();
        PL_zoom_account_list(pool, self ? self->user_org_code : QString(), own_group_code());
        PL_zoom_account_check(pool);
        if (tree) tree->update();
    };
    set_view_kinds_calls(calls);
    // After login the own profile's packs are brought in line on a worker.
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.start_emoticon_download = [] {
            const TNY_contacts_item* self = own_entry();
            if (!self) return;
            PL_start_emoticon_download(self->user_emoticon,
                                       get_home_db_dir(true) + QStringLiteral("data/chat/") +
                                           own_user_id() + QStringLiteral("_fav.dat"));
        };
}

void release_web_services_wiring() {
    chat_room_form_calls().zoom_create = nullptr;
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.zoom_list = nullptr;
    calls.zoom_account_check = nullptr;
    set_view_kinds_calls(calls);
    zoom_account_pool().Clear();
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.start_emoticon_download = nullptr;
    (void)wait_emoticon_download(5000);
}
