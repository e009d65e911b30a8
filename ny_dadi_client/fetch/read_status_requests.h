// Who has not read a chat line and who has read a memo: the named-SQL and fixed-record forms
// of the unread-member question, the memo read receipts, and show_chat_unread_users, which
// asks in the background and shows the answer in the view-kind picker.
//
// Threads: the request methods on the job's thread; show_chat_unread_users and its calls on
// the main thread.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "fetch/fetch_client.h"

class QObject;

// Bytes of the unread-member record (request and reply).
inline constexpr int kUnreadUserRecordSize = 272;

// 25810: the members of Froom_key that have not read line sqlParams[0]; ids in result_value.
bool get_chat_unread_list(TNY_fetch_packet_object& client);
int splite_unread_user_ids(TNY_fetch_packet_object& client, const QString& body);
// 25824: the same with the fixed record; sqlParams[1] is the command number it carries.
bool get_chat_unread_user_list(TNY_fetch_packet_object& client);
// 25816: the read receipts of memo sqlParams[0], one row per receiver.
bool get_msg_read_user_list(TNY_fetch_packet_object& client);
int splite_read_user_list(TNY_fetch_packet_object& client, const QString& body);

// What show_chat_unread_users asks of the windows; each call is skipped while unset. Main
// thread.
struct TNY_unread_users_calls {
    // Opens the view-kind picker of kind with the title and the id list at the point (x, y)
    // of parent (a zero-size marker there) and sets the picker-shown flag.
    TNY_call<void(QObject* owner, QObject* parent, int x, int y, int kind, const QString& title,
                  const QString& ids, const std::function<void(const QString&)>& picked)>
        open_view_kind_picker{"unread_users", "open_view_kind_picker"};
    // The parent is a transcript view.
    TNY_call<bool(QObject* parent)> is_transcript_view{"unread_users", "is_transcript_view"};
    // apply_unread_line_keys of that view for the room.
    TNY_call<void(QObject* view, TNY_chat_room_item* room, const QString& line_keys)>
        apply_unread_line_keys{"unread_users", "apply_unread_line_keys"};
};
void set_unread_users_calls(const TNY_unread_users_calls& calls);

// The picker kind of the unread members, and the title text.
inline constexpr int kUnreadUsersPickerKind = 9;
inline constexpr int kUnreadUsersTitleText = 500167;

// Asks (on a client of its own, as a background job runs) who has not read line_key of room
// and opens the picker at (x, y) when anyone has; when nobody has and parent is a transcript
// view, the line key goes to that view's unread marks. Nothing without a room or after an
// error. Main thread.
void show_chat_unread_users(int command, QObject* owner, QObject* parent,
                            const TNY_fetch_error_event& on_error,
                            const TNY_callback_network_error& network_error,
                            const std::function<void(const QString&)>& picked, int y, int x,
                            const QString& line_key, TNY_chat_room_item* room);

// Installs the methods of the read-status steps.
void install_read_status_requests();
