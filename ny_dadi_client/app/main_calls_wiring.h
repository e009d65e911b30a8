// The main window's smaller call sets joined to the parts that answer them: the buddy tree's
// view calls, the trees' wait and notice, the own-state button, the first-connect set-up, the
// login balloon, the background fetch of the link count, the message box's release after an
// error, the list views' kinds, the button bars' rebuild, the chat lists' orders, the rooms'
// question whether the NS client reconnects and the settings window's own entry and focus window.
//
// Threads: main thread only.
#pragma once

#include <QStringList>

class TFM_main;
class TNY_fetch_packet_object;

// Before the main window is made: the calls its creation already makes (the login controls,
// the start tab), answered through the main window once it exists.
void install_main_window_calls();
// After the parts are composed; release before they go.
void compose_main_calls(TFM_main& window);
void release_main_calls();

// One count read on a background fetch thread (the memo counts 25807 and 25808 are not
// started): with params a copy of them, else one parameter of seventeen "0"; new_only asks
// for new rows only. The link count (25822) goes to the local link alerts.
void PL_start_fetch_thread(int command, const QStringList* params, bool new_only);
// Its completion, on the fetch thread: the last row's "count" of a link count becomes the
// link count on the main thread (changed only for a new-rows read that differs), and the
// count buttons are refreshed (99949 "LINK"). Nothing while server alerts are kept.
void PL_fetch_count_read_data_completed(TNY_fetch_packet_object* client);
