// Command codes of the binary server protocols and of the client's internal work messages:
// the name of every code for log lines, one table per family, and the predicates that classify
// the chat command carried inside a chat packet. No packet carries a name.
//
// The default texts of the families differ on purpose ("UnKnown-<code>", "Unknown(<code>)",
// "Unknonw(<code>)"): they are part of the log format and get_command_name relies on them.
// Any thread.
#pragma once

#include <QString>

// Each gives the code's name from its family's table, or the family's default text.
[[nodiscard]] QString get_ds_command_name(int code);     // else "UnKnown-<code>"
[[nodiscard]] QString get_cs_command_name(int code);     // else "UnKnown-<code>"
[[nodiscard]] QString get_ps_command_name(int code);     // else "UnKnown-<code>"
[[nodiscard]] QString get_fs_command_name(int code);     // else "UnKnown-<code>"
[[nodiscard]] QString get_chat_command_name(int code);   // else "Unknonw(<code>)"
[[nodiscard]] QString get_fetch_command_name(int code);  // else "Unknonw(<code>)"
[[nodiscard]] QString get_fetch_error_name(int code);    // else ""
[[nodiscard]] QString get_ns_command_name(int code);     // else "Unknown(<code>)"
[[nodiscard]] QString get_data_command_name(int code);   // else "UnKnown-<code>"
// The DS table, then the NS table, then the work-message table.
[[nodiscard]] QString get_command_name(int code);

// Chat-kind predicates on the chat command of a chat packet.
[[nodiscard]] bool is_chat_read_ok(int code);
[[nodiscard]] bool is_unread_chat_kind(int code);
[[nodiscard]] bool is_translate_chat_kind(int code);
[[nodiscard]] bool is_pc_share_chat_kind(int code);
[[nodiscard]] bool is_link_or_call_chat_kind(int code);
[[nodiscard]] bool is_sip_chat_kind(int code);
[[nodiscard]] bool is_recv_file_chat_kind(int code);
[[nodiscard]] bool is_sip_end_chat_kind(int code);
[[nodiscard]] bool is_popup_chat_kind(int code);
[[nodiscard]] bool is_chat_line_kind(int code);
[[nodiscard]] bool is_alert_sound_chat_kind(int code);
