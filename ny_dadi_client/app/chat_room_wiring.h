// The calls of the chat room windows and of the chat tab that the main window and the
// program-wide services answer: the network check, the main window's flashing, the room's
// alert pop-up, the memo to a room, links clicked in an input, profile cards, the lines the
// client makes itself, vacation notices, and the tab's right pane, members pop-up and clock.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;
class TNY_chat_tab;
class TNY_chat_room_item;

// After install_room_window_block and with the main window made.
void install_chat_room_wiring(TFM_main& window);
void release_chat_room_wiring();
// The chat tab's calls, its sender's and its input line's; when the tab is composed.
void fill_chat_tab_wiring(TFM_main& window, TNY_chat_tab& tab);

// A line the client makes itself (kind "OM": the named members are offline) in the room's
// chat window and, when it shows the room, the chat tab. Nothing for no kind or no room.
void add_chat_custom_msg(TNY_chat_room_item* room, const QString& kind, const QString& user_ids);
// A line of a server's room change ("J" joined, "O" left, "CO" new owners) stamped with the
// server time, in the same places. Nothing for no kind or an unknown room.
void add_chat_command_line(const QString& room_key, const QString& kind, const QString& send_id,
                           const QString& chat_data);
