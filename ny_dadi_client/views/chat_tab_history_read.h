// One history read of the chat tab's routines: what the request's after-read and completion
// steps need (the window, the room by key and list, the request and its key).
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>

#include "forms/ny_form.h"
#include "views/chat_tab.h"

struct TNY_chat_tab::HistoryRead {
    QPointer<TNY_form> form;
    TNY_chat_room_item* room = nullptr;  // compared, used only through live_room()
    QString room_key;
    TNY_chat_room_list* list = nullptr;
    int request = 0, command = 0;
    bool new_read = false, first = false, completed = false;
    QString line_key, key;
    // The room while its list still holds it; null once it is gone.
    [[nodiscard]] TNY_chat_room_item* live_room() const;
};
