// The main window's desk-phone controls: the phone bar under the buddy tree (number field,
// dial, delete, dial pad, IVR, forwarding, phone contacts, stop, today's counts), the phone
// buttons of the function bar, the call-kind filter's period, and the top phone button that
// shows the call state. The IVR, forwarding and do-not-disturb states live on the phone control
// server; the buttons mirror them by their "Tag" (1 on, 0 off), picture and tool tip.
//
// The phone control server is asked synchronously from the click (web/rest_web_calls.h); its
// reply is a JSON object whose "result" is "true" on success.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;
class TOnGraphicButton;

// Wires the controls of window and answers the phone events' calls that they serve; release
// forgets the window (before it goes).
void compose_phone_controls(TFM_main& window);
void release_phone_controls();

// The setters: state "Y" or "N" (any other text changes nothing); the balloon is skipped with
// no_balloon.
void PL_set_ivr(const QString& state, bool no_balloon);
void PL_set_fwd(const QString& state, bool no_balloon);
void PL_set_dnd(const QString& state, bool no_balloon);
// Do-not-disturb and forwarding read from the server (only with their rule on) and shown
// without balloon.
void PL_get_dnd();
void PL_get_fwd();
// The counts since date ("yyyyMMdd"; empty: today): today's go to the phone bar (and the
// filter buttons while the period is today), another period's to the filter buttons.
void PL_get_call_count(const QString& date);
// Asks the notification server for the phone's state (JSON command 4950).
void PL_check_ipt();

// The clicks, each with the button that was clicked where several share one.
void BTN_phone_ivrClick(TOnGraphicButton* button);
void BTN_phone_fwdClick(TOnGraphicButton* button);
void BTN_func_dndClick();
void BTN_phone_padClick(bool from_bar);
void BTN_phone_ctrl_callClick();
void BTN_phone_ctrl_delClick();
void BTN_phone_ctrl_contactsClick();
void BTN_phone_ctrl_stopClick();
void BTN_phone_ctrl_recvClick(TOnGraphicButton* button);
// The period combo changed to index.
void CB_phone_termChange(int index);
// A new day began: the list of today's calls and today's counters start again.
void PL_data_velmor_refresh_call_count();

// The top phone button: the function button that opens the call list; null when the bar has
// none.
[[nodiscard]] TOnGraphicButton* FC_top_phone_btn();
