// Hands the chat handlers and the room model their ways into chat room windows: the window
// calls of messages/window_calls.h (a room's Fform as a TFM_chat) and the room model's window
// calls (members, badge, presence, close), and the main window's "open the room" call.
//
// Threads: main thread only.
#pragma once

void install_chat_room_windows();
