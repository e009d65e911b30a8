// The one opener of chat room windows and what it uses: PL_show_chat_form opens or brings
// forward the window of a room, or makes a room from picked users; check_chat_invite_users
// filters the users of a new room or an invitation; create_chat_form makes and registers a
// window (hidden in blink mode for something that arrived).
//
// The opener refuses to run twice at once (it pumps events while it waits) and clears its
// flag on every way out.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "model/select_users.h"

class TNY_form;
class TFM_chat;
class TNY_chat_room_item;
class TNY_contacts_item;

// The users handed to the opener: picked entries (the opener frees them: all when it refuses,
// the handled ones in the check) and registry entries (not owned).
struct TNY_chat_open_users {
    TNY_select_users_list picked;
    std::vector<TNY_contacts_item*> contacts;
    [[nodiscard]] bool empty() const { return picked.empty() && contacts.empty(); }
};

// Open modes.
enum TNY_chat_open_mode : int {
    ucom_plain = 0,
    ucom_invite = 1,
    ucom_remote_pc = 2,
    ucom_files = 4,
    ucom_lines = 5,
    ucom_no_activate = 6
};

// The room's window (brought forward, or made), or null when refused or nothing could be made.
TNY_form* PL_show_chat_form(TNY_chat_room_item* room, bool topmost, int mode,
                            TNY_chat_open_users* users, const QString& room_title,
                            const QStringList& lines, bool blink, const QString& from);
// The "|" ids as a user list through PL_show_chat_form without a room; null for no ids.
TNY_form* show_chat_form_of_users(const QString& ids, bool topmost, int mode);
void PL_show_blinked_chat_form(TNY_chat_room_item* room);
TFM_chat* create_chat_form(bool blink, TNY_chat_room_item* room, bool topmost, int mode);
// Filters users: either users (list) or the "|" ids text. accepted gets the new ids ("|"
// separated, with a trailing "|"), offline the count of those not in a chat-able state. False
// when the opening or invitation is refused (the hint was shown).
bool check_chat_invite_users(TNY_form* form, const QString& ids, QString& accepted, int& offline,
                             TNY_chat_open_users* users, TNY_chat_room_item* room, bool any_status);
void show_offline_users_hint(TNY_form* form, TNY_chat_room_item* room, int offline);
// True while the opener runs.
[[nodiscard]] bool chat_opener_working();
// Every open chat window's unsent input, kept by room key before the windows close for a
// renewed link; the room's next window (create_chat_form) takes it back into its input box.
void keep_chat_inputs();
// The kept input of the room, removed from the keep; empty when none.
[[nodiscard]] QString take_kept_chat_input(const QString& room_key);
// Forgets every kept input (a logout: the next user never sees them).
void clear_kept_chat_inputs();
