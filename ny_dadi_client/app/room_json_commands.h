// The common JSON commands that change open rooms, agile rooms and the buddy tree, as the main
// window answers them: an open room created or joined, its owners, title and description
// changed, the agile rooms' events, and contacts added on the server; and the chat tab's
// conference button, which makes a meeting for the shown room on the REST server.
//
// Threads: main thread only.
#pragma once

class TFM_main;

// With the chat tab composed; release before the tab goes.
void install_room_json_commands(TFM_main& window);
void release_room_json_commands();
