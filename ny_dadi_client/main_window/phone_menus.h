// The main window's phone menus: the call menu of a person (PM_call_ctrl, from the phone icon of
// a tree row), the call-centre menu of a group row with its own numbers (PM_callcenter), the
// phone control menu (PM_phone_ctrl, beside the top phone button), the call-history filter
// (PM_phone_opt) and row menus (PM_phonelist), and the phone web page with its user token.
//
// Every number that leaves a menu is first reduced to dial characters. The requests are those
// of the call control (dialogs/phone_packet.h); the menus only choose what to send.
//
// Threads: main thread only.
#pragma once

#include <QString>

class QMenu;
class QPoint;
class TFM_main;
class TOnTreeviewWidget;
class TNY_contacts_item;

// Makes the menus over the window and hooks their openers (the trees' phone icon, the top phone
// button's right click, the call history's right click); release forgets the window.
void compose_phone_menus(TFM_main& window);
void release_phone_menus();

// The call menu for the contact at a screen point (nothing without a tree or a contact).
void PL_popup_call_menu(TOnTreeviewWidget* tree, TNY_contacts_item* contact, const QPoint& screen);
// The call-centre menu of the tree's selected group row; a row with one number dials it at once.
void PL_popup_callcenter_menu(TOnTreeviewWidget* tree, const QPoint& screen);
// The phone control menu under the top phone button.
void PL_show_phone_menu();
// The IP-phone button of the function bar: the menu PM_func_ipt (with the menu rule), else the
// phone panel shown or hidden.
void BTN_func_iptClick();
// The phone web page of a template: "(%USER_ID%)" becomes the enciphered user token.
void PL_call_phone_url(const QString& url);
// The phone log-in steps again (only with the phone on and the own extension known).
void PL_ipphone_reconnect();

// "<user id>_<stamp>" under AES-CBC with "KEY" and "IV" of options ("k=v,..."), base64,
// path-encoded.
[[nodiscard]] QString phone_url_token(const QString& user_id, const QString& stamp,
                                      const QString& options);
// Not blank and made of the digits and "#", "*", "+", "-" only.
[[nodiscard]] bool is_phone_number_text(const QString& text);

[[nodiscard]] QMenu* PM_call_ctrl();
[[nodiscard]] QMenu* PM_callcenter();
[[nodiscard]] QMenu* PM_phone_ctrl();
[[nodiscard]] QMenu* PM_phone_opt();
[[nodiscard]] QMenu* PM_phonelist();
[[nodiscard]] QMenu* PM_func_ipt();
