// Work messages: internal events that any part of the client, on any thread, posts so that
// the main window handles them later on the main thread, in the same queue and order as the
// notification server's packets.
#pragma once

#include <QString>

class TNY_work_object;

inline constexpr int DATA_VELMOR_FORM_SHOW = 99997;
inline constexpr int DATA_VELMOR_RESTART_APP_WORK = 100029;
inline constexpr int DATA_VELMOR_REFRESH_SELF_IMAGE_WORK = 100024;

// True for the numbers whose record owns its object (99944, 99947, 99948, 99995, 99996).
[[nodiscard]] bool is_owning_work_message(int command);

// Posts work message command with its arguments on the notification client's receive queue
// (see ns_client()). The record owns object only for the owning numbers; any other object
// stays the poster's and must live until the handler has run. Without a notification client
// the message is dropped: an object the record would have owned is freed, a lent one is left
// alone. Any thread.
void PG_push_work_message(int command, TNY_work_object* object, const QString& user_ids = {},
                          const QString& data = {}, const QString& temp_data = {});
