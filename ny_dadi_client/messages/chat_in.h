// Incoming chat lines over the NS connection: recieved_sb_chat_data turns a received 5003
// record into changes of the chat model and of the open windows (rooms found or created,
// lines stored, read receipts, nudges, deletions, titles, remote-PC requests, alerts), and
// recieved_sb_chat_user_change does the same for a 5010 membership change.
//
// Both run on the main thread, called by the dispatcher with the queued packet. A handler that
// waits with the event loop running (the remote-PC pause) holds its room: a record of the
// same room that the loop delivers meanwhile is kept and handled, in arrival order, right
// after the waiting handler ends (its alert flags then go to the deferred_record call).
#pragma once

#include <QString>

#include "core/info_records.h"

class TNY_ns_packet_object;
class TNY_dadi_buffer;
class TNY_chat_room_item;

// The record with its alert flags. Aroom_item receives the room at the end of the line path
// (possibly null there); every other path leaves it as the caller set it. APanel is the
// control of the person search's wait animation (passed through). Exceptions are logged as
// "[recieved_sb_chat_data-<step>] <message>" and raised again.
TNY_info_chat_record recieved_sb_chat_data(TNY_ns_packet_object& ns, const TNY_dadi_buffer& Adata,
                                           TNY_chat_room_item*& Aroom_item, void* APanel);
// Always false. Exceptions are logged and swallowed.
bool recieved_sb_chat_user_change(TNY_ns_packet_object& ns, const TNY_dadi_buffer& Adata);

// The room list of a room family: "agile", "open", else the main list.
class TNY_chat_room_list;
[[nodiscard]] TNY_chat_room_list& chat_room_list_of_gubun(const QString& gubun);
