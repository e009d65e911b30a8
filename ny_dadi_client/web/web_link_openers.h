// The two openers of templated links (menus, buttons, alerts, chat links, the link box):
// PL_run_explorer opens the finished link outside the client as its options say, and
// PL_run_in_explorer shows it in a window's browser host, adapted to the skin. Both expand the
// template with make_link_url first; the option text carries the openers' keys beside the
// engine's. call_login_url calls a configured login address once, showing nothing.
//
// No trace line carries the finished URL or the option text: either can hold a password.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "model/url_params_item.h"
#include "web/web_document.h"

class QWidget;

// The opener options of one option text.
struct TWebOpenerOptions {
    QString method;                                    // "UM", "GET" when empty
    QString mode;                                      // "WB"
    int left = -1, top = -1, width = -1, height = -1;  // "LT", "TP", "WD", "HG"
    int tool_bar = -1, resizable = -1, menu_bar = -1, address_bar = -1, status_bar = -1;
    QString browser;  // "BROWSER"
    bool execute = false, use_ie = false, utf8 = false, check = false, handy = false;
    QString title;          // "TITLE"
    QString handy_refresh;  // "HANDY_REFRESH"
    QString wa;             // "WA"
};
[[nodiscard]] TWebOpenerOptions read_opener_options(const QString& options);

// Opens the link outside the client. The owner is accepted and not used; method counts only
// with an empty option text.
void PL_run_explorer(QWidget* owner, const QString& url_template, const QString& options,
                     const TNY_url_params_item& other, const QString& method,
                     const QString& alert_phone);
// Shows the link in browser (GET with "UM=GET", else a POST of the query) after clearing the
// current document; the new document, or nil.
TWebDocument PL_run_in_explorer(TOnNullWebContainer* browser, const TWebDocument& current,
                                const QString& url_template, const QString& options,
                                const TNY_url_params_item& other, const QString& alert_phone);
// One request to the login address with the method of "UM" (GET by default); a status of 300
// or more is logged.
void call_login_url(const QString& url_template, const QString& options);
