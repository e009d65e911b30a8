// Work messages that open a window because something outside the main window asked for it
// (an outside program through the notification server: compose a memo to users, open a chat
// with users, show a web memo view, open a room; a click on an alert), and the two checks after the
// first connect of a login: the start button and the file rights by network and member class.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;

// 100618: runs the function button at Env_auto_visible_tab_idx once per login (the right-hand
// pane as the settings have it first). Returns 0.
int PL_data_velmor_run_func_btn(TFM_main& w);
// 100621: file rights by network and member class. Inside the listed network files are off,
// with notice 8000650 for a member class of 8 or less; outside, a member class above 8 loses
// them with notice 8000651. Nothing without a network list or a member class. local_ips
// stands for the PC's addresses (tests); empty: the PC's own.
void PL_external_check(TFM_main& w, const QString& local_ips = {});
// 100611: the memo compose window to the known users of the "|" ids, their profiles loaded
// first; the users the person server does not know are left out.
void PL_data_velmor_show_send_msg_form(const QString& ids);
// 100612: the chat window with the users of the "|" ids, brought to the front.
void PL_data_velmor_show_blinked_chat(const QString& ids);

// 100613: the memo read window of the web-button kind for the address (http or https only)
// with the text as its key.
void PL_data_velmor_show_msg_view(const QString& url, const QString& text);

// 100615: the chat window of the room (looked up in the main, agile and open-chat lists),
// brought to the front; the main chat list is loaded in recent order first when it never was.
void PL_data_velmor_show_chat_room(TFM_main& w, const QString& room_key);

// 99951 and 100629: the room's chat window (the room looked up as above): one it has is brought
// forward flashing, else one is opened.
void PL_data_velmor_show_chat(const QString& room_key);
// 99976: the link alert of the key in the read window, unless a logout runs or a click on it is
// being handled.
void PL_data_velmor_open_link_alert(const QString& key);

// 100619 and 100620: a room notice closed (state 2) or deleted (3) in its window, told to the
// server for the line (JSON command 4685); nothing for an unknown room.
void PL_send_line_state(const QString& room_key, const QString& line_key, int state);

// Registers the rows of these and of the automatic logout (99955, the main menu's Logout);
// release takes them off.
void install_show_requests(TFM_main& window);
void release_show_requests();
