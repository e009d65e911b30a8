// The steps of the incoming chat handlers, shared by their files. Main thread.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/info_records.h"

class TNY_ns_packet_object;
class TNY_chat_room_item;
class TNY_contacts_item;
class TNY_form;
class TNY_dadi_buffer;

// The command word of a packet (0 when too short).
[[nodiscard]] int get_chat_packet_command(const QByteArray& packet);
// Starts the remote-PC share of remote_info(); an address other than the configured relay
// needs the user's consent first. True when it started.
bool start_remote_share(bool self, TNY_chat_room_item* room);
// The "LINUX" acceptance test of an invitation's text: field 3 "PC" and field 4 this PC's
// MAC address (always true for another company or an empty field 3).
[[nodiscard]] bool linux_accepts(const QString& text);
// The pause before a share starts (none for "VELMOR"), with the event loop running.
void wait_before_share();

// Steps 2 to 13 of the line handler; step names the step for the exception log.
void handle_chat_line(TNY_ns_packet_object& ns, TNY_info_chat_record& r,
                      TNY_chat_room_item*& Aroom_item, void* APanel, QString& step);
// The commands that end without the line path (deletions, titles, leaving); true when handled.
// The nudge sets alert_shake and answers false.
bool handle_room_command(TNY_info_chat_record& r, TNY_chat_room_item* room, TNY_form* chat_form,
                         const QString& text);
// The line path; room may be created here. True when it ran to its end.
bool handle_line_path(TNY_ns_packet_object& ns, TNY_info_chat_record& r, TNY_chat_room_item*& room,
                      TNY_form* chat_form, TNY_contacts_item* sender, const QString& text,
                      const QString& search_ids, bool accept, void* panel, QString& step);
// Keeps the packet when a handler of its room waits; true when kept.
bool defer_if_busy(const QString& room_key, const TNY_dadi_buffer& data);
// Handles the records kept for the room while its handler waited.
void replay_deferred(TNY_ns_packet_object& ns, const QString& room_key, void* panel);
