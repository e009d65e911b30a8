// The main window's automatic login, command words, desktop notices and close, wired to the
// dispatcher, the pickers, the settings window and the chat commands.
#include "app/compose_auto_login.h"

#include <QPointer>

#include "core/text_lookup.h"
#include "dialogs/select_user.h"
#include "dispatch/dispatch_table.h"
#include "main/main_auto_login.h"
#include "main/main_close.h"
#include "main/main_events.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "messages/chat_out.h"
#include "model/contacts_item.h"
#include "ns/ns_client.h"
#include "settings_ui/setup_form.h"

void compose_auto_login(TFM_main& window, const QStringList& start_words, bool desktop_notices) {
    QPointer<TFM_main> form = &window;
    TNY_main_auto_login& auto_login = window.auto_login();
    auto_login.start_words = start_words;
    main_context().start.login_auto_check = [form](bool allow_login) {
        if (form) form->auto_login().PL_login_auto_check(allow_login);
    };
    set_dispatch_row(DATA_VELMOR_RESTART_APP_WORK, [form](TNY_message_recieved_data& record) {
        if (form) form->auto_login().PL_run_command_word(record.user_ids);
    });
    TNY_command_word_calls& words = auto_login.calls;
    words.select_user = [form](int kind, bool top_most) {
        if (form)
            PL_show_select_user_form(form, TNY_select_users_kind(kind), false, top_most, nullptr,
                                     nullptr, {}, nullptr, false, {});
    };
    words.setup = [form] {
        if (form) showmodal_setup(form, get_main_topmost(), form->visible_card() == mc_login, 0);
    };
    words.close = [form] {
        if (!form) return;
        if (form->login().calls.main_close)
            form->login().calls.main_close();
        else
            form->login().PL_program_close();
    };
    TNY_main_event_calls& events = window.events().calls;
    events.send_remote_pc = [form](int command, TNY_chat_room_item* room, const QString& user_id,
                                   const QString& data) {
        TNY_ns_packet_object* ns = ns_client();
        if (!ns || !form) return;
        TNY_contacts_item* user = room ? nullptr : find_contacts_item_of_id(user_id);
        if (!room && !user) return;
        send_remote_pc(*ns, command, room, form, true, user, data);
    };
    window.closing().calls.release_dictionary = [] { release_dictionary(); };
    if (desktop_notices) window.events().start_session_notices();
}

void release_auto_login() {
    main_context().start.login_auto_check = nullptr;
}
