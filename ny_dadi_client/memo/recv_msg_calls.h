// What the memo read window asks of the main window and of the transcript's file handlers,
// as a call set that app/ installs: the read receipt of a memo and the confirmation of a link
// alert, the SAML login of a single sign-on page, the system browser, and the attachment
// transfers (open, download, the running state). Balloons and the person server come from
// the compose window's call set (memo_window_calls.h). Every call is skipped (or answers its
// stated default) while unset, so the window runs alone in tests.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"

class TNYChatLineInfo;
class TNY_form;
class TOnChatView;
class QWidget;

struct TNY_recv_msg_file_calls {
    // Gives the window's attachment list its transfers (the transcript's file handlers, also
    // for clicks on its lines); called once, when the list is made.
    TNY_call<void(TNY_form* window, TOnChatView* list)> bind_list{"recv_msg_file", "bind_list"};
    // The file menu's open and download commands on one attachment line of the window's list.
    TNY_call<void(TNY_form* window, TOnChatView* list, int line_no)> open_file{"recv_msg_file",
                                                                               "open_file"};
    TNY_call<void(TNY_form* window, TOnChatView* list, int line_no)> download_file{"recv_msg_file",
                                                                                   "download_file"};
    // Opens the folder a download-all filled; default: the desktop opener.
    TNY_call<void(TNY_form* window, const QString& folder)> open_folder{"recv_msg_file",
                                                                        "open_folder"};
    // When set, whether a transfer of the window's list runs (a download-all included);
    // default: the list's own queue state.
    TNY_call<bool(TNY_form* window, TOnChatView* list)> transfers_running{"recv_msg_file",
                                                                          "transfers_running"};
};

struct TNY_recv_msg_calls {
    // The read receipt of a received memo (4018); the line's unread count becomes 0.
    TNY_call<void(TNYChatLineInfo& line)> send_msg_confirm{"recv_msg", "send_msg_confirm"};
    // The confirmation of a link alert.
    TNY_call<void(TNYChatLineInfo& line)> link_confirm{"recv_msg", "link_confirm"};
    // The main window's SAML login with the posted value.
    TNY_call<void(const QString& saml_response)> decode_saml{"recv_msg", "decode_saml"};
    // Opens an address in the system browser; default: the desktop opener.
    TNY_call<void(const QString& url)> open_outside{"recv_msg", "open_outside"};
    // The AI summary of the memo shown (its key), opened beside the window.
    TNY_call<void(TNY_form* window, const QString& msg_key)> show_summary{"recv_msg",
                                                                          "show_summary"};
    // The survey data reply of a memo line (25100, 25101 or 25104); empty after an error.
    TNY_call<QString(int command, const QString& line_key)> get_survey_data{"recv_msg",
                                                                            "get_survey_data"};
    // Loads the profiles of the "|" ids from the person server (6006), waiting with events.
    TNY_call<void(const QString& ids)> search_users{"recv_msg", "search_users"};
    // The open message box drops the memo ("recv" or "send").
    TNY_call<void(const QString& key, const QString& kind)> delete_inout_msg{"recv_msg",
                                                                             "delete_inout_msg"};
    // The main window's views mark the memo retracted.
    TNY_call<void(const QString& key)> retrieve_view{"recv_msg", "retrieve_view"};
    // The main window's retract of a sent memo: it asks over the asking window, sends 4025 and
    // marks it.
    TNY_call<void(TNYChatLineInfo& line, QWidget* asker)> retrieve_message{"recv_msg",
                                                                           "retrieve_message"};
    // The next unread received memo's line (the main window's); null when none.
    TNY_call<TNYChatLineInfo*()> next_unread{"recv_msg", "next_unread"};
    // The chat window with the "|" ids.
    TNY_call<void(TNY_form* window, const QString& ids)> show_chat{"recv_msg", "show_chat"};
    // The memo HTML translated into the target language by the AI service (ai) or the file
    // server; empty when nothing came back.
    TNY_call<QString(bool ai, const QString& target, const QString& html)> translate_html{
        "recv_msg", "translate_html"};
    // The file server's list of translations of an attachment of the memo ("[]" for none,
    // empty when it did not answer).
    TNY_call<QString(TNYChatLineInfo* line, const QString& memo_key)> translate_file_list{
        "recv_msg", "translate_file_list"};
    // Asks for the languages and requests the attachment's translation under the memo's key,
    // with the notice of the answer.
    TNY_call<void(TNY_form* window, TNYChatLineInfo* line, const QString& memo_key)>
        request_file_translate{"recv_msg", "request_file_translate"};
    // The picker of the earlier translations at the screen point; pick runs for its add button.
    TNY_call<void(TNY_form* window, TNYChatLineInfo* line, const QString& list,
                  const QPoint& global, std::function<void()> pick)>
        show_translation_picker{"recv_msg", "show_translation_picker"};
    // The read notice of a link alert (4901).
    TNY_call<void(const QString& key)> send_read_alert{"recv_msg", "send_read_alert"};
    // Opens a link through the link opener with its options.
    TNY_call<void(TNY_form* window, const QString& url, const QString& options)> run_explorer{
        "recv_msg", "run_explorer"};
    // Opens a link in the system browser with the login tokens appended (trusted hosts only;
    // without a token the notice 8000866 and nothing opens).
    TNY_call<void(TNY_form* window, const QString& url)> open_with_tokens{"recv_msg",
                                                                          "open_with_tokens"};
    // The server's program-search button's caption (empty without one), and its page searching
    // the text.
    TNY_call<QString()> search_url_caption{"recv_msg", "search_url_caption"};
    TNY_call<void(TNY_form* window, const QString& text)> run_search_url{"recv_msg",
                                                                         "run_search_url"};
    // The profile card of the user beside the label (screen rectangle).
    TNY_call<void(const QString& user_id, const QRect& screen_rect)> show_profile{"recv_msg",
                                                                                  "show_profile"};
    // The user-list popup under the anchor: the memo's recipients (sent: with their read
    // state, by the memo key).
    TNY_call<void(TNY_form* window, bool sent, const QString& key, const QString& ids,
                  QWidget* anchor)>
        show_user_list{"recv_msg", "show_user_list"};
    // The read list of a sent memo: "<recipient id>" BEL "<read time>" per recipient read.
    TNY_call<QStringList(const QString& key)> read_user_list{"recv_msg", "read_user_list"};
    // The import check of a mobile memo's attachments: true with the item's caption and state.
    TNY_call<bool(TOnChatView* list, const QString& key, QString& caption, QString& state)>
        check_msg_importing{"recv_msg", "check_msg_importing"};
    // Cancels the import of the memo's attachments; the server's answer ("SUCCESS").
    TNY_call<QString(const QString& key)> cancel_importing{"recv_msg", "cancel_importing"};
    TNY_recv_msg_file_calls files;
};

void set_recv_msg_calls(const TNY_recv_msg_calls& calls);
[[nodiscard]] TNY_recv_msg_calls& recv_msg_calls();
