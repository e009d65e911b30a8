// The dial pad's and the profile card's calls as the program's parts answer them: the contact
// lookup over the main window's person search, the picture service, the notification client's
// friend list, the notices and the focus window.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TNY_contacts_item;

// After compose_main_dispatch (the person search exists); once.
void install_phone_window_calls();
void release_phone_window_calls();

// The entry of an id from the registry, asking the person server when it is missing and search
// is set (the event loop keeps running meanwhile); null when none or before the install.
[[nodiscard]] TNY_contacts_item* program_contact_of_id(const QString& id, bool search);
// The logged-in user's memo about the user, asked of the notification server (4684); empty
// when none, on time-out or while logged out.
[[nodiscard]] QString PL_get_user_memo(const QString& user_id);
// How many entries of the registry show that display name; when none does, the person server
// is asked first by name (the event loop keeps running meanwhile).
[[nodiscard]] int program_count_of_name(const QString& name);
