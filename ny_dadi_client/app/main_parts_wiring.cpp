// The main window's behaviour reaching the wired parts.
#include "app/main_parts_wiring.h"

#include "app/chat_room_wiring.h"
#include "app/dest_list_wiring.h"
#include "app/line_handlers_wiring.h"
#include "app/main_menus_wiring.h"
#include "app/phone_wiring.h"
#include "main_window/main_parts.h"

void install_main_parts_calls() {
    TNY_main_parts_calls& c = main_parts_calls();
    c.show_chat_line_popup = PL_show_chat_line_popup;
    c.shortcut_inout_kind = PL_shortcut_inout_kind;
    // Named by its parameters: the function buttons' routine of the same name takes others.
    c.users_of_current_tree = [](TFM_main& w, TOnTreeviewWidget* tree, const QString& filter,
                                 bool org_by_server) {
        return PL_get_users_of_current_tree(w, tree, filter, org_by_server);
    };
    c.user_memo = PL_get_user_memo;
    c.contact_of_id = program_contact_of_id;
    c.add_chat_command_line = add_chat_command_line;
}
