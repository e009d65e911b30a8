// The common JSON commands that change open rooms, agile rooms and the buddy tree, as the main
// window answers them: an open room created or joined, its owners, title and description
// changed, the agile rooms' events, contacts added on the server or shared by another user;
// and the chat tab's
// conference button, which makes a meeting for the shown room on the REST server.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "core/call_slot.h"

class TFM_main;

struct TNY_room_command_calls {
    // The offer of a contact group another user shared: group name, message, group id, the
    // sender's display name and id.
    TNY_call<void(const QString& group_name, const QString& message, const QString& group_id,
                  const QString& sender_name, const QString& sender_id)>
        show_recv_contacts{"room_commands", "show_recv_contacts"};
};
[[nodiscard]] TNY_room_command_calls& room_command_calls();

// With the chat tab composed; release before the tab goes.
void install_room_json_commands(TFM_main& window);
void release_room_json_commands();
