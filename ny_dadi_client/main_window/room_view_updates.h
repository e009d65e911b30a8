// What the notification server's room commands change in the windows that show the room: the
// reactions of a line and the auto-translate menu caption of a chat window.
//
// Threads: main thread only.
#pragma once

// Fills the room commands' window calls; release takes them off.
void install_room_view_updates();
void release_room_view_updates();
