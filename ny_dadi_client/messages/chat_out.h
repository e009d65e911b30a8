// Outgoing chat lines over the NS connection: send_chat_data builds one chat record (5003 or
// 5010), stores and shows the line in the sender's own windows and queues the packet; the room
// commands (read receipts, nudges, titles, invites, leaving and removing members, vacation
// notices, conference and remote-PC requests, file lines) wrap it.
//
// Every routine takes the NS client first and runs on the main thread. A routine that needs
// the connection reports "[<name>] [Did not NS_client.Connected]..." through DoError and sends
// nothing. A line whose packet could not be queued (link gone, send queue full) is never
// stored or shown as sent: the windows get it through line_unsent instead.
#pragma once

#include <QString>
#include <functional>

#include "core/info_records.h"

class TNY_ns_packet_object;
class TNY_chat_room_item;
class TNY_contacts_item;
class TNY_form;
class TNYChatLineInfo;

// A line the windows must show as not sent (room may be null for a first 1:1 line).
using TNY_line_unsent_event =
    std::function<void(TNY_chat_room_item* room, const QString& line_key, const QString& text)>;
void set_line_unsent_handler(TNY_line_unsent_event handler);

// A new line key: the unique key of the moment, raised above every key this process made or
// saw (note_line_key), so that two lines made within the clock's resolution never share a key.
[[nodiscard]] QString get_unique_key();
void note_line_key(const QString& key);

// True when the packet was queued. Without a room only a first line to Auser (or a remote-PC
// request while remote support is on) is sent. AFont null uses the settings' font.
bool send_chat_data(TNY_ns_packet_object& ns, int Acommand, int Achat_data_cmd,
                    TNY_chat_room_item* Aroom_item, const TNYChatViewFontInfo* AFont,
                    const QString& Adata, bool Aencrypt, const QString& Alinekey,
                    TNYChatLineInfo* Alineinfo, TNY_form* AForm, bool Asend,
                    TNY_contacts_item* Auser, bool Adefault_img, const QString& Ajson);

// A line sent with its key left to the server ("NO_LINE_KEY_...") is kept until the server's
// answer with its key comes (forget_unanswered_line with the sent key): a packet written just
// as the server closed the link never reached it. On a renewed link (right behind its login)
// the kept lines that went on an earlier link go again, oldest first; the server keeps a line
// it already has once and answers its key again. The count queued again. A line still without
// its answer when 500 newer ones went leaves the list as not sent: the unsent handler shows it
// so, and resend_unsent_line sends it again as it went. Main thread.
void forget_unanswered_line(const QString& key);
[[nodiscard]] bool is_unanswered_line(const QString& key);
int resend_unanswered_lines(TNY_ns_packet_object& ns);
// A new session: the earlier one's lines stay in the local files under their keys, where the
// rooms' first reads find them (send_line_again); none goes on this session's renewals.
void forget_all_unanswered_lines();
[[nodiscard]] bool is_unsent_line(const QString& key);
// False when the key is not one of the not-sent lines or the packet could not be queued.
bool resend_unsent_line(TNY_ns_packet_object& ns, const QString& key);
// A text line shown under its key left to the server that this run holds no packet of (an
// earlier run sent it and died before the answer): it goes again under that key, not stored or
// shown a second time, so the server keeps it once. With once, a key sent so already is not
// sent again (false). True when it was queued or is on its way already; a line that cannot be
// queued goes to the unsent handler.
bool send_line_again(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& key,
                     const QString& text, bool once);
// A file record (15035) shown under its key left to the server that this run holds no packet of
// (an earlier run's upload ended and the program died before the answer): it goes again once
// under that key with its stored description, not stored or shown a second time. As
// send_line_again with once.
bool send_file_record_again(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& key,
                            const QString& description);
// The chat lines the lost link's send worker never wrote (they show as sent) go again on the
// renewed link, once each, after the unanswered ones; those the unanswered list holds are left
// to it. A line that cannot be queued shows as not sent. The count queued again. Main thread.
int resend_unwritten_lines(TNY_ns_packet_object& ns);

// 15031: nothing is sent for a blank key, or for "ALL_UNREAD_KEY" with an empty list.
bool send_read_ok(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& line_key,
                  TNY_form* form, const QString& keys);
// Sends the room's refused receipts first (resend_refused_receipts).
void send_unread_line_key(TNY_ns_packet_object& ns, TNY_chat_room_item* room);
// A receipt the link refused (it was down) is kept by room key; these send the room's kept
// keys again as one receipt, or those of every room the lists hold, and forget what went.
// Nothing is kept twice. Main thread.
void resend_refused_receipts(TNY_ns_packet_object& ns, TNY_chat_room_item* room);
void resend_all_refused_receipts(TNY_ns_packet_object& ns);
// The room's kept keys, in the order they were refused.
[[nodiscard]] QStringList refused_receipts(const QString& room_key);
bool send_shake_chat(TNY_ns_packet_object& ns, TNY_chat_room_item* room);
bool send_chat_change_title(TNY_ns_packet_object& ns, TNY_chat_room_item* room,
                            const QString& title, bool own);
// 15039 (or 15040 with all) for the line; the caches lose the line when it was sent.
bool send_delete_chat_line(TNY_ns_packet_object& ns, TNY_chat_room_item* room,
                           TNYChatLineInfo& line, bool all);
bool send_invite_user(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& new_ids,
                      TNY_form* form, bool send);
bool send_goodbye_user(TNY_ns_packet_object& ns, TNY_chat_room_item* room,
                       const QString& leaving_id, TNY_form* form);
bool send_out_user(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& removed_id,
                   TNY_form* form);
bool send_vacation_line(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& user_id,
                        TNY_form* form);
// With a room, the server's next line key comes from get_line_key, else from the
// get_recv_line_key window call; none shows the notice and sends nothing.
bool send_conference(TNY_ns_packet_object& ns, int chat_cmd, const QString& data,
                     TNY_chat_room_item* room, const std::function<QString()>& get_line_key);
bool send_remote_pc(TNY_ns_packet_object& ns, int chat_cmd, TNY_chat_room_item* room,
                    TNY_form* form, bool send, TNY_contacts_item* user, const QString& data,
                    const std::function<QString()>& get_line_key = {});
// 4045 with the file description, then the 5003 line with 15035. The line's picture goes
// along as upper-case hex when it is a JPEG already (image_hex gives any other picture).
bool send_file_info(TNY_ns_packet_object& ns, TNY_chat_room_item* room, TNYChatLineInfo* line,
                    const QString& image_hex, TNY_form* form);
// The file description of a file line ("<name>|<size>|P2P_SERVER|..." or "...|SAVE_SERVER|...").
[[nodiscard]] QString make_file_description(const TNYChatLineInfo& line, const QString& image_hex);
// The 4045 packet: the 636-byte head with "FILE" and its seven parts.
[[nodiscard]] QByteArray make_file_info_packet(const QString& room_key, const QString& attend_ids,
                                               const QString& names, const QString& description);

// The option object of the leave, removal and vacation commands.
[[nodiscard]] QString make_room_json(const TNY_chat_room_item* room);
