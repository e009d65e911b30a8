// The main window's small memo services: the read confirmation of a received memo, its reply
// mark, the unread marks of the three memo lists kept in step, the unread view, one write on
// the query server, who has read a memo, and the catch-up of received memos the local file
// missed.
//
// The lists and views belong to the window; they are reached through TNY_memo_list_calls.
//
// Threads: main thread only, but for note_memo_link_lost.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"

class TNYChatLineInfo;

// The three memo lists of the main window.
enum TNY_memo_list { ml_received = 0, ml_sent = 1, ml_reply = 2 };

struct TNY_memo_list_calls {
    // The line of key in a list; null when the list does not hold it (or is not built).
    TNY_call<TNYChatLineInfo*(TNY_memo_list list, const QString& key)> find_line{"memo_list",
                                                                                 "find_line"};
    TNY_call<void(TNY_memo_list list)> repaint{"memo_list", "repaint"};
    // The message box, when open, marks key read in its own lists.
    TNY_call<void(const QString& key)> msgbox_sync{"memo_list", "msgbox_sync"};
    // Removes key from the unread view; false when the view does not hold it.
    TNY_call<bool(const QString& key)> delete_unread_line{"memo_list", "delete_unread_line"};
};
void set_memo_list_calls(const TNY_memo_list_calls& calls);
[[nodiscard]] TNY_memo_list_calls& memo_list_calls();

// A line with unread memos: marks it and the received list's line read, tells the server
// (4018) and the message box. Nothing for a line already read.
void PL_send_msg_confirm(TNYChatLineInfo& line);
// The reply mark of a received memo, stored with 25831; nothing for a key the received list
// does not hold.
void PL_send_msg_reply(const QString& key, const QString& type);
// Marks key read in the three lists.
void PL_msg_list_sync(const QString& key);
void PL_delete_view_unread_msg_list(const QString& key);
// One run of command on a client of its own, with the main window's error handlers.
bool PL_dml_execute_fetch(int command, const QString& key, const QString& sql,
                          const QString& value);
// Who has read memo key (25816): "<id>" BEL "<read date>" per receiver. False (list empty)
// after an error or without a list.
bool PL_read_user_list_fetch(const QString& key, QStringList* list);
// Memos that reached the servers' received box but not the local memo file (the link was cut
// while the server wrote one, or the program ended before it stored one) are stored from the
// box: its pages newest first, until a page holds a memo the file already has (at most
// kMemoCatchUpPages pages). After a lost link only a memo sent kMemoLinkLossSlackSeconds or
// more before the loss ends the read: newer ones may have come on the new link while one the
// old link lost lies on a later page. Nothing is shown; each memo is stored once by its key.
// Returns how many were stored, -1 when the box could not be read. Run after a login and a
// renewed link; a call while one runs makes that one read again once it ends.
inline constexpr int kMemoCatchUpPages = 10;
inline constexpr int kMemoLinkLossSlackSeconds = 300;
int PL_catch_up_received_memos();
// The NS link was lost now, or this login follows a run that may have ended before it stored
// what it was sent: what the server wrote lately may be gone with it. Kept until a catch-up that
// began after it has read the box. Any thread.
void note_memo_link_lost();
