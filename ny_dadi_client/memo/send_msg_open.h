// The openers of the memo compose window and the reply and forward preparation. Every call
// makes a new window (none is reused); each returns it, or null when it refused (sending
// blocked, too many recipients) or failed.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "model/select_users.h"

class TFM_send_msg;
class TNY_chat_room_item;
class TNYChatLineInfo;
class TNY_contacts_item;

// The recipients an opener is given: registry entries (not owned) and picked users (owned by
// the list: the opener frees each one it takes out, and frees the rest when it refuses).
struct TNY_memo_recipients {
    std::vector<TNY_contacts_item*> contacts;
    TNY_select_users_list picks;
};

TFM_send_msg* PL_show_send_msg_form(TNY_memo_recipients& recipients, const QString& mode,
                                    const QString& subject, const QString& html,
                                    const QString& files, bool top_most, bool raw_insert,
                                    const QString& caller_kind, bool no_check);
// A notice composer without recipients.
TFM_send_msg* show_send_notice_form();

// A transcript line quoted into a new memo's body.
struct TNY_memo_quote_line {
    QString sender_name, text;
};
// A memo to the registered ids of a "|" list: with view lines those become the body; else
// dest_notice gives "SEND_DEST_NOTICE"; else "SEND_CAPTURE" or "SEND_CLIPBOARD" as the word
// give that mode; else the word is the "|" list of files to attach.
TFM_send_msg* show_send_msg_to_users(const QString& user_ids, const QString& files_or_word,
                                     const std::vector<TNY_memo_quote_line>* view, bool dest_notice,
                                     bool no_check);
TFM_send_msg* show_send_msg_html(const QString& user_ids, const QString& html);
// A plain text as a memo body: escaped, each of its line breaks a break of the page (a break
// would be a space there).
[[nodiscard]] QString memo_html_of_text(const QString& text);
// A memo to a room's members but oneself, as show_send_msg_to_users; nothing for no room.
TFM_send_msg* show_send_msg_to_room(const TNY_chat_room_item* room, const QString& files_or_word,
                                    const std::vector<TNY_memo_quote_line>* view);
// The own memo signature's HTML ("data/msg/<own id>_temp.dat" of the data folder); empty when
// there is none or it cannot be read.
[[nodiscard]] QString read_memo_signature();

// Kinds of the reply preparation.
enum TNY_memo_reply_kind {
    mrk_quote_sent = 0,
    mrk_quote_received = 1,
    mrk_reply = 2,
    mrk_reply_all = 3,
    mrk_forward = 4,
    mrk_resend = 5,
    mrk_edit_again = 6
};
// A copy of a memo's line to fill a compose window from: the window's opening runs events, in
// which the row that owns the line may go (deleted, the list read again, the box closed).
[[nodiscard]] std::unique_ptr<TNYChatLineInfo> memo_line_copy(const TNYChatLineInfo& line);
// Fills an opened window from a memo line and, when given, the HTML of its shown document.
void PL_reply_content_msg_form(int kind, const TNYChatLineInfo& line, const QString* document,
                               TFM_send_msg* form);
// Adds "|" ids to the to (1), cc (2) or bcc (3) editor.
void add_reply_users(int which, const QString& user_ids, TFM_send_msg* form);
