// The link template engine: a configured URL with "(%...%)" placeholders and an option text
// ("KEY=VALUE" items separated by ",") becomes the finished URL with the logged-in user's and
// another user's values filled in, encoded, hashed or enciphered as the option "UE" asks
// (url_template_kinds.h).
//
// Why the filling is one pass: every placeholder is replaced in a single scan of the template,
// so a value that itself holds placeholder text (a name written "(%USER_PASS%)") arrives as
// written instead of being expanded by a later replacement.
//
// Secrets: passwords, resident numbers, keys, the option text, tokens and the finished URL are
// never logged. Password and resident numbers still go out in clear when no kind enciphers
// them: the web systems that ask for them need them so.
//
// make_link_url runs on the caller's thread; its only shared state is the login token cache
// (locked). The own values are read by copy.
#pragma once

#include <QString>
#include <functional>

#include "model/url_params_item.h"

class TNY_http_action_thread;

// The logged-in user's values the engine reads.
struct TNY_link_own_values {
    QString user_id;  // the own id (as logged in, domain included)
    QString user_id_nodomain;
    QString domain;    // the domain part of user_id; empty when it has none
    QString password;  // the server's password value when it sent one, else the typed one
    QString name, paycl_name, payra_name, class_name, mobile, email, fax, org_code;
    QString field[5], caption[5];
    QString empno, jumin, jumin2, tevra_token;
    QString skin_title_color;  // "#RRGGBB"
    QString local_ips;         // all local addresses joined with ", "
    QString mac;
};

// The values of the logged-in user now: login texts, own profile, certification and
// directory-server values, this machine's addresses. Any thread.
[[nodiscard]] TNY_link_own_values current_link_own_values();

// The finished URL for template and options; other is the other user, alert_phone the phone of
// an alert. Never fails: a failed encoder or cipher empties its values. With holds_secret, it
// is told whether a secret was filled in: a password, a resident number, a token or an
// enciphered sign-on code (wherever the template put it, its path included).
[[nodiscard]] QString make_link_url(const QString& url_template, const QString& options,
                                    TNY_url_params_item other = {}, const QString& alert_phone = {},
                                    bool* holds_secret = nullptr);
// The same over given own values (the settings are the current ones).
[[nodiscard]] QString make_link_url(const QString& url_template, const QString& options,
                                    TNY_url_params_item other, const QString& alert_phone,
                                    const TNY_link_own_values& own, bool* holds_secret = nullptr);

// The login token for links: asked of the web server once, kept until logout. Any thread.
// The request is replaceable (tests, other deployments); the default is
// get_login_access_token.
void set_band_token_source(std::function<QString()> source);
void clear_band_token_cache();

// The skin title colour that "(%HEX_COLOR_CODE%)" shows, set when a skin is applied.
void set_skin_title_color(const QString& hex_color);
[[nodiscard]] QString skin_title_color();

// Makes the count poller build its URLs with the engine (no other user).
void install_count_url_hook(TNY_http_action_thread& poller);

// The value of key in an option text: items split strictly at item_sep, each trimmed, the
// key before the first key_sep compared exactly, the value trimmed and unquoted. Why not
// find_key_value: that one groups quoted items across separators, and a quoted option would
// then swallow the options after it.
[[nodiscard]] QString link_option_value(const QString& text, const QString& key,
                                        QChar item_sep = QLatin1Char(','),
                                        QChar key_sep = QLatin1Char('='));
