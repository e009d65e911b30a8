// Small controls of the main window with a decision of their own: the memo pane's person
// labels (one received person opens the profile card, more the person picker), its sender
// picture and its subject (copied on a click); the room-notice change of the chat tab.
//
// Threads: main thread only.
#pragma once

#include <QString>

class QLabel;
class TFM_main;

// The memo pane's label click: sender is one of the pane's four person labels.
void LA_msg_recv_userClick(TFM_main& w, QLabel* sender);
// Hides the chat tab's notice bar and the transcript's notice.
void PL_close_chat_notice();
// "CHANGE_NOTICE": {"result": "100", "room_key"}: the notice of that room, when the chat tab
// shows it, is closed.
void PL_change_notice(const QString& json);
// Wires the pane's labels and pictures; after compose_message_tab.
void install_main_small_controls(TFM_main& window);
void release_main_small_controls();
