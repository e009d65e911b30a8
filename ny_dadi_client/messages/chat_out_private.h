// Shared pieces of the outgoing and incoming chat code: the own user's name and entry, the
// not-connected report and the local echo of a sent line. Main thread.
#pragma once

#include <QString>

#include "core/info_records.h"

class TNY_ns_packet_object;
class TNY_chat_room_item;
class TNY_contacts_item;
class TNYChatLineInfo;

[[nodiscard]] QString own_display_name();
// The registry entry of the own user, else the own profile.
[[nodiscard]] TNY_contacts_item* own_entry();
// Hands a line that was not queued to the unsent handler (set_line_unsent_handler).
void notify_line_unsent(TNY_chat_room_item* room, const QString& line_key, const QString& text);

// Stores a sent line in its room (unless assign_only, or without a room) and shows it in the
// room's chat and thread windows and in the main window's chat tab.
void show_sent_line(TNY_chat_room_item* room, const TNY_info_chat_record& record,
                    const QString& json, const TNYChatLineInfo* line, const QString& data,
                    const TNYChatViewFontInfo& font, bool assign_only);
