// The login concern of the main window: the login sequence through the dispatch server (server
// list, upgrade, rules) and the certification server, the login card that the server list and
// the rules shape (domain menu, option links, check boxes, presence menu captions), the logout,
// the upgrade decision, the program close and the restart request.
//
// The dialogs the sequence asks (message boxes, the terms dialog, the password input) and the
// balloon go through TNY_login_calls, which app/ fills when it assembles the window and tests
// script; an unset dialog call answers "closed", an unset balloon uses the window's own help
// window.
//
// No password, password hash or sign-on marker is ever logged. The restart password lies in
// the registry only enciphered and only until the restart login reads it.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/call_slot.h"
#include "forms/ny_form.h"
#include "net/network_component.h"

struct TNY_dadi_config;

class QCheckBox;
class QLabel;
class QMenu;
class QAction;
class QToolButton;
class TFM_main;
class TOnHelpWindow;
class TNY_ds_packet_object;
class TNY_cs_packet_object;

enum TNY_logout_kind { ulot_none = 0, ulot_normal = 1, ulot_suspend = 2, ulot_relogin = 3 };

// What the login asks of the dialogs and of the system; each is optional.
struct TNY_login_calls {
    // The settings window on a page (2 the alias, 3 the work status).
    TNY_call<void(int page)> show_setup_page{"login", "show_setup_page"};
    // The shared message box (a missing caption hides its button): umk_ok, umk_cancel or
    // umk_close. Unset: umk_close.
    TNY_call<TNY_modal_kind(const QString& title, const QString& description, const QString& ok,
                            const QString& cancel)>
        message_box{"login", "message_box"};
    // The terms dialog: umk_ok agreed, umk_cancel refused, umk_close closed. Unset: umk_close.
    TNY_call<TNY_modal_kind()> terms_dialog{"login", "terms_dialog"};
    // The password-change input: the new password on umk_ok. Unset: umk_close.
    TNY_call<TNY_modal_kind(bool default_password, QString& new_password)> password_input{
        "login", "password_input"};
    // The standard balloon over the main window; unset: the window's help window.
    TNY_call<void(const QString& text, const QString& title, int ms)> display_hint{"login",
                                                                                   "display_hint"};
    TNY_call<void()> hide_hint{"login", "hide_hint"};
    // Opens an address in the system browser; unset: xdg-open.
    TNY_call<void(const QString& url)> open_url{"login", "open_url"};
    // Starts the upgrade program with its argument list; unset: detached process.
    TNY_call<bool(const QString& program, const QStringList& arguments)> start_program{
        "login", "start_program"};
    // Replaces the network probe of the login wait (tests).
    TNY_call<bool(const QString& host)> network_alive{"login", "network_alive"};
    // Closes every open chat window and registered window (the logout's close of windows);
    // unset: the open-window list closes them.
    TNY_call<void(bool close_all)> close_windows{"login", "close_windows"};
    // Closes the shared message, input and confirm boxes still open (logout).
    TNY_call<void()> close_dialogs{"login", "close_dialogs"};
    // The main menu's Close (logs out and ends the program); unset: PL_program_close.
    TNY_call<void()> main_close{"login", "main_close"};
    // After the rules: the window's view options (the drawing of persons in its lists and in
    // the chat pane's transcript).
    TNY_call<void()> apply_view_options{"login", "apply_view_options"};
    // The tray icon's picture for the connection (online or offline).
    TNY_call<void(bool online)> set_tray_icon{"login", "set_tray_icon"};
    // The network-error event handed to the server clients.
    TNY_callback_network_error network_error;
    // The tick of the Enter repeat guard (tests); unset: a monotonic clock.
    TNY_call<qint64()> now_ms{"login", "now_ms"};
    // The file-transfer allow list fetched again after the rules (PL_call_file_updown_list).
    TNY_call<void()> call_file_updown_list{"login", "call_file_updown_list"};
    // The news strip emptied at a logout.
    TNY_call<void()> clear_news{"login", "clear_news"};
    // The user's recommended answers forgotten at a logout (the next login brings its own).
    TNY_call<void()> clear_recommend{"login", "clear_recommend"};
    // The chat tab's mention picker hidden and freed at a logout.
    TNY_call<void()> close_mention{"login", "close_mention"};
};

class TNY_main_login {
public:
    explicit TNY_main_login(TFM_main& window);
    ~TNY_main_login();
    TNY_main_login(const TNY_main_login&) = delete;
    TNY_main_login& operator=(const TNY_main_login&) = delete;

    TNY_login_calls calls;

    // ---- the login card's further controls (made on the window's login card) ---------------
    QCheckBox* CB_save_id = nullptr;
    QCheckBox* CB_save_pass = nullptr;
    QCheckBox* CB_use_proxy = nullptr;
    QCheckBox* CB_use_no_sso = nullptr;
    QCheckBox* CB_offline_login = nullptr;
    QToolButton* BT_domain = nullptr;  // pops PM_domain
    QMenu* PM_domain = nullptr;
    QLabel* LA_domain_sep = nullptr;
    QLabel* LA_domain_name = nullptr;
    QLabel* LA_opt1 = nullptr;
    QLabel* LA_opt2 = nullptr;
    QLabel* LA_lock_repass = nullptr;
    // The presence menu, in the order online, absent, other, outing, calling, eating, meeting,
    // offline display, secret (states 0 to 7 and 10).
    QMenu* PM_user_state = nullptr;
    QList<QAction*> state_items;
    // Below them: the own alias and work status, each in the settings window.
    QAction *PM_change_alias = nullptr, *PM_change_job_state = nullptr;
    // Each opening: the presence items hidden when presence is not used; the work status item
    // only when it may be edited here.
    void PM_user_statePopup();

    // ---- login state --------------------------------------------------------------------------
    bool FC_sso_login = false;
    QString FC_client_key;
    int FC_try_count = 0;
    bool FC_work_buddy = false;
    qint64 FC_LastEnterTick = 0;
    bool self_suspend_login = false;
    // The login layout asks for the terms check (the loader leaves it on).
    bool use_tos = true;
    // Milliseconds between network probes of the login wait.
    int connect_pause_ms = 3000;
    [[nodiscard]] QString password_hash() const { return pass_hash_; }
    // The hash a password-change notice carries (the lock screen compares against it).
    void set_password_hash(const QString& hash) { pass_hash_ = hash; }
    [[nodiscard]] QString user_id_hash() const { return user_hash_; }
    [[nodiscard]] QString saved_password() const { return saved_pass_; }
    void set_saved_password(const QString& password) { saved_pass_ = password; }
    [[nodiscard]] bool upgrade_done() const { return upgrade_done_; }
    void set_upgrade_done(bool on) { upgrade_done_ = on; }
    [[nodiscard]] bool upgrading() const { return upgrading_; }
    [[nodiscard]] bool domain_menu_built() const { return domain_set_; }
    // Logins started so far (every PL_login that passed its first guard), for the log and tests.
    [[nodiscard]] int login_starts() const { return login_starts_; }

    // ---- login (main_login.cpp) ---------------------------------------------------------------
    void BT_loginClick();
    // Key release in the password edit: enabling, and Enter starting a login.
    void ED_passKeyUp(int key);
    void ED_passChange();
    void PL_login(int kind);
    bool PL_login_check_process();
    void PL_set_domain_user_id(QString& user_id);
    bool PL_ds_get_server_info(const QString& gubun, const QString& position, bool no_connect);
    bool PL_ds_get_rule_info(bool no_disconnect);
    // The settings window's connection test of a DS address, on a client of its own.
    bool PL_ds_check_server(const QString& address, int port);
    void PL_enable_login_ctrls(bool enable, const QString& caller);
    [[nodiscard]] QString PL_get_restart_application() const;
    void PL_set_program_title();
    void display_hint(int text, int title, int ms);
    void display_hint_text(const QString& text, const QString& title, int ms);
    void hide_hint();

    // ---- certification and terms (main_login_certify.cpp) ------------------------------------
    bool PL_certify_user();
    bool PL_change_password(const QString& user_id, bool default_password);
    void PL_goto_url_event();
    // search: "AGREED", "NOT_AGREED" or "ERROR"; "NONE" when no answer came. Save: "NONE", or
    // "ERROR" when it failed.
    void PL_get_tos_check(bool search, QString& result);

    // ---- login card from server info and rules (main_login_card.cpp) -------------------------
    void PL_after_server_info(TNY_ds_packet_object& client);
    void PL_after_rule_info();
    void PL_apply_other_rule();
    void PL_apply_login_checkboxes();
    // The boxes' states from the settings (save id, save password, automatic and offline
    // login), then their visibility and chain.
    void PL_apply_login_check_states();
    // What a click on each box stores.
    void CB_auto_loginClick();
    void CB_save_idClick();
    void CB_save_passClick();
    void CB_offline_loginClick();
    void PL_apply_state_menus();
    void PL_apply_state_menu(QAction* item, const QString& caption, const QString& options,
                             bool visible);
    void PL_select_domain_item(int index);
    // The option links below the login button, from the member settings.
    void PL_apply_login_links();

    // ---- logout, upgrade, close, restart (main_logout.cpp) -----------------------------------
    void PL_logout(TNY_logout_kind kind);
    void PL_close_windows(bool close_all);
    bool PL_ds_get_upgrade(bool no_disconnect);
    bool PL_upgrade_program();
    // The upgrade starts now: the upgrading flag and its registry value set, the program closed
    // for the upgrade program.
    void PL_upgrade_now();
    void PL_program_close();
    void PL_restart_application();
    // The held password's digest computed again (after the password changed).
    void recompute_pass_hash();

private:
    void write_login_boxes(TNY_dadi_config& c);
    void build_card_controls();
    // The process's DS client set for a request of this window: its events and the user id.
    TNY_ds_packet_object& ds_request(int command);
    // The closing block of PL_login.
    void login_closing_block(bool success);
    bool login_steps(int kind, bool& success);
    // Waits, with the event loop running, until the key of the files of the user logging in
    // is derived; false when the program ends meanwhile.
    bool wait_for_file_key();
    void clear_before_variables(TNY_logout_kind kind);
    void clear_after_variables(TNY_logout_kind kind);
    void close_main_window();

    TFM_main& w_;
    TOnHelpWindow* hint_ = nullptr;
    QString pass_hash_, user_hash_, saved_pass_;
    QString sso_user_id_;
    bool upgrade_done_ = false;
    bool upgrading_ = false;
    bool domain_set_ = false;
    int login_starts_ = 0;
    bool key_waiting_ = false;
};

// The certification client of the login (one for the process). Main thread.
[[nodiscard]] TNY_cs_packet_object& login_cs_client();
// The registry key of the client's values: the client's key followed by the account name.
[[nodiscard]] QString login_registry_key();
// The terms server's answer to the agreement search: "AGREED" or "NOT_AGREED" for a successful
// answer, "ERROR" for any other body.
[[nodiscard]] QString read_tos_check_answer(const QByteArray& body);
// The SHA-256 of the text's UTF-8 bytes as lower-case hex.
[[nodiscard]] QString login_sha256_hex(const QString& text);
// "domain sep id" with position 1, "id sep domain" otherwise; an empty id stays empty.
[[nodiscard]] QString join_domain_user_id(const QString& id, const QString& domain,
                                          const QString& sep, int position);
