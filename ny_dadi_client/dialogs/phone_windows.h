// What the dial pad and the profile card ask of the main window and of the picture and
// address-book services, as one call set that app/ installs; every call is skipped (or answers
// its stated default) while unset, so the windows run alone in tests. Also the deferred step
// both windows post after they show.
//
// Threads: main thread only.
#pragma once

#include <QPixmap>
#include <QString>
#include <functional>

#include "core/call_slot.h"

class QObject;
class TNY_contacts_item;

struct TNY_phone_window_calls {
    // PL_get_contacts_item_userid: the entry of an id (the person server asked when search);
    // default none.
    TNY_call<TNY_contacts_item*(const QString& id, bool search)> contact_of_id{"phone_window",
                                                                               "contact_of_id"};
    // register_friends of the notification client: presence of the id is watched.
    TNY_call<void(const QString& id)> register_friends{"phone_window", "register_friends"};
    // PL_get_contacts_item_phone: the colleague owning a number; default none.
    TNY_call<TNY_contacts_item*(const QString& number)> contact_of_phone{"phone_window",
                                                                         "contact_of_phone"};
    // The personal address book's entry of a telephone number: its id and the hex-coded JPEG
    // it stores (may be empty); false when there is none.
    TNY_call<bool(const QString& number, QString& addr_id, QString& picture_hex)> addr_of_tel{
        "phone_window", "addr_of_tel"};
    // get_user_picture_file: the picture file shown for a user; default none.
    TNY_call<QString(const TNY_contacts_item* user)> picture_file{"phone_window", "picture_file"};
    // Asks the picture server for the user's picture (refresh forced), keeping the event loop
    // running; the card is drawn again afterwards.
    TNY_call<void(const QString& user_id, const QString& name, const QString& pos)> fetch_picture{
        "phone_window", "fetch_picture"};
    // PL_get_user_memo: the personal memo kept for a user.
    TNY_call<QString(const QString& user_id)> user_memo{"phone_window", "user_memo"};
    // show_user_addr for an existing address-book entry made from the contact.
    TNY_call<void(const TNY_contacts_item* contact)> edit_address{"phone_window", "edit_address"};
    // show_dummy_form without focus, after the pad closed.
    TNY_call<void()> show_dummy_form{"phone_window", "show_dummy_form"};
    // display_hint (window, text, ms); default: no notice.
    TNY_call<void(QObject* form, const QString& text, int ms)> display_hint{"phone_window",
                                                                            "display_hint"};
    // play_sound of a short sound once; default: the sound thread.
    TNY_call<void(const QString& file, int ms)> play_sound{"phone_window", "play_sound"};
    // Opens an http or https link in the user's browser; default: the desktop's opener.
    TNY_call<void(const QString& url)> open_url{"phone_window", "open_url"};
};

void set_phone_window_calls(const TNY_phone_window_calls& calls);
[[nodiscard]] TNY_phone_window_calls& phone_window_calls();

// Runs fn once the event loop turns (through the deferred-callback queue under the name when
// one runs); nothing when the context object is gone by then.
void post_form_step(QObject* context, const QString& name, std::function<void()> fn);

// Plays a short sound once (the installed call, else the sound thread).
void play_phone_sound(const QString& file, int ms);
// A short notice at the window (display_hint through the installed call).
void phone_notice(QObject* form, const QString& text, int ms);

// A person's picture clipped to the configured person shape (circle or square) of the size,
// or the initials on the light shape when the file gives no picture.
[[nodiscard]] QPixmap person_shape_picture(const QString& file, const QString& initials, int width,
                                           int height);
