// The ways into the login other than the login button: the automatic-login check after the first
// show, the restart login, the link login with an enciphered token, the account login, the two
// single sign-on agents, the sign-in service that confirms the user on another device, and the
// command words that a second start hands over.
//
// Every path that logs in without a password trusts another party. Each runs only when the
// installation turns it on in the section "security" of nyx_prog.opt (a file of the program
// folder, not of the user): "use_link_login", "use_account_login", "sso_agent_name" (the
// installed agent; empty: none). Their addresses, keys and CA file are settings of the same
// section. No token, password or decoded id other than the user id is ever logged.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"

class QTimer;
class TFM_main;

// The link token's content; ok is false for text that is not whole hex blocks, a cipher text
// that does not decipher with valid padding, or a missing id.
struct TNY_link_token {
    bool ok = false;
    QString id;
    QString expires;  // "yyyymmddhhnn"; empty counts as expired
};

// Reads a link token (hex of AES-CBC cipher text, blanks ignored) with the 32-character key.
[[nodiscard]] TNY_link_token decode_link_token(const QString& hex, const QString& key);
// The reverse, for the issuers of tokens and tests: "id=<id>&expireddt=<expires>" enciphered.
[[nodiscard]] QString encode_link_token(const QString& id, const QString& expires,
                                        const QString& key);

// What the command words and the sign-on paths ask of other windows; each optional.
struct TNY_command_word_calls {
    // The user picker: 0 a new chat, 5 a new message; top_most like the main window.
    TNY_call<void(int kind, bool top_most)> select_user{"command_word", "select_user"};
    TNY_call<void()> setup{"command_word", "setup"};
    TNY_call<void()> lock{"command_word", "lock"};
    TNY_call<void()> logout{"command_word", "logout"};
    TNY_call<void()> close{"command_word", "close"};
    // Closes the registered dialogs (after the wait for the agent's login).
    TNY_call<void()> close_dialogs{"command_word", "close_dialogs"};
};

class TNY_main_auto_login {
public:
    explicit TNY_main_auto_login(TFM_main& window);
    ~TNY_main_auto_login();
    TNY_main_auto_login(const TNY_main_auto_login&) = delete;
    TNY_main_auto_login& operator=(const TNY_main_auto_login&) = delete;

    TNY_command_word_calls calls;
    // The command-line words of the first start.
    QStringList start_words;
    // Milliseconds between the agent's and the sign-in service's polls.
    int poll_ms = 3000;
    QString FC_user_id;  // the id agent A reports
    // Login layout flags (section "login" of the form skin's form_set.opt, read at creation):
    // agent A, and agent B when above 0.
    bool use_nac = false;
    int btn_sign_use = 0;
    QTimer* TM_login_check = nullptr;

    void PL_login_auto_check(bool allow_login);
    // The link login with a command-line word holding "://".
    void PL_url_handler_login(const QString& word);
    void PL_request_agent_auth_id();
    [[nodiscard]] bool PL_check_sso_agent_installed() const;
    void PL_sso_login_local_agent(int kind);
    // GET on a fresh request; true for status 200. body gets the reply either way.
    bool PL_http_connect(const QString& url, QString& body);
    void BT_simple_loginClick();
    bool PL_call_simple_login();
    void PL_start_simple_login_timer();
    void TM_login_checkTimer();
    void PL_run_command_word(const QString& word);
    // A login whose identity another party proved: the login id, the sign-on marker and a
    // login of kind 0.
    void sign_on_login(const QString& id);

private:
    [[nodiscard]] QString first_word() const { return start_words.value(0); }
    // CheckLogin: waits for the user to log in at agent B; false with error set on failure.
    bool agent_check_login(int& error);
    [[nodiscard]] QString service_url(const QString& query) const;

    TFM_main& w_;
};
