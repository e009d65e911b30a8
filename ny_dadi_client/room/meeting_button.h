// The video-meeting button of a window that shows a room (a chat window or the main window's
// chat tab): the organisation's accounts read again, the account picker, a meeting user made
// for the quick account, then the meeting itself with its card in the room and its start page
// opened.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class TNY_chat_room_item;
class TNY_form;
struct TNY_zoom;

// The window the meeting is made from: its form (dialogs, notices, the opened page) and the
// room it still shows (null once it shows none or closes).
struct TNY_meeting_window {
    TNY_form* form = nullptr;
    std::function<TNY_chat_room_item*()> room;
    // Run just before the picker opens (the chat window keeps its Esc from closing it).
    std::function<void()> before_pick;
};

// The button: without an account notice 10000008, else the account picker under the anchor;
// the choice goes to PL_select_zoom_account.
void PL_meeting_button_click(const TNY_meeting_window& w, QWidget* anchor);
// The chosen account: "QUICK" makes a meeting user with its token first (notice 700084 unless
// that answers "TRUE"), then the meeting; a free account ("NO_USE") makes the meeting on
// itself; an account in use is left to its meeting.
void PL_select_zoom_account(const TNY_meeting_window& w, const TNY_zoom* account,
                            const QString& caption);
// The meeting's title asked, the meeting made with the token (on the account when given), its
// card sent into the room and its start page opened; notice 700084 when it fails.
void PL_make_meeting_room(const TNY_meeting_window& w, const QString& token,
                          const QString& account_id);
