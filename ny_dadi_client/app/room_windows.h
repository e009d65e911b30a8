// Connects the chat room windows to the running program: their ways into the chat handlers
// and the room model, the NS client and the main window's work queue.
#pragma once

void install_room_window_block();
