// What a memo read view decides without widgets, shared by the read window, the message tab
// and the message box: the window kinds and their keys, which header rows and buttons a memo
// shows, the recipient labels, the options of web windows, the web-notice request and its
// reply, the links of memo bodies and the script that hands a memo to the editor page.
//
// Threads: any (pure functions over their arguments; the dictionary and the user registry
// are read by copy).
#pragma once

#include <QString>
#include <QStringList>

#include "model/select_users.h"  // TNY_msg_form_kind, msg_form_kind_to_text

class TNYChatLineInfo;
class TNY_dadi_fetch_result;

// Where a web window's content comes from: the memo line, or the window's address.
enum TNY_webview_kind { uwk_none, uwk_web };

// The web pages (scripts on, navigation allowed): umfk_web, umfk_web_poll, umfk_web_edge,
// umfk_web_notice, umfk_web_button and umfk_period_web; the others show memo HTML.
[[nodiscard]] bool is_web_form_kind(TNY_msg_form_kind kind);
// The memo kinds keyed by their plain key: umfk_recv, umfk_recv_noti, umfk_send, umfk_link.
[[nodiscard]] bool is_plain_key_kind(TNY_msg_form_kind kind);
// The window registry key: the key itself for kinds 0 to 3, else kind name + "_" + key.
[[nodiscard]] QString recv_msg_window_key(TNY_msg_form_kind kind, const QString& key);

// The header rows and buttons of a memo (the table of the read window's header).
struct TNY_recv_msg_header_layout {
    bool subject = false, recipients = true, button_bar = false, files = true;
    bool reply = false, reply_all = false, forward = false, del = false, more = false;
    bool resend = false, edit = false, cancel = false, link_url = false, summary = false;
    bool state_line = false;  // the read-state or reservation line
    bool schedule = false, notice_more = false;
    bool reserved = false;
};
// now_utc: "yyyymmddhhnnss"; own_sender: the caller's line exists and its sender is the user.
[[nodiscard]] TNY_recv_msg_header_layout recv_msg_header_layout(TNY_msg_form_kind kind,
                                                                const TNYChatLineInfo& line,
                                                                bool own_sender,
                                                                const QString& now_utc,
                                                                bool summary_on);

// The number of ids of a "|" list (empty fields and a trailing "|" not counted).
[[nodiscard]] int recipient_count(const QString& ids);
// A recipient label: the first id's name (fallback: the "," names) and, with more ids, a
// blank and text 3110 with the number of the others.
[[nodiscard]] QString recipients_label(const QString& ids, const QString& fallback_names);
// The read-state line of a memo shown without its read state.
inline constexpr int kNoReadText = 8000773;

// The options of a web window ("=" pairs separated by ","). Numbers are -1 when missing or
// not a number.
struct TNY_web_window_options {
    int left = -1, top = -1, width = -1, height = -1;
    bool fix_size = false;
    QString tgt_id, web, method;
    [[nodiscard]] bool sized() const { return width > 0 && height > 0; }
};
[[nodiscard]] TNY_web_window_options parse_web_window_options(const QString& options);
// The dictionary number of a web window's caption from its "WEB" option; 0 for none.
[[nodiscard]] int web_caption_text_number(const QString& web);

// The web-notice request of a notice address: root is the application root
// ("<protocol>://<host>[:<port>]/<first segment>/"); empty for an address without a document.
// Query values are URL-encoded. The type is the address's own "type" parameter unless one is
// given.
[[nodiscard]] QString web_notice_request_url(const QString& url, const QString& user_id,
                                             QString* root, const QString& type = {});
struct TNY_web_notice {
    bool ok = false;  // a first row with "status" 0 or below (or none)
    QString sender_id, write_date, contents, contents_url;
    // "HTTP|name|size|<root>rest/file/download?orgName=..&saveName=.." per further row, "|"
    // joined.
    QString files;
    int file_count = 0;
};
[[nodiscard]] TNY_web_notice read_web_notice_reply(const TNY_dadi_fetch_result& rows,
                                                   const QString& root);

// Links of memo bodies.
enum TNY_memo_link_kind { mlk_other, mlk_poll, mlk_file };
[[nodiscard]] TNY_memo_link_kind memo_link_kind(const QString& url);
// A poll link's address: "uplink" becomes "http", "(%USER_ID%)" the user's id.
[[nodiscard]] QString poll_link_address(const QString& url, const QString& user_id);
// The attachment named by a "uflink" link: from the tenth character, every "/" removed.
[[nodiscard]] QString file_link_name(const QString& url);
// True for the addresses a memo may open outside: http, https and mailto.
[[nodiscard]] bool outside_link_allowed(const QString& url);
// The text of a link alert shown as text ("<" and ">" as entities).
[[nodiscard]] QString link_alert_plain_html(const QString& text);
// The editor page's import call of a memo: every img_target replaced by img_url, then
// "editorAPI.importHTML(<JSON string>);".
[[nodiscard]] QString editor_import_script(const QString& html, const QString& img_target,
                                           const QString& img_url);
// The memo as one document for the editor page.
[[nodiscard]] QString editor_document(const QString& body_html);
