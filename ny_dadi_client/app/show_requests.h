// Work messages that open a window because something outside the main window asked for it
// (an outside program through the notification server: compose a memo to users, open a chat
// with users), and the start button that runs once after the first connect of a login.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;

// 100618: runs the function button at Env_auto_visible_tab_idx once per login (the right-hand
// pane as the settings have it first). Returns 0.
int PL_data_velmor_run_func_btn(TFM_main& w);
// 100611: the memo compose window to the known users of the "|" ids, their profiles loaded
// first; the users the person server does not know are left out.
void PL_data_velmor_show_send_msg_form(const QString& ids);
// 100612: the chat window with the users of the "|" ids, brought to the front.
void PL_data_velmor_show_blinked_chat(const QString& ids);

// Registers the rows of the three; release takes them off.
void install_show_requests(TFM_main& window);
void release_show_requests();
