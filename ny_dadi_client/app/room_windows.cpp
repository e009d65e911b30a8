// The chat room windows' call sets as the running program fills them.
#include "app/room_windows.h"

#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_install.h"
#include "room/chat_form_open.h"
#include "views/chat_input.h"

void install_room_window_block() {
    install_chat_room_windows();
    TNY_chat_room_form_calls calls;
    calls.ns = [] { return ns_client(); };
    // The room key goes in the ids field, the text and the data after it.
    calls.push_work_message = [](int command, const QString& room_key, const QString& text,
                                 const QString& data) {
        PG_push_work_message(command, nullptr, room_key, text, data);
    };
    set_chat_room_form_calls(calls);
    // The chat tab opens open chats in their own windows.
    set_chat_form_opener([](TNY_chat_room_item* room, bool top_most) {
        return PL_show_chat_form(room, top_most, ucom_plain, nullptr, {}, {}, false, {});
    });
}
