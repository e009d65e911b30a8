// Work messages: internal events that any part of the client, on any thread, posts so that
// the main window handles them later on the main thread, in the same queue and order as the
// notification server's packets.
#pragma once

#include <QString>
#include <memory>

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

// Posts work message command with an object that the message keeps alive until its handler has
// run: the poster may drop its own share at once (a view's line may go before the main window
// handles the message). The handler reads the object as the record's user_obj and never frees
// it; the dispatcher releases the share once it is done with the record, also when a guard
// drops it (a message the queue refuses keeps its share until release_all_held_work_objects).
// Not for the owning numbers (the record would free the object itself): those are
// refused with a log line. Without a notification client or a queue the message is dropped.
// Any thread.
void PG_push_held_work_message(int command, std::shared_ptr<TNY_work_object> object,
                               const QString& user_ids = {}, const QString& data = {},
                               const QString& temp_data = {});
// Releases one share held for object by a posted message (null and unknown objects are
// ignored). Any thread; the dispatcher calls it after the handler.
void release_held_work_object(const TNY_work_object* object);
// How many shares the waiting messages hold (tests).
[[nodiscard]] int held_work_object_count();
// Every share released (the end of the window, tests).
void release_all_held_work_objects();
