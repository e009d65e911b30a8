// The menus that reach the program as a whole: the main menu behind the caption's menu button
// (new chat, new memo, settings, lock, logout, close ...), the settings menu of the function
// bar's settings button, and their commands: the settings window and the work after it, the
// logout back to the login card, the program close.
//
// The windows these commands open (the settings window, the user picker, the memo compose
// window) and the panel settings come through TNY_main_menu_calls, which app/ fills; each is
// skipped while unset.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QStringList>

#include "core/call_slot.h"

class QAction;
class QMenu;
class QWidget;
class TFM_main;

struct TNY_main_menu_calls {
    // The settings window, modal on its first page (login_card: opened from the login card).
    TNY_call<void(bool login_card)> show_setup{"main_menu", "show_setup"};
    // The user picker for a new chat; an empty memo compose window; the notice compose window.
    TNY_call<void()> new_chat{"main_menu", "new_chat"};
    TNY_call<void()> new_msg{"main_menu", "new_msg"};
    TNY_call<void()> new_notice{"main_menu", "new_notice"};
    // The password change of the user.
    TNY_call<void()> change_password{"main_menu", "change_password"};
    // After the settings window: the tree and list options, the docked chat pane, and the
    // buddy tree again when what it shows changed.
    TNY_call<void()> apply_view_options{"main_menu", "apply_view_options"};
    TNY_call<void()> refresh_user_buddy{"main_menu", "refresh_user_buddy"};
    // The program's upgrade check and decision.
    TNY_call<bool()> check_upgrade{"main_menu", "check_upgrade"};
    // The overflow menu's commands: a configured page in the internal web window or the
    // browser; a page in a web window of a kind (4 or 6) centred on the main window; the
    // dial pad; the server's function button of a code.
    TNY_call<void(const QString& url, const QString& options)> run_web{"main_menu", "run_web"};
    TNY_call<void(const QString& url, const QString& options, int kind)> open_web_window{
        "main_menu", "open_web_window"};
    // The message box on the kind of what the user looks at (the shortcut command).
    TNY_call<void()> shortcut_inout{"main_menu", "shortcut_inout"};
    TNY_call<void()> show_dial_pad{"main_menu", "show_dial_pad"};
    TNY_call<void(const QString& code)> click_func_btn{"main_menu", "click_func_btn"};
    // The news strip shown (and read) or hidden by the panel settings.
    TNY_call<void(bool shown)> apply_news{"main_menu", "apply_news"};
};

class TNY_main_menus {
public:
    explicit TNY_main_menus(TFM_main& window);
    ~TNY_main_menus();
    TNY_main_menus(const TNY_main_menus&) = delete;
    TNY_main_menus& operator=(const TNY_main_menus&) = delete;

    TNY_main_menu_calls calls;

    QMenu* PM_main_menu = nullptr;
    QAction *PM_main_new_chat = nullptr, *PM_main_new_msg = nullptr, *PM_main_new_notice = nullptr,
            *PM_main_setup = nullptr, *PM_main_chg_pass = nullptr, *PM_main_lock_prog = nullptr,
            *PM_main_logout = nullptr, *PM_main_close = nullptr, *PM_main_prg_doc = nullptr,
            *PM_main_prg_upgrade = nullptr;
    // The program's version; never shown by the menu's rules.
    QAction* PM_main_prg_info = nullptr;
    QMenu* PM_setup = nullptr;
    QAction *PM_go_setup = nullptr, *PM_go_lock = nullptr, *PM_go_logout = nullptr,
            *PM_go_exit = nullptr;
    // The menu of the tray icon.
    QMenu* PM_tray_menu = nullptr;
    QAction *PM_tray_new_msg = nullptr, *PM_tray_new_chat = nullptr, *PM_tray_new_open = nullptr,
            *PM_tray_lock = nullptr, *PM_tray_logout = nullptr, *PM_tray_close = nullptr;

    // The overflow menu of the function bar's "..." button: fixed items by the settings, then
    // the user's buttons placed there ("<code>|MORE" hints) and those the bar had no room for
    // ("<code>|<caption>|MORE2"), each hint kept as the item's data.
    QMenu* PM_func_more = nullptr;
    QAction *PM_passchange = nullptr, *PM_archive = nullptr, *PM_inout_box = nullptr,
            *PM_dialpad = nullptr, *PM_investment = nullptr, *PM_postit = nullptr,
            *PM_func_gubun = nullptr;

    void assign_dictionary();
    // The visibility and enabling of the main menu's items for the card that shows.
    void PM_main_menuPopup();
    void PM_setupPopup();
    // The tray items for the card that shows: all on the main card; open and close on the login
    // card; open, logout and close on the lock card; none elsewhere.
    void PM_tray_menuPopup();
    // The main menu under the caption's menu button (a screen point); the settings menu above
    // or beside the function bar's settings button.
    void Skin_formMenuButton(const QPoint& screen);
    void PL_popup_setup(QWidget* button);
    void PM_func_morePopup();
    void PL_popup_func_more(QWidget* button);
    // Rebuilds the user's overflow items from the user button list (place "MORE", a server
    // button of that code, once each).
    void PL_make_func_more();
    // A server button that does not fit the bar (add) or fits again; nothing while logged out.
    void PL_add_func_more(const QString& code, const QString& caption, bool add);
    void PL_click_func_btn_more(QAction* item);
    void PM_investmentClick();
    // Starts the post-it program with the enciphered user id; false when it did not start.
    bool PM_postitClick();
    // Asks a running post-it program to quit (a logout); nothing when none runs.
    void PL_close_postit();

    // ---- commands ---------------------------------------------------------------------------
    void PM_main_setupClick();
    void PM_main_logoutClick();
    void PM_main_closeClick();
    void PM_main_lock_progClick();
    // The program's upgrade, when the server has a newer release.
    void PM_main_prg_upgradeClick();
    // The panels and bars of the main window after the settings changed.
    void PL_apply_main_panels();

private:
    void make_func_more_menu();
    void assign_more_dictionary();
    QAction* add_more_item(const QString& caption, const QString& hint);
    QStringList more2_keys_;  // the layout's overflow keys, in the order they came
    TFM_main& w_;
};
