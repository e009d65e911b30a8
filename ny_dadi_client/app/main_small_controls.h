// Small controls of the main window with a decision of their own: the memo pane's person
// labels (one received person opens the profile card, more the person picker), its sender
// picture, its subject (copied on a click), and the own picture of the function bar.
//
// Threads: main thread only.
#pragma once

class QLabel;
class TFM_main;

// The memo pane's label click: sender is one of the pane's four person labels.
void LA_msg_recv_userClick(TFM_main& w, QLabel* sender);
// Wires the pane's labels and pictures; after compose_message_tab.
void install_main_small_controls(TFM_main& window);
